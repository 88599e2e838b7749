#include "host/amiga_names.h"

#include <gtest/gtest.h>

namespace kestro {
namespace {

TEST(AmigaNamesTest, SameNameWhateverTheCaseAndEncoding) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Work", "WORK", true},
        {"\xc4rger", "\xe4RGER", true},          // Latin-1 Ä and ä
        {"\xc4rger", "\xc3\xa4rger", true},      // Latin-1 Ä, UTF-8 ä
        {"sn\xc3\x98", "SN\xf8", true},          // UTF-8 Ø, Latin-1 ø
        {"\xdf", "SS", false},                   // ß has no capital here
        {"\xd7", "\xf7", false},                 // × and ÷ are no letters
        {"\xc3\xa4", "\xc3\x84x", false},
        {"\xc0\x80", "\xc0\x80", true},          // not UTF-8: Latin-1 only
        {"\xc0\x80", "\xe0\x80", true},
        {"abc", "abd", false},
        {"fa\xcc\x88nsa", "F\xc4NSA", true},   // decomposed ä (a, combining diaeresis)
        {"a\xcc\x8a", "\xc3\xa5", true},        // decomposed and composed å
        {"E\xcc\x81t\xc3\xa9", "\xe9T\xc9", true},
        {"y\xcc\x88", "\xff", true},
        {"q\xcc\x88", "q", false},              // no Latin-1 letter: the mark stays
    };
    for (const Case& c : cases) EXPECT_EQ(sameAmigaName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(AmigaNamesTest, UtfEightReadingOnlyForValidUtfEight) {
    EXPECT_EQ(readingsOf("plain").size(), 1u);
    EXPECT_EQ(readingsOf("\xe4").size(), 1u);
    EXPECT_EQ(readingsOf("\xc3\xa4").size(), 2u);
    EXPECT_EQ(readingsOf("\xc3\xa4").back(), U"\u00e4");
    for (const char* broken : {"\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc3", "\xe2\x82"}) {
        EXPECT_EQ(readingsOf(broken).size(), 1u) << broken;
    }
}

}  // namespace
}  // namespace kestro
