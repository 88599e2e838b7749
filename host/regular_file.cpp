#include "host/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestro {

// open(2) flags of an fopen mode, without truncation: that waits until the
// file is known to be a regular one.
static bool flagsOf(const char* mode, int* flags, bool* truncate) {
    bool update = std::strchr(mode, '+') != nullptr;
    *truncate = false;
    switch (mode[0]) {
        case 'r': *flags = update ? O_RDWR : O_RDONLY; return true;
        case 'w': *flags = (update ? O_RDWR : O_WRONLY) | O_CREAT; *truncate = true; return true;
        case 'a': *flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; return true;
        default: return false;
    }
}

FILE* openRegularFile(const char* path, const char* mode) {
    int flags = 0;
    bool truncate = false;
    if (!path || !*path || !mode || !flagsOf(mode, &flags, &truncate)) {
        errno = EINVAL;
        return nullptr;
    }
    // Without O_NONBLOCK, opening a FIFO waits for the other end. Reads and
    // writes of a regular file never wait on Linux, so the flag stays set:
    // clearing it cost two more system calls on every file opened.
    int descriptor = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    struct stat info;
    bool regular = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular || (truncate && ftruncate(descriptor, 0) != 0)) {
        int error = regular ? errno : EINVAL;
        close(descriptor);
        errno = error;
        return nullptr;
    }
    FILE* file = fdopen(descriptor, mode);
    if (!file) {
        int error = errno;
        close(descriptor);
        errno = error;
    }
    return file;
}

}  // namespace kestro
