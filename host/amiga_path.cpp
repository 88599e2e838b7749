#include "host/amiga_path.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace kestro {

std::string executableFolder() {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

static std::string temporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

static void setAssign(AssignList& assigns, const std::string& name, const std::string& folder) {
    for (Assign& assign : assigns) {
        if (strcasecmp(assign.name.c_str(), name.c_str()) == 0) {
            assign.folder = folder;
            return;
        }
    }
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

std::string resolveAmigaPath(const AssignList& assigns, const std::string& path) {
    std::size_t colon = path.find(':');
    if (colon == std::string::npos || colon == 0) return path;
    if (path.find('/') < colon) return path;  // a colon inside a folder name of this system
    std::string name = path.substr(0, colon);
    for (const Assign& assign : assigns) {
        if (strcasecmp(assign.name.c_str(), name.c_str()) != 0) continue;
        std::string rest = path.substr(colon + 1);
        if (assign.folder.empty()) return rest;
        if (rest.empty()) return assign.folder;
        return assign.folder + (assign.folder.back() == '/' ? "" : "/") + rest;
    }
    return path;
}

std::size_t amigaPathPartEnd(const char* path) {
    std::size_t end = 0;
    for (std::size_t i = 0; path[i]; ++i) {
        if (path[i] == '/' || path[i] == ':') end = i + 1;
    }
    return end;
}

std::size_t amigaFilePartStart(const char* path) { return amigaPathPartEnd(path); }

bool amigaAppendPath(char* path, const char* component, std::size_t size) {
    std::size_t length = std::strlen(path);
    bool separator = length > 0 && path[length - 1] != ':' && path[length - 1] != '/';
    std::size_t extra = std::strlen(component) + (separator ? 1 : 0);
    if (length + extra + 1 > size) return false;
    if (separator) path[length++] = '/';
    std::memcpy(path + length, component, std::strlen(component) + 1);
    return true;
}

}  // namespace kestro
