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
    {"Loop script", &PrefsOptions::loopScript},
    {"Emulate pause end", &PrefsOptions::emulatePauseEnd},
    {"Emulate pause page", &PrefsOptions::emulatePausePage},
    {"Play anims", &PrefsOptions::playAnims},
    {"Play anims from disk", &PrefsOptions::playAnimsFromDisk},
    {"Try relative path", &PrefsOptions::tryRelativePath},
    {"BGPic FX speed", &PrefsOptions::bgPicFxSpeed},
    {"Object FX speed", &PrefsOptions::objectFxSpeed},
    {"Show busy pointer", &PrefsOptions::showBusyPointer},
    {"Enable escape quit", &PrefsOptions::enableEscapeQuit},
    {"Hide pointer", &PrefsOptions::hidePointer},
    {"Default BGPic FX", &PrefsOptions::defaultBgPicFx},
    {"Default object FX", &PrefsOptions::defaultObjectFx},
    {"Replace intelli fonts", &PrefsOptions::replaceIntelliFonts},
    {"Emulate antialias", &PrefsOptions::emulateAntialias},
    {"Accurate pause", &PrefsOptions::accuratePause},
    {"Never fail on fonts", &PrefsOptions::neverFailOnFonts},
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

bool applyPrefsLine(PrefsOptions& options, const char* line) {
    for (const NumericKey& key : kNumericKeys) {
        if (readNumericValue(line, key.name, options.*key.field)) return true;
    }
    return readTextValue(line, kSaveScriptKey, options.saveScript);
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

bool loadPrefsOptions(PrefsOptions& options, const std::vector<std::string>& sorted,
                      const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) {
        options.otherLines.clear();
        char buffer[kLineBufferSize];
        std::string whole;
        // An empty line ends the settings, as it does for the plug-in.
        while (readLine(file, buffer, whole) > 0) {
            if (applyPrefsLine(options, buffer)) continue;
            if (!namesOwnKey(buffer)) options.otherLines.push_back(whole);
        }
        std::fclose(file);
    }
    // Defaults are fixed-table positions too, so they are converted either way.
    options.defaultBgPicFx = sortedPositionOfEffect(sorted, options.defaultBgPicFx);
    options.defaultObjectFx = sortedPositionOfEffect(sorted, options.defaultObjectFx);
    return file != nullptr;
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
    // "%s=\"%s\"\n": the path goes out as it is, quotes and all.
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

bool savePrefsOptions(const PrefsOptions& options, const std::vector<std::string>& sorted,
                      const std::string& path, std::string& error) {
    std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);

    // A new file beside the old one, renamed over it once complete.
    std::string temporary = path + ".new" + std::to_string(static_cast<long>(::getpid()));
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat old;
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, formatPrefsText(options, sorted)) && ::fsync(fd) == 0;
    if (!ok) error = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace kestro::prefs
