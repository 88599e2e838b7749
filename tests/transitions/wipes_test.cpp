/*
 * Tests speedCodeFor's speed classes, translateWipe for page wipes and translateTextWipe for
 * object wipes, each handler run on one argument line against a shared TranslatorHarness state.
 * Later tests convert whole Scala scripts with convertText and compare the program body with the
 * expected text. The fixture resets the host and the module options before each test and gives
 * title.iff a picture size. The handler tests seed fields with marker values such as "old" and 7,
 * so a marker in an expected row shows which fields a line leaves untouched. The expected script
 * text is built from shared page headers, load lines and page endings.
 */
#include <gtest/gtest.h>

#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"
#include "transitions/wipes.h"

namespace kestro::test {
namespace {

// Options for whole scripts that end with "End".
ConvertOptions withoutLoop() {
    ConvertOptions options;
    options.ini = "Loop script=0\n";
    return options;
}

class WipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears host and module option state left by earlier tests; the picture size is
        // registered for the PICTURE title.iff lines of the whole-script tests.
        testHost().reset();
        resetModuleOptions();
        testHost().pictureSizes["title.iff"] = {640, 480};
    }

    // Runs one handler on the arguments of its line.
    int run(int (*handler)(ConversionState&), const std::string& arguments) {
        // The handler reads its arguments from the harness text, so the newline ends the line as a
        // script line would; the handler's return value is passed back unchanged.
        h.setText(arguments + "\n");
        return handler(h.state);
    }

    // Built with empty text; its state persists across run calls within one test, which is why the
    // loops reset the fields they check before each row.
    TranslatorHarness h{""};
};

// Plain copy of the compared WipeSettings fields, with the word arrays held as strings so
// EXPECT_EQ can compare them by value and print them.
struct Wipe {
    std::string name, direction, modifier1, modifier2;
    int32_t speedCode;
    int32_t scalaSpeed;
};

Wipe wipeOf(const WipeSettings& settings) {
    return {settings.name, settings.direction, settings.modifier1, settings.modifier2, settings.speedCode,
            settings.scalaSpeed};
}

// Compares every field, so one expected row pins the words and both speeds at once.
bool operator==(const Wipe& a, const Wipe& b) {
    return a.name == b.name && a.direction == b.direction && a.modifier1 == b.modifier1 &&
           a.modifier2 == b.modifier2 && a.speedCode == b.speedCode && a.scalaSpeed == b.scalaSpeed;
}

// Prints the fields between bars so a failed comparison shows which one differs; an empty word
// shows as nothing between two bars.
std::ostream& operator<<(std::ostream& stream, const Wipe& wipe) {
    return stream << "{" << wipe.name << "|" << wipe.direction << "|" << wipe.modifier1 << "|" << wipe.modifier2
                  << "|" << wipe.speedCode << "|" << wipe.scalaSpeed << "}";
}

// ----------------------------------------------------------------------------
// Speed classes

TEST(SpeedCodeTest, ClassesDecideTheLimits) {
    // Each row gives a wipe name, a Scala speed and the speed code expected back: 0 normal, 1
    // slow, 2 fast, as codeSpeedWord reads them, and -1 for no speed.
    struct Row {
        const char* name;
        int32_t speed;
        int32_t code;
    };
    // Rows sit on both sides of the limits: for line, 6 is slow, 7 and 15 are normal and 16 is
    // fast; push and strangepush are slow at 9, t2 is normal at 10 and smooth is fast at 21; wipe
    // is slow at 3, fade normal at 4 and fast at 12, and the empty name is fast at 8. Only -1
    // stays -1; 0 and -5 both come out slow.
    const Row rows[] = {
        {"line", 6, 1},   {"line", 7, 0},   {"line", 15, 0},    {"BGCRAWL", 16, 2}, {"smallblend", 6, 1},
        {"push", 9, 1},   {"t2", 10, 0},    {"Crawl", 20, 0},   {"smooth", 21, 2},  {"strangepush", 9, 1},
        {"wipe", 3, 1},   {"fade", 4, 0},   {"checker", 7, 0},  {"fade", 12, 2},    {"", 8, 2},
        {"wipe", 0, 1},   {"line", -5, 1},  {"push", -1, -1},   {"", -1, -1},
    };
    for (const Row& row : rows) {
        // The streamed name and speed label a failing row.
        EXPECT_EQ(speedCodeFor(row.name, row.speed), row.code) << row.name << " " << row.speed;
    }
}

// ----------------------------------------------------------------------------
// WIPE

TEST_F(WipeTest, WipeReadsNameDirectionAndSpeed) {
    struct Row {
        const char* line;
        Wipe expected;
    };
    // A page wipe copies its second word into the direction and both modifiers, while a second
    // word of speed leaves all three as they were. The first speed followed by a number sets both
    // speeds and a later one is ignored; speed without a number, or no speed at all, gives -1 for
    // both. With no word after the name the three words are emptied.
    const Row rows[] = {
        {"fade speed 12", {"fade", "old", "old", "old", 2, 12}},
        {"push east speed 15", {"push", "east", "east", "east", 0, 15}},
        {"fade", {"fade", "", "", "", -1, -1}},
        {"crawl speed 9", {"crawl", "old", "old", "old", 1, 9}},
        {"line speed 16", {"line", "old", "old", "old", 2, 16}},
        {"wipe speed 16", {"wipe", "old", "old", "old", 2, 16}},
        {"fade bycolor 0 speed 5", {"fade", "bycolor", "bycolor", "bycolor", 0, 5}},
        {"bob easeout", {"bob", "easeout", "easeout", "easeout", -1, -1}},
        {"smooth north speed", {"smooth", "north", "north", "north", -1, -1}},
        {"fade speed", {"fade", "old", "old", "old", -1, -1}},
        {"checker south x y speed 5 speed 99", {"checker", "south", "south", "south", 0, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Resetting the flag and seeding the words with old lets each row show both that the
        // handler sets the flag and which words it leaves untouched.
        h.state.pageHasWipe = 0;
        copyText(h.state.pageWipe.direction, "old", kWipeWordSize);
        copyText(h.state.pageWipe.modifier1, "old", kWipeWordSize);
        copyText(h.state.pageWipe.modifier2, "old", kWipeWordSize);
        EXPECT_EQ(run(translateWipe, row.line), 0);
        EXPECT_EQ(wipeOf(h.state.pageWipe), row.expected);
        EXPECT_EQ(h.state.pageHasWipe, 1);
    }
    // Reading WIPE arguments writes nothing for any of these names.
    EXPECT_EQ(h.output(), "");
}

TEST_F(WipeTest, CutBlankAndLinkLeaveTheFlagAlone) {
    // Each line runs twice: after a fade, to see what it keeps, and then on a page with no wipe,
    // to see that it does not set the flag.
    for (const char* line : {"cut speed 3", "BLANK speed 30", "link"}) {
        SCOPED_TRACE(line);
        h.state.pageHasWipe = 0;
        run(translateWipe, "fade east speed 9");
        run(translateWipe, line);
        // The name becomes the line's first word as written, BLANK still upper case; the direction
        // and modifiers stay east from the fade, and both speeds become 0 whatever speed the line
        // gives.
        EXPECT_EQ(wipeOf(h.state.pageWipe), (Wipe{std::string(line).substr(0, std::string(line).find(' ')), "east",
                                                   "east", "east", 0, 0}));
        EXPECT_EQ(h.state.pageHasWipe, 1);
        h.state.pageHasWipe = 0;
        run(translateWipe, line);
        // These names do not raise the flag themselves, which is why a fresh page with them is
        // shown without a transition further down.
        EXPECT_EQ(h.state.pageHasWipe, 0);
    }
}

TEST_F(WipeTest, CcccutKeepsACopyOfThePageOnScreen) {
    run(translateWipe, "ccccut speed 3");
    // The copy is requested as soon as the WIPE line is read, which the whole-script test shows as
    // MAKEBGPICCOPY ahead of the load lines.
    EXPECT_EQ(h.output(), "Gosub(MAKEBGPICCOPY)\n");
    EXPECT_EQ(h.state.pageHasWipe, 1);
}

TEST_F(WipeTest, WipeIsIgnoredInTheFlowPass) {
    // With no page open the handler does nothing: no output, and neither the flag nor the name
    // changes.
    h.state.pageOpen = 0;
    run(translateWipe, "ccccut speed 3");
    EXPECT_EQ(h.output(), "");
    EXPECT_EQ(h.state.pageHasWipe, 0);
    EXPECT_STREQ(h.state.pageWipe.name, "");
}

TEST_F(WipeTest, LongWordsAreCut) {
    std::string word(300, 'w');
    run(translateWipe, word + " " + word);
    // Both words are cut to 127 characters whatever their length.
    EXPECT_EQ(std::string(h.state.pageWipe.name), word.substr(0, 127));
    EXPECT_EQ(std::string(h.state.pageWipe.direction), word.substr(0, 127));
}

TEST_F(WipeTest, VersionOneWipeNumbers) {
    struct Row {
        const char* line;
        int32_t hadWipe;
        Wipe expected;
        int32_t hasWipe;
    };
    // Version-1 numbers index kVersion1Wipes: 33 is wipe east, 2 is fade with no direction so the
    // old one stays, and 24x reads as 24, bob, whose direction the following west replaces. A
    // second number such as 5 is ignored. 1, out-of-range numbers and a number too large for 32
    // bits all become cut with both speeds 0, which keeps the flag as it was.
    const Row rows[] = {
        {"33", 0, {"wipe", "east", "east", "east", -1, -1}, 1},
        {"33 5", 0, {"wipe", "east", "east", "east", -1, -1}, 1},
        {"33 5 speed 2", 0, {"wipe", "east", "east", "east", 1, 2}, 1},
        {"24x west", 0, {"bob", "west", "west", "west", -1, -1}, 1},
        {"2 speed 12", 0, {"fade", "old", "old", "old", 2, 12}, 1},
        {"1", 0, {"cut", "old", "old", "old", 0, 0}, 0},
        {"99 4", 0, {"cut", "old", "old", "old", 0, 0}, 0},
        {"0", 1, {"cut", "old", "old", "old", 0, 0}, 1},
        {"99999999999", 0, {"cut", "old", "old", "old", 0, 0}, 0},
    };
    // Set once for all rows; this version makes translateWipe treat a leading number as a table
    // index.
    h.state.scriptVersion = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        h.state.pageHasWipe = row.hadWipe;
        copyText(h.state.pageWipe.direction, "old", kWipeWordSize);
        copyText(h.state.pageWipe.modifier1, "old", kWipeWordSize);
        copyText(h.state.pageWipe.modifier2, "old", kWipeWordSize);
        run(translateWipe, row.line);
        EXPECT_EQ(wipeOf(h.state.pageWipe), row.expected);
        EXPECT_EQ(h.state.pageHasWipe, row.hasWipe);
    }
}

TEST_F(WipeTest, NumbersAreNamesInLaterVersions) {
    // From version 3 on the number is kept as the wipe's name, and with no further words the
    // direction, modifiers and speeds are cleared.
    h.state.scriptVersion = 3;
    run(translateWipe, "33");
    EXPECT_EQ(wipeOf(h.state.pageWipe), (Wipe{"33", "", "", "", -1, -1}));
}

// ----------------------------------------------------------------------------
// TEXTWIPE

TEST_F(WipeTest, TextWipeReadsWordsByPosition) {
    struct Row {
        const char* line;
        Wipe expected;
        int32_t hasWipe;
    };
    // Text wipes fill direction, modifier1 and modifier2 in turn from the words after the name; a
    // slot that meets the word speed is left as it was and the number after speed is skipped, so
    // bob speed 2 east puts east into modifier1. Slots with no word left are emptied. loop and
    // boomerang read as bob, incwave and DecWave as sinus. Only dump clears the flag, and it
    // leaves every field but the name as seeded.
    const Row rows[] = {
        {"loop north easeout", {"bob", "north", "easeout", "", -1, -1}, 1},
        {"boomerang west", {"bob", "west", "", "", -1, -1}, 1},
        {"incwave", {"sinus", "", "", "", -1, -1}, 1},
        {"DecWave east speed 9", {"sinus", "east", "old1", "", 2, 9}, 1},
        {"bob speed 2 east", {"bob", "old", "east", "", 1, 2}, 1},
        {"bob east easeout speed 6", {"bob", "east", "easeout", "old2", 0, 6}, 1},
        {"fade bycolor 0 x y speed 9", {"fade", "bycolor", "0", "x", 2, 9}, 1},
        {"smallblend south speed 6", {"smallblend", "south", "old1", "", 1, 6}, 1},
        {"xword speed", {"xword", "old", "", "", -1, -1}, 1},
        {"wipe speed 3 speed", {"wipe", "old", "old1", "", 1, 3}, 1},
        {"", {"", "", "", "", -1, -1}, 1},
        {"dump speed 1", {"dump", "old", "old1", "old2", 7, 7}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        WipeSettings& wipe = h.state.objectWipe;
        copyText(wipe.direction, "old", kWipeWordSize);
        copyText(wipe.modifier1, "old1", kWipeWordSize);
        copyText(wipe.modifier2, "old2", kWipeWordSize);
        // Seeding 7 into both speeds shows which rows leave the speeds alone; a row with no speed
        // word puts -1 back.
        wipe.speedCode = wipe.scalaSpeed = 7;
        // The flag starts at the opposite of the expected value, so every row proves that it sets
        // or clears it.
        h.state.objectHasWipe = 1 - row.hasWipe;
        EXPECT_EQ(run(translateTextWipe, row.line), 0);
        EXPECT_EQ(wipeOf(wipe), row.expected);
        EXPECT_EQ(h.state.objectHasWipe, row.hasWipe);
    }
    EXPECT_EQ(h.output(), "");
}

TEST_F(WipeTest, TextWipeLinkKeepsTheSpeedAndActsInBothPasses) {
    // bob east speed 12 sets the direction and speeds, and dump then clears the flag while keeping
    // them.
    run(translateTextWipe, "bob east speed 12");
    run(translateTextWipe, "dump");
    EXPECT_EQ(h.state.objectHasWipe, 0);
    h.state.pageOpen = 0;
    // With no page open, link still sets the flag and its name, keeps bob's direction and speeds
    // instead of taking speed 1, and the modifiers stay empty.
    run(translateTextWipe, "link speed 1");
    EXPECT_EQ(h.state.objectHasWipe, 1);
    EXPECT_EQ(wipeOf(h.state.objectWipe), (Wipe{"link", "east", "", "", 2, 12}));
}

// ----------------------------------------------------------------------------
// Whole scripts: the page set-up shows the background with its wipe

const char kPageOne[] = "/**********************************************************************/\n\n"
                        "; BEGIN P\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n";
const char kPageTwo[] = "/**********************************************************************/\n\n"
                        "; BEGIN Q\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n";
// The lines that load title.iff as background picture 1 and start the page timer, the same on
// every page showing that picture.
const char kLoad[] = "usepal = FALSE\nf$ = \"title.iff\"\nGosub(LOADBG)\nSelectBGPic(1)\n"
                     "basebrushcount = 1\nStartTimer(1)\n";

std::string pageEnd(int label) {
    // Each page ends with its own label number; endbrushcount stays 1 on these pages, which draw
    // no brushes.
    return "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO" + std::to_string(label) + "\n\n";
}

std::string convertedBody(const std::string& scala) {
    // The conversion must succeed and pass the structure check; only the program body is compared.
    ConversionResult result = convertText(scala, withoutLoop());
    EXPECT_TRUE(result.converted);
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
    return programBody(result.text);
}

TEST_F(WipeTest, PagesAreShownWithTheirWipe) {
    // P's fade is written with its Scala speed as a number and a black colour argument. Q's ccccut
    // asks for the page copy before the picture is loaded and then shows the page through
    // CCCCUTBG.
    EXPECT_EQ(convertedBody("V3\nEVENT P\nPICTURE title.iff\nWIPE fade speed 12\nEND\n"
                            "EVENT Q\nWIPE ccccut\nPICTURE title.iff\nEND\n"),
              std::string(kPageOne) + kLoad + "DisplayTransitionFX(1,#FADE,12,$000000)\nGosub(FREEBRUSHES)\n" +
                  pageEnd(1) + kPageTwo + "Gosub(MAKEBGPICCOPY)\n" + kLoad + "Gosub(CCCCUTBG)\n" + pageEnd(2) +
                  "End\n");
}

TEST_F(WipeTest, CutBlankAndLinkOnAFreshPageShowItWithoutTransition) {
    // With these names the page is shown plainly with DisplayBGPic, whatever speed the line gives.
    for (const char* wipe : {"cut", "blank", "link"}) {
        SCOPED_TRACE(wipe);
        EXPECT_EQ(convertedBody(std::string("V3\nEVENT P\nPICTURE title.iff\nWIPE ") + wipe + " speed 5\nEND\n"),
                  std::string(kPageOne) + kLoad + "DisplayBGPic(1)\nGosub(FREEBRUSHES)\n" + pageEnd(1) + "End\n");
    }
}

TEST_F(WipeTest, ALaterCutBlankOrLinkReplacesTheWipe) {
    // A cut after a fade is written as the cut, DisplayBGPic; on page Q link repeats the cut left
    // by page P, so Q is shown the same way.
    EXPECT_EQ(convertedBody("V3\nEVENT P\nPICTURE title.iff\nWIPE fade speed 12\nWIPE cut\nEND\n"
                            "EVENT Q\nPICTURE title.iff\nWIPE swiss\nWIPE link\nEND\n"),
              std::string(kPageOne) + kLoad + "DisplayBGPic(1)\nGosub(FREEBRUSHES)\n" + pageEnd(1) + kPageTwo +
                  kLoad + "DisplayBGPic(1)\nGosub(FREEBRUSHES)\n" + pageEnd(2) + "End\n");
    // Here link on page Q follows P's fade: it repeats #FADE at link's own speed code 0,
    // #NORMALSPEED, with a bare closing instead of the fade's number and colour. On page R blank
    // is no table name, so the options' default is written, #RANDOMEFFECT at normal speed.
    EXPECT_EQ(convertedBody("V3\nEVENT P\nPICTURE title.iff\nWIPE fade speed 12\nEND\n"
                            "EVENT Q\nPICTURE title.iff\nWIPE swiss speed 2\nWIPE link\nEND\n"
                            "EVENT R\nBLANK 8 8\nWIPE pers\nWIPE blank\nEND\n"),
              std::string(kPageOne) + kLoad + "DisplayTransitionFX(1,#FADE,12,$000000)\nGosub(FREEBRUSHES)\n" +
                  pageEnd(1) + kPageTwo + kLoad + "DisplayTransitionFX(1,#FADE,#NORMALSPEED)\nGosub(FREEBRUSHES)\n" +
                  pageEnd(2) +
                  "/**********************************************************************/\n\n"
                  "; BEGIN R\nGosub(KESTRO3)\nGoto(KESTRO2)\nLabel(KESTRO3)\nisevent=FALSE\nClearEvents()\n"
                  "CreateBGPic(1, 8, 8)\nSelectBGPic(1)\nbasebrushcount = 1\nStartTimer(1)\n"
                  "DisplayTransitionFX(1,#RANDOMEFFECT,#NORMALSPEED)\nGosub(FREEBRUSHES)\n" +
                  pageEnd(3) + "End\n");
}

TEST_F(WipeTest, AWipeWithoutSpeedRunsAtTheOptionSpeed) {
    ConvertOptions options;
    // Background speed option 2 and object speed option 0 are read on the option scale, where 0 is
    // slow and 2 fast.
    options.ini = "Loop script=0\nBGPic FX speed=2\nObject FX speed=0\n";
    ConversionResult result = convertText("V3\nEVENT P\nBLANK 8 8\nWIPE wipe east\nTEXTWIPE bob east\nTEXT 1 2 \"a\"\n"
                                          "TEXTWIPE bob east speed 5\nTEXT 1 3 \"b\"\nEND\n",
                                          options);
    // The page wipe with no speed takes option 2, #FASTSPEED; the first text wipe takes object
    // option 0, #SLOWSPEED, while the second, speed 5, carries its own code 0, #NORMALSPEED. bob
    // east brings each text in with #SCROLLWEST, from the side opposite its direction.
    EXPECT_EQ(programBody(result.text),
              std::string(kPageOne) +
                  "CreateBGPic(1, 8, 8)\nSelectBGPic(1)\nfontsizes={8}\nf$=\"topaz.font\"\nGosub(SETFONTEXT)\n"
                  "brushcount=1\ndx=1\ndy=2\nt$=\"\"\nt$=AddStr(t$,\"a\")\nGosub(DRAWTEXT)\n"
                  "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n"
                  "brushcount=2\ndx=1\ndy=3\nt$=\"\"\nt$=AddStr(t$,\"b\")\nGosub(DRAWTEXT)\n"
                  "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n"
                  "Undo(#BRUSH,1)\nUndo(#BRUSH,2)\nbasebrushcount = 1\nStartTimer(1)\n"
                  "DisplayTransitionFX(1,#REVEALLEFT,#FASTSPEED)\nGosub(FREEBRUSHES)\n"
                  "brushcount=1\n"
                  "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #SCROLLWEST, #SLOWSPEED)\n"
                  "brushcount=2\n"
                  "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #SCROLLWEST, #NORMALSPEED)\n"
                  "startbrushcount = 1\nendbrushcount = 3\n; END KESTRO1\n\n"
                  "End\n");
}

TEST_F(WipeTest, VersionOneScriptsDecodeWipeNumbers) {
    // WIPE 33 decodes to wipe east, #REVEALLEFT, at normal speed since it has no speed of its own;
    // 99 is outside the table and the page is shown as a cut.
    EXPECT_EQ(convertedBody("V1\nEVENT P\nPICTURE title.iff\nWIPE 33\nEND\nEVENT Q\nPICTURE title.iff\nWIPE 99\nEND\n"),
              std::string(kPageOne) + kLoad + "DisplayTransitionFX(1,#REVEALLEFT,#NORMALSPEED)\nGosub(FREEBRUSHES)\n" +
                  pageEnd(1) + kPageTwo + kLoad + "DisplayBGPic(1)\nGosub(FREEBRUSHES)\n" + pageEnd(2) + "End\n");
}

}  // namespace
}  // namespace kestro::test
