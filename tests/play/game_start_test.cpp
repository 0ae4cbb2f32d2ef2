// "G9": a game of the user's opens on a tab of the game room, new or resumed, with the user's
// colour, who moves first, the clocks and the record information the terms give.
#include <gtest/gtest.h>

#include "play/game_harness.h"
#include "protocol/text_ids.h"

namespace veld {
namespace {

using testing::GameHarness;
using testing::PlayerWire;

// Checks what a GameStart message on the game link opens. Each test builds terms with the harness,
// feeds the encoded message through receive, and then reads the result from the harness: the
// window, the game room's tab, the player names, clocks, controls, stored settings and sounds
// played. The harness's coin flag is set before the message: it is true in the first test, where
// one sound plays, and false in the second, where none does. A record in the message, or the start
// helper, gives a resumed game. Starts that are malformed or not the user's must leave the game
// room with no tabs.
struct GameStartTest : ::testing::Test, GameHarness {};

TEST_F(GameStartTest, ANewGameOpensOnTheGameRoomWithThePlayersAndTheirClocks) {
    wire::Terms t = terms(kMe, kKim);
    // komiDigit 3 is shown with a half point added, as "3.5". mainMinutes 5 reaches both clock
    // rows as 00:05:00 and is stored under "myplaytime" as "5".
    t.komiDigit = 3;
    t.mainMinutes = 5;
    coin = true;
    receive(Link::Game, wire::GameStart{1, kGid, t, "", wire::kRatedGame}.encode());

    ASSERT_EQ(games(), 1);
    // games() counts the game windows, so the ASSERT stops the test before game() is dereferenced
    // when none opened.
    GoBrowser& w = *game();
    EXPECT_EQ(room.tabs.tabs[0].caption, u"kim");  // the opponent names the tab
    EXPECT_EQ(room.tabs.tabs[0].icon, kTabIconActive);
    EXPECT_EQ(w.role, Role::Playing);
    EXPECT_EQ(w.online.phase, Phase::Playing);
    EXPECT_TRUE(w.online.mayAct);
    // terms(kMe, kKim) lists the user first, as black. So black is to play and the user may act at
    // once.
    EXPECT_EQ(w.toPlay, kBlack);
    EXPECT_EQ(w.online.gameId, wordToBytes(kGid));
    EXPECT_EQ(w.online.opponentUid, kKim);
    EXPECT_EQ(w.info.komi, "3.5");
    EXPECT_EQ(w.info.eventName, row(text::kOnlineGame));
    EXPECT_EQ(room.players.black.name, u"abc");
    EXPECT_EQ(room.players.white.name, u"kim");
    EXPECT_EQ(clocks.rows[0], u"00:05:00");
    EXPECT_EQ(clocks.rows[2], u"00:05:00");
    EXPECT_EQ(settings.readString("myplaytime"), "5");
    EXPECT_EQ(sounds(), std::vector<std::string>{"17.wav"});
    EXPECT_TRUE(controls.chatAllowed);
    EXPECT_TRUE(controls.buttons[PlayButton::Pass]);
    EXPECT_TRUE(controls.buttons[PlayButton::Resign]);
    // Close and Count stay off while the game is in play; Pass and Resign are on because it is the
    // user's move.
    EXPECT_FALSE(controls.buttons[PlayButton::Close]);
    EXPECT_FALSE(controls.buttons[PlayButton::Count]);
}

TEST_F(GameStartTest, WhiteWaitsAndTheSoundIsLeftToChance) {
    coin = false;
    // terms(kKim, kMe) makes the user white. Black moves first, so the user waits, the tab shows
    // the waiting icon and Pass stays off.
    receive(Link::Game, wire::GameStart{1, kGid, terms(kKim, kMe), "", wire::kRatedGame}.encode());
    ASSERT_EQ(games(), 1);
    EXPECT_FALSE(game()->online.mayAct);
    EXPECT_EQ(game()->toPlay, kWhite);
    EXPECT_EQ(room.tabs.tabs[0].icon, kTabIconWaiting);
    EXPECT_FALSE(controls.buttons[PlayButton::Pass]);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(GameStartTest, WithHandicapStonesWhiteMovesFirst) {
    struct Case {
        std::uint16_t black, white;
        int size, handicap;
        bool mayAct;
        int stones;
    };
    // On 19 lines, 3 stones are placed and white moves first: the user as black waits, and the
    // user as white acts. A handicap of 1, or any handicap on 13 lines, places nothing, and black
    // moves first.
    const Case cases[] = {
        {kMe, kKim, 19, 3, false, 3},
        {kKim, kMe, 19, 3, true, 3},
        {kMe, kKim, 19, 1, true, 0},  // one stone is no handicap
        {kMe, kKim, 13, 3, true, 0},  // small boards take none
    };
    for (const Case& c : cases) {
        wire::Terms t = terms(c.black, c.white);
        t.size = c.size;
        t.handicap = c.handicap;
        receive(Link::Game, wire::GameStart{1, kGid, t, "", wire::kRatedGame}.encode());
        // Each pass of the loop opens one more window, so index games() - 1 is the one this case
        // just opened.
        GoBrowser* w = client.rooms().windowAt(Room::Game, games() - 1);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->online.mayAct, c.mayAct) << c.size << " " << c.handicap;
        // toPlay holds the user's colour, not the side to move. In every case it follows c.black,
        // even where the handicap hands the first move to white.
        EXPECT_EQ(w->toPlay, c.black == kMe ? kBlack : kWhite);
        EXPECT_EQ(static_cast<int>(w->board().occupiedPoints().size()), c.stones);
    }
}

TEST_F(GameStartTest, AResumedGameOpensAtItsLastMove) {
    // The start helper sends terms together with a record. Here the user is black, and the
    // record's own player names differ from the terms.
    start(terms(kMe, kKim), "(;SZ[19]PB[x]PW[y];B[pd];W[dp])");
    ASSERT_EQ(games(), 1);
    GoBrowser& w = *game();
    // Record points count letters from a = 1, so pd lands on column 16, row 4, and dp on column 4,
    // row 16.
    EXPECT_EQ(w.board().colourAt(16, 4), kBlack);
    EXPECT_EQ(w.board().colourAt(4, 16), kWhite);
    // current() is the record's last move, white's dp.
    EXPECT_EQ(w.current().colour, kWhite);
    // The terms name the players and the user's colour, whatever the record says.
    EXPECT_EQ(w.info.blackName, u"abc");
    // After white's last move black is to move, and the terms make the user black, so the user may
    // act.
    EXPECT_EQ(w.toPlay, kBlack);
    EXPECT_TRUE(w.online.mayAct);

    // Adjourned after black's move: white moves first when it resumes.
    start(terms(kMe, kKim), "(;SZ[19]PB[x]PW[y];B[pd];W[dp];B[dd])");
    ASSERT_EQ(games(), 2);
    GoBrowser& resumed = *client.rooms().windowAt(Room::Game, 1);
    // The record now ends on black's dd, so white is to move and the user, still black by the
    // terms, waits.
    EXPECT_FALSE(resumed.online.mayAct);
    // toPlay stays the user's colour even though the user is not to move.
    EXPECT_EQ(resumed.toPlay, kBlack);
}

TEST_F(GameStartTest, NoWindowForWhatIsNoGameOfTheUsers) {
    const std::uint16_t stranger = 99;
    const wire::GameStart starts[] = {
        {1, kGid, terms(kMe, kKim), "(;B[e])", wire::kRatedGame},  // unreadable record
        {1, kGid, terms(kMe, stranger), "", wire::kRatedGame},     // unknown player
        {1, kGid, terms(kMe, kMe), "", wire::kRatedGame},          // a teaching room
    };
    for (const wire::GameStart& s : starts) receive(Link::Game, s.encode());
    // A frame carrying only the message code and one byte is rejected before it is decoded as
    // terms.
    receive(Link::Game, "G9\x01");  // too short
    // None of the four starts opened a window or a tab.
    EXPECT_EQ(games(), 0);
    EXPECT_TRUE(room.tabs.tabs.empty());
}

TEST_F(GameStartTest, AGameBetweenTwoOthersIsNotOpened) {
    PlayerWire lee;
    lee.uid = 9;
    lee.name = "lee";
    // Announcing lee first makes both players known. What remains to refuse is that the user is in
    // neither seat.
    receive(Link::Game, lee.w1());
    receive(Link::Game, wire::GameStart{1, kGid, terms(kKim, 9), "", wire::kRatedGame}.encode());
    EXPECT_EQ(games(), 0);
}

}  // namespace
}  // namespace veld
