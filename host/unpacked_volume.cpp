/*
 * Checks names stored in images and archives, turns a safe one into a path below the unpack
 * folder, and gives a file's extension in lower case.
 */
#include "host/unpacked_volume.h"

#include <errno.h>
#include <sys/stat.h>

namespace kestro {

bool isSafeMemberName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string component = name.substr(start, end - start);
        // A trailing slash (a folder) is the only empty part allowed.
        if (component.empty() ? end != name.size() || start == 0 : component == "." || component == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string prepareMemberFile(const std::string& folder, const std::string& name) {
    std::string path = folder;
    std::size_t start = 0;
    // Each step makes one folder; the part after the last slash is the file and is not made.
    // "x/y.txt" makes folder/x and gives folder/x/y.txt; "x/" gives folder/x.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
        path += "/" + name.substr(start, slash - start);
        start = slash + 1;
        struct stat info;
        // Only this command writes below folder, and never a link: lstat
        // keeps it so.
        if (mkdir(path.c_str(), 0700) != 0 && (errno != EEXIST || lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
            return {};
        }
    }
    return start < name.size() ? path + "/" + name.substr(start) : path;
}

std::string lowerCaseExtension(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so "a.d/file" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

}  // namespace kestro
