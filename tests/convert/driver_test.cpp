#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/host.h"
#include "runtime/runtime_script.h"
#include "tests/support/test_host.h"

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
    ConversionResult result = convertText("V1\n", {"Loop script=0\n"});
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(programBody(result.text), "End\n");
    std::string tail = std::string(kRuntimeScript) + "%DISPLAYSIZE()  = 640 / 480\n";
    ASSERT_GE(result.text.size(), tail.size());
    EXPECT_EQ(result.text.substr(result.text.size() - tail.size()), tail);
    EXPECT_TRUE(result.requesters.empty());
}

TEST_F(DriverTest, TwoPagesJumpBackToEachOther) {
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

TEST_F(DriverTest, ALongScriptGivesTheSameTextWithEveryHost) {
    // Long enough for the text to grow many times and for the read part of
    // the script to be given back (the test host overwrites what it gets).
    std::string script = "V3\n";
    for (int page = 1; page <= 3000; ++page) {
        std::string number = std::to_string(page);
        script += "EVENT P" + number + "\n; " + std::string(400, 'x') + "\nTEXT 10 10 \"page " + number +
                  "\"\nBUTTON position 0 0 9 9 next\nPAUSE -1\nEND\n";
    }
    ConversionResult extended = convertText(script);
    ASSERT_TRUE(extended.converted);
    EXPECT_GE(testHost().forgottenBytes, std::size_t{1} << 20);
    EXPECT_EQ(testHost().resultLengths, std::vector<std::size_t>{extended.text.size()});

    std::string folder = makeScratchFolder();
    PluginInfo info{};
    InitPlugin(&info, olderTestHostInterface(), (folder + "/kestro.lvp").c_str());
    ConversionResult older = convertFile(writeFile(folder + "/test.scala", script));
    setHost(testHostInterface());
    EXPECT_TRUE(older.text == extended.text);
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
    for (char& c : macintosh) c = c == '\n' ? '\r' : c;
    std::string mixed = "V3\r\nEVENT A\rGOTO B\nEND\r\nEVENT B\rTEXT 5 5 \"x\"\nEND\r";
    for (const std::string& script : {macintosh, mixed}) {
        ConversionResult result = convertText(script);
        EXPECT_EQ(programBody(result.text), programBody(reference.text));
    }
}

TEST_F(DriverFailureTest, SaveScriptFailureStillReturnsTheText) {
    std::string folder = makeScratchFolder();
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
            if (!testHost().injected.happened) break;
        }
    }
    EXPECT_GT(tried, 10);
    testHost().reset();
    EXPECT_EQ(convertText(script).text, reference.text);
}

}  // namespace
}  // namespace kestro::test
