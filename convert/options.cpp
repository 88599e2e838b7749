#include "convert/options.h"

#include <cstring>

#include "convert/conversion_state.h"
#include "plugin/host.h"

namespace kestro {

ConverterOptions& converterOptions() {
    static ConverterOptions options;
    return options;
}

FontPathList& fontPaths() {
    static FontPathList paths;
    return paths;
}

static char gModulePath[kFileNameSize];

void setModulePath(const char* path) { copyText(gModulePath, path ? path : "", kFileNameSize); }
const char* modulePath() { return gModulePath; }

// ----------------------------------------------------------------------------
// Keys

// Each key with the values the editor can set and the converted script
// understands: a flag is 0 or 1 (the script compares it with TRUE), a speed
// 0 to 2, a transition a position in the editor's list of 142 effects.
struct NumericKey {
    const char* key;
    int32_t ConverterOptions::*field;
    int32_t highest;
};

constexpr int32_t kHighestFlag = 1;
constexpr int32_t kHighestSpeed = 2;
constexpr int32_t kHighestEffect = 141;

static const NumericKey kNumericKeys[] = {
    {"Loop script", &ConverterOptions::loopScript, kHighestFlag},
    {"Emulate pause end", &ConverterOptions::emulatePauseEnd, kHighestFlag},
    {"Emulate pause page", &ConverterOptions::emulatePausePage, kHighestFlag},
    {"Play anims", &ConverterOptions::playAnims, kHighestFlag},
    {"Play anims from disk", &ConverterOptions::playAnimsFromDisk, kHighestFlag},
    {"Try relative path", &ConverterOptions::tryRelativePath, kHighestFlag},
    {"BGPic FX speed", &ConverterOptions::backgroundFxSpeed, kHighestSpeed},
    {"Object FX speed", &ConverterOptions::objectFxSpeed, kHighestSpeed},
    {"Show busy pointer", &ConverterOptions::showBusyPointer, kHighestFlag},
    {"Enable escape quit", &ConverterOptions::enableEscapeQuit, kHighestFlag},
    {"Hide pointer", &ConverterOptions::hidePointer, kHighestFlag},
    {"Default BGPic FX", &ConverterOptions::defaultBackgroundFx, kHighestEffect},
    {"Default object FX", &ConverterOptions::defaultObjectFx, kHighestEffect},
    {"Replace intelli fonts", &ConverterOptions::replaceIntelliFonts, kHighestFlag},
    {"Emulate antialias", &ConverterOptions::emulateAntialias, kHighestFlag},
    {"Accurate pause", &ConverterOptions::accuratePause, kHighestFlag},
    {"Never fail on fonts", &ConverterOptions::neverFailOnFonts, kHighestFlag},
};

int32_t highestOptionValue(const char* key) {
    for (const NumericKey& entry : kNumericKeys) {
        if (std::strcmp(entry.key, key) == 0) return entry.highest;
    }
    return -1;
}

static const char* skipIniBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The value after "key =", or null when the line does not start with it.
static const char* valueAfterKey(const char* line, const char* key) {
    std::size_t length = std::strlen(key);
    if (!samePrefix(line, key, length)) return nullptr;
    const char* p = skipIniBlanks(line + length);
    if (*p != '=') return nullptr;
    return skipIniBlanks(p + 1);
}

static bool parseNumericValue(const char* value, int32_t* result) {
    if (*value >= '0' && *value <= '9') {
        int64_t number = 0;
        for (const char* p = value; *p >= '0' && *p <= '9'; ++p) {
            if (number <= 0x7fffffff) number = number * 10 + (*p - '0');
        }
        *result = number > 0x7fffffff ? 0x7fffffff : static_cast<int32_t>(number);
        return true;
    }
    if (samePrefix(value, "true", 4) || samePrefix(value, "on", 2)) {
        *result = 1;
        return true;
    }
    if (samePrefix(value, "false", 5) || samePrefix(value, "off", 3)) {
        *result = 0;
        return true;
    }
    return false;
}

// Copies a text value: quoted up to the next quote, bare up to a blank, tab,
// carriage return or the end. Cut to size; returns false when it was cut.
static bool readTextValue(const char* value, char* into, int size) {
    int length = 0;
    bool whole = true;
    auto store = [&](char c) {
        if (length < size - 1) {
            into[length++] = c;
        } else {
            whole = false;
        }
    };
    if (*value == '"') {
        for (const char* p = value + 1; *p && *p != '"'; ++p) store(*p);
    } else {
        for (const char* p = value; *p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n'; ++p) store(*p);
    }
    into[length] = '\0';
    return whole;
}

static bool addFontPath(FontPathList& paths, const char* value) {
    auto* node = static_cast<FontPathNode*>(hostAllocate(sizeof(FontPathNode)));
    if (!node) return false;
    node->next = nullptr;
    char raw[kFontPathSize];
    readTextValue(value, raw, kFontPathSize);
    // The path goes into a quoted string of the generated script.
    escapeForString(node->path, raw, kFontPathSize);
    if (paths.last) {
        paths.last->next = node;
    } else {
        paths.first = node;
    }
    paths.last = node;
    return true;
}

// The number of a "Font search path N =" line, or 0 when it is not one.
static int fontPathNumberOf(const char* line) {
    static const char kPrefix[] = "Font search path ";
    if (!samePrefix(line, kPrefix, sizeof kPrefix - 1)) return 0;
    int number = 0;
    const char* p = line + sizeof kPrefix - 1;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (number < 100000000) number = number * 10 + (*p - '0');
    }
    return *skipIniBlanks(p) == '=' ? number : 0;
}

static bool isBlankLine(const char* line) {
    while (*line == ' ' || *line == '\t' || *line == '\r') ++line;
    return *line == '\0';
}

IniLineOutcome applyOptionLine(const char* line, ConverterOptions& options, FontPathList& paths,
                               int* fontPathNumber) {
    const NumericKey* rejecting = nullptr;
    for (const NumericKey& key : kNumericKeys) {
        const char* value = valueAfterKey(line, key.key);
        if (!value) continue;
        int32_t number = 0;
        if (parseNumericValue(value, &number) && number <= key.highest) {
            options.*key.field = number;
            return {IniLineKind::Applied, key.key, key.highest};
        }
        if (!rejecting) rejecting = &key;
    }
    if (const char* value = valueAfterKey(line, "Save script")) {
        options.saveScriptTooLong = readTextValue(value, options.saveScript, kSavePathSize) ? 0 : 1;
        return {IniLineKind::Applied, "Save script", 0};
    }
    char key[64];
    hostFormat(key, sizeof key, "Font search path %d", *fontPathNumber);
    if (const char* value = valueAfterKey(line, key)) {
        if (!addFontPath(paths, value)) return {IniLineKind::OutOfMemory, nullptr, 0};
        ++*fontPathNumber;
        return {IniLineKind::Applied, nullptr, 0};
    }
    if (rejecting) return {IniLineKind::BadValue, rejecting->key, rejecting->highest};
    if (fontPathNumberOf(line) > 0) return {IniLineKind::FontPathOutOfOrder, nullptr, 0};
    if (isBlankLine(line)) return {IniLineKind::Blank, nullptr, 0};
    return {IniLineKind::UnknownKey, nullptr, 0};
}

// ----------------------------------------------------------------------------
// Reading the file

// Copies what runs from p up to one of the stop characters (or the end),
// without trailing blanks, cut to size.
static void copyWordUntil(char* into, int size, const char* p, const char* stops) {
    int length = 0;
    for (; *p && !std::strchr(stops, *p); ++p) {
        if (length < size - 1) into[length++] = *p;
    }
    while (length > 0 && (into[length - 1] == ' ' || into[length - 1] == '\t' || into[length - 1] == '\r')) --length;
    into[length] = '\0';
}

// Tells the host why a line was ignored; the place is the ini file itself.
static void reportIgnoredLine(const char* path, int32_t lineNumber, const char* line, const IniLineOutcome& outcome,
                              int fontPathDue) {
    char message[256];
    char word[96];
    const char* code = "unknown-ini-key";
    switch (outcome.kind) {
        case IniLineKind::UnknownKey:
            copyWordUntil(word, sizeof word, line, "=");
            hostFormat(message, sizeof message, "unknown key \"%s\" (line ignored)", word);
            break;
        case IniLineKind::BadValue:
            code = "bad-ini-value";
            copyWordUntil(word, sizeof word, skipIniBlanks(std::strchr(line, '=') + 1), " \t\r");
            if (outcome.highest == kHighestFlag) {
                hostFormat(message, sizeof message,
                           "bad value \"%s\" for \"%s\" (0 or 1, on or off, true or false; line ignored)", word,
                           outcome.key);
            } else {
                hostFormat(message, sizeof message, "bad value \"%s\" for \"%s\" (0 to %d; line ignored)", word,
                           outcome.key, outcome.highest);
            }
            break;
        case IniLineKind::FontPathOutOfOrder:
            code = "unordered-ini-font-path";
            hostFormat(message, sizeof message, "\"Font search path %d\" out of order: path %d is due (line ignored)",
                       fontPathNumberOf(line), fontPathDue);
            break;
        default:
            return;
    }
    hostReport(KESTRO_REPORT_WARNING, code, lineNumber, path, message);
}

static void reportReadError(const char* path, int32_t lineNumber) {
    hostReport(KESTRO_REPORT_WARNING, "ini-read-error", lineNumber, path,
               lineNumber > 0 ? "read error: this line and the rest of the file are ignored"
                              : "read error: the file is ignored");
}

enum class IniRead { Line, End, Error };

// Reads one line without its line feed; a longer line is cut and its rest
// dropped. left counts the bytes of the file not yet read: the end of the
// file before them is a read error, and such a line is never applied.
static IniRead readIniLine(HostFile* file, long* left, char* line, int size) {
    if (*left <= 0) return IniRead::End;
    int length = 0;
    while (*left > 0) {
        int c = hostReadChar(file);
        if (c < 0) return IniRead::Error;
        --*left;
        if (c == '\n') break;
        if (length < size - 1) line[length++] = static_cast<char>(c);
    }
    line[length] = '\0';
    return IniRead::Line;
}

// Size of an open file, leaving it at its start; -1 when it cannot be told.
static long iniFileSize(HostFile* file) {
    if (hostSeek(file, 0, 2) != 0) return -1;
    long size = hostTell(file);
    if (hostSeek(file, 0, 0) != 0) return -1;
    return size;
}

bool optionsFilePath(char* into, int size) {
    copyText(into, modulePath(), size);
    into[hostPathPart(into) - into] = '\0';
    return hostAppendPath(into, "kestro.ini", static_cast<std::size_t>(size));
}

// Applies the lines up to the first empty one, the end, or a read error.
static uint32_t readOptionLines(HostFile* file, const char* path, ConverterOptions& options, FontPathList& paths) {
    long left = iniFileSize(file);
    if (left < 0) {
        reportReadError(path, 0);
        return kOk;
    }
    char line[kIniLineSize];
    int fontPathNumber = 1;
    for (int32_t lineNumber = 1;; ++lineNumber) {
        IniRead read = readIniLine(file, &left, line, kIniLineSize);
        if (read == IniRead::Error) reportReadError(path, lineNumber);
        if (read != IniRead::Line || line[0] == '\0') return kOk;
        IniLineOutcome outcome = applyOptionLine(line, options, paths, &fontPathNumber);
        if (outcome.kind == IniLineKind::OutOfMemory) return kOutOfMemory;
        reportIgnoredLine(path, lineNumber, line, outcome, fontPathNumber);
    }
}

uint32_t readOptions(ConverterOptions& options, FontPathList& paths) {
    char path[kFileNameSize];
    if (!optionsFilePath(path, kFileNameSize)) return kOk;
    HostFile* file = hostOpen(path, "rb");
    if (!file) return kOk;
    uint32_t code = readOptionLines(file, path, options, paths);
    hostClose(file);
    return code;
}

void clearFontPaths(FontPathList& paths) {
    FontPathNode* node = paths.first;
    while (node) {
        FontPathNode* next = node->next;
        hostRelease(node);
        node = next;
    }
    paths.first = paths.last = nullptr;
}

}  // namespace kestro
