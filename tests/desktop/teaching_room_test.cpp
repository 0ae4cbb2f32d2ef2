// The teacher's room on the game room page over a joined client on fakes: the teaching tool bar
// in place of the play bar, the observer list's answer column and its two menus ("擺譜" / "對下"
// on an observer, the questions on a right click), the navigation sent to the pupils, and "關閉".
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include "desktop/app/text.h"
#include "desktop/play/game_room_page.h"
#include "fakes/fake_study.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "teach/teach_harness.h"
#include "wire/messages/observe.h"
#include "wire/messages/play.h"

namespace veld::desktop {
namespace {

using veld::testing::kLee;
using veld::testing::TeachHarness;

// The fixture puts the game room page into teaching mode, and playStops counts calls of the
// play/stop callback given to it.
struct TeachingRoomTest : ::testing::Test, TeachHarness {
    GameRoomPage page{client, play};
    veld::testing::FakeStudyHooks hooks;
    int playStops = 0;

    TeachingRoomTest() {
        page.attachTeaching(teaching, [this] { ++playStops; });
        // With the observer list attached, the ObserverChange below adds kLee as row 1.
        observing.attachGameRoom(page.observerList());
        teaching.setStudyHooks(&hooks);
        page.resize(900, 600);
        page.show();
        openOwnRoom();
        receive(Link::Game, wire::ObserverChange{true, kGid, kLee}.encode());
        // Sends made while opening the room are dropped, so each test sees only its own.
        net.clearSent();
    }

    std::string yz(const std::string& command) const {
        return wire::RoomCommand{kGid, command}.encode();
    }
    // Buttons are found by object name.
    QPushButton* button(QWidget* bar, const char* name) const {
        return bar->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    // Returns nullptr when no action has that caption, which the ASSERT_NE checks rely on.
    static QAction* item(QMenu* menu, const QString& caption) {
        for (QAction* a : menu->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }
};

TEST_F(TeachingRoomTest, TheTeachingBarReplacesThePlayBar) {
    EXPECT_TRUE(page.teachingBar()->isVisible());
    EXPECT_FALSE(page.playBar()->isVisible());
    EXPECT_TRUE(page.navigationBar()->isVisible());
    EXPECT_TRUE(page.showChatAction()->isChecked());
    QTreeWidget* list = page.observerListWidget();
    EXPECT_EQ(list->headerItem()->text(3), qs(text(text::kAnswers)));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("lee"));

    // The navigation steps the board and tells the pupils.
    hooks.sent.clear();
    // Navigation goes out through the study hooks, not through net, wrapped in a room command for
    // kGid.
    page.navigationBar()->findChildren<QPushButton*>().at(0)->click();  // "第一手"
    EXPECT_EQ(hooks.sent, std::vector<std::string>{yz("XY06" + wordToBytes(999))});
    // The play/stop button only runs the callback once; it sends nothing.
    button(page.teachingBar(), "teachingPlayStopButton")->click();
    EXPECT_EQ(playStops, 1);

    // Closing sends GameEnded with no result and puts the play bar back with its Close button
    // enabled.
    button(page.teachingBar(), "closeTeachingButton")->click();
    EXPECT_EQ(sent(), only(wire::GameEnded{kGid, std::nullopt}.encode()));
    EXPECT_FALSE(page.teachingBar()->isVisible());
    EXPECT_TRUE(page.playBar()->isVisible());
    EXPECT_TRUE(page.button(PlayButton::Close)->isEnabled());
}

TEST_F(TeachingRoomTest, TheObserverMenusHandTheBoardAndAskQuestions) {
    QTreeWidget* list = page.observerListWidget();
    list->setCurrentItem(list->topLevelItem(1));
    // The row is made current and the click signal emitted, as a mouse click does both.
    emit list->itemClicked(list->topLevelItem(1), 0);
    ASSERT_NE(page.observerMenu(), nullptr);
    ASSERT_NE(item(page.observerMenu(), QStringLiteral("對下")), nullptr);
    item(page.observerMenu(), QStringLiteral("擺譜"))->trigger();
    // "擺譜" hands the board to kLee inside a room command.
    EXPECT_EQ(sent(), only(yz(wire::BoardHandover{kLee}.encode())));
    // Each menu is hidden before the next one is opened.
    page.observerMenu()->hide();

    net.clearSent();
    // A right click anywhere on the list opens the question menu of five entries.
    emit list->customContextMenuRequested(QPoint(5, 5));
    ASSERT_NE(page.questionMenu(), nullptr);
    ASSERT_EQ(page.questionMenu()->actions().size(), 5);
    item(page.questionMenu(), QStringLiteral("誰有問題?"))->trigger();
    EXPECT_EQ(sent(), only(yz("XY21" + wideToUnits(u"誰有問題?"))));
    page.questionMenu()->hide();
    // kLee's answer marks his row "O" and appends the count of answers, here 1, to the column
    // header.
    peer(kMe, kLee, wire::QuestionAnswer{}.encode());
    EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("O"));
    EXPECT_EQ(list->headerItem()->text(3), qs(text(text::kAnswers)) + QStringLiteral(" 1"));
}

}  // namespace
}  // namespace veld::desktop
