// The user's conversion options, read from kestro.ini beside the module at
// the start of every conversion.
#ifndef KESTRO_CONVERT_OPTIONS_H
#define KESTRO_CONVERT_OPTIONS_H

#include <cstdint>

namespace kestro {

constexpr int kSavePathSize = 256;
constexpr int kFontPathSize = 1024;
constexpr int kIniLineSize = 768;

struct ConverterOptions {
    int32_t loopScript = 1;
    int32_t emulatePauseEnd = 1;
    int32_t emulatePausePage = 1;
    int32_t playAnims = 1;
    int32_t playAnimsFromDisk = 1;
    int32_t tryRelativePath = 1;
    int32_t backgroundFxSpeed = 1;   // 0 slow, 1 normal, 2 fast
    int32_t objectFxSpeed = 1;
    int32_t showBusyPointer = 0;
    int32_t enableEscapeQuit = 1;
    int32_t hidePointer = 0;
    int32_t defaultBackgroundFx = 0;  // position in the transition list, 0 random
    int32_t defaultObjectFx = 0;
    int32_t replaceIntelliFonts = 0;
    int32_t emulateAntialias = 0;
    int32_t accuratePause = 0;
    int32_t neverFailOnFonts = 0;
    char saveScript[kSavePathSize] = {};
    // 1 when the "Save script" value did not fit saveScript (which holds it
    // cut): such a copy would go to another file, so none is saved.
    int32_t saveScriptTooLong = 0;
};

// One "Font search path N" value, backslashes and quotes already escaped for
// a string of the generated script.
struct FontPathNode {
    FontPathNode* next;
    char path[kFontPathSize];
};

struct FontPathList {
    FontPathNode* first = nullptr;
    FontPathNode* last = nullptr;
};

// The process-wide options and font paths.
ConverterOptions& converterOptions();
FontPathList& fontPaths();

// Remembers the module's own path (cut to 1,023 characters).
void setModulePath(const char* path);
const char* modulePath();

// The path of kestro.ini beside the module; false when it does not fit.
bool optionsFilePath(char* into, int size);

// Reads kestro.ini beside the module. A missing file changes nothing. Lines
// no key accepts are ignored and, like a read error (which ends the reading
// before the line it cut), told to the host's message channel with the ini
// file as the place. Returns kOutOfMemory when a font path node cannot be
// allocated, else kOk.
uint32_t readOptions(ConverterOptions& options, FontPathList& paths);

// What one ini line did.
enum class IniLineKind { Applied, Blank, UnknownKey, BadValue, FontPathOutOfOrder, OutOfMemory };
struct IniLineOutcome {
    IniLineKind kind;
    const char* key;  // the numeric key or "Save script" (Applied, BadValue); else null
    int32_t highest;  // the key's highest value (Applied, BadValue)
};

// Parses one ini text line into the options (used by readOptions and tests).
// fontPathNumber is the number the next font search path key must carry. A
// numeric value above the key's highest value is rejected like a bad word.
IniLineOutcome applyOptionLine(const char* line, ConverterOptions& options, FontPathList& paths,
                               int* fontPathNumber);

// The highest value a numeric key takes (1 for a flag), -1 for another key.
int32_t highestOptionValue(const char* key);

// Frees every node and leaves the list empty.
void clearFontPaths(FontPathList& paths);

}  // namespace kestro

#endif
