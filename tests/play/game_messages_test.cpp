// A game under way: the user's moves, passes, chat and resignation going out, the server's "PG"
// notices coming in, and the clocks on the client's tick.
#include <gtest/gtest.h>

#include "go/model/tree.h"
#include "play/game_harness.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"

namespace veld {
namespace {

using testing::GameHarness;

// Each test starts from a lobby where abc has joined; startAsBlack opens a game with the user as
// black.
struct GameMessagesTest : ::testing::Test, GameHarness {
    // A game on 10 minutes + 3 x 30 s with the user black.
    void startAsBlack() {
        wire::Terms t = terms(kMe, kKim);
        t.mainMinutes = 10;
        start(t);
    }

    std::string pg(char sub, std::string rest) {
        return std::string("PG") + sub + wordToBytes(kGid) + rest;
    }
};

TEST_F(GameMessagesTest, AClickSendsTheMoveWithTheClockAndTheEchoChangesNothing) {
    startAsBlack();
    ticks(3);
    click(4, 4);
    // Three ticks of black's clock leave 600 - 3 = 597 seconds, and the move carries that time.
    EXPECT_EQ(sent(), only(wire::GameMove{kGid, {{4, 4}, true}, {597, 0}}.encode()));
    EXPECT_FALSE(game()->online.mayAct);
    EXPECT_EQ(room.tabs.tabs[0].icon, kTabIconWaiting);
    EXPECT_FALSE(controls.buttons[PlayButton::Pass]);
    const int moves = mainLineLength(game()->root());

    // The server echoes the user's own move; it adds no node, and the user still may not act.
    moveFromServer(4, 4, true, 597);
    EXPECT_EQ(mainLineLength(game()->root()), moves);
    EXPECT_FALSE(game()->online.mayAct);
    EXPECT_EQ(room.tabs.tabs[0].icon, kTabIconWaiting);
}

TEST_F(GameMessagesTest, TheOpponentsMoveIsPlayedAndHandsTheBoardBack) {
    // kim plays black here, so the move from the server is the opponent's.
    start(terms(kKim, kMe));
    moveFromServer(16, 4, true, 590, 0);
    GoBrowser& w = *game();
    EXPECT_EQ(w.board().colourAt(16, 4), kBlack);
    EXPECT_TRUE(w.online.mayAct);
    EXPECT_EQ(w.toPlay, kWhite);
    EXPECT_EQ(room.tabs.tabs[0].icon, kTabIconActive);
    EXPECT_TRUE(controls.buttons[PlayButton::Pass]);
    // Row 0 is black's clock and shows the 590 seconds the move carried.
    EXPECT_EQ(clocks.rows[0], u"00:09:50");
    EXPECT_EQ(sounds(), std::vector<std::string>{"stone.wav"});
    // Now white's clock runs.
    ticks(2);
    // Row 2 is white's clock: 1800 - 2 = 1798 seconds gives 00:29:58, while black's row stays
    // unchanged.
    EXPECT_EQ(clocks.rows[2], u"00:29:58");
    EXPECT_EQ(clocks.rows[0], u"00:09:50");
}

TEST_F(GameMessagesTest, APassThenAMoveLogsTheResumptionOnce) {
    start(terms(kKim, kMe));
    receive(Link::Game, wire::GamePass{kGid, kKim}.encode());
    EXPECT_EQ(game()->online.passCount, 1);
    EXPECT_TRUE(game()->online.mayAct);
    // The user's move is followed by kim's. The resumption line is written once, for the move that
    // follows the pass, and the pass count returns to 0.
    click(4, 4);
    moveFromServer(16, 4, true);
    const std::u16string resumed = row(text::kPlayResumes);
    int count = 0;
    for (const auto& line : log()) count += line.ends_with(resumed) ? 1 : 0;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(log()[0], u"> kim" + row(text::kPasses));
    EXPECT_EQ(log()[1], u"> abc" + resumed);
    EXPECT_EQ(game()->online.passCount, 0);
}

TEST_F(GameMessagesTest, ThePassButtonSendsThePassAndTheThirdInARowWaitsForWhitesCount) {
    startAsBlack();
    play.pass();
    EXPECT_EQ(sent(), only(wire::GamePass{kGid, kMe}.encode()));
    EXPECT_FALSE(game()->online.mayAct);
    // Its echo is not counted twice; the pass while not to move sends nothing.
    receive(Link::Game, wire::GamePass{kGid, kMe}.encode());
    play.pass();
    EXPECT_EQ(sent().size(), 1u);
    // Passes so far: the user's, then kim's. The user's next pass is the third in a row.
    receive(Link::Game, wire::GamePass{kGid, kKim}.encode());
    play.pass();
    EXPECT_EQ(game()->online.passCount, 3);
    EXPECT_EQ(game()->online.phase, Phase::AwaitingCount);
    EXPECT_EQ(log().back(), row(text::kWaitingForOpponentCount));
    // A blank line separates the waiting line from the log above it.
    EXPECT_EQ(log()[log().size() - 2], u"");
}

TEST_F(GameMessagesTest, ResigningAfterYesSendsTheOwnLoss) {
    startAsBlack();
    // The first resign is declined and sends nothing; the second is confirmed.
    dialogs.answers = {false, true};
    play.resign();
    EXPECT_TRUE(sent().empty());
    play.resign();
    wire::GameResult loss;
    loss.gid = kGid;
    loss.result = "W+R";
    // This game has no moves yet and gets 'X'; the next test shows the flags that forty-move games
    // get.
    loss.scoreFlag = 'X';
    EXPECT_EQ(sent(), only(loss.encode()));
}

TEST_F(GameMessagesTest, TheScoreFlagOfALongEnoughGameFollowsTheRanks) {
    struct Case {
        int size, handicap;
        bool blackEstablished, whiteEstablished;
        char flag;
    };
    const Case cases[] = {
        {19, 0, true, true, '1'},   {19, 0, true, false, 'W'}, {19, 0, false, true, 'B'},
        {19, 0, false, false, '0'}, {13, 0, true, true, '0'},  {19, 2, true, true, '0'},
    };
    // Traced from the cases: on a 19 x 19 board without handicap, both ranks established give '1',
    // only black's gives 'W', only white's gives 'B' and neither gives '0'. A 13 x 13 board or a
    // handicap of 2 gives '0' even with both ranks established.
    for (const Case& c : cases) {
        client.players().findUserByuid(kMe)->rankCode = c.blackEstablished ? 126 : 26;
        client.players().findUserByuid(kKim)->rankCode = c.whiteEstablished ? 126 : 26;
        wire::Terms t = terms(kMe, kKim);
        t.size = c.size;
        t.handicap = c.handicap;
        start(t);
        GoBrowser& w = *client.rooms().windowAt(Room::Game, games() - 1);
        // Forty alternating moves on rows 5 to 8, x 1 to 10, make the game long enough for a
        // ranked flag.
        for (int i = 0; i < 40; ++i) w.playMove(1 + i % 10, 5 + i / 10, i % 2 ? kWhite : kBlack);
        dialogs.answers = {true};
        play.resign();
        ASSERT_FALSE(sent().empty());
        EXPECT_EQ(sent().back().back(), c.flag) << c.size << " " << c.handicap;
    }
}

TEST_F(GameMessagesTest, TheUsersLastSecondClaimsTheLossEveryTickUntilTheResult) {
    // No main time and one 10-second period.
    wire::Terms t = terms(kMe, kKim);
    t.mainMinutes = 0;
    t.periods = 1;
    t.periodSeconds = 10;
    start(t);
    // Nine ticks leave time on the clock; the next two each send a claim, so the claim repeats on
    // every tick.
    ticks(9);
    EXPECT_TRUE(sent().empty());
    ticks(2);
    wire::GameResult claim;
    claim.gid = kGid;
    claim.result = "W+T";
    claim.scoreFlag = 'X';
    EXPECT_EQ(sent(), (std::vector<std::string>{claim.encode(), claim.encode()}));

    net.clearSent();
    // Once the result arrives, the claims stop and the window ends.
    receive(Link::Game, pg('R', "W+T    X"));
    ticks(3);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(game()->role, Role::Finished);
    EXPECT_EQ(room.tabs.tabs[0].icon, kTabIconEnded);
    EXPECT_EQ(log()[log().size() - 2], u"abc" + row(text::kLosesByTimeOrRuling));
    EXPECT_TRUE(controls.buttons[PlayButton::Close]);
    EXPECT_FALSE(controls.buttons[PlayButton::Resign]);
    EXPECT_TRUE(controls.navigation);
    EXPECT_TRUE(play.closeShown());
    EXPECT_EQ(games(), 0);
}

// The chat colour 0x0000FF is expected to show as kTextRed in the log.
TEST_F(GameMessagesTest, GameChatIsShownByWhoMayReadIt) {
    startAsBlack();
    const std::string line = wire::GameChat{kGid, 0x0000FF, kKim, wideToUnits(u"hi")}.encode();
    receive(Link::Game, line);
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0], u"kim> hi");
    EXPECT_EQ(room.textPane.lines[0].colour, kTextRed);

    // A player who hides the chat, or a blocked speaker, is not heard.
    play.showChat(false);
    receive(Link::Game, line);
    play.showChat(true);
    // A friend mark of "X" blocks kim's line; the mark is then reset so the later checks hear him.
    client.players().findUserByuid(kKim)->friendMark = "X";
    receive(Link::Game, line);
    client.players().findUserByuid(kKim)->friendMark = "";
    EXPECT_EQ(log().size(), 1u);

    // The ended game's players still read it.
    receive(Link::Game, pg('R', "B+R    X"));
    // After the result, the players still read the game's chat.
    const std::size_t before = log().size();
    receive(Link::Game, line);
    EXPECT_EQ(log().size(), before + 1);
}

TEST_F(GameMessagesTest, AnObserverReadsTheChatOnlyWhileItIsOpen) {
    // An observation window tied to the gid, with no game of the user's own.
    std::unique_ptr<GoBrowser> watched = client.rooms().newWindow();
    watched->online.gameId = wordToBytes(kGid);
    GoBrowser& w = client.rooms().createGoTab(std::move(watched), u"x", TabKind::obgame,
                                              Role::Observing, Room::Observation);
    const std::string line = wire::GameChat{kGid, 0, kKim, wideToUnits(u"hi")}.encode();
    receive(Link::Game, wire::ChatPermission{kGid, 0}.encode());
    receive(Link::Game, line);
    EXPECT_FALSE(w.view.chatText.ends_with(u"kim> hi\r\n"));
    receive(Link::Game, wire::ChatPermission{kGid, 1}.encode());
    receive(Link::Game, line);
    EXPECT_TRUE(w.view.chatText.ends_with(u"kim> hi\r\n"));
}

TEST_F(GameMessagesTest, ChatGoesOutUnlessMutedOrRude) {
    startAsBlack();
    EXPECT_TRUE(play.sendChat(u"hello"));
    EXPECT_EQ(sent(), only(wire::GameChat{kGid, 0, kMe, wideToUnits(u"hello")}.encode()));
    net.clearSent();

    // The built-in text for kEditList, like a line holding a forbidden word, is refused. The four
    // beeps count all refusals up to this point, and only the rude line gives a warning.
    EXPECT_FALSE(play.sendChat(row(text::kEditList)));
    ASSERT_FALSE(TextTable::builtIn().forbiddenWords().empty());
    const std::u16string rude = u"oh " + TextTable::builtIn().forbiddenWords().back();
    EXPECT_FALSE(play.sendChat(rude));
    EXPECT_EQ(shell.beeps, 4);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(warnings()[0].ends_with(row(text::kReportedToStaff)));
    // A muted user's chat is refused and sends nothing.
    client.myRecord().privilege = kMutedPrivilege;
    EXPECT_FALSE(play.sendChat(u"hello"));
    EXPECT_TRUE(sent().empty());
}

TEST_F(GameMessagesTest, NoticesOfChatPicturesAndLogLines) {
    startAsBlack();
    // Closing the chat sends a permission of 0, and the server's matching notice logs that chat is
    // closed.
    play.allowChat(false);
    EXPECT_EQ(sent(), only(wire::ChatPermission{kGid, 0}.encode()));
    receive(Link::Game, wire::ChatPermission{kGid, 0}.encode());
    EXPECT_EQ(log().back(), row(text::kChatClosed));
    receive(Link::Game, wire::GameLogLine{kGid, 0xFF0000, "note"}.encode());
    EXPECT_EQ(room.textPane.lines.back().text, u"note");
    EXPECT_EQ(room.textPane.lines.back().colour, kTextBlue);
    receive(Link::Game, wire::PlayerPicture{kGid, kKim, 12}.encode());
    EXPECT_EQ(room.players.white.icon, 12);
    receive(Link::Game, wire::GameChatCleared{kGid}.encode());
    EXPECT_EQ(room.textPane.content, u"");
    EXPECT_TRUE(game()->view.chatText.empty());
    // A notice for a game the user does not have is dropped.
    receive(Link::Game, wire::GameChat{0x0999, 0, kKim, wideToUnits(u"hi")}.encode());
    receive(Link::Game, "PGA\x09");
    EXPECT_TRUE(game()->view.chatText.empty());
}

TEST_F(GameMessagesTest, APlayerBackResumesTheGameForWhoeverIsToMove) {
    start(terms(kKim, kMe));
    moveFromServer(16, 4, true);
    // Puts the game in the state a departure leaves behind, so that the return alone must restore
    // it.
    game()->online.mayAct = false;
    game()->online.phase = Phase::OpponentAway;
    receive(Link::Game, wire::PlayerBack{kGid, kKim}.encode());
    EXPECT_TRUE(game()->online.mayAct);  // black moved last: white, the user, is to move
    EXPECT_EQ(game()->online.phase, Phase::Playing);
    EXPECT_EQ(log()[log().size() - 2], u"> " + clock.time + u" kim" + row(text::kPlayerIsBack));
    EXPECT_EQ(shell.beeps, 1);
}

TEST_F(GameMessagesTest, TheEmoticonGoesOutWithTheAccountName) {
    startAsBlack();
    EXPECT_TRUE(play.sendEmoticon(5));
    // The emoticon carries the account's raw name along with the picture number 5.
    EXPECT_EQ(sent(), only(wire::PictureChosen{kGid, client.myRecord().rawName, 5}.encode()));
}

}  // namespace
}  // namespace veld
