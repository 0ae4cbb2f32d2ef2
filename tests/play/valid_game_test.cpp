/*
 * Checks the rated-game rule and the rank gap it uses. A game counts only at no handicap on a 19
 * board with at least one established player and ranks two apart, not three. The gap caps 40
 * against 30 at 2 and is 0 for an unrated value.
 */
#include "play/valid_game.h"

#include <gtest/gtest.h>

namespace veld {
namespace {

// Builds a player whose rank code 120 marks an established rank and 20 an unestablished one.
Tuser player(int rankValue, bool established) {
    Tuser u;
    u.rankValue = rankValue;
    u.rankCode = static_cast<std::uint8_t>(established ? 120 : 20);
    return u;
}

TEST(ValidGame, RatedOnlyForCloseRanksOnAnEvenFullBoard) {
    const Tuser strong = player(28, true), near = player(26, false), far = player(25, true);
    EXPECT_TRUE(isavalidgame(strong, near, 0, 19));
    EXPECT_FALSE(isavalidgame(strong, far, 0, 19));  // 3 apart
    EXPECT_FALSE(isavalidgame(strong, near, 2, 19));
    EXPECT_FALSE(isavalidgame(strong, near, 0, 13));
    EXPECT_FALSE(isavalidgame(player(28, false), near, 0, 19));  // nobody established
    EXPECT_FALSE(isavalidgame(strong, player(kUnratedRankValue, true), 0, 19));
}

TEST(ValidGame, LevelDifferenceHoldsProfessionalsAtNineDan) {
    EXPECT_EQ(levelDifference(30, 26), 4);
    EXPECT_EQ(levelDifference(40, 30), 2);
    EXPECT_EQ(levelDifference(kUnratedRankValue, 30), 0);
    EXPECT_EQ(levelDifference(10, 12), -2);
}

}  // namespace
}  // namespace veld
