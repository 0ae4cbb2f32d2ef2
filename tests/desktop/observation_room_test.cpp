// The observation room page over a joined client on fakes: the server's "OX" opens a watched game
// on its tab with players and clocks, its moves appear on the board as they arrive (and wait at
// the end of the game while the observer looks back), the observer list follows "PG" "Q", "G6"
// and "G5" under its caption "OB: n", and "關閉" leaves the game.
#include "desktop/observe/observation_room_page.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "desktop/board/board_widget.h"
#include "observe/observing.h"
#include "play/game_harness.h"
#include "wire/messages/games.h"
#include "wire/messages/observe.h"

namespace veld::desktop {
namespace {

using veld::testing::GameHarness;
using veld::testing::PlayerWire;

constexpr std::uint16_t kLee = 9, kPark = 10;

struct ObservationRoomTest : ::testing::Test, GameHarness {
    Observing observing{client, dialogs, shell, play};
    int playStops = 0;
    ObservationRoomPage page{client, observing, [this] { ++playStops; }};

    ObservationRoomTest() {
        page.resize(900, 600);
        page.show();
        for (const auto& [uid, name] : {std::pair{kLee, "lee"}, std::pair{kPark, "park"}}) {
            PlayerWire w;
            w.uid = uid;
            w.name = name;
            receive(Link::Game, w.w1());
        }
        // A public rated game of lee and park, watched from its fourth move.
        receive(Link::Game, wire::GameChanged{{7, kGid, kLee, kPark, (2 << 1) | 1, 0}}.encode());
        wire::GamePosition p;
        p.gid = kGid;
        p.black = {300, 0};
        p.white = {280, 0};
        p.periodSeconds = 30;
        p.periods = 3;
        p.stones = {{{4, 4}, true}, {{16, 16}, false}, {{4, 16}, true}};
        receive(Link::Game, p.encode());
        net.clearSent();
    }

    QString cell(int row, int column) const {
        return page.playerList()->topLevelItem(row)->text(column);
    }
    QString observersCaption() const { return page.observerList()->headerItem()->text(0); }
    // How light the board picture is on the point, beside the last move's mark at its centre:
    // stones are dark or light.
    int lightness(int x, int y) const {
        const BoardGeometry& g = page.board()->geometry();
        const PixelPoint at = g.pointToPixel(x, y);
        return page.board()
            ->picture()
            .pixelColor(at.x + g.radius * 3 / 5, at.y + g.radius / 6)
            .lightness();
    }
    void move(int x, int y, bool black) {
        receive(Link::Game, wire::GameMove{kGid, {{x, y}, black}, {200, 0}}.encode());
    }
    void clickButton(const QString& caption) {
        for (QPushButton* b : page.findChildren<QPushButton*>())
            if (b->text() == caption) QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(ObservationRoomTest, TheWatchedGameShowsItsMovesAsTheyArrive) {
    ASSERT_EQ(page.tabBar()->count(), 1);
    EXPECT_EQ(page.tabBar()->tabText(0), QStringLiteral("lee-park"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("lee"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("park"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("00:05:00"));
    ticks(2);
    EXPECT_EQ(cell(2, 3), QStringLiteral("00:04:38"));
    EXPECT_LT(lightness(4, 16), 80);
    EXPECT_FALSE(page.playStopButton()->isEnabled());

    const int empty = lightness(16, 4);
    move(16, 4, false);
    EXPECT_GT(lightness(16, 4), empty + 20) << empty;
    EXPECT_EQ(cell(2, 3), QStringLiteral("00:03:20"));

    // Looking back, the next move waits at the end of the game.
    clickButton(QStringLiteral("上一手"));
    EXPECT_EQ(lightness(16, 4), empty);
    move(10, 10, true);
    EXPECT_GT(lightness(10, 10), 80);
    clickButton(QStringLiteral("最後一手"));
    EXPECT_LT(lightness(10, 10), 80);
    EXPECT_GT(lightness(16, 4), empty + 20);
}

TEST_F(ObservationRoomTest, TheObserverListAndItsCaption) {
    EXPECT_EQ(observersCaption(), QStringLiteral("OB: 0"));
    receive(Link::Game, wire::GameObservers{kGid, {kKim, kMe}}.encode());
    EXPECT_EQ(observersCaption(), QStringLiteral("OB: 2"));
    receive(Link::Game, wire::ObserverChange{false, kGid, kKim}.encode());
    EXPECT_EQ(observersCaption(), QStringLiteral("OB: 1"));
    ASSERT_EQ(page.observerList()->topLevelItemCount(), 1);
    EXPECT_EQ(page.observerList()->topLevelItem(0)->text(0), QStringLiteral("abc"));

    QTest::mouseClick(page.closeButton(), Qt::LeftButton);
    EXPECT_EQ(sent(), only(wire::StopObserving{kGid}.encode()));
    EXPECT_EQ(page.tabBar()->count(), 0);
    EXPECT_EQ(observersCaption(), QStringLiteral("OB: 0"));
    EXPECT_EQ(page.observerList()->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace veld::desktop
