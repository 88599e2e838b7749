/*
 * Checks the fixed frame of the generated script. It covers the header with its padded name field
 * and the switches the options select, and each page's begin block with its numbered KESTRO label
 * and jumps. It also covers the page end blocks written by the flow pass, and how brush arrays and
 * the support script's staging brushes move once a script uses many brushes. Each test starts from
 * a cleared test host and default options. headerFor rebuilds the expected header from a fixed
 * text, the name field and the switch lines, and programBody takes the part after it.
 */
#include "convert/skeleton.h"

#include <gtest/gtest.h>

#include "runtime/runtime_script.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
    }
};

// The expected header from the line after the name field down to the defaults of relativepath and
// neverfailfonts; the switch lines follow it.
const char kHeaderAfterName[] =
    "** Author:      Kestro, the Scala importer for Lumivesta       **\n"
    "** Version:     1.4                                            **\n"
    "** Date:        04.11.17                                       **\n"
    "** Interpreter: Lumivesta 1.9                                  **\n"
    "\n"
    "** Function:    Scala presentation converted to a Lumivesta    **\n"
    "**              script                                         **\n"
    "**                                                             **\n"
    "** Contact:     The Kestro developers                          **\n"
    "**                                                             **\n"
    "** Notes:       This script was generated automatically so do  **\n"
    "**              not wonder about the junk code.                **\n"
    "**                                                             **\n"
    "****************************************************************/\n"
    "\n"
    "%LUMIVESTA()    = 1/9\n"
    "%CONSTANT()     = #NORTH / 0\n"
    "%CONSTANT()     = #NORTHEAST / 1\n"
    "%CONSTANT()     = #EAST / 2\n"
    "%CONSTANT()     = #SOUTHEAST / 3\n"
    "%CONSTANT()     = #SOUTH / 4\n"
    "%CONSTANT()     = #SOUTHWEST / 5\n"
    "%CONSTANT()     = #WEST / 6\n"
    "%CONSTANT()     = #NORTHWEST / 7\n"
    "%CONSTANT()     = #BASETRANSCOLOR / $00A800\n"
    "%TITLE()        = \"Lumivesta [Scala emulation mode]\"\n"
    "\n"
    "/*\n"
    "** Get the party started!\n"
    "*/\n"
    "%CODE()\n"
    "EnableLayers()\n"
    "SetVarType(brushx,#LONG,10000)\n"
    "SetVarType(brushy,#LONG,10000)\n"
    "SetVarType(tabpos,#LONG,32)\n"
    "SetVarType(cols,#LONG,257)\n"
    "SetVarType(tabtext$,#STRING,32)\n"
    "SetVarType(c,#LONG,257)\n"
    "relativepath = 1\n"
    "neverfailfonts = 0\n";

// The caller pads or cuts nameField to the full field width. The result ends with an empty line
// and Label(STARTSCRIPT), as scriptHeader returns it.
std::string headerFor(const std::string& nameField, const std::string& switches) {
    return "/****************************************************************\n"
           "**                                                             **\n"
           "** Name:        " + nameField + "**\n" + kHeaderAfterName + switches + "\nLabel(STARTSCRIPT)\n";
}

TEST_F(SkeletonTest, HeaderNameFieldIsAlwaysFortySevenWide) {
    // "short.scr" has 9 characters, so 38 spaces fill the field to 47. A 60-character name is cut
    // to its first 47.
    ConversionResult shortName = convertText("V1\n", {"Loop script=0\n", "short.scr"});
    EXPECT_EQ(scriptHeader(shortName.text), headerFor("short.scr" + std::string(38, ' '), "EscapeQuit(TRUE)\n"));
    std::string longName(60, 'n');
    ConversionResult cut = convertText("V1\n", {"", longName});
    EXPECT_EQ(scriptHeader(cut.text), headerFor(std::string(47, 'n'), "EscapeQuit(TRUE)\n"));
}

TEST_F(SkeletonTest, SwitchesFollowTheOptions) {
    ConversionResult result = convertText("V1\n", {"Enable escape quit=0\nHide pointer=1\n"});
    // Turning escape quit off drops EscapeQuit(TRUE), and Hide pointer=1 adds HidePointer.
    // "test.scala" has 10 characters, so 37 spaces fill the field.
    EXPECT_EQ(scriptHeader(result.text), headerFor("test.scala" + std::string(37, ' '), "HidePointer\n"));
}

TEST_F(SkeletonTest, BusyPointerFramesThePageSetup) {
    ConversionResult result = convertText("V1\nEVENT Only\nEND\n", {"Show busy pointer=1\nLoop script=0\n"});
    // ShowPointer(TRUE) comes before the page setup and ShowPointer after the timer start. With
    // looping off, the body ends in "End" with no jump back to STARTSCRIPT.
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN Only\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "ShowPointer(TRUE)\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "ShowPointer\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "End\n");
}

TEST_F(SkeletonTest, EndBeforeAnyPageAndUnfinishedPages) {
    // An END before any EVENT has nothing to rewind to; a script that ends
    // inside a page gets no page end; the flow pass reads every further END
    // of the page again, each writing a page end.
    ConversionResult result = convertText("V1\nEND\nevent A\nEND\nEND\nEND\nEVENT B\n", {"Loop script=0\n"});
    // A page's Goto names the label of the page before it, and the first page's names STARTSCRIPT.
    // Page B, left unfinished, has no timer start and no END block.
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN A\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "/**********************************************************************/\n\n"
              "; BEGIN B\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n"
              "End\n");
}

TEST_F(SkeletonTest, TheFlowPassStartsWithTheHighlightModesOfThePageStart) {
    // The first button has no highlight in either pass, so the box is brush
    // 3 in both and the page's brushes end at 4.
    ConversionResult result = convertText("V3\nEVENT P\nBUTTON position 0 0 9 9 exit\nMARK box 2\nSELECT complement\n"
                                          "BUTTON position 20 0 29 9 exit\nTEXTWIPE wipe east\nBOX 0 0 5 5\nEND\n",
                                          {"Loop script=0\n"});
    // The button's end corner 9 9 is inclusive, so the button is 10 by 10. The box is removed by
    // Undo before the timer starts, and the flow pass shows it again with the wipe set by
    // TEXTWIPE. endbrushcount is one past the last brush, 3.
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN P\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "CreateButton(1,0,0,10,10)\nGoto(SKIPBUTTON1)\nLabel(ONBUTTONOVER1)\nWhileMouseOn\nReturn\n"
              "Label(ONBUTTONCLICK1)\nisevent=TRUE\nWhileMouseDown\nEnd\nLabel(SKIPBUTTON1)\n"
              "brushcount=1\ndx=20\ndy=0\nwidth=10\nheight=10\nGosub(PREPAREREPLACE)\n"
              "color = GetPen(2)\nSelectBrush(brushcount)\nSetFillStyle(#FILLNONE)\n"
              "Box(0, 0, width, height, color)\nSelectBGPic(1)\n"
              "brushcount=2\ndx=20\ndy=0\nwidth=10\nheight=10\nGosub(PREPAREREPLACE)\nInvertBrush(brushcount)\n"
              "CreateButton(2,20,0,30,10)\nGoto(SKIPBUTTON2)\nLabel(ONBUTTONOVER2)\nDisplayBrush(1,20,0)\n"
              "WhileMouseOn\nUndo(#BRUSH,1)\nDisplayBGPicPart(1,20,0,10,10,-1,-1,TRUE)\nReturn\n"
              "Label(ONBUTTONCLICK2)\nisevent=TRUE\nDisplayBrush(2,20,0)\nWhileMouseDown\nEnd\nLabel(SKIPBUTTON2)\n"
              "brushcount=3\ndx=0\ndy=0\nwidth=5\nheight=5\nGosub(DRAWBOX)\n"
              "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n"
              "Undo(#BRUSH,3)\nbasebrushcount = 1\nStartTimer(1)\n"
              "brushcount=3\n"
              "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #REVEALLEFT, #NORMALSPEED)\n"
              "startbrushcount = 1\nendbrushcount = 4\n; END KESTRO1\n\n"
              "End\n");
}

TEST_F(SkeletonTest, TheFlowPassStartsWithTheObjectWipeOfThePageStart) {
    // The first text is shown without a wipe in the definition pass and is
    // not wiped in again; TEXTOUT before the page's TEXTWIPE uses the wipe
    // the previous page left, in both kinds of script.
    for (const char* version : {"V3", "V1"}) {
        ConversionResult result =
            convertText(std::string(version) + "\nEVENT A\nTEXTWIPE wipe east\nEND\nEVENT B\nTEXT 10 10 \"a\"\n"
                        "TEXTOUT 1\nTEXTWIPE bob\nTEXT 10 30 \"b\"\nEND\n",
                        {"Loop script=0\n"});
        // The first text is shown without a wipe in the definition pass. Text 1 is then removed
        // with the wipe page A left, and text 2 is shown with the wipe of page B's own TEXTWIPE.
        // Both versions must give the same body.
        EXPECT_EQ(programBody(result.text),
                  "/**********************************************************************/\n\n"
                  "; BEGIN A\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
                  "basebrushcount = 1\nStartTimer(1)\n"
                  "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
                  "/**********************************************************************/\n\n"
                  "; BEGIN B\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n"
                  "fontsizes={8}\nf$=\"topaz.font\"\nGosub(SETFONTEXT)\n"
                  "brushcount=1\ndx=10\ndy=10\nt$=\"\"\nt$=AddStr(t$,\"a\")\nGosub(DRAWTEXT)\n"
                  "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n"
                  "brushcount=2\ndx=10\ndy=30\nt$=\"\"\nt$=AddStr(t$,\"b\")\nGosub(DRAWTEXT)\n"
                  "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n"
                  "Undo(#BRUSH,2)\nbasebrushcount = 1\nStartTimer(1)\n"
                  "brushcount=1\nUndoFX(#BRUSH, brushcount, #REVEALLEFT, #NORMALSPEED)\n"
                  "brushcount=2\n"
                  "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #SCROLLSOUTHEAST, #NORMALSPEED)\n"
                  "startbrushcount = 1\nendbrushcount = 3\n; END KESTRO2\n\n"
                  "End\n")
            << version;
    }
}

TEST_F(SkeletonTest, ASecondPageOfTheSameNameGetsItsOwnLabel) {
    // The names differ only in case, and the default ini leaves looping on.
    ConversionResult result = convertText("V1\nEVENT Intro\nEND\nEVENT intro\nEND\n");
    std::string body = programBody(result.text);
    // The second page of a name gets a label of its own; jumps by the name
    // reach the first.
    EXPECT_NE(body.find("; BEGIN intro\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\n"), std::string::npos) << body;
}

TEST_F(SkeletonTest, ManyPagesKeepTheirNumbers) {
    std::string script = "V3\n";
    // Three thousand pages, then a page whose name repeats P1500 in another case.
    for (int page = 1; page <= 3000; ++page) script += "EVENT P" + std::to_string(page) + "\nEND\n";
    script += "EVENT p1500\nEND\n";
    ConversionResult result = convertText(script);
    ASSERT_TRUE(result.converted);
    std::string body = programBody(result.text);
    // Labels keep counting without reuse: the repeated name gets label 3001, and its Goto names
    // page 3000's label, the page before it.
    EXPECT_NE(body.find("; BEGIN P3000\nGosub(KESTRO3000)\nGoto(KESTRO2999)\n"), std::string::npos);
    EXPECT_NE(body.find("; BEGIN p1500\nGosub(KESTRO3001)\nGoto(KESTRO3000)\n"), std::string::npos);
}

TEST_F(SkeletonTest, BrushNumbersMoveAboveTheHighestBrush) {
    struct Case {
        int32_t nextBrush;
        BrushNumbering expected;
    } cases[] = {
        {1, {10000, 10000, 40000}},           {10000, {10000, 10000, 40000}},
        {10001, {10001, 10002, 40000}},       {39998, {39998, 39999, 40000}},
        {39999, {39999, 40000, 40001}},       {150000, {150000, 150001, 150002}},
    };
    for (const Case& c : cases) {
        BrushNumbering got = brushNumbering(c.nextBrush);
        EXPECT_EQ(got.arraySize, c.expected.arraySize) << c.nextBrush;
        EXPECT_EQ(got.frameStaging, c.expected.frameStaging) << c.nextBrush;
        EXPECT_EQ(got.copyStaging, c.expected.copyStaging) << c.nextBrush;
    }
}

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again.
std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The header's arrays and the support script's staging brushes of a script
// whose last brush is lastBrush.
void expectBrushNumbersFor(int32_t lastBrush, const std::string& frame, const std::string& copy) {
    std::string script = "V3\nEVENT Only\nBLANK 640 480\n";
    // One BOX per brush, so the script's brushes run from 1 to lastBrush; BLANK sets the display
    // size line at the end of the text.
    for (int32_t brush = 1; brush <= lastBrush; ++brush) script += "BOX 0 0 1 1\n";
    script += "END\n";
    ConversionResult result = convertText(script, {"Loop script=0\n"});
    ASSERT_TRUE(result.converted);
    // The arrays are sized one past the last brush: 10399 brushes give 10400.
    std::string size = std::to_string(lastBrush + 1);
    std::string header = replacedAll(headerFor("test.scala" + std::string(37, ' '), "EscapeQuit(TRUE)\n"),
                                     "#LONG,10000)", "#LONG," + size + ")");
    EXPECT_EQ(scriptHeader(result.text), header);
    std::string runtime(kRuntimeScript, kRuntimeScriptLength);
    // The staging numbers are replaced only where "(" or "Brush " comes before them, so other
    // occurrences of those digits stay as they are.
    for (const char* before : {"(", "Brush "}) {
        runtime = replacedAll(runtime, std::string(before) + "10000", before + frame);
        runtime = replacedAll(runtime, std::string(before) + "40000", before + copy);
    }
    // The support script, with its staging brushes moved, followed by the display size line ends
    // the generated text.
    std::string tail = runtime + "%DISPLAYSIZE()  = 640 / 480\n";
    ASSERT_GT(result.text.size(), tail.size());
    EXPECT_EQ(result.text.substr(result.text.size() - tail.size()), tail);
    // The support script must contain the default numbers, so the replacement cannot leave it
    // unchanged and still match.
    EXPECT_NE(runtime, std::string(kRuntimeScript, kRuntimeScriptLength));
}

TEST_F(SkeletonTest, MoreThan9999BrushesSizeTheArraysAndMoveTheStagingBrushes) {
    // 10399 brushes give nextBrush 10400, so the frame staging brush is 10401 and the copy brush
    // stays at 40000.
    expectBrushNumbersFor(10399, "10401", "40000");
    // Six digits no longer fit the field of the header: the text moves.
    expectBrushNumbersFor(100000, "100002", "100003");
}

}  // namespace
}  // namespace kestro::test
