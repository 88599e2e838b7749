// How the kestro command puts converted scripts where the user asked:
// regular files whole or not at all, devices and pipes written through,
// links followed to the file they name, read-only files refused.
#ifndef KESTRO_HOST_OUTPUT_FILES_H
#define KESTRO_HOST_OUTPUT_FILES_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace kestro {

// A file on disk by device and inode (links followed); exists is false for
// a name that names nothing.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
};
FileIdentity identityOf(const std::string& path);
bool sameFile(const FileIdentity& a, const FileIdentity& b);

// Writes the whole text or nothing: a new file beside the target, renamed
// over it when complete, with mode as its permissions. False (the target
// untouched) on any failure.
bool writeWhole(const std::string& path, const char* text, std::size_t length, mode_t mode);

// Writes text to the output named path. A regular file (or a new one) is
// replaced whole, keeping its permissions; a link is followed and the file
// it names replaced in its own folder; a character device or a FIFO is
// written through; a file without write permission is refused. Returns ""
// on success, else the reason ("Permission denied").
std::string writeOutput(const std::string& path, const char* text, std::size_t length);

// The file a chain of links ends at (the path itself when it is no link).
std::string followLinks(const std::string& path);
// The permissions of a new file under the current umask.
mode_t defaultMode();
// True when the existing file at path (as stat described it) is not to be
// replaced: no write permission, or marked read-only.
bool refusesReplacing(const std::string& path, const struct stat& info);

// Writes all of text to an open descriptor; "" or the reason.
std::string writeAll(int descriptor, const char* text, std::size_t length);

// The output of one script: the -o file, or DIR/<outputName> for -d DIR
// (DIR/<relative folder>/<outputName> when the inputs' folders are kept).
std::string outputPathFor(const std::string& outputFile, const std::string& outputFolder,
                          const std::string& keptFolder, const std::string& outputName);

}  // namespace kestro

#endif
