// Ends of games against the real server, which stores each before it tells anybody: a killed
// server has every result it announced, with the players' standings. A player who drops out of
// his game and never comes back loses it on time when the server says so.
#include <csignal>
#include <memory>

#include "e2e/e2e_harness.h"
#include "go/drawing/board_geometry.h"
#include "go/model/tree.h"
#include "play/resume_game.h"
#include "wire/messages/invitations.h"
#include "wire/messages/judgement.h"
#include "wire/messages/play.h"

namespace veld::e2e {
namespace {

struct Ending : EndToEnd {
    static GoBrowser* window(Player& p) { return p.client.rooms().windowAt(Room::Game, 0); }
    // 42 moves, long enough for an adjournment and a result that counts: black along the top
    // rows, white along the bottom ones, nothing captured.
    void fortyTwoMoves(Player& black, Player& white, std::uint16_t gid) {
        for (int k = 0; k < 21; ++k) {
            const auto n = static_cast<std::size_t>(2 * k);
            ASSERT_NO_FATAL_FAILURE(move(black, white, gid, k % 19 + 1, 1 + k / 19, true, n + 1));
            ASSERT_NO_FATAL_FAILURE(move(white, black, gid, k % 19 + 1, 19 - k / 19, false, n + 2));
        }
    }
    // A left click on the point of the player's shown game, once the game is his to play there.
    void click(Player& p, int x, int y) {
        const BoardGeometry g = BoardGeometry::layout(400, 19, 400);
        p.play.mouseDown(g, MouseButton::Left, g.pointToPixel(x, y));
    }
    static std::vector<std::string> results(const Player& p) {
        std::vector<std::string> found;
        for (const std::string& frame : p.framesWith(Link::Game, "PG"))
            if (frame[4] == 'R') found.push_back(frame.substr(2));
        return found;
    }
};

TEST_F(Ending, EveryAnnouncedEndSurvivesAKilledServer) {
    // Two accounts with established ranks, so that their game counts for both.
    ASSERT_NO_FATAL_FAILURE(startServer());
    {
        Player alice(loop_, communityPort()), bob(loop_, communityPort());
        ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
        EXPECT_EQ(stopServer(SIGTERM), 0);
    }
    {
        const auto storage = openStore();
        ASSERT_TRUE(storage);
        for (const char* name : {"alice", "bob"})
            ASSERT_TRUE(storage->setRankCode(storage->findAccount(name)->id, 126));
    }
    ASSERT_NO_FATAL_FAILURE(startServer({"--return-time", "1", "--lag-allowance", "200"}));
    Player bob(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    std::uint16_t second = 0;
    {
        Player alice(loop_, communityPort());
        ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
        ASSERT_TRUE(
            waitFor([&] { return bob.client.players().findUserByName("alice") != nullptr; }));

        // A rated game long enough to count, resigned by white.
        const std::uint16_t first = startGame(alice, bob);
        ASSERT_NO_FATAL_FAILURE(fortyTwoMoves(alice, bob, first));
        bob.client.sendToServer(wire::GameResult{first, "B+R", '1', std::nullopt}.encode());
        ASSERT_TRUE(waitFor([&] { return !results(alice).empty(); }));
        EXPECT_EQ(results(alice)[0], (wire::GameResult{first, "B+R", '1', std::nullopt}.encode()));

        // Black leaves the next game and never comes back.
        second = startGame(alice, bob);
    }
    ASSERT_TRUE(waitFor([&] { return results(bob).size() == 2; }));
    EXPECT_EQ(results(bob)[1], (wire::GameResult{second, "W+T", 'X', std::nullopt}.encode()));
    EXPECT_EQ(stopServer(SIGKILL), 128 + SIGKILL);

    const auto storage = openStore();
    ASSERT_TRUE(storage);
    const auto resigned = storage->gameRecord(1);
    ASSERT_TRUE(resigned);
    EXPECT_EQ(resigned->result, "B+R");
    EXPECT_EQ(resigned->blackName, "alice");
    EXPECT_NE(resigned->record.find("PW["), std::string::npos);
    ASSERT_TRUE(storage->gameRecord(2));
    EXPECT_EQ(storage->gameRecord(2)->result, "W+T");
    EXPECT_EQ(storage->findAccount("alice")->wins, 1);
    EXPECT_EQ(storage->findAccount("bob")->losses, 1);
    EXPECT_EQ(storage->findAccount("bob")->promotionIndex, -1);
}

TEST_F(Ending, TheClientsCountAndTheServersAgree) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    Player alice(loop_, communityPort()), bob(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    ASSERT_TRUE(seeEachOther(alice, bob));
    startGame(alice, bob);
    ASSERT_TRUE(waitFor([&] { return window(alice) && window(bob); }));

    // Black takes white's stone at the centre; white has two stones in the corner.
    struct Stone {
        Player* by;
        int x, y;
    };
    const Stone stones[] = {{&alice, 9, 10}, {&bob, 10, 10}, {&alice, 11, 10}, {&bob, 1, 19},
                            {&alice, 10, 9}, {&bob, 2, 19},  {&alice, 10, 11}};
    int played = 0;
    for (const Stone& s : stones) {
        click(*s.by, s.x, s.y);
        ++played;
        ASSERT_TRUE(waitFor([&] {
            return static_cast<int>(alice.framesWith(Link::Game, "PG").size()) == played &&
                   static_cast<int>(bob.framesWith(Link::Game, "PG").size()) == played;
        })) << s.x
            << "," << s.y;
    }
    // Each pass once the passer's client has the one before it: a pass the client does not
    // yet take as its turn is not sent.
    for (Player* p : {&bob, &alice, &bob}) {
        ASSERT_TRUE(waitFor([&] { return window(*p)->online.mayAct; }));
        p->play.pass();
        ++played;
        ASSERT_TRUE(waitFor([&] {
            return static_cast<int>(alice.framesWith(Link::Game, "PG").size()) == played &&
                   static_cast<int>(bob.framesWith(Link::Game, "PG").size()) == played;
        }));
    }
    ASSERT_TRUE(waitFor([&] { return window(bob)->online.phase == Phase::MarkingDead; }));

    // White counts with his corner stones dead; black accepts; white reports his count.
    click(bob, 1, 19);
    bob.dialogs.answers = {true};
    bob.play.count();
    ASSERT_TRUE(waitFor([&] { return window(alice)->online.phase == Phase::ConfirmingCount; }));
    alice.play.count();
    ASSERT_TRUE(waitFor([&] { return !results(alice).empty() && !results(bob).empty(); }));
    const auto told = wire::GameResult::tryDecode(results(alice)[0]);
    ASSERT_TRUE(told);
    // 357 points of territory against 6.5 komi and 3 white stones lost.
    EXPECT_EQ(told->result, "B+353.5") << "the server took the clients' count as its own";
}

// Bob's connection drops mid-game: alice's game pauses; bob logs in again, his window opens
// again on the position ("OY"), alice's goes on, and both play on.
TEST_F(Ending, APlayerWhoDropsOutComesBackToHisGameAndPlaysOn) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    Player alice(loop_, communityPort());
    auto bob = std::make_unique<Player>(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(*bob, u"bob", u"secret"));
    ASSERT_TRUE(seeEachOther(alice, *bob));
    startGame(alice, *bob);
    ASSERT_TRUE(waitFor([&] { return window(alice) && window(*bob); }));
    click(alice, 4, 4);
    ASSERT_TRUE(waitFor([&] { return window(*bob)->board().colourAt(4, 4) == kBlack; }));
    click(*bob, 16, 16);
    ASSERT_TRUE(waitFor([&] { return window(alice)->board().colourAt(16, 16) == kWhite; }));

    bob.reset();
    GoBrowser& a = *window(alice);
    ASSERT_TRUE(waitFor([&] { return a.online.phase == Phase::OpponentAway; }));

    Player back(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(back, u"bob", u"secret"));
    ASSERT_TRUE(waitFor([&] { return window(back) != nullptr; })) << "his window did not reopen";
    GoBrowser& b = *window(back);
    EXPECT_EQ(b.board().colourAt(4, 4), kBlack);
    EXPECT_EQ(b.board().colourAt(16, 16), kWhite);
    ASSERT_TRUE(waitFor([&] { return a.online.phase == Phase::Playing && a.online.mayAct; }));
    ASSERT_TRUE(waitFor([&] {
        const UserRef him = alice.client.players().findUserByName("bob");
        return him && him->playStatus == "P";
    })) << "he is listed as playing again";

    click(alice, 4, 16);
    ASSERT_TRUE(waitFor([&] { return b.board().colourAt(4, 16) == kBlack && b.online.mayAct; }));
    click(back, 16, 4);
    ASSERT_TRUE(waitFor([&] { return a.board().colourAt(16, 4) == kWhite; }));
}

// An adjournment asked for at move 42 and accepted; alice resumes the game from its record
// ("GJ"): both windows open again on the 42 stones, black to move, and play goes on.
TEST_F(Ending, AnAdjournedGameIsResumedFromItsRecord) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    Player alice(loop_, communityPort()), bob(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    ASSERT_TRUE(seeEachOther(alice, bob));
    const std::uint16_t gid = startGame(alice, bob);
    ASSERT_TRUE(waitFor([&] { return window(alice) && window(bob); }));
    ASSERT_NO_FATAL_FAILURE(fortyTwoMoves(alice, bob, gid));
    ASSERT_TRUE(waitFor([&] { return mainLineLength(window(bob)->root()) == 42; }));

    bob.dialogs.answers = {true};
    alice.dialogs.answers = {true};
    bob.play.adjourn();
    ASSERT_TRUE(waitFor([&] { return !results(alice).empty() && !results(bob).empty(); }));
    EXPECT_EQ(wire::GameResult::tryDecode(results(bob)[0])->result, "W+S");
    ASSERT_TRUE(waitFor([&] {
        const UserRef him = alice.client.players().findUserByName("bob");
        return him && him->playStatus == "N";
    }));

    // The records page will hand the row's key over; the store has it as the first record.
    ASSERT_TRUE(resumeAdjournedGame(alice.client, alice.dialogs, "alice", "bob", "W+S", 1));
    ASSERT_TRUE(waitFor([&] {
        return alice.client.rooms().windowCount(Room::Game) == 2 &&
               bob.client.rooms().windowCount(Room::Game) == 2;
    }));
    GoBrowser& a = *alice.client.rooms().windowAt(Room::Game, 1);
    GoBrowser& b = *bob.client.rooms().windowAt(Room::Game, 1);
    EXPECT_EQ(a.board().occupiedPoints().size(), 42u);
    EXPECT_TRUE(a.online.mayAct);
    EXPECT_FALSE(b.online.mayAct);
    click(alice, 10, 10);
    ASSERT_TRUE(waitFor([&] { return b.board().colourAt(10, 10) == kBlack; }));
}

// Two 1d* players disagree on the count of a long game: white takes black's top group off,
// black objects and counts again, white objects and hands the count to judgement ("E+R"). A
// judge, an objector and the chief administrator fill their parts of the entry; the verdict is
// the game's result in the store, with the players' standings.
TEST_F(Ending, ADisputedCountIsJudgedObjectedToAndDecided) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    const std::u16string names[] = {u"alice", u"bob", u"sato", u"ito", u"boss"};
    {
        std::vector<std::unique_ptr<Player>> first;
        for (const std::u16string& name : names) {
            first.push_back(std::make_unique<Player>(loop_, communityPort()));
            ASSERT_NO_FATAL_FAILURE(joinAs(*first.back(), name, u"secret"));
        }
        EXPECT_EQ(stopServer(SIGTERM), 0);
    }
    {
        const auto storage = openStore();
        ASSERT_TRUE(storage);
        for (const char* name : {"alice", "bob"})
            ASSERT_TRUE(storage->setRankCode(storage->findAccount(name)->id, 126));
        for (const auto& [name, privilege] : {std::pair{"sato", 10}, {"ito", 10}, {"boss", 13}})
            ASSERT_TRUE(setPrivilege(*storage, name, privilege));
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    Player alice(loop_, communityPort()), bob(loop_, communityPort());
    Player sato(loop_, communityPort()), ito(loop_, communityPort()), boss(loop_, communityPort());
    Player* everyone[] = {&alice, &bob, &sato, &ito, &boss};
    for (std::size_t k = 0; k < 5; ++k)
        ASSERT_NO_FATAL_FAILURE(joinAs(*everyone[k], names[k], u"secret"));
    ASSERT_TRUE(seeEachOther(alice, bob));

    const std::uint16_t gid = startGame(alice, bob);
    ASSERT_TRUE(waitFor([&] { return window(alice) && window(bob); }));
    ASSERT_NO_FATAL_FAILURE(fortyTwoMoves(alice, bob, gid));
    int played = 42;
    for (Player* p : {&alice, &bob, &alice}) {
        ASSERT_TRUE(waitFor([&] { return window(*p)->online.mayAct; }));
        p->play.pass();
        ++played;
        ASSERT_TRUE(waitFor([&] {
            return static_cast<int>(alice.framesWith(Link::Game, "PG").size()) == played &&
                   static_cast<int>(bob.framesWith(Link::Game, "PG").size()) == played;
        }));
    }
    GoBrowser &a = *window(alice), &b = *window(bob);
    ASSERT_TRUE(waitFor([&] { return b.online.phase == Phase::MarkingDead; }));

    click(bob, 1, 1);  // black's top group, which is alive
    bob.dialogs.answers = {true};
    bob.play.count();
    ASSERT_TRUE(waitFor([&] { return a.online.phase == Phase::ConfirmingCount; }));
    alice.play.undo();  // objection: alice counts
    ASSERT_TRUE(waitFor([&] { return a.online.phase == Phase::MarkingDead; }));
    alice.dialogs.answers = {true};
    alice.play.count();
    ASSERT_TRUE(waitFor([&] { return b.online.phase == Phase::ConfirmingCount; }));
    bob.dialogs.answers = {true};  // counted twice: hand it to judgement
    bob.play.undo();
    ASSERT_TRUE(waitFor([&] { return !results(alice).empty(); }));
    EXPECT_EQ(wire::GameResult::tryDecode(results(alice)[0])->result, "E+R");

    sato.client.sendToServer(wire::JudgementListRequest{}.encode());
    ASSERT_TRUE(waitFor([&] { return !sato.framesWith(Link::Game, "JX").empty(); }));
    const auto list =
        wire::JudgementList::tryDecode(sato.framesWith(Link::Game, "JX")[0].substr(2));
    ASSERT_TRUE(list && list->entries.size() == 1);
    const std::uint32_t id = list->entries[0].id;
    EXPECT_EQ(list->entries[0].texts[0], "alice");
    EXPECT_NE(list->entries[0].texts[2], list->entries[0].texts[5]) << "two different counts";

    const auto act = [&](Player& p, char kind, const char* result) {
        p.client.sendToServer(wire::JudgementAction{kind, id, result}.encode());
        return waitFor([&] { return !p.framesWith(Link::Game, "JO").empty(); });
    };
    ASSERT_TRUE(act(sato, 'A', "B+10.5"));
    ASSERT_TRUE(act(ito, 'B', "W+0.5"));
    ASSERT_TRUE(act(boss, 'C', "B+2.5"));
    const auto decided =
        wire::JudgementChanged::tryDecode(boss.framesWith(Link::Game, "JO")[0].substr(2));
    ASSERT_TRUE(decided);
    EXPECT_EQ(decided->texts[6], "boss");
    EXPECT_EQ(decided->texts[9], "sato");
    EXPECT_EQ(decided->texts[12], "ito");

    EXPECT_EQ(stopServer(SIGTERM), 0);
    const auto storage = openStore();
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->gameRecord(list->entries[0].key)->result, "B+2.5");
    EXPECT_EQ(storage->findAccount("alice")->wins, 1);
    EXPECT_EQ(storage->findAccount("bob")->losses, 1);
}

}  // namespace
}  // namespace veld::e2e
