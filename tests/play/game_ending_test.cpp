// The end of a game: two clients counting and adjourning with each other through a relay that
// does what the game server does with their messages, an opponent who leaves and comes back, the
// user back in his paused game, the server's result and the end of a game in the lobby.
#include <gtest/gtest.h>

#include "go/model/tree.h"
#include "play/game_harness.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "wire/messages/games.h"
#include "wire/messages/peer.h"

namespace veld {
namespace {

using testing::GameHarness;
using testing::PlayerWire;
// Short names for the harness's ids: abc is uid 7, kim is uid 8, and the one game both play has
// gid 0x0102.
constexpr std::uint16_t kMe = GameHarness::kMe, kKim = GameHarness::kKim, kGid = GameHarness::kGid;

// Builds the result message a client sends for its own game, with no counts attached, so tests can
// compare it byte for byte with what was sent; for example, result("B+12.5", '0') is the agreed
// count.
std::string result(std::string code, char flag) {
    wire::GameResult r;
    r.gid = kGid;
    r.result = std::move(code);
    r.scoreFlag = flag;
    return r.encode();
}

// The message for a game that ends without a result, with its optional part left out.
std::string gameEnd() {
    return wire::GameEnded{kGid, std::nullopt}.encode();
}

// The game between abc (black) and kim (white) in the lobby's game list.
std::string gameAnnounced() {
    // Received before the game starts in the tests that later check that the game's entry leaves
    // the lobby's list.
    return wire::GameChanged{{1, kGid, kMe, kKim, 2 << 1, 0}}.encode();
}

// 40 moves on a 19 x 19 board: a black wall on the 10th line, a white wall on the 11th, a white
// stone in black's area (3, 3) and a black one in white's (17, 17). With both of those dead and
// komi 6.5 black wins by 12.5.
void layOut(GoBrowser& w) {
    // 19 rows with a black stone at x 10 and a white one at x 11 make 38 moves, and the two stones
    // below make 40. Counted by area with both intruders dead, black has 10 x 19 = 190 points and
    // white 9 x 19 = 171, so 190 - 171 - 6.5 = 12.5.
    for (int y = 1; y <= 19; ++y) {
        w.playMove(10, y, kBlack);
        w.playMove(11, y, kWhite);
    }
    // These two stones are the ones that kimCounts and the objection cases mark dead by clicking
    // them.
    w.playMove(3, 3, kWhite);
    w.playMove(17, 17, kBlack);
}

// abc and kim, each on his own client, in one game; what the clients send goes where the game
// server would send it.
struct Table {
    // Joined as abc (kMe), who is black in every Table game.
    GameHarness abc;
    // Logged in and joined as kim (kKim), the white player of the same game.
    GameHarness kim{true};
    // What the clients sent the server for itself, in order.
    std::vector<std::string> toServer;

    // Both clients get the same terms, so each opens the one game with abc as black. The 40 moves
    // are laid out on each window separately so that the two boards agree before anyone passes.
    Table() {
        const wire::Terms t = GameHarness::terms(kMe, kKim);
        abc.start(t);
        kim.start(t);
        layOut(*abc.game());
        layOut(*kim.game());
    }

    // Peer messages to their addressee, moves and passes to both players, the rest to toServer.
    void deliver() {
        // Runs again until a whole round finds nothing sent, because a delivered message can make
        // its receiver send an answer, such as a confirmation of a count, and that answer must be
        // routed too.
        for (bool more = true; more;) {
            more = false;
            for (GameHarness* from : {&abc, &kim}) {
                // Taken and then cleared, so each message is routed exactly once even when the
                // loop runs again.
                const std::vector<std::string> messages = from->sent();
                from->net.clearSent();
                for (const std::string& m : messages) {
                    more = true;
                    // A peer frame is decoded only to read its addressee: kMe goes to abc and any
                    // other uid goes to kim.
                    if (m.starts_with("PP")) {
                        const auto peer = wire::PeerFrame::tryDecode(m);
                        ASSERT_TRUE(peer);
                        (peer->addressee == kMe ? abc : kim).receive(Link::Game, m);
                    } else if (m.starts_with("PGA") || m.starts_with("PGB")) {
                        abc.receive(Link::Game, m);
                        kim.receive(Link::Game, m);
                    } else {
                        // Kept in the order sent, so a test can check both which messages reached
                        // the server and their order.
                        toServer.push_back(m);
                    }
                }
            }
        }
    }

    // abc (black) passes, then kim, then abc again. Each pass is delivered before the next one so
    // that both clients have counted it, and the third pass in a row starts the count.
    void threePasses() {
        abc.play.pass();
        deliver();
        kim.play.pass();
        deliver();
        abc.play.pass();
        deliver();
    }

    // kim (white) marks both dead stones and counts: B+12.5, sent to abc.
    void kimCounts() {
        // Each click on a stone during marking marks its group dead on kim's board, and the marks
        // reach abc through deliver.
        kim.click(3, 3);
        kim.click(17, 17);
        // Answers in advance the question that count() asks; true means kim stands by this count.
        kim.dialogs.answers = {true};
        kim.play.count();
        deliver();
    }

    // The colour whose clock is running down; 0 when neither clock runs, as the checks after a
    // count expect.
    static int countdown(GameHarness& h) { return h.play.clockOf(*h.game())->countdownColour(); }
};

// Each test gets a fresh Table, so both clients start from the 40-move position.
struct TwoPlayers : ::testing::Test, Table {};

TEST_F(TwoPlayers, WhiteMarksAndCountsBlackAcceptsAndWhiteReportsTheMargin) {
    threePasses();
    EXPECT_EQ(kim.game()->online.phase, Phase::MarkingDead);
    // After the third pass, white (kim) marks the dead stones, and it is his clock that runs.
    EXPECT_EQ(countdown(kim), kWhite);
    EXPECT_EQ(kim.boxTexts(testing::FakeDialogs::Kind::Information).back(),
              GameHarness::row(text::kClearDeadStones) + u"\r\n" +
                  GameHarness::row(text::kAfterClearing) + u"\r\n" +
                  GameHarness::row(text::kThenPressCount));
    // While marking, kim can count but can no longer pass.
    EXPECT_TRUE(kim.controls.buttons[PlayButton::Count]);
    EXPECT_FALSE(kim.controls.buttons[PlayButton::Pass]);
    EXPECT_EQ(abc.game()->online.phase, Phase::AwaitingCount);
    EXPECT_EQ(abc.log().back(), GameHarness::row(text::kWaitingForOpponentCount));

    // Marks, the last one undone, and a count the counter does not stand by: abc's board follows.
    kim.click(3, 3);
    kim.click(17, 17);
    kim.play.undo();
    deliver();
    ASSERT_EQ(abc.game()->deadGroups().size(), 1u);
    EXPECT_EQ(abc.game()->board().colourAt(3, 3), kEmpty);
    // A count that kim does not stand by clears abc's marks and puts the stone back, and kim stays
    // in the marking phase.
    kim.dialogs.answers = {false};
    kim.play.count();
    deliver();
    EXPECT_TRUE(abc.game()->deadGroups().empty());
    EXPECT_EQ(abc.game()->board().colourAt(3, 3), kWhite);
    EXPECT_EQ(kim.game()->online.phase, Phase::MarkingDead);

    kimCounts();
    EXPECT_EQ(kim.game()->online.phase, Phase::AwaitingCount);
    // Once kim has counted, his clock stops and abc's clock starts for the confirmation.
    EXPECT_EQ(countdown(kim), 0);
    EXPECT_EQ(abc.game()->online.phase, Phase::ConfirmingCount);
    EXPECT_EQ(abc.game()->deadGroups().size(), 2u);
    EXPECT_EQ(abc.controls.countCaption, GameHarness::row(text::kConfirmCaption));
    EXPECT_EQ(countdown(abc), kBlack);
    // The confirmer only looks at the board: a click plays nothing.
    abc.click(1, 1);
    EXPECT_TRUE(abc.sent().empty());

    // abc's count confirms kim's, and the agreed result is the only message sent to the server for
    // itself. The marks are then cleared on both boards and the clocks stop.
    abc.play.count();
    deliver();
    EXPECT_EQ(toServer, std::vector<std::string>{result("B+12.5", '0')});
    EXPECT_TRUE(kim.game()->deadGroups().empty());
    EXPECT_TRUE(abc.game()->deadGroups().empty());
    EXPECT_EQ(countdown(abc), 0);
}

TEST(TwoPlayersObjecting, AnObjectionHandsTheCountOverThenTheSecondComparesBothCounts) {
    struct Case {
        const char* name;
        bool bothDead;     // abc's count marks both stones (the same count as kim's)
        bool established;  // both ranks count: the game may go to judgement
        std::deque<bool> kimAnswers;
        std::function<std::vector<std::string>()> sent;
        Phase kimPhase;
    };
    // Both counts go with the ruling. abc's count has only (3, 3) dead, so the black stone at (17,
    // 17) lives and white's side holds no points: 191 - 19 - 6.5 = B+165.5. kim's count is B+12.5.
    const auto ruling = [] {
        wire::GameResult r;
        r.gid = kGid;
        r.result = "E+R";
        r.scoreFlag = '1';
        r.counts = wire::GameResult::Counts{"B+165.5", "B+12.5"};
        return std::vector<std::string>{r.encode()};
    };
    const Case cases[] = {
        {"equal counts",
         true,
         false,
         {},
         [] { return std::vector{result("B+12.5", '0')}; },
         Phase::ConfirmingCount},
        {"to judgement", false, true, {true}, ruling, Phase::ConfirmingCount},
        {"no judgement: ended",
         false,
         false,
         {true},
         [] { return std::vector{gameEnd()}; },
         Phase::ConfirmingCount},
        {"counted again",
         false,
         true,
         {false},
         [] { return std::vector<std::string>{}; },
         Phase::MarkingDead},
    };
    // Each case builds a new Table, so no marks, answers or messages carry over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        // Set on both clients, because either of them may be the one that builds the result and
        // its flag.
        for (GameHarness* h : {&t.abc, &t.kim})
            for (const std::uint16_t uid : {kMe, kKim})
                h->client.players().findUserByuid(uid)->rankCode = c.established ? 126 : 26;
        // kim counts, and abc objects with undo, which hands the count over to him.
        t.threePasses();
        t.kimCounts();
        t.abc.play.undo();
        t.deliver();
        EXPECT_EQ(t.abc.game()->online.phase, Phase::MarkingDead);
        // The "your turn to count" line is the fifth line from the end, because other lines follow
        // it in abc's log.
        EXPECT_EQ(t.abc.log()[t.abc.log().size() - 5], GameHarness::row(text::kYourTurnToCount));
        EXPECT_EQ(Table::countdown(t.abc), kBlack);
        EXPECT_EQ(t.kim.game()->online.phase, Phase::AwaitingCount);
        EXPECT_TRUE(t.kim.game()->deadGroups().empty());

        t.abc.click(3, 3);
        // With both stones marked, abc's count is kim's own B+12.5; with only (3, 3) marked, it is
        // B+165.5.
        if (c.bothDead) t.abc.click(17, 17);
        t.abc.dialogs.answers = {true};
        t.abc.play.count();
        t.deliver();
        ASSERT_EQ(t.kim.game()->online.phase, Phase::ConfirmingCount);
        // kim's undo is the second objection. When the counts match, the agreed result goes out
        // and no question is asked. When they differ, a yes sends the ruling to judgement if both
        // ranks count, or ends the game if they do not. A no sends nothing and makes kim count
        // again.
        t.kim.dialogs.answers = c.kimAnswers;
        t.kim.play.undo();
        t.deliver();
        EXPECT_EQ(t.toServer, c.sent());
        EXPECT_EQ(t.kim.game()->online.phase, c.kimPhase);
    }
}

TEST_F(TwoPlayers, AnAdjournmentNeedsMoreThanFortyMovesAndTheOpponentsYes) {
    // The Table game has exactly 40 moves, which is not enough, so nothing is sent.
    abc.play.adjourn();
    EXPECT_EQ(abc.warnings().back(), GameHarness::row(text::kTooFewMovesToAdjourn));
    EXPECT_TRUE(abc.sent().empty());

    // Played on both clients to keep their boards equal; 41 moves are enough.
    for (GameHarness* h : {&abc, &kim}) h->game()->playMove(1, 1, kWhite);
    // abc confirms his own request, and kim's false refuses it.
    abc.dialogs.answers = {true};
    kim.dialogs.answers = {false};
    abc.play.adjourn();
    deliver();
    EXPECT_EQ(kim.boxTexts(testing::FakeDialogs::Kind::Confirmation).back(),
              u"abc" + GameHarness::row(text::kAsksToAdjourn));
    EXPECT_EQ(abc.warnings().back(), u"kim" + GameHarness::row(text::kRefusesToAdjourn));
    EXPECT_TRUE(abc.controls.buttons[PlayButton::Adjourn]);
    // A refusal goes only between the two clients; the server hears nothing.
    EXPECT_TRUE(toServer.empty());

    abc.dialogs.answers = {true};
    kim.dialogs.answers = {true};
    abc.play.adjourn();
    deliver();
    // The clocks go before the result, with each side's 1800 seconds untouched because no tick has
    // run.
    const wire::GameClocks clocks{kGid, {1800, 0}, {1800, 0}, std::nullopt};
    EXPECT_EQ(toServer, (std::vector<std::string>{clocks.encode(), result("B+S", '0')}));
    EXPECT_EQ(kim.game()->role, Role::Finished);
    EXPECT_EQ(kim.log().back(), GameHarness::row(text::kGameAdjourned));

    // Three requests are all one game allows.
    abc.dialogs.answers = {true};
    abc.play.adjourn();
    abc.play.adjourn();
    EXPECT_EQ(abc.warnings().back(), GameHarness::row(text::kAdjournLimit));
    EXPECT_EQ(abc.sent().size(), 1u);
}

struct OpponentAwayTest : ::testing::Test, GameHarness {
    void SetUp() override {
        receive(Link::Game, gameAnnounced());
        start(terms(kMe, kKim));
    }
    // Delivers a notice that a user has left, as this fixture builds it from "WX" and the uid.
    void kimLeaves(std::uint16_t uid = kKim) { receive(Link::Game, "WX" + wordToBytes(uid)); }
};

TEST_F(OpponentAwayTest, TheFirstDepartureDuringACountPausesTheGameTheSecondLosesIt) {
    // abc passes, kim's pass arrives from the server, and abc's second pass is the third in a row,
    // which starts the count.
    play.pass();
    receive(Link::Game, wire::GamePass{kGid, kKim}.encode());
    play.pass();
    ASSERT_EQ(game()->online.phase, Phase::AwaitingCount);
    net.clearSent();

    // A departure during the count abandons the count, resets the passes and pauses the game.
    // kim's white clock runs while he is away, and the paused clocks go to the server with both
    // PeriodsLeft values at 0.
    kimLeaves();
    EXPECT_EQ(game()->online.phase, Phase::OpponentAway);
    EXPECT_EQ(game()->online.passCount, 0);
    EXPECT_EQ(play.clockOf(*game())->countdownColour(), kWhite);
    EXPECT_EQ(shell.beeps, 1);
    const std::vector<std::u16string> lines = log();
    const std::vector<std::u16string> tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (std::vector<std::u16string>{
                        u"> " + clock.time + u" kim" + row(text::kDisconnected),
                        u"> " + row(text::kGamePaused), u"> " + row(text::kCountAbandoned),
                        u"> " + row(text::kWaitingForReturn)}));
    const wire::GameClocks paused{kGid, {1800, 0}, {1800, 0}, wire::GameClocks::PeriodsLeft{0, 0}};
    EXPECT_EQ(sent(), only(paused.encode()));
    // A paused game is removed from the lobby's game list.
    EXPECT_EQ(client.games().findGameByGID(kGid), nullptr);

    // Back under another uid: the game goes on with him there.
    PlayerWire back;
    back.uid = 9;
    back.name = "kim";
    receive(Link::Game, back.w1());
    receive(Link::Game, wire::PlayerBack{kGid, 9}.encode());
    EXPECT_EQ(game()->online.phase, Phase::Playing);
    EXPECT_EQ(game()->online.opponentUid, 9);
    EXPECT_EQ(play.clockOf(*game())->countdownColour(), 0);
    net.clearSent();
    // The departure must name the new uid 9. A second departure loses the game on time with the
    // 'X' flag instead of pausing it again.
    kimLeaves(9);
    EXPECT_EQ(log().back(), u"> kim" + row(text::kDisconnectedTwice));
    EXPECT_EQ(sent(), only(result("B+T", 'X')));
}

TEST_F(OpponentAwayTest, WithoutHisReturnTheGameIsWonOnTimeOrEndedIfShort) {
    // kim leaves before any move is played.
    kimLeaves();
    net.clearSent();
    // Too short to adjourn: ended without a result, if the user wishes.
    dialogs.answers = {true};
    // With no moves, the user's yes to the adjourn question ends the game without a result.
    play.adjourn();
    EXPECT_EQ(warnings().back(), row(text::kTooFewMovesToAdjourn));
    EXPECT_EQ(sent(), only(gameEnd()));
    net.clearSent();
    // 179 ticks send nothing, and the next 2 send one claim each. The win on time is claimed from
    // the 180th tick after the departure and again on every tick while no result arrives.
    ticks(179);
    EXPECT_TRUE(sent().empty());
    ticks(2);
    EXPECT_EQ(sent(), (std::vector<std::string>{result("B+T", 'X'), result("B+T", 'X')}));
}

TEST(UserBack, InHisPausedGameHeGetsItAgainOnce) {
    // A new run of the client: only the game list knows the game.
    GameHarness h;
    // No window exists yet; only the list entry ties the gid to abc and kim.
    h.receive(Link::Game, gameAnnounced());
    wire::GamePosition p;
    p.gid = kGid;
    p.komiDigit = 6;
    p.black = {500, 0};
    p.white = {0, 2};
    p.periodSeconds = 30;
    p.periods = 3;
    p.resume = wire::GamePosition::Resume{0, 12, 1};
    p.stones = {{{4, 4}, true}, {{16, 16}, false}};
    // The position opens a playing window for the known game, sets the stones, the clocks and the
    // pass count, and logs that the game goes on.
    h.receive(Link::Game, p.encode());
    ASSERT_EQ(h.games(), 1);
    GoBrowser& w = *h.game();
    EXPECT_EQ(w.role, Role::Playing);
    EXPECT_EQ(w.online.phase, Phase::Playing);
    EXPECT_EQ(w.board().colourAt(16, 16), kWhite);
    EXPECT_TRUE(w.online.mayAct);
    EXPECT_EQ(w.online.passCount, 1);
    EXPECT_EQ(h.room.tabs.tabs[0].caption, u"kim");
    EXPECT_EQ(h.play.clockOf(w)->side(kWhite), (GameClock::Side{0, 2, 12}));
    EXPECT_EQ(h.log().back(), u"> " + GameHarness::row(text::kGameGoesOn));

    // Told again, the open window catches up instead of a second one opening.
    p.stones.push_back({{5, 5}, true});
    // A second position for the same gid goes to the window already open. The added black stone is
    // drawn there, the window count stays at one, and the user may no longer act.
    h.receive(Link::Game, p.encode());
    EXPECT_EQ(h.games(), 1);
    EXPECT_EQ(w.board().colourAt(5, 5), kBlack);
    EXPECT_FALSE(w.online.mayAct);
}

struct EndOfGameTest : ::testing::Test, GameHarness {
    // Builds a "PG" notice for this game: the subtype letter, the gid as two bytes, then the rest.
    std::string pg(char sub, std::string rest) {
        return std::string("PG") + sub + wordToBytes(kGid) + rest;
    }
};

TEST_F(EndOfGameTest, TheResultIsToldLoggedWithWhatItCountsForAndEndsTheWindow) {
    struct Case {
        const char* result;
        char flag;
        std::u16string sentence;
        int note;  // the line after it; 0 for none
    };
    const Case cases[] = {
        {"W+R", '1', u"abc" + row(text::kResigns), text::kResultCountsForBoth},
        {"B+T", 'B', u"kim" + row(text::kLosesByTimeOrRuling), text::kResultCountsForBlack},
        {"B+5.5", 'W', u"abc " + row(text::kWins) + u"5.5", text::kResultCountsForWhite},
        {"W+2.5", 'X', u"kim " + row(text::kWins) + u"2.5", text::kResultCountsForNeither},
        {"W+S", '0', u"kim" + row(text::kAdjourned), text::kGameAdjourned},
        {"E+R", '1', u"\r\n" + row(text::kGoesToRuling), 0},
    };
    // Every case starts another game in the same harness and takes the window that was just
    // opened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        start(terms(kMe, kKim));
        GoBrowser& w = *client.rooms().windowAt(Room::Game, games() - 1);
        recorder.player.playing = false;  // the welcome has ended
        // The result code is padded to 7 characters and followed by its flag, as in "W+T    X".
        receive(Link::Game, pg('R', padRight(c.result, 7) + c.flag));
        EXPECT_EQ(boxTexts(testing::FakeDialogs::Kind::Information).back(), c.sentence);
        const std::vector<std::u16string> lines = log();
        // When there is a note, it is the last log line and the result sentence comes just before
        // it. The ruling case has no note, so its sentence is the last line.
        if (c.note) {
            EXPECT_EQ(lines[lines.size() - 2], c.sentence);
            EXPECT_EQ(lines.back(), row(c.note));
        } else {
            EXPECT_EQ(lines.back(), c.sentence);
        }
        EXPECT_EQ(w.role, Role::Finished);
        EXPECT_EQ(w.info.resultCode, c.result);
        EXPECT_EQ(sounds(), std::vector<std::string>{"16.wav"});
        // Cleared so that the next case's sound and box checks see only what that case produced.
        recorder.clear();
    }
}

TEST_F(EndOfGameTest, AStoneWhileCountingGivesTheCountUp) {
    start(terms(kMe, kKim));
    // The white stone that kim's mark will make dead. abc is black, so the two passes that follow
    // start the count.
    game()->playMove(3, 3, kWhite);
    play.pass();
    receive(Link::Game, wire::GamePass{kGid, kKim}.encode());
    play.pass();
    // The mark comes as a peer frame that kim addresses to abc, carrying the marked point.
    receive(Link::Game,
            wire::PeerFrame{kMe, kKim, wire::DeadStoneMark{kGid, {3, 3}}.encode()}.encode());
    ASSERT_EQ(game()->deadGroups().size(), 1u);
    // Onto the stone marked dead: no move.
    moveFromServer(3, 3, false);
    EXPECT_EQ(mainLineLength(game()->root()), 1);
    EXPECT_EQ(game()->deadGroups().size(), 1u);
    EXPECT_EQ(game()->online.phase, Phase::AwaitingCount);

    // A white move, which is kim's, ends the count: the marks are cleared, the dead stone returns,
    // play resumes with the user to move, and the passes reset.
    moveFromServer(5, 5, false);
    EXPECT_TRUE(game()->deadGroups().empty());
    EXPECT_EQ(game()->board().colourAt(3, 3), kWhite);
    EXPECT_EQ(game()->board().colourAt(5, 5), kWhite);
    EXPECT_EQ(game()->online.phase, Phase::Playing);
    EXPECT_TRUE(game()->online.mayAct);
    EXPECT_EQ(game()->online.passCount, 0);
}

TEST(GameOver, G0CountsTheResultForThePlayersAndSavesAndEndsTheGame) {
    struct Case {
        const char* name;
        std::string tail;  // after the gid
        std::string blackRank;
        int blackPromotion, whitePromotion;
        // black's wins and promotion, white's losses and promotion afterwards
        int blackWins, blackAfter, whiteLosses, whiteAfter;
    };
    // Traced from the expected values: "B11" counts for both, so black goes from 2 to 3 and white
    // from -2 to -3. At 6 and -6 both reset to 0, but black's 8d* stays at 6 while white drops
    // from 0 to -1. "B10" moves only the winner, from 0 to 1. An empty tail changes nothing.
    const Case cases[] = {
        {"both count", "B11", "3d", 2, -2, 1, 3, 1, -3},
        {"over the top", "B11", "3d", 6, -6, 1, 0, 1, 0},
        {"top rank stays", "B11", "8d*", 6, 0, 1, 6, 1, -1},
        {"winner only", "B10", "3d", 0, 0, 1, 1, 0, 0},
        {"no result", "", "3d", 5, 5, 0, 5, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        int saved = 0;
        // The saver must be called exactly once, with the game's own window.
        h.play.setGameSaver([&](GoBrowser& w) {
            EXPECT_EQ(&w, h.game());
            ++saved;
        });
        h.receive(Link::Game, gameAnnounced());
        h.start(GameHarness::terms(kMe, kKim));
        const UserRef black = h.client.players().findUserByuid(kMe);
        const UserRef white = h.client.players().findUserByuid(kKim);
        black->rankText = c.blackRank;
        black->promotionIndex = c.blackPromotion;
        white->promotionIndex = c.whitePromotion;
        // The game-over notice is "G0", the gid as two bytes, and then the case's tail.
        h.receive(Link::Game, "G0" + wordToBytes(kGid) + c.tail);
        EXPECT_EQ(black->wins, c.blackWins);
        EXPECT_EQ(black->promotionIndex, c.blackAfter);
        EXPECT_EQ(white->losses, c.whiteLosses);
        EXPECT_EQ(white->promotionIndex, c.whiteAfter);
        // Neither the winner's losses nor the loser's wins may move.
        EXPECT_EQ(black->losses + white->wins, 0);
        EXPECT_TRUE(h.client.recordsStale());
        EXPECT_EQ(h.client.games().findGameByGID(kGid), nullptr);
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(h.log().back(), GameHarness::row(text::kGameStopped));
        EXPECT_EQ(h.game()->role, Role::Finished);
    }
}

}  // namespace
}  // namespace veld
