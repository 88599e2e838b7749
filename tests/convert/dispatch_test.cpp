#include "convert/dispatch.h"

#include <gtest/gtest.h>

#include <string>

namespace kestro {
namespace {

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
    EXPECT_EQ(count, 37);
    for (const char* word : {"", "@", "[", "\xc4NIM", "TEXTWIPES", "SELECTSOUNDX"}) {
        EXPECT_EQ(findCommand(word), nullptr) << word;
    }
    EXPECT_EQ(findCommand(std::string(200, 'A').c_str()), nullptr);
}

}  // namespace
}  // namespace kestro
