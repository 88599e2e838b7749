#include "commands/pauses.h"

#include "commands/background.h"
#include "commands/flow.h"
#include "plugin/host.h"

namespace kestro {

// ----------------------------------------------------------------------------
// Helpers

static bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool readSeconds(TokenReader& reader, double* value) {
    *value = 0;
    const char* p = reader.cursor;
    if (*p == '-' || *p == '+') ++p;
    if (*p == '.') ++p;
    if (!isDigit(*p)) return false;
    // A whole number of a few digits, as most pauses are, is its own value:
    // the C library's reading is asked only when more may follow.
    const char* digits = reader.cursor + (reader.cursor[0] == '-' || reader.cursor[0] == '+');
    if (isDigit(*digits)) {
        p = digits;
        int32_t whole = 0;
        while (isDigit(*p) && p - digits < 9) whole = whole * 10 + (*p++ - '0');
        char next = *p;
        if (!isDigit(next) && next != '.' && next != 'e' && next != 'E' && next != 'x' && next != 'X') {
            *value = reader.cursor[0] == '-' ? -static_cast<double>(whole) : static_cast<double>(whole);
            reader.cursor = p;
            skipBlanks(reader);
            return true;
        }
    }
    char* end = nullptr;
    double number = hostTextToDouble(reader.cursor, &end);
    if (end == nullptr || end == reader.cursor) return false;
    reader.cursor = end;
    skipBlanks(reader);
    *value = number;
    return true;
}

// trunc(seconds x 1000), kept inside the 32-bit range of the written number.
static int32_t millisecondsOf(double seconds) {
    double milliseconds = seconds * 1000.0;
    if (!(milliseconds > -2147483648.0)) return INT32_MIN;
    if (!(milliseconds < 2147483647.0)) return INT32_MAX;
    return static_cast<int32_t>(milliseconds);
}

// The timed wait of PAUSE, when pauses at the page end are emulated.
static void emitPageWait(ConversionState& state, double seconds) {
    if (!state.options->emulatePauseEnd || !(seconds > 0)) return;
    int32_t milliseconds = millisecondsOf(seconds);
    if (state.options->accuratePause) {
        emit(state, "WaitTimer(1, %d)\n", milliseconds);
    } else {
        emit(state, "Wait(%d, #MILLISECONDS)\n", milliseconds);
    }
}

// PAUSE -1: wait for a click, or for a button's handler on a page with
// buttons, which then returns from the page.
static void emitClickWait(ConversionState& state) {
    if (state.pageHasButtons) {
        emit(state, "While(isevent=FALSE)\n   WaitEvent()\nWend\nReturn\n");
    } else {
        emit(state, "WaitLeftMouse()\n");
    }
}

// PAUSE END: the presentation starts again or ends.
static void emitPresentationEnd(ConversionState& state) {
    if (state.options->loopScript) {
        emit(state, "startbrushcount = %d\nendbrushcount = %d\nGoto(STARTSCRIPT)\n", state.startBrushCount,
             state.brushCount);
    } else {
        emit(state, "End\n");
    }
}

// PAUSE target [seconds]: the wait first, then END or the page jump.
static void translatePauseTarget(ConversionState& state) {
    TokenReader& reader = *state.reader;
    ReadPosition target{reader.cursor, reader.lineNumber};
    // A bare PAUSE names no page; a jump to no page would stop the script.
    if (!nextToken(reader) || reader.token[0] == '\0') return;
    double seconds = 0;
    readSeconds(reader, &seconds);
    emitPageWait(state, seconds);
    reader.cursor = target.cursor;
    reader.lineNumber = target.lineNumber;
    if (sameWord(reader.token, "END")) {
        emitPresentationEnd(state);
    } else {
        emitPageJump(state);
    }
}

// ----------------------------------------------------------------------------
// PAUSE

// PAUSE seconds | PAUSE target [seconds]
int translatePause(ConversionState& state) {
    if (state.pageOpen) {
        // The page's build-up stops here, so its background must exist.
        ensureBackground(state);
        return kOk;
    }
    double seconds = 0;
    if (!readSeconds(*state.reader, &seconds)) {
        translatePauseTarget(state);
    } else if (seconds == -1.0) {
        emitClickWait(state);
    } else {
        emitPageWait(state, seconds);
    }
    return kOk;
}

// ----------------------------------------------------------------------------
// Object pauses

void readPauseOption(ConversionState& state) {
    TokenReader& reader = *state.reader;
    nextToken(reader);
    if (!sameWord(reader.token, "pause") || !state.options->emulatePausePage) return;
    double seconds = 0;
    readSeconds(reader, &seconds);
    emitPauseMilliseconds(state, seconds);
}

void emitPauseMilliseconds(ConversionState& state, double seconds) {
    if (!state.options->emulatePausePage) return;
    if (seconds == -1.0) {
        emit(state, "WaitLeftMouse()\n");
    } else {
        emit(state, "Wait(%d, #MILLISECONDS)\n", millisecondsOf(seconds));
    }
}

void emitPauseSeconds(ConversionState& state, int32_t seconds) {
    if (!state.options->emulatePausePage) return;
    if (seconds == -1) {
        emit(state, "WaitLeftMouse()\n");
    } else {
        emit(state, "Wait(%d, #SECONDS)\n", seconds);
    }
}

}  // namespace kestro
