/*
 * Tests the PICTURE, BLANK, RESOLUTION and PALETTE translators and the background emitter, first
 * one line at a time through a TranslatorHarness, then as whole converted scripts. The test host
 * answers picture size queries from its pictureSizes table, which SetUp fills with title.iff at
 * 640 by 480. The expected results show several rules. Background text is held until a palette
 * arrives or emitBackground is called, and the first background measured fixes the display size. A
 * closed page, the flow pass, leaves state and output untouched.
 */
#include <gtest/gtest.h>

#include <utility>

#include "commands/background.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// Options for whole scripts that end with "End".
ConvertOptions withoutLoop() {
    ConvertOptions options;
    // Under Loop script=0 the expected bodies end with End instead of Goto(STARTSCRIPT).
    options.ini = "Loop script=0\n";
    return options;
}

class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
        // Registered after the reset, which would otherwise clear it.
        testHost().pictureSizes["title.iff"] = {640, 480};
    }

    // Runs one handler on the arguments of its line.
    static int run(TranslatorHarness& h, int (*handler)(ConversionState&), const std::string& arguments) {
        h.setText(arguments + "\n");
        // Returns the handler's result so that tests can check error codes such as
        // kCannotLoadPicture.
        return handler(h.state);
    }
};

// The header every page named P begins with; the first page gets the label KESTRO1.
const char kPage[] = "/**********************************************************************/\n\n"
                     "; BEGIN P\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n";

// ----------------------------------------------------------------------------
// PALETTE and the emitter

TEST_F(BackgroundTest, PaletteAfterPictureWritesTheLoadAtOnce) {
    TranslatorHarness h("");
    // PICTURE alone writes nothing: the load waits for the palette.
    ASSERT_EQ(run(h, translatePicture, "work:pics/title.iff"), 0);
    EXPECT_EQ(h.output(), "");
    ASSERT_EQ(run(h, translatePalette, "000 FFF"), 0);
    // The colour list ends with -1, and the emitted background is recorded in backgroundEmitted.
    EXPECT_EQ(h.output(),
              "usepal = TRUE\n"
              "c[0]=$0 c[1]=$ffffff c[2]=-1\n"
              "f$ = \"work:pics/title.iff\"\nGosub(LOADBG)\n"
              "SelectBGPic(1)\n");
    EXPECT_EQ(h.state.backgroundEmitted, 1);
}

TEST_F(BackgroundTest, ShortColoursAreWidenedLongOnesKept) {
    TranslatorHarness h("");
    run(h, translatePicture, "title.iff");
    // Tabs separate values like blanks. Three-digit values double each digit (F80 becomes
    // $ff8800), "fc" becomes $ffcc as 0fc would, and six- or four-digit values are kept as read.
    run(h, translatePalette, "F80 00F 12AB56 0FFF\tfc");
    EXPECT_EQ(h.output(),
              "usepal = TRUE\n"
              "c[0]=$ff8800 c[1]=$ff c[2]=$12ab56 c[3]=$fff c[4]=$ffcc c[5]=-1\n"
              "f$ = \"title.iff\"\nGosub(LOADBG)\n"
              "SelectBGPic(1)\n");
}

TEST_F(BackgroundTest, PaletteStopsAtTheFirstValueThatIsNotHexadecimal) {
    TranslatorHarness h("");
    // Reading stops at xyz, keeping one colour; a leading minus is no hexadecimal digit, so the
    // second line keeps none.
    run(h, translatePalette, "000 xyz FFF");
    EXPECT_EQ(h.state.paletteCount, 1);
    run(h, translatePalette, "-123 456");
    EXPECT_EQ(h.state.paletteCount, 0);
}

TEST_F(BackgroundTest, EmptyPaletteClearsTheColoursAndStillEmits) {
    TranslatorHarness h("");
    // The count is preset to 3 to show that an empty PALETTE empties it and writes usepal = FALSE.
    h.state.paletteCount = 3;
    run(h, translatePicture, "title.iff");
    run(h, translatePalette, "");
    EXPECT_EQ(h.state.paletteCount, 0);
    EXPECT_EQ(h.output(), "usepal = FALSE\nf$ = \"title.iff\"\nGosub(LOADBG)\nSelectBGPic(1)\n");
}

TEST_F(BackgroundTest, PaletteKeepsTheFirst256ColoursAndReadsTheRest) {
    std::string values;
    // The values run from 100 to 399, so index 255 holds 355; the cursor at the newline shows that
    // all 300 were read and the next line was left alone.
    for (int i = 0; i < 300; ++i) values += std::to_string(100 + i) + " ";
    TranslatorHarness h("");
    run(h, translatePalette, values + "\nBLANK");
    EXPECT_EQ(h.state.paletteCount, 256);
    EXPECT_EQ(h.state.palette[255], 0x335555u);  // "355", widened
    EXPECT_EQ(*h.state.reader->cursor, '\n');
}

TEST_F(BackgroundTest, BlankFillsWithColourZeroOfThePalette) {
    TranslatorHarness h("");
    // The BLANK fills with palette colour 0, written as $0.
    run(h, translateBlank, "640 480");
    run(h, translatePalette, "000 fff");
    EXPECT_EQ(h.output(), "CreateBGPic(1, 640, 480, $0)\nSelectBGPic(1)\n");
}

TEST_F(BackgroundTest, BlankReadsEachNumberOnce) {
    // A sign goes with its number; a lone sign is no number and gives 0.
    const std::pair<const char*, const char*> cases[] = {
        {"+5 6", "CreateBGPic(1, 5, 6)\nSelectBGPic(1)\n"},
        {"- 5 6", "CreateBGPic(1, 0, 5)\nSelectBGPic(1)\n"},
        {"+ 5 6", "CreateBGPic(1, 0, 5)\nSelectBGPic(1)\n"},
        {"-640 -+480", "CreateBGPic(1, -640, -480)\nSelectBGPic(1)\n"},
    };
    for (const auto& [arguments, expected] : cases) {
        TranslatorHarness h("");
        run(h, translateBlank, arguments);
        emitBackground(h.state);
        EXPECT_EQ(h.output(), expected) << arguments;
    }
}

TEST_F(BackgroundTest, BlankWithoutPaletteAndWithScaling) {
    TranslatorHarness h("");
    // The RESOLUTION size adds a ScaleBGPic after the create; the words after the BLANK size are
    // ignored, and with no palette there is no fill colour.
    run(h, translateResolution, "320 200 4 29000");
    run(h, translateBlank, "724 284 4 hires 7");
    emitBackground(h.state);
    EXPECT_EQ(h.output(), "CreateBGPic(1, 724, 284)\nScaleBGPic(1, 320, 200)\nSelectBGPic(1)\n");
}

TEST_F(BackgroundTest, RemapDropsThePaletteAndScales) {
    TranslatorHarness h("");
    run(h, translatePicture, "title.iff");
    // The remap word sets remapPalette, after which the palette gives usepal = FALSE and no colour
    // list, but the scaling is still written.
    run(h, translateResolution, "320 256 0 0 remap");
    EXPECT_EQ(h.state.remapPalette, 1);
    run(h, translatePalette, "000 fff");
    EXPECT_EQ(h.output(), "usepal = FALSE\nf$ = \"title.iff\"\nGosub(LOADBG)\nScaleBGPic(1, 320, 256)\nSelectBGPic(1)\n");
}

TEST_F(BackgroundTest, NoBackgroundWritesNothingAndLaterPictureStaysSilent) {
    TranslatorHarness h("");
    // A palette with no background yet still marks the background as emitted, so a later picture
    // only records its kind.
    run(h, translatePalette, "000 fff");
    EXPECT_EQ(h.state.backgroundEmitted, 1);
    run(h, translatePicture, "title.iff");
    ensureBackground(h.state);
    EXPECT_EQ(h.output(), "");
    EXPECT_EQ(h.state.background.kind, kBackgroundPicture);
}

TEST_F(BackgroundTest, FileNameIsEscapedInsideItsString) {
    testHost().pictureSizes["x\"y.iff"] = {320, 200};
    TranslatorHarness h("");
    // The quoted name is unescaped when read and escaped again when written into the script
    // string.
    run(h, translatePicture, "\"dh0:a\\\\b\\\"x\\\"y.iff\"");
    EXPECT_EQ(std::string(h.state.background.fileName), "dh0:a\\b\"x\"y.iff");
    emitBackground(h.state);
    EXPECT_EQ(h.output(), "usepal = FALSE\nf$ = \"dh0:a\\\\b\\\"x\\\"y.iff\"\nGosub(LOADBG)\nSelectBGPic(1)\n");
}

// ----------------------------------------------------------------------------
// PICTURE, BLANK and RESOLUTION state

TEST_F(BackgroundTest, PictureAsksForTheFilePartFirstWithRelativePaths) {
    TranslatorHarness h("");
    // Both the full name (800 by 600) and the file part (640 by 480) are known; the display takes
    // 640 by 480, so the file part was asked for first.
    testHost().pictureSizes["work:pics/title.iff"] = {800, 600};
    ASSERT_EQ(run(h, translatePicture, "work:pics/title.iff"), 0);
    EXPECT_EQ(h.state.displayWidth, 640);
    EXPECT_EQ(h.state.displayHeight, 480);
    EXPECT_EQ(h.state.displaySizePending, 0);
}

TEST_F(BackgroundTest, PictureFallsBackToTheNameAsWritten) {
    TranslatorHarness h("");
    // Only the full name is known here, so its size is used.
    testHost().pictureSizes["work:pics/other.iff"] = {800, 600};
    ASSERT_EQ(run(h, translatePicture, "work:pics/other.iff"), 0);
    EXPECT_EQ(h.state.displayWidth, 800);
    EXPECT_EQ(h.state.displayHeight, 600);
}

TEST_F(BackgroundTest, PictureWithoutRelativePathsAsksOnlyForTheNameAsWritten) {
    TranslatorHarness h("");
    // With relative paths off, only the full name is asked for; it is unknown, so the error is
    // returned, the token keeps the name and the display size stays pending.
    h.options.tryRelativePath = 0;
    EXPECT_EQ(run(h, translatePicture, "work:pics/title.iff"), kCannotLoadPicture);
    EXPECT_EQ(std::string(h.reader.token), "work:pics/title.iff");
    EXPECT_EQ(h.state.displaySizePending, 1);
    EXPECT_EQ(h.state.displayWidth, 640);
}

TEST_F(BackgroundTest, OnlyTheFirstPictureIsMeasured) {
    TranslatorHarness h("");
    ASSERT_EQ(run(h, translatePicture, "title.iff"), 0);
    // Once one picture is measured, an unknown later picture gives no error; its name is still
    // recorded.
    EXPECT_EQ(run(h, translatePicture, "missing.iff"), 0);
    EXPECT_EQ(std::string(h.state.background.fileName), "missing.iff");
}

TEST_F(BackgroundTest, BlankReadsMissingNumbersAsZeroAndFixesTheDisplay) {
    TranslatorHarness h("");
    // A missing height reads as 0, and the first BLANK fixes the display; the second BLANK leaves
    // it at 800.
    run(h, translateBlank, "800");
    EXPECT_EQ(h.state.background.kind, kBackgroundBlank);
    EXPECT_EQ(h.state.background.width, 800);
    EXPECT_EQ(h.state.background.height, 0);
    EXPECT_EQ(h.state.displayWidth, 800);
    EXPECT_EQ(h.state.displayHeight, 0);
    run(h, translateBlank, "320 200");
    EXPECT_EQ(h.state.displayWidth, 800);
}

TEST_F(BackgroundTest, ResolutionKeepsFieldsForMissingNumbers) {
    TranslatorHarness h("");
    // A RESOLUTION with only a width keeps the earlier height, and remapping stays off until a
    // later line with FLOYD sets it.
    run(h, translateResolution, "320 256");
    run(h, translateResolution, "400");
    EXPECT_EQ(h.state.scaleWidth, 400);
    EXPECT_EQ(h.state.scaleHeight, 256);
    EXPECT_EQ(h.state.remapPalette, 0);
    run(h, translateResolution, "400 300 4 1 FLOYD");
    EXPECT_EQ(h.state.remapPalette, 1);
}

TEST_F(BackgroundTest, FlowPassIgnoresTheCommands) {
    TranslatorHarness h("");
    // With the page closed, every command is ignored; a scaleWidth of -1 is the unset value.
    h.state.pageOpen = 0;
    run(h, translateResolution, "640 256 4 29000 remap");
    run(h, translatePicture, "title.iff");
    run(h, translateBlank, "10 10");
    run(h, translatePalette, "fff");
    EXPECT_EQ(h.state.scaleWidth, -1);
    EXPECT_EQ(h.state.remapPalette, 0);
    EXPECT_EQ(h.state.background.kind, kBackgroundNone);
    EXPECT_EQ(h.state.paletteCount, 0);
    EXPECT_EQ(h.state.displaySizePending, 1);
    EXPECT_EQ(h.output(), "");
}

// ----------------------------------------------------------------------------
// Whole scripts

TEST_F(BackgroundTest, PagesShowTheirBackgroundAndTheFirstFixesTheDisplay) {
    // Page R's palette comes before its BLANK, so R writes no background text; the display size
    // comes from page P's 800 by 600.
    ConversionResult result = convertText(
        "V3\nEVENT P\nBLANK 800 600\nEND\nEVENT Q\nPICTURE \"work:pics/title.iff\"\nPALETTE 000 FFF\nEND\n"
        "EVENT R\nPALETTE 00F\nBLANK 10 20\nEND\n",
        withoutLoop());
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              std::string(kPage) +
                  "CreateBGPic(1, 800, 600)\nSelectBGPic(1)\n"
                  "basebrushcount = 1\nStartTimer(1)\nDisplayBGPic(1)\nGosub(FREEBRUSHES)\n"
                  "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
                  "/**********************************************************************/\n\n"
                  "; BEGIN Q\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n"
                  "usepal = TRUE\nc[0]=$0 c[1]=$ffffff c[2]=-1\nf$ = \"work:pics/title.iff\"\nGosub(LOADBG)\n"
                  "SelectBGPic(1)\n"
                  "basebrushcount = 1\nStartTimer(1)\nDisplayBGPic(1)\nGosub(FREEBRUSHES)\n"
                  "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO2\n\n"
                  "/**********************************************************************/\n\n"
                  "; BEGIN R\nGosub(KESTRO3)\nGoto(KESTRO2)\nLabel(KESTRO3)\nisevent=FALSE\nClearEvents()\n"
                  "basebrushcount = 1\nStartTimer(1)\nDisplayBGPic(1)\nGosub(FREEBRUSHES)\n"
                  "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO3\n\n"
                  "End\n");
    // A page whose palette came before its BLANK has no background text but
    // is still shown.
    EXPECT_EQ(result.text.substr(result.text.rfind('%')), "%DISPLAYSIZE()  = 800 / 600\n");
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

// A palette given before the first page serves it; the end of a page
// forgets it.
TEST_F(BackgroundTest, PaletteServesUntilThePageEnds) {
    // The palette given before P serves P's BLANK ($0); Q's BLANK gets no colour, as the palette
    // ended with P.
    ConversionResult result = convertText("V3\nPALETTE 000\nEVENT P\nBLANK 640 480\nEND\nEVENT Q\nBLANK 8 8\nEND\n",
                                          withoutLoop());
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              std::string(kPage) +
                  "CreateBGPic(1, 640, 480, $0)\nSelectBGPic(1)\n"
                  "basebrushcount = 1\nStartTimer(1)\nDisplayBGPic(1)\nGosub(FREEBRUSHES)\n"
                  "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
                  "/**********************************************************************/\n\n"
                  "; BEGIN Q\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n"
                  "CreateBGPic(1, 8, 8)\nSelectBGPic(1)\n"
                  "basebrushcount = 1\nStartTimer(1)\nDisplayBGPic(1)\nGosub(FREEBRUSHES)\n"
                  "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO2\n\n"
                  "End\n");
}

TEST_F(BackgroundTest, UnmeasurablePictureEndsTheConversion) {
    // An unmeasurable picture stops the conversion with one requester naming the file, the current
    // line and the last command.
    ConversionResult result = convertText("V3\nEVENT P\nPICTURE \"dh0:none.iff\"\nEND\n");
    EXPECT_FALSE(result.converted);
    ASSERT_EQ(result.requesters.size(), 1u);
    EXPECT_EQ(result.requesters[0],
              "Kestro: Cannot load picture dh0:none.iff !\n(current line: 3 - last processed command: PICTURE)");
}

}  // namespace
}  // namespace kestro::test
