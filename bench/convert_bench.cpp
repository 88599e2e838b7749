// How the kestro command compares with copying its output: for generated
// scripts of 5,000 and 50,000 pages and for every script of the corpus, the
// command converts into a file and cp copies that file, turn by turn in the
// same process tree. Prints the medians, their ratio and the command's peak
// memory (resident set, from wait4). MB are 10^6 bytes. Then converts a
// 5,000-page script whose every page names its own picture and sound, once
// with the names as on disk and once in another case, which the host must
// find through its folder listings at about the same speed. Last, the
// command converts a presentation of 10 scripts and their media straight
// from an LhA archive and from an ADF image, against the same files already
// unpacked into a folder.
//
//   kestro_bench [--runs N] [--kestro PATH] [--corpus DIR] [--pages N,N,...]
//   kestro_bench --stage SCRIPT DIR   (stand-in media for one script into DIR;
//                                      prints the --assign arguments, one a line)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/generated_script.h"
#include "host/amiga_path.h"
#include "host/host_tables.h"
#include "host/plugin_loader.h"
#include "tests/support/amiga_archive_builder.h"
#include "tests/support/stand_in_media.h"

namespace {

namespace fs = std::filesystem;

using kestro::bench::generateScript;

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time of the program
    long peakKilobytes = 0;
    bool succeeded = false;
};

// Runs a program to its end with standard output and error discarded.
Run runProgram(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    Run run;
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Measured {
    std::string name;
    double inputBytes = 0;
    double outputBytes = 0;
    double convertSeconds = 0;  // medians, wall clock
    double copySeconds = 0;
    double convertCpuSeconds = 0;  // medians, processor time
    double copyCpuSeconds = 0;
    double peakBytes = 0;       // the largest of the runs
    bool succeeded = true;
    double ratio() const { return copySeconds > 0 ? convertSeconds / copySeconds : 0; }
};

struct Bench {
    std::string kestro;
    std::string scratch;
    int runs = 7;
};

// Converts and copies turn by turn; the outputs are removed before every run
// so that both write a new file.
Measured measure(const Bench& bench, const std::string& name, const std::string& script,
                 const std::vector<std::string>& extraArguments, const std::string& folder) {
    Measured result;
    result.name = name;
    std::string output = bench.scratch + "/converted.lvs";
    std::string copy = bench.scratch + "/copied.lvs";
    std::vector<std::string> convert = {bench.kestro};
    convert.insert(convert.end(), extraArguments.begin(), extraArguments.end());
    for (const std::string& argument : {std::string("-o"), output, script}) convert.push_back(argument);
    std::vector<double> convertTimes, copyTimes, convertCpu, copyCpu;
    for (int run = 0; run < bench.runs; ++run) {
        fs::remove(output);
        Run converted = runProgram(convert, folder);
        result.succeeded = result.succeeded && converted.succeeded;
        convertTimes.push_back(converted.seconds);
        convertCpu.push_back(converted.cpuSeconds);
        result.peakBytes = std::max(result.peakBytes, 1024.0 * static_cast<double>(converted.peakKilobytes));
        fs::remove(copy);
        Run copied = runProgram({"cp", output, copy}, "");
        copyTimes.push_back(copied.seconds);
        copyCpu.push_back(copied.cpuSeconds);
    }
    std::error_code ignored;
    result.inputBytes = static_cast<double>(fs::file_size(script, ignored));
    result.outputBytes = static_cast<double>(fs::file_size(output, ignored));
    result.convertSeconds = median(convertTimes);
    result.copySeconds = median(copyTimes);
    result.convertCpuSeconds = median(convertCpu);
    result.copyCpuSeconds = median(copyCpu);
    return result;
}

// Times in milliseconds: wall clock, then processor time in parentheses
// (on a busy machine the second shows what waiting for a processor hides).
void printHeading() {
    std::printf("%-26s %7s %7s %17s %15s %6s %7s %8s\n", "script", "in MB", "out MB", "convert ms (cpu)",
                "cp ms (cpu)", "ratio", "peak MB", "peak-out");
}

void printTimes(const Measured& row) {
    std::printf("%-26.26s %7.2f %7.2f %8.2f (%6.2f) %6.2f (%6.2f) %5.2fx", row.name.c_str(), row.inputBytes / 1e6,
                row.outputBytes / 1e6, row.convertSeconds * 1e3, row.convertCpuSeconds * 1e3, row.copySeconds * 1e3,
                row.copyCpuSeconds * 1e3, row.ratio());
}

void printRow(const Measured& row) {
    printTimes(row);
    std::printf(" %7.1f %8.1f%s\n", row.peakBytes / 1e6, (row.peakBytes - row.outputBytes) / 1e6,
                row.succeeded ? "" : "  FAILED");
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Every Scala script of the corpus, with stand-in media in a folder of its
// own that is its working folder; volume names become --assign arguments.
void measureCorpus(const Bench& bench, const std::string& corpus) {
    if (!fs::is_directory(corpus)) {
        std::printf("\ncorpus: %s not found, skipped\n", corpus.c_str());
        return;
    }
    std::vector<std::string> scripts;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.is_regular_file() && kestro::test::isScalaScript(readWhole(entry.path().string()))) {
            scripts.push_back(entry.path().string());
        }
    }
    std::sort(scripts.begin(), scripts.end());
    std::printf("\ncorpus: %zu scripts in %s\n", scripts.size(), corpus.c_str());
    printHeading();
    Measured total;
    total.name = "whole corpus (sums)";
    const Measured* worst = nullptr;
    std::vector<Measured> rows;
    rows.reserve(scripts.size());
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        std::string media = bench.scratch + "/media" + std::to_string(i);
        fs::create_directories(media);
        kestro::AssignList assigns =
            kestro::test::writeStandInMedia(media, kestro::test::factsOf(readWhole(scripts[i])));
        std::vector<std::string> arguments;
        for (const kestro::Assign& assign : assigns) {
            arguments.push_back("--assign");
            arguments.push_back(assign.name + "=" + assign.folder);
        }
        rows.push_back(measure(bench, fs::path(scripts[i]).filename().string(), scripts[i], arguments, media));
        const Measured& row = rows.back();
        printRow(row);
        total.inputBytes += row.inputBytes;
        total.outputBytes += row.outputBytes;
        total.convertSeconds += row.convertSeconds;
        total.copySeconds += row.copySeconds;
        total.convertCpuSeconds += row.convertCpuSeconds;
        total.copyCpuSeconds += row.copyCpuSeconds;
        total.peakBytes = std::max(total.peakBytes, row.peakBytes);
        total.succeeded = total.succeeded && row.succeeded;
        if (!worst || row.ratio() > worst->ratio()) worst = &row;
    }
    printTimes(total);
    std::printf(" %7.1f (largest)\n", total.peakBytes / 1e6);
    if (worst) std::printf("worst corpus ratio: %.2fx (%s)\n", worst->ratio(), worst->name.c_str());
}

std::vector<int> pageCounts(const std::string& list) {
    std::vector<int> counts;
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (!item.empty()) counts.push_back(std::atoi(item.c_str()));
    }
    return counts;
}

// ----------------------------------------------------------------------------
// Media names: the module loaded into this process, so the host's folder
// listings can be dropped between runs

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

// The whole command, unpacking included, from a folder, an archive and an
// image, turn by turn; medians.
bool compareUnpacking(const Bench& bench) {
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
    const std::vector<std::string> commands[3] = {
        {bench.kestro, "-q", "-d", "out-folder", "--assign", "Pres=unpacked", "unpacked/Shows/#?.script"},
        {bench.kestro, "-q", "-d", "out-lha", "pres.lha"},
        {bench.kestro, "-q", "-d", "out-adf", "pres.adf"},
    };
    std::vector<double> seconds[3];
    for (int run = 0; run < bench.runs; ++run) {
        for (int i = 0; i < 3; ++i) {
            Run one = runProgram(commands[i], folder.string());
            if (!one.succeeded) {
                fs::remove_all(folder);
                return false;
            }
            seconds[i].push_back(one.seconds);
        }
    }
    fs::remove_all(folder);
    double fromFolder = median(seconds[0]);
    std::printf("\n10 scripts of 100 pages with 40 media files, converted by the kestro command:\n");
    std::printf("  from a folder         %8.4f s\n", fromFolder);
    std::printf("  from an LhA archive   %8.4f s  (%.2fx)\n", median(seconds[1]), median(seconds[1]) / fromFolder);
    std::printf("  from an ADF image     %8.4f s  (%.2fx)\n", median(seconds[2]), median(seconds[2]) / fromFolder);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Bench bench;
    bench.kestro = kestro::executableFolder() + "/kestro";
    std::string corpus = KESTRO_CORPUS_DIR;
    std::vector<int> pages = {5000, 50000};
    if (argc == 4 && std::string(argv[1]) == "--stage") {
        fs::create_directories(argv[3]);
        for (const kestro::Assign& assign :
             kestro::test::writeStandInMedia(argv[3], kestro::test::factsOf(readWhole(argv[2])))) {
            std::printf("--assign\n%s=%s\n", assign.name.c_str(), assign.folder.c_str());
        }
        return 0;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--runs") {
            bench.runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--kestro") {
            bench.kestro = argv[i + 1];
        } else if (option == "--corpus") {
            corpus = argv[i + 1];
        } else if (option == "--pages") {
            pages = pageCounts(argv[i + 1]);
        } else {
            std::fprintf(stderr, "kestro_bench: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    char pattern[] = "/tmp/kestro-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    bench.scratch = pattern;

    std::printf("kestro %s against cp, median of %d runs each\n\n", bench.kestro.c_str(), bench.runs);
    printHeading();
    bool succeeded = true;
    for (int count : pages) {
        std::string script = bench.scratch + "/generated.scala";
        std::ofstream(script, std::ios::binary) << generateScript(count);
        Measured row = measure(bench, "generated " + std::to_string(count) + " pages", script, {}, "");
        printRow(row);
        succeeded = succeeded && row.succeeded;
    }
    measureCorpus(bench, corpus);
    std::error_code ignored;
    fs::remove_all(bench.scratch, ignored);

    std::string plugin = fs::path(bench.kestro).parent_path().string() + "/../lib/Lumivesta/kestro.lvp";
    kestro::setHostAssigns(kestro::defaultAssigns(kestro::executableFolder()));
    kestro::LoadedPlugin loaded;
    std::string error;
    if (!kestro::loadPlugin(plugin, loaded, error) ||
        !kestro::initPlugin(loaded, kestro::standardHostInterface(), plugin, error)) {
        std::fprintf(stderr, "kestro_bench: %s\n", error.c_str());
        return 1;
    }
    bool compared = compareMediaNames(loaded);
    kestro::unloadPlugin(loaded);
    if (!compared) {
        std::fprintf(stderr, "kestro_bench: the media script failed to convert\n");
        return 1;
    }
    if (!compareUnpacking(bench)) {
        std::fprintf(stderr, "kestro_bench: the presentation failed to convert from its archive or image\n");
        return 1;
    }
    return succeeded ? 0 : 1;
}
