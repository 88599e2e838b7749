/*
 * Tests the BOX, ELLIPSE, LINE, BRUSH and MARK translators. Each test feeds argument text through
 * a TranslatorHarness, then compares the script text that was written and the ConversionState
 * fields left behind. Table tests build a fresh harness for each case, so brush counts and pass
 * flags never carry from one case to the next. Several tests first run commands in the definition
 * pass, then set pageOpen to 0 and rewind brushCount to replay the same commands as the flow pass,
 * which is where wiped objects are revealed. The last test converts a whole script and also runs
 * the structural check on it.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "commands/attributes.h"
#include "commands/objects.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// Display line that ends each shape or brush in the definition pass, wiped or not. It refers to
// the current brushcount slot, so expected texts place it after the brushcount assignment.
const std::string kShow = "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n";

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host and module options are shared by every test, so they are reset first; otherwise
        // files and options left by an earlier test would change the output.
        testHost().reset();
        resetModuleOptions();
    }

    // Replaces the shared harness text with one argument line and requires the translator to
    // return 0. The output is not cleared, so it accumulates across calls within one test.
    void run(int (*translator)(ConversionState&), const std::string& arguments) {
        h.setText(arguments + "\n");
        EXPECT_EQ(translator(h.state), 0);
    }

    // The LOADBSH block of a brush file "pic.iff" at 10, 20.
    static std::string loaded(int trans, int brush) {
        // Both numbers are written in decimal. Callers append the crop, scale, check and display
        // lines that follow this block.
        return "trans = " + std::to_string(trans) + "\nbrushcount = " + std::to_string(brush) +
               "\nf$ = \"pic.iff\"\nGosub(LOADBSH)\nbrushx[brushcount] = 10\nbrushy[brushcount] = 20\n";
    }

    void useObjectWipe() {
        // Gives every following object a wipe named "wipe" toward "east" with speed code 1. The
        // flow-pass expectations show that this wipe is revealed with kRevealLeft.
        h.state.objectHasWipe = 1;
        // Both words are copied with the kWipeWordSize bound used for the wipe fields.
        copyText(h.state.objectWipe.name, "wipe", kWipeWordSize);
        copyText(h.state.objectWipe.direction, "east", kWipeWordSize);
        h.state.objectWipe.speedCode = 1;
    }

    void usePalette(std::initializer_list<uint32_t> colours) {
        h.state.paletteCount = 0;
        for (uint32_t colour : colours) h.state.palette[h.state.paletteCount++] = colour;
    }

    // Shared harness that run feeds; it starts with empty text.
    TranslatorHarness h{""};
};

// Flow-pass reveal line for an object that carries the useObjectWipe wipe.
const char kRevealLeft[] =
    "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #REVEALLEFT, #SLOWSPEED)\n";

// ----------------------------------------------------------------------------
// BOX, ELLIPSE, LINE

TEST_F(ObjectsTest, ShapesDrawIntoTheNextBrush) {
    struct Case {
        int (*translator)(ConversionState&);
        const char* arguments;
        int32_t brush;
        const char* expected;
    };
    // Box turns corners into an origin and a size: 110-10=100, 60-10=50. Ellipse halves the span
    // with truncation toward zero: 101/2=50, 51/2=25, -101/2=-50, -102/2=-51. Line keeps its
    // corners as given. The last box span would overflow 32 bits, and the expected width shows it
    // is held at 2147483647.
    const Case cases[] = {
        {translateBox, "10 10 110 60", 1, "brushcount=1\ndx=10\ndy=10\nwidth=100\nheight=50\nGosub(DRAWBOX)\n"},
        {translateEllipse, "100 100 201 151", 1,
         "brushcount=1\ndx=100\ndy=100\nrx=50\nry=25\nGosub(DRAWELLIPSE)\n"},
        {translateEllipse, "100 100 -1 -2", 1,
         "brushcount=1\ndx=100\ndy=100\nrx=-50\nry=-51\nGosub(DRAWELLIPSE)\n"},
        {translateLine, "0 0 50 50", 3, "brushcount=3\nx1=0\ny1=0\nx2=50\ny2=50\nGosub(DRAWLINE)\n"},
        {translateBox, "-2147483647 0 2147483647 0", 1,
         "brushcount=1\ndx=-2147483647\ndy=0\nwidth=2147483647\nheight=0\nGosub(DRAWBOX)\n"},
    };
    for (const Case& c : cases) {
        // A fresh harness so each case starts from its own brush count.
        TranslatorHarness one("");
        one.state.brushCount = c.brush;
        one.setText(std::string(c.arguments) + "\n");
        c.translator(one.state);
        EXPECT_EQ(one.output(), c.expected + kShow) << c.arguments;
        // Each shape uses exactly one brush slot.
        EXPECT_EQ(one.state.brushCount, c.brush + 1);
    }
}

TEST_F(ObjectsTest, AMissingCornerKeepsTheLastOneRead) {
    run(translateBox, "0 0 5 6");
    // Only the first corner is given, so the second corner stays 5,6 from the previous call: width
    // 5-1=4, height 6-1=5. The shared harness has already moved on to brush 2.
    run(translateBox, "1 1");
    EXPECT_EQ(h.output(), "brushcount=1\ndx=0\ndy=0\nwidth=5\nheight=6\nGosub(DRAWBOX)\n" + kShow +
                              "brushcount=2\ndx=1\ndy=1\nwidth=4\nheight=5\nGosub(DRAWBOX)\n" + kShow);
}

TEST_F(ObjectsTest, AWipedShapeIsUndoneAndRevealedWithItsPause) {
    useObjectWipe();
    run(translateBox, "0 0 5 5 pause 1");
    // The wiped box's brush number goes on the undo list, so the flow pass can remove it before
    // revealing it.
    ASSERT_EQ(h.state.undoList.count, 1);
    EXPECT_EQ(h.state.undoList.items[0], 1);
    // Switches to the flow pass and rewinds the brush numbering, so the replayed objects get the
    // same slots as in the definition pass.
    h.state.pageOpen = 0;
    h.state.brushCount = 1;
    // Only the text written from here on is compared.
    std::string before = h.output();
    run(translateBox, "0 0 5 5 pause 1");
    // The ellipse carries no wipe, so the flow pass writes nothing for it. It still uses brush 2,
    // which is why the count ends at 3.
    h.state.objectHasWipe = 0;
    run(translateEllipse, "0 0 5 5 pause 1");
    // "pause 1" becomes 1000 ms and is written before the reveal.
    EXPECT_EQ(h.output().substr(before.size()), "Wait(1000, #MILLISECONDS)\nbrushcount=1\n" + std::string(kRevealLeft));
    EXPECT_EQ(h.state.brushCount, 3);
}

// ----------------------------------------------------------------------------
// BRUSH

TEST_F(ObjectsTest, BrushCropsThenScales) {
    // Version 3 with no brush mode set gives trans 0, as the transparency table shows.
    h.state.scriptVersion = 3;
    run(translateBrush, "10 20 pic.iff size 64 48 crop 0 0 32 32");
    // The crop is written before the scale even though size comes first in the arguments.
    EXPECT_EQ(h.output(), loaded(0, 1) +
                              "x = 0\ny = 0\nwidth = 32\nheight = 32\nGosub(CROPBRUSH)\n"
                              "ScaleBrush(brushcount,64,48)\nGosub(CHECKBRUSH)\n" + kShow);
    // The state keeps 32, the crop's third number.
    EXPECT_EQ(h.state.secondX, 32);
}

TEST_F(ObjectsTest, TransparencyByVersionAndBrushMode) {
    struct Case {
        int32_t version;
        int32_t brushMode;
        int trans;
    };
    // In these cases version 3 gives trans 0 unless brush mode is 2. Versions 1 and 2, and version
    // 9 with mode 2, give 1.
    const Case cases[] = {{3, -1, 0}, {3, 0, 0}, {3, 2, 1}, {2, -1, 1}, {1, 0, 1}, {9, 2, 1}};
    for (const Case& c : cases) {
        TranslatorHarness one("10 20 pic.iff\n");
        one.state.scriptVersion = c.version;
        one.state.style.values[kValueBrushMode] = c.brushMode;
        translateBrush(one.state);
        EXPECT_EQ(one.output(), loaded(c.trans, 1) + "Gosub(CHECKBRUSH)\n" + kShow) << c.version;
    }
}

TEST_F(ObjectsTest, BrushFileNamesCannotBreakTheirString) {
    // The script text is 1 2 "dh0:a \"b\\c". The escapes are kept in f$, so the quote in the name
    // cannot end the string early.
    run(translateBrush, "1 2 \"dh0:a \\\"b\\\\c\"");
    EXPECT_EQ(h.output(),
              "trans = 0\nbrushcount = 1\nf$ = \"dh0:a \\\"b\\\\c\"\nGosub(LOADBSH)\nbrushx[brushcount] = 1\n"
              "brushy[brushcount] = 2\nGosub(CHECKBRUSH)\n" + kShow);
}

TEST_F(ObjectsTest, BrushPauseIsWrittenInBothPasses) {
    h.state.scriptVersion = 3;
    run(translateBrush, "10 20 pic.iff pause 0.5 size 2 3");
    h.state.pageOpen = 0;
    h.state.brushCount = 1;
    // Flow-pass replay. The first brush has no wipe, so only its pause is written again.
    run(translateBrush, "10 20 pic.iff pause 0.5 size 2 3");
    useObjectWipe();
    // Wiped, so the flow pass writes the -1 pause as WaitLeftMouse, then the reveal of brush 2.
    run(translateBrush, "10 20 pic.iff crop 1 2 3 4 pause -1");
    EXPECT_EQ(h.output(), loaded(0, 1) + "Wait(500, #MILLISECONDS)\nScaleBrush(brushcount,2,3)\nGosub(CHECKBRUSH)\n" +
                              kShow + "Wait(500, #MILLISECONDS)\n" + "WaitLeftMouse()\nbrushcount=2\n" + kRevealLeft);
    EXPECT_EQ(h.state.brushCount, 3);
}

TEST_F(ObjectsTest, VersionOneBrushCarriesItsWipeNumber) {
    // Version 1 brushes take positional numbers after the file name. objectHasWipe is set without
    // a wipe name.
    h.state.scriptVersion = 1;
    h.state.objectHasWipe = 1;
    run(translateBrush, "10 20 pic.iff 80 0 5");
    // With 80 0 5 the brush is not put on the undo list.
    EXPECT_EQ(h.state.undoList.count, 0);
    run(translateBrush, "10 20 pic.iff size 4 4 2 3 5");
    ASSERT_EQ(h.state.undoList.count, 1);
    // With 2 3 5 it is, as brush 2.
    EXPECT_EQ(h.state.undoList.items[0], 2);
    h.state.pageOpen = 0;
    h.state.brushCount = 1;
    std::string before = h.output();
    run(translateBrush, "10 20 pic.iff 80 0 5");
    run(translateBrush, "10 20 pic.iff size 4 4 2 3 5 pause 1");
    // In the flow pass, the middle numbers (0 and 3) become waits in seconds, and the undone brush
    // is revealed with #FADE and 5.
    EXPECT_EQ(h.output().substr(before.size()),
              "Wait(0, #SECONDS)\nWait(3, #SECONDS)\nbrushcount=2\n"
              "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #FADE, 5,$000000)\n");
    EXPECT_EQ(h.state.brushCount, 3);
}

// ----------------------------------------------------------------------------
// MARK and the highlight renderer

TEST_F(ObjectsTest, MarkReadsItsModeAndPens) {
    run(translateMark, "fill 3");
    // Mode codes seen in this test: box 1, replace 2, complement 3, fill 4, and 0 for an unknown
    // word such as sparkle.
    EXPECT_EQ(h.state.mark.mode, 4);
    EXPECT_EQ(h.state.mark.fillPen, 3);
    run(translateMark, "FILL next");
    // The keyword is matched in any case. A pen word that is not a number leaves the earlier fill
    // pen unchanged.
    EXPECT_EQ(h.state.mark.fillPen, 3);
    run(translateMark, "box -2");
    EXPECT_EQ(h.state.mark.mode, 1);
    EXPECT_EQ(h.state.mark.boxPen, -2);
    run(translateMark, "replace 1 2x 3");
    EXPECT_EQ(h.state.mark.mode, 2);
    // The list broken by "2x" counts two pens.
    EXPECT_EQ(h.state.mark.replaceCount, 2);
    std::string many;
    for (int i = 0; i < 300; ++i) many += std::to_string(i % 7) + " ";
    run(translateMark, "replace " + many);
    // 300 pens are capped at kReplacePenCapacity.
    EXPECT_EQ(h.state.mark.replaceCount, kReplacePenCapacity);
    run(translateMark, "complement");
    EXPECT_EQ(h.state.mark.mode, 3);
    run(translateMark, "sparkle 4");
    EXPECT_EQ(h.state.mark.mode, 0);
    // MARK only records the highlight; it writes no script text.
    EXPECT_EQ(h.output(), "");
}

// The second reading of a page needs the mode alone: the pens stay those of
// the first, which drew the highlights.
TEST_F(ObjectsTest, TheSecondReadingOfAPageKeepsTheReplacePens) {
    // The definition pass stores the pens 4 5 6.
    run(translateMark, "replace 4 5 6");
    h.state.pageOpen = 0;
    h.state.mark.mode = 0;
    // The flow pass takes the mode again but leaves the stored pens alone.
    run(translateMark, "replace 7 8");
    EXPECT_EQ(h.state.mark.mode, 2);
    EXPECT_EQ(std::vector<int32_t>(h.state.mark.replace, h.state.mark.replace + h.state.mark.replaceCount),
              (std::vector<int32_t>{4, 5, 6}));
    // Between pages, the pens are read afresh.
    h.state.betweenPages = true;
    run(translateMark, "replace 7 8");
    EXPECT_EQ(h.state.mark.replaceCount, 2);
}

TEST_F(ObjectsTest, HighlightImagesTable) {
    // Brush 5 at 10,20. Width and height count both edges: 29-10+1=20, 39-20+1=20.
    const std::string prepare =
        "brushcount=5\ndx=10\ndy=20\nwidth=20\nheight=20\nGosub(PREPAREREPLACE)\n";
    struct Case {
        const char* mark;
        std::string expected;
    };
    // Pens inside the four-colour palette are written as its hex value (palette 0 as $0), and pens
    // outside it as GetPen. The list 0 1 2 writes no colour list at all. Fill and box set the
    // colour the same way but differ in fill style.
    const Case cases[] = {
        {"replace 0 2 1", prepare +
                              "cols[1]=$222222 cols[0]=$111111 cols[3]=$111111 cols[2]=$222222 cols[4]=-1\n"
                              "ReplaceColors(brushcount, cols)\n"},
        {"replace 0 1 2", prepare},
        {"replace 5 1 -3", prepare + "cols[1]=GetPen(5) cols[0]=$0 cols[3]=GetPen(-3) cols[2]=$222222 cols[4]=-1\n"
                                     "ReplaceColors(brushcount, cols)\n"},
        {"complement", prepare + "InvertBrush(brushcount)\n"},
        {"fill 2", prepare + "color = $222222\nSelectBrush(brushcount)\nSetFillStyle(#FILLCOLOR)\n"
                             "Box(0, 0, width, height, color)\nSelectBGPic(1)\n"},
        {"box 4", prepare + "color = GetPen(4)\nSelectBrush(brushcount)\nSetFillStyle(#FILLNONE)\n"
                            "Box(0, 0, width, height, color)\nSelectBGPic(1)\n"},
        {"box -1", prepare + "color = GetPen(-1)\nSelectBrush(brushcount)\nSetFillStyle(#FILLNONE)\n"
                             "Box(0, 0, width, height, color)\nSelectBGPic(1)\n"},
    };
    for (const Case& c : cases) {
        TranslatorHarness one(std::string(c.mark) + "\n");
        one.state.paletteCount = 4;
        one.state.palette[0] = 0x0;
        one.state.palette[1] = 0x111111;
        one.state.palette[2] = 0x222222;
        one.state.palette[3] = 0x333333;
        one.state.brushCount = 5;
        translateMark(one.state);
        // emitMark returns the brush it drew into, 5, and advances the count to 6.
        EXPECT_EQ(emitMark(one.state, one.state.mark, 10, 20, 29, 39), 5) << c.mark;
        EXPECT_EQ(one.output(), c.expected) << c.mark;
        EXPECT_EQ(one.state.brushCount, 6);
    }
}

// Buttons that share a highlight share its colour list, as long as the
// palette holds the same colours for its pens.
TEST_F(ObjectsTest, AColourListWrittenAgainFollowsThePalette) {
    // Palette 0 is left at its default and counts as in range, since paletteCount is 3.
    TranslatorHarness one("replace 0 2 1\n");
    one.state.paletteCount = 3;
    one.state.palette[1] = 0x111111;
    one.state.palette[2] = 0x222222;
    one.state.brushCount = 5;
    translateMark(one.state);
    auto prepare = [](int brush) {
        return "brushcount=" + std::to_string(brush) + "\ndx=10\ndy=20\nwidth=20\nheight=20\nGosub(PREPAREREPLACE)\n";
    };
    const std::string replace = "ReplaceColors(brushcount, cols)\n";
    std::string expected;
    // The same mark drawn twice with an unchanged palette gives identical lists on brushes 5 and
    // 6.
    for (int brush = 5; brush <= 6; ++brush) {
        emitMark(one.state, one.state.mark, 10, 20, 29, 39);
        expected += prepare(brush) + "cols[1]=$222222 cols[0]=$111111 cols[3]=$111111 cols[2]=$222222 cols[4]=-1\n" + replace;
    }
    // A changed colour for pen 1 shows up in the next list.
    one.state.palette[1] = 0xaaaaaa;
    emitMark(one.state, one.state.mark, 10, 20, 29, 39);
    expected += prepare(7) + "cols[1]=$222222 cols[0]=$aaaaaa cols[3]=$aaaaaa cols[2]=$222222 cols[4]=-1\n" + replace;
    // Pen 2 is now past paletteCount, so it is written as GetPen(2).
    one.state.paletteCount = 2;
    emitMark(one.state, one.state.mark, 10, 20, 29, 39);
    expected += prepare(8) + "cols[1]=GetPen(2) cols[0]=$aaaaaa cols[3]=$aaaaaa cols[2]=GetPen(2) cols[4]=-1\n" + replace;
    EXPECT_EQ(one.output(), expected);
}

TEST_F(ObjectsTest, NoHighlightWritesNothingAndKeepsTheBrush) {
    run(translateMark, "none");
    // "none" returns 0 and writes nothing, so no brush is used.
    EXPECT_EQ(emitMark(h.state, h.state.mark, 0, 0, 9, 9), 0);
    EXPECT_EQ(h.output(), "");
    EXPECT_EQ(h.state.brushCount, 1);
}

// ----------------------------------------------------------------------------
// Whole scripts

TEST(ObjectsScriptTest, WipedObjectsAreUndoneAndRevealedOnTheirPage) {
    // This test has no fixture, so it resets the shared host and options itself.
    testHost().reset();
    resetModuleOptions();
    // The BOX follows "TEXTWIPE dump" and is not undone. The ELLIPSE, BRUSH and LINE follow the
    // east wipe and are undone as brushes 2 to 4, then revealed with kRevealLeft. The brush's
    // pause is written in both passes, before CHECKBRUSH and before its reveal.
    ConversionResult result = convertText(
        "V3\nEVENT P\nTEXTWIPE dump\nBOX 0 0 10 10\nTEXTWIPE wipe east speed 2\nELLIPSE 0 0 20 10\n"
        "BRUSH 5 6 \"pic.iff\" pause 1\nLINE 1 2 3 4\nEND\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN P\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "brushcount=1\ndx=0\ndy=0\nwidth=10\nheight=10\nGosub(DRAWBOX)\n" + kShow +
              "brushcount=2\ndx=0\ndy=0\nrx=10\nry=5\nGosub(DRAWELLIPSE)\n" + kShow +
              "trans = 0\nbrushcount = 3\nf$ = \"pic.iff\"\nGosub(LOADBSH)\nbrushx[brushcount] = 5\n"
              "brushy[brushcount] = 6\nWait(1000, #MILLISECONDS)\nGosub(CHECKBRUSH)\n" + kShow +
              "brushcount=4\nx1=1\ny1=2\nx2=3\ny2=4\nGosub(DRAWLINE)\n" + kShow +
              "Undo(#BRUSH,2)\nUndo(#BRUSH,3)\nUndo(#BRUSH,4)\nbasebrushcount = 1\nStartTimer(1)\n"
              "brushcount=2\n" + kRevealLeft +
              "Wait(1000, #MILLISECONDS)\nbrushcount=3\n" + kRevealLeft +
              "brushcount=4\n" + kRevealLeft +
              "startbrushcount = 1\nendbrushcount = 5\n; END KESTRO1\n\n"
              "Goto(STARTSCRIPT)\n");
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

}  // namespace
}  // namespace kestro::test
