#include "host/command_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/amiga_pattern.h"
#include "host/private_folder.h"

namespace kestro {

namespace fs = std::filesystem;

static bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The files of the folder of pattern whose names match its last component;
// Amiga names stay Amiga names, so messages show what the user wrote.
static std::vector<std::string> expandPattern(const std::string& written, const AssignList& assigns) {
    std::size_t cut = amigaPathPartEnd(written.c_str());
    std::string folderWritten = written.substr(0, cut);
    std::string pattern = written.substr(cut);
    std::string folder = folderWritten.empty() ? "." : resolveAmigaPath(assigns, folderWritten);
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && matchAmigaPattern(pattern, name)) found.push_back(folderWritten + name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Copies a stream that cannot be read twice (standard input, a pipe) into a
// private file, which the module then converts.
static std::string copyStream(FILE* from, const std::string& name, std::string& error) {
    std::string folder = makePrivateFolder("input");
    if (folder.empty()) {
        error = "cannot make a private folder for " + name;
        return {};
    }
    std::string copy = folder + "/" + name;
    FILE* to = fopen(copy.c_str(), "wb");
    if (!to) {
        error = "cannot copy " + name;
        return {};
    }
    char buffer[65536];
    std::size_t got = 0;
    bool ok = true;
    while ((got = fread(buffer, 1, sizeof buffer, from)) > 0) ok = ok && fwrite(buffer, 1, got, to) == got;
    ok = !ferror(from) && ok;
    ok = fclose(to) == 0 && ok;
    if (!ok) error = "cannot read " + name;
    return copy;
}

static CommandInput prepareOne(const std::string& name, const AssignList& assigns) {
    CommandInput input;
    input.shown = name;
    input.path = name;
    std::string onDisk = resolveAmigaPath(assigns, name);
    input.folder = fs::path(onDisk).parent_path().string();
    if (input.folder.empty()) input.folder = ".";
    input.outputName = fs::path(onDisk).filename().string() + ".lvs";
    if (name == "-") {
        input.shown = "<stdin>";
        input.folder = ".";
        input.outputName = "stdin.lvs";
        input.path = copyStream(stdin, "stdin", input.error);
        return input;
    }
    struct stat info;
    if (::stat(onDisk.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        // /dev/stdin, a FIFO: read once, whole.
        if (onDisk.rfind("/dev/", 0) == 0 || onDisk.rfind("/proc/", 0) == 0) input.folder = ".";
        FILE* stream = fopen(onDisk.c_str(), "rb");
        if (!stream) {
            input.error = "cannot open " + name;
            return input;
        }
        input.path = copyStream(stream, fs::path(onDisk).filename().string(), input.error);
        fclose(stream);
    }
    return input;
}

std::vector<CommandInput> prepareInputs(const std::vector<std::string>& names, const AssignList& assigns) {
    std::vector<CommandInput> inputs;
    for (const std::string& name : names) {
        if (name != "-" && !exists(resolveAmigaPath(assigns, name)) && isAmigaPattern(name.substr(amigaPathPartEnd(name.c_str())))) {
            std::vector<std::string> matches = expandPattern(name, assigns);
            if (matches.empty()) {
                CommandInput unmatched = prepareOne(name, assigns);
                unmatched.error = "no file matches";
                inputs.push_back(unmatched);
            }
            for (const std::string& match : matches) inputs.push_back(prepareOne(match, assigns));
            continue;
        }
        inputs.push_back(prepareOne(name, assigns));
    }
    return inputs;
}

}  // namespace kestro
