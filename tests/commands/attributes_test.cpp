/*
 * Tests the ATTRIBUTES, COLOR and STYLE translators and emitAttributes, which writes the script
 * lines for attribute groups. Each test feeds argument text to a translator through a
 * TranslatorHarness, then compares the output it collects or the state left behind. Palettes come
 * from usePalette, and pens are looked up in them. The expected texts show that a group is written
 * when an object whose mask holds it is emitted, and not again while it is unchanged.
 */
#include <gtest/gtest.h>

#include "commands/attributes.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

class AttributesTest : public ::testing::Test {
protected:
    // Clears the shared test host and module options, so no test sees settings from another.
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
    }

    // Runs one translator on the arguments of its line.
    void run(int (*translator)(ConversionState&), const std::string& arguments) {
        // A newline ends the arguments as it would end a script line; every translator run here
        // must return 0.
        h.setText(arguments + "\n");
        EXPECT_EQ(translator(h.state), 0);
    }

    void usePalette(std::initializer_list<uint32_t> colours) {
        // Replaces the whole palette: the count is reset before the colours are stored.
        h.state.paletteCount = 0;
        for (uint32_t colour : colours) h.state.palette[h.state.paletteCount++] = colour;
    }

    // Google Test builds a new fixture for each test, so each test starts with a fresh harness.
    TranslatorHarness h{""};
};

TEST_F(AttributesTest, AttributesWriteTheStyleAndEffectSwitches) {
    struct Case {
        const char* words;
        bool antialias;
        const char* expected;
    };
    // SetFontStyle(#NORMAL) always comes first; "none" clears flags set earlier on the same line,
    // so only jam (isbg) survives in the fourth case; words are matched in any case, unknown words
    // such as remap and kerning are passed over, and isantialias is written only when
    // emulateAntialias is on.
    const Case cases[] = {
        {"shadow bold", false,
         "SetFontStyle(#NORMAL)\nSetFontStyle(#BOLD)\nisshadow=1\nisedge=0\nisbevel=0\nisbg=0\nisunderline=0\n"},
        {"none", false, "SetFontStyle(#NORMAL)\nisshadow=0\nisedge=0\nisbevel=0\nisbg=0\nisunderline=0\n"},
        {"", false, "SetFontStyle(#NORMAL)\nisshadow=0\nisedge=0\nisbevel=0\nisbg=0\nisunderline=0\n"},
        {"edge bold none jam", false,
         "SetFontStyle(#NORMAL)\nisshadow=0\nisedge=0\nisbevel=0\nisbg=1\nisunderline=0\n"},
        {"ITALICS Underline bevel remap kerning", false,
         "SetFontStyle(#NORMAL)\nSetFontStyle(#ITALIC)\nisshadow=0\nisedge=0\nisbevel=1\nisbg=0\nisunderline=1\n"},
        {"antialias edge", true,
         "SetFontStyle(#NORMAL)\nisshadow=0\nisedge=1\nisbevel=0\nisbg=0\nisunderline=0\nisantialias=1\n"},
    };
    for (const Case& c : cases) {
        // A harness per case keeps the output of one case out of the next.
        TranslatorHarness one("");
        one.options.emulateAntialias = c.antialias;
        one.setText(std::string(c.words) + "\n");
        translateAttributes(one.state);
        EXPECT_EQ(one.output(), c.expected) << c.words;
    }
}

TEST_F(AttributesTest, ThePenTestUsesThePageSizeOfThePalette) {
    usePalette({0x000000, 0x112233, 0x445566, 0xabcdef});
    // Pen 3 is inside the four-colour palette and is written as its colour $abcdef; pens 4 and -2
    // lie outside it and are written as tmp with a call to GETMAIN instead.
    run(translateColor, "3");
    emitAttributes(h.state, kTextMask);
    run(translateColor, "4");
    emitAttributes(h.state, kTextMask);
    run(translateColor, "-2");
    emitAttributes(h.state, kTextMask);
    EXPECT_EQ(h.output(), "maincolor=$abcdef\ntmp=4\nGosub(GETMAIN)\ntmp=-2\nGosub(GETMAIN)\n");
}

TEST_F(AttributesTest, CharacterSpacingBelowOneSwitchesSpacingOff) {
    // The twelfth STYLE value is the character spacing: 0 writes ischarspacing = FALSE, while 3
    // writes the spacing and TRUE, but only on the text emit, not the box emit.
    run(translateStyle, "0 0 0 0 0 0 0 0 0 0 0 0");
    emitAttributes(h.state, kTextMask);
    run(translateStyle, "0 0 0 0 0 0 0 0 0 0 0 3");
    emitAttributes(h.state, kBoxMask);  // a box does not use the spacing
    emitAttributes(h.state, kTextMask);
    EXPECT_EQ(h.output(), "ischarspacing = FALSE\ncharspacing = 3\nischarspacing = TRUE\n");
}

TEST_F(AttributesTest, NumberListsStopAtTheirCapacityOrAtAWord) {
    // All 21 numbers are read off the line, so the reader stops at the newline; the nineteenth
    // number is stored at index 18.
    run(translateStyle, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21");
    EXPECT_EQ(h.state.style.values[18], 19);
    EXPECT_EQ(h.reader.cursor[0], '\n');
    // The number run stops at the word glued to 2; the third pen keeps -1, the mark for a pen not
    // given.
    run(translateColor, "1 2ATTRIBUTES 5");
    EXPECT_EQ(h.state.style.pens[0], 1);
    EXPECT_EQ(h.state.style.pens[1], 2);
    EXPECT_EQ(h.state.style.pens[2], -1);
    run(translateColor, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17");
    EXPECT_EQ(h.state.style.pens[14], 15);
}

TEST_F(AttributesTest, AnEffectWaitsForItsFlag) {
    usePalette({0x000000, 0xffffff});
    // The shadow values (direction 2, length 3) are stored but not written while the shadow flag
    // is off; the first emit writes only the main colour.
    run(translateStyle, "0 2 3");
    run(translateColor, "1 0 1");
    emitAttributes(h.state, kTextMask);
    EXPECT_EQ(h.output(), "maincolor=$ffffff\n");
    // translateAttributes writes the flag lines itself; the first box emit then adds the shadow
    // group, and the second adds nothing because nothing changed.
    run(translateAttributes, "shadow");
    emitAttributes(h.state, kBoxMask);
    emitAttributes(h.state, kBoxMask);
    EXPECT_EQ(h.output(),
              "maincolor=$ffffff\n"
              "SetFontStyle(#NORMAL)\nisshadow=1\nisedge=0\nisbevel=0\nisbg=0\nisunderline=0\n"
              "shadowdir=2\nshadowlen=3\nshadowcolor=$ffffff\n");
}

TEST_F(AttributesTest, AGroupWithoutItsPenWritesNoColourLine) {
    // Without any COLOR line, the shadow and edge groups are written without colour lines.
    run(translateAttributes, "shadow edge");
    run(translateStyle, "0 1 4 0 0 2");
    emitAttributes(h.state, kBrushMask);
    EXPECT_EQ(h.output(),
              "SetFontStyle(#NORMAL)\nisshadow=1\nisedge=1\nisbevel=0\nisbg=0\nisunderline=0\n"
              "shadowdir=1\nshadowlen=4\nedgelen=2\n");
}

TEST_F(AttributesTest, ColoursAreWrittenBeforeTheFirstObjectThatUsesThem) {
    usePalette({0x000000, 0x0000ff, 0x00ff00, 0xff0000});
    run(translateAttributes, "shadow edge");
    // The expected text takes the main colour from the first COLOR value, the edge colour from the
    // second and the shadow colour from the third; the box emit adds nothing, as the text emit
    // wrote every group.
    run(translateColor, "1 2 3");
    emitAttributes(h.state, kTextMask);
    emitAttributes(h.state, kBoxMask);
    EXPECT_EQ(h.output(),
              "SetFontStyle(#NORMAL)\nisshadow=1\nisedge=1\nisbevel=0\nisbg=0\nisunderline=0\n"
              "maincolor=$ff\nshadowcolor=$ff0000\nedgecolor=$ff00\n");
}

TEST_F(AttributesTest, HalfSizeModeRewritesTheFontWithHalfSizesFirst) {
    // Before any FONT the built-in topaz font is current.
    run(translateStyle, "0 0 0 0 0 0 0 9 5 0 0 0 0 5");
    EXPECT_EQ(h.output(), "fontsizes={4,8}\nf$=\"topaz.font\"\nGosub(SETFONTEXT)\n");
    EXPECT_EQ(h.state.style.values[kValueUnderlinePos], 4);
    EXPECT_EQ(h.state.style.values[kValueUnderlineSize], 2);
}

TEST_F(AttributesTest, HalfSizeModeWritesOnlyTheUnderlineValuesGiven) {
    run(translateAttributes, "underline");
    // A value of -1 is not given: only the tenth value, 3 (underline air), is written, unhalved;
    // the next STYLE gives 7 for the position, written as 3.
    run(translateStyle, "0 0 0 0 0 0 0 -1 -1 3 0 0 0 5");
    emitAttributes(h.state, kTextMask);
    run(translateStyle, "0 0 0 0 0 0 0 7 -1 -1 0 0 0 5");
    emitAttributes(h.state, kTextMask);
    EXPECT_EQ(h.output(),
              "SetFontStyle(#NORMAL)\nisshadow=0\nisedge=0\nisbevel=0\nisbg=0\nisunderline=1\n"
              "fontsizes={4,8}\nf$=\"topaz.font\"\nGosub(SETFONTEXT)\nSetFontStyle(#UNDERLINED)\n"
              "ischarspacing = FALSE\nunderlineair=3\n"
              "fontsizes={4,8}\nf$=\"topaz.font\"\nGosub(SETFONTEXT)\nSetFontStyle(#UNDERLINED)\n"
              "ischarspacing = FALSE\nunderlinepos=3\n");
}

// One page that sets every group: each is written once, before the first
// object whose mask holds it.
TEST(AttributesScriptTest, EveryGroupIsWrittenOnceBeforeItsFirstObject) {
    // A plain TEST has no fixture, so it clears the host and options itself.
    testHost().reset();
    resetModuleOptions();
    // STYLE gives, among others, shadow direction 1, length 2, edge length 3, spacing 7, raster
    // type 8, line thickness 9 and bevel length 10; pen 5 is outside the four-colour palette.
    ConversionResult result = convertText(
        "V3\nEVENT Page\nBLANK 640 480\nPALETTE 000 F00 0F0 00F\n"
        "ATTRIBUTES shadow edge bevel jam underline\n"
        "STYLE 0 1 2 0 0 3 0 4 5 6 0 7 0 0 0 8 9 10\n"
        "COLOR 1 2 3 0 0 0 0 1 0 2 3 5 1 2\n"
        "BOX 10 10 110 60\nTEXT 20 40 \"Hi\"\nLINE 0 0 50 50\nEND\n");
    ASSERT_TRUE(result.converted);
    // Groups for boxes come before the BOX, spacing and underline come before the TEXT, and line
    // thickness comes before the LINE; brushcount counts the objects, and endbrushcount is one
    // past the last.
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN Page\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "CreateBGPic(1, 640, 480, $0)\nSelectBGPic(1)\n"
              "SetFontStyle(#NORMAL)\nisshadow=1\nisedge=1\nisbevel=1\nisbg=1\nisunderline=1\n"
              "maincolor=$ff0000\n"
              "shadowdir=1\nshadowlen=2\nshadowcolor=$ff\n"
              "bevellen=10\nbeveltop=$ff\ntmp=5\nGosub(GETBEVELLEFT)\nbevelright=$ff00\nbevelbottom=$ff0000\n"
              "edgelen=3\nedgecolor=$ff00\n"
              "rastertype=8\nbgcolor=$ff0000\n"
              "brushcount=1\ndx=10\ndy=10\nwidth=100\nheight=50\nGosub(DRAWBOX)\n"
              "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n"
              "charspacing = 7\nischarspacing = TRUE\n"
              "underlinepos=4\nunderlineair=6\nunderlinesize=5\nunderlinecolor=$ff00\n"
              "fontsizes={8}\nf$=\"topaz.font\"\nGosub(SETFONTEXT)\nSetFontStyle(#UNDERLINED)\n"
              "brushcount=2\ndx=20\ndy=40\nt$=\"\"\nt$=AddStr(t$,\"Hi\")\nGosub(DRAWTEXT)\n"
              "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n"
              "linethickness = 9\n"
              "brushcount=3\nx1=0\ny1=0\nx2=50\ny2=50\nGosub(DRAWLINE)\n"
              "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n"
              "basebrushcount = 1\nStartTimer(1)\nDisplayBGPic(1)\nGosub(FREEBRUSHES)\n"
              "startbrushcount = 1\nendbrushcount = 4\n; END KESTRO1\n\n"
              "Goto(STARTSCRIPT)\n");
    // An empty problem description means the script passed the structure check.
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

}  // namespace
}  // namespace kestro::test
