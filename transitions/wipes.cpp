#include "transitions/wipes.h"

#include <cstring>

#include "plugin/host.h"
#include "transitions/transitions.h"

namespace kestro {

// ----------------------------------------------------------------------------
// Speed classes

// Scala's slow wipes take bigger speed numbers for the same pace.
static const char* const kLongWipes[] = {
    "newscrollin", "newscrollout", "line",       "derreck",  "flow",    "stretch",
    "flipcoin",    "lowflipcoin",  "rollon",     "cube",     "blend",   "smallblend",
    "charmblend",  "rollodex",     "flipover",   "chest",    "wallpaper", "bgcrawl",
};
static const char* const kPushWipes[] = {"push", "smooth", "slide", "strangepush", "t2", "crawl"};

struct SpeedClass {
    int32_t slowUpTo;    // this speed and below is slow
    int32_t normalUpTo;  // up to this is normal, above it fast
};

constexpr SpeedClass kLongClass = {6, 15};
constexpr SpeedClass kPushClass = {9, 20};
constexpr SpeedClass kOtherClass = {3, 7};

// The names are in lower case: their first letters turn most of them down
// before a whole comparison (every wipe of a script asks).
template <int N>
static bool isOneOf(const char* name, const char* const (&names)[N]) {
    unsigned char first = foldCase(*name);
    for (const char* candidate : names) {
        if (static_cast<unsigned char>(*candidate) == first && sameWord(name, candidate)) return true;
    }
    return false;
}

static int32_t speedCodeIn(SpeedClass speedClass, int32_t scalaSpeed) {
    if (scalaSpeed <= speedClass.slowUpTo) return 1;
    if (scalaSpeed <= speedClass.normalUpTo) return 0;
    return 2;
}

static SpeedClass speedClassOf(const char* wipeName) {
    if (isOneOf(wipeName, kLongWipes)) return kLongClass;
    if (isOneOf(wipeName, kPushWipes)) return kPushClass;
    return kOtherClass;
}

int32_t speedCodeFor(const char* wipeName, int32_t scalaSpeed) {
    // Without a speed of its own the wipe runs at the speed the options give.
    if (scalaSpeed == -1) return -1;
    static KeptNames<SpeedClass> kept;
    if (const SpeedClass* known = kept.find(wipeName)) return speedCodeIn(*known, scalaSpeed);
    SpeedClass speedClass = speedClassOf(wipeName);
    kept.keep(wipeName, speedClass);
    return speedCodeIn(speedClass, scalaSpeed);
}

// ----------------------------------------------------------------------------
// Helpers

// The value of the leading digits of a word, capped well above any wipe
// number so long digit runs cannot overflow.
static int32_t leadingNumber(const char* word) {
    int32_t value = 0;
    for (const char* p = word; *p >= '0' && *p <= '9'; ++p) {
        if (value < 100000) value = value * 10 + (*p - '0');
    }
    return value;
}

// Skips the words up to a "speed" and reads the number after it into
// *speed, if the line has one.
static void readTrailingSpeed(TokenReader& reader, int32_t* speed) {
    while (nextToken(reader)) {
        if (sameWord(reader.token, "speed")) {
            readNumber(reader, speed);
            return;
        }
    }
}

// The page wipe has one word that serves as direction and as both
// modifiers, so "WIPE bob easeout" eases out.
static void shareDirection(WipeSettings& wipe) {
    copyText(wipe.modifier1, wipe.direction, kWipeWordSize);
    copyText(wipe.modifier2, wipe.direction, kWipeWordSize);
}

static bool isPlainShow(const char* name) {
    return sameWord(name, "cut") || sameWord(name, "blank") || sameWord(name, "link");
}

// ----------------------------------------------------------------------------
// Commands

// WIPE name [direction] [further words] [speed n]
int translateWipe(ConversionState& state) {
    if (!state.pageOpen) return kOk;
    TokenReader& reader = *state.reader;
    WipeSettings& wipe = state.pageWipe;
    nextToken(reader);
    bool numbered = state.scriptVersion == 1 && reader.token[0] >= '0' && reader.token[0] <= '9';
    if (numbered) {
        int32_t number = leadingNumber(reader.token);
        int32_t ignored = 0;
        if (number >= 1 && number <= 70) {
            decodeWipeNumber(number, wipe, true);
            readNumber(reader, &ignored);
        } else {
            copyText(wipe.name, "cut", kWipeWordSize);
            if (state.pageHasWipe) readNumber(reader, &ignored);
        }
    } else {
        copyText(wipe.name, reader.token, kWipeWordSize);
    }
    shareDirection(wipe);
    if (isPlainShow(wipe.name)) {
        // The page keeps whatever wipe an earlier WIPE line gave it.
        wipe.speedCode = 0;
        wipe.scalaSpeed = 0;
        return kOk;
    }
    nextToken(reader);
    if (sameWord(reader.token, "speed")) {
        wipe.scalaSpeed = -1;
        readNumber(reader, &wipe.scalaSpeed);
    } else {
        // A numbered wipe keeps its decoded direction at the end of the line.
        if (!(numbered && reader.token[0] == '\0')) copyText(wipe.direction, reader.token, kWipeWordSize);
        wipe.scalaSpeed = -1;
    }
    shareDirection(wipe);
    readTrailingSpeed(reader, &wipe.scalaSpeed);
    wipe.speedCode = speedCodeFor(wipe.name, wipe.scalaSpeed);
    state.pageHasWipe = 1;
    // The page now on screen must survive as picture 2 for the flicker.
    if (sameWord(wipe.name, "ccccut")) emit(state, "Gosub(MAKEBGPICCOPY)\n");
    return kOk;
}

// Scala's other names for wipes that Lumivesta knows under one name.
static const char* objectWipeName(const char* name) {
    if (sameWord(name, "boomerang") || sameWord(name, "loop")) return "bob";
    if (sameWord(name, "incwave") || sameWord(name, "decwave")) return "sinus";
    return name;
}

// TEXTWIPE name [direction] [modifier1] [modifier2] [speed n]
int translateTextWipe(ConversionState& state) {
    TokenReader& reader = *state.reader;
    WipeSettings& wipe = state.objectWipe;
    nextToken(reader);
    copyText(wipe.name, objectWipeName(reader.token), kWipeWordSize);
    if (sameWord(wipe.name, "dump")) {
        state.objectHasWipe = 0;
        state.textWipeActive = 0;
        return kOk;
    }
    state.objectHasWipe = 1;
    state.textWipeActive = 1;
    // link keeps the speed fields: the last transition is repeated.
    if (sameWord(wipe.name, "link")) {
        copyWipe(state.textWipe, wipe);
        return kOk;
    }
    int32_t speed = -1;
    char* fields[3] = {wipe.direction, wipe.modifier1, wipe.modifier2};
    for (char* field : fields) {
        nextToken(reader);
        if (sameWord(reader.token, "speed")) {
            readNumber(reader, &speed);
        } else {
            copyText(field, reader.token, kWipeWordSize);
        }
    }
    readTrailingSpeed(reader, &speed);
    wipe.speedCode = speedCodeFor(wipe.name, speed);
    wipe.scalaSpeed = speed;
    copyWipe(state.textWipe, wipe);
    return kOk;
}

}  // namespace kestro
