// What a conversion loses, as the host hears it: one warning for each lossy
// spot, with its Scala line, a stable code and the word concerned; the
// converted text the same with or without a listener, and with keep-going
// when nothing is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "convert/warnings.h"
#include "plugin/host.h"
#include "tests/support/iff_builder.h"
#include "tests/support/test_host.h"

// Declared with C linkage so the test can start the module again on another host interface, as
// TheTextIsTheSameForEveryHost does with the older test interface.
extern "C" int32_t InitPlugin(PluginInfo* info, const HostInterface* host, const char* path);

namespace kestro::test {
namespace {

// "line code [subject] message", one report a line.
std::string describe(const std::vector<HostReport>& reports) {
    std::string text;
    for (const HostReport& report : reports) {
        text += std::to_string(report.line) + " " + report.code + " [" + report.subject + "] " + report.message + "\n";
    }
    return text;
}

// Each test gets a fresh scratch folder holding Intro.snd and Intro.anim, so scripts that name
// these media find them and only their option words can give warnings.
class WarningsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Done first, so each test starts from the reset host rather than from reports or flags an
        // earlier test left, such as hostFlags set to keep going.
        testHost().reset();
        resetModuleOptions();
        folder = makeScratchFolder();
        writeFile(folder + "/Intro.snd", soundSample());
        // A default layout is enough: the animation only has to exist and be read as an animation
        // form.
        IlbmLayout frame;
        writeFile(folder + "/Intro.anim", animForm(frame));
    }

    // Conversions through the fixture look up media in the scratch folder; every other option
    // keeps its default.
    ConversionResult convert(const std::string& scala) {
        ConvertOptions options;
        options.folder = folder;
        return convertText(scala, options);
    }

    std::string folder;
};

// kind labels a failing case in the output, script is the Scala text, and reports is the expected
// describe() text, empty when the script must convert without any warning.
struct WarningCase {
    const char* kind;
    const char* script;
    const char* reports;
};

// Real corpus lines where the corpus has one.
const WarningCase kWarningCases[] = {
    {"unknown command, said once though its page is read twice",
     "V3.0\nMOUSE on\nEVENT A\nGRID 0 0 off\nEND\nWORDWRAP on\nEVENT B\nEND\n",
     "2 unknown-command [MOUSE] MOUSE is not converted (line skipped)\n"
     "4 unknown-command [GRID] GRID is not converted (line skipped)\n"
     "6 unknown-command [WORDWRAP] WORDWRAP is not converted (line skipped)\n"},
    {"comments are no commands", "V3.0\n; a note\nEVENT A\n;;\nEND\n", ""},
    {"sound options without a host form",
     "V3\nEVENT A\nSOUND play \"Intro.snd\" volume 64 pan 0 period 350 loops -1 fadein 5 fadeout 5\nEND\n",
     "3 ignored-option [pan] SOUND pan is not converted (ignored)\n"
     "3 ignored-option [fadeout] SOUND fadeout is not converted (ignored)\n"},
    {"a word after the sound options", "V3\nEVENT A\nSOUND play Intro.snd loops 2 balance 3\nEND\n",
     "3 ignored-option [balance] SOUND balance is not converted (ignored)\n"},
    {"sound stop and volume",
     "V3\nEVENT A\nSOUND stop fade 2\nSOUND volume 64 fade 2\nEND\n",
     "3 ignored-option [fade] SOUND STOP fade is not converted (ignored)\n"
     "4 ignored-option [VOLUME] SOUND VOLUME is not converted (ignored)\n"},
    {"anim from disk", "V3\nEVENT A\nANIM \"Intro.anim\" 25 1 disk\nEND\n",
     "3 ignored-option [disk] ANIM disk is not converted (ignored)\n"},
    {"a brush option without a host form", "V3.0\nEVENT A\nBRUSH 5 87 \"Plan:briefing.on.on.bru\" last\nEND\n",
     "3 ignored-option [last] BRUSH last is not converted (ignored)\n"},
    {"an attribute word no table holds", "V3\nEVENT A\nATTRIBUTES edge remap\nEND\n",
     "3 unknown-attribute [remap] ATTRIBUTES remap is not known (ignored)\n"},
    {"a word ending a colour list", "V3\nEVENT A\nCOLOR 2 0 0 0 0 0 2 0 0 2 1 2 4 3 2ATTRIBUTES none\nEND\n",
     "3 unknown-attribute [ATTRIBUTES] COLOR ATTRIBUTES is not known (rest of line ignored)\n"},
    {"a word in a style list", "V3\nEVENT A\nSTYLE 0 1 2 wide 3\nEND\n",
     "3 unknown-attribute [wide] STYLE wide is not known (rest of line ignored)\n"},
    {"a button without a position", "V3\nEVENT A\nBUTTON 1 Hierarchy.Menu.on 309 383 319 399\nEND\n",
     "3 button-dropped [] BUTTON without a position is dropped\n"},
    {"a button of no size", "V3\nEVENT A\nBUTTON position 10 10 10 50 GOTO A\nEND\n",
     "3 button-dropped [] BUTTON of no width or height is dropped\n"},
    {"a second position group", "V3\nEVENT A\nBUTTON position 0 0 9 9 GOTO A position 20 20 29 29 EXIT\nEND\n",
     "3 button-dropped [position] BUTTON: the second position group and what follows are dropped\n"},
    {"a word after the button actions", "V3\nEVENT A\nBUTTON position 0 0 9 9 RETURN complement 0\nEND\n",
     "3 ignored-option [complement] BUTTON complement is not converted (ignored)\n"},
    {"lists longer than their tables",
     "V3\nEVENT A\nCOLOR 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\nSTYLE 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nEND\n",
     "3 value-cut [COLOR] COLOR: only the first 15 values are kept (2 more ignored)\n"
     "4 value-cut [STYLE] STYLE: only the first 19 values are kept (1 more ignored)\n"},
    {"a number beyond 32 bits", "V3\nEVENT A\nBOX 0 0 99999999999 10\nEND\n",
     "3 value-cut [BOX] BOX: a number beyond 32 bits is clamped\n"},
    {"a tab list longer than its table",
     "V3\nEVENT A\nTABS 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33\nEND\n",
     "3 value-cut [TABS] TABS: only the first 32 tab stops are kept (1 more ignored)\n"},
    {"a page name used twice", "V3\nEVENT Intro\nEND\nEVENT intro\nEND\n",
     "4 duplicate-page [intro] EVENT intro: a page of that name came before (jumps go to the first)\n"},
    {"a script without pages", "V3\nFKEYS on\n", "0 no-page [] the script has no page (no EVENT line)\n"},
    {"a next with no page at all", "V3\nBUTTON position 1 1 5 5 next\n",
     "2 missing-page [] BUTTON: no page to jump to (jump dropped)\n"
     "0 no-page [] the script has no page (no EVENT line)\n"},
    {"Scala functions in expressions",
     "V3\nEVENT A\nSET game random(1,10,time('S'))\nIF rnd(2)=1 GOTO A\nSET c (b+1)*2\nEND\n",
     "3 unconverted-function [random] SET: the Scala function random() is not converted\n"
     "4 unconverted-function [rnd] IF: the Scala function rnd() is not converted\n"},
};

TEST_F(WarningsTest, EachLossySpotIsToldOnceWithItsLine) {
    for (const WarningCase& c : kWarningCases) {
        ConversionResult result = convert(c.script);
        // Reports of a script that did not convert are not compared; the assertion stops at the
        // first such script and names it by its kind.
        ASSERT_TRUE(result.converted) << c.kind;
        EXPECT_EQ(describe(result.reports), c.reports) << c.kind;
    }
}

// A jump to a label no page defines would stop the converted script: each
// such jump is taken out again once every page is known, and told in the
// order the jumps were written (a button's in the first reading of its page).
TEST_F(WarningsTest, JumpsToMissingPagesAreDroppedWithAWarning) {
    ConversionResult result = convert(
        "V3\nEVENT A\nGOTO Nowhere\nIF \"a=1\" GOTO nowhere\nBUTTON position 0 0 9 9 GOTO Elsewhere\nGOTO Later\n"
        "END\nEVENT Later\nEND\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(describe(result.reports),
              "5 missing-page [Elsewhere] BUTTON: no page is named Elsewhere (jump dropped)\n"
              "3 missing-page [Nowhere] GOTO: no page is named Nowhere (jump dropped)\n"
              "4 missing-page [Nowhere] IF: no page is named Nowhere (jump dropped)\n");
    // The dropped jumps leave no Goto in page A, and the IF keeps only an empty If/EndIf. GOTO
    // Later becomes Gosub(KESTRO4) then Goto(KESTRO1), and the button from 0 0 to 9 9 becomes
    // CreateButton(1,0,0,10,10): inclusive corners give 9 - 0 + 1 = 10.
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN A\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "CreateButton(1,0,0,10,10)\nGoto(SKIPBUTTON1)\nLabel(ONBUTTONOVER1)\nWhileMouseOn\nReturn\n"
              "Label(ONBUTTONCLICK1)\nisevent=TRUE\nWhileMouseDown\nLabel(SKIPBUTTON1)\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "If scala_a=1\nEndIf()\n"
              "startbrushcount = 1\nendbrushcount = 1\nGosub(KESTRO4)\nGoto(KESTRO1)\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "/**********************************************************************/\n\n"
              "; BEGIN Later\nGosub(KESTRO4)\nGoto(KESTRO1)\nLabel(KESTRO4)\nisevent=FALSE\nClearEvents()\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO4\n\nGoto(STARTSCRIPT)\n");
}

// Jumps to pages written since leave the list of pending jumps when it fills;
// the one to a missing page stays and is dropped at the end, the others kept.
TEST_F(WarningsTest, SettledJumpsLeaveTheDroppedOneInPlace) {
    std::string script = "V3\nEVENT A\n";
    for (int page = 1; page <= 16; ++page) script += "GOTO B" + std::to_string(page) + "\n";
    script += "GOTO Nowhere\nEND\n";
    for (int page = 1; page <= 16; ++page) script += "EVENT B" + std::to_string(page) + "\nEND\n";
    script += "EVENT C\n";
    // Page C's sixteen jumps all go to D pages written after it, so none of them adds a report.
    for (int page = 1; page <= 16; ++page) script += "GOTO D" + std::to_string(page) + "\n";
    script += "END\n";
    for (int page = 1; page <= 16; ++page) script += "EVENT D" + std::to_string(page) + "\nEND\n";
    ConversionResult result = convert(script);
    ASSERT_TRUE(result.converted);
    // This is the only report: every jump to a B or D page is settled, and only the one to Nowhere
    // is dropped.
    EXPECT_EQ(describe(result.reports), "19 missing-page [Nowhere] GOTO: no page is named Nowhere (jump dropped)\n");
    std::string pageA =
        "/**********************************************************************/\n\n"
        "; BEGIN A\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
        "basebrushcount = 1\nStartTimer(1)\n";
    // Page A is KESTRO1 and pages B1 to B16 take KESTRO2 to KESTRO17 in order. Each kept jump
    // gives one Gosub/Goto block, and the dropped jump to Nowhere adds none before the page
    // closes.
    for (int label = 2; label <= 17; ++label) {
        pageA += "startbrushcount = 1\nendbrushcount = 1\nGosub(KESTRO" + std::to_string(label) + ")\nGoto(KESTRO1)\n";
    }
    // The expected text ends inside the next page's separator line, so the check also confirms
    // that page A ends right there.
    pageA += "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n/****";
    std::string body = programBody(result.text);
    // Only page A is compared, as a prefix; later pages are left to the other tests.
    EXPECT_EQ(body.substr(0, pageA.size()), pageA);
}

TEST_F(WarningsTest, LongTextsAreCut) {
    std::string name(300, 'n');
    // The 300-character name is used both as a variable name and as a command line, and each use
    // gets its own report cut to 255.
    ConversionResult result = convert("V3\nEVENT A\nSET " + name + " 1\nEXECUTE " + name + "\nEND\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(describe(result.reports),
              "3 value-cut [SET] SET: the variable name is cut to 255 characters\n"
              "4 value-cut [EXECUTE] EXECUTE: the command line is cut to 255 characters\n");
}

TEST_F(WarningsTest, ALongReplaceListIsCut) {
    std::string pens;
    // 260 pens cycling through 0 to 3; keeping 256 leaves 260 - 256 = 4, the count the report
    // gives.
    for (int i = 0; i < 260; ++i) pens += " " + std::to_string(i % 4);
    ConversionResult result = convert("V3\nEVENT A\nMARK replace" + pens + "\nEND\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(describe(result.reports), "3 value-cut [replace] MARK replace: only the first 256 pens are kept (4 more ignored)\n");
}

// Going on past missing media: each missing file is a warning, the script
// still names it as written, the picture takes the display size in force,
// the sound is taken for a sample and the animation is written as without
// a probe.
TEST_F(WarningsTest, KeepingGoingPastMissingMedia) {
    std::string script = "V3\nEVENT A\nPICTURE \"title.iff\"\nSOUND play \"ding.snd\" volume 40\n"
                         "BRUSH 10 20 \"arrow.br\"\nEND\nEVENT B\nANIM \"intro.anim\" 25 2\nEND\n";
    ConvertOptions options;
    // A new empty folder, not the fixture's, so none of the four media files exists.
    options.folder = makeScratchFolder();
    ConversionResult stopped = convertText(script, options);
    // Without keep-going the conversion stops and leaves exactly one requester for the host.
    EXPECT_FALSE(stopped.converted);
    EXPECT_EQ(stopped.requesters.size(), 1u);

    // The same script in the same folder, now with the keep-going flag.
    testHost().hostFlags = KESTRO_HOST_KEEP_GOING;
    ConversionResult result = convertText(script, options);
    ASSERT_TRUE(result.converted);
    EXPECT_TRUE(result.requesters.empty());
    EXPECT_EQ(describe(result.reports),
              "3 cannot-load-picture [title.iff] Cannot load picture title.iff !\n"
              "4 cannot-read [ding.snd] Cannot open file ding.snd for reading!\n"
              "5 cannot-read [arrow.br] Cannot open file arrow.br for reading!\n"
              "8 cannot-load-animation [intro.anim] Cannot load animation intro.anim !\n");
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n"
              "\n"
              "; BEGIN A\n"
              "Gosub(KESTRO1)\n"
              "Goto(STARTSCRIPT)\n"
              "Label(KESTRO1)\n"
              "isevent=FALSE\n"
              "ClearEvents()\n"
              "f$ = \"ding.snd\"\n"
              "id = 1\n"
              "Gosub(LOADSMP)\n"
              "usepal = FALSE\n"
              "f$ = \"title.iff\"\n"
              "Gosub(LOADBG)\n"
              "SelectBGPic(1)\n"
              "trans = 0\n"
              "brushcount = 1\n"
              "f$ = \"arrow.br\"\n"
              "Gosub(LOADBSH)\n"
              "brushx[brushcount] = 10\n"
              "brushy[brushcount] = 20\n"
              "Gosub(CHECKBRUSH)\n"
              "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\n"
              "basebrushcount = 1\n"
              "StartTimer(1)\n"
              "fadein = 0\n"
              "vol = 40\n"
              "loops = 1\n"
              "pitch = 0\n"
              "delay = 0\n"
              "Gosub(PLAYSMP)\n"
              "DisplayBGPic(1)\n"
              "Gosub(FREEBRUSHES)\n"
              "startbrushcount = 1\n"
              "endbrushcount = 2\n"
              "; END KESTRO1\n"
              "\n"
              "/**********************************************************************/\n"
              "\n"
              "; BEGIN B\n"
              "Gosub(KESTRO2)\n"
              "Goto(KESTRO1)\n"
              "Label(KESTRO2)\n"
              "isevent=FALSE\n"
              "ClearEvents()\n"
              "frame = 1\n"
              "f$ = \"intro.anim\"\n"
              "Gosub(LOADFRAME)\n"
              "basebrushcount = 2\n"
              "StartTimer(1)\n"
              "DisplayBGPic(1)\n"
              "Gosub(FREEBRUSHES)\n"
              "speed = 25\n"
              "loops = 2\n"
              "f$ = \"intro.anim\"\n"
              "Gosub(PLAYANMDISK)\n"
              "startbrushcount = 2\n"
              "endbrushcount = 2\n"
              "; END KESTRO2\n"
              "\n"
              "Goto(STARTSCRIPT)\n");
    // The picture could not be probed, so the display size written is the one already in force.
    EXPECT_NE(result.text.find("\n%DISPLAYSIZE()  = 640 / 480\n"), std::string::npos);
}

// The text never depends on who listens, nor on keep-going when every
// medium is there.
TEST_F(WarningsTest, TheTextIsTheSameForEveryHost) {
    // Six lossy spots: MOUSE, the pan option, the remap attribute, the disk option, the jump to
    // Nowhere and page a repeating page A.
    std::string script = "V3\nMOUSE on\nEVENT A\nSOUND play \"Intro.snd\" volume 64 pan 0\nATTRIBUTES edge remap\n"
                         "ANIM \"Intro.anim\" 25 1 disk\nBUTTON position 0 0 9 9 GOTO Nowhere\nEND\nEVENT a\nEND\n";
    ConversionResult heard = convert(script);
    ASSERT_TRUE(heard.converted);
    EXPECT_EQ(heard.reports.size(), 6u);
    // When every medium is there, keep-going must change neither the text nor the reports.
    testHost().hostFlags = KESTRO_HOST_KEEP_GOING;
    ConversionResult goingOn = convert(script);
    EXPECT_TRUE(goingOn.text == heard.text);
    EXPECT_EQ(describe(goingOn.reports), describe(heard.reports));
    // Cleared before the module is started again, so the next conversion runs without keep-going.
    testHost().hostFlags = 0;

    PluginInfo info{};
    // With the module started on the older interface, reports do not reach the test host, which is
    // what the empty report list below shows.
    InitPlugin(&info, olderTestHostInterface(), (folder + "/kestro.lvp").c_str());
    ConversionResult unheard = convertFile(writeFile(folder + "/test.scala", script));
    // Puts the current test interface back for the test host.
    setHost(testHostInterface());
    EXPECT_TRUE(unheard.text == heard.text);
    EXPECT_TRUE(unheard.reports.empty());
}

// Warning texts are written in the module as the C library writes them:
// precisions, null texts and the cut to the message buffer included.
TEST(WarningTextTest, MessagesMatchTheLibraryFormatter) {
    testHost().reset();
    setHost(testHostInterface());
    std::string longWord(700, 'w');
    char expected[512];
    auto check = [&](const char* format, auto... args) {
        testHost().reports.clear();
        warnAtLine(3, kValueCut, "subject", format, args...);
        snprintf(expected, sizeof expected, format, args...);
        ASSERT_EQ(testHost().reports.size(), 1u) << format;
        EXPECT_EQ(testHost().reports.front().message, std::string(expected)) << format;
    };
    check("ATTRIBUTES %.200s is not known (ignored)", longWord.c_str());
    // The minimum int is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal.
    check("%s: only the first %d values are kept (%d more ignored)", "STYLE", 19, -2147483647 - 1);
    // A 700-character word under a 900 precision overflows the buffer, so this checks the cut to
    // 511 characters.
    check("Cannot load picture %.900s !", longWord.c_str());
    check("%s is %x, 100%% %s", "colour", 0xff8800u, longWord.c_str());
    const char* volatile none = nullptr;  // not known to the compiler as null
    // Mixes precisions shorter than, equal to and longer than each text, including 0, with null
    // texts behind precisions.
    check("%.3s|%.0s|%.4s|%.12s|%.5s", "abcdef", "x", "ab", static_cast<const char*>(none),
          static_cast<const char*>(none));
    check("no directive at all");
    // Field width and left alignment must pad as snprintf does.
    check("%5d and %-3s go to the host", 42, "x");
}

}  // namespace
}  // namespace kestro::test
