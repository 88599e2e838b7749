/*
 * Checks the plugin's host wrappers against the C library. hostFormat must give the same text and
 * return value as snprintf for every buffer size, and a failed host formatter must leave an empty
 * string. sameWord and samePrefix must agree with strcasecmp and strncasecmp.
 */
#include "plugin/host.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <climits>
#include <cstdio>
#include <string>

#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

#pragma GCC diagnostic ignored "-Wformat-nonliteral"

TEST(HostTest, BoundedPrintCutsAndCountsLikeTheCLibrary) {
    // Each format takes the number, then the text.
    struct Case {
        const char* format;
        int number;
        const char* text;
    } cases[] = {
        {"KESTRO%d", INT_MIN, ""},
        {"f%d=\"%s\"", 0, "Helvetica.font"},
        {"Font search path %d", 12, ""},
        {"%d\n%.100s", 7, "page"},
        {"%d %.3s!", 7, "pages"},
        {"%d %.0s|", 7, "page"},
        {"%d %5s", 7, "page"},  // the host's formatter
        {"100%% %s", 0, "done"},
        // Every number of digits, odd and even, and their edges.
        {"%d", 9, ""}, {"%d", 10, ""}, {"%d", 99, ""}, {"%d", 100, ""}, {"%d", -1005, ""},
        {"%d", 123456789, ""}, {"%d", INT_MAX, ""},
    };
    for (const Case& c : cases) {
        for (std::size_t size : {0u, 1u, 5u, 64u}) {
            char expected[64] = "untouched";
            char got[64] = "untouched";
            // The formats come from the table, not from literals, which is why the format warning
            // is turned off above.
            int expectedLength = std::snprintf(expected, size, c.format, c.number, c.text);
            int length = hostFormat(got, size, c.format, c.number, c.text);
            // Both buffers start alike, so with size 0 nothing may be written and a cut text must
            // end at the same place; the return value counts the full length, as snprintf does.
            EXPECT_EQ(length, expectedLength) << c.format << " " << size;
            EXPECT_STREQ(got, expected) << c.format << " " << size;
        }
    }
}

TEST(HostTest, AFailedHostFormatLeavesAnEmptyText) {
    testHost().reset();
    // The first host format call fails; the result is negative and the buffer is emptied, not left
    // as it was.
    testHost().failNth(HostCall::Format, 1);
    char got[16] = "untouched";
    EXPECT_LT(hostFormat(got, sizeof got, "%5d", 3), 0);
    EXPECT_STREQ(got, "");
    testHost().reset();
}

TEST(HostTest, WordsCompareWithoutCaseAsStrcasecmp) {
    struct Case {
        const char* a;
        const char* b;
    } cases[] = {
        {"speed", "SPEED"}, {"speed", "speeds"}, {"", ""}, {"a", ""}, {"[", "{"}, {"@", "`"},
        {"\xc4rger", "\xe4rger"},  // Latin-1: no case in the C locale
        {"\xc4", "\xc4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameWord(c.a, c.b), strcasecmp(c.a, c.b) == 0) << c.a << " " << c.b;
        for (std::size_t n : {0u, 1u, 3u, 10u}) {
            EXPECT_EQ(samePrefix(c.a, c.b, n), strncasecmp(c.a, c.b, n) == 0) << c.a << " " << c.b << " " << n;
        }
    }
}

}  // namespace
}  // namespace kestro::test
