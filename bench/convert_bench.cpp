// Converts generated scripts of 500 to 4,000 pages through the real module
// and prints pages and megabytes per second: the rates should stay flat as
// the script grows, showing that time grows linearly with the pages. Then
// converts a 5,000-page script whose every page names its own picture and
// sound, once with the names as on disk and once in another case, which the
// host must find through its folder listings at about the same speed.
// Last, the kestro command converts a presentation of 10 scripts and their
// media straight from an LhA archive and from an ADF image, against the
// same files already unpacked into a folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/amiga_path.h"
#include "host/host_tables.h"
#include "host/plugin_loader.h"
#include "tests/support/amiga_archive_builder.h"

namespace {

// A page of the kind real presentations have: a background, styled text with
// a wipe, a box, a button with a jump, and a pause.
std::string generateScript(int pages) {
    std::string script = "V3\n";
    for (int page = 1; page <= pages; ++page) {
        std::string name = "Page" + std::to_string(page);
        std::string next = "Page" + std::to_string(page % pages + 1);
        script += "EVENT " + name + "\n";
        script += "  BLANK 640 480\n  PALETTE 000 FFF F80 00F\n  WIPE fade speed 5\n";
        script += "  FONT Helvetica.font 24\n  ATTRIBUTES shadow bold\n  STYLE 0 3 4\n  COLOR 1 2 3\n";
        script += "  TEXTWIPE wipe east speed 4\n  TEXT 20 40 \"Title of page " + std::to_string(page) + "\"\n";
        script += "  BOX 10 100 300 200\n  MARK box 2\n";
        script += "  BUTTON position 10 300 200 340 goto \"" + next + "\"\n";
        script += "  PAUSE -1\nEND\n";
    }
    return script;
}

std::string digits(int number) {
    std::string text = std::to_string(number);
    return std::string(4 - std::min<std::size_t>(4, text.size()), '0') + text;
}

// A picture of the smallest kind the host measures: an IFF ILBM header.
std::string tinyPicture() {
    const unsigned char bytes[] = {'F', 'O', 'R', 'M', 0, 0, 0, 32, 'I', 'L', 'B', 'M', 'B', 'M', 'H', 'D', 0, 0, 0, 20,
                                   2, 128, 1, 224, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Pages naming pics/PageNNNN.IFF and Sounds/DingNNNN.snd: as on disk, or
// every letter in the other case.
std::string mediaScript(int pages, bool shifted) {
    std::string script = "V3\n";
    for (int page = 1; page <= pages; ++page) {
        std::string picture = shifted ? "PICS/pAGE" + digits(page) + ".iff" : "pics/Page" + digits(page) + ".IFF";
        std::string sound = shifted ? "sOUNDS/dING" + digits(page) + ".SND" : "Sounds/Ding" + digits(page) + ".snd";
        script += "EVENT P" + std::to_string(page) + "\n  PICTURE " + picture + "\n  SOUND play " + sound +
                  "\n  PAUSE 2\nEND\n";
    }
    return script;
}

// One conversion of script as a fresh run of the host (no folder listed
// yet); negative when the conversion failed.
double conversionTime(kestro::LoadedPlugin& loaded, const std::string& script) {
    kestro::forgetHostListings();
    auto start = std::chrono::steady_clock::now();
    kestro::beginHostScript(script);
    char* text = loaded.getScript(script.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!text) return -1;
    loaded.freeScript(text);
    return seconds;
}

bool compareMediaNames(kestro::LoadedPlugin& loaded) {
    constexpr int kPages = 5000;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestro-bench-media";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "pics");
    std::filesystem::create_directories(folder / "Sounds");
    std::string picture = tinyPicture();
    std::string sample(1000, '\x10');
    for (int page = 1; page <= kPages; ++page) {
        std::ofstream(folder / "pics" / ("Page" + digits(page) + ".IFF"), std::ios::binary) << picture;
        std::ofstream(folder / "Sounds" / ("Ding" + digits(page) + ".snd"), std::ios::binary) << sample;
    }
    std::string exact = (folder / "exact.scala").string();
    std::string shifted = (folder / "shifted.scala").string();
    std::ofstream(exact, std::ios::binary) << mediaScript(kPages, false);
    std::ofstream(shifted, std::ios::binary) << mediaScript(kPages, true);
    // Alternating runs, best of five each, so that a busy machine weighs on
    // both alike.
    double exactSeconds = 1e9;
    double shiftedSeconds = 1e9;
    for (int run = 0; run < 5; ++run) {
        double one = conversionTime(loaded, exact);
        double other = conversionTime(loaded, shifted);
        if (one < 0 || other < 0) {
            std::filesystem::remove_all(folder);
            return false;
        }
        exactSeconds = std::min(exactSeconds, one);
        shiftedSeconds = std::min(shiftedSeconds, other);
    }
    std::filesystem::remove_all(folder);
    std::printf("\n%d pages, each naming its own picture and sound:\n", kPages);
    std::printf("  names as on disk      %8.4f s\n", exactSeconds);
    std::printf("  names in another case %8.4f s  (%.2fx)\n", shiftedSeconds, shiftedSeconds / exactSeconds);
    return true;
}

// A presentation of 10 scripts of 100 pages naming 20 pictures and 20
// sounds on the volume Pres:, small enough for a floppy.
std::vector<kestro::test::ArchiveMember> presentation() {
    std::vector<kestro::test::ArchiveMember> members;
    std::string picture = tinyPicture() + std::string(10000, '\0');
    std::string sample(5000, '\x10');
    for (int media = 1; media <= 20; ++media) {
        members.push_back({"Pics/Page" + digits(media) + ".IFF", picture, {}});
        members.push_back({"Sounds/Ding" + digits(media) + ".snd", sample, {}});
    }
    for (int number = 1; number <= 10; ++number) {
        std::string script = "V3\n";
        for (int page = 1; page <= 100; ++page) {
            int media = page % 20 + 1;
            script += "EVENT P" + std::to_string(page) + "\n  PICTURE pres:PICS/page" + digits(media) +
                      ".iff\n  SOUND play pres:sounds/DING" + digits(media) + ".SND\n  WIPE fade speed 5\n" +
                      "  TEXT 20 40 \"Page " + std::to_string(page) + "\"\n  PAUSE 2\nEND\n";
        }
        members.push_back({"Shows/show" + digits(number) + ".script", script, {}});
    }
    return members;
}

double commandTime(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

bool compareUnpacking(const std::string& programFolder) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / "kestro-bench-archive";
    fs::remove_all(folder);
    fs::create_directories(folder / "unpacked");
    std::vector<kestro::test::ArchiveMember> members = presentation();
    for (const auto& member : members) {
        fs::create_directories((folder / "unpacked" / member.path).parent_path());
        std::ofstream(folder / "unpacked" / member.path, std::ios::binary) << member.content;
    }
    std::ofstream(folder / "pres.lha", std::ios::binary) << kestro::test::lhaArchive(members);
    std::ofstream(folder / "pres.adf", std::ios::binary) << kestro::test::ofsDiskImage("Pres", members);
    std::string kestro = "cd " + folder.string() + " && " + programFolder + "/kestro -q -d ";
    std::string unpacked = kestro + "out-folder --assign Pres=unpacked 'unpacked/Shows/#?.script' 2>/dev/null";
    std::string archive = kestro + "out-lha pres.lha 2>/dev/null";
    std::string image = kestro + "out-adf pres.adf 2>/dev/null";
    double seconds[3] = {1e9, 1e9, 1e9};
    for (int run = 0; run < 5; ++run) {
        const std::string* commands[3] = {&unpacked, &archive, &image};
        for (int i = 0; i < 3; ++i) {
            double one = commandTime(*commands[i]);
            if (one < 0) {
                fs::remove_all(folder);
                return false;
            }
            seconds[i] = std::min(seconds[i], one);
        }
    }
    fs::remove_all(folder);
    std::printf("\n10 scripts of 100 pages with 40 media files, converted by the kestro command:\n");
    std::printf("  from a folder         %8.4f s\n", seconds[0]);
    std::printf("  from an LhA archive   %8.4f s  (%.2fx)\n", seconds[1], seconds[1] / seconds[0]);
    std::printf("  from an ADF image     %8.4f s  (%.2fx)\n", seconds[2], seconds[2] / seconds[0]);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = kestro::executableFolder();
    std::string plugin = argc > 1 ? argv[1] : folder + "/../lib/Lumivesta/kestro.lvp";
    kestro::setHostAssigns(kestro::defaultAssigns(folder));
    kestro::LoadedPlugin loaded;
    std::string error;
    if (!kestro::loadPlugin(plugin, loaded, error) ||
        !kestro::initPlugin(loaded, kestro::standardHostInterface(), plugin, error)) {
        std::fprintf(stderr, "kestro_bench: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::path scratch = std::filesystem::temp_directory_path() / "kestro-bench.scala";
    std::printf("%8s %10s %12s %12s %10s\n", "pages", "seconds", "pages/s", "MB out/s", "MB out");
    for (int pages : {500, 1000, 2000, 4000}) {
        std::ofstream(scratch, std::ios::binary) << generateScript(pages);
        double best = 1e9;
        std::size_t outputBytes = 0;
        for (int run = 0; run < 3; ++run) {
            auto start = std::chrono::steady_clock::now();
            char* text = loaded.getScript(scratch.c_str());
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!text) {
                std::fprintf(stderr, "kestro_bench: conversion failed\n");
                return 1;
            }
            outputBytes = std::strlen(text);
            loaded.freeScript(text);
            if (seconds < best) best = seconds;
        }
        double megabytes = static_cast<double>(outputBytes) / 1e6;
        std::printf("%8d %10.4f %12.0f %12.1f %10.2f\n", pages, best, pages / best, megabytes / best, megabytes);
    }
    std::filesystem::remove(scratch);
    bool compared = compareMediaNames(loaded);
    kestro::unloadPlugin(loaded);
    if (!compared) {
        std::fprintf(stderr, "kestro_bench: the media script failed to convert\n");
        return 1;
    }
    if (!compareUnpacking(folder)) {
        std::fprintf(stderr, "kestro_bench: the presentation failed to convert\n");
        return 1;
    }
    return 0;
}
