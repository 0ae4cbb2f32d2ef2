// Watching games against the real server: an observer who joins a public game in its middle gets
// the position and the clocks, follows the moves and the result, and shows in the players'
// observer lists; a private game is watched only with its players' permission.
#include "wire/messages/observe.h"
#include "e2e/e2e_harness.h"
#include "protocol/text_ids.h"

namespace veld::e2e {
namespace {

struct Watching : EndToEnd {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startServer()); }

    static GoBrowser* game(Player& p) { return p.client.rooms().windowAt(Room::Game, 0); }
    static GoBrowser* watched(Player& p) { return p.client.rooms().windowAt(Room::Observation, 0); }

    // Alice, Bob and Carol join and see each other.
    void joinThree(Player& alice, Player& bob, Player& carol) {
        ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(carol, u"carol", u"secret"));
        ASSERT_TRUE(seeEachOther(alice, bob) && seeEachOther(alice, carol) &&
                    seeEachOther(bob, carol));
    }
    // The observer picks the game in his game list and watches it.
    bool observe(Player& observer, std::uint16_t gid) {
        GameList& list = observer.client.games().list();
        if (!waitFor([&] { return list.findGameByGID(gid) != nullptr; })) return false;
        list.selectRow(list.findgamelistviewindex(list.findGameByGID(gid).get()));
        observer.observing.observeSelectedGame();
        return true;
    }
};

TEST_F(Watching, ObserversJoiningMidGameFollowItToTheEnd) {
    Player alice(loop_, communityPort()), bob(loop_, communityPort()),
        carol(loop_, communityPort()), dave(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinThree(alice, bob, carol));
    ASSERT_NO_FATAL_FAILURE(joinAs(dave, u"dave", u"secret"));
    ASSERT_TRUE(seeEachOther(dave, alice) && seeEachOther(dave, bob));
    const std::uint16_t gid = startGame(alice, bob);
    ASSERT_NE(gid, 0);
    ASSERT_NO_FATAL_FAILURE(move(alice, bob, gid, 4, 4, true, 1));
    ASSERT_NO_FATAL_FAILURE(move(bob, alice, gid, 16, 16, false, 2));

    ASSERT_TRUE(observe(carol, gid));
    ASSERT_TRUE(waitFor([&] { return watched(carol) != nullptr; }));
    GoBrowser& w = *watched(carol);
    EXPECT_EQ(w.board().colourAt(4, 4), kBlack);
    EXPECT_EQ(w.board().colourAt(16, 16), kWhite);
    const GameClock* clock = carol.play.clockOf(w);
    ASSERT_NE(clock, nullptr);
    EXPECT_GT(clock->side(kBlack).mainLeft, 0);
    EXPECT_LE(clock->side(kBlack).mainLeft, 600);
    const std::uint16_t c = carol.client.myRecord().uid;
    const auto watches = [&](Player& p) {
        const std::vector<UserRef> observers = p.observing.observersOf(*game(p));
        return observers.size() == 1 && observers[0]->uid == c;
    };
    ASSERT_TRUE(waitFor([&] { return watches(alice) && watches(bob); }));

    // A second observer; both follow every move, and both see the game end.
    ASSERT_TRUE(observe(dave, gid));
    ASSERT_TRUE(waitFor([&] { return watched(dave) != nullptr; }));
    GoBrowser& d = *watched(dave);
    ASSERT_TRUE(waitFor([&] { return carol.observing.observersOf(w).size() == 2; }));
    ASSERT_NO_FATAL_FAILURE(move(alice, bob, gid, 10, 10, true, 3));
    ASSERT_NO_FATAL_FAILURE(move(bob, alice, gid, 10, 12, false, 4));
    for (GoBrowser* v : {&w, &d}) {
        ASSERT_TRUE(waitFor([&] { return v->board().colourAt(10, 12) == kWhite; }));
        EXPECT_EQ(v->board().colourAt(10, 10), kBlack);
        EXPECT_EQ(v->board().colourAt(4, 4), kBlack);
    }

    alice.dialogs.answers = {true};
    alice.play.resign();
    ASSERT_TRUE(waitFor([&] { return w.role == Role::Finished && d.role == Role::Finished; }));
}

TEST_F(Watching, AnOrdinaryPlayerOpensAGameThreeTimes) {
    Player alice(loop_, communityPort()), bob(loop_, communityPort()),
        carol(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinThree(alice, bob, carol));
    const std::uint16_t gid = startGame(alice, bob);
    ASSERT_NE(gid, 0);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(observe(carol, gid));
        ASSERT_TRUE(waitFor([&] { return watched(carol) != nullptr; }));
        carol.client.rooms().showRoom(Room::Observation);
        ASSERT_TRUE(carol.observing.closeShown());
        ASSERT_EQ(watched(carol), nullptr);
    }
    // The fourth time the client says no, and the server would not let him in either.
    ASSERT_TRUE(observe(carol, gid));
    EXPECT_EQ(carol.warnings().back(), row(text::kWatchLimitPerGame));
    // The server answers in order: once the counts are back, the request has been dropped.
    carol.client.sendToServer(wire::ObserveRequest{gid, carol.client.myRecord().uid}.encode());
    carol.client.sendToServer(wire::ObserverCounts{}.encode());
    ASSERT_TRUE(waitFor([&] { return !carol.framesWith(Link::Game, "GN").empty(); }));
    EXPECT_EQ(carol.framesWith(Link::Game, "OX").size(), 3u);
}

TEST_F(Watching, APrivateGameOnlyWithItsPlayersPermission) {
    Player alice(loop_, communityPort()), bob(loop_, communityPort()),
        carol(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinThree(alice, bob, carol));
    const std::uint16_t gid = startGame(alice, bob, false);
    ASSERT_NE(gid, 0);

    // Not a friend of black: refused.
    const std::u16string refusal = carol.client.texts().uiText(text::kFriendsOnlyPrivateGame);
    ASSERT_TRUE(observe(carol, gid));
    ASSERT_TRUE(waitFor([&] { return !carol.warnings().empty(); }));
    EXPECT_EQ(carol.warnings().back(), refusal);
    EXPECT_EQ(watched(carol), nullptr);

    // A friend of both: black passes the request on to white, who grants it.
    for (Player* p : {&alice, &bob}) p->client.players().findUserByName("carol")->friendMark = "O";
    ASSERT_TRUE(observe(carol, gid));
    ASSERT_TRUE(waitFor([&] { return watched(carol) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(move(alice, bob, gid, 4, 4, true, 1));
    ASSERT_TRUE(waitFor([&] { return watched(carol)->board().colourAt(4, 4) == kBlack; }));

    // The server does not take a client's word for a permission it never relayed.
    Player dave(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(dave, u"dave", u"secret"));
    ASSERT_TRUE(waitFor([&] { return dave.client.games().findGameByGID(gid) != nullptr; }));
    dave.client.sendToServer(wire::ObserveRequest{gid, dave.client.myRecord().uid}.encode());
    ASSERT_NO_FATAL_FAILURE(move(bob, alice, gid, 16, 16, false, 2));
    EXPECT_TRUE(dave.framesWith(Link::Game, "OX").empty());
}

}  // namespace
}  // namespace veld::e2e
