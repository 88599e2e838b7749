#include <gtest/gtest.h>

#include "runtime/runtime_script.h"
#include "tests/support/test_host.h"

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

}  // namespace
}  // namespace kestro::test
