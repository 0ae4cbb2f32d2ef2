// The game room page over a joined client on fakes: a started game opens its tab with the player
// panel, a click on the board sends the move, the clocks count on screen, and the play bar, the
// chat input and the emoticon grid send what they stand for.
#include "desktop/play/game_room_page.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "desktop/app/text.h"
#include "desktop/board/board_widget.h"
#include "play/game_harness.h"
#include "protocol/text_ids.h"
#include "wire/messages/peer.h"

namespace veld::desktop {
namespace {

using veld::testing::GameHarness;

// Fixture that ties the page to the harness's client and play fakes. Each test starts from a game
// already begun with one minute of main time.
struct GameRoomTest : ::testing::Test, GameHarness {
    GameRoomPage page{client, play};

    GameRoomTest() {
        // The page is sized and shown so that the board has a geometry for click tests and widgets
        // report themselves visible.
        page.resize(900, 600);
        page.show();
        wire::Terms t = terms(kMe, kKim);
        // One main minute makes both clocks read 00:01:00 at the start and reach byo-yomi after 60
        // ticks.
        t.mainMinutes = 1;
        start(t);
    }

    // Reads column `column` of row `row` in the player panel. Rows 0 and 2 hold the two players,
    // and column 3 holds their clock.
    QString cell(int row, int column) const {
        return page.playerList()->topLevelItem(row)->text(column);
    }
};

TEST_F(GameRoomTest, AStartedGameShowsItsTabAndPlayers) {
    ASSERT_EQ(page.tabBar()->count(), 1);
    EXPECT_EQ(page.tabBar()->tabText(0), QStringLiteral("kim"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("abc"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("kim"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("00:01:00"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("00:01:00"));
    EXPECT_TRUE(page.button(PlayButton::Pass)->isEnabled());
    EXPECT_TRUE(page.button(PlayButton::Resign)->isEnabled());
    EXPECT_FALSE(page.button(PlayButton::Close)->isEnabled());
    EXPECT_FALSE(page.button(PlayButton::Count)->isEnabled());
}

TEST_F(GameRoomTest, TheClocksCountOnScreenAndTurnRedInByoYomi) {
    // Only the player to move loses time: 3 ticks take row 0 from 60 to 57 seconds while row 2
    // stays at a minute.
    ticks(3);
    EXPECT_EQ(cell(0, 3), QStringLiteral("00:00:57"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("00:01:00"));
    // 3 + 57 = 60 ticks use up the main minute, so the clock switches to the period display, 30
    // seconds with 3 periods left, drawn in red.
    ticks(57);
    EXPECT_EQ(cell(0, 3), QStringLiteral("00:00:30(3)"));
    EXPECT_EQ(page.playerList()->topLevelItem(0)->foreground(3).color(), QColor(Qt::red));
}

TEST_F(GameRoomTest, ABoardClickSendsTheMoveAndTheOpponentsMoveComesBack) {
    ticks(2);
    // pointToPixel gives device pixels, and dividing by the pixel ratio gives the logical point
    // that QTest clicks at.
    const PixelPoint at = page.board()->geometry().pointToPixel(4, 4);
    const qreal ratio = page.board()->devicePixelRatioF();
    QTest::mouseClick(page.board(), Qt::LeftButton, {},
                      QPoint(static_cast<int>(at.x / ratio), static_cast<int>(at.y / ratio)));
    // The move carries the time left on the mover's clock, 58 = 60 − 2 ticks.
    EXPECT_EQ(sent(), only(wire::GameMove{kGid, {{4, 4}, true}, {58, 0}}.encode()));
    // After our move it is Kim's turn, so Pass stays off until a move comes back.
    EXPECT_FALSE(page.button(PlayButton::Pass)->isEnabled());
    // Kim's answer at 16,16 with 50 seconds left lands on the board as a white stone and sets row
    // 2's clock to 00:00:50.
    moveFromServer(16, 16, false, 50);
    EXPECT_EQ(game()->board().colourAt(16, 16), kWhite);
    EXPECT_TRUE(page.button(PlayButton::Pass)->isEnabled());
    EXPECT_EQ(cell(2, 3), QStringLiteral("00:00:50"));
}

TEST_F(GameRoomTest, ChatResignationAndEmoticonGoOut) {
    QTest::keyClicks(page.chatInput(), QStringLiteral("hello"));
    // Return sends the typed line and empties the input.
    QTest::keyClick(page.chatInput(), Qt::Key_Return);
    EXPECT_TRUE(page.chatInput()->text().isEmpty());

    QTest::mouseClick(page.button(PlayButton::Emoticon), Qt::LeftButton);
    EXPECT_TRUE(page.emoticonGrid()->isVisible());
    // The grid cell named emoticon5 sends picture number 5 and hides the grid.
    QTest::mouseClick(page.emoticonGrid()->findChild<QWidget*>(QStringLiteral("emoticon5")),
                      Qt::LeftButton);
    EXPECT_FALSE(page.emoticonGrid()->isVisible());

    // The queued true answers the resignation question, so the result frame is sent.
    dialogs.answers = {true};
    QTest::mouseClick(page.button(PlayButton::Resign), Qt::LeftButton);
    wire::GameResult loss;
    loss.gid = kGid;
    loss.result = "W+R";
    loss.scoreFlag = 'X';
    // Frames go out in the order they were triggered: the chat line, then the picture, then the
    // resignation result.
    const std::vector<std::string> expected = {
        wire::GameChat{kGid, 0, kMe, wideToUnits(u"hello")}.encode(),
        wire::PictureChosen{kGid, client.myRecord().rawName, 5}.encode(), loss.encode()};
    EXPECT_EQ(sent(), expected);

    // The result ends the game: only "關閉" is left, and it closes the tab.
    receive(Link::Game, std::string("PGR") + wordToBytes(kGid) + "W+R    X");
    EXPECT_TRUE(page.button(PlayButton::Close)->isEnabled());
    EXPECT_FALSE(page.button(PlayButton::Resign)->isEnabled());
    QTest::mouseClick(page.button(PlayButton::Close), Qt::LeftButton);
    EXPECT_EQ(page.tabBar()->count(), 0);
    EXPECT_EQ(cell(0, 0), QString());
}

TEST_F(GameRoomTest, TheCountingButtonsFollowTheCountAndReachTheGame) {
    play.pass();
    receive(Link::Game, wire::GamePass{kGid, kKim}.encode());
    play.pass();
    // After the three passes Count is still off. It is the peer signal below that changes it.
    EXPECT_FALSE(page.button(PlayButton::Count)->isEnabled());
    // Builds a peer frame from `from` to `to` carrying counting signal `letter` for this game.
    const auto peer = [](std::uint16_t to, std::uint16_t from, char letter) {
        return wire::PeerFrame{to, from, wire::CountingSignal{letter, kGid}.encode()}.encode();
    };
    // White has counted: the user confirms or objects.
    receive(Link::Game, peer(kMe, kKim, 'C'));
    EXPECT_EQ(page.button(PlayButton::Count)->text(), QStringLiteral("確定"));
    EXPECT_TRUE(page.button(PlayButton::Undo)->isEnabled());
    // Clearing the sent frames here leaves only those caused by the clicks below for the check.
    net.clearSent();
    QTest::mouseClick(page.button(PlayButton::Undo), Qt::LeftButton);
    EXPECT_EQ(page.button(PlayButton::Count)->text(), QStringLiteral("點空"));
    // The queued false answers the question the Count click asks. With that answer the click sends
    // 'F' and then 'J' to Kim.
    dialogs.answers = {false};
    QTest::mouseClick(page.button(PlayButton::Count), Qt::LeftButton);
    EXPECT_EQ(sent(), (std::vector<std::string>{peer(kKim, kMe, 'F'), peer(kKim, kMe, 'J')}));
    QTest::mouseClick(page.button(PlayButton::Adjourn), Qt::LeftButton);
    // Adjourning this early produces the too-few-moves warning as the last warning.
    EXPECT_EQ(warnings().back(), row(text::kTooFewMovesToAdjourn));
}

}  // namespace
}  // namespace veld::desktop
