/*
 * Turns command-line names into CommandInput records. A name whose last part holds a wildcard, and
 * which does not exist as written, is first expanded to the matching files. Each name is then
 * classified: a disk image or archive stands for the scripts inside it, "image:path" names one
 * script inside, "-" is standard input, and anything else is a file. Streams that cannot be read
 * twice are copied to a private folder. Failures go into each record's error field, so the loop
 * carries on. checkContainerInputs then stops on an image or archive that could not be mounted.
 * Without -d, it lists the scripts found inside and ends with a usage error.
 */
#include "host/command_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/amiga_pattern.h"
#include "host/command_line.h"
#include "host/name_resolver.h"
#include "host/private_folder.h"
#include "host/volume_mounts.h"

namespace kestro {

namespace fs = std::filesystem;

// Any kind of entry counts, folders included.
static bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The files of the folder of pattern whose names match its last component;
// Amiga names stay Amiga names, so messages show what the user wrote.
static std::vector<std::string> expandPattern(const std::string& written, const AssignList& assigns) {
    // For "Work:Shows/#?.script", folderWritten is "Work:Shows/" and pattern is "#?.script". Only
    // the folder part is resolved through the assigns.
    std::size_t cut = amigaPathPartEnd(written.c_str());
    std::string folderWritten = written.substr(0, cut);
    std::string pattern = written.substr(cut);
    std::string folder = folderWritten.empty() ? "." : resolveAmigaPath(assigns, folderWritten);
    std::vector<std::string> found;
    std::error_code error;
    // With the error_code form, a folder that cannot be opened yields no entries instead of
    // throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        // Each match keeps the folder as the user wrote it, so messages show Amiga names.
        if (entry.is_regular_file(error) && matchAmigaPattern(pattern, name)) found.push_back(folderWritten + name);
    }
    // Sorting makes the order independent of the order the folder lists its entries.
    std::sort(found.begin(), found.end());
    return found;
}

// Copies a stream that cannot be read twice (standard input, a pipe) into a
// private file, which the module then converts.
static std::string copyStream(FILE* from, const std::string& name, std::string& error) {
    std::string folder = makePrivateFolder("input");
    // An empty folder name means the private folder could not be made.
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
    // A read error or a failed close of the copy also counts as failure. The copy's path is
    // returned even then, alongside the error.
    ok = fclose(to) == 0 && ok;
    if (!ok) error = "cannot read " + name;
    return copy;
}

static CommandInput prepareOne(const std::string& name, const AssignList& assigns) {
    CommandInput input;
    input.shown = name;
    input.path = name;
    std::string onDisk = resolveAmigaPath(assigns, name);
    // With Work assigned to /w, "Work:shows/intro" gives folder "/w/shows" and output "intro.lvs".
    // A bare name has an empty parent, which becomes ".".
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
    // Only special files, such as devices and FIFOs, are copied. Regular files and folders are
    // used in place.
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

// ----------------------------------------------------------------------------
// Scripts inside disk images and archives

static bool isContainerFile(const std::string& path) {
    struct stat info;
    // Files are classified by containerKindOf first; the path must then exist and not be a folder.
    return containerKindOf(path) != ContainerKind::None && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

static CommandInput memberInput(const std::string& container, const MountedVolume& volume, const std::string& inside) {
    CommandInput input;
    // For example, container "show.adf" and inside "Shows/intro" are shown as
    // "show.adf:Shows/intro". The path lies under the mounted folder.
    input.shown = container + ":" + inside;
    input.path = volume.folder + "/" + inside;
    input.folder = fs::path(input.path).parent_path().string();
    input.outputName = fs::path(inside).filename().string() + ".lvs";
    input.container = container;
    input.inside = inside;
    input.volume = {volume.volumeName, volume.folder};
    return input;
}

static const MountedVolume* mountFor(const std::string& shown, const std::string& path, std::vector<CommandInput>& inputs) {
    std::string failure;
    const MountedVolume* volume = mountVolume(shown, path, failure);
    if (!volume) {
        CommandInput unreadable;
        unreadable.shown = shown;
        unreadable.error = failure;
        // unreadable makes checkContainerInputs end the run. Other errors stay with their own
        // records.
        unreadable.unreadable = true;
        inputs.push_back(unreadable);
    }
    return volume;
}

static void addScriptsInside(const std::string& name, const std::string& path, std::vector<CommandInput>& inputs) {
    const MountedVolume* volume = mountFor(name, path, inputs);
    if (!volume) return;
    std::vector<std::string> scripts = scriptsInside(*volume);
    if (scripts.empty()) {
        CommandInput none;
        none.shown = name;
        none.container = name;
        none.error = "holds no Scala script";
        inputs.push_back(none);
    }
    for (const std::string& script : scripts) {
        inputs.push_back(memberInput(name, *volume, script));
        // foundInside marks the scripts that checkContainerInputs lists and counts.
        inputs.back().foundInside = true;
    }
}

// "show.adf:Shows/intro.script": the name inside is found as on the volume,
// without regard to case.
static void addScriptInside(const std::string& name, std::size_t colon, const std::string& path,
                            std::vector<CommandInput>& inputs) {
    std::string container = name.substr(0, colon);
    std::string inside = name.substr(colon + 1);
    // A trailing colon, as in "show.adf:", means every script inside.
    if (inside.empty()) return addScriptsInside(container, path, inputs);
    const MountedVolume* volume = mountFor(container, path, inputs);
    if (!volume) return;
    NameResolver resolver;
    // A one-entry assign list lets resolveName search the mounted folder as if it were a volume.
    resolver.assigns = {{"kestro-inside", volume->folder}};
    ResolvedName found = resolveName(resolver, "kestro-inside:" + inside);
    struct stat info;
    bool file = found.found && ::stat(found.path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    // The found path must be longer than the folder, so that the substr below leaves a relative
    // name. With folder "/tmp/m", "/tmp/m/Shows/intro" gives "Shows/intro".
    if (!file || found.path.size() <= volume->folder.size()) {
        CommandInput missing;
        missing.shown = name;
        missing.container = container;
        missing.error = "cannot find " + inside + " in " + container;
        inputs.push_back(missing);
        return;
    }
    inputs.push_back(memberInput(container, *volume, found.path.substr(volume->folder.size() + 1)));
    // The record shows the name as written, not as it was found on the volume.
    inputs.back().shown = name;
}

// Where a name like "Work:show.adf:Shows/intro" leaves its container: the
// first colon after which the name before it is an image or archive.
static std::size_t containerEnd(const std::string& name, const AssignList& assigns, std::string& path) {
    // Colons are tried left to right. For "Work:show.adf:Shows/intro", "Work" is tried first, then
    // "Work:show.adf". On a miss, path keeps the last prefix tried.
    for (std::size_t colon = name.find(':'); colon != std::string::npos; colon = name.find(':', colon + 1)) {
        path = resolveAmigaPath(assigns, name.substr(0, colon));
        if (isContainerFile(path)) return colon;
    }
    return std::string::npos;
}

// Returns -1 to let the conversion go on; any other value is the exit code. The first unmountable
// image or archive ends the run with its message.
int checkContainerInputs(const std::vector<CommandInput>& inputs, bool toFolder) {
    for (const CommandInput& input : inputs) {
        if (input.unreadable) {
            fprintf(stderr, "kestro: %s\n", input.error.c_str());
            return kExitFailed;
        }
    }
    // With -d, every found script is converted, so nothing is listed.
    if (toFolder) return -1;
    std::vector<std::string> containers;
    std::size_t scripts = 0;
    for (const CommandInput& input : inputs) {
        if (!input.foundInside) continue;
        printf("%s\n", input.shown.c_str());
        ++scripts;
        if (std::find(containers.begin(), containers.end(), input.container) == containers.end()) {
            containers.push_back(input.container);
        }
    }
    if (scripts == 0) return -1;
    // The list is flushed before usageError reports.
    fflush(stdout);
    // One image holding three scripts gives "show.adf holds 3 Scala scripts, listed above: use -d
    // DIR to convert them, or name one as listed".
    std::string holders = containers.size() == 1 ? containers[0] + " holds "
                                                 : std::to_string(containers.size()) + " disk images and archives hold ";
    std::string count = scripts == 1 ? "1 Scala script" : std::to_string(scripts) + " Scala scripts";
    return usageError(holders + count + ", listed above: use -d DIR to convert " + (scripts == 1 ? "it" : "them") +
                      ", or name one as listed");
}

// ----------------------------------------------------------------------------
// Inputs

// One name: an image or archive, a script inside one, or a file.
static void addInput(const std::string& name, const AssignList& assigns, std::vector<CommandInput>& inputs) {
    std::string onDisk = resolveAmigaPath(assigns, name);
    // "-" is never treated as an image or archive, even when a file of that name exists.
    if (name != "-" && isContainerFile(onDisk)) return addScriptsInside(name, onDisk, inputs);
    std::string containerPath;
    // A container colon is looked for only when the name does not exist as written, so an existing
    // file whose name holds a colon wins.
    std::size_t colon = name == "-" || exists(onDisk) ? std::string::npos : containerEnd(name, assigns, containerPath);
    if (colon != std::string::npos) return addScriptInside(name, colon, containerPath, inputs);
    inputs.push_back(prepareOne(name, assigns));
}

std::vector<CommandInput> prepareInputs(const std::vector<std::string>& names, const AssignList& assigns) {
    std::vector<CommandInput> inputs;
    for (const std::string& name : names) {
        // A name that exists as written is taken literally, even when it holds wildcard
        // characters, such as "a[1].txt".
        if (name != "-" && !exists(resolveAmigaPath(assigns, name)) && isAmigaPattern(name.substr(amigaPathPartEnd(name.c_str())))) {
            std::vector<std::string> matches = expandPattern(name, assigns);
            if (matches.empty()) {
                // prepareOne fills in the shown name and the output name, then the error is set.
                CommandInput unmatched = prepareOne(name, assigns);
                unmatched.error = "no file matches";
                inputs.push_back(unmatched);
            }
            // Matches go through addInput, so a matched image or archive is opened like a named
            // one.
            for (const std::string& match : matches) addInput(match, assigns, inputs);
            continue;
        }
        addInput(name, assigns, inputs);
    }
    return inputs;
}

}  // namespace kestro
