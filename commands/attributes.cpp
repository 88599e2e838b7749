/*
 * Translates the ATTRIBUTES, STYLE and COLOR commands into the shared StyleState and writes the
 * matching lines. All three commands do nothing until a page is open, and each calls
 * ensureBackground before changing the style. ATTRIBUTES replaces the flag set and writes
 * font-style lines at once. STYLE and COLOR only fill their tables and mark the changed groups
 * dirty. emitAttributes later writes each dirty group that an object's mask uses, then clears its
 * dirty mark. Values and pens of -1 mean "not given" throughout, and no line is written for them.
 */
#include "commands/attributes.h"

#include "commands/background.h"
#include "convert/warnings.h"
#include "plugin/host.h"

namespace kestro {

// ----------------------------------------------------------------------------
// Helpers

static constexpr const char* kFlagWords[14] = {
    "shadow", "italics", "3d", "antialias", "bold", "center", "edge",
    "inactive", "left", "right", "underline", "bevel", "jam", "kerning",
};

// Zeroes every flag. ATTRIBUTES calls it before reading its words, and the word "none" calls it
// too.
static void clearFlags(StyleState& style) {
    for (int32_t& flag : style.flags) flag = 0;
}

// The flag words by their first letter: no two words share it with a third,
// so a word is compared with two at most (an unknown one, as "remap" in
// every line of some magazines, mostly with none).
struct FlagWordIndex {
    // There are two slots per first byte, each holding an index into kFlagWords or -1 when empty.
    // For example, 'b' holds bold (4) and bevel (11), and 'i' holds italics (1) and inactive (7).
    int8_t byFirst[256][2];
};

// The first word with a given letter takes slot 0 and a later one takes slot 1. A third word would
// overwrite slot 1, which everyFlagWordIndexed then detects.
static constexpr FlagWordIndex flagWordIndex() {
    FlagWordIndex index{};
    for (auto& pair : index.byFirst) pair[0] = pair[1] = -1;
    for (int i = 0; i < 14; ++i) {
        int8_t* pair = index.byFirst[static_cast<unsigned char>(kFlagWords[i][0])];
        pair[pair[0] < 0 ? 0 : 1] = static_cast<int8_t>(i);
    }
    return index;
}

static constexpr FlagWordIndex kFlagWordIndex = flagWordIndex();

// Runs at compile time. Every word must be found in its own letter's slots, or the static_assert
// below stops the build.
static constexpr bool everyFlagWordIndexed() {
    for (int i = 0; i < 14; ++i) {
        const int8_t* pair = kFlagWordIndex.byFirst[static_cast<unsigned char>(kFlagWords[i][0])];
        if (pair[0] != i && pair[1] != i) return false;
    }
    return true;
}
static_assert(everyFlagWordIndexed(), "three flag words share a first letter: widen the index");

// False for a word that is no attribute.
static bool setFlagByWord(StyleState& style, const char* word) {
    // The first byte goes through foldCase before the lookup. The table keys are the first letters
    // as written in kFlagWords.
    unsigned char first = foldCase(word[0]);
    if (first == 'n' && sameWord(word, "none")) {
        clearFlags(style);
        return true;
    }
    // The scan stops at the first empty slot. A letter with no flag word therefore compares
    // nothing.
    for (int8_t i : kFlagWordIndex.byFirst[first]) {
        if (i < 0) break;
        if (sameWord(word, kFlagWords[i])) {
            // A word only ever sets its flag to 1. Repeating a word changes nothing, and only
            // "none" or a new ATTRIBUTES clears flags.
            style.flags[i] = 1;
            return true;
        }
    }
    return false;
}

// A list of numbers longer than its command's table, or ended by a word.
static void warnListEnd(ConversionState& state, const char* command, int dropped, int capacity) {
    if (dropped > 0) {
        warn(state, kValueCut, command, "%s: only the first %d values are kept (%d more ignored)", command, capacity, dropped);
    }
    TokenReader& reader = *state.reader;
    // To name what ended the list, the check reads the next token for the warning. It then
    // restores the cursor and line number, so the reader stays exactly where the number list left
    // it.
    if (!warningsHeard() || atLineEnd(reader)) return;
    ReadPosition keep{reader.cursor, reader.lineNumber};
    nextToken(reader);
    warn(state, kUnknownAttribute, reader.token, "%s %.200s is not known (rest of line ignored)", command,
         reader.token);
    reader.cursor = keep.cursor;
    reader.lineNumber = keep.lineNumber;
}

// A pen inside the page palette is written as its colour; any other pen is
// resolved at run time by the group's subroutine. -1 means the pen was not
// given: no line, and never a palette index.
static void emitPenColour(ConversionState& state, const char* variable, const char* subroutine, int32_t pen) {
    // With 4 palette entries, pen 2 is written as its colour in hex. Pen 7, or any negative pen
    // other than -1, becomes tmp=7 followed by a Gosub to the subroutine.
    if (pen == -1) return;
    if (pen >= 0 && pen < state.paletteCount) {
        emit(state, "%s=$%x\n", variable, state.palette[pen]);
    } else {
        emit(state, "tmp=%d\nGosub(%s)\n", pen, subroutine);
    }
}

// Inlined, so that each format is copied as runs of known length.
[[gnu::always_inline]] static inline void emitValue(ConversionState& state, EmitFormat<int32_t> format, int32_t value) {
    // Passing -1 writes nothing, so a value that was never given never reaches the output.
    if (value != -1) emit(state, format, value);
}

// ----------------------------------------------------------------------------
// Commands

// ATTRIBUTES word word ...
int translateAttributes(ConversionState& state) {
    if (!state.pageOpen) return kOk;
    ensureBackground(state);
    StyleState& style = state.style;
    // ATTRIBUTES replaces the whole flag set, so any flag not named on this line is off
    // afterwards.
    clearFlags(style);
    TokenReader& reader = *state.reader;
    while (nextToken(reader)) {
        if (!setFlagByWord(style, reader.token)) {
            // An unknown word is warned about and skipped, and the words after it are still read.
            warnAboutWord(state, kUnknownAttribute, "ATTRIBUTES ", reader.token, " is not known (ignored)");
        }
    }
    // #NORMAL comes first so that bold and italic from earlier lines are reset. Shadow, edge,
    // bevel, jam and underline are passed as variables instead of font styles.
    emit(state, "SetFontStyle(#NORMAL)\n");
    if (style.flags[kFlagBold]) emit(state, "SetFontStyle(#BOLD)\n");
    if (style.flags[kFlagItalics]) emit(state, "SetFontStyle(#ITALIC)\n");
    emit(state, "isshadow=%d\nisedge=%d\nisbevel=%d\nisbg=%d\nisunderline=%d\n", style.flags[kFlagShadow],
         style.flags[kFlagEdge], style.flags[kFlagBevel], style.flags[kFlagJam], style.flags[kFlagUnderline]);
    // isantialias is written only when the emulateAntialias option is on.
    if (state.options->emulateAntialias) emit(state, "isantialias=%d\n", style.flags[kFlagAntialias]);
    return kOk;
}

// STYLE value value ... (up to 19)
int translateStyle(ConversionState& state) {
    if (!state.pageOpen) return kOk;
    ensureBackground(state);
    StyleState& style = state.style;
    // All 19 values are reset to -1, so any position this line leaves out counts as not given.
    // This also affects groups written later.
    for (int32_t& value : style.values) value = -1;
    int dropped = 0;
    readNumberList(*state.reader, style.values, 19, &dropped);
    warnListEnd(state, "STYLE", dropped, 19);
    const int32_t* v = style.values;
    // A group is marked dirty only when one of its values was given. Nothing here clears a mark,
    // so a group stays dirty until emitAttributes writes it.
    if (v[kValueShadowDir] != -1 || v[kValueShadowLength] != -1) style.dirty[kGroupShadow] = 1;
    if (v[kValueEdgeWidth] != -1) style.dirty[kGroupEdge] = 1;
    if (v[kValueBevelWidth] != -1) style.dirty[kGroupBevel] = 1;
    if (v[kValueUnderlinePos] != -1 || v[kValueUnderlineSize] != -1 || v[kValueUnderlineGap] != -1) {
        style.dirty[kGroupUnderline] = 1;
    }
    if (v[kValueRasterType] != -1) style.dirty[kGroupBackground] = 1;
    if (v[kValueCharSpacing] != -1) style.dirty[kGroupCharSpacing] = 1;
    if (v[kValueLineThickness] != -1) style.dirty[kGroupLineThickness] = 1;
    // In half-size mode the underline is halved with integer division, for example position 5 and
    // size 3 become 2 and 1. The font lines are then rewritten with the half sizes listed first.
    if (v[kValueSizeMode] == kHalfSizeMode) {
        // Half-size text has a half-size underline; a value not given stays
        // not given, so no underline of height 0 is written for it.
        int32_t& position = style.values[kValueUnderlinePos];
        int32_t& size = style.values[kValueUnderlineSize];
        if (position != -1) position /= 2;
        if (size != -1) size /= 2;
        emitFont(state, false, true);
    }
    return kOk;
}

// COLOR pen pen ... (up to 15)
int translateColor(ConversionState& state) {
    if (!state.pageOpen) return kOk;
    ensureBackground(state);
    StyleState& style = state.style;
    // The 15 pens are reset to -1, just as STYLE resets its values, so unlisted pens count as not
    // given.
    for (int32_t& pen : style.pens) pen = -1;
    int dropped = 0;
    readNumberList(*state.reader, style.pens, 15, &dropped);
    warnListEnd(state, "COLOR", dropped, 15);
    const int32_t* p = style.pens;
    if (p[kPenMain] != -1) style.dirty[kGroupMainColor] = 1;
    if (p[kPenEdge] != -1) style.dirty[kGroupEdge] = 1;
    if (p[kPenShadow] != -1) style.dirty[kGroupShadow] = 1;
    // Only the top bevel pen marks the bevel group. The left, right and bottom pens are written
    // only when something else makes that group due.
    if (p[kPenBevelTop] != -1) style.dirty[kGroupBevel] = 1;
    if (p[kPenUnderline] != -1) style.dirty[kGroupUnderline] = 1;
    if (p[kPenBackground] != -1) style.dirty[kGroupBackground] = 1;
    return kOk;
}

// ----------------------------------------------------------------------------
// Font lines

void emitFont(ConversionState& state, bool skipFont, bool halfSizes) {
    // skipFont leaves out the size and name lines but still writes the style lines. With
    // halfSizes, a size of 24 and no second size gives fontsizes={12,24}.
    const CurrentFont& font = *state.font;
    const StyleState& style = state.style;
    // An empty name is the default font, which has no font lines.
    if (!skipFont && font.fontName[0]) {
        emit(state, "fontsizes={");
        if (halfSizes) {
            emit(state, "%d", font.fontSize / 2);
            if (font.fontSize2 != -1) emit(state, ",%d", font.fontSize2 / 2);
            emit(state, ",");
        }
        emit(state, "%d", font.fontSize);
        if (font.fontSize2 != -1) emit(state, ",%d", font.fontSize2);
        emit(state, "}\n");
        emit(state, "f$=%s\nGosub(SETFONTEXT)\n", font.fontName);
    }
    if (style.flags[kFlagBold]) emit(state, "SetFontStyle(#BOLD)\n");
    if (style.flags[kFlagItalics]) emit(state, "SetFontStyle(#ITALIC)\n");
    if (style.flags[kFlagUnderline]) emit(state, "SetFontStyle(#UNDERLINED)\n");
}

// ----------------------------------------------------------------------------
// Attribute emitter

// A group is written when the object uses it and it changed; effect groups
// also wait until their effect is switched on.
static bool groupDue(const StyleState& style, int mask, int bit, int group, int flag) {
    // Returns false when the mask lacks the bit or the group is clean. A flag of -1 means no
    // effect switch is needed; otherwise the effect's flag must be on.
    if (!(mask & bit) || !style.dirty[group]) return false;
    return flag < 0 || style.flags[flag];
}

static void emitShadowGroup(ConversionState& state) {
    const StyleState& style = state.style;
    emitValue(state, "shadowdir=%d\n", style.values[kValueShadowDir]);
    emitValue(state, "shadowlen=%d\n", style.values[kValueShadowLength]);
    emitPenColour(state, "shadowcolor", "GETSHADOW", style.pens[kPenShadow]);
}

static void emitBevelGroup(ConversionState& state) {
    const StyleState& style = state.style;
    emitValue(state, "bevellen=%d\n", style.values[kValueBevelWidth]);
    emitPenColour(state, "beveltop", "GETBEVELTOP", style.pens[kPenBevelTop]);
    emitPenColour(state, "bevelleft", "GETBEVELLEFT", style.pens[kPenBevelLeft]);
    emitPenColour(state, "bevelright", "GETBEVELRIGHT", style.pens[kPenBevelRight]);
    emitPenColour(state, "bevelbottom", "GETBEVELBOTTOM", style.pens[kPenBevelBottom]);
}

static void emitEdgeGroup(ConversionState& state) {
    emitValue(state, "edgelen=%d\n", state.style.values[kValueEdgeWidth]);
    emitPenColour(state, "edgecolor", "GETEDGE", state.style.pens[kPenEdge]);
}

static void emitBackgroundGroup(ConversionState& state) {
    emitValue(state, "rastertype=%d\n", state.style.values[kValueRasterType]);
    emitPenColour(state, "bgcolor", "GETBACKGROUND", state.style.pens[kPenBackground]);
}

static void emitUnderlineGroup(ConversionState& state) {
    const StyleState& style = state.style;
    emitValue(state, "underlinepos=%d\n", style.values[kValueUnderlinePos]);
    emitValue(state, "underlineair=%d\n", style.values[kValueUnderlineGap]);
    emitValue(state, "underlinesize=%d\n", style.values[kValueUnderlineSize]);
    emitPenColour(state, "underlinecolor", "GETUNDERLINE", style.pens[kPenUnderline]);
}

// mask selects the groups the current object uses. A group not due keeps its dirty mark for a
// later object, including an effect group whose flag is still off.
void emitAttributes(ConversionState& state, int mask) {
    StyleState& style = state.style;
    if (groupDue(style, mask, kMaskMainColor, kGroupMainColor, -1)) {
        emitPenColour(state, "maincolor", "GETMAIN", style.pens[kPenMain]);
        style.dirty[kGroupMainColor] = 0;
    }
    if (groupDue(style, mask, kMaskCharSpacing, kGroupCharSpacing, -1)) {
        int32_t spacing = style.values[kValueCharSpacing];
        // A spacing below 1, including -1 for not given, turns character spacing off.
        if (spacing < 1) {
            emit(state, "ischarspacing = FALSE\n");
        } else {
            emit(state, "charspacing = %d\nischarspacing = TRUE\n", spacing);
        }
        style.dirty[kGroupCharSpacing] = 0;
    }
    if (groupDue(style, mask, kMaskLineThickness, kGroupLineThickness, -1)) {
        // A later STYLE without the thickness leaves -1: no thickness to set.
        emitValue(state, "linethickness = %d\n", style.values[kValueLineThickness]);
        style.dirty[kGroupLineThickness] = 0;
    }
    if (groupDue(style, mask, kMaskShadow, kGroupShadow, kFlagShadow)) {
        emitShadowGroup(state);
        style.dirty[kGroupShadow] = 0;
    }
    if (groupDue(style, mask, kMaskBevel, kGroupBevel, kFlagBevel)) {
        emitBevelGroup(state);
        style.dirty[kGroupBevel] = 0;
    }
    if (groupDue(style, mask, kMaskEdge, kGroupEdge, kFlagEdge)) {
        emitEdgeGroup(state);
        style.dirty[kGroupEdge] = 0;
    }
    if (groupDue(style, mask, kMaskBackground, kGroupBackground, kFlagJam)) {
        emitBackgroundGroup(state);
        style.dirty[kGroupBackground] = 0;
    }
    if (groupDue(style, mask, kMaskUnderline, kGroupUnderline, kFlagUnderline)) {
        emitUnderlineGroup(state);
        style.dirty[kGroupUnderline] = 0;
    }
}

}  // namespace kestro
