/*
 * Maps Amiga volume names to folders on this system. An AssignList is built from defaults and then
 * from KESTRO_ASSIGNS entries; setAssign keeps one entry per name, as sameAmigaName compares
 * names. resolveAmigaPath and volumeFolder then look names up in that list. RAM: is backed by a
 * folder made on first use and kept in a function-local static, whose destructor tries to remove
 * it at exit. The char* helpers split and join Amiga paths inside caller buffers.
 */
#include "host/amiga_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/amiga_names.h"

namespace kestro {

std::string executableFolder() {
    char buffer[4096];
    // readlink adds no terminator, so the returned length builds the string.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    // For example, "/usr/bin/kestro" gives "/usr/bin"; a path with no slash gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string temporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR set to an empty string counts as unset.
    return tmp && *tmp ? tmp : "/tmp";
}

const Assign* findAssign(const AssignList& assigns, const std::string& volume) {
    for (const Assign& assign : assigns) {
        if (sameAmigaName(assign.name, volume)) return &assign;
    }
    return nullptr;
}

void setAssign(AssignList& assigns, const std::string& name, const std::string& folder) {
    for (Assign& assign : assigns) {
        if (sameAmigaName(assign.name, name)) {
            assign.folder = folder;
            return;
        }
    }
    // Only names not yet present are appended, so the list never holds two entries that
    // sameAmigaName calls equal.
    assigns.push_back({name, folder});
}

AssignList defaultAssigns(const std::string& programFolder) {
    AssignList assigns;
    setAssign(assigns, "T", temporaryFolder());
    if (!programFolder.empty()) {
        setAssign(assigns, "LIBS", programFolder + "/../lib");
        setAssign(assigns, "KESTRO", programFolder + "/../share/kestro");
    }
    return assigns;
}

void addAssigns(AssignList& assigns, const std::string& entries) {
    std::size_t start = 0;
    // The test is <= rather than <, so the text after the last ';' is read, including the whole
    // string when there is no ';'. For "Work:=/home/w;;T=/var/tmp", Work is set to /home/w with
    // its colon dropped, the empty entry is skipped, and T replaces the default. An entry such as
    // "=dir" fails equals > 0.
    while (start <= entries.size()) {
        std::size_t end = entries.find(';', start);
        if (end == std::string::npos) end = entries.size();
        std::string entry = entries.substr(start, end - start);
        std::size_t equals = entry.find('=');
        if (equals != std::string::npos && equals > 0) {
            std::string name = entry.substr(0, equals);
            if (!name.empty() && name.back() == ':') name.pop_back();
            if (!name.empty()) setAssign(assigns, name, entry.substr(equals + 1));
        }
        start = end + 1;
    }
}

AssignList assignsFromEnvironment(const std::string& programFolder) {
    AssignList assigns = defaultAssigns(programFolder);
    if (const char* entries = std::getenv("KESTRO_ASSIGNS")) addAssigns(assigns, entries);
    return assigns;
}

namespace {
// Removes the private RAM: folder at exit unless something was left in it
// (a saved copy written to RAM: stays where it was written).
struct RamDisk {
    std::string folder;
    bool tried = false;
    ~RamDisk() {
        // rmdir removes only an empty folder, so anything saved to RAM: keeps the folder in place.
        if (!folder.empty()) rmdir(folder.c_str());
    }
};
}  // namespace

std::string ramDiskFolder() {
    static RamDisk ram;
    // tried makes mkdtemp run once per process, even when it fails; later calls then return the
    // empty folder.
    if (!ram.tried) {
        ram.tried = true;
        std::string pattern = temporaryFolder() + "/kestro-ram-XXXXXX";
        // mkdtemp overwrites the XXXXXX in place, so it needs this writable, terminated copy.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) ram.folder = buffer.data();
    }
    return ram.folder;
}

std::string volumeFolder(const AssignList& assigns, const std::string& volume, const std::string& scriptFolder) {
    // Assigns are checked first, so an assign named RAM or SYS overrides the built-in volumes. An
    // empty folder means the current one.
    if (const Assign* assign = findAssign(assigns, volume)) return assign->folder.empty() ? "." : assign->folder;
    if (sameAmigaName(volume, "RAM") || sameAmigaName(volume, "Ram Disk")) return ramDiskFolder();
    if (sameAmigaName(volume, "SYS") || sameAmigaName(volume, "PROGDIR")) return scriptFolder.empty() ? "." : scriptFolder;
    return {};
}

const Assign* missingAssignFolder(const AssignList& assigns) {
    for (const Assign& assign : assigns) {
        struct stat info;
        // An empty folder is tested as ".", matching volumeFolder.
        const char* folder = assign.folder.empty() ? "." : assign.folder.c_str();
        if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return &assign;
    }
    return nullptr;
}

std::string resolveAmigaPath(const AssignList& assigns, const std::string& path) {
    std::size_t colon = path.find(':');
    if (colon == std::string::npos || colon == 0) return path;
    // When there is no '/', find returns npos, which is never below colon. In "/home/a:b/file" the
    // slash comes first, so the path is returned unchanged.
    if (path.find('/') < colon) return path;  // a colon inside a folder name of this system
    const Assign* assign = findAssign(assigns, path.substr(0, colon));
    if (!assign) return path;
    std::string rest = path.substr(colon + 1);
    if (assign->folder.empty()) return rest;
    if (rest.empty()) return assign->folder;
    // For example, with T assigned to "/tmp", "T:x/y" becomes "/tmp/x/y". A folder written as
    // "/tmp/" gets no second slash.
    return assign->folder + (assign->folder.back() == '/' ? "" : "/") + rest;
}

std::size_t amigaPathPartEnd(const char* path) {
    std::size_t end = 0;
    for (std::size_t i = 0; path[i]; ++i) {
        // For "Work:a/b", the last separator is '/' at index 6, so the result is 7. A bare "name"
        // gives 0.
        if (path[i] == '/' || path[i] == ':') end = i + 1;
    }
    return end;
}

std::size_t amigaFilePartStart(const char* path) { return amigaPathPartEnd(path); }

bool amigaAppendPath(char* path, const char* component, std::size_t size) {
    std::size_t length = std::strlen(path);
    // "Work:" plus "x" gives "Work:x", and "a" plus "b" gives "a/b".
    bool separator = length > 0 && path[length - 1] != ':' && path[length - 1] != '/';
    std::size_t extra = std::strlen(component) + (separator ? 1 : 0);
    // The +1 is the terminator; size is the capacity of the whole buffer.
    if (length + extra + 1 > size) return false;
    if (separator) path[length++] = '/';
    std::memcpy(path + length, component, std::strlen(component) + 1);
    return true;
}

}  // namespace kestro
