// The editor's options record and its ini file, "LIBS:Lumivesta/kestro.ini".
// The plug-in reads the same file at every conversion; the editor writes its
// own eighteen keys and hands every other line of the old file on unchanged.
#ifndef KESTRO_PREFS_PREFS_OPTIONS_H
#define KESTRO_PREFS_PREFS_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestro::prefs {

// Values edited in the window. A key the file does not name starts with the
// value the plug-in uses without it, so the window shows what is in force.
// The two default transitions hold fixed-table positions until
// loadPrefsOptions turns them into positions in the sorted list.
struct PrefsOptions {
    int32_t loopScript = 1;
    int32_t emulatePauseEnd = 1;
    int32_t emulatePausePage = 1;
    int32_t playAnims = 1;
    int32_t playAnimsFromDisk = 1;
    int32_t tryRelativePath = 1;
    int32_t bgPicFxSpeed = 1;       // 0 slow, 1 normal, 2 fast
    int32_t objectFxSpeed = 1;
    int32_t showBusyPointer = 0;
    int32_t enableEscapeQuit = 1;
    int32_t hidePointer = 0;
    int32_t defaultBgPicFx = 0;     // position in the sorted list while the editor runs
    int32_t defaultObjectFx = 0;    // same; -1 when no entry is active
    int32_t replaceIntelliFonts = 0;
    int32_t emulateAntialias = 0;
    int32_t accuratePause = 0;
    int32_t neverFailOnFonts = 0;
    std::string saveScript;         // Latin-1 bytes, at most kSavePathMax
    // Lines of the old file that none of the editor's keys owns (the plug-in's
    // font search paths, keys of later versions), in file order.
    std::vector<std::string> otherLines;
};

// One numeric key of the file, the field it fills and the highest value the
// window can show for it (1 for a check mark), as the plug-in takes them: a
// larger value is not accepted and the field keeps its value.
struct NumericKey {
    const char* name;
    int32_t PrefsOptions::*field;
    int32_t highest;
};

// The seventeen numeric keys in the order they are tried and written.
inline constexpr int kNumericKeyCount = 17;
extern const NumericKey kNumericKeys[kNumericKeyCount];

// Keys whose plug-in value without a file (off) is not what earlier editors
// showed for them (on): while the file does not name them, the window says
// that the plug-in's value holds.
inline constexpr const char* kKeysOffWithoutFile[] = {"Show busy pointer", "Accurate pause"};

inline constexpr const char* kSaveScriptKey = "Save script";
inline constexpr const char* kPrefsFileName = "LIBS:Lumivesta/kestro.ini";
// As long as the module's own ini lines, so that a save path of the full
// 255 characters, quoted and behind its key, survives being read back.
inline constexpr std::size_t kLineBufferSize = 768;
inline constexpr std::size_t kSavePathMax = 255;

// kPrefsFileName resolved through the assigns (KESTRO_ASSIGNS, or LIBS: next
// to the program's bin folder).
std::string prefsFilePath();

// Reads `key`'s numeric value from `line`: the key (any case), blanks and tabs,
// "=", blanks and tabs, then digits or a word starting with true/on (1) or
// false/off (0). Returns false, leaving `value` alone, when the line is not
// such a line.
bool readNumericValue(const char* line, const char* key, int32_t& value);

// Reads `key`'s text value: a quoted value runs to the next quote or the end,
// a bare one to the first blank, tab, CR or LF. Cut to kSavePathMax characters.
// Returns false when the key and "=" are not there.
bool readTextValue(const char* line, const char* key, std::string& value);

// True when `line` starts with one of the editor's eighteen keys followed by
// blanks and "=", whatever the value: such lines are never handed on.
bool namesOwnKey(const char* line);

// Tries the eighteen keys on one line in file order. Returns the position in
// kNumericKeys of the key that accepted it, kNumericKeyCount for "Save
// script", or -1 when none did.
int applyPrefsLine(PrefsOptions& options, const char* line);

// What loading found at the file's path.
enum class PrefsFileState { Read, Missing, Unreadable };

struct PrefsLoad {
    PrefsFileState state = PrefsFileState::Missing;
    std::string error;       // why an Unreadable file could not be read
    uint32_t namedKeys = 0;  // bit i: the file set kNumericKeys[i]
};

// Fills `options` from the file at `path`; the two default transitions end up
// as positions in `sorted`. Keys the file does not name keep their values.
// A file that exists but cannot be read whole (no permission, a folder, a
// FIFO or device, a read error) changes nothing and is reported Unreadable.
PrefsLoad loadPrefsOptions(PrefsOptions& options, const std::vector<std::string>& sorted,
                           const std::string& path);

// The text the editor writes: the eighteen keys, then the handed-on lines.
std::string formatPrefsText(const PrefsOptions& options, const std::vector<std::string>& sorted);

// Why `path` (Latin-1 bytes) cannot be the "Save script" value, or an empty
// text: the file has no escape for a double quote, and a line break would
// end the line.
std::string savePathProblem(const std::string& path);

// Where saving `path` writes: a symbolic link there is followed to the file
// it names, which is replaced in its own folder.
struct SaveTarget {
    std::string path;       // the file that is replaced or created
    bool exists = false;
    bool readOnly = false;  // exists and nobody may write it: ask first
};
SaveTarget saveTargetOf(const std::string& path);

// Writes formatPrefsText to saveTargetOf(path), creating its folder if
// missing and replacing any old file in one step, so the plug-in never sees
// half a file; the old file's permissions are kept. Returns false with a
// reason in `error` when it cannot be written or the save path cannot be
// stored (savePathProblem); the old file is then left as it was.
bool savePrefsOptions(const PrefsOptions& options, const std::vector<std::string>& sorted,
                      const std::string& path, std::string& error);

}  // namespace kestro::prefs

#endif
