/*
 * Tests the rank commands. Declaring the own rank updates the own entry and sends a SelfRank frame
 * only when the rank changes and only while the rank is not established. Assessing the selected
 * player checks rules in a fixed order. The first broken rule gives one warning and nothing is
 * sent; otherwise a RankAssessment frame goes out. Below moderator privilege the frame carries the
 * assessor's uid. A moderator at 10 may assess a player who is not a friend but not himself, while
 * one at 13 may assess himself.
 */
#include <gtest/gtest.h>

#include "profile/profile_harness.h"
#include "protocol/rank_code.h"
#include "wire/messages/players.h"

namespace veld::testing {
namespace {

struct RankCommandsTest : ::testing::Test, ProfileHarness {
    RankCommands& ranks = profile.ranks;
};

TEST_F(RankCommandsTest, TheOwnRankIsDeclaredOnlyWhileNotEstablished) {
    const UserRef me = players().myEntry();
    // A declaration resets the promotion index, which is set to 2 first to show the reset.
    me->promotionIndex = 2;
    ranks.declareRank("3k");
    EXPECT_EQ(me->rankCode, 23);
    EXPECT_EQ(me->rankText, "3k");
    EXPECT_EQ(me->promotionIndex, 0);
    ranks.declareRank("3k");  // the same rank again: nothing
    ranks.declareRank("NR");
    EXPECT_EQ(me->rankCode, 50);
    EXPECT_EQ(sent(),
              framed(wire::SelfRank{kMe, 23}.encode()) + framed(wire::SelfRank{kMe, 50}.encode()));
    net.clearSent();
    // Once the rank code is 126, declaring another rank neither changes the entry nor sends
    // anything.
    me->rankCode = 126;
    ranks.declareRank("1d");
    EXPECT_EQ(me->rankCode, 126);
    EXPECT_EQ(sent(), "");
}

// Each case breaks one rule, with the rules before it kept.
TEST(RankAssessment, EachRuleWarnsInItsOrder) {
    struct Case {
        const char* what;
        std::uint8_t myRank, targetRank;
        int targetGames;
        bool targetIsMe, targetIsFriend;
        std::string rank;
        std::u16string warning;
    };
    // Ranks are given as codes and converted with rankCodeToValue. targetGames is written into the
    // target's wins.
    const Case cases[] = {
        {"self", 30, 20, 5, true, true, "5k", u"不能評鑒自己!"},
        {"stronger target", 20, 24, 5, false, true, "1k", u"只能評鑒比自己"},
        {"not higher", 30, 21, 5, false, true, "5k", u"只能調高不能調低!"},
        {"too few games", 30, 20, 1, false, true, "5k", u"至少要下兩盤有效棋局!"},
        {"not a friend", 30, 20, 2, false, false, "5k", u"只能評鑒自己的好友!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh harness per case keeps warnings and sent bytes from leaking into the next case.
        ProfileHarness h;
        h.players().myEntry()->rankValue = rankCodeToValue(c.myRank);
        // The user himself, pal as the friend, or kim as the player who is not a friend.
        const std::uint16_t target = c.targetIsMe ? h.kMe : c.targetIsFriend ? h.kPal : h.kKim;
        const UserRef t = h.user(target);
        t->rankValue = rankCodeToValue(c.targetRank);
        t->wins = c.targetGames;
        h.select(target);
        EXPECT_FALSE(h.profile.ranks.assessRank(c.rank));
        EXPECT_EQ(h.warnings(), std::vector<std::u16string>{c.warning});
        EXPECT_EQ(h.sent(), "");
    }
}

TEST_F(RankCommandsTest, AnAssessmentCarriesTheAssessorBelowModerators) {
    players().myEntry()->rankValue = 30;
    user(kPal)->rankValue = 20;
    user(kPal)->wins = 2;
    select(kPal);
    EXPECT_TRUE(ranks.assessRank("5k"));
    // The frame names the target, the rank code and the assessor kMe.
    EXPECT_EQ(sent(), framed(wire::RankAssessment{kPal, 121, kMe}.encode()));
}

TEST(RankAssessmentByModerators, ModeratorsAssessAnyoneButAreHeldToTheRulesAtTen) {
    // The join reply puts the user at privilege 10, so the frame below carries no assessor.
    ProfileHarness moderator(ProfileHarness::joinAt(10));
    moderator.players().myEntry()->rankValue = 30;
    moderator.user(ProfileHarness::kKim)->rankValue = 20;
    moderator.user(ProfileHarness::kKim)->wins = 2;
    moderator.select(ProfileHarness::kKim);
    EXPECT_TRUE(moderator.profile.ranks.assessRank("5k"));
    EXPECT_EQ(moderator.sent(),
              ProfileHarness::framed(wire::RankAssessment{ProfileHarness::kKim, 121, {}}.encode()));
    moderator.select(ProfileHarness::kMe);
    // Even a moderator gets no assessment of himself at this privilege.
    EXPECT_FALSE(moderator.profile.ranks.assessRank("5k"));

    ProfileHarness chief(ProfileHarness::joinAt(13));
    chief.select(ProfileHarness::kMe);
    EXPECT_TRUE(chief.profile.ranks.assessRank("NR"));
    EXPECT_EQ(chief.sent(),
              ProfileHarness::framed(wire::RankAssessment{ProfileHarness::kMe, 150, {}}.encode()));
}

}  // namespace
}  // namespace veld::testing
