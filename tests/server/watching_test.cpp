// Watching games on the server: what an observer is sent on arrival, who may watch (public
// games, private ones after a player's relayed grant, the limits), everything of the game
// reaching its observers until it ends, leaving, and broadcast games. Time moves by hand.
#include <gtest/gtest.h>

#include "game_service_fixture.h"
#include "server/game/watching.h"
#include "wire/messages/games.h"
#include "wire/messages/invitations.h"
#include "wire/messages/observe.h"
#include "wire/messages/play.h"

namespace veld::server::testing {
namespace {

using namespace std::chrono_literals;
using wire::GamePosition;
using wire::ObserverChange;

// Yields, for a privilege level, a callback that join takes as its third argument, so an account
// joins at that level; the tests use 3 for a muted account, 10 for a moderator and 13 for the
// chief administrator.
const auto kPrivilege = [](int level) { return [level](Account& a) { a.privilege = level; }; };

// Built on a manual scheduler: time moves only through scheduler_.advance and scheduled work runs
// only through scheduler_.run, so the clock values the tests check are exact.
class Watching : public BasicGameServiceFixture<ManualScheduler> {
  public:
    Watching() : BasicGameServiceFixture(config()) {}

    // The defaults, with only the limit on how fast games may be started raised.
    static GameConfig config() {
        GameConfig c;
        // The tests start games far faster than a person proposes them.
        c.policy.boxBurst = 100;
        return c;
    }

    // Asks in the player's own uid; one test builds the request by hand to ask in another's name.
    void observe(const Joined& p, std::uint16_t gid) {
        send(p, wire::ObserveRequest{gid, p.uid}.encode());
    }
    void move(const Joined& p, std::uint16_t gid, int x, int y, bool black) {
        send(p, wire::GameMove{gid, {{x, y}, black}, {}}.encode());
    }
    void chat(const Joined& p, std::uint16_t gid, std::u16string_view text) {
        send(p, wire::GameChat{gid, 0, p.uid, wideToUnits(text)}.encode());
    }
    // The positions ("OX") the player was sent.
    static std::vector<GamePosition> positions(const Joined& p) {
        // Decodes each "OX" message in the order it was sent, so seen[0] is the first position
        // received.
        std::vector<GamePosition> found;
        for (const std::string& m : p.link->with("OX"))
            found.push_back(*GamePosition::tryDecode(m));
        return found;
    }
    // The "PG" messages with this sub-letter the player was sent.
    static std::vector<std::string> play(const Joined& p, char letter) {
        // m[2] is the byte after the two-letter code, so play(p, 'R') keeps only the "PG" messages
        // whose sub-letter is 'R'.
        std::vector<std::string> found;
        for (const std::string& m : p.link->with("PG"))
            if (m[2] == letter) found.push_back(m);
        return found;
    }
    // Empties each player's record of sent messages, so later checks see only what follows.
    static void clear(std::initializer_list<const Joined*> players) {
        for (const Joined* p : players) p->link->sent.clear();
    }
    // Closes the link and then reports the close to the handler, as a disconnect would arrive.
    static void drop(Joined& p) {
        p.link->close();
        p.handler->onClosed();
    }
};

// Clocks of 30 minutes: black moved after 7 s and keeps 1800 - 7 = 1793; white has been on move 12
// s since, so the server counts 1800 - 12 = 1788 for it, not the 1800 of its last report.
TEST_F(Watching, AnObserverGetsThePositionWithBothClocksByTheServersCountThenTheObservers) {
    Joined b = join("black"), w = join("white"), c = join("carol"), d = join("dave");
    const std::uint16_t gid = start(b, w);
    scheduler_.advance(7s);
    move(b, gid, 4, 4, true);
    scheduler_.advance(12s);
    clear({&b, &w, &c, &d});
    observe(c, gid);

    const auto seen = positions(c);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].gid, gid);
    EXPECT_EQ(seen[0].kind, 'R');
    EXPECT_FALSE(seen[0].resume);
    EXPECT_EQ(seen[0].chatOpen, 1);
    EXPECT_EQ(seen[0].stones, (std::vector<StonePoint>{{{4, 4}, true}}));
    // Black used 7 seconds; white, to move, has been thinking for 12.
    EXPECT_EQ(seen[0].black, (wire::TimeReport{30 * 60 - 7, 0}));
    EXPECT_EQ(seen[0].white, (wire::TimeReport{30 * 60 - 12, 0}));
    // The observer list comes after the position, so it is the last message the newcomer has.
    EXPECT_EQ(c.link->sent.back(), (wire::GameObservers{gid, {c.uid}}.encode()));
    for (const Joined* p : {&b, &w})
        EXPECT_EQ(p->link->with("G6"), (std::vector{ObserverChange{true, gid, c.uid}.encode()}));

    // The second observer gets the list with both uids; the first is told of it, the newcomer is
    // not told of himself.
    observe(d, gid);
    EXPECT_EQ(d.link->sent.back(), (wire::GameObservers{gid, {c.uid, d.uid}}.encode()));
    EXPECT_EQ(c.link->with("G6"), (std::vector{ObserverChange{true, gid, d.uid}.encode()}));
    EXPECT_TRUE(d.link->with("G6").empty());

    // A second request of a game watched already changes nothing.
    clear({&b, &c, &d});
    observe(c, gid);
    EXPECT_TRUE(c.link->sent.empty());
    EXPECT_TRUE(b.link->with("G6").empty());
}

// Each refusal is silent: no position, and no notice to the players.
TEST_F(Watching, RequestsThatDoNotHoldAreDropped) {
    Joined b = join("black"), w = join("white"), c = join("carol");
    const std::uint16_t gid = start(b, w);
    clear({&b, &w, &c});
    observe(b, gid);                                     // a player of it
    send(c, wire::ObserveRequest{gid, w.uid}.encode());  // in another's name
    observe(c, static_cast<std::uint16_t>(gid + 1));     // no such game
    for (const Joined* p : {&b, &w, &c}) {
        EXPECT_TRUE(p->link->with("OX").empty());
        EXPECT_TRUE(p->link->with("G6").empty());
    }
}

TEST_F(Watching, APrivateGameIsWatchedOnlyWithAGrantRelayedFromOneOfItsPlayers) {
    Joined b = join("black"), w = join("white"), c = join("carol");
    // The false makes the game private.
    const std::uint16_t gid = start(b, w, false);
    const std::string permission = wire::ObservePermission{gid, std::nullopt}.encode();
    // A "PP" message carrying c's uid twice and the permission; what matters is who sends it.
    const std::string toItself = "PP" + wordToBytes(c.uid) + wordToBytes(c.uid) + permission;

    observe(c, gid);
    EXPECT_TRUE(positions(c).empty()) << "without a grant";
    // Sent by the asker himself it grants nothing.
    send(c, toItself);
    observe(c, gid);
    EXPECT_TRUE(positions(c).empty()) << "a grant the asker wrote himself";

    // Sent by a player of the game it is relayed to c, and the next request is let in.
    send(w, toItself);
    EXPECT_EQ(c.link->with("PP").back(), toItself) << "the grant reaches the asker";
    observe(c, gid);
    EXPECT_EQ(positions(c).size(), 1u);

    // Leaving uses the grant up, so a second request after it is refused.
    send(c, wire::StopObserving{gid}.encode());
    observe(c, gid);
    EXPECT_EQ(positions(c).size(), 1u) << "a grant lets in once";
}

// Five rounds of watching and leaving: the ordinary account gets in only three times, the
// moderator all five.
TEST_F(Watching, AnOrdinaryAccountOpensAGameThreeTimesAndEveryoneWatchesTenGames) {
    Joined b = join("black"), w = join("white");
    Joined ordinary = join("ordinary"), moderator = join("moderator", false, kPrivilege(10));
    const std::uint16_t gid = start(b, w);
    for (int i = 0; i < 5; ++i) {
        for (const Joined* p : {&ordinary, &moderator}) {
            observe(*p, gid);
            send(*p, wire::StopObserving{gid}.encode());
        }
    }
    EXPECT_EQ(positions(ordinary).size(), 3u);
    EXPECT_EQ(positions(moderator).size(), 5u);

    // Eleven games, one more than kMaxObservations, each between a fresh pair of players.
    std::vector<Joined> players;
    std::vector<std::uint16_t> games;
    for (int i = 0; i < 11; ++i) {
        players.push_back(join("b" + std::to_string(i)));
        players.push_back(join("w" + std::to_string(i)));
        games.push_back(start(players[players.size() - 2], players.back()));
    }
    // Clearing here makes positions count only the games opened below.
    clear({&moderator});
    for (std::uint16_t g : games) observe(moderator, g);
    EXPECT_EQ(positions(moderator).size(), kMaxObservations);
    // Leaving the first game frees a place, so the eleventh, refused in the loop, is let in now.
    send(moderator, wire::StopObserving{games[0]}.encode());
    observe(moderator, games[10]);
    EXPECT_EQ(positions(moderator).size(), kMaxObservations + 1) << "one closed, one more";
}

// The muted account (level 3) still receives all of the game though its own chat is not relayed.
TEST_F(Watching, EverythingOfTheGameReachesItsObserversUntilItEnds) {
    Joined b = join("black"), w = join("white"), c = join("carol");
    Joined muted = join("muted", false, kPrivilege(3));
    const std::uint16_t gid = start(b, w);
    observe(c, gid);
    observe(muted, gid);
    clear({&b, &w, &c, &muted});

    move(b, gid, 4, 4, true);
    send(w, wire::GamePass{gid, w.uid}.encode());
    chat(b, gid, u"hello");
    chat(c, gid, u"watching");
    chat(muted, gid, u"noise");
    // A chat permission of 0 from a player closes chat, so carol's next line is dropped: of the
    // seven messages sent, only the move, the pass, the lines from black and carol, and the
    // permission reach anyone.
    send(b, wire::ChatPermission{gid, 0}.encode());
    chat(c, gid, u"quiet now?");
    const std::vector<std::string> ofTheGame = b.link->with("PG");
    EXPECT_EQ(ofTheGame.size(), 5u) << "move, pass, two lines, the permission";
    EXPECT_EQ(c.link->with("PG"), ofTheGame);
    EXPECT_EQ(muted.link->with("PG"), ofTheGame);

    // Chat closed: a newcomer is told so.
    Joined d = join("dave");
    observe(d, gid);
    EXPECT_EQ(positions(d).at(0).chatOpen, 0);

    clear({&b, &c, &d});
    send(w, wire::GameResult{gid, "B+R", '0', std::nullopt}.encode());
    // Running the scheduler delivers the work queued by the result, after which each observer
    // holds one 'R' game message and one "G0".
    scheduler_.run();
    for (const Joined* p : {&c, &d}) {
        ASSERT_EQ(play(*p, 'R').size(), 1u);
        EXPECT_EQ(p->link->with("G0").size(), 1u);
    }
    // The observers were let go with the game: leaving tells nobody.
    clear({&b, &c, &d});
    send(c, wire::StopObserving{gid}.encode());
    drop(d);
    EXPECT_TRUE(b.link->with("G5").empty());
}

TEST_F(Watching, ObserversWhoStopOrCloseAreToldToTheGameAndCounted) {
    Joined b = join("black"), w = join("white"), c = join("carol");
    Joined d = join("dave");
    const std::uint16_t gid = start(b, w);
    observe(c, gid);
    observe(d, gid);
    // Clears carol's record and sends a bare "GN", so the reply is the last message she holds; she
    // may ask even after leaving.
    const auto counts = [&] {
        c.link->sent.clear();
        send(c, "GN");
        return c.link->sent.back();
    };
    EXPECT_EQ(counts(), (wire::ObserverCounts{{{gid, 2}}}.encode()));

    clear({&b, &w, &d});
    send(c, wire::StopObserving{gid}.encode());
    const std::string left = ObserverChange{false, gid, c.uid}.encode();
    // The remaining observer is told as well as the two players.
    for (const Joined* p : {&b, &w, &d}) EXPECT_EQ(p->link->with("G5"), std::vector{left});

    clear({&b, &w});
    // A dropped connection is announced with the same "G5" as an explicit stop, and the count
    // falls to 0 once both observers are gone.
    drop(d);
    for (const Joined* p : {&b, &w})
        EXPECT_EQ(p->link->with("G5"), (std::vector{ObserverChange{false, gid, d.uid}.encode()}));
    EXPECT_EQ(counts(), (wire::ObserverCounts{{{gid, 0}}}.encode()));
}

// The same broadcast from an ordinary account lists no game; from the chief it becomes a game with
// the chief as both players.
TEST_F(Watching, ABroadcastGameOfTheChiefAdministratorIsWatchedThroughItsRecord) {
    Joined chief = join("chief", false, kPrivilege(13));
    Joined ordinary = join("ordinary"), c = join("carol");
    wire::BroadcastGame broadcast;
    broadcast.blackName = "Go Seigen";
    broadcast.whiteName = "Honinbo";
    broadcast.title = u"名局";
    broadcast.record = "(;SZ[19];B[pd];W[dp])";

    send(ordinary, broadcast.encode());
    EXPECT_TRUE(c.link->with("G1").empty()) << "only the chief administrator's";

    send(chief, broadcast.encode());
    const auto listed = c.link->with("G1");
    ASSERT_EQ(listed.size(), 1u);
    const auto game = wire::GameChanged::tryDecode(listed[0]);
    ASSERT_TRUE(game);
    const std::uint16_t gid = game->game.gid;
    EXPECT_EQ(game->game.blackUid, chief.uid);
    EXPECT_EQ(game->game.whiteUid, chief.uid);
    // Shift binds tighter than &, so bits 1 and 2 of terms give the kind, here 'B'.
    EXPECT_EQ(wire::kindLetter(game->game.terms >> 1 & 3), 'B');

    // Watching it sends the stored record ("GX") in place of a position.
    observe(c, gid);
    EXPECT_EQ(c.link->with("GX"),
              (std::vector{wire::BroadcastRecord{gid, broadcast.record}.encode()}));
    EXPECT_TRUE(c.link->with("OX").empty());
    EXPECT_EQ(chief.link->with("G6").size(), 0u) << "the owner is told nothing";

    // It ends when its owner stops it or leaves.
    send(ordinary, wire::GameEnded{gid, std::nullopt}.encode());
    EXPECT_TRUE(c.link->with("G0").empty());
    send(chief, wire::GameEnded{gid, std::nullopt}.encode());
    EXPECT_EQ(c.link->with("G0"), (std::vector{wire::GameEnded{gid, std::nullopt}.encode()}));
    // The chief broadcasts again and then drops; the second "G0" shows that leaving ends his
    // broadcast too.
    send(chief, broadcast.encode());
    drop(chief);
    EXPECT_EQ(c.link->with("G0").size(), 2u);
}

}  // namespace
}  // namespace veld::server::testing
