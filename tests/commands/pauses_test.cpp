/*
 * Tests the PAUSE command and the pause option that objects take. pauseIn runs one PAUSE line in
 * the flow pass of a page named Intro (label KESTRO1) under the given converter options. The small
 * option helpers each change one default field. pauseOption drives readPauseOption, and the emit
 * tests call the millisecond and second writers directly. A whole-script test checks the waits,
 * jumps and loop-back of two pages together.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/pauses.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

class PausesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
    }
};

// PAUSE in the flow pass of page KESTRO1 (Intro), which began at brush 4
// with brushCount 9.
std::string pauseIn(const std::string& line, const ConverterOptions& options = {}, int32_t hasButtons = 0) {
    // pageOpen 0 selects the flow pass. The two brush counts are written as startbrushcount and
    // endbrushcount before any jump, as kJumpToIntro shows with 4 and 9.
    TranslatorHarness h(line);
    h.options = options;
    h.state.pageOpen = 0;
    h.state.startBrushCount = 4;
    h.state.brushCount = 9;
    h.state.pageHasButtons = hasButtons;
    addPageName(h.pages, "Intro");
    translatePause(h.state);
    return h.output();
}

// Timed waits become WaitTimer on timer 1 instead of Wait.
ConverterOptions accurate() {
    ConverterOptions options;
    options.accuratePause = 1;
    return options;
}

ConverterOptions noPauseEnd() {
    ConverterOptions options;
    options.emulatePauseEnd = 0;
    return options;
}

ConverterOptions noLoop() {
    ConverterOptions options;
    options.loopScript = 0;
    return options;
}

ConverterOptions noPausePage() {
    ConverterOptions options;
    options.emulatePausePage = 0;
    return options;
}

// What -1 becomes on a page with buttons: it loops on WaitEvent until isevent changes.
const char kEventLoop[] = "While(isevent=FALSE)\n   WaitEvent()\nWend\nReturn\n";
const char kJumpToIntro[] = "startbrushcount = 4\nendbrushcount = 9\nGosub(KESTRO1)\nGoto(KESTRO1)\n";

TEST_F(PausesTest, TimedWaits) {
    // Seconds are multiplied by 1000 and truncated to milliseconds.
    EXPECT_EQ(pauseIn("2.5\n"), "Wait(2500, #MILLISECONDS)\n");
    EXPECT_EQ(pauseIn("2.5\n", accurate()), "WaitTimer(1, 2500)\n");
    EXPECT_EQ(pauseIn("1.005\n"), "Wait(1004, #MILLISECONDS)\n");  // 1004.999... truncated
    EXPECT_EQ(pauseIn("1.320\n"), "Wait(1320, #MILLISECONDS)\n");
    EXPECT_EQ(pauseIn(".5\n"), "Wait(500, #MILLISECONDS)\n");
    // A name after the number is not treated as a page to jump to.
    EXPECT_EQ(pauseIn("3 Intro\n"), "Wait(3000, #MILLISECONDS)\n");
    // Results past the 32-bit range are held at 2147483647 ms, both from exponents and from long
    // whole numbers.
    EXPECT_EQ(pauseIn("1e10\n"), "Wait(2147483647, #MILLISECONDS)\n");
    // Whole numbers are read without the C library, as it reads them.
    EXPECT_EQ(pauseIn("+4\n"), "Wait(4000, #MILLISECONDS)\n");
    // Hex, exponents and trailing letters are accepted, as the next lines show.
    EXPECT_EQ(pauseIn("0x10\n"), "Wait(16000, #MILLISECONDS)\n");
    EXPECT_EQ(pauseIn("5e1\n"), "Wait(50000, #MILLISECONDS)\n");
    EXPECT_EQ(pauseIn("1234567891\n"), "Wait(2147483647, #MILLISECONDS)\n");
    EXPECT_EQ(pauseIn("7seconds\n"), "Wait(7000, #MILLISECONDS)\n");
}

TEST_F(PausesTest, NoWaitForZeroNegativeOrTheOptionOff) {
    // Zero and negative values other than -1 write nothing. Turning off emulatePauseEnd suppresses
    // timed waits.
    EXPECT_EQ(pauseIn("0\n"), "");
    EXPECT_EQ(pauseIn("-3\n"), "");
    EXPECT_EQ(pauseIn("5\n", noPauseEnd()), "");
}

TEST_F(PausesTest, MinusOneWaitsForAClickOrAButton) {
    // -1 ignores emulatePauseEnd. "-1.0" counts as -1.
    EXPECT_EQ(pauseIn("-1\n"), "WaitLeftMouse()\n");
    EXPECT_EQ(pauseIn("-1\n", noPauseEnd()), "WaitLeftMouse()\n");
    EXPECT_EQ(pauseIn("-1.0\n", {}, 1), kEventLoop);
    EXPECT_EQ(pauseIn("-1\n", noPauseEnd(), 1), kEventLoop);
}

TEST_F(PausesTest, PauseEndLoopsOrEnds) {
    // With looping on, END returns to STARTSCRIPT. With looping off, the number after END is
    // waited first, then End is written.
    EXPECT_EQ(pauseIn("END\n"), "startbrushcount = 4\nendbrushcount = 9\nGoto(STARTSCRIPT)\n");
    EXPECT_EQ(pauseIn("end 2\n", noLoop()), "Wait(2000, #MILLISECONDS)\nEnd\n");
}

TEST_F(PausesTest, PauseWithAPageNameWaitsThenJumps) {
    // A name before the number waits, then calls the named page and loops back to the current one.
    EXPECT_EQ(pauseIn("Intro 3\n"), std::string("Wait(3000, #MILLISECONDS)\n") + kJumpToIntro);
    EXPECT_EQ(pauseIn("Intro 3\n", accurate()), std::string("WaitTimer(1, 3000)\n") + kJumpToIntro);
    // Page names match in any case.
    EXPECT_EQ(pauseIn("intro\n", noPauseEnd()), kJumpToIntro);
    // A name that the number conversion would take for infinity is a name.
    EXPECT_EQ(pauseIn("Info\n"), "startbrushcount = 4\nendbrushcount = 9\nGosub(KESTRO2)\nGoto(KESTRO1)\n");
}

TEST_F(PausesTest, ABarePauseWritesNothing) {
    // A bare or empty-quoted name writes nothing, even when a number follows.
    EXPECT_EQ(pauseIn("\n"), "");
    EXPECT_EQ(pauseIn("\"\" 2\n"), "");
}

// The harness is left in the definition pass. Two calls show the blank background only once.
TEST_F(PausesTest, TheDefinitionPassOnlyShowsTheBackground) {
    TranslatorHarness h("2\n");
    h.state.background.kind = kBackgroundBlank;
    h.state.background.width = 320;
    h.state.background.height = 256;
    translatePause(h.state);
    translatePause(h.state);
    EXPECT_EQ(h.output(), "CreateBGPic(1, 320, 256)\nSelectBGPic(1)\n");
    // The cursor is still on '2', so the argument is not consumed in this pass.
    EXPECT_EQ(*h.reader.cursor, '2');
}

// ----------------------------------------------------------------------------
// Object pauses

std::string pauseOption(const std::string& line, const ConverterOptions& options = {}) {
    TranslatorHarness h(line);
    h.options = options;
    readPauseOption(h.state);
    return h.output();
}

TEST_F(PausesTest, ThePauseOptionOfObjects) {
    // A zero or missing value gives Wait(0). Turning off emulatePausePage drops both the timed
    // wait and the click wait.
    EXPECT_EQ(pauseOption("pause 0.5\n"), "Wait(500, #MILLISECONDS)\n");
    EXPECT_EQ(pauseOption("PAUSE -1\n"), "WaitLeftMouse()\n");
    EXPECT_EQ(pauseOption("pause 0\n"), "Wait(0, #MILLISECONDS)\n");
    EXPECT_EQ(pauseOption("pause\n"), "Wait(0, #MILLISECONDS)\n");
    EXPECT_EQ(pauseOption("pause 0.5\n", noPausePage()), "");
    EXPECT_EQ(pauseOption("pause -1\n", noPausePage()), "");
}

TEST_F(PausesTest, ThePauseOptionLeavesTheNextOptionToItsCaller) {
    TranslatorHarness h("pause 2.5  wipe\n");
    readPauseOption(h.state);
    EXPECT_EQ(h.output(), "Wait(2500, #MILLISECONDS)\n");
    // Reading stops after the number and skips the spaces, leaving the cursor on the next option
    // word.
    EXPECT_EQ(std::string(h.reader.cursor), "wipe\n");
}

TEST_F(PausesTest, AnotherOptionWordIsConsumedWithoutOutput) {
    TranslatorHarness h("wipe 2\n");
    readPauseOption(h.state);
    EXPECT_EQ(h.output(), "");
    // Any other option word is consumed, leaving the cursor on its argument.
    EXPECT_EQ(std::string(h.reader.cursor), "2\n");
}

TEST_F(PausesTest, ObjectPausesInMillisecondsAndSeconds) {
    TranslatorHarness on("");
    // Milliseconds are seconds times 1000, and negative values are written unchanged. Only exactly
    // -1 becomes WaitLeftMouse; seconds are written unchanged, including 0.
    emitPauseMilliseconds(on.state, 1.5);
    emitPauseMilliseconds(on.state, -0.25);
    emitPauseMilliseconds(on.state, -1);
    emitPauseSeconds(on.state, 3);
    emitPauseSeconds(on.state, 0);
    emitPauseSeconds(on.state, -1);
    EXPECT_EQ(on.output(),
              "Wait(1500, #MILLISECONDS)\nWait(-250, #MILLISECONDS)\nWaitLeftMouse()\n"
              "Wait(3, #SECONDS)\nWait(0, #SECONDS)\nWaitLeftMouse()\n");
    TranslatorHarness off("");
    off.options.emulatePausePage = 0;
    emitPauseMilliseconds(off.state, 1.5);
    emitPauseSeconds(off.state, -1);
    EXPECT_EQ(off.output(), "");
}

// ----------------------------------------------------------------------------
// Whole scripts

// A conversion with the given kestro.ini text.
ConvertOptions withIni(const char* ini) {
    ConvertOptions options;
    options.ini = ini;
    return options;
}

TEST_F(PausesTest, PagesThatWaitJumpAndEnd) {
    // Neither page draws anything, so both brush counts stay 1. The jump to Main calls KESTRO2 and
    // returns to KESTRO1. PAUSE -1 still waits for a click even with accurate pauses on.
    ConversionResult result = convertText(
        "V3\n"
        "EVENT Intro\n"
        "PAUSE 2\n"
        "PAUSE Main 1.5\n"
        "END\n"
        "EVENT Main\n"
        "PAUSE -1\n"
        "PAUSE END\n"
        "END\n",
        withIni("Loop script=1\nAccurate pause=1\n"));
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN Intro\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "WaitTimer(1, 2000)\n"
              "WaitTimer(1, 1500)\n"
              "startbrushcount = 1\nendbrushcount = 1\nGosub(KESTRO2)\nGoto(KESTRO1)\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "/**********************************************************************/\n\n"
              "; BEGIN Main\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "WaitLeftMouse()\n"
              "startbrushcount = 1\nendbrushcount = 1\nGoto(STARTSCRIPT)\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO2\n\n"
              "Goto(STARTSCRIPT)\n");
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

}  // namespace
}  // namespace kestro::test
