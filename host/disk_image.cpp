#include "host/disk_image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/private_folder.h"

namespace kestro {

namespace {

constexpr std::size_t kListingBytes = 16u << 20;

// One line of "unadf -l -r": "   SIZE  YYYY/MM/DD  HH:MM:SS  NAME", the size
// blank for a folder, a comment after the name as ", COMMENT".
struct ListedEntry {
    bool folder = false;
    std::size_t size = 0;
    std::string text;  // the name, with its comment if it has one
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool parseEntry(const std::string& line, ListedEntry& entry) {
    std::size_t slash = line.find('/');
    if (slash == std::string::npos || slash < 4 || line.size() < slash + 19) return false;
    for (std::size_t i : {slash - 4, slash - 3, slash - 2, slash - 1, slash + 1, slash + 2, slash + 4, slash + 5}) {
        if (!isDigit(line[i])) return false;
    }
    if (line[slash + 3] != '/' || line.compare(slash + 6, 2, "  ") != 0 || line.compare(slash + 16, 2, "  ") != 0) {
        return false;
    }
    std::string size = line.substr(0, slash - 4);
    std::size_t first = size.find_first_not_of(' ');
    entry.folder = first == std::string::npos;
    entry.size = 0;
    for (std::size_t i = entry.folder ? size.size() : first; i < size.size() && isDigit(size[i]); ++i) {
        entry.size = entry.size * 10 + static_cast<std::size_t>(size[i] - '0');
    }
    entry.text = line.substr(slash + 18);
    return !entry.text.empty();
}

// The volume's name from 'Volume : Floppy 880 KBytes, "NAME" between ...'.
std::string volumeNameOf(const std::string& line) {
    std::size_t open = line.find('"');
    std::size_t close = line.rfind("\" between sectors");
    return open != std::string::npos && close != std::string::npos && close > open ? line.substr(open + 1, close - open - 1)
                                                                                   : std::string();
}

bool warned(const HelperRun& run) {
    return run.messages.find("Warning <") != std::string::npos || run.messages.find("Error <") != std::string::npos;
}

// The names a listed file may have: its whole text, else the text before
// one of its ", " (the rest being its comment), longest first.
std::vector<std::string> possibleNames(const std::string& text) {
    std::vector<std::string> names = {text};
    for (std::size_t at = text.rfind(", "); at != std::string::npos && at > 0; at = text.rfind(", ", at - 1)) {
        names.push_back(text.substr(0, at));
    }
    return names;
}

struct AdfRun {
    std::string image;
    std::string folder;
    std::string workFolder;
    HelperLimits limits;
    UnpackResult& result;
};

// Asks unadf for one file, into path; true when it came whole.
bool extractOne(AdfRun& run, const std::string& name, std::size_t size, const std::string& path, bool& found) {
    HelperRun copy = runHelper({"unadf", "-p", run.image, name}, run.workFolder, path, run.limits);
    found = copy.messages.find("adfFileOpen :") == std::string::npos;
    struct stat info;
    bool whole = copy.finished && copy.status == 0 && !warned(copy) && stat(path.c_str(), &info) == 0 &&
                 static_cast<std::size_t>(info.st_size) == size;
    if (!whole) unlink(path.c_str());
    return whole;
}

void unpackFile(AdfRun& run, const ListedEntry& entry) {
    std::vector<std::string> names = possibleNames(entry.text);
    bool anySafe = false;
    for (const std::string& name : names) {
        if (!isSafeMemberName(name) || name[0] == '-') continue;
        anySafe = true;
        std::string path = prepareMemberFile(run.folder, name);
        if (path.empty()) {
            run.result.leftOut.push_back({true, name, "a file of that name is in the way"});
            return;
        }
        bool found = false;
        if (extractOne(run, name, entry.size, path, found)) return;
        if (found) {
            run.result.leftOut.push_back({true, name, "unadf cannot read it whole"});
            return;
        }
    }
    run.result.leftOut.push_back(anySafe ? LeftOutMember{true, entry.text, "unadf cannot find it"}
                                         : LeftOutMember{false, entry.text, "the name leads outside the disk image"});
}

// The names that can be asked for as listed: safe, no comment that could
// hide in them, no leading "-" unadf would take for an option.
bool plainName(const ListedEntry& entry) {
    return isSafeMemberName(entry.text) && entry.text.find(", ") == std::string::npos && entry.text[0] != '-';
}

// Asks unadf for all the plain files at once, in the order listed: it writes
// them one after the other, so the listed sizes cut its output apart. False
// when it reports anything or the sizes do not add up; then each file is
// asked for on its own, to tell which one is damaged.
bool extractTogether(AdfRun& run, const std::vector<ListedEntry>& files, std::vector<bool>& done) {
    std::vector<std::string> arguments = {"unadf", "-p", run.image};
    std::size_t total = 0;
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!plainName(files[i])) continue;
        arguments.push_back(files[i].text);
        total += files[i].size;
        chosen.push_back(i);
    }
    if (chosen.size() < 2) return false;
    std::string joined = run.workFolder + "/files";
    HelperLimits limits = run.limits;
    limits.fileBytes = total + 1;
    HelperRun copy = runHelper(arguments, run.workFolder, joined, limits);
    struct stat info;
    bool whole = copy.finished && copy.status == 0 && !warned(copy) && stat(joined.c_str(), &info) == 0 &&
                 static_cast<std::size_t>(info.st_size) == total;
    FILE* in = whole ? fopen(joined.c_str(), "rb") : nullptr;
    for (std::size_t i = 0; in && i < chosen.size(); ++i) {
        const ListedEntry& entry = files[chosen[i]];
        std::string path = prepareMemberFile(run.folder, entry.text);
        FILE* out = path.empty() ? nullptr : fopen(path.c_str(), "wb");
        if (!out) run.result.leftOut.push_back({true, entry.text, "a file of that name is in the way"});
        char buffer[65536];
        for (std::size_t left = entry.size; left > 0;) {
            std::size_t got = fread(buffer, 1, std::min(left, sizeof buffer), in);
            if (got == 0) break;
            if (out) fwrite(buffer, 1, got, out);
            left -= got;
        }
        if (out) fclose(out);
        done[chosen[i]] = true;
    }
    if (in) fclose(in);
    unlink(joined.c_str());
    return whole;
}

std::string absolutePath(const std::string& path) {
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return ignored ? path : absolute.string();
}

}  // namespace

UnpackResult unpackAdfImage(const std::string& image, const std::string& folder, const HelperLimits& limits) {
    UnpackResult result;
    // unadf works in a folder of its own: whatever it might write there
    // by itself never reaches the unpacked files.
    AdfRun run{absolutePath(image), folder, makePrivateFolder("unadf"), limits, result};
    if (run.workFolder.empty()) {
        result.detail = "no private folder can be made";
        return result;
    }
    struct stat info;
    if (stat(run.image.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return result;
    run.limits.fileBytes = static_cast<std::size_t>(info.st_size);  // no file is larger than its disk

    HelperLimits listingLimits = limits;
    listingLimits.fileBytes = kListingBytes;
    HelperRun listing = runHelper({"unadf", "-l", "-r", run.image}, run.workFolder, "", listingLimits);
    if (!listing.started) {
        result.missingTool = "unadf";
        return result;
    }
    if (!listing.finished || listing.status != 0 || warned(listing)) {
        if (!listing.finished) result.detail = "unadf did not finish reading it";
        else if (listing.status == 0) result.detail = "its folders are damaged";
        return result;
    }
    std::vector<ListedEntry> files;
    std::size_t start = 0;
    while (start < listing.output.size()) {
        std::size_t end = listing.output.find('\n', start);
        if (end == std::string::npos) end = listing.output.size();
        std::string line = listing.output.substr(start, end - start);
        start = end + 1;
        ListedEntry entry;
        if (line.rfind("Volume : ", 0) == 0) {
            result.volumeName = volumeNameOf(line);
        } else if (parseEntry(line, entry) && !entry.folder) {
            files.push_back(entry);
        }
    }
    std::vector<bool> done(files.size(), false);
    extractTogether(run, files, done);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!done[i]) unpackFile(run, files[i]);
    }
    result.readable = true;
    return result;
}

UnpackResult unpackDmsImage(const std::string& image, const std::string& folder, const HelperLimits& limits) {
    UnpackResult result;
    std::string work = makePrivateFolder("xdms");
    if (work.empty()) {
        result.detail = "no private folder can be made";
        return result;
    }
    std::string adf = work + "/disk.adf";
    HelperLimits unpacking = limits;
    unpacking.fileBytes = 4u << 20;  // the largest DMS disk, an HD floppy, is 1.7 MB
    HelperRun run = runHelper({"xdms", "-q", "u", absolutePath(image), "+" + adf}, work, "", unpacking);
    if (!run.started) {
        result.missingTool = "xdms";
        return result;
    }
    struct stat info;
    if (!run.finished || run.status != 0 || stat(adf.c_str(), &info) != 0) return result;
    result = unpackAdfImage(adf, folder, limits);
    unlink(adf.c_str());
    return result;
}

}  // namespace kestro
