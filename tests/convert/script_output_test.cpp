#include "convert/script_output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

#pragma GCC diagnostic ignored "-Wformat-nonliteral"

// Every format gets the same three values and takes those it names, in
// that order.
struct FormatCase {
    const char* format;
    int number;
    const char* text;
    unsigned hexadecimal;
};

const FormatCase kFormatCases[] = {
    {"plain text\n", 0, "", 0},
    {"x=%d\n", 0, "", 0},
    {"%d", INT_MIN, "", 0},
    {"%d|%s|%x", INT_MAX, "", 0xffffffffu},
    {"c[%d]=$%x ", -7, "", 0xff8800u},
    {"%%DISPLAYSIZE() %d\nGosub(%s)\n", 12, "KESTRO12", 0},
    {"100%%", 0, "", 0},
    // Directives the module leaves to the host's formatter.
    {"%5d|%s", 42, "x", 0},
    {"%d %.2s %08x", 1, "abc", 0xabu},
};

std::string printed(const FormatCase& c) {
    char expected[256];
    std::snprintf(expected, sizeof expected, c.format, c.number, c.text, c.hexadecimal);
    return expected;
}

TEST(ScriptOutputTest, ARunTimeFormatWritesWhatTheCLibraryWrites) {
    for (const FormatCase& c : kFormatCases) {
        TranslatorHarness h("");
        emitRuntimeFormat(h.state, c.format, c.number, c.text, c.hexadecimal);
        EXPECT_EQ(h.output(), printed(c)) << c.format;
    }
}

TEST(ScriptOutputTest, GrowsAndRemembersAFailedGrowth) {
    testHost().reset();
    TranslatorHarness h("");
    std::string line(1000, 'a');
    line += '\n';
    for (int i = 0; i < 300; ++i) emit(h.state, "%s", line.c_str());
    EXPECT_EQ(h.output().size(), 300 * line.size());
    // The next growth fails: every later append is dropped, with no new try
    // to grow, and the text is not handed out.
    testHost().failNth(HostCall::Allocate, 1);
    std::string big(h.out.capacity, 'b');
    emit(h.state, "%s", big.c_str());
    EXPECT_TRUE(h.out.failed);
    std::size_t cut = h.out.length;
    int allocations = testHost().called(HostCall::Allocate);
    testHost().failNth(HostCall::Allocate, 0);
    emit(h.state, "x%s", big.c_str());
    EXPECT_EQ(h.out.length, cut);
    EXPECT_EQ(testHost().called(HostCall::Allocate), allocations);
    std::size_t length = 0;
    EXPECT_EQ(takeOutputText(h.out, &length), nullptr);
    EXPECT_EQ(h.out.text, nullptr);
}

TEST(ScriptOutputTest, ALineTheHostCannotFormatFailsTheOutput) {
    // Measuring fails, or writing after it.
    for (int n : {1, 2}) {
        testHost().reset();
        TranslatorHarness h("");
        emit(h.state, "a\n");
        testHost().failNth(HostCall::Format, n);
        emit(h.state, "%5d\n", 3);
        EXPECT_TRUE(h.out.failed) << n;
        std::size_t length = 0;
        EXPECT_EQ(takeOutputText(h.out, &length), nullptr) << n;
    }
    testHost().reset();
}

TEST(ScriptOutputTest, TheTextIsHandedOverTerminated) {
    TranslatorHarness h("");
    emit(h.state, "Label(%s)\n", "STARTSCRIPT");
    std::size_t length = 0;
    char* text = takeOutputText(h.out, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, 19u);
    EXPECT_STREQ(text, "Label(STARTSCRIPT)\n");
    EXPECT_EQ(h.out.text, nullptr);
    testHostInterface()->runtime->release(text);
}

}  // namespace
}  // namespace kestro::test
