/*
 * Tests the table of transition effects and its sorted copy. It checks fixed entries of the table
 * and the case-insensitive order of the sorted names. It also checks both conversions between a
 * table index and a sorted position, including the fallbacks for out-of-range or unknown input.
 */
#include "prefs/transition_list.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <string>

namespace kestro::prefs {
namespace {

// Joins up to count names from index from, each ending in a newline, and stops early at the end of
// the vector.
std::string joined(const std::vector<std::string>& names, std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t i = from; i < from + count && i < names.size(); ++i) text += names[i] + "\n";
    return text;
}

TEST(TransitionList, FixedTable) {
    EXPECT_STREQ(kTransitionEffects[0], "random transition");
    EXPECT_STREQ(kTransitionEffects[1], "HSTRIPES");
    EXPECT_STREQ(kTransitionEffects[117], "FADE");
    EXPECT_STREQ(kTransitionEffects[141], "FADETOBLACK");
}

TEST(TransitionList, SortedCopy) {
    std::vector<std::string> sorted = sortedTransitionEffects();
    ASSERT_EQ(sorted.size(), 142u);
    EXPECT_EQ(joined(sorted, 0, 8),
              "BARS\nBLEND\nCARDBOTTOM\nCARDTOP\nCLOCKWIPE\nCROSSFADE\nCRUSHBOTTOM\nCRUSHLEFT\n");
    // The lower-case name sorts among the R names without regard to case.
    auto random = std::find(sorted.begin(), sorted.end(), "random transition");
    ASSERT_NE(random, sorted.end());
    // Starting one entry before the lower-case name shows its neighbours on both sides.
    EXPECT_EQ(joined(sorted, random - sorted.begin() - 1, 3), "QUARTERS\nrandom transition\nRECTBACKCENTER\n");
    EXPECT_EQ(joined(sorted, 139, 3), "ZOOMSOUTHEAST\nZOOMSOUTHWEST\nZOOMWEST\n");
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // A strict less-than for each pair proves ascending case-insensitive order with no
        // duplicates.
        EXPECT_LT(strcasecmp(sorted[i - 1].c_str(), sorted[i].c_str()), 0) << sorted[i];
    }
}

TEST(TransitionList, PositionsConvertBothWays) {
    std::vector<std::string> sorted = sortedTransitionEffects();
    for (int32_t table = 0; table < kTransitionEffectCount; ++table) {
        int32_t position = sortedPositionOfEffect(sorted, table);
        EXPECT_EQ(sorted[position], kTransitionEffects[table]);
        EXPECT_EQ(tablePositionOfEffect(sorted, position), table);
    }
    int32_t random = sortedPositionOfEffect(sorted, 0);
    // Table indices out of range fall back to the sorted position of entry 0.
    EXPECT_EQ(sortedPositionOfEffect(sorted, -1), random);
    EXPECT_EQ(sortedPositionOfEffect(sorted, 142), random);
    EXPECT_EQ(sortedPositionOfEffect(sorted, 999), random);
    std::vector<std::string> strangeSorted = {"NOSUCHFX"};
    // In a list without the random entry, the fallback is position 0.
    EXPECT_EQ(sortedPositionOfEffect(strangeSorted, 5), 0);
    EXPECT_EQ(tablePositionOfEffect(sorted, random), 0);
    // Positions outside the sorted list give table index 0.
    EXPECT_EQ(tablePositionOfEffect(sorted, -1), 0);
    EXPECT_EQ(tablePositionOfEffect(sorted, 142), 0);
    // A name the table does not know.
    std::vector<std::string> strange = {"NOSUCHFX"};
    EXPECT_EQ(tablePositionOfEffect(strange, 0), 0);
}

}  // namespace
}  // namespace kestro::prefs
