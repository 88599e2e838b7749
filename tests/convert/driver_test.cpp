/*
 * Tests whole conversions through convertText and convertFile with the test host: the frame of the
 * output, the two readings of each page, long scripts under an older host interface, text handed
 * to the host in pieces, and failures. DriverTest and DriverFailureTest reset the test host and
 * module options before each test. The failure tests make the nth host call of one kind fail and
 * check that each run ends with the reference text or one fitting requester, with no block held,
 * no file open and no stray file left. InjectedFailureTest builds a folder with a picture, sound,
 * animation and a saved copy, then fails each host call kind in turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "plugin/host.h"
#include "runtime/runtime_script.h"
#include "tests/support/iff_builder.h"
#include "tests/support/test_host.h"

// Declared with C linkage so the long-script test can start the plugin again with the older host
// interface.
extern "C" int32_t InitPlugin(PluginInfo* info, const HostInterface* host, const char* path);

namespace kestro::test {
namespace {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
    }
};

TEST_F(DriverTest, OnlyTheVersionLineGivesTheFrameWithoutPages) {
    // A script of only the version line gives a body of just End; the text ends with
    // kRuntimeScript and the display size line.
    ConversionResult result = convertText("V1\n", {"Loop script=0\n"});
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text), "End\n");
    std::string tail = std::string(kRuntimeScript) + "%DISPLAYSIZE()  = 640 / 480\n";
    ASSERT_GE(result.text.size(), tail.size());
    EXPECT_EQ(result.text.substr(result.text.size() - tail.size()), tail);
    EXPECT_TRUE(result.requesters.empty());
}

TEST_F(DriverTest, TwoPagesJumpBackToEachOther) {
    // Looping is on by default: each page's header jumps to the page before it (Intro to
    // STARTSCRIPT, Main to KESTRO1) and the body ends with Goto(STARTSCRIPT).
    ConversionResult result = convertText("V3\nEVENT Intro\nEND\nEVENT Main\nEND\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN Intro\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "/**********************************************************************/\n\n"
              "; BEGIN Main\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO2\n\n"
              "Goto(STARTSCRIPT)\n");
}

// The second reading of a page skips to its flow lines, but a line the first
// reading continued onto the next is read by the second as two: here the
// continued font name holds a jump that only the second reading sees.
TEST_F(DriverTest, ContinuedLinesAreReadTheSecondTimeAsBefore) {
    ConversionResult result = convertText("V3\nEVENT P1\nFONT Helv\\\nGOTO P2\nEND\nEVENT P2\nEND\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN P1\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "fontsizes={8}\nf$=\"HelvGOTO\"\nGosub(SETFONTEXT)\nbasebrushcount = 1\nStartTimer(1)\n"
              "startbrushcount = 1\nendbrushcount = 1\nGosub(KESTRO2)\nGoto(KESTRO1)\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "/**********************************************************************/\n\n"
              "; BEGIN P2\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO2\n\n"
              "Goto(STARTSCRIPT)\n");
}

// The second reading goes on where the first one's text ended: the wipe
// fields after a text, an empty text counted by TEXTOUT, a text continued
// onto the next line.
TEST_F(DriverTest, TheSecondReadingGoesOnWhereEachTextEnded) {
    // The empty second text takes no brush but counts as object 2, so TEXTOUT 3 takes off brush 2,
    // the continued text "twolines"; "three" becomes brush 3 and endbrushcount is 4.
    ConversionResult result = convertText(
        "V1\nEVENT P1\nTEXT 10 10 \"one\" 5 2 3\nTEXT 10 20 \"\"\nTEXT 10 30 \"two\\\nlines\" 7 1 4\nTEXTOUT 3\n"
        "TEXT 10 40 \"three\" 9 3\nEND\n");
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN P1\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "fontsizes={8}\nf$=\"topaz.font\"\nGosub(SETFONTEXT)\nbrushcount=1\ndx=10\ndy=10\nt$=\"\"\n"
              "t$=AddStr(t$,\"one\")\nGosub(DRAWTEXT)\n"
              "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\nbrushcount=2\ndx=10\ndy=30\n"
              "t$=\"\"\nt$=AddStr(t$,\"twolines\")\nGosub(DRAWTEXT)\n"
              "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\nbrushcount=3\ndx=10\ndy=40\n"
              "t$=\"\"\nt$=AddStr(t$,\"three\")\nGosub(DRAWTEXT)\n"
              "DisplayBrush(brushcount,brushx[brushcount],brushy[brushcount])\nUndo(#BRUSH,1)\nUndo(#BRUSH,2)\n"
              "Undo(#BRUSH,3)\nbasebrushcount = 1\nStartTimer(1)\nWait(2, #SECONDS)\nbrushcount=1\n"
              "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #SCROLLBOTTOM, #SLOWSPEED)\n"
              "Wait(1, #SECONDS)\nbrushcount=2\n"
              "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #PUSHBOTTOM, 4)\n"
              "brushcount=2\nUndoFX(#BRUSH, brushcount, #PUSHBOTTOM, 4)\nWait(3, #SECONDS)\nbrushcount=3\n"
              "DisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], #REVEALBOTTOM, #NORMALSPEED)\n"
              "startbrushcount = 1\nendbrushcount = 4\n; END KESTRO1\n"
              "\nGoto(STARTSCRIPT)\n");
}

TEST_F(DriverTest, ALongScriptGivesTheSameTextWithEveryHost) {
    // Long enough for the text to grow many times and for the read part of
    // the script to be given back (the test host overwrites what it gets).
    std::string script = "V3\n";
    // 3000 pages, each with a 400-byte comment line, so at least 1 MiB of read script must be
    // given back, and the text must be handed over once with its full length.
    for (int page = 1; page <= 3000; ++page) {
        std::string number = std::to_string(page);
        script += "EVENT P" + number + "\n; " + std::string(400, 'x') + "\nTEXT 10 10 \"page " + number +
                  "\"\nBUTTON position 0 0 9 9 next\nPAUSE -1\nEND\n";
    }
    ConversionResult extended = convertText(script);
    ASSERT_TRUE(extended.converted);
    EXPECT_GE(testHost().forgottenBytes, std::size_t{1} << 20);
    EXPECT_EQ(testHost().resultLengths, std::vector<std::size_t>{extended.text.size()});

    // The same script read from a file under the older host must give the same text; setHost
    // restores the test interface afterwards.
    std::string folder = makeScratchFolder();
    PluginInfo info{};
    InitPlugin(&info, olderTestHostInterface(), (folder + "/kestro.lvp").c_str());
    ConversionResult older = convertFile(writeFile(folder + "/test.scala", script));
    setHost(testHostInterface());
    EXPECT_TRUE(older.text == extended.text);
    EXPECT_TRUE(testHost().liveBlocks.empty());
}

// A host that takes the text in pieces gets the same text: a jump dropped in
// the end and a header rewritten after they were handed over, a jump to a
// page written much later.
TEST_F(DriverTest, TheTextTakenInPiecesIsTheTextReturnedWhole) {
    std::string pages;
    // Every 700th page gets a GOTO to a page name that is never defined, placed before its PAUSE.
    std::string gaps;  // every 700th page jumps to a page that never comes
    for (int page = 1; page <= 3000; ++page) {
        std::string block = "EVENT P" + std::to_string(page) +
                            "\nTEXT 10 10 \"page\"\nBUTTON position 0 0 9 9 next\nPAUSE -1\nEND\n";
        pages += block;
        if (page % 700 == 0) block.insert(block.find("PAUSE"), "GOTO Gone" + std::to_string(page) + "\n");
        gaps += block;
    }
    std::string boxes;
    // Each box line is 12 bytes, so substr(0, n * 12) takes the first n box lines.
    for (int box = 1; box <= 100000; ++box) boxes += "BOX 0 0 1 1\n";
    std::string comments;
    for (int line = 1; line <= 20000; ++line) comments += "; " + std::string(100, 'c') + "\n";
    // The header's size foreseen from the part read before the first piece:
    // right, too small, too large.
    const std::string scripts[] = {
        "V3\n" + pages,
        "V3\nEVENT Menu\nBUTTON position 0 0 9 9 goto Nowhere\nEND\n" + pages,
        "V3\nEVENT Menu\nBUTTON position 0 0 9 9 goto P3000\nEND\n" + pages,
        "V3\n" + gaps + "EVENT Last\nGOTO Gone\nEND\n",
        "V3\nEVENT Many\nBLANK 640 480\n" + boxes.substr(0, 10399 * 12) + "END\n",
        "V3\nEVENT Many\nBLANK 640 480\n" + boxes + "END\n",
        "V3\n" + pages + "EVENT Many\nBLANK 640 480\n" + boxes + "END\n",
        "V3\nEVENT Many\nBLANK 640 480\n" + boxes.substr(0, 12000 * 12) + comments + "END\n",
    };
    // Each script is converted once whole and once in pieces; both texts and reports must match,
    // and the pieces must number more than one.
    for (const std::string& script : scripts) {
        testHost().takesText = false;
        ConversionResult whole = convertText(script);
        testHost().takesText = true;
        ConversionResult pieces = convertText(script);
        ASSERT_TRUE(whole.converted && pieces.converted);
        EXPECT_GT(testHost().takenPieces, 1);
        EXPECT_TRUE(pieces.text == whole.text) << script.substr(0, 60);
        EXPECT_EQ(pieces.reports, whole.reports);
    }
    EXPECT_TRUE(testHost().liveBlocks.empty());
}

}  // namespace
}  // namespace kestro::test

namespace kestro::test {
namespace {

class DriverFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
    }
};

TEST_F(DriverFailureTest, OnlyVAndADigitStartAScript) {
    // A lowercase v, a non-digit, a lone V, an empty text, a leading # and a leading 0xff byte are
    // each rejected with no requester; V1 without a newline is accepted.
    for (const char* text : {"v1\n", "Vx\n", "V", "", "#V1\n", "\xffV1"}) {
        ConversionResult result = convertText(text);
        EXPECT_FALSE(result.converted) << text;
        EXPECT_TRUE(result.requesters.empty()) << text;
    }
    EXPECT_TRUE(convertText("V1").converted);
}

TEST_F(DriverFailureTest, AMissingFileIsReported) {
    ConversionResult result = convertFile("/nonexistent/show.scala");
    EXPECT_FALSE(result.converted);
    ASSERT_EQ(result.requesters.size(), 1u);
    EXPECT_EQ(result.requesters[0],
              "Kestro: Cannot open file /nonexistent/show.scala for reading!\n"
              "(current line: 1 - last processed command: none)");
}

TEST_F(DriverFailureTest, CommentsUnknownWordsAndANulByte) {
    // CRLF endings, a comment, an unknown word and a GOTO before any EVENT leave only page A; the
    // NUL byte ends the script, so page B is never read.
    std::string script = "V3\r\n; comment\r\nNOSUCH 1 2\r\ngoto x\r\nEVENT A\r\nEND\r\n";
    script += std::string(1, '\0') + "EVENT B\nEND\n";
    ConversionResult result = convertText(script, {"Loop script=0\n"});
    EXPECT_EQ(programBody(result.text),
              "/**********************************************************************/\n\n"
              "; BEGIN A\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "End\n");
}

TEST_F(DriverFailureTest, OldMacintoshAndMixedLineEndsKeepEveryLine) {
    const std::string lines = "V3\nEVENT A\nGOTO B\nEND\nEVENT B\nTEXT 5 5 \"x\"\nEND\n";
    ConversionResult reference = convertText(lines);
    ASSERT_TRUE(reference.converted);
    std::string macintosh = lines;
    // CR-only and mixed line endings must give the same body as the LF reference.
    for (char& c : macintosh) c = c == '\n' ? '\r' : c;
    std::string mixed = "V3\r\nEVENT A\rGOTO B\nEND\r\nEVENT B\rTEXT 5 5 \"x\"\nEND\r";
    for (const std::string& script : {macintosh, mixed}) {
        ConversionResult result = convertText(script);
        EXPECT_EQ(programBody(result.text), programBody(reference.text));
    }
}

TEST_F(DriverFailureTest, SaveScriptFailureStillReturnsTheText) {
    std::string folder = makeScratchFolder();
    // A save into a missing folder still converts and gives one requester; a quoted path saves a
    // file equal to the text.
    ConversionResult failed = convertText("V1\n", {"Save script=" + folder + "/missing/out.lvs\n"});
    EXPECT_TRUE(failed.converted);
    ASSERT_EQ(failed.requesters.size(), 1u);
    EXPECT_EQ(failed.requesters[0],
              "Kestro: Could not save script to " + folder + "/missing/out.lvs!\nCheck your settings!");
    ConversionResult saved = convertText("V1\n", {"Save script=\"" + folder + "/out.lvs\"\n"});
    EXPECT_TRUE(saved.requesters.empty());
    EXPECT_EQ(readFile(folder + "/out.lvs"), saved.text);
}

TEST_F(DriverFailureTest, EveryFailureLeavesNothingBehind) {
    // Fail each allocation, open, read and write in turn: every run ends with
    // a correct text or the right requester, and nothing stays allocated,
    // open or on disk.
    const std::string script = "V3\nEVENT A\nGOTO B\nEND\nEVENT B\nEND\n";
    ConversionResult reference = convertText(script);
    ASSERT_TRUE(reference.converted);
    int tried = 0;
    // Fail the nth call of each kind, for n from 1 up to 199.
    for (HostCall kind : {HostCall::Allocate, HostCall::Open, HostCall::Read, HostCall::Write}) {
        for (int n = 1; n < 200; ++n) {
            testHost().reset();
            testHost().failNth(kind, n);
            ConversionResult result = convertText(script);
            if (result.converted) {
                EXPECT_EQ(result.text, reference.text) << n;
            } else {
                ASSERT_EQ(result.requesters.size(), 1u) << n;
                const std::string& message = result.requesters[0];
                EXPECT_TRUE(message.find("Out of memory!") != std::string::npos ||
                            message.find("for reading!") != std::string::npos ||
                            message.find("for writing!") != std::string::npos)
                    << message;
            }
            EXPECT_TRUE(testHost().liveBlocks.empty()) << n;
            EXPECT_TRUE(testHost().openFiles.empty()) << n;
            for (const std::string& name : testHost().tempFiles) EXPECT_FALSE(fileExists(name)) << name;
            ++tried;
            // Once the nth call never happens, larger n would test nothing, so the next kind
            // starts.
            if (!testHost().injected.happened) break;
        }
    }
    EXPECT_GT(tried, 10);
    testHost().reset();
    EXPECT_EQ(convertText(script).text, reference.text);
}

// What a conversion must do when one call of the host fails: fail with the
// message for that call, or succeed with the text it would have given.
class InjectedFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
        // Sound, picture and animation files the script loads are written here, and the saved copy
        // starts as kEarlierCopy.
        folder = makeScratchFolder();
        writeFile(folder + "/pic.iff", ilbmPicture(64, 32));
        writeFile(folder + "/ding.8svx", soundSample());
        IndexedImage frame = blankImage(32, 16, 2, rampColours(4));
        writeFile(folder + "/spin.anim", iffAnimation({frame, frame}));
        savePath = writeFile(folder + "/saved/copy.lvs", kEarlierCopy);
        ini = "Font search path 1=Fonts:\nFont search path 2=\"Work:My Fonts\"\nSave script=" + savePath +
              "\nLoop script=0\n";
        // The text with no ini settings, which must differ from the reference converted with the
        // font paths and save path.
        noIniText = convert("").text;
        writeFile(savePath, kEarlierCopy);
        ConversionResult reference = convert(ini);
        ASSERT_TRUE(reference.converted);
        ASSERT_TRUE(reference.requesters.empty());
        referenceText = reference.text;
        // The reference conversion must have saved its whole text over the earlier copy.
        ASSERT_EQ(readFile(savePath), referenceText);
        ASSERT_NE(noIniText, referenceText);
    }

    ConversionResult convert(const std::string& iniText) {
        resetModuleOptions();
        // Removed before each conversion so none left by an earlier one is read.
        std::filesystem::remove(folder + "/kestro.ini");
        return convertText(kScript, {iniText, "show.scala", folder});
    }

    static bool endsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    // The requester of a conversion that this failure stops: the message of
    // the file concerned, or "Out of memory!".
    std::string failureRequester(const InjectedFailure& failure) const {
        const std::string& file = failure.file;
        // An allocation failure gives Out of memory whatever file was involved.
        if (failure.call == HostCall::Allocate) return "Kestro: Out of memory!\n";
        if (endsWith(file, "/show.scala")) {
            return "Kestro: Cannot open file " + folder + "/show.scala for reading!\n"
                   "(current line: 1 - last processed command: none)";
        }
        if (file == "ding.8svx") {
            return "Kestro: Cannot open file ding.8svx for reading!\n(current line: 5 - last processed command: SOUND)";
        }
        if (file == "spin.anim") {
            return "Kestro: Cannot load animation spin.anim !\n(current line: 9 - last processed command: ANIM)";
        }
        if (file == "pic.iff") return "Kestro: Cannot load picture pic.iff !\n(current line: 3 - last processed command: PICTURE)";
        return "no failure for this call";
    }

    // True when the copy was being saved: the conversion goes on after the
    // save requester.
    static bool savingCall(const InjectedFailure& failure) {
        // The temporary .kestro-tmp file or the copy itself.
        return endsWith(failure.file, ".kestro-tmp") || endsWith(failure.file, "/copy.lvs");
    }

    const std::string kScript =
        "V3\nEVENT One\nPICTURE pic.iff\nWIPE fade speed 5\nSOUND play ding.8svx\nTEXT 10 10 \"Hello\"\nEND\n"
        "EVENT Two\nANIM spin.anim 10 1\nPAUSE 2\nEND\nEVENT One\nEND\n";
    const std::string kEarlierCopy = "the earlier copy\n";
    std::string folder, savePath, ini, noIniText, referenceText;
};

TEST_F(InjectedFailureTest, EveryHostCallFailingInTurn) {
    // As SQLite's harness does: the first, second, third ... call of each
    // kind fails until a conversion makes fewer calls than that.
    int runs = 0;
    for (int kind = 0; kind < kHostCallCount; ++kind) {
        HostCall call = static_cast<HostCall>(kind);
        for (int n = 1;; ++n) {
            writeFile(savePath, kEarlierCopy);
            testHost().reset();
            testHost().failNth(call, n);
            ConversionResult result = convert(ini);
            InjectedFailure failure = testHost().injected;
            if (!failure.happened) break;
            ++runs;
            std::string where = std::string(hostCallName(call)) + " " + std::to_string(n) + " (" + failure.file + ")";
            // A failure on kestro.ini leaves the ini unread or read in part instead of stopping
            // the conversion.
            bool iniCall = endsWith(failure.file, "kestro.ini");
            std::vector<std::string> saveRequester{"Kestro: Could not save script to " + savePath +
                                                   "!\nCheck your settings!"};
            if (!result.converted) {
                ASSERT_EQ(result.requesters.size(), 1u) << where;
                std::string expected = failureRequester(failure);
                EXPECT_EQ(result.requesters[0].substr(0, expected.size()), expected) << where;
            } else if (savingCall(failure)) {
                EXPECT_EQ(result.requesters, saveRequester) << where;
                EXPECT_EQ(result.text, referenceText) << where;
            } else if (iniCall && failure.call != HostCall::Close) {
                // kestro.ini unread (as if missing) or read in part, with a
                // warning; a copy is not saved where kestro.ini might be.
                bool compared = failure.call == HostCall::AppendPath && result.text == referenceText;
                EXPECT_EQ(result.requesters, compared ? saveRequester : std::vector<std::string>{}) << where;
                // A failed Read, Seek or Tell leaves the ini read in part, with exactly one
                // ini-read-error report.
                bool partly = failure.call == HostCall::Read || failure.call == HostCall::Seek ||
                              failure.call == HostCall::Tell;
                if (partly) {
                    auto readErrors = std::count_if(result.reports.begin(), result.reports.end(),
                                                    [](const HostReport& r) { return r.code == "ini-read-error"; });
                    EXPECT_EQ(readErrors, 1) << where;
                } else {
                    // Otherwise the ini was unread, giving the no-ini text, or its failing call
                    // did not matter, giving the reference.
                    EXPECT_TRUE(result.text == noIniText || result.text == referenceText) << where;
                }
            } else {
                EXPECT_TRUE(result.requesters.empty()) << where;
                EXPECT_EQ(result.text, referenceText) << where;
            }
            // Nothing held, nothing half-written: the saved copy is the
            // earlier one or the whole new text, and nothing is beside it.
            EXPECT_TRUE(testHost().liveBlocks.empty()) << where;
            EXPECT_TRUE(testHost().openFiles.empty()) << where;
            std::string saved = readFile(savePath);
            // The saved copy is either the earlier one or the whole new text, never part of it.
            EXPECT_TRUE(saved == kEarlierCopy || saved == result.text) << where;
            std::set<std::string> beside;
            for (const auto& entry : std::filesystem::directory_iterator(folder + "/saved")) {
                beside.insert(entry.path().filename().string());
            }
            // Only copy.lvs stays in the folder: no temporary file is left beside it.
            EXPECT_EQ(beside, std::set<std::string>{"copy.lvs"}) << where;
        }
    }
    // More than 100 injected failures must actually have happened.
    EXPECT_GT(runs, 100);
}

}  // namespace
}  // namespace kestro::test
