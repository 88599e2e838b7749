/*
 * Turns a wipe's settings into the output lines that show a page background, bring in an object or
 * take one out. translateTransition classifies the name through kindOf, which caches each answer,
 * and sends it to writeLink, writeSpecial or writeOrdinary; ordinary names build a TransitionLine
 * from a row of kEffectRows or from the options' default, and writeLine prints it in the form of
 * the target. state.lastEffect is the state shared between calls: ordinary writes store the effect
 * text, special ones a marker, and link reads it back to repeat the previous transition.
 * decodeWipeNumber separately fills settings from the version-1 number table.
 */
#include "transitions/transitions.h"

#include <cstring>

#include "plugin/host.h"
#include "plugin/text_format.h"

namespace kestro {

namespace {

// ----------------------------------------------------------------------------
// The effect table

// One direction word and its effect; the entry without a word ends a list
// and covers every other direction, the empty one included.
struct DirectionEffect {
    const char* direction;
    // Effect constant written as the argument after the picture or brush position in the output
    // call.
    const char* effect;
};

// Chosen per row; lineFromRow turns it into the speed argument. For example fade speed 12 gives 12
// through ScalaSpeed, smooth speed 21 gives 5 through QuarterSpeed, and smooth with speed -1 gives
// 1, since -1 / 4 is 0.
enum class SpeedSource {
    Code,          // the speed word of the speed code
    ScalaSpeed,    // the Scala speed as a decimal number
    QuarterSpeed,  // the Scala speed / 4, at least 1
    Fixed,         // the row's own text
};

struct EffectRow {
    // Up to three names; unused slots are null, which findEffectRow skips.
    const char* names[3];
    const char* effect;                 // when the row has no directions
    const DirectionEffect* directions;  // page background and incoming objects
    const DirectionEffect* outgoing;    // null: the same as the directions
    SpeedSource speed;
    // Used only with the Fixed speed source; null in every other row.
    const char* fixedSpeed;
    // The end of the call, closing parenthesis included, so a row can append arguments such as
    // ,$000000) for fade or ,#SINE) for sinus.
    const char* closing;
    const char* easeOutClosing;  // null: closing whatever the modifiers say
};

// With the fallback entry last, north and an empty direction both give #REVEALBOTTOM.
constexpr DirectionEffect kReveal[] = {
    {"east", "#REVEALLEFT"}, {"west", "#REVEALRIGHT"}, {"south", "#REVEALTOP"}, {nullptr, "#REVEALBOTTOM"}};

// A bob comes in from the side opposite its direction and leaves towards it.
constexpr DirectionEffect kScrollIn[] = {
    {"north", "#SCROLLSOUTH"},     {"northeast", "#SCROLLSOUTHWEST"}, {"east", "#SCROLLWEST"},
    {"southeast", "#SCROLLNORTHWEST"}, {"south", "#SCROLLNORTH"},     {"southwest", "#SCROLLNORTHEAST"},
    {"west", "#SCROLLEAST"},       {nullptr, "#SCROLLSOUTHEAST"}};
// Used only for outgoing objects, mirroring kScrollIn: bob east enters with #SCROLLWEST and leaves
// with #SCROLLEAST.
constexpr DirectionEffect kScrollOut[] = {
    {"north", "#SCROLLNORTH"},     {"northeast", "#SCROLLNORTHEAST"}, {"east", "#SCROLLEAST"},
    {"southeast", "#SCROLLSOUTHEAST"}, {"south", "#SCROLLSOUTH"},     {"southwest", "#SCROLLSOUTHWEST"},
    {"west", "#SCROLLWEST"},       {nullptr, "#SCROLLNORTHWEST"}};

constexpr DirectionEffect kScrollFrom[] = {
    {"east", "#SCROLLLEFT"}, {"west", "#SCROLLRIGHT"}, {"south", "#SCROLLTOP"}, {nullptr, "#SCROLLBOTTOM"}};
constexpr DirectionEffect kPush[] = {
    {"east", "#PUSHLEFT"}, {"west", "#PUSHRIGHT"}, {"south", "#PUSHTOP"}, {nullptr, "#PUSHBOTTOM"}};
constexpr DirectionEffect kCorner[] = {
    {"northeast", "#RECTSOUTHWEST"}, {"southeast", "#RECTNORTHWEST"}, {"southwest", "#RECTNORTHEAST"},
    {nullptr, "#RECTSOUTHEAST"}};
// Only south is named; every other direction gives #HFLOWBOTTOM.
constexpr DirectionEffect kFlow[] = {{"south", "#HFLOWTOP"}, {nullptr, "#HFLOWBOTTOM"}};
constexpr DirectionEffect kStretch[] = {
    {"north", "#STRETCHBOTTOM"}, {"east", "#STRETCHLEFT"}, {"west", "#STRETCHRIGHT"}, {nullptr, "#STRETCHTOP"}};
constexpr DirectionEffect kGate[] = {
    {"north", "#HCLOSEGATE"}, {"east", "#VOPENGATE"}, {"west", "#VCLOSEGATE"}, {nullptr, "#HOPENGATE"}};
constexpr DirectionEffect kCard[] = {{"south", "#CARDTOP"}, {nullptr, "#CARDBOTTOM"}};
constexpr DirectionEffect kCrush[] = {{"north", "#CRUSHBOTTOM"}, {nullptr, "#CRUSHTOP"}};
constexpr DirectionEffect kSlide[] = {{"west", "#SLIDERIGHT"}, {nullptr, "#SLIDELEFT"}};
constexpr DirectionEffect kTurnDown[] = {{"north", "#TURNDOWNBOTTOM"}, {nullptr, "#TURNDOWNTOP"}};

using S = SpeedSource;

// findEffectRow walks the rows in order and stops at the first name that matches; a name found
// nowhere here, checker for instance, is written with the options' default.
constexpr EffectRow kEffectRows[] = {
    {{"wipe", "line", "excrawl"}, nullptr, kReveal, nullptr, S::Code, nullptr, ")", nullptr},
    {{"bob"}, nullptr, kScrollIn, kScrollOut, S::Code, nullptr, ")", ",#SMOOTHOUT)"},
    {{"damped"}, nullptr, kScrollIn, kScrollOut, S::Code, nullptr, ",#DAMPED)", nullptr},
    {{"sinus"}, nullptr, kScrollIn, kScrollOut, S::Code, nullptr, ",#SINE)", nullptr},
    {{"crescent"}, nullptr, kScrollIn, kScrollOut, S::Code, nullptr, ",#LOWERCURVE)", nullptr},
    {{"superimpose", "fadecutfade"}, "#CROSSFADE", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"center", "sun"}, "#RECTCENTER", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"fade"}, "#FADE", nullptr, nullptr, S::ScalaSpeed, nullptr, ",$000000)", nullptr},
    {{"curtain"}, "#VOPENCURTAIN", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"xword", "hugedots"}, "#PUZZLE", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"dissolve", "ants"}, "#DISSOLVE", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"newscrollin"}, nullptr, kScrollFrom, nullptr, S::Code, nullptr, ")", nullptr},
    {{"push", "newscrollout"}, nullptr, kPush, nullptr, S::ScalaSpeed, nullptr, ")", nullptr},
    {{"smooth"}, nullptr, kPush, nullptr, S::QuarterSpeed, nullptr, ")", nullptr},
    {{"diagonal"}, "#DIAGONAL", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"sweep"}, "#REVEALTOP", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"corner"}, nullptr, kCorner, nullptr, S::Code, nullptr, ")", nullptr},
    {{"split"}, "#HSPLIT", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"pers"}, "#HBLINDS16", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"turn"}, "#QUARTERS", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"upsdowns"}, "#UPNDOWN", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"flow"}, nullptr, kFlow, nullptr, S::Code, nullptr, ")", nullptr},
    {{"stretch", "flipover"}, nullptr, kStretch, nullptr, S::Code, nullptr, ")", nullptr},
    {{"flipcoin"}, "#VFLIPCOIN", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"lowflipcoin"}, "#VLOWFLIPCOIN", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"blend"}, "#HBLINDS32", nullptr, nullptr, S::Fixed, "5", ")", nullptr},
    {{"smallblend"}, "#HBLINDS8", nullptr, nullptr, S::Fixed, "1", ")", nullptr},
    {{"charmblend"}, "#HBLINDS16", nullptr, nullptr, S::Fixed, "2", ")", nullptr},
    {{"t2"}, nullptr, kGate, nullptr, S::Code, nullptr, ")", nullptr},
    {{"chest"}, "#HOPENGATE", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"wallpaper"}, "#WALLPAPERTOP", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"rollon"}, "#ROLLTOP", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"strangepush"}, "#VSTRANGEPUSH", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"derreck"}, nullptr, kCard, nullptr, S::Code, nullptr, ")", nullptr},
    {{"cube"}, nullptr, kCrush, nullptr, S::Code, nullptr, ")", nullptr},
    {{"slide"}, nullptr, kSlide, nullptr, S::Code, nullptr, ")", nullptr},
    {{"rollodex"}, nullptr, kTurnDown, nullptr, S::Code, nullptr, ")", nullptr},
    {{"spot"}, "#QUADRECT", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"swiss"}, "#SWISS", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
    {{"spiral"}, "#SPIRAL", nullptr, nullptr, S::Code, nullptr, ")", nullptr},
};

// ----------------------------------------------------------------------------
// Special transitions: Scala wipes that Lumivesta lacks, written as whole
// lines and remembered in lastEffect by a marker.

enum class Special { Cut, Crawl, Nuclear, Ccccut };

struct SpecialName {
    const char* name;
    Special special;
};

// Names matched by findSpecial; nuclear and fadetowhite lead to the same transition.
constexpr SpecialName kSpecialNames[] = {
    {"cut", Special::Cut},         {"crawl", Special::Crawl},   {"nuclear", Special::Nuclear},
    {"fadetowhite", Special::Nuclear}, {"ccccut", Special::Ccccut},
};

// Indexed by the Special value, so the order must follow the enum; writeSpecial stores these texts
// and writeLink tests the same four.
constexpr const char* kMarkers[] = {"cut", "crawl", "nuclear", "ccccut"};

// ----------------------------------------------------------------------------
// The version-1 wipe table: a wipe name, then optionally a direction and a
// modifier, by the number old scripts give.

constexpr const char* kVersion1Wipes[] = {
    "dump",
    "cut",
    "fade",
    "fade bycolor 0",
    "newscrollin south",
    "newscrollin north",
    "newscrollout south",
    "newscrollout north",
    "line south",
    "line north",
    "push south",
    "push north",
    "derreck south",
    "derreck north",
    "checker south",
    "diagonal southeast",
    "hugedots",
    "sweep",
    "center",
    "split",
    "spot",
    "pers",
    "bob north",
    "bob northeast",
    "bob east",
    "bob southeast",
    "bob south",
    "bob southwest",
    "bob west",
    "bob northwest",
    "bob northwest",
    "excrawl south",
    "corner southeast",
    "wipe east",
    "curtain",
    "superimpose",
    "turn",
    "pokabal",
    "upsdowns",
    "funkis",
    "sun",
    "xword",
    "escalator",
    "escalator2",
    "escalator3",
    "backgammon north",
    "brick",
    "diakon east",
    "diamond",
    "grid4",
    "grid8",
    "spiral",
    "swiss",
    "windmill",
    "newscrollin south damped",
    "newscrollin north damped",
    "newscrollout south damped",
    "newscrollout north damped",
    "push south damped",
    "push north damped",
    "derreck south damped",
    "derreck north damped",
    "bob north easeout",
    "bob northeast easeout",
    "bob east easeout",
    "bob southeast easeout",
    "bob south easeout",
    "bob southwest easeout",
    "bob west easeout",
    "bob northwest easeout",
    "bob northwest",
};
// 71 entries cover indexes 0 to 70; decodeWipeNumber accepts 1 to 70.
static_assert(sizeof kVersion1Wipes / sizeof kVersion1Wipes[0] == 71, "the version-1 table has 71 entries");

// ----------------------------------------------------------------------------
// Helpers

// The effect, speed and closing of one ordinary transition line.
struct TransitionLine {
    // effect and speed point at table text, at state.lastEffect or at this line's own buffers, so
    // the line must stay alive until writeLine has used them.
    const char* effect = "";
    const char* speed = "";
    const char* closing = ")";
    // 16 bytes hold any 32-bit value in decimal with its sign and terminator.
    char effectText[16] = {};
    char speedText[16] = {};
};

// Speed codes: 0 normal, 1 slow, 2 fast; anything else, -1 for no speed included, gives null so
// speedWord falls back.
const char* codeSpeedWord(int32_t speedCode) {
    switch (speedCode) {
        case 0: return "#NORMALSPEED";
        case 1: return "#SLOWSPEED";
        case 2: return "#FASTSPEED";
        default: return nullptr;
    }
}

// Option speeds run in another order than codes: 0 is slow and 1 normal.
const char* optionSpeedWord(int32_t optionSpeed) {
    switch (optionSpeed) {
        case 0: return "#SLOWSPEED";
        case 1: return "#NORMALSPEED";
        case 2: return "#FASTSPEED";
        default: return nullptr;
    }
}

// The speed word of a speed code; a code that is not set falls back to the
// option speed of the target, and to normal speed when that is out of range.
const char* speedWord(const ConversionState& state, TransitionTarget target, int32_t speedCode) {
    if (const char* word = codeSpeedWord(speedCode)) return word;
    // With no code, a page background uses backgroundFxSpeed and both kinds of object use
    // objectFxSpeed; for example code -1 with a background option of 2 gives #FASTSPEED, and an
    // option of 5 gives #NORMALSPEED.
    int32_t option = target == TransitionTarget::PageBackground ? state.options->backgroundFxSpeed
                                                                : state.options->objectFxSpeed;
    if (const char* word = optionSpeedWord(option)) return word;
    return "#NORMALSPEED";
}

// Names compare through sameWord; the first row holding the name wins.
const EffectRow* findEffectRow(const char* name) {
    for (const EffectRow& row : kEffectRows) {
        for (const char* rowName : row.names) {
            if (rowName && sameWord(name, rowName)) return &row;
        }
    }
    return nullptr;
}

const SpecialName* findSpecial(const char* name) {
    for (const SpecialName& entry : kSpecialNames) {
        if (sameWord(name, entry.name)) return &entry;
    }
    return nullptr;
}

// The list must end with a null-direction entry: the loop stops there and returns its effect when
// no word matched, an empty direction included.
const char* effectForDirection(const DirectionEffect* list, const char* direction) {
    for (; list->direction; ++list) {
        if (sameWord(direction, list->direction)) return list->effect;
    }
    return list->effect;
}

// What a transition name stands for: link, a special transition, a row of
// the table, or none of them (the options' default).
struct TransitionKind {
    bool link = false;
    const SpecialName* special = nullptr;
    const EffectRow* row = nullptr;
};

// Looks the name up in the function's static kept store before searching, and records each new
// answer there, so later calls with the same name reuse it across conversions. link is tested
// first, then the special names, then the table, so a kind has at most one of the three set.
TransitionKind kindOf(const char* name) {
    static KeptNames<TransitionKind> kept;
    if (const TransitionKind* known = kept.find(name)) return *known;
    TransitionKind kind;
    kind.link = sameWord(name, "link");
    if (!kind.link) kind.special = findSpecial(name);
    if (!kind.link && !kind.special) kind.row = findEffectRow(name);
    kept.keep(name, kind);
    return kind;
}

// A speed as its decimal text, kept in the line.
const char* speedNumber(TransitionLine& line, int32_t value) {
    // writeInteger is handed the last byte of speedText, already set to the terminator, and the
    // pointer it returns is taken as the start of the number's text.
    char* end = line.speedText + sizeof line.speedText - 1;
    *end = '\0';
    return writeInteger(end, value);
}

// Either modifier counts.
bool easesOut(const WipeSettings& settings) {
    return sameWord(settings.modifier1, "easeout") || sameWord(settings.modifier2, "easeout");
}

void lineFromRow(const ConversionState& state, TransitionTarget target, const EffectRow& row,
                 const WipeSettings& settings, TransitionLine& line) {
    if (row.directions) {
        // The outgoing list applies only to outgoing objects and only when the row has one; the
        // page and incoming objects use directions.
        const DirectionEffect* list =
            target == TransitionTarget::OutgoingObject && row.outgoing ? row.outgoing : row.directions;
        line.effect = effectForDirection(list, settings.direction);
    } else {
        line.effect = row.effect;
    }
    switch (row.speed) {
        case SpeedSource::Code:
            line.speed = speedWord(state, target, settings.speedCode);
            break;
        case SpeedSource::ScalaSpeed:
            line.speed = speedNumber(line, settings.scalaSpeed);
            break;
        case SpeedSource::QuarterSpeed: {
            int32_t quarter = settings.scalaSpeed / 4;
            // A quarter below 1 becomes 1: speed 3 gives 0 and so 1, speed 21 gives 5.
            line.speed = speedNumber(line, quarter == 0 ? 1 : quarter);
            break;
        }
        case SpeedSource::Fixed:
            line.speed = row.fixedSpeed;
            break;
    }
    // Only bob has an ease-out closing, ,#SMOOTHOUT), used when either modifier is easeout;
    // otherwise the row's own closing stands.
    line.closing = row.easeOutClosing && easesOut(settings) ? row.easeOutClosing : row.closing;
}

// The options' default transition, for every name the table does not hold.
void defaultLine(const ConversionState& state, TransitionTarget target, const WipeSettings& settings,
                 TransitionLine& line) {
    // The speed comes from the code or the option speed as for table rows; the effect comes from
    // the options' default for the target.
    bool background = target == TransitionTarget::PageBackground;
    line.speed = speedWord(state, target, settings.speedCode);
    int32_t effect = background ? state.options->defaultBackgroundFx : state.options->defaultObjectFx;
    if (effect == 0) {
        line.effect = "#RANDOMEFFECT";
    } else if (background && effect == 141) {
        // The last entry of the list is fade to black; only a background
        // has a form for it.
        line.effect = "#FADE";
        line.closing = ",$000000)";
    } else {
        // Any other setting is written as a number one lower, 5 becoming 4; for an object 141 is
        // just a number too, 140.
        hostFormat(line.effectText, sizeof line.effectText, "%d", effect - 1);
        line.effect = line.effectText;
    }
}

// The closing text carries the final parenthesis, so the format strings leave it off; only the
// page form adds the FREEBRUSHES call.
void writeLine(ConversionState& state, TransitionTarget target, const TransitionLine& line) {
    switch (target) {
        case TransitionTarget::PageBackground:
            emit(state, "DisplayTransitionFX(1,%s,%s%s\nGosub(FREEBRUSHES)\n", line.effect, line.speed,
                 line.closing);
            break;
        case TransitionTarget::IncomingObject:
            emit(state, "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], %s, %s%s\n",
                 line.effect, line.speed, line.closing);
            break;
        case TransitionTarget::OutgoingObject:
            emit(state, "UndoFX(#BRUSH, brushcount, %s, %s%s\n", line.effect, line.speed, line.closing);
            break;
    }
}

// ----------------------------------------------------------------------------
// Writers

void writeCut(ConversionState& state, TransitionTarget target) {
    switch (target) {
        case TransitionTarget::PageBackground:
            // Lumivesta has no cut of its own: the page is simply shown.
            emit(state, "DisplayBGPic(1)\nGosub(FREEBRUSHES)\n");
            break;
        case TransitionTarget::IncomingObject:
            // An incoming object is shown at once and followed by a 100 millisecond pause; an
            // outgoing one is removed and followed by the same pause.
            emit(state, "DisplayBrush(brushcount, brushx[brushcount], brushy[brushcount])\n"
                        "Wait(100, #MILLISECONDS)\n");
            break;
        case TransitionTarget::OutgoingObject:
            emit(state, "Undo(#BRUSH, brushcount)\nWait(100, #MILLISECONDS)\n");
            break;
    }
}

void writeCrawl(ConversionState& state, TransitionTarget target, const WipeSettings& settings) {
    const char* speed = speedWord(state, target, settings.speedCode);
    // Only the order of #LEFTOUT and #RIGHTOUT changes: an outgoing object uses #LEFTOUT first,
    // the page and incoming objects #RIGHTOUT first. The direction word is not read.
    if (target == TransitionTarget::OutgoingObject) {
        emit(state, "MoveBrush(brushcount, #LEFTOUT, brushy[brushcount], #RIGHTOUT, brushy[brushcount], %s)\n",
             speed);
    } else {
        emit(state, "MoveBrush(brushcount, #RIGHTOUT, brushy[brushcount], #LEFTOUT, brushy[brushcount], %s)\n",
             speed);
    }
}

void writeCcccut(ConversionState& state, TransitionTarget target, const WipeSettings& settings) {
    switch (target) {
        case TransitionTarget::PageBackground:
            emit(state, "Gosub(CCCCUTBG)\n");
            break;
        case TransitionTarget::IncomingObject:
            // The brush number and position are passed in br, x and y before the subroutine call.
            emit(state, "br=brushcount\nx=brushx[brushcount]\ny=brushy[brushcount]\nGosub(CCCCUTBRUSH)\n");
            break;
        case TransitionTarget::OutgoingObject: {
            // An outgoing object has no ccccut form, so a random effect at the code or option
            // speed is written instead, closing with a bare parenthesis.
            TransitionLine line;
            line.effect = "#RANDOMEFFECT";
            line.speed = speedWord(state, target, settings.speedCode);
            writeLine(state, target, line);
            break;
        }
    }
}

void writeSpecial(ConversionState& state, TransitionTarget target, Special special, const WipeSettings& settings) {
    switch (special) {
        case Special::Cut: writeCut(state, target); break;
        case Special::Crawl: writeCrawl(state, target, settings); break;
        // Nuclear writes the same lines for every target, passing the Scala speed as it stands, -1
        // when the wipe had none.
        case Special::Nuclear: emit(state, "scalaspeed=%d\nGosub(NUCLEAR)\n", settings.scalaSpeed); break;
        case Special::Ccccut: writeCcccut(state, target, settings); break;
    }
    // The marker makes a later link repeat this special transition rather than an effect constant.
    copyText(state.lastEffect, kMarkers[static_cast<int>(special)], kLastEffectSize);
}

// Writes a table or default transition and remembers its effect.
void writeOrdinary(ConversionState& state, TransitionTarget target, const WipeSettings& settings) {
    TransitionLine line;
    if (const EffectRow* row = kindOf(settings.name).row) {
        lineFromRow(state, target, *row, settings, line);
    } else {
        defaultLine(state, target, settings, line);
    }
    // Stored before writing; for a numeric default this is the number's text, so a later link
    // repeats that number.
    copyText(state.lastEffect, line.effect, kLastEffectSize);
    writeLine(state, target, line);
}

// link repeats the last transition written, for the page or any object.
void writeLink(ConversionState& state, TransitionTarget target, const WipeSettings& settings) {
    // The loop bound matches the four markers in kMarkers.
    for (int i = 0; i < 4; ++i) {
        if (sameWord(state.lastEffect, kMarkers[i])) {
            writeSpecial(state, target, static_cast<Special>(i), settings);
            return;
        }
    }
    // Here settings.name is link, so writeOrdinary finds no row and writes the options' default,
    // whose effect then becomes lastEffect.
    if (!state.lastEffect[0]) {
        // Nothing to repeat yet: the options' default stands in.
        writeOrdinary(state, target, settings);
        return;
    }
    // A remembered effect is replayed with this wipe's speed code and a bare closing, so the
    // speed, colour or ease-out of the first line are not kept: after fade speed 12, link with
    // code 0 writes DisplayTransitionFX(1,#FADE,#NORMALSPEED).
    TransitionLine line;
    line.effect = state.lastEffect;
    line.speed = speedWord(state, target, settings.speedCode);
    writeLine(state, target, line);
}

// Copies word number index (0-based, blank-separated) of text into into;
// false when the text has no such word.
bool copyWord(char* into, const char* text, int index, int size) {
    // Words are split at single blanks, so two blanks in a row make an empty word; a missing or
    // empty word returns false without touching into.
    const char* start = text;
    for (int i = 0; i < index; ++i) {
        while (*start && *start != ' ') ++start;
        if (!*start) return false;
        ++start;
    }
    if (!*start) return false;
    int length = 0;
    // Copies at most size - 1 characters, then terminates: for the entry fade bycolor 0, index 2
    // gives 0, while index 1 of fade gives false.
    while (start[length] && start[length] != ' ' && length < size - 1) {
        into[length] = start[length];
        ++length;
    }
    into[length] = '\0';
    return true;
}

}  // namespace

// ----------------------------------------------------------------------------
// Entry points

void translateTransition(ConversionState& state, TransitionTarget target, int32_t brushNumber,
                         const WipeSettings& settings) {
    // Objects get their brush number first, so every object form that follows refers to
    // brushcount; the page background uses picture 1.
    if (target != TransitionTarget::PageBackground) emit(state, "brushcount=%d\n", brushNumber);
    // link is checked before the specials, and the specials before the table rows, as kindOf
    // decides.
    TransitionKind kind = kindOf(settings.name);
    if (kind.link) {
        writeLink(state, target, settings);
    } else if (kind.special) {
        writeSpecial(state, target, kind.special->special, settings);
    } else {
        writeOrdinary(state, target, settings);
    }
}

void decodeWipeNumber(int32_t number, WipeSettings& settings, bool pageWipe) {
    // Numbers outside 1 to 70 leave settings unchanged, so index 0 is not read.
    if (number < 1 || number > 70) return;
    const char* entry = kVersion1Wipes[number];
    // The name is always set, the direction only when the entry has one, so fade keeps the
    // previous direction. Page wipes stop there; other wipes also take a modifier, such as damped
    // in entry 54, newscrollin south damped.
    copyWord(settings.name, entry, 0, kWipeWordSize);
    copyWord(settings.direction, entry, 1, kWipeWordSize);
    if (!pageWipe) copyWord(settings.modifier1, entry, 2, kWipeWordSize);
}

}  // namespace kestro
