#include "host/output_files.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace kestro {

bool writeWhole(const std::string& path, const char* text, std::size_t length) {
    std::string temporary = path + ".kestro-XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) return false;
    FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        close(descriptor);
        unlink(name.data());
        return false;
    }
    bool written = fwrite(text, 1, length, file) == length;
    written = fflush(file) == 0 && written;
    written = fclose(file) == 0 && written;
    if (written) {
        // mkstemp makes the file private; a converted script is an ordinary file.
        mode_t mask = umask(0);
        umask(mask);
        chmod(name.data(), 0666 & ~mask);
        written = rename(name.data(), path.c_str()) == 0;
    }
    if (!written) unlink(name.data());
    return written;
}

std::string outputPathFor(const std::string& outputFile, const std::string& outputFolder, const std::string& script) {
    if (!outputFile.empty()) return outputFile;
    std::string name = std::filesystem::path(script).filename().string();
    return (std::filesystem::path(outputFolder) / (name + ".lvs")).string();
}

}  // namespace kestro
