// Stored games, statistics and what players tell about each other, between three players and
// the real server: the records and win rates of finished games, a game opened from its row,
// marks kept across joins, an introduction, personal data, information and the connection log,
// ranks declared and assessed, and the administrators' commands refused to an ordinary account.
#include <csignal>
#include <tuple>

#include "e2e/e2e_harness.h"
#include "protocol/codepage.h"
#include "protocol/rank_code.h"
#include "wire/messages/play.h"
#include "wire/messages/player_info.h"
#include "wire/messages/players.h"

namespace veld::e2e {
namespace {

struct Records : EndToEnd {
    // Black and white play a game that the loser resigns at once; waits until both have the
    // result.
    void resignedGame(Player& black, Player& white, bool blackWins) {
        const std::uint16_t gid = startGame(black, white);
        ASSERT_NE(gid, 0);
        const std::size_t before = black.framesWith(Link::Game, "G0").size();
        Player& loser = blackWins ? white : black;
        loser.client.sendToServer(
            wire::GameResult{gid, blackWins ? "B+R" : "W+R", 'X', std::nullopt}.encode());
        ASSERT_TRUE(waitFor([&] {
            return black.framesWith(Link::Game, "G0").size() > before &&
                   white.framesWith(Link::Game, "G0").size() > before;
        }));
    }
    static std::uint16_t uidOf(Player& p) { return p.client.myRecord().uid; }
    static UserRef seen(Player& by, Player& whom) {
        return by.client.players().findUserByuid(uidOf(whom));
    }
    static bool reportHas(const Player& p, std::u16string_view line) {
        for (const auto& l : p.profile.information.report().lines)
            if (l == line) return true;
        return false;
    }
    static std::u16string cell(const GameRecordRow& row, int column) { return row.cell(column); }
};

TEST_F(Records, GamesStatisticsInformationMarksAndRanks) {
    // Accounts first; then alice becomes a moderator with an established 1d.
    ASSERT_NO_FATAL_FAILURE(startServer());
    {
        Player alice(loop_, communityPort()), bob(loop_, communityPort()),
            carol(loop_, communityPort());
        ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(carol, u"carol", u"secret"));
        EXPECT_EQ(stopServer(SIGTERM), 0);
    }
    {
        const auto storage = openStore();
        ASSERT_TRUE(storage);
        ASSERT_TRUE(setPrivilege(*storage, "alice", 10));
        ASSERT_TRUE(
            storage->setRankCode(storage->findAccount("alice")->id, rankTextToCode("1d", true)));
        // Standings as earlier rated games left them (the short games below count for nobody).
        for (const auto& [name, wins, losses] :
             {std::tuple{"alice", 3, 0}, std::tuple{"carol", 1, 1}}) {
            auto account = storage->findAccount(name);
            ASSERT_TRUE(account);
            account->wins = wins;
            account->losses = losses;
            ASSERT_TRUE(storage->updateAccount(*account));
        }
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    Player bob(loop_, communityPort()), carol(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(carol, u"carol", u"secret"));
    {
        Player alice(loop_, communityPort());
        ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
        ASSERT_TRUE(seeEachOther(alice, bob));
        ASSERT_TRUE(seeEachOther(alice, carol));
        ASSERT_TRUE(seeEachOther(bob, carol));

        // Alice beats bob twice and carol once; carol loses to bob.
        ASSERT_NO_FATAL_FAILURE(resignedGame(alice, bob, true));
        ASSERT_NO_FATAL_FAILURE(resignedGame(alice, bob, true));
        ASSERT_NO_FATAL_FAILURE(resignedGame(carol, alice, false));
        ASSERT_NO_FATAL_FAILURE(resignedGame(carol, bob, false));

        // Alice's records, newest first: carol was black in the last, which alice won as white.
        alice.records.recordsOfMine();
        ASSERT_TRUE(waitFor([&] { return alice.records.recordRows().size() == 3; }));
        const auto& rows = alice.records.recordRows();
        EXPECT_EQ(cell(rows[0], 1), u"carol");
        EXPECT_EQ(cell(rows[0], 3), u"alice");
        EXPECT_EQ(rows[0].image, kRecordImageOwnerFirst);
        EXPECT_EQ(cell(rows[2], 1), u"alice");
        EXPECT_EQ(rows[0].key, rows[1].key + 1);
        EXPECT_NE(alice.records.recordList().pageCount, 0);

        // A row opens its game from the server, once; the second time from what was kept.
        std::vector<std::string> opened;
        alice.records.setRecordOpener([&](std::string_view record, Room room) -> GoBrowser* {
            if (room == Room::GameRecords) opened.emplace_back(record);
            return nullptr;
        });
        alice.shell.activePage = Page::GameRecords;
        alice.records.openRecordRow(2);
        ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
        // The record dialect writes names as hex units: "alice" is black.
        EXPECT_NE(opened[0].find("PB[0061006C006900630065]"), std::string::npos) << opened[0];
        EXPECT_EQ(alice.framesWith(Link::Game, "NR").size(), 1u);
        alice.records.openRecordRow(2);
        EXPECT_EQ(opened.size(), 2u);

        // Bob's win rates: he lost twice to alice and beat carol once.
        bob.records.winRatesOfMine();
        ASSERT_TRUE(waitFor([&] { return bob.records.opponentRows().size() == 2; }));
        const auto& opponents = bob.records.opponentRows();
        EXPECT_EQ(opponents[0].cells[1], u"carol");
        EXPECT_EQ(opponents[0].cells[5], u"100");
        EXPECT_EQ(opponents[1].cells[1], u"alice");
        EXPECT_EQ(opponents[1].cells[3], u"0");
        EXPECT_EQ(opponents[1].cells[4], u"2");
        bob.records.openOpponent(1);
        ASSERT_TRUE(waitFor([&] { return bob.records.opponentGameRows().size() == 2; }));
        EXPECT_EQ(cell(bob.records.opponentGameRows()[0], 1), u"alice");

        // A mark on the first game, kept on the server when alice leaves.
        alice.profile.marks.addMark(rows[2].key, 0, 9);
        EXPECT_TRUE(alice.profile.marks.marksChanged());

        // An introduction, and personal data with bits that are not the player's.
        ASSERT_TRUE(alice.profile.introductions.saveIntroduction(u"我是alice"));
        alice.client.sendToServer(wire::ProfileChange{false, uidOf(alice), 0xFFFFFFFF}.encode());
        ASSERT_TRUE(waitFor([&] { return seen(bob, alice)->pxCode == 0x7FFFu; }));

        // Carol declares 5k. Alice, a moderator, cannot lower her, whatever her client sends;
        // she assesses her 3k.
        carol.profile.ranks.declareRank("5k");
        ASSERT_TRUE(waitFor([&] { return seen(alice, carol)->rankText == "5k"; }));
        alice.client.sendToServer(
            wire::RankAssessment{uidOf(carol), rankTextToCode("6k", true), std::nullopt}.encode());
        alice.client.players().locateuser(seen(alice, carol));
        EXPECT_TRUE(alice.profile.ranks.assessRank("3k"));
        ASSERT_TRUE(waitFor([&] { return seen(bob, carol)->rankText == "3k*"; }));
        const std::string lowered =
            wire::RankAssessment{uidOf(carol), rankTextToCode("6k", true), std::nullopt}.encode();
        for (const std::string& frame : carol.framesWith(Link::Game, "PC"))
            EXPECT_NE(frame.substr(2), lowered);
        // A declaration after the assessment is refused.
        carol.client.sendToServer(
            wire::SelfRank{uidOf(carol), rankTextToCode("1k", false)}.encode());

        // An ordinary account's administrators' commands change nothing.
        for (const std::string& frame :
             {wire::LevelChange{uidOf(carol), 1}.encode(),
              wire::Expulsion{uidOf(carol), 1}.encode(), wire::Disconnection{uidOf(carol)}.encode(),
              wire::ProfileChange{true, uidOf(carol), 0x50000}.encode()})
            bob.client.sendToServer(frame);
        // Information about alice, asked by bob after those: his frames are answered in order.
        bob.profile.information.queryuserInfo(seen(bob, alice));
        ASSERT_TRUE(waitFor([&] { return !bob.profile.information.report().lines.empty(); }));
        EXPECT_TRUE(reportHas(bob, u"勝 3"));
        EXPECT_TRUE(reportHas(bob, u"負 0"));
        EXPECT_TRUE(carol.onLine());
        EXPECT_FALSE(carol.ended());
        EXPECT_EQ(seen(alice, carol)->rankText, "3k*");
        EXPECT_EQ(seen(alice, carol)->pxCode, 0u);

        // The connection log of alice herself.
        alice.profile.information.requestOwnConnectionLog();
        ASSERT_TRUE(waitFor(
            [&] { return alice.profile.information.report().caption.ends_with(u"連線記錄"); }));
        EXPECT_TRUE(alice.profile.information.report().lines.back().ends_with(u"登入"));

        alice.client.gameServers().exitGoServer();
        ASSERT_TRUE(waitFor([&] { return seen(bob, alice) == nullptr; }));
    }
    // The marks come back with the next join; bob reads them, and alice's introduction.
    Player alice(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_TRUE(waitFor([&] { return alice.profile.marks.rows().size() == 1; }));
    EXPECT_EQ(alice.profile.marks.rows()[0].kind, u"好棋");
    ASSERT_TRUE(waitFor([&] { return seen(bob, alice) != nullptr; }));
    bob.client.sendToServer(wire::MarksMessage{"alice", ""}.encode());
    ASSERT_TRUE(waitFor([&] { return bob.profile.marks.rows().size() == 1; }));
    bob.client.sendToCom(wire::IntroductionRequest{"alice"}.encode());
    ASSERT_TRUE(waitFor([&] { return seen(bob, alice)->introduction == u"我是alice"; }));
}

}  // namespace
}  // namespace veld::e2e
