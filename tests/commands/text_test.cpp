/*
 * Tests the FONT, TEXT, TEXTOUT, TABS and MARGINS translators by feeding one argument line to a
 * TranslatorHarness and comparing the script lines it emits, and also converts whole scripts
 * through convertText. The fixture resets the test host and the module options before each test,
 * so options, style flags and counters such as brushCount start from their defaults. Output
 * gathers across calls on the same harness, so a test that runs several lines compares their
 * joined text. Tests that clear pageOpen or set scriptVersion and objectHasWipe pick the flow-pass
 * and version-one behaviour instead of the default definition pass. The whole-script tests check
 * that brush numbers agree between the definition and flow readings of each page and that the
 * result passes the structural check.
 */
#include <gtest/gtest.h>

#include "commands/attributes.h"
#include "commands/text.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// The display line emitted after every drawn text brush, shared by drawn() and the whole-script
// expectations.
const char kShow[] = "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n";

class TextTest : public ::testing::Test {
protected:
    // Reset shared host and module options so no earlier test's settings leak into this one.
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
    }

    // The newline ends the argument line as a script line would; a nonzero return is reported but
    // the test goes on and still compares the output.
    void run(int (*translator)(ConversionState&), const std::string& arguments) {
        h.setText(arguments + "\n");
        EXPECT_EQ(translator(h.state), 0);
    }

    // The whole text of a TEXT line drawn as brush 1 without alignment.
    static std::string drawn(const std::string& appends) {
        // Matches only a text drawn when brushCount was 1 and no alignment flag is set: the
        // appends sit between the empty t$ and Gosub(DRAWTEXT).
        return "brushcount=1\ndx=20\ndy=40\nt$=\"\"\n" + appends + "Gosub(DRAWTEXT)\n" + kShow;
    }

    // Built with no text; run() and the tests give it new input with setText before each
    // translation.
    TranslatorHarness h{""};
};

// ----------------------------------------------------------------------------
// FONT

TEST_F(TextTest, FontWritesTheSizesTheNameAndTheStyles) {
    // One size gives a one-entry list, and fontSize2 stays -1 because no second size follows.
    run(translateFont, "Helvetica.font 24");
    EXPECT_EQ(h.output(), "fontsizes={24}\nf$=\"Helvetica.font\"\nGosub(SETFONTEXT)\n");
    EXPECT_EQ(h.font.fontSize2, -1);
}

// With the option on the lowercase cgtimes name still becomes #SANS; with it off the name is
// written as given.
TEST_F(TextTest, IntelliFontsBecomeTheSansFontOnlyWithTheOption) {
    h.options.replaceIntelliFonts = 1;
    run(translateFont, "cgtimes.font 20");
    h.options.replaceIntelliFonts = 0;
    run(translateFont, "CGTimes.font 20");
    EXPECT_EQ(h.output(),
              "fontsizes={20}\nf$=#SANS\nGosub(SETFONTEXT)\n"
              "fontsizes={20}\nf$=\"CGTimes.font\"\nGosub(SETFONTEXT)\n");
}

// The name 0.font selects the default font: only the style line for the set bold flag is written,
// with no fontsizes, f$ or SETFONTEXT lines.
TEST_F(TextTest, TheDefaultFontWritesOnlyTheStyleLines) {
    h.state.style.flags[kFlagBold] = 1;
    run(translateFont, "0.font 12");
    EXPECT_EQ(h.output(), "SetFontStyle(#BOLD)\n");
    // A later half-size STYLE keeps the default font: still no font lines.
    run(translateStyle, "0 0 0 0 0 0 0 0 0 0 0 0 0 5");
    EXPECT_EQ(h.output(), "SetFontStyle(#BOLD)\nSetFontStyle(#BOLD)\n");
}

// Size mode 5 puts the halves first: 20 and 24 give 10 and 12, so the list is {10,12,20,24}.
TEST_F(TextTest, HalfSizeModeListsTheHalfSizesFirst) {
    h.state.style.values[kValueSizeMode] = 5;
    run(translateFont, "a.font 20 24");
    EXPECT_EQ(h.output(), "fontsizes={10,12,20,24}\nf$=\"a.font\"\nGosub(SETFONTEXT)\n");
}

// Escaped quotes and backslashes reach f$ still escaped; a 400-byte name is cut to 253 bytes
// between its two quotes, 255 in all.
TEST_F(TextTest, FontNamesCannotBreakTheirString) {
    run(translateFont, "\"my \\\"big\\\" \\\\font\" 9");
    EXPECT_EQ(h.output(), "fontsizes={9}\nf$=\"my \\\"big\\\" \\\\font\"\nGosub(SETFONTEXT)\n");
    run(translateFont, "\"" + std::string(400, 'x') + "\" 9");
    EXPECT_EQ(std::string(h.font.fontName), "\"" + std::string(253, 'x') + "\"");
}

// ----------------------------------------------------------------------------
// TEXT in the definition pass

TEST_F(TextTest, TextBecomesAppendsWithScalaVariables) {
    // !Name becomes the variable scala_Name after the literal part, and the drawn text takes brush
    // 1, leaving brushCount at 2.
    run(translateText, "20 40 \"Hello !Name\"");
    EXPECT_EQ(h.output(), drawn("t$=AddStr(t$,\"Hello \")\nt$=AddStr(t$,scala_Name)\n"));
    EXPECT_EQ(h.state.brushCount, 2);
}

// Brackets are doubled; a ! before a digit stays literal, a name stops at its first digit, a
// trailing ! and a % stay literal.
TEST_F(TextTest, TextConversionTable) {
    struct Case {
        const char* scala;
        const char* appends;
    };
    const Case cases[] = {
        {"\"say \\\"hi\\\" x\\\\y [z]\"", "t$=AddStr(t$,\"say \\\"hi\\\" x\\\\y [[z]]\")\n"},
        {"\"x!1 !abc1\"", "t$=AddStr(t$,\"x!1 \")\nt$=AddStr(t$,scala_abc)\nt$=AddStr(t$,\"1\")\n"},
        {"\"!A!b\"", "t$=AddStr(t$,scala_A)\nt$=AddStr(t$,scala_b)\n"},
        {"\"end!\"", "t$=AddStr(t$,\"end!\")\n"},
        {"\"100%\"", "t$=AddStr(t$,\"100%\")\n"},
    };
    // A fresh harness per case keeps each text on brush 1, as drawn() expects.
    for (const Case& c : cases) {
        TranslatorHarness one("");
        one.setText(std::string("20 40 ") + c.scala + "\n");
        translateText(one.state);
        EXPECT_EQ(one.output(), drawn(c.appends)) << c.scala;
    }
}

// Long texts are scanned a block at a time: every special byte is found
// wherever it stands in its block.
TEST_F(TextTest, SpecialBytesAtEveryPlaceOfALongText) {
    // Shifting the specials by 0 to 39 bytes puts each one at every offset of a block; the space
    // after !d ends the name.
    for (int at = 0; at < 40; ++at) {
        std::string lead(static_cast<std::size_t>(at), 'a');
        TranslatorHarness one("");
        one.setText("20 40 \"" + lead + "[b]\\\"c!d e" + lead + "\"\n");
        translateText(one.state);
        EXPECT_EQ(one.output(), drawn("t$=AddStr(t$,\"" + lead + "[[b]]\\\"c\")\nt$=AddStr(t$,scala_d)\n"
                                      "t$=AddStr(t$,\" e" + lead + "\")\n"))
            << at;
    }
}

// The -1 stop is dropped, so two stops and tp = 2 are written after the variable and just before
// the last literal append.
TEST_F(TextTest, TabsWriteTheStopsBeforeTheLastLiteral) {
    run(translateTabs, "100 -1 200");
    run(translateText, "20 40 \"!v\\ta\"");
    EXPECT_EQ(h.output(), drawn("t$=AddStr(t$,scala_v)\ntabpos[0] = 100\ntabpos[1] = 200\ntp = 2\n"
                                "t$=AddStr(t$,\"\\ta\")\n"));
}

// An empty text emits nothing and takes no brush, so brushCount stays 1.
TEST_F(TextTest, AnEmptyTextUsesNoBrush) {
    run(translateText, "20 40 \"\"");
    EXPECT_EQ(h.output(), "");
    EXPECT_EQ(h.state.brushCount, 1);
}

// Center writes both margins, right only rmargin, left only lmargin, each between DRAWTEXT and the
// display line.
TEST_F(TextTest, AlignmentFollowsTheFirstFlagBetweenTheMargins) {
    run(translateMargins, "on 32 607");
    struct Case {
        int flag;
        const char* expected;
    };
    const Case cases[] = {
        {kFlagCenter, "align=#CENTER\nlmargin=32\nrmargin=607\nGosub(GETALIGN)\n"},
        {kFlagRight, "align=#RIGHT\nrmargin=607\nGosub(GETALIGN)\n"},
        {kFlagLeft, "align=#LEFT\nlmargin=32\nGosub(GETALIGN)\n"},
    };
    std::string expected;
    for (const Case& c : cases) {
        // Clear every flag so only this case's flag and the left flag are set.
        for (int32_t& flag : h.state.style.flags) flag = 0;
        h.state.style.flags[c.flag] = 1;
        h.state.style.flags[kFlagLeft] = 1;  // loses to center and right
        run(translateText, "1 2 \"a\"");
        // brushCount - 1 is the brush this run just used, since each drawn text adds one.
        expected += "brushcount=" + std::to_string(h.state.brushCount - 1) +
                    "\ndx=1\ndy=2\nt$=\"\"\nt$=AddStr(t$,\"a\")\nGosub(DRAWTEXT)\n" + c.expected + kShow;
    }
    EXPECT_EQ(h.output(), expected);
}

TEST_F(TextTest, MissingNumbersAreZero) {
    // With no coordinates dx and dy are written as 0.
    run(translateText, "\"a\"");
    EXPECT_EQ(h.output(), "brushcount=1\ndx=0\ndy=0\nt$=\"\"\nt$=AddStr(t$,\"a\")\nGosub(DRAWTEXT)\n" +
                              std::string(kShow));
}

// Of three version-one lines only the one with wipe number 2 goes on the undo list; the line
// without fields and the one with 80 do not, yet all three texts take brushes, ending at 4.
TEST_F(TextTest, AVersionOneWipeNumberPutsTheTextOnTheUndoList) {
    h.state.scriptVersion = 1;
    h.state.objectHasWipe = 1;
    run(translateText, "20 40 \"a\"");
    run(translateText, "20 40 \"b\" 2 0 5");
    run(translateText, "20 40 \"c\" 80 0 5");
    ASSERT_EQ(h.state.undoList.count, 1);
    EXPECT_EQ(h.state.undoList.items[0], 2);
    EXPECT_EQ(h.state.brushCount, 4);
}

// ----------------------------------------------------------------------------
// TEXT and TEXTOUT in the flow pass

TEST_F(TextTest, TheFlowPassRevealsOnlyObjectsWithAWipe) {
    // In the flow pass a text without an object wipe emits nothing, not even its pause, but it
    // still uses brush 1.
    h.state.pageOpen = 0;
    run(translateText, "20 40 \"a\" pause 1");
    EXPECT_EQ(h.output(), "");
    h.state.objectHasWipe = 1;
    copyText(h.state.objectWipe.name, "wipe", kWipeWordSize);
    copyText(h.state.objectWipe.direction, "east", kWipeWordSize);
    h.state.objectWipe.speedCode = 1;
    // Pause 0.5 becomes Wait(500) before the reveal; the east wipe at speed code 1 gives
    // #REVEALLEFT and #SLOWSPEED on brush 2, leaving 3.
    run(translateText, "20 40 \"b\" pause 0.5");
    EXPECT_EQ(h.output(),
              "Wait(500, #MILLISECONDS)\nbrushcount=2\n"
              "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #REVEALLEFT, #SLOWSPEED)\n");
    EXPECT_EQ(h.state.brushCount, 3);
}

TEST_F(TextTest, VersionOneWipeFieldsRevealTheText) {
    h.state.scriptVersion = 1;
    h.state.pageOpen = 0;
    h.state.brushCount = 7;
    // Four texts from brush 7: a Wait for the second field comes before the pause's wait; a 0
    // first field reveals nothing but still uses brush 8 and a -1 second field gives
    // WaitLeftMouse; with emulatePausePage off the second field's Wait is dropped.
    run(translateText, "20 40 \"a\" 2 3 5 pause 1");
    run(translateText, "20 40 \"b\" 0 -1 5");
    run(translateText, "20 40 \"c\" 2 3 9");
    h.options.emulatePausePage = 0;
    run(translateText, "20 40 \"d\" 2 3 9");
    EXPECT_EQ(h.output(),
              "Wait(3, #SECONDS)\nWait(1000, #MILLISECONDS)\nbrushcount=7\n"
              "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #FADE, 5,$000000)\n"
              "WaitLeftMouse()\n"
              "Wait(3, #SECONDS)\nbrushcount=9\n"
              "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #FADE, 9,$000000)\n"
              "brushcount=10\n"
              "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #FADE, 9,$000000)\n");
    EXPECT_EQ(h.state.objectWipe.speedCode, 2);
    EXPECT_EQ(h.state.brushCount, 11);
}

TEST_F(TextTest, TextOutTakesTheNthObjectOfThePageOff) {
    // TEXTOUT n takes off brush startBrushCount + n - 1, so 3 gives 9 and 1 gives 7; a pause comes
    // before the UndoFX line and brushCount is not changed.
    h.state.pageOpen = 0;
    h.state.startBrushCount = 7;
    h.state.brushCount = 12;
    copyText(h.state.objectWipe.name, "wipe", kWipeWordSize);
    copyText(h.state.objectWipe.direction, "east", kWipeWordSize);
    h.state.objectWipe.speedCode = 1;
    run(translateTextOut, "3");
    run(translateTextOut, "1 pause 4");
    EXPECT_EQ(h.output(),
              "brushcount=9\nUndoFX(#BRUSH, brushcount, #REVEALLEFT, #SLOWSPEED)\n"
              "Wait(4000, #MILLISECONDS)\nbrushcount=7\nUndoFX(#BRUSH, brushcount, #REVEALLEFT, #SLOWSPEED)\n");
    EXPECT_EQ(h.state.brushCount, 12);
    std::string before = h.output();
    // With the page open TEXTOUT emits nothing, so the output stays as it was.
    h.state.pageOpen = 1;
    run(translateTextOut, "3");
    EXPECT_EQ(h.output(), before);
}

// An empty text is an object TEXTOUT counts, though it has no brush.
TEST(TextScriptTest, TextOutCountsEmptyTextsAsObjects) {
    testHost().reset();
    resetModuleOptions();
    ConversionResult result = convertText(
        "V3\nEVENT One\nTEXTWIPE wipe east\nTEXT 1 2 \"a\"\nTEXT 3 4 \"\"\nTEXT 5 6 \"c\"\n"
        "TEXTOUT 3\nTEXTOUT 2\nTEXTOUT 1\nEND\n");
    ASSERT_TRUE(result.converted);
    std::string body = programBody(result.text);
    // The flow part of the page begins after StartTimer(1); the search for the UndoFX lines starts
    // there.
    std::size_t flow = body.find("StartTimer(1)\n");
    ASSERT_NE(flow, std::string::npos);
    EXPECT_EQ(body.substr(body.find("brushcount=2\nUndoFX", flow)),
              "brushcount=2\nUndoFX(#BRUSH, brushcount, #REVEALLEFT, #NORMALSPEED)\n"
              "brushcount=1\nUndoFX(#BRUSH, brushcount, #REVEALLEFT, #NORMALSPEED)\n"
              "startbrushcount = 1\nendbrushcount = 3\n; END KESTRO1\n\nGoto(STARTSCRIPT)\n");
}

// ----------------------------------------------------------------------------
// TABS and MARGINS

TEST_F(TextTest, TabsKeepAtMostThirtyTwoStopsAndStopAtAWord) {
    // Forty stops are given but only the first 32 are kept, the last being 32.
    std::string many;
    for (int i = 1; i <= 40; ++i) many += std::to_string(i) + " ";
    run(translateTabs, many);
    EXPECT_EQ(h.state.tabStopCount, 32);
    EXPECT_EQ(h.state.tabStops[31], 32);
    // A new TABS line replaces the old stops; -1 values are skipped and reading stops after the 7
    // of "7x", so 9 is never read.
    run(translateTabs, "-1 -1 50 7x 9");
    EXPECT_EQ(h.state.tabStopCount, 2);
    EXPECT_EQ(h.state.tabStops[0], 50);
    EXPECT_EQ(h.state.tabStops[1], 7);
}

TEST_F(TextTest, MarginsOnSetBothAndAnyOtherWordClearsThem) {
    // The uppercase ON is accepted; "on" with no numbers keeps the margins already set; any other
    // word clears both, even with numbers after it.
    run(translateMargins, "ON 69 600");
    EXPECT_EQ(h.state.leftMargin, 69);
    EXPECT_EQ(h.state.rightMargin, 600);
    run(translateMargins, "on");
    EXPECT_EQ(h.state.leftMargin, 69);
    run(translateMargins, "off 10 20");
    EXPECT_EQ(h.state.leftMargin, 0);
    EXPECT_EQ(h.state.rightMargin, 0);
}

// ----------------------------------------------------------------------------
// Whole scripts

TEST(TextScriptTest, BrushNumbersMatchInBothPassesOfTwoPages) {
    // Loop script=0 makes the script end with End instead of jumping back to its start.
    testHost().reset();
    resetModuleOptions();
    ConvertOptions noLoop;
    noLoop.ini = "Loop script=0\n";
    // TEXTWIPE dump shows a text at once; a text under a wipe is undone in the definition part and
    // revealed in the flow part; page Two numbers its brushes on from 3, so its TEXTOUT 1 takes
    // brush 3.
    ConversionResult result = convertText(
        "V3\nEVENT One\nTEXTWIPE dump\nTEXT 1 2 \"a\"\nTEXTWIPE wipe east speed 2\nTEXT 3 4 \"b\"\nPAUSE 1\nTEXTOUT 2\nEND\n"
        "EVENT Two\nTEXTWIPE dump\nTEXT 5 6 \"c\"\nTEXTWIPE wipe west\nTEXT 7 8 \"d\" pause 2\nTEXTOUT 1\nEND\n",
        noLoop);
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN One\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "fontsizes={8}\nf$=\"topaz.font\"\nGosub(SETFONTEXT)\n"
              "brushcount=1\ndx=1\ndy=2\nt$=\"\"\nt$=AddStr(t$,\"a\")\nGosub(DRAWTEXT)\n" +
                  std::string(kShow) +
                  "brushcount=2\ndx=3\ndy=4\nt$=\"\"\nt$=AddStr(t$,\"b\")\nGosub(DRAWTEXT)\n" + kShow +
                  "Undo(#BRUSH,2)\nbasebrushcount = 1\nStartTimer(1)\n"
                  "brushcount=2\n"
                  "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #REVEALLEFT, #SLOWSPEED)\n"
                  "Wait(1000, #MILLISECONDS)\n"
                  "brushcount=2\nUndoFX(#BRUSH, brushcount, #REVEALLEFT, #SLOWSPEED)\n"
                  "startbrushcount = 1\nendbrushcount = 3\n; END KESTRO1\n\n"
                  "/**********************************************************************/\n\n"
                  "; BEGIN Two\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n"
                  "brushcount=3\ndx=5\ndy=6\nt$=\"\"\nt$=AddStr(t$,\"c\")\nGosub(DRAWTEXT)\n" + kShow +
                  "brushcount=4\ndx=7\ndy=8\nt$=\"\"\nt$=AddStr(t$,\"d\")\nGosub(DRAWTEXT)\n" + kShow +
                  "Undo(#BRUSH,4)\nbasebrushcount = 3\nStartTimer(1)\n"
                  "Wait(2000, #MILLISECONDS)\nbrushcount=4\n"
                  "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #REVEALRIGHT, #NORMALSPEED)\n"
                  "brushcount=3\nUndoFX(#BRUSH, brushcount, #REVEALRIGHT, #NORMALSPEED)\n"
                  "startbrushcount = 3\nendbrushcount = 5\n; END KESTRO2\n\n"
                  "End\n");
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

TEST(TextScriptTest, FontAndStyledTextPassTheStructuralCheck) {
    testHost().reset();
    resetModuleOptions();
    // Center alignment with margins adds the GETALIGN block after DRAWTEXT; the tab stop is
    // written before the last literal, and the escaped quote in the font name stays escaped.
    ConversionResult result = convertText(
        "V3\nEVENT P\nFONT \"Odd\\\"Name.font\" 20\nATTRIBUTES center\nMARGINS on 10 300\nTABS 50\n"
        "TEXT 1 2 \"x\\t[!v]\\\\\"\nEND\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN P\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "fontsizes={20}\nf$=\"Odd\\\"Name.font\"\nGosub(SETFONTEXT)\n"
              "SetFontStyle(#NORMAL)\nisshadow=0\nisedge=0\nisbevel=0\nisbg=0\nisunderline=0\n"
              "brushcount=1\ndx=1\ndy=2\nt$=\"\"\nt$=AddStr(t$,\"x\\t[[\")\nt$=AddStr(t$,scala_v)\n"
              "tabpos[0] = 50\ntp = 1\nt$=AddStr(t$,\"]]\\\\\")\nGosub(DRAWTEXT)\n"
              "align=#CENTER\nlmargin=10\nrmargin=300\nGosub(GETALIGN)\n" +
                  std::string(kShow) +
                  "basebrushcount = 1\nStartTimer(1)\n"
                  "startbrushcount = 1\nendbrushcount = 2\n; END KESTRO1\n\n"
                  "Goto(STARTSCRIPT)\n");
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

TEST(TextScriptTest, VersionOneObjectsKeepATextWipeButNotAWipeNumber) {
    // Real version-1 scripts set object wipes with TEXTWIPE as well as with
    // wipe numbers on the object lines; a number holds for its line only.
    testHost().reset();
    resetModuleOptions();
    ConvertOptions noLoop;
    noLoop.ini = "Loop script=0\n";
    // TEXTWIPE bob gives texts a and c #SCROLLWEST, while 33 on b's line gives #REVEALLEFT for
    // that line only; after TEXTWIPE dump text d is neither undone nor revealed.
    ConversionResult result = convertText(
        "V1\nEVENT A\nTEXTWIPE bob east speed 2\nTEXT 1 2 \"a\"\nTEXT 3 4 \"b\" 33\nTEXT 5 6 \"c\"\n"
        "TEXTWIPE dump\nTEXT 7 8 \"d\"\nEND\n",
        noLoop);
    auto text = [](int brush, int x, int y, const char* t) {
        return "brushcount=" + std::to_string(brush) + "\ndx=" + std::to_string(x) + "\ndy=" + std::to_string(y) +
               "\nt$=\"\"\nt$=AddStr(t$,\"" + t + "\")\nGosub(DRAWTEXT)\n" + kShow;
    };
    auto reveal = [](int brush, const char* effect) {
        return "brushcount=" + std::to_string(brush) +
               "\nDisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], " + effect + ", #SLOWSPEED)\n";
    };
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN A\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
                  "fontsizes={8}\nf$=\"topaz.font\"\nGosub(SETFONTEXT)\n" +
                  text(1, 1, 2, "a") + text(2, 3, 4, "b") + text(3, 5, 6, "c") + text(4, 7, 8, "d") +
                  "Undo(#BRUSH,1)\nUndo(#BRUSH,2)\nUndo(#BRUSH,3)\nbasebrushcount = 1\nStartTimer(1)\n" +
                  reveal(1, "#SCROLLWEST") + reveal(2, "#REVEALLEFT") + reveal(3, "#SCROLLWEST") +
                  "startbrushcount = 1\nendbrushcount = 5\n; END KESTRO1\n\nEnd\n");
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

}  // namespace
}  // namespace kestro::test
