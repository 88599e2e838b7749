#include "commands/text.h"

#include <cstdint>
#include <cstring>

#include "commands/attributes.h"
#include "commands/background.h"
#include "commands/pauses.h"
#include "convert/flow_replay.h"
#include "convert/warnings.h"
#include "plugin/block_reads.h"
#include "plugin/host.h"
#include "transitions/transitions.h"

namespace kestro {

// ----------------------------------------------------------------------------
// The object protocol

void finishObjectDefinition(ConversionState& state) {
    emit(state, "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n");
    if (state.objectHasWipe) appendBrush(state, state.undoList, state.brushCount);
    ++state.brushCount;
}

void revealObjectWithoutPause(ConversionState& state) {
    if (state.objectHasWipe) {
        translateTransition(state, TransitionTarget::IncomingObject, state.brushCount, state.objectWipe);
    }
    ++state.brushCount;
}

void revealObject(ConversionState& state) {
    if (state.objectHasWipe) readPauseOption(state);
    revealObjectWithoutPause(state);
}

bool isVersion1WipeNumber(int32_t number) { return number >= 1 && number <= 70; }

// Scala speeds 1 to 3 are slow, 4 to 7 normal, 8 and up fast.
static int32_t speedCodeOfScalaSpeed(int32_t speed) {
    if (speed <= 3) return 1;
    if (speed <= 7) return 0;
    return 2;
}

void readVersion1WipeFields(ConversionState& state, int32_t wipeNumber, bool withPauseOption) {
    TokenReader& reader = *state.reader;
    if (isVersion1WipeNumber(wipeNumber)) {
        decodeWipeNumber(wipeNumber, state.objectWipe, false);
        state.objectHasWipe = 1;
    }
    // A missing pause field holds nothing; a missing speed keeps the wipe's.
    int32_t seconds = 0;
    if (readNumber(reader, &seconds) && state.options->emulatePausePage) emitPauseSeconds(state, seconds);
    if (!state.objectHasWipe) {
        ++state.brushCount;
        return;
    }
    int32_t speed = 0;
    if (readNumber(reader, &speed)) {
        state.objectWipe.speedCode = speedCodeOfScalaSpeed(speed);
        state.objectWipe.scalaSpeed = speed;
    }
    if (withPauseOption) readPauseOption(state);
    translateTransition(state, TransitionTarget::IncomingObject, state.brushCount, state.objectWipe);
    ++state.brushCount;
}

// ----------------------------------------------------------------------------
// FONT

// Outline fonts that the host cannot render; "Replace intelli fonts" swaps
// them for its own sans-serif font.
static const char* const kIntelliFonts[] = {
    "CGTimes.font", "CGTriumvirate.font", "LetterGothic.font", "CSTimes.font", "CSTimesBold.font",
    "CSTimesBoldItalic.font", "CSTimesItalic.font", "Dijon.font", "Gonzo.font",
};

static bool isIntelliFont(const char* name) {
    for (const char* font : kIntelliFonts) {
        if (sameWord(name, font)) return true;
    }
    return false;
}

// Stores the name as the script writes it: #SANS bare, the default font
// 0.font as an empty name (no font lines), any other name as a string.
static void storeFontName(CurrentFont& font, const char* name) {
    if (std::strcmp(name, "#SANS") == 0) {
        copyText(font.fontName, "#SANS", sizeof font.fontName);
    } else if (sameWord(name, "0.font")) {
        font.fontName[0] = '\0';
    } else {
        // Escaped to leave room for both quotes, so the string always closes.
        char escaped[sizeof font.fontName - 2];
        escapeForString(escaped, name, sizeof escaped);
        std::size_t length = std::strlen(escaped);
        font.fontName[0] = '"';
        std::memcpy(font.fontName + 1, escaped, length);
        font.fontName[length + 1] = '"';
        font.fontName[length + 2] = '\0';
    }
}

// FONT name size [size2]
int translateFont(ConversionState& state) {
    if (!state.pageOpen) return kOk;
    ensureBackground(state);
    TokenReader& reader = *state.reader;
    nextToken(reader);
    const char* name = reader.token;
    if (state.options->replaceIntelliFonts && isIntelliFont(name)) name = "#SANS";
    bool skipFont = sameWord(name, "0.font");
    CurrentFont& font = *state.font;
    if (atNumber(reader)) readNumber(reader, &font.fontSize);
    font.fontSize2 = -1;
    if (atNumber(reader)) readNumber(reader, &font.fontSize2);
    storeFontName(font, name);
    state.fontChosen = 1;
    emitFont(state, skipFont, state.style.values[kValueSizeMode] == kHalfSizeMode);
    return kOk;
}

// ----------------------------------------------------------------------------
// TEXT

// The literal part of the text being converted, as the line that appends
// it: the line's start, the text (every character may double) and its end.
// Between literal parts, a variable's name is put together at its start.
constexpr char kLiteralStart[] = "t$=AddStr(t$,\"";
constexpr char kLiteralEnd[] = "\")\n";
constexpr int kLiteralOffset = sizeof kLiteralStart - 1;
static char gLiteral[kLiteralOffset + 2 * kTokenSize + sizeof kLiteralEnd];
static char* const gLiteralText = gLiteral + kLiteralOffset;

static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

static void flushLiteral(ConversionState& state, int* length) {
    if (*length == 0) return;
    std::memcpy(gLiteral, kLiteralStart, kLiteralOffset);
    std::memcpy(gLiteralText + *length, kLiteralEnd, sizeof kLiteralEnd - 1);
    emitText(state, gLiteral, static_cast<std::size_t>(kLiteralOffset + *length) + sizeof kLiteralEnd - 1);
    *length = 0;
}

// The bytes of a text that stand for themselves in a string of the script.
struct PlainBytes {
    bool holds[256];
};

static constexpr PlainBytes plainBytes() {
    PlainBytes set{};
    for (int c = 1; c < 256; ++c) set.holds[c] = true;
    for (unsigned char c : {'!', '"', '\\', '[', ']', '\t'}) set.holds[c] = false;
    return set;
}

static constexpr PlainBytes kPlainBytes = plainBytes();

// Where the run of plain bytes from p ends, sixteen bytes at a time while
// a block lies in one page.
static const char* afterPlainBytes(const char* p) {
#ifdef KESTRO_BLOCK_READS
    for (; blockFitsPage(p); p += kBlock) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto is = [&](char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
        __m128i stops = _mm_or_si128(_mm_or_si128(_mm_or_si128(is('\0'), is('!')), _mm_or_si128(is('"'), is('\\'))),
                                     _mm_or_si128(_mm_or_si128(is('['), is(']')), is('\t')));
        if (auto found = static_cast<unsigned>(_mm_movemask_epi8(stops))) return p + __builtin_ctz(found);
    }
#endif
    while (kPlainBytes.holds[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// Writes the text (textLength bytes, no NUL among them) as appends to t$:
// Scala variables (!name) become scala_ variables, and the rest becomes a
// string of the script. Returns whether the text holds tabs; the last
// literal part is left for the caller to flush after the tab stops. The
// length is kept in a local: through the pointer, every byte would wait for
// the store of the one before.
static bool emitTextAppends(ConversionState& state, const char* text, std::size_t textLength, int* pending) {
    bool hasTabs = false;
    int length = *pending;
    const char* end = text + textLength;
    for (const char* p = text;; ++p) {
        const char* run = p;
        // A text in the script ends at its closing quote, which stops the
        // run too; one in the token buffer at its terminator.
        p = afterPlainBytes(p);
        if (p > end) p = end;
        std::memcpy(gLiteralText + length, run, static_cast<std::size_t>(p - run));
        length += static_cast<int>(p - run);
        if (p == end) break;
        char c = *p;
        if (c == '!' && p + 1 < end && isLetter(p[1])) {
            flushLiteral(state, &length);
            int nameLength = 0;
            while (p + 1 < end && isLetter(p[1])) gLiteral[nameLength++] = *++p;
            gLiteral[nameLength] = '\0';
            emit(state, "t$=AddStr(t$,scala_%s)\n", gLiteral);
            continue;
        }
        switch (c) {
            case '"': gLiteralText[length++] = '\\'; gLiteralText[length++] = '"'; break;
            case '\\': gLiteralText[length++] = '\\'; gLiteralText[length++] = '\\'; break;
            case '[': gLiteralText[length++] = '['; gLiteralText[length++] = '['; break;
            case ']': gLiteralText[length++] = ']'; gLiteralText[length++] = ']'; break;
            case '\t':
                gLiteralText[length++] = '\\';
                gLiteralText[length++] = 't';
                hasTabs = true;
                break;
            default: gLiteralText[length++] = c; break;
        }
    }
    *pending = length;
    return hasTabs;
}

static void emitTabStops(ConversionState& state) {
    for (int32_t k = 0; k < state.tabStopCount; ++k) emit(state, "tabpos[%d] = %d\n", k, state.tabStops[k]);
    emit(state, "tp = %d\n", state.tabStopCount);
}

static void emitAlignment(ConversionState& state) {
    const int32_t* flags = state.style.flags;
    if (flags[kFlagCenter]) {
        emit(state, "align=#CENTER\nlmargin=%d\nrmargin=%d\nGosub(GETALIGN)\n", state.leftMargin, state.rightMargin);
    } else if (flags[kFlagRight]) {
        emit(state, "align=#RIGHT\nrmargin=%d\nGosub(GETALIGN)\n", state.rightMargin);
    } else if (flags[kFlagLeft]) {
        emit(state, "align=#LEFT\nlmargin=%d\nGosub(GETALIGN)\n", state.leftMargin);
    }
}

static void drawText(ConversionState& state, int32_t x, int32_t y, const char* text, std::size_t textLength) {
    emitAttributes(state, kTextMask);
    ensureBackground(state);
    // A text before any FONT line would be scaled by a factor that only the
    // font lines set, to nothing: it is drawn in the font in force instead.
    if (!state.fontChosen) {
        state.fontChosen = 1;
        emitFont(state, false, state.style.values[kValueSizeMode] == kHalfSizeMode);
    }
    emit(state, "brushcount=%d\ndx=%d\ndy=%d\nt$=\"\"\n", state.brushCount, x, y);
    int length = 0;
    if (emitTextAppends(state, text, textLength, &length)) emitTabStops(state);
    flushLiteral(state, &length);
    emit(state, "Gosub(DRAWTEXT)\n");
    emitAlignment(state);
}

void beginVersion1Object(ConversionState& state) {
    state.objectHasWipe = state.textWipeActive;
    if (state.textWipeActive) copyWipe(state.objectWipe, state.textWipe);
}

// TEXT x y "text" [wipe fields of version 1 | pause s]
int translateText(ConversionState& state) {
    TokenReader& reader = *state.reader;
    if (state.scriptVersion == 1) beginVersion1Object(state);
    int32_t x = 0;
    int32_t y = 0;
    bool holdsText = false;
    const char* text = nullptr;
    std::size_t textLength = 0;
    if (!takeNotedPart(state, &holdsText)) {
        int32_t line = reader.lineNumber;
        readNumber(reader, &x);
        readNumber(reader, &y);
        // The second reading of a page only counts the text: it is passed over.
        if (!state.pageOpen) {
            holdsText = passToken(reader);
        } else if (readPlainQuoted(reader, &text, &textLength)) {
            holdsText = textLength > 0;
        } else if (nextToken(reader)) {
            text = reader.token;
            textLength = std::strlen(reader.token);
            holdsText = textLength > 0;
        }
        noteReadPart(state, line, holdsText);
    }
    if (!holdsText) {
        // An empty text draws nothing and uses no brush, but it is an object
        // of the page that TEXTOUT counts.
        if (!state.pageOpen) {
            int32_t place = state.brushCount - state.startBrushCount + state.emptyTextPlaces.count + 1;
            appendBrush(state, state.emptyTextPlaces, place);
        }
        return kOk;
    }
    if (!state.pageOpen) {
        int32_t wipeNumber = 0;
        if (state.scriptVersion == 1 && atNumber(reader) && readNumber(reader, &wipeNumber)) {
            readVersion1WipeFields(state, wipeNumber, true);
        } else {
            revealObject(state);
        }
        return kOk;
    }
    drawText(state, x, y, text, textLength);
    int32_t wipeNumber = 0;
    if (state.scriptVersion == 1 && atNumber(reader) && readNumber(reader, &wipeNumber) &&
        isVersion1WipeNumber(wipeNumber)) {
        state.objectHasWipe = 1;
    }
    finishObjectDefinition(state);
    return kOk;
}

// ----------------------------------------------------------------------------
// TEXTOUT, TABS, MARGINS

// TEXTOUT n [pause s]
int translateTextOut(ConversionState& state) {
    if (state.pageOpen) return kOk;
    int32_t n = 0;
    readNumber(*state.reader, &n);
    readPauseOption(state);
    // The n-th object of the page, counting empty texts, which have no brush.
    int32_t emptyBefore = 0;
    for (int32_t i = 0; i < state.emptyTextPlaces.count; ++i) {
        if (state.emptyTextPlaces.items[i] == n) return kOk;
        if (state.emptyTextPlaces.items[i] < n) ++emptyBefore;
    }
    int64_t brush = static_cast<int64_t>(state.startBrushCount) - 1 + n - emptyBefore;
    if (brush > INT32_MAX || brush < INT32_MIN) return kOk;  // no object of any page
    translateTransition(state, TransitionTarget::OutgoingObject, static_cast<int32_t>(brush), state.objectWipe);
    return kOk;
}

// TABS t1 t2 ...
int translateTabs(ConversionState& state) {
    TokenReader& reader = *state.reader;
    state.tabStopCount = 0;
    int dropped = 0;
    while (atNumber(reader)) {
        int32_t stop = 0;
        readNumber(reader, &stop);
        if (stop == -1) continue;
        if (state.tabStopCount >= kTabStopCapacity) {
            ++dropped;
            continue;
        }
        state.tabStops[state.tabStopCount++] = stop;
    }
    if (dropped > 0 && state.pageOpen) {
        warn(state, kValueCut, "TABS", "TABS: only the first %d tab stops are kept (%d more ignored)", kTabStopCapacity,
             dropped);
    }
    return kOk;
}

// MARGINS on left right
int translateMargins(ConversionState& state) {
    TokenReader& reader = *state.reader;
    nextToken(reader);
    if (sameWord(reader.token, "on")) {
        readNumber(reader, &state.leftMargin);
        readNumber(reader, &state.rightMargin);
    } else {
        state.leftMargin = 0;
        state.rightMargin = 0;
    }
    return kOk;
}

}  // namespace kestro
