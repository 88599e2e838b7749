#include "host/output_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace kestro {

namespace fs = std::filesystem;

FileIdentity identityOf(const std::string& path) {
    struct stat info;
    FileIdentity identity;
    if (::stat(path.c_str(), &info) != 0) return identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

std::string writeAll(int descriptor, const char* text, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(descriptor, text, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::strerror(errno);
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
    return {};
}

// Writes everything and closes the file; the first problem, or "".
static std::string writeAndClose(int descriptor, const char* text, std::size_t length) {
    std::string problem = writeAll(descriptor, text, length);
    if (::close(descriptor) != 0 && problem.empty()) problem = std::strerror(errno);
    return problem;
}

bool writeWhole(const std::string& path, const char* text, std::size_t length, mode_t mode) {
    std::string temporary = path + ".kestro-XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) return false;
    bool written = writeAll(descriptor, text, length).empty();
    // Only a file that replaces another must be on disk before the rename:
    // a crash then leaves the old file or the new one, whole. A new file has
    // nothing to lose, and the wait for the disk cost more than converting.
    if (identityOf(path).exists) written = ::fsync(descriptor) == 0 && written;
    written = ::close(descriptor) == 0 && written;
    // mkstemp makes the file private; a converted script is an ordinary file.
    written = written && ::chmod(name.data(), mode) == 0;
    written = written && ::rename(name.data(), path.c_str()) == 0;
    if (!written) ::unlink(name.data());
    return written;
}

// A file where none was is written in place, as cp writes it: there is no
// old copy to keep, and a temporary name, its mode and the rename cost as
// much as a small conversion. A failed write takes the file away again.
// Nothing when another file came to stand there meanwhile.
static std::optional<std::string> writeNew(const std::string& path, const char* text, std::size_t length) {
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        if (errno == EEXIST) return std::nullopt;
        return std::string(std::strerror(errno));
    }
    std::string problem = writeAndClose(descriptor, text, length);
    if (!problem.empty()) ::unlink(path.c_str());
    return problem;
}

std::string followLinks(const std::string& path) {
    fs::path current = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(current, error); ++hops) {
        fs::path target = fs::read_symlink(current, error);
        if (error) break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

mode_t defaultMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Refused as cp refuses it, and even for root: a file marked read-only is
// not to be replaced by a conversion.
bool refusesReplacing(const std::string& path, const struct stat& info) {
    return ::access(path.c_str(), W_OK) != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::string writeOutput(const std::string& path, const char* text, std::size_t length) {
    std::string target = followLinks(path);
    struct stat info;
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) return std::strerror(errno);
        if (std::optional<std::string> problem = writeNew(target, text, length)) return *problem;
        return writeWhole(target, text, length, defaultMode()) ? std::string() : std::strerror(errno ? errno : EIO);
    }
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
        int descriptor = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0) return std::strerror(errno);
        return writeAndClose(descriptor, text, length);
    }
    if (refusesReplacing(target, info)) return std::strerror(EACCES);
    errno = 0;
    if (writeWhole(target, text, length, info.st_mode & 07777)) return {};
    return std::strerror(errno ? errno : EIO);
}

std::string outputPathFor(const std::string& outputFile, const std::string& outputFolder,
                          const std::string& keptFolder, const std::string& outputName) {
    if (!outputFile.empty()) return outputFile;
    fs::path folder = outputFolder;
    if (!keptFolder.empty()) folder /= keptFolder;
    return (folder / outputName).string();
}

}  // namespace kestro
