// "PC": changes to a player's attributes, the privilege rule, and the notice that sends the user
// away.
#include <gtest/gtest.h>

#include "play/game_harness.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"

namespace veld {
namespace {

using testing::GameHarness;

struct PlayerChangesTest : ::testing::Test, GameHarness {
    void change(char sub, std::uint16_t uid, std::string data) {
        receive(Link::Game, std::string("PC") + sub + wordToBytes(uid) + data);
    }
    Tuser& kim() { return *client.players().findUserByuid(kKim); }
};

TEST_F(PlayerChangesTest, APrivilegeAboveSevenIsNotLoweredToSevenOrBelow) {
    struct Case {
        std::uint16_t before, after, result;
        bool warned;
    };
    const Case cases[] = {
        {9, 5, 9, false}, {9, 8, 8, false}, {5, 9, 9, false}, {7, 3, 3, true}, {9, 3, 9, false},
    };
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        client.myRecord().privilege = c.before;
        change('6', kMe, wordToBytes(c.after));
        EXPECT_EQ(client.myRecord().privilege, c.result) << c.before << " to " << c.after;
        EXPECT_EQ(warnings().size(), c.warned ? 1u : 0u);
    }
    // Another player's privilege is none of the client's business.
    client.myRecord().privilege = 7;
    change('6', kKim, wordToBytes(2));
    EXPECT_EQ(client.myRecord().privilege, 7);
}

TEST_F(PlayerChangesTest, RankStatusAndWillingnessChange) {
    change('1', kKim, std::string(1, '\x28'));
    EXPECT_EQ(kim().rankCode, 0x28);
    EXPECT_EQ(kim().rankText, rankCodeToText(0x28));
    change('2', kKim, "P");
    EXPECT_EQ(kim().playStatus, "P");
    EXPECT_EQ(kim().playStatusText, row(text::kStatusPlaying));
    // Another player idle again changes nothing of the user's; the user idle again may pair.
    change('2', kKim, "N");
    EXPECT_FALSE(shell.commandEnabled.contains(Command::Pairing));
    change('2', kMe, "N");
    EXPECT_TRUE(shell.commandEnabled[Command::Pairing]);
    change('3', kKim, "X");
    EXPECT_EQ(kim().playWish, "X");
    // Cut short, or for nobody known: nothing.
    change('1', kKim, "");
    change('3', 99, "O");
    EXPECT_EQ(kim().playWish, "X");
}

TEST_F(PlayerChangesTest, OnlyTheUserHimselfIsSentAway) {
    change('X', kKim, "");
    EXPECT_EQ(shell.terminations, 0);
    change('X', kMe, "");
    EXPECT_EQ(shell.terminations, 1);
}

TEST_F(PlayerChangesTest, ASoundByNumber) {
    change('0', kKim, wordToBytes(3));
    change('0', kKim, wordToBytes(77));  // no such sound
    EXPECT_EQ(sounds(), std::vector<std::string>{"3.wav"});
}

TEST_F(PlayerChangesTest, AFriendsAssessmentCountsOnlyFromAFriend) {
    client.myRecord().privilege = 9;
    const std::string code(1, '\x20');
    change('5', kMe, code + "X" + wordToBytes(kKim));
    EXPECT_NE(client.players().myEntry()->rankCode, 0x20);
    client.players().friendNames().friendNames.push_back(u"kim");
    change('5', kMe, code + "X" + wordToBytes(kKim));
    EXPECT_EQ(client.players().myEntry()->rankCode, 0x20);
    EXPECT_EQ(port.certificates.size(), 1u);
    EXPECT_EQ(client.myRecord().privilege, 9);  // an assessment takes no rights away
    EXPECT_FALSE(shell.commandEnabled[Command::SelfRank]);
    EXPECT_EQ(sounds(), std::vector<std::string>{"Applaud.wav"});
}

}  // namespace
}  // namespace veld
