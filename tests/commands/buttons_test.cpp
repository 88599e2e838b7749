/*
 * Checks the exact host-script text that translateButton writes for a BUTTON line: its rectangle,
 * the click-handler actions, key shortcuts, highlight sounds and images, and the brush counting
 * done in the flow pass. ButtonPage runs a definition pass on a page with two known page names.
 * plainButton, skipLabel and keyedButton build the expected text piece by piece. The whole-script
 * tests run convertText and then require the structure checker to report no problems. SetUp resets
 * the test host and module options before each test, so no test sees state left by another.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/buttons.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

class ButtonsTest : public ::testing::Test {
protected:
    // Both resets run before every test, so options or host state left by one test cannot change
    // the text expected by the next.
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
    }
};

// A definition-pass harness on page KESTRO1 (Intro), with Menu as page 2;
// the page began at brush 1 and brushCount is 4.
struct ButtonPage {
    // These two counts reappear in every jump as "startbrushcount = 1" and "endbrushcount = 4".
    // Intro is added first and gets number 1, which is the KESTRO1 of the current page. Menu gets
    // 2, so a goto Menu becomes Gosub(KESTRO2).
    explicit ButtonPage(const std::string& line) : h(line) {
        h.state.startBrushCount = 1;
        h.state.brushCount = 4;
        addPageName(h.pages, "Intro");
        addPageName(h.pages, "Menu");
    }
    // Translates the harness's line once and returns all the text written so far, including
    // anything written before the button itself, such as a pending background.
    std::string button() {
        translateButton(h.state);
        return h.output();
    }
    TranslatorHarness h;
};

// The text of a plain button n (no highlights, sounds or shortcuts) with
// the given exclusive rectangle, its click handler still open.
std::string plainButton(int n, int x1, int y1, int right, int bottom) {
    // The caller passes the exclusive corners already worked out. For example, "position 10 20 109
    // 59" is passed as 10, 20, 110, 60. The text stops after WhileMouseDown so that a test can
    // append the expected actions and then skipLabel.
    std::string number = std::to_string(n);
    return "CreateButton(" + number + "," + std::to_string(x1) + "," + std::to_string(y1) + "," +
           std::to_string(right) + "," + std::to_string(bottom) + ")\nGoto(SKIPBUTTON" + number +
           ")\nLabel(ONBUTTONOVER" + number + ")\nWhileMouseOn\nReturn\nLabel(ONBUTTONCLICK" + number +
           ")\nisevent=TRUE\nWhileMouseDown\n";
}

// Closes a button: the Goto(SKIPBUTTONn) at the start of the button jumps here, past both
// handlers.
std::string skipLabel(int n) { return "Label(SKIPBUTTON" + std::to_string(n) + ")\n"; }

// A goto Menu from page 1 with brushes 1 to 4: it calls Menu's label and then jumps back to this
// page's own label.
const char kJumpToMenu[] = "startbrushcount = 1\nendbrushcount = 4\nGosub(KESTRO2)\nGoto(KESTRO1)\n";
// The RETURN action: it marks an event, breaks out of the WhileMouseOn wait and returns.
const char kReturn[] = "startbrushcount = 1\nendbrushcount = 4\nisevent = TRUE\nBreakWhileMouseOn\nReturn\n";

// A conversion with the given kestro.ini text.
ConvertOptions withIni(const char* ini) {
    // Only the ini text is set; the other conversion options keep their defaults.
    ConvertOptions options;
    options.ini = ini;
    return options;
}

// ----------------------------------------------------------------------------
// The rectangle

TEST_F(ButtonsTest, AButtonWithAGotoAction) {
    // The inclusive corners 109 and 59 become 110 and 60. A written button moves the button number
    // and the page index from 1 to 2 and marks the page as having buttons.
    ButtonPage page("position 10 20 109 59 goto Menu\n");
    EXPECT_EQ(page.button(), plainButton(1, 10, 20, 110, 60) + kJumpToMenu + skipLabel(1));
    EXPECT_EQ(page.h.state.buttonNumber, 2);
    EXPECT_EQ(page.h.state.pageButtonIndex, 2);
    EXPECT_EQ(page.h.state.pageHasButtons, 1);
}

TEST_F(ButtonsTest, CornersLeftOfOrAboveThePageMoveOntoIt) {
    // The negative corner becomes 0, and the opposite corner is pulled in by the same amount. So
    // right 100 comes out as 96 rather than 101, and above bottom 40 comes out as 36. Upper-case
    // keywords and the lower-case "menu" still match.
    ButtonPage left("position -5 0 100 50\n");
    EXPECT_EQ(left.button(), plainButton(1, 0, 0, 96, 51) + skipLabel(1));
    ButtonPage above("POSITION 599 -5 643 40 GOTO menu\n");
    EXPECT_EQ(above.button(), plainButton(1, 599, 0, 644, 36) + kJumpToMenu + skipLabel(1));
}

TEST_F(ButtonsTest, LinesThatWriteNoButton) {
    // Every one of these writes nothing, leaves the button number at 1 and leaves the page without
    // buttons.
    const char* lines[] = {
        "position 10 10 10 50 goto Menu\n",   // no width
        "position 10 20 109 20\n",            // no height
        "position -10 5 10 50\n",             // no width once on the page
        "position 10\n",                      // missing corners are 0
        "1 Hierarchy.Menu.on 9 156 140 214\n", // no position group
        "goto Menu return\n",
        "\n",
    };
    for (const char* line : lines) {
        ButtonPage page(line);
        EXPECT_EQ(page.button(), "") << line;
        EXPECT_EQ(page.h.state.buttonNumber, 1) << line;
        EXPECT_EQ(page.h.state.pageHasButtons, 0) << line;
    }
}

TEST_F(ButtonsTest, ActionsBeforeThePositionAreNotWritten) {
    // Only "exit", which comes after the position group, is written (as End). The SET, goto, IF
    // and RETURN before it are dropped.
    ButtonPage page("set a 1 goto Menu if \"a=1\" RETURN position 0 0 9 9 exit\n");
    EXPECT_EQ(page.button(), plainButton(1, 0, 0, 10, 10) + "End\n" + skipLabel(1));
}

TEST_F(ButtonsTest, TheBackgroundComesFirst) {
    // A blank background still pending on the page is written before the button. Here the
    // zero-width button then adds nothing more.
    ButtonPage page("position 10 10 10 50\n");
    page.h.state.background.kind = kBackgroundBlank;
    page.h.state.background.width = 640;
    page.h.state.background.height = 480;
    EXPECT_EQ(page.button(), "CreateBGPic(1, 640, 480)\nSelectBGPic(1)\n");
}

// ----------------------------------------------------------------------------
// Actions

TEST_F(ButtonsTest, ActionsGoIntoTheClickHandlerInOrder) {
    // The actions appear in their written order. Quoted and unquoted Goto both name Menu, yet the
    // expected text holds a single jump, so only one of the two gotos around the unknown word
    // "nonsense" is written. 636 and 510 become 637 and 511.
    ButtonPage page(
        "position 0 0 636 510  SET dog 1  SET score score+5 RETURN EXIT Goto \"Menu\" nonsense goto Menu\n");
    EXPECT_EQ(page.button(), plainButton(1, 0, 0, 637, 511) +
                                 "scala_dog = 1\nscala_score = scala_score+5\n" + kReturn + "End\n" + kJumpToMenu +
                                 skipLabel(1));
}

TEST_F(ButtonsTest, ConditionalJumpsAmongTheActions) {
    // Each IF holds one GOTO or RETURN between If and EndIf(). "&" becomes " And ". The new name
    // "casino win" takes page number 3. Every name is prefixed with scala_, even inside the quoted
    // 'S'. "IF x=1 exit" leaves an empty If, and the exit follows as its own End.
    ButtonPage page(
        "position 98 266 222 338  SET game random(1,10,time('S'))  IF game>6&money>=1800 GOTO \"casino win\""
        "  IF 1=1 GOTO Menu IF done RETURN IF x=1 exit\n");
    EXPECT_EQ(page.button(), plainButton(1, 98, 266, 223, 339) +
                                 "scala_game = scala_random(1,10,scala_time('scala_S'))\n"
                                 "If scala_game>6 And scala_money>=1800\n"
                                 "startbrushcount = 1\nendbrushcount = 4\nGosub(KESTRO3)\nGoto(KESTRO1)\n"
                                 "EndIf()\n"
                                 "If 1=1\n" +
                                 kJumpToMenu + "EndIf()\nIf scala_done\n" + kReturn +
                                 "EndIf()\nIf scala_x=1\nEndIf()\nEnd\n" + skipLabel(1));
}

TEST_F(ButtonsTest, NextJumpsToTheFollowingPageOrTheFirst) {
    // "next" jumps to the page defined after the current one. From the last page it wraps back to
    // the first. Each page here has no brushes, so endbrushcount is 1. Button numbers keep
    // counting across pages, so the Menu button is number 3. The spaced, lower-case, quoted
    // "event" line still starts page 2.
    ConversionResult result = convertText(
        "V3\n"
        "EVENT Intro\n"
        "BUTTON position 0 0 9 9 next\n"
        "BUTTON position 10 0 19 9 NEXT\n"
        "END\n"
        "\n"
        "  event  \"The Menu\"\n"
        "BUTTON position 0 0 9 9 next\n"
        "END\n");
    ASSERT_TRUE(result.converted);
    // From Intro, next calls KESTRO2 (The Menu) and returns to KESTRO1. From The Menu it wraps to
    // KESTRO1 and returns to KESTRO2.
    std::string nextFromIntro = "startbrushcount = 1\nendbrushcount = 1\nGosub(KESTRO2)\nGoto(KESTRO1)\n";
    std::string nextFromMenu = "startbrushcount = 1\nendbrushcount = 1\nGosub(KESTRO1)\nGoto(KESTRO2)\n";
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN Intro\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n" +
                  plainButton(1, 0, 0, 10, 10) + nextFromIntro + skipLabel(1) + plainButton(2, 10, 0, 20, 10) +
                  nextFromIntro + skipLabel(2) +
                  "basebrushcount = 1\nStartTimer(1)\n"
                  "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
                  "/**********************************************************************/\n\n"
                  "; BEGIN The Menu\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n" +
                  plainButton(3, 0, 0, 10, 10) + nextFromMenu + skipLabel(3) +
                  "basebrushcount = 1\nStartTimer(1)\n"
                  "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO2\n\n"
                  "Goto(STARTSCRIPT)\n");
    // The structure checker must find nothing to report in the whole converted text.
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

TEST_F(ButtonsTest, NextIgnoresEventInsideOtherWords) {
    // "EVENT" inside a quoted text and the longer word "EVENTS" are passed over. The following
    // page is found only at the later "EVENT Menu" line, which is page 2.
    ButtonPage page("position 0 0 9 9 next\nTEXT 1 1 \"EVENT x\"\nEVENTS y\nEND\nEVENT Menu\n");
    EXPECT_EQ(page.button(), plainButton(1, 0, 0, 10, 10) + kJumpToMenu + skipLabel(1));
}

TEST_F(ButtonsTest, ManyNextActionsOnOneLineScanItOnce) {
    // 200,000 next words: every search for the following page passes over
    // the rest of the line once in all, not once for every next on it.
    const int count = 200000;
    std::string line = "position 0 0 9 9";
    for (int i = 0; i < count; ++i) line += " next";
    std::string text = line + "\nTEXT 1 1 \"a\"\nEND\nEVENT Menu\n";
    ButtonPage page(text);
    std::string expected = plainButton(1, 0, 0, 10, 10);
    for (int i = 0; i < count; ++i) expected += kJumpToMenu;
    expected += skipLabel(1);
    EXPECT_EQ(page.button(), expected);
    // nextEventSteps counts the characters scanned while searching. It must stay within twice the
    // text length even with 200,000 searches.
    EXPECT_LE(page.h.state.nextEventSteps, static_cast<int64_t>(2 * text.size()));
}

TEST_F(ButtonsTest, BusyPointerInTheClickHandler) {
    // With the busy pointer on, ShowPointer(TRUE) opens the click handler ahead of any action.
    ButtonPage page("position 0 0 9 9\n");
    page.h.options.showBusyPointer = 1;
    EXPECT_EQ(page.button(), plainButton(1, 0, 0, 10, 10) + "ShowPointer(TRUE)\n" + skipLabel(1));
}

// ----------------------------------------------------------------------------
// Shortcuts and sounds

// The text of button n with the given key-event numbers (0 none).
std::string keyedButton(int n, int index, int numberId, int functionId) {
    // Key events are created before the button. Their ONKEYDOWN labels sit just above
    // ONBUTTONCLICK, so a key press runs the same click code. index is the digit or the F-number
    // shown on the key.
    std::string text;
    if (numberId) text += "CreateKeyDown(" + std::to_string(numberId) + ", \"" + std::to_string(index) + "\")\n";
    if (functionId) text += "CreateKeyDown(" + std::to_string(functionId) + ", \"F" + std::to_string(index) + "\")\n";
    std::string number = std::to_string(n);
    text += "CreateButton(" + number + ",0,0,10,10)\nGoto(SKIPBUTTON" + number + ")\nLabel(ONBUTTONOVER" + number +
            ")\nWhileMouseOn\nReturn\n";
    if (numberId) text += "Label(ONKEYDOWN" + std::to_string(numberId) + ")\n";
    if (functionId) text += "Label(ONKEYDOWN" + std::to_string(functionId) + ")\n";
    text += "Label(ONBUTTONCLICK" + number + ")\nisevent=TRUE\nWhileMouseDown\n" + skipLabel(n);
    return text;
}

// All the buttons share one harness state, so button numbers and key numbers carry on from one
// button to the next.
std::string buttonsWithKeys(int count, int32_t numberKeys, int32_t functionKeys) {
    ButtonPage page("");
    page.h.state.numberKeys = numberKeys;
    page.h.state.functionKeys = functionKeys;
    for (int i = 0; i < count; ++i) {
        page.h.setText("position 0 0 9 9\n");
        translateButton(page.h.state);
    }
    return page.h.output();
}

// Only buttons 1 to 10 get keys; button 11 gets none. With both kinds on, the numbers interleave:
// button i gets 2i-1 for its digit key and 2i for its F-key.
TEST_F(ButtonsTest, ShortcutsForTheFirstTenButtonsOfAPage) {
    std::string functionOnly, numberOnly, both;
    for (int i = 1; i <= 11; ++i) {
        bool keyed = i <= 10;
        functionOnly += keyedButton(i, i, 0, keyed ? i : 0);
        numberOnly += keyedButton(i, i, keyed ? i : 0, 0);
        both += keyedButton(i, i, keyed ? 2 * i - 1 : 0, keyed ? 2 * i : 0);
    }
    EXPECT_EQ(buttonsWithKeys(11, 0, 1), functionOnly);
    EXPECT_EQ(buttonsWithKeys(11, 1, 0), numberOnly);
    EXPECT_EQ(buttonsWithKeys(11, 1, 1), both);
}

// The number key does not start its own count: it takes 4, where the F-keys stood, and the F-key
// takes 5. Afterwards both counters stand at 6.
TEST_F(ButtonsTest, KeyNumbersRunOnWhenTheSecondKindIsSwitchedOn) {
    ButtonPage page("position 0 0 9 9\n");
    page.h.state.functionKeys = 1;
    page.h.state.functionKeyId = 4;  // F-keys of earlier pages used 1 to 3
    page.h.state.numberKeys = 1;     // NUMKEYS on only now
    translateButton(page.h.state);
    EXPECT_EQ(page.h.output(), keyedButton(1, 1, 4, 5));
    EXPECT_EQ(page.h.state.numberKeyId, 6);
    EXPECT_EQ(page.h.state.functionKeyId, 6);
}

TEST_F(ButtonsTest, HighlightSoundsLoadAndPlay) {
    // The mark sound is loaded as sample 3 and the select sound as sample 2, each written when its
    // line is translated. "stop" loads nothing and leaves sample 2 in the button. A bare "play"
    // loads nothing and leaves sample 3 in the button. The mark sound plays on entering the button
    // and the select sound plays on click.
    TranslatorHarness h("play \"Work:click \\\"1\\\".snd\"\n");
    translateMarkSound(h.state);
    h.setText("PLAY select.snd\n");
    translateSelectSound(h.state);
    h.setText("stop x.snd\n");
    translateSelectSound(h.state);
    h.setText("play\n");
    translateMarkSound(h.state);
    h.setText("position 0 0 9 9\n");
    translateButton(h.state);
    EXPECT_EQ(h.output(),
              "id = 3\nf$ = \"Work:click \\\"1\\\".snd\"\nGosub(LOADSMP)\n"
              "id = 2\nf$ = \"select.snd\"\nGosub(LOADSMP)\n"
              "CreateButton(1,0,0,10,10)\nGoto(SKIPBUTTON1)\nLabel(ONBUTTONOVER1)\nPlaySample(3)\nWhileMouseOn\n"
              "Return\nLabel(ONBUTTONCLICK1)\nisevent=TRUE\nPlaySample(2)\nWhileMouseDown\nLabel(SKIPBUTTON1)\n");
}

// ----------------------------------------------------------------------------
// The flow pass

TEST_F(ButtonsTest, TheFlowPassCountsTheHighlightBrushesOfWrittenButtons) {
    // pageOpen 0 selects the flow pass. It writes nothing and does not advance the button number.
    // It only adds the highlight brushes of a button the definition pass would write: from 4,
    // modes 1 and 3 give 6, modes 0 and 4 give 5, and no modes give 4. A dropped button adds none.
    struct Case {
        const char* line;
        int32_t mark;
        int32_t select;
        int32_t brushCount;
    };
    const Case cases[] = {
        {"position 0 0 9 9 goto Menu\n", 1, 3, 6},
        {"position 0 0 9 9\n", 0, 4, 5},
        {"position 0 0 9 9\n", 0, 0, 4},
        {"position 10 10 10 50\n", 1, 3, 4},  // dropped in the first pass too
        {"1 Menu.on 9 156 140 214\n", 1, 3, 4},
    };
    for (const Case& c : cases) {
        ButtonPage page(c.line);
        page.h.state.pageOpen = 0;
        page.h.state.mark.mode = c.mark;
        page.h.state.select.mode = c.select;
        EXPECT_EQ(page.button(), "") << c.line;
        EXPECT_EQ(page.h.state.brushCount, c.brushCount) << c.line;
        EXPECT_EQ(page.h.state.buttonNumber, 1) << c.line;
    }
}

// ----------------------------------------------------------------------------
// Highlights

TEST_F(ButtonsTest, MarkAndSelectImagesInBothPasses) {
    // "MARK box 2" draws a box in pen 2 into brush 1. "SELECT complement" inverts brush 2. After
    // "SELECT off", the second button gets only its mark brush, brush 3. dx, dy, width and height
    // come from the rectangle: 10, 20 and 100 by 40. The jump in button 1 ends at brush 3, the
    // page at 4. "Loop script=0" ends the program with End rather than looping.
    ConversionResult result = convertText(
        "V3\n"
        "EVENT Menu\n"
        "MARK box 2\n"
        "SELECT complement\n"
        "BUTTON position 10 20 109 59 goto Menu\n"
        "SELECT off\n"
        "BUTTON position 0 0 9 9\n"
        "END\n",
        withIni("Loop script=0\n"));
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN Menu\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "brushcount=1\ndx=10\ndy=20\nwidth=100\nheight=40\nGosub(PREPAREREPLACE)\n"
              "color = GetPen(2)\nSelectBrush(brushcount)\nSetFillStyle(#FILLNONE)\n"
              "Box(0, 0, width, height, color)\nSelectBGPic(1)\n"
              "brushcount=2\ndx=10\ndy=20\nwidth=100\nheight=40\nGosub(PREPAREREPLACE)\n"
              "InvertBrush(brushcount)\n"
              "CreateButton(1,10,20,110,60)\nGoto(SKIPBUTTON1)\nLabel(ONBUTTONOVER1)\n"
              "DisplayBrush(1,10,20)\nWhileMouseOn\nUndo(#BRUSH,1)\n"
              "DisplayBGPicPart(1,10,20,100,40,-1,-1,TRUE)\nReturn\n"
              "Label(ONBUTTONCLICK1)\nisevent=TRUE\nDisplayBrush(2,10,20)\nWhileMouseDown\n"
              "startbrushcount = 1\nendbrushcount = 3\nGosub(KESTRO1)\nGoto(KESTRO1)\n"
              "Label(SKIPBUTTON1)\n"
              "brushcount=3\ndx=0\ndy=0\nwidth=10\nheight=10\nGosub(PREPAREREPLACE)\n"
              "color = GetPen(2)\nSelectBrush(brushcount)\nSetFillStyle(#FILLNONE)\n"
              "Box(0, 0, width, height, color)\nSelectBGPic(1)\n"
              "CreateButton(2,0,0,10,10)\nGoto(SKIPBUTTON2)\nLabel(ONBUTTONOVER2)\n"
              "DisplayBrush(3,0,0)\nWhileMouseOn\nUndo(#BRUSH,3)\n"
              "DisplayBGPicPart(1,0,0,10,10,-1,-1,TRUE)\nReturn\n"
              "Label(ONBUTTONCLICK2)\nisevent=TRUE\nWhileMouseDown\nLabel(SKIPBUTTON2)\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "startbrushcount = 1\nendbrushcount = 4\n; END KESTRO1\n\n"
              "End\n");
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

// ----------------------------------------------------------------------------
// Whole scripts

TEST_F(ButtonsTest, PauseMinusOneWaitsForTheButtonsOfItsPage) {
    // PAUSE -1 puts a WaitEvent loop after StartTimer. The page's label stays open until the
    // button's RETURN sets isevent. "FKEYS on" gives the button F1, with key event 1.
    ConversionResult result = convertText(
        "V3\n"
        "FKEYS on\n"
        "EVENT Menu\n"
        "PAUSE -1\n"
        "BUTTON position 0 0 9 9 RETURN\n"
        "END\n",
        withIni("Loop script=0\n"));
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN Menu\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "CreateKeyDown(1, \"F1\")\nCreateButton(1,0,0,10,10)\nGoto(SKIPBUTTON1)\nLabel(ONBUTTONOVER1)\n"
              "WhileMouseOn\nReturn\nLabel(ONKEYDOWN1)\nLabel(ONBUTTONCLICK1)\nisevent=TRUE\nWhileMouseDown\n"
              "startbrushcount = 1\nendbrushcount = 1\nisevent = TRUE\nBreakWhileMouseOn\nReturn\n"
              "Label(SKIPBUTTON1)\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "While(isevent=FALSE)\n   WaitEvent()\nWend\nReturn\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "End\n");
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

// With both key kinds on, each page gives its first ten buttons two key events each, so the two
// pages use 40 numbers ending at F10, and 41 is never created.
TEST_F(ButtonsTest, ElevenButtonsOnTwoPagesWithEveryShortcutAndSound) {
    std::string scala = "V3\nFKEYS on\nNUMKEYS on\nMARKSOUND play over.snd\nSELECTSOUND play press.snd\n";
    for (int page = 1; page <= 2; ++page) {
        scala += "EVENT Page" + std::to_string(page) + "\nMARK complement\nSELECT replace 0 2 1 3\n";
        for (int i = 0; i < 11; ++i) {
            scala += "BUTTON position " + std::to_string(i * 20) + " 0 " + std::to_string(i * 20 + 9) +
                     " 9 SET n n+1 IF n>3 GOTO Page2 next\n";
        }
        scala += "PAUSE -1\nEND\n";
    }
    ConversionResult result = convertText(scala);
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
    std::string body = programBody(result.text);
    EXPECT_NE(body.find("Label(SKIPBUTTON22)\n"), std::string::npos);
    EXPECT_NE(body.find("CreateKeyDown(40, \"F10\")\n"), std::string::npos);
    EXPECT_EQ(body.find("CreateKeyDown(41,"), std::string::npos);
    // Both passes numbered the 22 highlight images of each page alike.
    EXPECT_NE(body.find("endbrushcount = 23\n; END KESTRO1\n"), std::string::npos);
    // Each of the 11 buttons on a page has a mark and a select brush, so each page adds 22
    // brushes: page 1 covers 1 to 23 and page 2 covers 23 to 45.
    EXPECT_NE(body.find("startbrushcount = 23\nendbrushcount = 45\n; END KESTRO2\n"), std::string::npos);
}

}  // namespace
}  // namespace kestro::test
