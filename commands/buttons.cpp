#include "commands/buttons.h"

#include "commands/background.h"
#include "commands/flow.h"
#include "commands/objects.h"
#include "convert/flow_replay.h"
#include "convert/warnings.h"
#include "media/iff_probe.h"
#include "plugin/host.h"

namespace kestro {

namespace {

// A button's corners as read, both inside the button.
struct ButtonRectangle {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

// Key-event numbers of one button's shortcuts; 0 for none.
struct ButtonKeys {
    int32_t number = 0;
    int32_t function = 0;
};

int32_t clampToInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool isBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0'; }

// ----------------------------------------------------------------------------
// Reading the position group

bool isAction(const char* word) {
    return sameWord(word, "return") || sameWord(word, "set") || sameWord(word, "next") || sameWord(word, "goto") ||
           sameWord(word, "exit") || sameWord(word, "if");
}

// Reads an action's arguments and writes nothing: actions before the
// position group have no click handler to go into.
void skipAction(ConversionState& state, const char* word) {
    TokenReader& reader = *state.reader;
    if (sameWord(word, "set")) {
        nextToken(reader);
        nextToken(reader);
    } else if (sameWord(word, "goto")) {
        nextToken(reader);
    } else if (sameWord(word, "if")) {
        nextToken(reader);
        ReadPosition after{reader.cursor, reader.lineNumber};
        nextToken(reader);
        if (sameWord(reader.token, "goto")) {
            nextToken(reader);
        } else if (!sameWord(reader.token, "return")) {
            reader.cursor = after.cursor;
            reader.lineNumber = after.lineNumber;
        }
    }
}

int32_t readCorner(TokenReader& reader) {
    int32_t value = 0;
    if (atNumber(reader)) readNumber(reader, &value);
    return value;
}

// Reads up to the position group and its four numbers (0 for those that are
// missing), with corners left of or above the page moved onto it. False when
// the line has no position group.
bool readButtonRectangle(ConversionState& state, ButtonRectangle* rect) {
    TokenReader& reader = *state.reader;
    while (nextToken(reader)) {
        if (sameWord(reader.token, "position")) {
            int32_t x1 = readCorner(reader);
            int32_t y1 = readCorner(reader);
            int32_t x2 = readCorner(reader);
            int32_t y2 = readCorner(reader);
            if (x1 < 0) {
                x2 = clampToInt32(int64_t{x2} + x1);
                x1 = 0;
            }
            if (y1 < 0) {
                y2 = clampToInt32(int64_t{y2} + y1);
                y1 = 0;
            }
            *rect = {x1, y1, x2, y2};
            return true;
        }
        if (!isAction(reader.token)) return false;
        skipAction(state, reader.token);
    }
    return false;
}

bool isDegenerate(const ButtonRectangle& rect) { return rect.x1 == rect.x2 || rect.y1 == rect.y2; }

// ----------------------------------------------------------------------------
// The action next: the page whose EVENT line follows

// True when the word at p is EVENT (without regard to case).
bool isEventWord(const char* p) { return samePrefix(p, "EVENT", 5) && isBlankOrLineEnd(p[5]); }

// The end of the cursor's line from p on. The rest of the line the next
// actions stand on is scanned once, not once for every next on it.
const char* endOfCursorLine(ConversionState& state, const char* p) {
    if (state.nextEventLineFrom && p >= state.nextEventLineFrom && p <= state.nextEventLineEnd) {
        return state.nextEventLineEnd;
    }
    const char* end = p;
    while (*end != '\n' && *end != '\0') ++end;
    state.nextEventSteps += end - p;
    state.nextEventLineFrom = p;
    state.nextEventLineEnd = end;
    return end;
}

// The EVENT word of the first line after the cursor that starts with one
// (the rest of the cursor's own line counting as a line), or nullptr. The
// search is remembered, so the buttons of one page do not search again.
const char* findNextEvent(ConversionState& state) {
    const char* p = state.reader->cursor;
    const char* scanned = p;  // p moved on from here by scanning
    bool lineStart = false;   // p is at the first word of a line
    const char* firstLine = nullptr;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            if (*p == '\n') lineStart = true;
            ++p;
        }
        if (lineStart && firstLine == nullptr) {
            firstLine = p;
            // Every line from there to the EVENT found last time was looked at.
            if (state.nextEventScanFrom && p >= state.nextEventScanFrom && p <= state.nextEventFound) {
                state.nextEventSteps += p - scanned;
                p = scanned = state.nextEventFound;
            }
        }
        if (*p == '\0' || isEventWord(p)) break;
        if (!lineStart) {
            state.nextEventSteps += p - scanned;
            p = scanned = endOfCursorLine(state, p);
        } else {
            while (*p != '\n' && *p != '\0') ++p;
        }
    }
    state.nextEventSteps += p - scanned;
    if (firstLine) {
        state.nextEventScanFrom = firstLine;
        state.nextEventFound = p;
    }
    return *p ? p : nullptr;
}

// Page number of the page after this one; 1 (the first page) when none
// follows. 0 when memory runs out.
int32_t nextPageNumber(ConversionState& state) {
    const char* event = findNextEvent(state);
    if (!event) return 1;
    TokenReader& reader = *state.reader;
    ReadPosition keep{reader.cursor, reader.lineNumber};
    reader.cursor = event + 5;
    skipBlanks(reader);
    nextToken(reader);
    int32_t page = pageNumberOf(state, reader.token);
    reader.cursor = keep.cursor;
    reader.lineNumber = keep.lineNumber;
    return page;
}

// ----------------------------------------------------------------------------
// Writing a button

// Key-event numbers for the button at pageButtonIndex. With both kinds on,
// one counter numbers both, so no two shortcuts share an event or a label.
ButtonKeys takeKeyNumbers(ConversionState& state) {
    ButtonKeys keys;
    if (state.pageButtonIndex > 10) return keys;
    if (state.numberKeys && state.functionKeys) {
        int32_t next = state.numberKeyId > state.functionKeyId ? state.numberKeyId : state.functionKeyId;
        keys.number = next;
        keys.function = next + 1;
        state.numberKeyId = next + 2;
        state.functionKeyId = next + 2;
    } else if (state.numberKeys) {
        keys.number = state.numberKeyId++;
    } else if (state.functionKeys) {
        keys.function = state.functionKeyId++;
    }
    return keys;
}

// Everything of a button up to its open click handler: highlight images,
// shortcuts, CreateButton, the pointer-over handler and the key labels.
void emitButtonOpening(ConversionState& state, const ButtonRectangle& rect) {
    int32_t markBrush = state.mark.mode ? emitMark(state, state.mark, rect.x1, rect.y1, rect.x2, rect.y2) : 0;
    int32_t selectBrush =
        state.select.mode ? emitMark(state, state.select, rect.x1, rect.y1, rect.x2, rect.y2) : 0;
    // From here the right and bottom edges are exclusive.
    int32_t right = clampToInt32(int64_t{rect.x2} + 1);
    int32_t bottom = clampToInt32(int64_t{rect.y2} + 1);
    int32_t width = clampToInt32(int64_t{right} - rect.x1);
    int32_t height = clampToInt32(int64_t{bottom} - rect.y1);
    int32_t n = state.buttonNumber;
    ButtonKeys keys = takeKeyNumbers(state);
    if (keys.number) emit(state, "CreateKeyDown(%d, \"%d\")\n", keys.number, state.pageButtonIndex);
    if (keys.function) emit(state, "CreateKeyDown(%d, \"F%d\")\n", keys.function, state.pageButtonIndex);
    emit(state, "CreateButton(%d,%d,%d,%d,%d)\nGoto(SKIPBUTTON%d)\nLabel(ONBUTTONOVER%d)\n", n, rect.x1, rect.y1,
         right, bottom, n, n);
    if (state.mark.mode) emit(state, "DisplayBrush(%d,%d,%d)\n", markBrush, rect.x1, rect.y1);
    if (state.markSound) emit(state, "PlaySample(3)\n");
    emit(state, "WhileMouseOn\n");
    if (state.mark.mode) {
        emit(state, "Undo(#BRUSH,%d)\nDisplayBGPicPart(1,%d,%d,%d,%d,-1,-1,TRUE)\n", markBrush, rect.x1, rect.y1,
             width, height);
    }
    emit(state, "Return\n");
    if (keys.number) emit(state, "Label(ONKEYDOWN%d)\n", keys.number);
    if (keys.function) emit(state, "Label(ONKEYDOWN%d)\n", keys.function);
    emit(state, "Label(ONBUTTONCLICK%d)\nisevent=TRUE\n", n);
    if (state.select.mode) emit(state, "DisplayBrush(%d,%d,%d)\n", selectBrush, rect.x1, rect.y1);
    if (state.selectSound) emit(state, "PlaySample(2)\n");
    emit(state, "WhileMouseDown\n");
    if (state.options->showBusyPointer) emit(state, "ShowPointer(TRUE)\n");
    state.buttonNumber += 1;
    state.pageHasButtons = 1;
    state.pageButtonIndex += 1;
}

// The actions after the position group, written into the click handler,
// up to the first word that is no action (a second position group included).
void emitButtonActions(ConversionState& state) {
    TokenReader& reader = *state.reader;
    while (nextToken(reader)) {
        const char* word = reader.token;
        if (sameWord(word, "return")) {
            emitPageReturn(state);
        } else if (sameWord(word, "set")) {
            translateExpression(state, ExpressionMode::Assignment);
        } else if (sameWord(word, "next")) {
            int32_t page = nextPageNumber(state);
            if (page) emitJumpToPage(state, page);
        } else if (sameWord(word, "goto")) {
            emitPageJump(state);
        } else if (sameWord(word, "exit")) {
            emit(state, "End\n");
        } else if (sameWord(word, "if")) {
            emitConditionalJump(state);
        } else if (sameWord(word, "position")) {
            warn(state, kButtonDropped, "position", "BUTTON: the second position group and what follows are dropped");
            return;
        } else {
            warn(state, kIgnoredOption, word, "BUTTON %.200s is not converted (ignored)", word);
            return;
        }
    }
}

// MARKSOUND / SELECTSOUND play file: loads the sample the highlights play.
void translateHighlightSound(ConversionState& state, int32_t sample, int32_t* flag) {
    TokenReader& reader = *state.reader;
    nextToken(reader);
    if (!sameWord(reader.token, "play")) return;
    if (!nextToken(reader) || reader.token[0] == '\0') return;
    char file[2 * kFileNameSize];
    char name[kFileNameSize];
    copyText(name, reader.token, sizeof name);
    if (state.pageOpen && keepsGoing()) {
        // Loaded only when the script runs; going on past missing media, a
        // sample that is not there is named now.
        HostFile* sound = openMediaFile(*state.options, name);
        if (sound) {
            hostClose(sound);
        } else {
            warnMissingMedium(state, kMissingFile, name);
        }
    }
    escapeForString(file, name, sizeof file);
    emit(state, "id = %d\nf$ = \"%s\"\nGosub(LOADSMP)\n", sample, file);
    *flag = 1;
}

}  // namespace

// ----------------------------------------------------------------------------
// Commands

// BUTTON position x1 y1 x2 y2 [return | set var expr | next | goto page |
//        exit | if condition GOTO page | if condition RETURN]...
int translateButton(ConversionState& state) {
    ButtonRectangle rect;
    if (!state.pageOpen) {
        // Keep the brush numbers of the highlight images the first pass made.
        bool drawn = false;
        if (!takeNotedPart(state, &drawn)) drawn = readButtonRectangle(state, &rect) && !isDegenerate(rect);
        if (drawn && state.mark.mode) state.brushCount += 1;
        if (drawn && state.select.mode) state.brushCount += 1;
        return kOk;
    }
    ensureBackground(state);
    int32_t line = state.reader->lineNumber;
    bool positioned = readButtonRectangle(state, &rect);
    noteReadPart(state, line, positioned && !isDegenerate(rect));
    if (!positioned) {
        warn(state, kButtonDropped, nullptr, "BUTTON without a position is dropped");
        return kOk;
    }
    if (isDegenerate(rect)) {
        warn(state, kButtonDropped, nullptr, "BUTTON of no width or height is dropped");
        return kOk;
    }
    int32_t number = state.buttonNumber;
    emitButtonOpening(state, rect);
    emitButtonActions(state);
    emit(state, "Label(SKIPBUTTON%d)\n", number);
    return kOk;
}

// SELECT mode [numbers]
int translateSelect(ConversionState& state) {
    readMarkSet(state, state.select);
    return kOk;
}

// MARKSOUND play file
int translateMarkSound(ConversionState& state) {
    translateHighlightSound(state, 3, &state.markSound);
    return kOk;
}

// SELECTSOUND play file
int translateSelectSound(ConversionState& state) {
    translateHighlightSound(state, 2, &state.selectSound);
    return kOk;
}

// FKEYS on
int translateFunctionKeys(ConversionState& state) {
    nextToken(*state.reader);
    if (sameWord(state.reader->token, "on")) state.functionKeys = 1;
    return kOk;
}

// NUMKEYS on
int translateNumberKeys(ConversionState& state) {
    nextToken(*state.reader);
    if (sameWord(state.reader->token, "on")) state.numberKeys = 1;
    return kOk;
}

}  // namespace kestro
