/*
 * Drives matchAmigaPattern through a table of pattern, name and expected result covering the #?
 * and * wildcards, a single ?, alternatives in parentheses, ranges in brackets, # repeating a
 * character or group zero or more times, ~ negation and ' quoting, with letters compared without
 * regard to case, also in a name holding non-ASCII bytes. isAmigaPattern is then expected to tell
 * patterns with wildcards from a plain name.
 */
#include "host/amiga_pattern.h"

#include <gtest/gtest.h>

namespace kestro {
namespace {

TEST(AmigaPatternTest, MatchesAsAmigaDosAndAShellDo) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"#?.script", "Intro.SCRIPT", true},  {"#?.script", "Intro.scr", false},
        {"*.scala", "a.scala", true},         {"?.iff", "a.iff", true},
        {"?.iff", "ab.iff", false},           {"(a|bc).iff", "BC.iff", true},
        {"(a|bc).iff", "b.iff", false},       {"[a-c]x", "Bx", true},
        {"[a-c]x", "dx", false},              {"#a.b", "aaa.b", true},
        {"#a.b", ".b", true},                 {"#(ab)c", "ababc", true},
        {"#(ab)c", "abac", false},            {"~(#?.info)", "disk.info", false},
        {"~(#?.info)", "show.scala", true},   {"'?x", "?x", true},
        {"'?x", "ax", false},                 {"faens\xe5#?", "FAENS\xc5STILLE.snd", true},
    };
    for (const Case& c : cases) {
        // Streaming the pattern and name after the check labels a failure with the case it came
        // from.
        EXPECT_EQ(matchAmigaPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
    EXPECT_TRUE(isAmigaPattern("#?.iff"));
    EXPECT_TRUE(isAmigaPattern("*.scala"));
    EXPECT_FALSE(isAmigaPattern("show.scala"));
}

}  // namespace
}  // namespace kestro
