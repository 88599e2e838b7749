#include "prefs/prefs_options.h"

#include "host/amiga_path.h"
#include "prefs/transition_list.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kestro::prefs {

const NumericKey kNumericKeys[kNumericKeyCount] = {
    {"Loop script", &PrefsOptions::loopScript, 1},
    {"Emulate pause end", &PrefsOptions::emulatePauseEnd, 1},
    {"Emulate pause page", &PrefsOptions::emulatePausePage, 1},
    {"Play anims", &PrefsOptions::playAnims, 1},
    {"Play anims from disk", &PrefsOptions::playAnimsFromDisk, 1},
    {"Try relative path", &PrefsOptions::tryRelativePath, 1},
    {"BGPic FX speed", &PrefsOptions::bgPicFxSpeed, 2},
    {"Object FX speed", &PrefsOptions::objectFxSpeed, 2},
    {"Show busy pointer", &PrefsOptions::showBusyPointer, 1},
    {"Enable escape quit", &PrefsOptions::enableEscapeQuit, 1},
    {"Hide pointer", &PrefsOptions::hidePointer, 1},
    {"Default BGPic FX", &PrefsOptions::defaultBgPicFx, kTransitionEffectCount - 1},
    {"Default object FX", &PrefsOptions::defaultObjectFx, kTransitionEffectCount - 1},
    {"Replace intelli fonts", &PrefsOptions::replaceIntelliFonts, 1},
    {"Emulate antialias", &PrefsOptions::emulateAntialias, 1},
    {"Accurate pause", &PrefsOptions::accuratePause, 1},
    {"Never fail on fonts", &PrefsOptions::neverFailOnFonts, 1},
};

std::string prefsFilePath() {
    return resolveAmigaPath(assignsFromEnvironment(executableFolder()), kPrefsFileName);
}

// ---------------------------------------------------------------------------
// Reading one line
// ---------------------------------------------------------------------------

static const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The value part of "key = value", or null when the line is not for `key`.
static const char* valueAfterKey(const char* line, const char* key) {
    std::size_t length = std::strlen(key);
    if (strncasecmp(line, key, length) != 0) return nullptr;
    const char* p = skipBlanks(line + length);
    if (*p != '=') return nullptr;
    return skipBlanks(p + 1);
}

bool readNumericValue(const char* line, const char* key, int32_t& value) {
    const char* p = valueAfterKey(line, key);
    if (!p) return false;
    if (*p >= '0' && *p <= '9') {
        // The file was made for 32-bit longs: a huge number stops at their limit.
        long number = std::strtol(p, nullptr, 10);
        value = number > INT32_MAX ? INT32_MAX : static_cast<int32_t>(number);
        return true;
    }
    if (strncasecmp(p, "true", 4) == 0 || strncasecmp(p, "on", 2) == 0) {
        value = 1;
        return true;
    }
    if (strncasecmp(p, "false", 5) == 0 || strncasecmp(p, "off", 3) == 0) {
        value = 0;
        return true;
    }
    return false;
}

bool readTextValue(const char* line, const char* key, std::string& value) {
    const char* p = valueAfterKey(line, key);
    if (!p) return false;
    const char* end;
    if (*p == '"') {
        ++p;
        end = std::strchr(p, '"');
        if (!end) end = p + std::strlen(p);
    } else {
        end = p;
        while (*end && *end != '\t' && *end != '\n' && *end != '\r' && *end != ' ') ++end;
    }
    std::size_t length = static_cast<std::size_t>(end - p);
    value.assign(p, length > kSavePathMax ? kSavePathMax : length);
    return true;
}

bool namesOwnKey(const char* line) {
    for (const NumericKey& key : kNumericKeys) {
        if (valueAfterKey(line, key.name)) return true;
    }
    return valueAfterKey(line, kSaveScriptKey) != nullptr;
}

int applyPrefsLine(PrefsOptions& options, const char* line) {
    for (int i = 0; i < kNumericKeyCount; ++i) {
        int32_t value = 0;
        if (readNumericValue(line, kNumericKeys[i].name, value) && value <= kNumericKeys[i].highest) {
            options.*kNumericKeys[i].field = value;
            return i;
        }
    }
    return readTextValue(line, kSaveScriptKey, options.saveScript) ? kNumericKeyCount : -1;
}

// Reads up to the next LF or the end of the file. The first 255 characters go
// into `buffer` for the keys; the rest of a longer line is read and dropped
// there, so it never passes for a line of its own, but `whole` keeps all of
// it for lines that are handed on. Returns the number of characters read.
static std::size_t readLine(std::FILE* file, char (&buffer)[kLineBufferSize], std::string& whole) {
    std::size_t count = 0;
    whole.clear();
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') {
        if (count < kLineBufferSize - 1) buffer[count] = static_cast<char>(c);
        whole.push_back(static_cast<char>(c));
        ++count;
    }
    buffer[count < kLineBufferSize - 1 ? count : kLineBufferSize - 1] = '\0';
    return count;
}

// Opens `path` for reading without blocking on a FIFO or device, and only
// when it is a regular file. Returns -1 with `load` telling why not.
static int openRegularFile(const std::string& path, PrefsLoad& load) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        load.state = errno == ENOENT ? PrefsFileState::Missing : PrefsFileState::Unreadable;
        if (errno != ENOENT) load.error = std::strerror(errno);
        return -1;
    }
    struct stat info;
    const char* problem = nullptr;
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    }
    if (!problem) return fd;
    load.state = PrefsFileState::Unreadable;
    load.error = problem;
    ::close(fd);
    return -1;
}

// Reads the lines of `file` into `options` until an empty line or the end.
// Returns false on a read error.
static bool readPrefsLines(std::FILE* file, PrefsOptions& options, uint32_t& namedKeys) {
    char buffer[kLineBufferSize];
    std::string whole;
    // An empty line ends the settings, as it does for the plug-in.
    while (readLine(file, buffer, whole) > 0) {
        int key = applyPrefsLine(options, buffer);
        if (key >= 0 && key < kNumericKeyCount) namedKeys |= 1u << key;
        if (key < 0 && !namesOwnKey(buffer)) options.otherLines.push_back(whole);
    }
    return !std::ferror(file);
}

PrefsLoad loadPrefsOptions(PrefsOptions& options, const std::vector<std::string>& sorted,
                           const std::string& path) {
    PrefsLoad load;
    int fd = openRegularFile(path, load);
    if (fd >= 0) {
        // Into a copy: a file that breaks off half-way changes nothing.
        PrefsOptions read = options;
        read.otherLines.clear();
        std::FILE* file = ::fdopen(fd, "rb");
        if (!file) {
            load.state = PrefsFileState::Unreadable;
            load.error = std::strerror(errno);
            ::close(fd);
        } else if (!readPrefsLines(file, read, load.namedKeys)) {
            load.state = PrefsFileState::Unreadable;
            load.error = std::strerror(errno);
            load.namedKeys = 0;
        } else {
            load.state = PrefsFileState::Read;
            options = std::move(read);
        }
        if (file) std::fclose(file);
    }
    // Defaults are fixed-table positions too, so they are converted either way.
    options.defaultBgPicFx = sortedPositionOfEffect(sorted, options.defaultBgPicFx);
    options.defaultObjectFx = sortedPositionOfEffect(sorted, options.defaultObjectFx);
    return load;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

static void appendFormat(std::string& text, const char* format, const char* key, long value) {
    char line[128];
    int length = std::snprintf(line, sizeof line, format, key, value);
    if (length > 0) text.append(line, static_cast<std::size_t>(length) < sizeof line ? length : sizeof line - 1);
}

std::string formatPrefsText(const PrefsOptions& options, const std::vector<std::string>& sorted) {
    PrefsOptions stored = options;
    stored.defaultBgPicFx = tablePositionOfEffect(sorted, options.defaultBgPicFx);
    stored.defaultObjectFx = tablePositionOfEffect(sorted, options.defaultObjectFx);

    std::string text;
    for (const NumericKey& key : kNumericKeys) {
        appendFormat(text, "%s=%ld\n", key.name, static_cast<long>(stored.*key.field));
    }
    // "%s=\"%s\"\n", the path's bytes as they are (savePathProblem keeps
    // quotes and line breaks out of a saved file).
    text += kSaveScriptKey;
    text += "=\"";
    text += options.saveScript;
    text += "\"\n";
    for (const std::string& line : options.otherLines) {
        text += line;
        text += '\n';
    }
    return text;
}

static bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string savePathProblem(const std::string& path) {
    if (path.find('"') != std::string::npos) {
        return "The path of \"Save script to\" cannot hold a double quote: kestro.ini has no way to store one.";
    }
    if (path.find_first_of("\r\n") != std::string::npos) {
        return "The path of \"Save script to\" cannot hold a line break.";
    }
    return std::string();
}

SaveTarget saveTargetOf(const std::string& path) {
    SaveTarget target;
    std::filesystem::path current(path);
    // As the system follows links (at most 40 of them), but stopping at the
    // last name, which may not exist yet.
    for (int links = 0; links < 40; ++links) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, ec))) break;
        std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) break;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    target.path = current.string();
    struct stat info;
    if (::stat(target.path.c_str(), &info) == 0) {
        target.exists = true;
        target.readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                          ::access(target.path.c_str(), W_OK) != 0;
    }
    return target;
}

bool savePrefsOptions(const PrefsOptions& options, const std::vector<std::string>& sorted,
                      const std::string& path, std::string& error) {
    error = savePathProblem(options.saveScript);
    if (!error.empty()) return false;
    std::string file = saveTargetOf(path).path;
    std::filesystem::path target(file);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);

    // A new file beside the old one, renamed over it once complete.
    std::string temporary = file + ".new" + std::to_string(static_cast<long>(::getpid()));
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat old;
    if (::stat(file.c_str(), &old) == 0) {
        // The old file's owner too, where we may give it (a save as root).
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] int ignored = ::fchown(fd, old.st_uid, old.st_gid);
        }
        ::fchmod(fd, old.st_mode & 07777);
    }

    bool ok = writeAll(fd, formatPrefsText(options, sorted)) && ::fsync(fd) == 0;
    if (!ok) error = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace kestro::prefs
