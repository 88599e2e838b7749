#include "commands/objects.h"

#include <cstdint>
#include <cstring>

#include "commands/attributes.h"
#include "commands/background.h"
#include "commands/pauses.h"
#include "commands/text.h"
#include "convert/warnings.h"
#include "media/iff_probe.h"
#include "plugin/host.h"

namespace kestro {

// ----------------------------------------------------------------------------
// Helpers

// b - a, held within 32 bits so that absurd coordinates cannot overflow.
static int32_t difference(int32_t b, int32_t a) {
    int64_t value = static_cast<int64_t>(b) - a;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// b - a + 1: the size of a span that includes both ends.
static int32_t inclusiveSize(int32_t b, int32_t a) {
    int32_t size = difference(b, a);
    return size == INT32_MAX ? size : size + 1;
}

// The rectangle of an object line: x1 y1 and the second corner, which
// keeps the last values read when the line leaves it out.
struct Rectangle {
    int32_t x1 = 0;
    int32_t y1 = 0;
};

static Rectangle readRectangle(ConversionState& state) {
    TokenReader& reader = *state.reader;
    Rectangle rect;
    readNumber(reader, &rect.x1);
    readNumber(reader, &rect.y1);
    readNumber(reader, &state.secondX);
    readNumber(reader, &state.secondY);
    return rect;
}

// True when the whole token is a whole number; *value gets it, held to 32 bits.
static bool tokenNumber(const char* token, int32_t* value) {
    const char* p = token;
    bool negative = *p == '-';
    if (negative) ++p;
    if (*p < '0' || *p > '9') return false;
    int64_t number = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        if (number <= INT32_MAX) number = number * 10 + (*p - '0');
    }
    if (negative) number = -number;
    if (number > INT32_MAX) number = INT32_MAX;
    if (number < INT32_MIN) number = INT32_MIN;
    *value = static_cast<int32_t>(number);
    return true;
}

// ----------------------------------------------------------------------------
// BOX, ELLIPSE, LINE

enum class Shape { Box, Ellipse, Line };

static void drawShape(ConversionState& state, Shape shape, const Rectangle& rect) {
    int32_t x2 = state.secondX;
    int32_t y2 = state.secondY;
    switch (shape) {
        case Shape::Box:
            emitAttributes(state, kBoxMask);
            emit(state, "brushcount=%d\ndx=%d\ndy=%d\nwidth=%d\nheight=%d\nGosub(DRAWBOX)\n", state.brushCount,
                 rect.x1, rect.y1, difference(x2, rect.x1), difference(y2, rect.y1));
            break;
        case Shape::Ellipse:
            emitAttributes(state, kEllipseMask);
            emit(state, "brushcount=%d\ndx=%d\ndy=%d\nrx=%d\nry=%d\nGosub(DRAWELLIPSE)\n", state.brushCount,
                 rect.x1, rect.y1, difference(x2, rect.x1) / 2, difference(y2, rect.y1) / 2);
            break;
        case Shape::Line:
            emitAttributes(state, kLineMask);
            emit(state, "brushcount=%d\nx1=%d\ny1=%d\nx2=%d\ny2=%d\nGosub(DRAWLINE)\n", state.brushCount, rect.x1,
                 rect.y1, x2, y2);
            break;
    }
}

static int translateShape(ConversionState& state, Shape shape) {
    Rectangle rect = readRectangle(state);
    if (!state.pageOpen) {
        revealObject(state);
        return kOk;
    }
    ensureBackground(state);
    drawShape(state, shape, rect);
    finishObjectDefinition(state);
    return kOk;
}

// BOX x1 y1 x2 y2
int translateBox(ConversionState& state) { return translateShape(state, Shape::Box); }

// ELLIPSE x1 y1 x2 y2
int translateEllipse(ConversionState& state) { return translateShape(state, Shape::Ellipse); }

// LINE x1 y1 x2 y2
int translateLine(ConversionState& state) { return translateShape(state, Shape::Line); }

// ----------------------------------------------------------------------------
// BRUSH

// The escaped file name of the brush: every character may double.
static char gFileName[2 * kTokenSize];

// Options of a BRUSH line; an option word other than these ends them.
struct BrushOptions {
    int32_t width = -1;
    int32_t height = -1;
    bool endsWithNumber = false;  // a number ended the options
    int32_t number = 0;
};

static void emitCrop(ConversionState& state) {
    TokenReader& reader = *state.reader;
    int32_t x1 = 0;
    int32_t y1 = 0;
    readNumber(reader, &x1);
    readNumber(reader, &y1);
    readNumber(reader, &state.secondX);
    readNumber(reader, &state.secondY);
    if (!state.pageOpen) return;  // the flow pass only passes over it
    emit(state, "x = %d\ny = %d\nwidth = %d\nheight = %d\nGosub(CROPBRUSH)\n", x1, y1,
         difference(state.secondX, x1), difference(state.secondY, y1));
}

// Reads the options of both passes; crop and pause write their text as
// they come, in the order of the line.
static BrushOptions readBrushOptions(ConversionState& state) {
    TokenReader& reader = *state.reader;
    BrushOptions options;
    while (nextToken(reader)) {
        const char* word = reader.token;
        if (sameWord(word, "size")) {
            readNumber(reader, &options.width);
            readNumber(reader, &options.height);
        } else if (sameWord(word, "crop")) {
            emitCrop(state);
        } else if (sameWord(word, "pause")) {
            double seconds = 0;
            readSeconds(reader, &seconds);
            if (state.options->emulatePausePage) emitPauseMilliseconds(state, seconds);
        } else {
            options.endsWithNumber = tokenNumber(word, &options.number);
            break;
        }
    }
    return options;
}

// Brushes are transparent in brush mode 2, and always in old scripts.
static int32_t brushTransparency(const ConversionState& state) {
    if (state.style.values[kValueBrushMode] == 2) return 1;
    return state.scriptVersion == 1 || state.scriptVersion == 2 ? 1 : 0;
}

// Going on past missing media, a brush that cannot be opened is named now;
// otherwise it is found, or not, when the script runs.
static void checkBrushFile(ConversionState& state) {
    if (!keepsGoing()) return;
    const char* name = state.reader->token;
    HostFile* file = openMediaFile(*state.options, name);
    if (file) {
        hostClose(file);
        return;
    }
    warnMissingMedium(state, kMissingFile, name);
}

static void defineBrush(ConversionState& state, int32_t x, int32_t y) {
    checkBrushFile(state);
    ensureBackground(state);
    emitAttributes(state, kBrushMask);
    escapeForString(gFileName, state.reader->token, sizeof gFileName);
    emit(state,
         "trans = %d\nbrushcount = %d\nf$ = \"%s\"\nGosub(LOADBSH)\nbrushx[brushcount] = %d\n"
         "brushy[brushcount] = %d\n",
         brushTransparency(state), state.brushCount, gFileName, x, y);
    BrushOptions options = readBrushOptions(state);
    if (state.scriptVersion == 1 && options.endsWithNumber && isVersion1WipeNumber(options.number)) {
        state.objectHasWipe = 1;
    }
    // The word that ended the options, unless it starts the wipe fields of
    // an old script.
    const char* rest = state.reader->token;
    if (rest[0] != '\0' && !(state.scriptVersion == 1 && options.endsWithNumber)) {
        warn(state, kIgnoredOption, rest, "BRUSH %.200s is not converted (ignored)", rest);
    }
    if (options.width != -1) emit(state, "ScaleBrush(brushcount,%d,%d)\n", options.width, options.height);
    emit(state, "Gosub(CHECKBRUSH)\n");
    finishObjectDefinition(state);
}

static void revealBrush(ConversionState& state) {
    BrushOptions options = readBrushOptions(state);
    if (state.scriptVersion == 1 && options.endsWithNumber) {
        readVersion1WipeFields(state, options.number, false);
        return;
    }
    revealObjectWithoutPause(state);
}

// BRUSH x y file [size w h] [crop x1 y1 x2 y2] [pause s] ...
int translateBrush(ConversionState& state) {
    TokenReader& reader = *state.reader;
    if (state.scriptVersion == 1) beginVersion1Object(state);
    int32_t x = 0;
    int32_t y = 0;
    readNumber(reader, &x);
    readNumber(reader, &y);
    nextToken(reader);
    if (state.pageOpen) {
        defineBrush(state, x, y);
    } else {
        revealBrush(state);
    }
    return kOk;
}

// ----------------------------------------------------------------------------
// MARK and the highlight renderer

void readMarkSet(ConversionState& state, MarkSet& set) {
    TokenReader& reader = *state.reader;
    nextToken(reader);
    const char* word = reader.token;
    if (sameWord(word, "replace")) {
        set.mode = 2;
        // Only the first reading of a page draws highlights: the second
        // needs the mode alone, and every page and its second reading start
        // without one, so no list read here is ever drawn.
        if (!state.pageOpen && !state.betweenPages) return;
        int dropped = 0;
        set.replaceCount = readNumberList(reader, set.replace, kReplacePenCapacity, &dropped);
        set.changedCount = 0;
        for (int32_t k = 0; k < set.replaceCount; ++k) {
            if (set.replace[k] != k) set.changed[set.changedCount++] = k;
        }
        if (dropped > 0 && state.pageOpen) {
            warn(state, kValueCut, "replace", "%s replace: only the first %d pens are kept (%d more ignored)",
                 &set == &state.mark ? "MARK" : "SELECT", kReplacePenCapacity, dropped);
        }
    } else if (sameWord(word, "complement")) {
        set.mode = 3;
    } else if (sameWord(word, "fill")) {
        set.mode = 4;
        if (atNumber(reader)) readNumber(reader, &set.fillPen);
    } else if (sameWord(word, "box")) {
        set.mode = 1;
        if (atNumber(reader)) readNumber(reader, &set.boxPen);
    } else {
        set.mode = 0;
    }
}

// MARK mode ...
int translateMark(ConversionState& state) {
    readMarkSet(state, state.mark);
    return kOk;
}

// A pen of the page palette as its colour; any other pen, negative ones
// included, is looked up by the script at run time. Inlined, so that each
// format is copied as runs of known length.
[[gnu::always_inline]] static inline void emitMarkColour(ConversionState& state, EmitFormat<int32_t, uint32_t> format,
                                                         EmitFormat<int32_t, int32_t> penFormat, int32_t index,
                                                         int32_t pen) {
    if (pen >= 0 && pen < state.paletteCount) {
        emit(state, format, index, state.palette[pen]);
    } else {
        emit(state, penFormat, index, pen);
    }
}

// The buttons of a page mostly share their highlights: the colour list last
// written for each of the two sets is kept with the pens it names and what
// the palette held for them, and copied while they are all the same.
constexpr int32_t kKeptColourPens = 64;

struct KeptColourList {
    int32_t penCount = -1;  // -1 while nothing is kept
    int32_t pens[kKeptColourPens] = {};
    bool inPalette[kKeptColourPens] = {};
    uint32_t colours[kKeptColourPens] = {};
    std::size_t length = 0;
    char text[kKeptColourPens * 32 + 64] = {};
};

static KeptColourList gKeptColours[2];  // MARK, SELECT

static KeptColourList& keptColoursOf(const ConversionState& state, const MarkSet& set) {
    return gKeptColours[&set == &state.select];
}

// The pens of a colour list in the order it names them: for each changed
// place k the pen it becomes, then k.
static int32_t colourListPen(const MarkSet& set, int32_t at) {
    int32_t k = set.changed[at / 2];
    return at % 2 == 0 ? set.replace[k] : k;
}

static bool penInPalette(const ConversionState& state, int32_t pen) { return pen >= 0 && pen < state.paletteCount; }

static bool isKeptColourList(const ConversionState& state, const MarkSet& set) {
    const KeptColourList& kept = keptColoursOf(state, set);
    if (kept.penCount != 2 * set.changedCount) return false;
    for (int32_t at = 0; at < kept.penCount; ++at) {
        int32_t pen = colourListPen(set, at);
        bool inPalette = penInPalette(state, pen);
        if (pen != kept.pens[at] || inPalette != kept.inPalette[at] ||
            (inPalette && state.palette[pen] != kept.colours[at])) {
            return false;
        }
    }
    return true;
}

static void keepColourList(const ConversionState& state, const MarkSet& set, std::size_t start) {
    KeptColourList& kept = keptColoursOf(state, set);
    const ScriptOutput& output = *state.output;
    kept.penCount = -1;
    std::size_t length = output.length - start;
    if (output.failed || 2 * set.changedCount > kKeptColourPens || length > sizeof kept.text) return;
    for (int32_t at = 0; at < 2 * set.changedCount; ++at) {
        int32_t pen = colourListPen(set, at);
        kept.pens[at] = pen;
        kept.inPalette[at] = penInPalette(state, pen);
        kept.colours[at] = kept.inPalette[at] ? state.palette[pen] : 0;
    }
    std::memcpy(kept.text, output.text + start, length);
    kept.length = length;
    kept.penCount = 2 * set.changedCount;
}

static void emitReplaceColours(ConversionState& state, const MarkSet& set) {
    if (set.changedCount == 0) return;
    if (isKeptColourList(state, set)) {
        const KeptColourList& kept = keptColoursOf(state, set);
        emitText(state, kept.text, kept.length);
        return;
    }
    std::size_t start = state.output->length;
    int32_t n = 0;
    for (int32_t i = 0; i < set.changedCount; ++i) {
        int32_t k = set.changed[i];
        int32_t pen = set.replace[k];
        emitMarkColour(state, "cols[%d]=$%x ", "cols[%d]=GetPen(%d) ", n + 1, pen);
        emitMarkColour(state, "cols[%d]=$%x ", "cols[%d]=GetPen(%d) ", n, k);
        n += 2;
    }
    emit(state, "cols[%d]=-1\nReplaceColors(brushcount, cols)\n", n);
    keepColourList(state, set, start);
}

static void emitMarkBox(ConversionState& state, int32_t pen, const char* fillStyle) {
    if (pen >= 0 && pen < state.paletteCount) {
        emit(state, "color = $%x\n", state.palette[pen]);
    } else {
        emit(state, "color = GetPen(%d)\n", pen);
    }
    emit(state, "SelectBrush(brushcount)\nSetFillStyle(%s)\nBox(0, 0, width, height, color)\nSelectBGPic(1)\n",
         fillStyle);
}

int32_t emitMark(ConversionState& state, const MarkSet& set, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (set.mode == 0) return 0;
    int32_t brush = state.brushCount;
    // The highlight covers both corners of the button.
    emit(state, "brushcount=%d\ndx=%d\ndy=%d\nwidth=%d\nheight=%d\nGosub(PREPAREREPLACE)\n", brush, x1, y1,
         inclusiveSize(x2, x1), inclusiveSize(y2, y1));
    switch (set.mode) {
        case 2: emitReplaceColours(state, set); break;
        case 3: emit(state, "InvertBrush(brushcount)\n"); break;
        case 4: emitMarkBox(state, set.fillPen, "#FILLCOLOR"); break;
        case 1: emitMarkBox(state, set.boxPen, "#FILLNONE"); break;
        default: break;
    }
    ++state.brushCount;
    return brush;
}

}  // namespace kestro
