/*
 * Tests command lookup: findCommand must return each table entry for its exact keyword and nothing
 * for near misses, and readCommand must give the same entry, word and cursor as readCommandWord
 * followed by findCommand. Words are also put just before the end of an aligned page, so lookup
 * and reading must not depend on where the bytes lie.
 */
#include "convert/dispatch.h"

#include "convert/token_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace kestro {
namespace {

// The table ends at an entry with a null keyword; a word one byte longer, one shorter or with a
// lowercase first letter finds either nothing or an entry with exactly that keyword.
TEST(DispatchTest, EveryKeywordFindsItsOwnEntryAndNothingElseMatches) {
    int count = 0;
    for (const CommandEntry* entry = kCommandTable; entry->keyword; ++entry, ++count) {
        EXPECT_EQ(findCommand(entry->keyword), entry) << entry->keyword;
        std::string longer = std::string(entry->keyword) + "S";
        std::string shorter(entry->keyword, std::string(entry->keyword).size() - 1);
        std::string lower = entry->keyword;
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        for (const std::string& word : {longer, shorter, lower}) {
            const CommandEntry* found = findCommand(word.c_str());
            EXPECT_TRUE(found == nullptr || std::string(found->keyword) == word) << word;
        }
    }
    // The table holds exactly 37 keywords.
    EXPECT_EQ(count, 37);
    for (const char* word : {"", "@", "[", "\xc4NIM", "TEXTWIPES", "SELECTSOUNDX"}) {
        EXPECT_EQ(findCommand(word), nullptr) << word;
    }
    // A 200-byte word finds nothing.
    EXPECT_EQ(findCommand(std::string(200, 'A').c_str()), nullptr);
}

// A word that reaches the end of a page is compared byte by byte, alike.
TEST(DispatchTest, WordsAtEveryPlaceBeforeAPageEnd) {
    constexpr std::size_t kPage = 4096;
    // Two aligned pages, so a word placed near offset 4096 ends right before the second page.
    auto* pages = static_cast<char*>(std::aligned_alloc(kPage, 2 * kPage));
    for (std::size_t at = kPage - 20; at < kPage + 4; ++at) {
        std::memset(pages, 'Q', 2 * kPage);
        std::memcpy(pages + at, "SOUND", 6);
        EXPECT_NE(findCommand(pages + at), nullptr) << at;
        EXPECT_EQ(findCommand(pages + at), findCommand("SOUND")) << at;
        std::memcpy(pages + at, "SOUNDS", 7);
        EXPECT_EQ(findCommand(pages + at), nullptr) << at;
    }
    std::free(pages);
}

// Reading a command finds what reading its word and looking it up finds,
// with the word and cursor alike, in a block and across a page end.
TEST(DispatchTest, ReadingACommandIsReadingItsWordAndLookingItUp) {
    constexpr std::size_t kPage = 4096;
    auto* pages = static_cast<char*>(std::aligned_alloc(kPage, 2 * kPage));
    const char* const lines[] = {"text 10 20 \"x\"\n", "SELECTSOUND\tx", "END\n", "TEXTWIPES on", "\n",
                                 "; comment", "V3.0\n", "ANIMATIONS-AND-MORE x", "", "Pause 5"};
    for (const char* line : lines) {
        // At the start of the block, six bytes before the page end, and on the last byte of the
        // first page.
        for (std::size_t at : {std::size_t{0}, kPage - 6, kPage - 1}) {
            std::memset(pages, 0, 2 * kPage);
            std::memcpy(pages + at, line, std::strlen(line));
            TokenReader read;
            startReading(read, pages + at);
            char word[kCommandWordSize];
            readCommandWord(read, word);
            TokenReader both;
            startReading(both, pages + at);
            char together[kCommandWordSize];
            // Both readers start on the same bytes, so readCommand must match the two-step reading
            // in entry, word and cursor.
            EXPECT_EQ(readCommand(both, together), findCommand(word)) << line << " at " << at;
            EXPECT_STREQ(together, word) << line;
            EXPECT_EQ(both.cursor, read.cursor) << line;
        }
    }
    std::free(pages);
}

}  // namespace
}  // namespace kestro
