// Changes of a player's record by "PC": a rank declared by its player or assessed by a
// moderator, personal data and award icons, expulsions and disconnections; each checked against
// the sender's stored record, stored, then told.
#include <gtest/gtest.h>

#include "game_service_fixture.h"
#include "protocol/rank_code.h"
#include "server/core/wall_clock.h"
#include "wire/messages/join.h"
#include "wire/messages/players.h"

namespace veld::server::testing {
namespace {

class PlayerChangesTest : public GameServiceFixture {
  protected:
    // The transport tells the session that its connection, closed by the server, ended.
    static void ended(const Joined& p) { p.handler->onClosed(); }
    Account stored(const std::string& name) { return *storage_->findAccount(name); }
    int n_ = 0;
    std::string unique(const std::string& base) { return base + std::to_string(++n_); }
};

TEST_F(PlayerChangesTest, APlayerDeclaresOnlyAMenuRankAndOnlyWhileHisRankIsNotEstablished) {
    struct Case {
        int storedRank;
        const char* declared;
        bool ownUid;
        bool taken;
    };
    const Case cases[] = {
        {kUnratedRankCode, "3k", true, true},
        {23, "4d", true, true},
        {20, "NR", true, true},
        {20, "20k", true, true},
        {110, "3k", true, false},
        {kUnratedRankCode, "5d", true, false},
        {kUnratedRankCode, "21k", true, false},
        {kUnratedRankCode, "3k", false, false},
    };
    for (const Case& k : cases) {
        const std::string name = unique("self");
        const Joined player = join(name, false, [&](Account& a) {
            a.rankCode = k.storedRank;
            a.promotionIndex = 4;
        });
        const Joined other = join(unique("other"));
        const std::uint8_t code = rankTextToCode(k.declared, false);
        const std::string message =
            wire::SelfRank{k.ownUid ? player.uid : other.uid, code}.encode();
        send(player, message);
        const Account after = stored(name);
        EXPECT_EQ(after.rankCode, k.taken ? code : k.storedRank) << k.storedRank << k.declared;
        EXPECT_EQ(after.promotionIndex, k.taken ? 0 : 4) << k.storedRank << k.declared;
        const auto expected = k.taken ? std::vector{message} : std::vector<std::string>{};
        EXPECT_EQ(player.link->with("PC"), expected) << "the sender gets his own echo";
        EXPECT_EQ(other.link->with("PC"), expected);
    }
}

TEST_F(PlayerChangesTest, RankAssessmentsKeepTheModeratorsRules) {
    struct Case {
        const char* what;
        int privilege;
        int assessorRank;
        int targetRank;
        int targetGames;
        const char* rank;
        bool self;
        // 0: no "X" form; 1: "X" + own uid; 2: "X" + another uid.
        int friendForm;
        bool taken;
    };
    // 128 is an established 3d, 116 an established 10k, 21 a plain 5k.
    const Case cases[] = {
        {"a moderator raises a weaker player", 10, 128, 16, 2, "5k", false, 0, true},
        {"below the moderators", 9, 128, 16, 2, "5k", false, 0, false},
        {"a dan rank is the chief's", 10, 128, 16, 2, "1d", false, 0, false},
        {"the chief gives a dan rank", 13, 128, 16, 2, "1d", false, 0, true},
        {"the chief gives 30k", 13, 128, 16, 2, "30k", false, 0, true},
        {"21k is no moderator's rank", 12, 128, 16, 2, "21k", false, 0, false},
        {"a target stronger than the assessor", 10, 116, 21, 2, "3k", false, 0, false},
        {"above level 10 the assessor's rank does not matter", 11, 116, 21, 2, "3k", false, 0,
         true},
        {"only upwards", 10, 128, 21, 2, "8k", false, 0, false},
        {"the same rank is not upwards", 10, 128, 21, 2, "5k", false, 0, false},
        {"a target with one game", 10, 128, 16, 1, "5k", false, 0, false},
        {"not oneself", 10, 116, 16, 2, "5k", true, 0, false},
        {"the friend form with the own uid", 10, 128, 16, 2, "5k", false, 1, true},
        {"the friend form with another uid", 13, 128, 16, 2, "5k", false, 2, false},
    };
    for (const Case& k : cases) {
        const std::string byName = unique("by");
        const std::string toName = unique("to");
        const Joined by = join(byName, false, [&](Account& a) {
            a.privilege = k.privilege;
            a.rankCode = k.assessorRank;
            a.wins = k.self ? k.targetGames : 0;
        });
        const Joined to = join(toName, false, [&](Account& a) {
            a.rankCode = k.targetRank;
            a.wins = k.targetGames;
            a.promotionIndex = -2;
        });
        const Joined target = k.self ? by : to;
        const std::string targetName = k.self ? byName : toName;
        const int before = stored(targetName).rankCode;
        wire::RankAssessment assessment{target.uid, rankTextToCode(k.rank, true), std::nullopt};
        if (k.friendForm == 1) assessment.friendAssessor = by.uid;
        if (k.friendForm == 2) assessment.friendAssessor = to.uid;
        send(by, assessment.encode());
        const Account after = stored(targetName);
        EXPECT_EQ(after.rankCode, k.taken ? assessment.rankCode : before) << k.what;
        if (k.taken) {
            EXPECT_EQ(after.promotionIndex, 0) << k.what;
        }
        const auto expected =
            k.taken ? std::vector{assessment.encode()} : std::vector<std::string>{};
        EXPECT_EQ(to.link->with("PC"), expected) << k.what;
        EXPECT_EQ(by.link->with("PC"), expected) << k.what;
    }
}

TEST_F(PlayerChangesTest, PersonalDataKeepsTheStoredBitsAboveFourteenAndIsToldAsPCW) {
    const Joined player = join("alice", false, [](Account& a) { a.pxCode = 0x1A0008; });
    const Joined other = join("bob");
    send(player, wire::ProfileChange{false, player.uid, 0xFFFFFFFF}.encode());
    EXPECT_EQ(stored("alice").pxCode, 0x1A7FFFu) << "icon 10 and the voted bit stay";
    const std::string told = wire::ProfileChange{true, player.uid, 0x1A7FFF}.encode();
    EXPECT_EQ(other.link->with("PC"), std::vector{told});
    EXPECT_EQ(player.link->with("PC"), std::vector{told});

    // For somebody else: nothing.
    send(player, wire::ProfileChange{false, other.uid, 0x11}.encode());
    EXPECT_EQ(stored("bob").pxCode, 0u);
    EXPECT_EQ(other.link->with("PC").size(), 1u);
}

TEST_F(PlayerChangesTest, OnlyTheChiefAdministratorGivesAnAwardIconAndOnlyTheIconChanges) {
    const Joined chief = join("chief", false, [](Account& a) { a.privilege = 13; });
    const Joined moderator = join("mod", false, [](Account& a) { a.privilege = 12; });
    const Joined player = join("alice", false, [](Account& a) { a.pxCode = 0x10123; });
    send(moderator, wire::ProfileChange{true, player.uid, 0x50000}.encode());
    EXPECT_EQ(stored("alice").pxCode, 0x10123u);
    EXPECT_TRUE(player.link->with("PC").empty());

    send(chief, wire::ProfileChange{true, player.uid, 0x1F7FFF}.encode());
    EXPECT_EQ(stored("alice").pxCode, 0xF0123u) << "bits 16-19 only";
    const std::string told = wire::ProfileChange{true, player.uid, 0xF0123}.encode();
    EXPECT_EQ(moderator.link->with("PC"), std::vector{told});
    EXPECT_EQ(player.link->with("PC"), std::vector{told});
}

TEST_F(PlayerChangesTest, ADisconnectionReachesOnlyItsTargetWhoIsGoneForTheOthers) {
    const Joined chief = join("chief", false, [](Account& a) { a.privilege = 13; });
    const Joined moderator = join("mod", false, [](Account& a) { a.privilege = 12; });
    const Joined target = join("alice");
    const std::string disconnection = wire::Disconnection{target.uid}.encode();

    send(moderator, disconnection);
    EXPECT_TRUE(target.link->isOpen());
    EXPECT_TRUE(target.link->with("PC").empty());

    send(chief, disconnection);
    EXPECT_FALSE(target.link->isOpen());
    ASSERT_FALSE(target.link->sent.empty());
    EXPECT_EQ(target.link->sent.back(), disconnection);
    ended(target);
    for (const Joined* p : {&chief, &moderator}) {
        EXPECT_TRUE(p->link->with("PC").empty()) << "a \"PC\" \"X\" would end this client";
        EXPECT_EQ(p->link->with("WX"), std::vector{wire::PlayerLeft{target.uid}.encode()});
    }
}

TEST_F(PlayerChangesTest, AnExpulsionBarsTheAccountForItsDaysAndDisconnectsIt) {
    const Joined chief = join("chief", false, [](Account& a) { a.privilege = 13; });
    const Joined moderator = join("mod", false, [](Account& a) { a.privilege = 12; });
    const Joined dummy = join("dummy", false, [](Account& a) { a.userType = 'D'; });
    const Joined target = join("alice");
    const auto expel = [](const Joined& p, int days) {
        return wire::Expulsion{p.uid, static_cast<std::uint16_t>(days)}.encode();
    };

    send(moderator, expel(target, 7));
    send(chief, expel(dummy, 7));
    send(chief, expel(target, 2));
    for (const Joined* p : {&target, &dummy}) EXPECT_TRUE(p->link->isOpen());
    EXPECT_EQ(storage_->barredUntil(stored("alice").id), 0);
    EXPECT_EQ(storage_->barredUntil(stored("dummy").id), 0);

    const std::int64_t before = unixSecondsNow();
    send(chief, expel(target, 7));
    const std::int64_t until = storage_->barredUntil(stored("alice").id);
    EXPECT_GE(until, before + 7 * 86400);
    EXPECT_LE(until, unixSecondsNow() + 7 * 86400);
    EXPECT_FALSE(target.link->isOpen());
    EXPECT_EQ(target.link->sent.back(), wire::Disconnection{target.uid}.encode());
    ended(target);
    EXPECT_TRUE(chief.link->with("PC").empty());
    EXPECT_EQ(chief.link->with("WX").size(), 1u);

    const Joined again = rejoin(target, "alice");
    EXPECT_EQ(again.link->with("OK"), std::vector{wire::JoinReply::refusal('3').encode()});
}

TEST_F(PlayerChangesTest, AnExpulsionOfNoDaysOnlyDisconnects) {
    const Joined chief = join("chief", false, [](Account& a) { a.privilege = 13; });
    const Joined target = join("alice");
    send(chief, wire::Expulsion{target.uid, 0}.encode());
    EXPECT_FALSE(target.link->isOpen());
    ended(target);
    EXPECT_EQ(storage_->barredUntil(stored("alice").id), 0);
    const Joined again = rejoin(target, "alice");
    const auto ok = again.link->with("OK");
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0][2], '0');
}

TEST_F(PlayerChangesTest, ABarredAccountIsRefusedUntilItsBarEnds) {
    Account a;
    a.name = "barred";
    a.passwordHash = "$argon2id$x";
    const auto created = storage_->createAccount(a);
    ASSERT_TRUE(created);
    ASSERT_TRUE(storage_->setBarredUntil(created->id, unixSecondsNow() + 3600));
    ASSERT_TRUE(registry_.tryAdd("barred", "10.9.9.9"));
    Joined first;
    first.link = std::make_shared<RecordingLink>("10.9.9.9");
    const Joined refused = rejoin(first, "barred");
    EXPECT_EQ(refused.link->with("OK"), std::vector{wire::JoinReply::refusal('3').encode()});

    ASSERT_TRUE(storage_->setBarredUntil(created->id, unixSecondsNow() - 1));
    const Joined admitted = rejoin(first, "barred");
    const auto ok = admitted.link->with("OK");
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0][2], '0');
}

}  // namespace
}  // namespace veld::server::testing
