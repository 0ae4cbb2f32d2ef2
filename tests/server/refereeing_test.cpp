// The game server referees: games start only on an accepted proposal or by pairing, moves are
// taken only from the player to move and only when legal, the clocks are the server's own and
// it ends a game on time itself, results are taken only from the loser. Time moves by hand.
#include <gtest/gtest.h>

#include "game_service_fixture.h"
#include "protocol/codepage.h"
#include "wire/messages/invitations.h"
#include "wire/messages/play.h"
#include "wire/messages/players.h"

namespace veld::server::testing {
namespace {

using namespace std::chrono_literals;
using wire::GameMove;
using wire::GameResult;
using wire::Terms;

// The extra time the server grants past a player's clock before it ends the game on time. The
// tests step to just before and just after it.
constexpr auto kLag = 2s;

// Builds terms from black's and white's uids and the clock: main minutes, number of periods and
// seconds per period. Other fields keep Terms' defaults.
Terms terms(std::uint16_t black, std::uint16_t white, int mainMinutes, int periods,
            int periodSeconds) {
    Terms t;
    t.blackUid = black;
    t.whiteUid = white;
    t.mainMinutes = mainMinutes;
    t.periods = periods;
    t.periodSeconds = periodSeconds;
    return t;
}

// One message in a vector, to compare with all the messages of one code.
std::vector<std::string> only(std::string message) {
    return {std::move(message)};
}

// The body both sides send. The acceptance must repeat it exactly, game type included.
std::string proposalBody(const Terms& t, std::uint16_t gameType = wire::kRatedGame) {
    return wire::GameProposal{t, gameType}.body();
}

class Refereeing : public BasicGameServiceFixture<ManualScheduler> {
  protected:
    Refereeing() : BasicGameServiceFixture(config()) {}

    static GameConfig config() {
        GameConfig c;
        c.policy.clockLag = kLag;
        // The tests propose games far faster than a person does.
        c.policy.boxBurst = 100;
        return c;
    }

    // The PP frame gives the receiver's uid, then the sender's, then GF and the body.
    void propose(const Joined& from, const Joined& to, const std::string& body) {
        send(from, "PP" + wordToBytes(to.uid) + wordToBytes(from.uid) + "GF" + body);
    }
    // `from` proposes the terms to `to`, who accepts; the gid of the game both were told of.
    std::uint16_t play(const Joined& from, const Joined& to, const Terms& t,
                       std::uint16_t gameType = wire::kRatedGame) {
        propose(from, to, proposalBody(t, gameType));
        send(to, "G1" + proposalBody(t, gameType));
        const auto started = to.link->with("G9");
        EXPECT_EQ(started.size(), 1u);
        // When no G9 came, the function returns 0 with a failure already recorded.
        if (started.empty()) return 0;
        const std::uint16_t gid = wire::GameStart::tryDecode(started[0])->gid;
        // Clearing both links leaves only what follows the start for the test to see.
        for (const Joined* p : {&from, &to}) p->link->sent.clear();
        return gid;
    }
    void move(const Joined& p, std::uint16_t gid, int x, int y, bool black) {
        // The clock the client claims is not what the server relays.
        send(p, GameMove{gid, {{x, y}, black}, {9999, 0}}.encode());
    }
    void result(const Joined& p, std::uint16_t gid, const std::string& code, char flag = '0') {
        send(p, GameResult{gid, code, flag, std::nullopt}.encode());
    }
    // The PG messages one player got: moves, passes, results, chat and pictures.
    static std::vector<std::string> playMessages(const Joined& p) { return p.link->with("PG"); }
    static void clear(std::initializer_list<const Joined*> players) {
        for (const Joined* p : players) p->link->sent.clear();
    }
};

TEST_F(Refereeing, AnAcceptedProposalStartsTheGameForBothAndTellsEverybody) {
    const Joined a = join("alice"), b = join("bob"), c = join("carol");
    // Join messages are cleared for the two players. carol's are kept; she has no part in the
    // game.
    clear({&a, &b});
    // bob plays black and alice white; alice proposes.
    const Terms t = terms(b.uid, a.uid, 30, 3, 30);
    propose(a, b, proposalBody(t, wire::kFriendlyGame));
    EXPECT_EQ(b.link->with("PP").size(), 1u) << "the proposal is relayed";
    send(b, "G1" + proposalBody(t, wire::kFriendlyGame));

    const auto started = a.link->with("G9");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(b.link->with("G9"), started);
    const auto start = wire::GameStart::tryDecode(started[0]);
    EXPECT_EQ(start->terms, t);
    EXPECT_EQ(start->record, "");
    EXPECT_EQ(start->gameType, wire::kFriendlyGame);
    // The G1 sent to everybody carries the game number, the gid, black's and white's uids, one
    // item of the encoded terms and a zero byte.
    const std::string record = wordToBytes(start->number) + wordToBytes(start->gid) +
                               wordToBytes(b.uid) + wordToBytes(a.uid) + encodeTerms(t)[7] + '\0';
    for (const Joined* p : {&a, &b, &c}) EXPECT_EQ(p->link->with("G1"), only("G1" + record));

    // The proposal was used up: accepting it again starts nothing.
    send(b, "G1" + proposalBody(t, wire::kFriendlyGame));
    EXPECT_EQ(c.link->with("G1").size(), 1u);
}

TEST_F(Refereeing, AnAcceptanceWithoutItsProposalStartsNothing) {
    const Joined a = join("alice"), b = join("bob"), c = join("carol");
    const Terms t = terms(a.uid, b.uid, 30, 3, 30);
    Terms other = t;
    other.komiDigit = 0;
    Terms same = t;
    same.blackUid = b.uid;
    same.whiteUid = b.uid;
    Terms big = t;
    big.size = 20;
    struct Case {
        const char* name;
        const Joined* proposer;
        const Joined* proposedTo;
        std::string proposed;
        const Joined* acceptor;
        std::string accepted;
    };
    const Case cases[] = {
        {"no proposal at all", nullptr, nullptr, "", &b, proposalBody(t)},
        {"a proposal to another player", &a, &c, proposalBody(t), &b, proposalBody(t)},
        {"a third player names two others", &a, &b, proposalBody(t), &c, proposalBody(t)},
        {"the proposer accepts his own", &a, &b, proposalBody(t), &a, proposalBody(t)},
        {"the terms changed", &a, &b, proposalBody(t), &b, proposalBody(other)},
        {"the game type changed", &a, &b, proposalBody(t), &b,
         proposalBody(t, wire::kFriendlyGame)},
        {"one player on both sides", &a, &b, proposalBody(same), &b, proposalBody(same)},
        {"a board no move code reaches", &a, &b, proposalBody(big), &b, proposalBody(big)},
    };
    // Links are never cleared between cases, so a game started by any case would also fail every
    // later one.
    for (const Case& k : cases) {
        if (k.proposer) propose(*k.proposer, *k.proposedTo, k.proposed);
        send(*k.acceptor, "G1" + k.accepted);
        for (const Joined* p : {&a, &b, &c}) {
            EXPECT_TRUE(p->link->with("G9").empty()) << k.name;
            EXPECT_TRUE(p->link->with("G1").empty()) << k.name;
        }
    }
}

TEST_F(Refereeing, AProposalOfAPlayerWhoLeftCannotBeAccepted) {
    Joined a = join("alice");
    const Joined b = join("bob");
    const Terms t = terms(a.uid, b.uid, 30, 3, 30);
    propose(a, b, proposalBody(t));
    // alice leaves, and her open proposal goes with her.
    a.link->close();
    a.handler->onClosed();
    send(b, "G1" + proposalBody(t));
    EXPECT_TRUE(b.link->with("G9").empty());
}

TEST_F(Refereeing, APlayerRunsAtMostTenGames) {
    const Joined a = join("alice"), b = join("bob");
    const Terms t = terms(a.uid, b.uid, 30, 3, 30);
    // Eleven proposals, each accepted; the eleventh starts nothing.
    for (int i = 0; i < 11; ++i) {
        propose(a, b, proposalBody(t));
        send(b, "G1" + proposalBody(t));
    }
    EXPECT_EQ(a.link->with("G9").size(), 10u);
}

TEST_F(Refereeing, MovesComeOnlyFromThePlayerToMoveAndOnlyLegal) {
    const Joined a = join("alice"), b = join("bob");
    // alice is black and moves first; bob proposed.
    const std::uint16_t gid = play(b, a, terms(a.uid, b.uid, 30, 3, 30));
    // Clears both players, sends the move and checks that both see the same PG messages. Returns
    // true when the move was relayed.
    const auto relayed = [&](const Joined& p, int x, int y, bool black) {
        clear({&a, &b});
        move(p, gid, x, y, black);
        const auto seen = playMessages(a);
        EXPECT_EQ(playMessages(b), seen);
        return !seen.empty();
    };
    EXPECT_FALSE(relayed(b, 4, 4, false)) << "white out of turn";
    EXPECT_FALSE(relayed(a, 4, 4, false)) << "black's move as a white stone";
    // Points run from 1 to 19, so y 0 and x 20 lie off the board.
    EXPECT_FALSE(relayed(a, 4, 0, true)) << "off the board";
    EXPECT_FALSE(relayed(a, 20, 4, true)) << "off the board";
    // A ko at (2, 2) / (3, 2).
    const int setUp[][2] = {{1, 2}, {4, 2}, {2, 1}, {3, 1}, {2, 3}, {3, 3}, {9, 9}, {2, 2}};
    bool black = true;
    for (const auto& p : setUp) {
        ASSERT_TRUE(relayed(black ? a : b, p[0], p[1], black)) << p[0] << "," << p[1];
        black = !black;
    }
    EXPECT_FALSE(relayed(a, 1, 2, true)) << "an occupied point";
    // Black's (3,2) captures at (2,2) and is left with that point as its only liberty.
    ASSERT_TRUE(relayed(a, 3, 2, true)) << "black takes the ko";
    EXPECT_FALSE(relayed(b, 2, 2, false)) << "white retakes at once";
    // (1,1) lies between black's (1,2) and (2,1) and captures nothing, since (1,2) still has
    // liberties.
    EXPECT_FALSE(relayed(b, 1, 1, false)) << "suicide";
    EXPECT_TRUE(relayed(b, 9, 8, false));
    EXPECT_TRUE(relayed(a, 5, 5, true));
    EXPECT_TRUE(relayed(b, 2, 2, false)) << "the ko retaken after a move elsewhere";

    clear({&a, &b});
    // After white's retake it is black's turn. A pass names the passer's uid.
    send(a, wire::GamePass{gid, b.uid}.encode());
    EXPECT_TRUE(playMessages(a).empty()) << "a pass in another's name";
    send(b, wire::GamePass{gid, b.uid}.encode());
    EXPECT_TRUE(playMessages(a).empty()) << "a pass out of turn";
    send(a, wire::GamePass{gid, a.uid}.encode());
    EXPECT_EQ(playMessages(b), only(wire::GamePass{gid, a.uid}.encode()));
    EXPECT_EQ(playMessages(a), playMessages(b)) << "the passer gets his pass back";
}

TEST_F(Refereeing, WithAHandicapTheStonesStandAndWhiteMovesFirst) {
    const Joined a = join("alice"), b = join("bob");
    Terms t = terms(a.uid, b.uid, 30, 3, 30);
    t.handicap = 3;
    // bob proposes; alice is black with three stones already placed.
    const std::uint16_t gid = play(b, a, t);
    move(a, gid, 4, 4, true);
    EXPECT_TRUE(playMessages(b).empty()) << "black out of turn";
    move(b, gid, 16, 4, false);
    // (16,4) holds a handicap stone, so white's move there is refused and it is still his turn.
    EXPECT_TRUE(playMessages(b).empty()) << "a handicap stone stands there";
    move(b, gid, 10, 10, false);
    EXPECT_EQ(playMessages(b).size(), 1u);
}

TEST_F(Refereeing, TheRelayedClockIsTheServersCount) {
    const Joined a = join("alice"), b = join("bob");
    // One minute of main time, then two periods of 10 seconds.
    const std::uint16_t gid = play(b, a, terms(a.uid, b.uid, 1, 2, 10));
    // alice uses 5.5 of her 60 seconds. The 54.5 left is relayed as 55, not the claimed 9999.
    scheduler_.advance(5500ms);
    move(a, gid, 4, 4, true);
    EXPECT_EQ(playMessages(b), only(GameMove{gid, {{4, 4}, true}, {55, 0}}.encode()));
    EXPECT_EQ(playMessages(a), playMessages(b)) << "the mover gets his move back";
    clear({&a, &b});
    move(b, gid, 16, 16, false);
    // Black had 54.5 seconds left, so 59.5 seconds use them up and run 5 more; the relayed main
    // time is 0.
    scheduler_.advance(59500ms);  // main time over, 5 seconds into the first period
    move(a, gid, 4, 16, true);
    EXPECT_EQ(playMessages(b).back(), (GameMove{gid, {{4, 16}, true}, {0, 1}}.encode()));
}

TEST_F(Refereeing, TheServerEndsAGameOnTimeOnceTheLagIsOver) {
    const Joined a = join("alice"), b = join("bob"), c = join("carol");
    // No main time: the game starts in its one period of 10 seconds.
    const std::uint16_t gid = play(b, a, terms(a.uid, b.uid, 0, 1, 10));
    clear({&c});
    // Each side uses 9 of its 10 seconds, and each move starts the next period afresh.
    scheduler_.advance(9s);
    move(a, gid, 4, 4, true);
    scheduler_.advance(9s);
    move(b, gid, 16, 16, false);
    // It is black's turn. Her period ends at 10 seconds and the server waits kLag more, so 1 ms
    // short of that nothing has ended.
    scheduler_.advance(10s + kLag - 1ms);
    EXPECT_TRUE(a.link->with("PG").size() == 2 && c.link->with("G0").empty())
        << "the period restarts with each move; the lag is granted";
    scheduler_.advance(1ms);
    // The server itself sends both players W+T with flag 'X'.
    const std::string lost = GameResult{gid, "W+T", 'X', std::nullopt}.encode();
    EXPECT_EQ(a.link->with("PG").back(), lost);
    EXPECT_EQ(b.link->with("PG").back(), lost);
    const std::string ended =
        wire::GameEnded{gid, wire::GameEnded::Decided{'W', false, false}}.encode();
    // Everyone, carol included, gets the end, and both players are set back to 'N'.
    for (const Joined* p : {&a, &b, &c}) {
        EXPECT_EQ(p->link->with("G0"), only(ended));
        EXPECT_EQ(p->link->with("PC"),
                  (std::vector<std::string>{wire::PlayStatusChange{a.uid, 'N'}.encode(),
                                            wire::PlayStatusChange{b.uid, 'N'}.encode()}));
    }
    clear({&a, &b});
    // After the end, moves and results are ignored.
    move(a, gid, 5, 5, true);
    result(a, gid, "B+R");
    EXPECT_TRUE(playMessages(b).empty()) << "the game is over";
}

TEST_F(Refereeing, AMoveWithinTheLagCountsAndOneAfterItLoses) {
    const Joined a = join("alice"), b = join("bob");
    const std::uint16_t gid = play(b, a, terms(a.uid, b.uid, 0, 1, 10));
    // 11 seconds is past the 10-second period but within the 2-second lag, so the move counts.
    scheduler_.advance(11s);
    move(a, gid, 4, 4, true);
    EXPECT_EQ(playMessages(b), only(GameMove{gid, {{4, 4}, true}, {0, 1}}.encode()));
    clear({&a, &b});
    // The timer would fire at the same moment; the move comes first.
    scheduler_.advanceWithoutRunning(12001ms);
    move(b, gid, 16, 16, false);
    EXPECT_EQ(playMessages(a), only(GameResult{gid, "B+T", 'X', std::nullopt}.encode()));
}

TEST_F(Refereeing, ALossOnTimeIsClaimedOnlyByTheSideThatRanOut) {
    const Joined a = join("alice"), b = join("bob");
    const std::uint16_t gid = play(b, a, terms(a.uid, b.uid, 0, 1, 10));
    // At 9 seconds black still has time, and white's claim is not his own loss.
    scheduler_.advance(9s);
    result(a, gid, "W+T");
    result(b, gid, "B+T");
    scheduler_.advance(1s);
    // At 10 seconds black's period is over. bob did not run out, and alice's B+T names the wrong
    // side, so neither claim is taken.
    result(b, gid, "B+T");
    result(a, gid, "B+T");
    EXPECT_TRUE(playMessages(b).empty()) << "too early, not the loser, or not his own loss";
    result(a, gid, "W+T");
    EXPECT_EQ(playMessages(b), only(GameResult{gid, "W+T", 'X', std::nullopt}.encode()));
    result(a, gid, "W+T");
    EXPECT_EQ(playMessages(b).size(), 1u) << "a repeated claim is ignored";
}

TEST_F(Refereeing, OnlyTheLoserResigns) {
    const Joined a = join("alice"), b = join("bob"), c = join("carol");
    const std::uint16_t gid = play(b, a, terms(a.uid, b.uid, 30, 3, 30));
    // alice, black, may claim neither her own win, nor a score, nor an adjourned result. bob may
    // not claim his own win, and carol is not playing.
    result(a, gid, "B+R");
    result(b, gid, "W+R");
    result(c, gid, "W+R");
    result(a, gid, "B+5.5");
    result(a, gid, "W+S");
    EXPECT_TRUE(playMessages(a).empty());
    // White's resignation gives black the win.
    result(b, gid, "B+R");
    EXPECT_EQ(playMessages(a), only(GameResult{gid, "B+R", 'X', std::nullopt}.encode()));
    EXPECT_EQ(c.link->with("G0"),
              only(wire::GameEnded{gid, wire::GameEnded::Decided{'B', false, false}}.encode()));
}

TEST_F(Refereeing, TheScoreFlagFollowsTheRanksAndTheGameType) {
    // Makes a join callback that sets the account's rank code.
    const auto rank = [](int code) { return [code](Account& a) { a.rankCode = code; }; };
    const Joined a = join("alice", false, rank(126)), b = join("bob", false, rank(125));
    const Joined n = join("nick", false, rank(25));
    struct Case {
        const Joined* white;
        std::uint16_t gameType;
        char flag;
        std::string ended;  // winner and whether it counts for the winner and the loser
    };
    // ended is the winner's letter followed by whether the result counts for the winner and for
    // the loser.
    const Case cases[] = {{&b, wire::kRatedGame, '1', "B11"},
                          {&b, wire::kFriendlyGame, '0', "B00"},
                          // Black's rank alone is established: the result counts for white.
                          {&n, wire::kRatedGame, 'W', "B01"}};
    for (const Case& k : cases) {
        // alice is black in each game; the three games run one after another.
        const std::uint16_t gid =
            play(*k.white, a, terms(a.uid, k.white->uid, 30, 3, 30), k.gameType);
        // Twenty moves each, on separate rows so no stones meet: black on rows 1 and 2, white on
        // rows 19 and 18.
        for (int i = 1; i <= 20; ++i) {
            move(a, gid, i % 19 + 1, 1 + i / 19, true);
            move(*k.white, gid, i % 19 + 1, 19 - i / 19, false);
        }
        clear({&a});
        // White resigns; the flag and the G0 counts depend on the ranks and the game type.
        result(*k.white, gid, "B+R");
        EXPECT_EQ(playMessages(a), only(GameResult{gid, "B+R", k.flag, std::nullopt}.encode()));
        EXPECT_EQ(a.link->with("G0"), only("G0" + wordToBytes(gid) + k.ended));
        clear({&a, k.white});
    }
}

TEST_F(Refereeing, ChatPermissionAndPicturesOnlyFromThePlayersInTheirOwnNames) {
    const Joined a = join("alice"), b = join("bob"), c = join("carol");
    const std::uint16_t gid = play(b, a, terms(a.uid, b.uid, 30, 3, 30));
    const std::string own = wire::GameChat{gid, 0x0000FF, a.uid, wideToUnits(u"你好")}.encode();
    // A chat in another player's name, a chat from a non-player and a permission from a non-player
    // are all dropped.
    send(a, wire::GameChat{gid, 0, b.uid, wideToUnits(u"A")}.encode());
    send(c, wire::GameChat{gid, 0, c.uid, wideToUnits(u"A")}.encode());
    send(c, wire::ChatPermission{gid, 0}.encode());
    EXPECT_TRUE(playMessages(a).empty() && playMessages(b).empty());
    send(a, own);
    send(b, wire::ChatPermission{gid, 0}.encode());
    send(a, wire::PictureChosen{gid, "alice", 7}.encode());
    // Each relayed message goes to both players, the sender included. The chosen picture comes
    // back under alice's uid instead of her name.
    const std::vector<std::string> told{own, wire::ChatPermission{gid, 0}.encode(),
                                        wire::PlayerPicture{gid, a.uid, 7}.encode()};
    EXPECT_EQ(playMessages(a), told) << "the speaker included";
    EXPECT_EQ(playMessages(b), told);
    EXPECT_TRUE(playMessages(c).empty());
}

TEST_F(Refereeing, PairingMatchesTwoWaitingPlayersTheWeakerWithBlack) {
    const auto rank = [](int code) { return [code](Account& a) { a.rankCode = code; }; };
    const Joined a = join("alice", false, rank(126)), b = join("bob", false, rank(125));
    const Joined c = join("carol");
    Joined d = join("dave");
    // GPV and GPX are two pairing wishes. A player waits until another arrives with the same wish.
    send(a, "GPV");
    send(c, "GPX");
    send(a, "GPX");  // replaces his wish: now he waits with carol
    ASSERT_EQ(a.link->with("G9").size(), 1u);
    const auto first = wire::GameStart::tryDecode(a.link->with("G9")[0]);
    EXPECT_EQ(first->terms.blackUid, c.uid) << "carol, without a rank, is weaker";
    EXPECT_EQ(first->gameType, wire::kFriendlyGame);
    EXPECT_EQ(c.link->with("G9").size(), 1u);

    // bob and dave wish differently, so both wait.
    send(b, "GPV");
    send(d, "GPX");
    EXPECT_TRUE(b.link->with("G9").empty()) << "different wishes";
    const Joined e = join("erin", false, rank(126));
    send(e, "GPV");
    const auto second = wire::GameStart::tryDecode(b.link->with("G9").at(0));
    // bob, at rank 125, plays black against erin's 126. The rest of the terms are the ones pairing
    // uses.
    EXPECT_EQ(second->terms, (Terms{b.uid, e.uid, 19, 6, 10, 3, 30, 0, 'R', true}));
    EXPECT_EQ(second->gameType, wire::kRatedGame) << "one rank apart, established";

    d.link->close();
    d.handler->onClosed();
    // dave left, so carol's wish matches nobody and she gets no second G9.
    send(c, "GPX");
    EXPECT_EQ(c.link->with("G9").size(), 1u) << "a player who left waits no more";
}

TEST_F(Refereeing, AGameWaitsWithItsClocksStoppedWhileAPlayerIsAway) {
    Joined a = join("alice");
    Joined b = join("bob");
    const Joined c = join("carol");
    const std::uint16_t gid = play(b, a, terms(a.uid, b.uid, 0, 1, 10));
    // Black moves after 5 seconds, then alice leaves with white to move.
    scheduler_.advance(5s);
    move(a, gid, 4, 4, true);
    clear({&b});
    a.link->close();
    a.handler->onClosed();
    EXPECT_EQ(b.link->with("WX"), only(wire::PlayerLeft{a.uid}.encode()));
    // 100 seconds is far past white's 10, yet nothing happens, because the clocks are stopped.
    scheduler_.advance(100s);
    EXPECT_TRUE(playMessages(b).empty());
    EXPECT_TRUE(c.link->with("G0").empty()) << "the game is kept for his return";
    // bob's move is refused while his opponent is away.
    move(b, gid, 16, 16, false);
    EXPECT_TRUE(playMessages(b).empty()) << "no move while the game waits";

    b.link->close();
    b.handler->onClosed();
    // With both players gone, the game ends without a result, and carol is told.
    EXPECT_EQ(c.link->with("G0"), only(wire::GameEnded{gid, std::nullopt}.encode()))
        << "nobody is left to play it";
}

}  // namespace
}  // namespace veld::server::testing
