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

struct NumericKey {
    const char* key;
    int32_t ConverterOptions::*field;
};

static const NumericKey kNumericKeys[] = {
    {"Loop script", &ConverterOptions::loopScript},
    {"Emulate pause end", &ConverterOptions::emulatePauseEnd},
    {"Emulate pause page", &ConverterOptions::emulatePausePage},
    {"Play anims", &ConverterOptions::playAnims},
    {"Play anims from disk", &ConverterOptions::playAnimsFromDisk},
    {"Try relative path", &ConverterOptions::tryRelativePath},
    {"BGPic FX speed", &ConverterOptions::backgroundFxSpeed},
    {"Object FX speed", &ConverterOptions::objectFxSpeed},
    {"Show busy pointer", &ConverterOptions::showBusyPointer},
    {"Enable escape quit", &ConverterOptions::enableEscapeQuit},
    {"Hide pointer", &ConverterOptions::hidePointer},
    {"Default BGPic FX", &ConverterOptions::defaultBackgroundFx},
    {"Default object FX", &ConverterOptions::defaultObjectFx},
    {"Replace intelli fonts", &ConverterOptions::replaceIntelliFonts},
    {"Emulate antialias", &ConverterOptions::emulateAntialias},
    {"Accurate pause", &ConverterOptions::accuratePause},
    {"Never fail on fonts", &ConverterOptions::neverFailOnFonts},
};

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

static void addFontPath(FontPathList& paths, const char* value) {
    auto* node = static_cast<FontPathNode*>(hostAllocate(sizeof(FontPathNode)));
    if (!node) return;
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
}

void applyOptionLine(const char* line, ConverterOptions& options, FontPathList& paths, int* fontPathNumber) {
    for (const NumericKey& key : kNumericKeys) {
        const char* value = valueAfterKey(line, key.key);
        int32_t number = 0;
        if (value && parseNumericValue(value, &number)) {
            options.*key.field = number;
            return;
        }
    }
    if (const char* value = valueAfterKey(line, "Save script")) {
        options.saveScriptTooLong = readTextValue(value, options.saveScript, kSavePathSize) ? 0 : 1;
        return;
    }
    char key[64];
    hostFormat(key, sizeof key, "Font search path %d", *fontPathNumber);
    if (const char* value = valueAfterKey(line, key)) {
        ++*fontPathNumber;
        addFontPath(paths, value);
    }
}

// Reads one line without its line feed; a longer line is cut and its rest
// dropped. Returns false at the end of the file with nothing read.
static bool readIniLine(HostFile* file, char* line, int size) {
    int length = 0;
    int c = hostReadChar(file);
    if (c < 0) return false;
    while (c >= 0 && c != '\n') {
        if (length < size - 1) line[length++] = static_cast<char>(c);
        c = hostReadChar(file);
    }
    line[length] = '\0';
    return true;
}

bool optionsFilePath(char* into, int size) {
    copyText(into, modulePath(), size);
    into[hostPathPart(into) - into] = '\0';
    return hostAppendPath(into, "kestro.ini", static_cast<std::size_t>(size));
}

void readOptions(ConverterOptions& options, FontPathList& paths) {
    char path[kFileNameSize];
    if (!optionsFilePath(path, kFileNameSize)) return;
    HostFile* file = hostOpen(path, "rb");
    if (!file) return;
    char line[kIniLineSize];
    int fontPathNumber = 1;
    while (readIniLine(file, line, kIniLineSize) && line[0] != '\0') {
        applyOptionLine(line, options, paths, &fontPathNumber);
    }
    hostClose(file);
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
