/*
 * Tests the SOUND and ANIM translators against real media files. SetUp writes these into a fresh
 * scratch folder: a tracker module, a sound sample and an animation whose frame has 32 ramp
 * colours. convert wraps page text into a one-page V3 script and checks the structure of every
 * successful result. onePage builds the expected body, so each test states only its definition
 * text and set-up text. The failure tests check the single requester message and that every
 * temporary file was removed. A further conversion then confirms that the next run starts clean.
 */
#include <gtest/gtest.h>

#include "commands/sound_anim.h"
#include "tests/support/iff_builder.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// Opening text of every one-page script body produced by convert.
const std::string kPageStart =
    "/**********************************************************************/\n\n"
    "; BEGIN Page\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n";

// The program body of a script of one page named Page: its definition text,
// then the set-up text after the timer start.
std::string onePage(const std::string& definition, const std::string& setup) {
    // Definition text comes before the timer start and set-up text after it. The brush range is 1
    // to 1 because these pages draw no brushes.
    return kPageStart + definition + "basebrushcount = 1\nStartTimer(1)\n" + setup +
           "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\nGoto(STARTSCRIPT)\n";
}

class SoundAnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
        // The media is rebuilt for each test, so one test can overwrite a file without affecting
        // the next.
        media = makeScratchFolder();
        module = writeFile(media + "/song.mod", trackerModule());
        sample = writeFile(media + "/ding.snd", soundSample());
        IlbmLayout frame;
        frame.colours = rampColours(32);
        anim = writeFile(media + "/intro.anim", animForm(frame));
    }

    ConversionResult convert(const std::string& page, const std::string& ini = "") {
        ConvertOptions options;
        // Test-specific ini lines follow kIni.
        options.ini = kIni + ini;
        ConversionResult result = convertText("V3\nEVENT Page\n" + page + "END\n", options);
        // Only a successful conversion has script text to check.
        if (result.converted) {
            EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
        }
        return result;
    }

    // Every temporary file the conversions asked for is gone again.
    static void expectNoTemporaryFiles() {
        // At least one temporary file must have been requested, so an empty list cannot pass
        // without checking anything.
        EXPECT_FALSE(testHost().tempFiles.empty());
        for (const std::string& name : testHost().tempFiles) EXPECT_FALSE(fileExists(name)) << name;
    }

    // Relative path attempts are off, so file names stay the absolute scratch paths in the output.
    const std::string kIni = "Try relative path=0\n";
    std::string media;
    std::string module;
    std::string sample;
    std::string anim;
};

// ----------------------------------------------------------------------------
// SOUND

TEST_F(SoundAnimTest, ModuleLoadsAtOnceAndPlaysAtTheSetup) {
    ConversionResult result = convert("SOUND PLAY " + module + " volume 40\n");
    ASSERT_TRUE(result.converted);
    // The module is loaded in the definition text and played in the set-up, with the volume from
    // the line.
    EXPECT_EQ(programBody(result.text), onePage("f$ = \"" + module + "\"\nGosub(LOADMOD)\n",
                                                "fadein = 0\nvol = 40\ndelay = 0\nGosub(PLAYMOD)\n"));
}

TEST_F(SoundAnimTest, SampleTakesItsPlayOptions) {
    // The bare "fadein" word sets the flag to 1, and period is written as pitch.
    ConversionResult result = convert("SOUND PLAY " + sample + " loops 3 period 428 fadein\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              onePage("f$ = \"" + sample + "\"\nid = 1\nGosub(LOADSMP)\n",
                      "fadein = 1\nvol = 64\nloops = 3\npitch = 428\ndelay = 0\nGosub(PLAYSMP)\n"));
}

TEST_F(SoundAnimTest, BareFileNamePlaysLikePlay) {
    ConversionResult bare = convert("SOUND " + sample + " delay 2\n");
    ConversionResult play = convert("SOUND PLAY " + sample + " delay 2\n");
    ASSERT_TRUE(bare.converted);
    EXPECT_EQ(programBody(bare.text), programBody(play.text));
}

TEST_F(SoundAnimTest, StopThenWaitLeavesOnlyTheWait) {
    // A stop followed by a wait leaves only the wait. A stop on its own writes STOPSOUNDS; the
    // keyword is matched in any case.
    ConversionResult result = convert("SOUND STOP\nSOUND WAIT\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text), onePage("", "Gosub(WAITSOUND)\n"));
    result = convert("SOUND stop\n");
    EXPECT_EQ(programBody(result.text), onePage("", "Gosub(STOPSOUNDS)\n"));
}

TEST_F(SoundAnimTest, VolumeLeavesAnEarlierPlayInForce) {
    // The volume command writes nothing here; the play keeps vol 64.
    ConversionResult result = convert("SOUND PLAY " + sample + "\nSOUND VOLUME 20 5\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              onePage("f$ = \"" + sample + "\"\nid = 1\nGosub(LOADSMP)\n",
                      "fadein = 0\nvol = 64\nloops = 1\npitch = 0\ndelay = 0\nGosub(PLAYSMP)\n"));
}

// Only "M.K." at byte 1080 makes a module; short files are samples.
TEST_F(SoundAnimTest, ModuleSignatureDecidesTheLoader) {
    // Five probes: a lower-case signature, a signature shifted by one byte, a bare signature at
    // 1080, a file under 1000 bytes made of repeated signatures, and an 'M' at 1080 without the
    // rest. Only the bare signature gives mode 2; the rest give mode 1.
    std::string lowerCase = trackerModule();
    lowerCase.replace(1080, 4, "m.k.");
    std::string shifted = std::string(1, '\0') + trackerModule();
    std::string signatureOnly = std::string(1080, '\0') + "M.K.";
    std::string shortFile;
    while (shortFile.size() < 1000) shortFile += "M.K.";
    struct Case {
        std::string content;
        int32_t mode;
    };
    for (const Case& c : {Case{lowerCase, 1}, Case{shifted, 1}, Case{signatureOnly, 2}, Case{shortFile, 1},
                          Case{std::string(1083, 'M'), 1}}) {
        std::string name = writeFile(media + "/probe.snd", c.content);
        TranslatorHarness h("PLAY " + name + "\n");
        h.options.tryRelativePath = 0;
        // The harness's own output file is already open; the probe must not leave another one
        // open.
        std::size_t open = testHost().openFiles.size();  // the harness's output
        ASSERT_EQ(translateSound(h.state), kOk);
        EXPECT_EQ(h.state.soundMode, c.mode) << c.content.size();
        EXPECT_EQ(testHost().openFiles.size(), open);
    }
}

TEST_F(SoundAnimTest, PlayOptionsInAnyOrder) {
    struct Case {
        const char* options;
        int32_t fadeIn, volume, loops, period, delay;
    };
    // Each call resets the options to 64 volume and 1 loop despite soundVolume 11. Unknown words
    // with numbers (fadeout, pan) are skipped, while "bogus" ends reading. A bare volume keeps 64,
    // and "volume loud" gives 0.
    const Case cases[] = {
        {"", 0, 64, 1, 0, 0},
        {"DELAY 5 Volume 30 fadeout 3 pan 10 loops 2", 0, 30, 2, 0, 5},
        {"fadein 10 delay 2", 1, 64, 1, 0, 2},
        {"loops 2 bogus volume 10", 0, 64, 2, 0, 0},
        {"period 300 volume", 0, 64, 1, 300, 0},
        {"volume loud", 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TranslatorHarness h(sample + " " + c.options + "\n");
        h.options.tryRelativePath = 0;
        h.state.soundVolume = 11;
        ASSERT_EQ(translateSound(h.state), kOk) << c.options;
        EXPECT_EQ(h.state.soundFadeIn, c.fadeIn) << c.options;
        EXPECT_EQ(h.state.soundVolume, c.volume) << c.options;
        EXPECT_EQ(h.state.soundLoops, c.loops) << c.options;
        EXPECT_EQ(h.state.soundPeriod, c.period) << c.options;
        EXPECT_EQ(h.state.soundDelay, c.delay) << c.options;
    }
}

TEST_F(SoundAnimTest, BusyPointerFramesThePlayLine) {
    TranslatorHarness h("PLAY " + sample + " loops 2\n");
    h.options.tryRelativePath = 0;
    h.options.showBusyPointer = 1;
    ASSERT_EQ(translateSound(h.state), kOk);
    // With the busy pointer on, the load is framed by ShowPointer(TRUE) and ShowPointer.
    EXPECT_EQ(h.output(), "ShowPointer(TRUE)\nf$ = \"" + sample + "\"\nid = 1\nGosub(LOADSMP)\nShowPointer\n");
}

TEST_F(SoundAnimTest, QuotesInTheFileNameAreEscaped) {
    std::string name = writeFile(media + "/say \"hi\".snd", "x");
    // The script text escapes the quotes in the name, and f$ keeps them escaped.
    TranslatorHarness h("PLAY \"" + media + "/say \\\"hi\\\".snd\"\n");
    h.options.tryRelativePath = 0;
    ASSERT_EQ(translateSound(h.state), kOk);
    EXPECT_EQ(h.output(), "f$ = \"" + media + "/say \\\"hi\\\".snd\"\nid = 1\nGosub(LOADSMP)\n");
}

TEST_F(SoundAnimTest, FlowPassWritesNothing) {
    TranslatorHarness h("PLAY " + sample + "\n");
    // In the flow pass neither command opens its file: nothing is written, no sound mode is set,
    // and no background is recorded.
    h.state.pageOpen = 0;
    ASSERT_EQ(translateSound(h.state), kOk);
    TranslatorHarness anim("intro.anim 10 2\n");
    anim.state.pageOpen = 0;
    ASSERT_EQ(translateAnim(anim.state), kOk);
    EXPECT_EQ(h.output() + anim.output(), "");
    EXPECT_EQ(h.state.soundMode, 0);
    EXPECT_EQ(anim.state.background.kind, kBackgroundNone);
}

TEST_F(SoundAnimTest, SoundThatCannotBeOpenedEndsTheConversionCleanly) {
    struct Case {
        std::string line;
        std::string name;
    };
    for (const Case& c : {Case{"SOUND", ""}, Case{"SOUND PLAY", ""}, Case{"SOUND PLAY " + media + "/gone.mod volume 3",
                                                                          media + "/gone.mod"}}) {
        ConversionResult result = convert("SOUND STOP\n" + c.line + "\n");
        EXPECT_FALSE(result.converted) << c.line;
        ASSERT_EQ(result.requesters.size(), 1u) << c.line;
        EXPECT_EQ(result.requesters[0], "Kestro: Cannot open file " + c.name +
                                            " for reading!\n(current line: 4 - last processed command: SOUND)");
        expectNoTemporaryFiles();
    }
    // The next conversion starts from a clean page.
    ConversionResult next = convert("");
    ASSERT_TRUE(next.converted);
    EXPECT_EQ(programBody(next.text), onePage("", ""));
    EXPECT_TRUE(next.requesters.empty());
}

// ----------------------------------------------------------------------------
// ANIM

TEST_F(SoundAnimTest, AnimPlaysFromDiskByDefault) {
    ConversionResult result = convert("ANIM " + anim + " 25 0\n");
    ASSERT_TRUE(result.converted);
    // Plays from disk by default: the definition loads frame 1, and the set-up frees the brushes
    // and plays the file.
    EXPECT_EQ(programBody(result.text),
              onePage("frame = 1\nf$ = \"" + anim + "\"\nGosub(LOADFRAME)\n",
                      "DisplayBGPic(1)\nGosub(FREEBRUSHES)\nspeed = 25\nloops = 1\nf$ = \"" + anim +
                          "\"\nGosub(PLAYANMDISK)\n"));
    // The first background of the script fixes the display size.
    EXPECT_NE(result.text.find("%DISPLAYSIZE()  = 320 / 256\n"), std::string::npos);
}

TEST_F(SoundAnimTest, TheLargestFrameSizeIsTheDisplaySize) {
    IlbmLayout frame;
    // The frame's size reaches the display-size line at the very end of the text.
    frame.width = 65535;
    frame.height = 32768;
    std::string large = writeFile(media + "/large.anim", animForm(frame));
    ConversionResult result = convert("ANIM " + large + " 25 1\n");
    ASSERT_TRUE(result.converted);
    const std::string ending = "Return\n\n\n\n\n\n%DISPLAYSIZE()  = 65535 / 32768\n";
    ASSERT_GE(result.text.size(), ending.size());
    EXPECT_EQ(result.text.substr(result.text.size() - ending.size()), ending);
}

TEST_F(SoundAnimTest, AnimFromMemoryLoadsTheWholeAnimation) {
    ConversionResult result = convert("ANIM " + anim + " 12 3\n", "Play anims from disk=0\n");
    ASSERT_TRUE(result.converted);
    // From memory, the whole animation is loaded in the definition, and PLAYANM needs no file
    // name.
    EXPECT_EQ(programBody(result.text),
              onePage("frame = 1\nf$ = \"" + anim + "\"\nGosub(LOADFRAME)\nf$ = \"" + anim + "\"\nGosub(LOADANM)\n",
                      "DisplayBGPic(1)\nGosub(FREEBRUSHES)\nspeed = 12\nloops = 3\nGosub(PLAYANM)\n"));
}

TEST_F(SoundAnimTest, AnimsOffShowTheFrameOnly) {
    ConversionResult result = convert("ANIM " + anim + " 25 2\n", "Play anims=0\n");
    ASSERT_TRUE(result.converted);
    // With anims off, frame is -1 and no play call follows the speed and loops.
    EXPECT_EQ(programBody(result.text),
              onePage("frame = -1\nf$ = \"" + anim + "\"\nGosub(LOADFRAME)\n",
                      "DisplayBGPic(1)\nGosub(FREEBRUSHES)\nspeed = 25\nloops = 2\n"));
}

TEST_F(SoundAnimTest, AnimTakesItsColoursAndKeepsMissingNumbers) {
    struct Case {
        std::string numbers;
        int32_t speed, loops;
    };
    // Missing numbers keep the earlier 30 and 4. A negative speed is kept, and negative loops
    // become 1.
    for (const Case& c : {Case{"", 30, 4}, Case{"12", 12, 4}, Case{"-5 -2", -5, 1}, Case{"7 9", 7, 9}}) {
        TranslatorHarness h(anim + " " + c.numbers + "\n");
        h.options.tryRelativePath = 0;
        h.state.animSpeed = 30;
        h.state.animLoops = 4;
        h.state.paletteCount = 2;
        ASSERT_EQ(translateAnim(h.state), kOk) << c.numbers;
        EXPECT_EQ(h.state.animSpeed, c.speed) << c.numbers;
        EXPECT_EQ(h.state.animLoops, c.loops) << c.numbers;
        // The animation's colours reach the palette, but paletteCount stays at 2.
        EXPECT_EQ(h.state.palette[31], rampColours(32)[31]);
        EXPECT_EQ(h.state.paletteCount, 2);
        EXPECT_EQ(h.state.backgroundEmitted, 1);
        EXPECT_EQ(h.state.background.kind, kBackgroundAnimation);
        EXPECT_STREQ(h.state.animFile, anim.c_str());
    }
}

TEST_F(SoundAnimTest, OnlyTheFirstBackgroundSetsTheDisplaySize) {
    TranslatorHarness h(anim + " 10 1\n");
    h.options.tryRelativePath = 0;
    // With no display size pending, the size stays 640 by 480 instead of the frame's 320 by 256.
    h.state.displaySizePending = 0;
    ASSERT_EQ(translateAnim(h.state), kOk);
    EXPECT_EQ(h.state.displayWidth, 640);
    EXPECT_EQ(h.state.displayHeight, 480);
}

TEST_F(SoundAnimTest, AnimationThatCannotBeProbedEndsTheConversionCleanly) {
    std::string picture = writeFile(media + "/still.iff", ilbmPicture(320, 200));
    IlbmLayout empty;
    empty.width = 0;
    empty.height = 0;
    std::string noSize = writeFile(media + "/empty.anim", animForm(empty));
    for (const std::string& name : {media + "/gone.anim", picture, noSize}) {
        ConversionResult result = convert("SOUND PLAY " + sample + "\nANIM " + name + " 10 1\n");
        EXPECT_FALSE(result.converted) << name;
        ASSERT_EQ(result.requesters.size(), 1u) << name;
        EXPECT_EQ(result.requesters[0], "Kestro: Cannot load animation " + name +
                                            " !\n(current line: 4 - last processed command: ANIM)");
        expectNoTemporaryFiles();
    }
    // The sample loaded by the failed runs does not carry into this conversion.
    ConversionResult next = convert("SOUND WAIT\n");
    ASSERT_TRUE(next.converted);
    EXPECT_EQ(programBody(next.text), onePage("", "Gosub(WAITSOUND)\n"));
}

}  // namespace
}  // namespace kestro::test
