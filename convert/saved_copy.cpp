#include "convert/saved_copy.h"

#include <cstring>

#include "convert/options.h"
#include "plugin/host.h"

namespace kestro {

// The new file's name: the target's, its file name cut to a length every
// file system takes, and a suffix of its own.
constexpr char kTemporarySuffix[] = ".kestro-tmp";
constexpr std::size_t kTemporaryStem = 64;

static bool temporaryNameBeside(const char* path, char* into, int size) {
    copyText(into, path, size);
    auto fileStart = static_cast<std::size_t>(hostFilePart(into) - into);
    std::size_t length = std::strlen(into);
    if (length - fileStart > kTemporaryStem) length = fileStart + kTemporaryStem;
    if (length + sizeof kTemporarySuffix > static_cast<std::size_t>(size)) return false;
    std::memcpy(into + length, kTemporarySuffix, sizeof kTemporarySuffix);
    return true;
}

static bool writeWhole(const char* path, const char* text, std::size_t length) {
    HostFile* file = hostOpen(path, "wb");
    if (!file) return false;
    bool written = hostWrite(text, length, file) == length;
    return hostClose(file) == 0 && written;
}

// Beside the target, then renamed over it. A host that cannot rename gets
// the copy written in place, as before it could.
static bool writeCopy(const char* path, const char* text, std::size_t length) {
    if (!hostCanRename()) {
        bool written = writeWhole(path, text, length);
        // A copy cut short by a full disk would look complete; remove it.
        if (!written) hostDeleteFile(path);
        return written;
    }
    char temporary[kFileNameSize];
    if (!temporaryNameBeside(path, temporary, kFileNameSize)) return false;
    bool written = writeWhole(temporary, text, length) && hostRenameFile(temporary, path);
    if (!written) hostDeleteFile(temporary);
    return written;
}

static bool sameFileOrName(const char* a, const char* b) { return std::strcmp(a, b) == 0 || hostSameFile(a, b); }

// The copy must not replace what the conversion reads; when the place of
// kestro.ini cannot be told, the copy might be it.
static bool refused(const ConversionState& state) {
    const ConverterOptions& options = *state.options;
    if (options.saveScriptTooLong) return true;
    char ini[kFileNameSize];
    return sameFileOrName(options.saveScript, state.scriptPath) || !optionsFilePath(ini, kFileNameSize) ||
           sameFileOrName(options.saveScript, ini);
}

void saveConvertedCopy(const ConversionState& state, const char* text, std::size_t length) {
    const char* path = state.options->saveScript;
    if (!refused(state) && writeCopy(path, text, length)) return;
    char message[1024];
    hostFormat(message, sizeof message, "Could not save script to %s!\nCheck your settings!", path);
    hostShowMessage(message);
}

}  // namespace kestro
