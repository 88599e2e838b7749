#include "convert/driver.h"

#include <cstring>

#include "commands/flow.h"
#include "convert/conversion_state.h"
#include "convert/dispatch.h"
#include "convert/flow_replay.h"
#include "convert/saved_copy.h"
#include "convert/skeleton.h"
#include "media/iff_probe.h"
#include "plugin/finish.h"
#include "plugin/host.h"

namespace kestro {

static TokenReader& tokenReader() {
    static TokenReader reader;
    return reader;
}

// Ends the conversion through the finishing routine; always null.
static char* fail(ConversionState& state, uint32_t code) {
    finishConversion(state, code);
    return nullptr;
}

static char* failNaming(ConversionState& state, uint32_t code, const char* name) {
    copyText(state.reader->token, name, kTokenSize);
    return fail(state, code);
}

// Size of an open file, leaving it at its start; -1 when it cannot be told.
static long fileSize(HostFile* file) {
    if (hostSeek(file, 0, 2) != 0) return -1;
    long size = hostTell(file);
    if (hostSeek(file, 0, 0) != 0) return -1;
    return size;
}

// Loads the whole file into host memory with its line ends made line feeds.
static uint32_t loadScriptText(ConversionState& state, HostFile* file) {
    long size = fileSize(file);
    if (size < 0) return kCannotRead;
    auto length = static_cast<std::size_t>(size);
    // A host that maps the file spares the copy into fresh memory.
    auto* text = static_cast<char*>(hostMapFile(file, length));
    if (!text) {
        text = static_cast<char*>(hostAllocate(length + 1));
        if (!text) return kOutOfMemory;
        if (hostRead(text, length, file) != length) {
            hostRelease(text);
            return kCannotRead;
        }
    }
    state.scriptLength = normaliseLineEnds(text, length);
    text[state.scriptLength] = '\0';
    state.scriptText = text;
    return kOk;
}

// A page is read again from its own start only, so the text before the
// current page is never read again: each time another MiB of it lies
// behind, the host may take its memory back. (Any more often, a script of
// a few hundred KiB would pay for giving back memory it hardly holds.)
constexpr std::size_t kForgetStep = std::size_t{1} << 20;

static void forgetPassedText(ConversionState& state, std::size_t* forgotten) {
    if (!state.pageStarted) return;
    auto passed = static_cast<std::size_t>(state.pageStart.cursor - state.scriptText);
    if (passed - *forgotten < kForgetStep) return;
    hostForget(state.scriptText, passed);
    *forgotten = passed;
}

// A host that takes the text in pieces gets it about every 128 KiB; the
// buffer stays small and warm. A jump to a page that never comes is taken
// out of what was handed over by the host at the end.
constexpr std::size_t kHandOverStep = std::size_t{128} << 10;

static void handOverSettledText(ConversionState& state) {
    ScriptOutput& output = *state.output;
    if (output.length < output.nextHandOver || !output.handsOver) return;
    if (output.handedOut == 0) foreseeBrushArrays(state);
    handOverOutput(output, outputPosition(output));
    output.nextHandOver = kHandOverStep;
}

static int runMainLoop(ConversionState& state) {
    TokenReader& reader = *state.reader;
    FlowNotes& notes = flowNotes();
    // Lines are read below count alone: clearing all of them would touch
    // memory that a short script never needs.
    notes.count = 0;
    notes.exact = false;
    notes.replaying = false;
    std::size_t forgotten = 0;
    for (;;) {
        if (notes.replaying) {
            int code = replayFlowPass(state, notes);
            if (code != kOk) return code;
        }
        // Blank lines and leading blanks, scanned with a local copy of the
        // cursor.
        const char* p = reader.cursor;
        int32_t lines = 0;
        for (;; ++p) {
            if (*p == '\n') {
                ++lines;
            } else if (*p != ' ' && *p != '\t') {
                break;
            }
        }
        reader.cursor = p;
        reader.lineNumber += lines;
        if (*p == '\0') return kOk;
        const CommandEntry* entry = readCommand(reader, state.command);
        state.lastCommand = state.command;
        bool firstReading = state.pageStarted && state.pageOpen != 0;
        bool noted = firstReading && noteLine(notes, entry, reader);
        const char* pageBefore = state.pageStart.cursor;
        int32_t lineBefore = reader.lineNumber;
        state.notedLine = noted ? &notes.lines[notes.count - 1] : nullptr;
        int code = runCommand(state, entry, state.command);
        state.notedLine = nullptr;
        if (code != kOk) return code;
        skipRestOfLine(reader);
        if (state.pageStart.cursor != pageBefore) {
            startFlowNotes(notes);
        } else if (firstReading && state.pageOpen == 0) {
            endFirstReading(notes);  // END went back to the page start, line number too
        } else if (firstReading) {
            noteLineRead(notes, noted, reader.lineNumber - lineBefore, reader.cursor);
        }
        forgetPassedText(state, &forgotten);
        handOverSettledText(state);
    }
}

char* convertScript(const char* fileName) {
    ConversionState state;
    state.reader = &tokenReader();
    state.output = &scriptOutput();
    state.options = &converterOptions();
    state.pages = &pageNames();
    state.font = &currentFont();
    state.animProbes = &animProbeCache();
    // What an earlier conversion probed may have changed since.
    state.animProbes->count = 0;
    state.animProbes->next = 0;
    TokenReader& reader = *state.reader;
    startReading(reader, "");
    copyText(state.scriptPath, fileName ? fileName : "", kFileNameSize);
    clearPageNames(*state.pages);

    HostFile* file = hostOpen(state.scriptPath, "rb");
    if (!file) return failNaming(state, kCannotRead, state.scriptPath);
    unsigned char magic[4] = {};
    std::size_t got = hostRead(magic, sizeof magic, file);
    if (got < 2) {
        // A file that holds two bytes which cannot be read is a read failure,
        // not a file of some other kind.
        long size = fileSize(file);
        hostClose(file);
        if (size >= 2 || size < 0) return failNaming(state, kCannotRead, state.scriptPath);
        return nullptr;
    }
    if (magic[0] != 'V' || magic[1] < '0' || magic[1] > '9') {
        hostClose(file);
        return nullptr;
    }
    state.scriptVersion = magic[1] - '0';
    uint32_t loaded = loadScriptText(state, file);
    hostClose(file);
    if (loaded != kOk) return failNaming(state, loaded, state.scriptPath);
    startReading(reader, state.scriptText);

    if (!startOutput(*state.output)) return fail(state, kOutOfMemory);

    uint32_t read = readOptions(*state.options, fontPaths());
    if (read != kOk) return fail(state, read);
    // A saved copy needs the whole text at the end.
    state.output->handsOver = hostTakesText() && !state.options->saveScript[0];
    state.output->nextHandOver = kHandOverStep;
    emitScriptHeader(state, fontPaths());
    int code = runMainLoop(state);
    if (code != kOk) return fail(state, static_cast<uint32_t>(code));
    hostRelease(state.scriptText);
    state.scriptText = nullptr;
    emitScriptEnd(state);

    std::size_t length = 0;
    char* text = takeOutputText(*state.output, &length);
    if (!text) return fail(state, kOutOfMemory);
    if (state.options->saveScript[0]) saveConvertedCopy(state, text, length);
    finishConversion(state, kOk);
    hostTellResultLength(text, length);
    return text;
}

}  // namespace kestro
