// The state of one conversion, shared by the driver and every translator.
// Created afresh by every GetScript call and handed first to every function.
#ifndef KESTRO_CONVERT_CONVERSION_STATE_H
#define KESTRO_CONVERT_CONVERSION_STATE_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "convert/options.h"
#include "convert/page_names.h"
#include "convert/script_output.h"
#include "convert/token_reader.h"

namespace kestro {

// Error codes that end a conversion; the finishing routine turns them into
// messages.
enum ErrorCode : uint32_t {
    kOk = 0,
    kCannotRead = 2,        // "Cannot open file %s for reading!"
    kCannotLoadPicture = 3, // "Cannot load picture %s !"
    kCannotLoadAnim = 4,    // "Cannot load animation %s !"
    kCannotWrite = 5,       // "Cannot open file %s for writing!" (kept in the message table; the
                            // converted text grows in memory, so nothing raises it)
    kOutOfMemory = 6,       // "Out of memory!"
};

constexpr int kFileNameSize = 1024;
constexpr int kLabelSize = 128;
constexpr int kWipeWordSize = 128;
constexpr int kLastEffectSize = 140;
constexpr int kPaletteSize = 256;
constexpr int kTabStopCapacity = 32;
constexpr int kReplacePenCapacity = 256;

enum BackgroundKind : int32_t { kBackgroundBlank = 0, kBackgroundPicture = 1, kBackgroundAnimation = 2, kBackgroundNone = 3 };

struct PageBackground {
    int32_t kind = kBackgroundNone;
    int32_t width = 0;
    int32_t height = 0;
    char fileName[kFileNameSize] = {};
};

// One Scala wipe: name, direction, modifiers, speed code (0 normal, 1 slow,
// 2 fast, -1 not set) and the Scala speed as written (-1 none).
struct WipeSettings {
    char name[kWipeWordSize] = {};
    char direction[kWipeWordSize] = {};
    char modifier1[kWipeWordSize] = {};
    char modifier2[kWipeWordSize] = {};
    int32_t speedCode = -1;
    int32_t scalaSpeed = -1;
};

// How buttons are highlighted: mode 0 none, 1 box, 2 replace, 3 complement,
// 4 fill.
struct MarkSet {
    int32_t mode = 0;
    int32_t boxPen = 0;
    int32_t fillPen = 0;
    int32_t replace[kReplacePenCapacity] = {};
    int32_t replaceCount = 0;
    // The places k whose pen is not k itself, the only ones a highlight
    // writes; found once when the list is read, not for every button.
    int32_t changed[kReplacePenCapacity] = {};
    int32_t changedCount = 0;
};

// Attribute flags, pens, style values and dirty marks (see attributes.h for
// the indices). Lives for the whole conversion.
struct StyleState {
    int32_t flags[14] = {};
    int32_t pens[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t values[19] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t dirty[8] = {};
};

// The current font outlives conversions, as the host keeps the module loaded.
struct CurrentFont {
    int32_t fontSize = 8;
    int32_t fontSize2 = -1;
    char fontName[256] = "\"topaz.font\"";  // as written into the script
};
CurrentFont& currentFont();

// A growable list of brush numbers, in host memory.
struct BrushList {
    int32_t* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

// The object wipe in force: whether objects carry one and which, and the
// TEXTWIPE that objects of version-1 scripts fall back on.
struct ObjectWipeState {
    int32_t objectHasWipe = 0;
    WipeSettings objectWipe;
    int32_t textWipeActive = 0;
    WipeSettings textWipe;
};

// A jump written to a page that had no block yet: where its text stands in
// the output, so that it can be taken out again when no page of that name
// comes (a jump to a missing label would stop the converted script).
struct PendingJump {
    std::size_t start = 0;
    std::size_t end = 0;
    int32_t page = 0;
    int32_t line = 0;
    char command[16] = {};
};

struct JumpList {
    PendingJump* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

// Position of a page's start, for the rewind to its second pass.
struct ReadPosition {
    const char* cursor = nullptr;
    int32_t lineNumber = 0;
};

struct AnimProbeCache;
struct NotedLine;

struct ConversionState {
    // Shared process-wide parts, reached through the state.
    TokenReader* reader = nullptr;
    ScriptOutput* output = nullptr;
    ConverterOptions* options = nullptr;
    PageNameTable* pages = nullptr;
    CurrentFont* font = nullptr;
    AnimProbeCache* animProbes = nullptr;

    // A failure found inside a helper that cannot return a code (memory for
    // a page name or a list entry); the driver ends with it after the command.
    uint32_t pendingError = kOk;

    // Driver.
    char* scriptText = nullptr;  // the loaded Scala text, freed by the finish
    std::size_t scriptLength = 0;
    char scriptPath[kFileNameSize] = {};  // the Scala file as the host named it
    int32_t scriptVersion = 0;
    // The command word being translated, for the error requester: the word
    // read last, which stays in command until the next word is read.
    const char* lastCommand = "none";
    char command[kCommandWordSize] = {};
    int32_t pageOpen = 1;
    bool pageStarted = false;
    // True from a page's last END to the next EVENT: lines there are read
    // once, like those before the first page.
    bool betweenPages = false;
    ReadPosition pageStart;
    // The flow note of the line being translated, in either reading of a
    // page; null for a line that has none.
    NotedLine* notedLine = nullptr;
    ObjectWipeState pageStartWipe;  // the object wipe as the page started
    int32_t brushCount = 1;
    int32_t highestBrushCount = 1;  // the largest brushCount any definition pass reached
    int32_t startBrushCount = 0;
    std::size_t brushArraysAt = 0;   // where the header declares the brush arrays
    int32_t brushArraysSize = 0;     // the size it declares there now
    char pageLabel[kLabelSize] = {};
    char previousLabel[kLabelSize] = {};

    // Page background and display.
    PageBackground background;
    int32_t backgroundEmitted = 0;
    int32_t scaleWidth = -1;
    int32_t scaleHeight = -1;
    int32_t remapPalette = 0;
    int32_t paletteCount = 0;
    uint32_t palette[kPaletteSize] = {};
    int32_t displaySizePending = 1;
    int32_t displayWidth = 640;
    int32_t displayHeight = 480;

    // Drawn objects and highlights.
    int32_t secondX = 0;
    int32_t secondY = 0;
    MarkSet mark;

    // Text layout and the object protocol.
    int32_t tabStops[kTabStopCapacity] = {};
    int32_t tabStopCount = 0;
    int32_t leftMargin = 0;
    int32_t rightMargin = 0;
    int32_t objectHasWipe = 0;
    // 1 while a TEXTWIPE other than dump is in force on the page: objects of
    // version-1 scripts without a wipe number of their own keep it.
    int32_t textWipeActive = 0;
    WipeSettings textWipe;  // the settings of that TEXTWIPE
    BrushList undoList;
    // The page's object places (from 1, in the flow pass) taken by an empty
    // TEXT: it uses no brush, but TEXTOUT counts it as an object.
    BrushList emptyTextPlaces;
    JumpList pendingJumps;

    // Object attributes.
    StyleState style;
    int32_t fontChosen = 0;  // 1 once a FONT line (or the first text) wrote the font

    // Buttons and events.
    int32_t buttonNumber = 1;
    int32_t pageButtonIndex = 1;
    int32_t pageHasButtons = 0;
    int32_t functionKeys = 0;
    int32_t numberKeys = 0;
    int32_t functionKeyId = 1;
    int32_t numberKeyId = 1;
    MarkSet select;
    int32_t markSound = 0;
    int32_t selectSound = 0;
    // The last search of the button action next for the following EVENT
    // line: from the first line it examined to the EVENT word it found (the
    // end of the text when none), so the buttons of one page search once.
    const char* nextEventScanFrom = nullptr;
    const char* nextEventFound = nullptr;
    // The last stretch of a line that search passed over, from where it
    // began to the line's end, so the next actions of one line pass once.
    const char* nextEventLineFrom = nullptr;
    const char* nextEventLineEnd = nullptr;
    int64_t nextEventSteps = 0;  // characters those searches scanned: their work

    // Sound and animation.
    int32_t soundMode = 0;  // 0 none, 1 sample, 2 module, 3 stop, 4 wait
    int32_t soundFadeIn = 0;
    int32_t soundVolume = 64;
    int32_t soundLoops = 1;
    int32_t soundPeriod = 0;
    int32_t soundDelay = 0;
    int32_t animSpeed = 50;
    int32_t animLoops = 1;
    char animFile[256] = {};

    // Transitions.
    WipeSettings objectWipe;
    WipeSettings pageWipe;
    char lastEffect[kLastEffectSize] = {};
    int32_t pageHasWipe = 0;
};

// Appends a brush number to the list; sets pendingError when memory runs out.
void appendBrush(ConversionState& state, BrushList& list, int32_t brush);
// Frees the list's memory.
void releaseBrushList(BrushList& list);

// Bounded copy: always terminated, cut to size - 1 characters.
void copyLongText(char* into, const char* from, int size);
inline void copyText(char* into, const char* from, int size) {
#ifdef KESTRO_BLOCK_READS
    // Most texts copied are words that fit one block: loaded whole before
    // anything is stored (the two may overlap), then stored whole, which the
    // room of at least a block allows.
    // The block may reach past a literal, which the compiler would warn of.
    asm("" : "+r"(from));
    if (size >= static_cast<int>(kBlock) && blockFitsPage(from)) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
        if (ends) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(into), block);
            into[__builtin_ctz(ends)] = '\0';
            return;
        }
    }
#endif
    copyLongText(into, from, size);
}

// Copies a wipe's words and speeds: the bytes past the words are never
// read, and a whole copy moved 520 bytes for a few letters.
inline void copyWipe(WipeSettings& to, const WipeSettings& from) {
    copyText(to.name, from.name, kWipeWordSize);
    copyText(to.direction, from.direction, kWipeWordSize);
    copyText(to.modifier1, from.modifier1, kWipeWordSize);
    copyText(to.modifier2, from.modifier2, kWipeWordSize);
    to.speedCode = from.speedCode;
    to.scalaSpeed = from.scalaSpeed;
}

// Writes text into a double-quoted string of the generated script: a
// backslash becomes "\\" and a double quote "\"". Cut to fit, never inside
// an escape.
void escapeForString(char* into, const char* text, int size);

// Appends formatted text: a printf format, checked and split when the call
// is compiled. %d, %s and %x are written in place; a format with %% or
// other directives is formatted at run time (emitRuntimeFormat).
template <typename... Args>
[[gnu::always_inline]] inline void emit(ConversionState& state, EmitFormat<std::type_identity_t<Args>...> format,
                                        Args... args) {
    // Only %d, %s and %x are written in the module; a format with other
    // arguments is never split.
    constexpr bool kSplittable = ((emitArgumentOf<Args>() == EmitArgument::Integer ||
                                   emitArgumentOf<Args>() == EmitArgument::Text) && ...);
    if constexpr (kSplittable) {
        if (format.inModule) {
            appendFormat(*state.output, format, args...);
            return;
        }
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    emitRuntimeFormat(state, format.text, args...);
#pragma GCC diagnostic pop
}

}  // namespace kestro

#endif
