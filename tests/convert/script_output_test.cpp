#include "convert/script_output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// A null %s is one of the cases compared.
#pragma GCC diagnostic ignored "-Wformat-truncation"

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

// A format split when compiled, with its arguments, and the same printed
// by the C library.
template <typename... Args>
std::string printedByTheCLibrary(const char* format, Args... args) {
    int length = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

struct LiteralCase {
    const char* format;
    void (*emitInto)(ConversionState&);
    std::string (*printed)();
};

#define LITERAL_CASE(format, ...)                                                     \
    LiteralCase {                                                                     \
        format, [](ConversionState& s) { emit(s, format __VA_OPT__(, ) __VA_ARGS__); }, \
            [] { return printedByTheCLibrary(format __VA_OPT__(, ) __VA_ARGS__); }      \
    }

// Longer than two blocks, so it is copied in one call.
const char kLongText[] = "Brushes:Pictures/Backgrounds/a-rather-long-name-for-a-picture-file.iff";
char gNameText[] = "KESTRO12";

const LiteralCase kLiteralCases[] = {
    LITERAL_CASE("plain text\n"),
    LITERAL_CASE("%d|%d|%d|%d", -1, 0, INT_MIN, INT_MAX),
    LITERAL_CASE("x=%d\ny=%d\n", 9, -1234567890),
    // Around the small numbers written from a table, and right after it.
    LITERAL_CASE("%d %d %d %d %d %d %d|", 0, 9, 10, 99, 100, 999, 1000),
    LITERAL_CASE("c[%d]=$%x ", 7, 0xff8800u),
    LITERAL_CASE("%x|%x|%x", 0u, 0xffffffffu, 0x10u),
    LITERAL_CASE("flag=%d byte=%d", true, static_cast<unsigned char>(200)),
    LITERAL_CASE("Gosub(%s)\n", static_cast<const char*>(nullptr)),
    LITERAL_CASE("f$ = \"%s\"\n", kLongText),
    LITERAL_CASE("%s%s%s|", "", gNameText, kLongText),
    LITERAL_CASE("/**********************************************************************/\n\n; BEGIN %s\n",
                 gNameText),
    // %% and the directives the module leaves to the host's formatter.
    LITERAL_CASE("100%%"),
    LITERAL_CASE("%%DISPLAYSIZE()  = %d / %d\n", 640, 480),
    LITERAL_CASE("%5d|%-4s|%08x|%u", 42, "x", 0xabu, 3000000000u),
};

TEST(ScriptOutputTest, ALiteralFormatWritesWhatTheCLibraryWrites) {
    // One after the other too: the bytes stored past each line are
    // overwritten by the next.
    TranslatorHarness all("");
    std::string expected;
    for (const LiteralCase& c : kLiteralCases) {
        TranslatorHarness h("");
        c.emitInto(h.state);
        EXPECT_EQ(h.output(), c.printed()) << c.format;
        c.emitInto(all.state);
        expected += c.printed();
    }
    EXPECT_EQ(all.output(), expected);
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
