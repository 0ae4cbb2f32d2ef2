/*
 * Drives the room manager against fake rooms and a fake shell. Each test loads browser windows
 * from a small 9 by 9 record and hands them to createGoTab with a tab kind, role and room. It then
 * checks what the fake tab strips, panes and shell recorded. The fixture attaches the game,
 * observation and study rooms with tab strips, and the game-records page without one, and logs
 * every window the manager reports as shown. Which window is current follows the selected tab of
 * whichever room's page is in front.
 */
#include "go/window/rooms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_ports.h"
#include "fakes/fake_room.h"
#include "go/diagram.h"
#include "go/model/tree.h"

namespace veld {
namespace {

constexpr std::string_view kRecord = "(;SZ[9]PB[Ann]PW[Bob];B[ee]C[one];W[ef])";

class RoomsTest : public ::testing::Test {
  protected:
    RoomsTest() {
        rooms.attachRoom(Room::Game, game.views(), &game.tabs, Page::GameRoom);
        rooms.attachRoom(Room::Observation, observation.views(), &observation.tabs,
                         Page::ObservationRoom);
        rooms.attachRoom(Room::Study, study.views(), &study.tabs, Page::StudyRoom);
        // With no tab strip, the game-records page holds one record at a time, as the last test
        // checks.
        rooms.attachRoom(Room::GameRecords, records.views(), nullptr, Page::GameRecords);
        // Collects each window and room the manager reports as shown, in order, so a test can
        // check both the count and the latest entry.
        rooms.addShownListener([this](GoBrowser& w, Room room) { shown.emplace_back(&w, room); });
    }

    // Returns a loaded window whose ownership passes to createGoTab; a record that fails to load
    // marks the test failed.
    std::unique_ptr<GoBrowser> record(std::string_view sgf = kRecord) {
        auto w = rooms.newWindow();
        EXPECT_TRUE(w->loadFromText(sgf));
        return w;
    }

    testing::FakeShell shell;
    Rooms rooms{shell};
    testing::FakeRoom game, observation, study, records;
    std::vector<std::pair<GoBrowser*, Room>> shown;
};

TEST_F(RoomsTest, ARecordReadFromAFileOpensAtItsFirstMove) {
    GoBrowser& w =
        rooms.createGoTab(record(), u"Ann-Bob", TabKind::oldSGF, Role::Study, Room::Study);
    EXPECT_EQ(rooms.currentgobrowser(), &w);
    EXPECT_EQ(rooms.findTabIndex(w, Room::Study), 0);
    ASSERT_EQ(study.tabs.tabs.size(), 1u);
    EXPECT_EQ(study.tabs.tabs[0].caption, u"Ann-Bob");
    EXPECT_EQ(study.tabs.selected, 0);
    EXPECT_TRUE(shell.pageVisible[Page::StudyRoom]);
    EXPECT_EQ(shell.shownPages, std::vector<Page>{Page::StudyRoom});
    EXPECT_TRUE(w.view.isShown);
    EXPECT_TRUE(w.online.mayAct);
    EXPECT_TRUE(w.view.showComments);
    EXPECT_EQ(w.tool, Tool::Play);
    // A record read from a file starts on its first move rather than the root, so Black's move is
    // on the board, White is to play and the pane holds that move's comment.
    EXPECT_EQ(moveNumber(w.current()), 1);
    EXPECT_EQ(w.toPlay, kWhite);
    EXPECT_EQ(study.textPane.content, u"one");
    EXPECT_EQ(study.moveNumber.caption, u"1");
    EXPECT_EQ(study.players.black, (PlayerRow{u"Ann", u"", kBlackPlayerIcon}));
    EXPECT_EQ(study.board.picture(), test::picture(w.board()));
    EXPECT_EQ(shown, (std::vector<std::pair<GoBrowser*, Room>>{{&w, Room::Study}}));
}

TEST_F(RoomsTest, WhatEachKindShowsFirst) {
    struct Case {
        TabKind kind;
        bool mayActBefore;
        bool mayAct;
        bool showComments;
        int tabIcon;
    };
    // newIgame keeps the mayAct it arrived with and shows it as the active or waiting icon. obgame
    // loses it. The three record kinds get no icon (-1), with marksgf losing the board and newSGF
    // and other gaining it.
    for (const Case& c : {Case{TabKind::newIgame, true, true, false, kTabIconActive},
                          Case{TabKind::newIgame, false, false, false, kTabIconWaiting},
                          Case{TabKind::obgame, true, false, false, kTabIconActive},
                          Case{TabKind::newSGF, false, true, true, -1},
                          Case{TabKind::marksgf, true, false, true, -1},
                          Case{TabKind::other, false, true, false, -1}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        auto made = record();
        made->online.mayAct = c.mayActBefore;
        made->online.phase = Phase::Playing;
        const Room room = c.kind == TabKind::obgame ? Room::Observation : Room::Game;
        GoBrowser& w = rooms.createGoTab(std::move(made), u"tab", c.kind, Role::Playing, room);
        EXPECT_EQ(w.online.mayAct, c.mayAct);
        EXPECT_EQ(w.view.showComments, c.showComments);
        EXPECT_EQ(w.view.tabIcon, c.tabIcon);
        // Only the two new record kinds reset the online phase.
        if (c.kind == TabKind::newSGF || c.kind == TabKind::marksgf) {
            EXPECT_EQ(w.online.phase, Phase::None);
        }
        testing::FakeRoomTabs& tabs = room == Room::Game ? game.tabs : observation.tabs;
        EXPECT_EQ(tabs.tabs.back().icon, c.tabIcon);
    }
}

TEST_F(RoomsTest, SwitchingTabs) {
    GoBrowser& first =
        rooms.createGoTab(record(), u"first", TabKind::oldSGF, Role::Study, Room::Study);
    shell.activePage = Page::StudyRoom;
    first.autoplay.on = true;
    first.online.mayAct = false;
    // Text left in the pane belongs to the shown window and is saved into it when another tab
    // takes over.
    study.textPane.type(u"typed");
    GoBrowser& second =
        rooms.createGoTab(record(), u"second", TabKind::newSGF, Role::Study, Room::Study);
    EXPECT_FALSE(first.view.isShown);
    EXPECT_EQ(first.view.chatText, u"typed");
    EXPECT_TRUE(first.online.mayAct) << "a study window that autoplays gets the board back";
    EXPECT_EQ(rooms.currentgobrowser(), &second);
    EXPECT_EQ(rooms.shownWindow(Room::Study), &second);
    EXPECT_EQ(study.tabs.selected, 1);
    EXPECT_EQ(shell.shownPages.size(), 1u) << "the room was in front already";

    rooms.selectTab(Room::Study, 0);
    EXPECT_EQ(rooms.currentgobrowser(), &first);
    EXPECT_TRUE(first.view.isShown);
    EXPECT_FALSE(second.view.isShown);
    EXPECT_EQ(study.textPane.content, u"typed") << "redrawn with the pane text it kept";
    EXPECT_EQ(study.board.picture(), test::picture(first.board()));
    EXPECT_EQ(shown.back(), (std::pair<GoBrowser*, Room>{&first, Room::Study}));
    // An index past the last tab changes nothing.
    rooms.selectTab(Room::Study, 7);
    EXPECT_EQ(rooms.currentgobrowser(), &first);

    // The page in front decides which window is current.
    GoBrowser& watched =
        rooms.createGoTab(record(), u"watch", TabKind::obgame, Role::Observing, Room::Observation);
    EXPECT_EQ(rooms.currentgobrowser(), &watched);
    rooms.showRoom(Room::Study);
    EXPECT_EQ(rooms.currentgobrowser(), &first);
    rooms.showRoom(Room::Game);
    // The game room has no tabs, so nothing is current while its page is in front.
    EXPECT_EQ(rooms.currentgobrowser(), nullptr);
}

TEST_F(RoomsTest, ChoosingAnObservedGameMarksItWaiting) {
    GoBrowser& a =
        rooms.createGoTab(record(), u"a", TabKind::obgame, Role::Observing, Room::Observation);
    rooms.createGoTab(record(), u"b", TabKind::obgame, Role::Observing, Room::Observation);
    // Selecting an observed game gives it the waiting icon in both the window and the strip, and
    // sets the player text to black.
    rooms.selectTab(Room::Observation, 0);
    EXPECT_EQ(a.view.tabIcon, kTabIconWaiting);
    EXPECT_EQ(observation.tabs.tabs[0].icon, kTabIconWaiting);
    EXPECT_EQ(observation.players.textColour, kTextBlack);
}

TEST_F(RoomsTest, TabIconsAreRedrawnInTheOnLineRoomsOnly) {
    GoBrowser& played =
        rooms.createGoTab(record(), u"game", TabKind::newIgame, Role::Playing, Room::Game);
    GoBrowser& studied =
        rooms.createGoTab(record(), u"study", TabKind::newSGF, Role::Study, Room::Study);
    ASSERT_EQ(played.view.tabIcon, kTabIconWaiting);
    const int changes = game.tabs.iconChanges;
    // A changed icon is drawn once on the game room's strip.
    rooms.updateTabicon(played, kTabIconActive);
    rooms.updateTabicon(played, kTabIconActive);  // unchanged: not drawn again
    EXPECT_EQ(game.tabs.iconChanges, changes + 1);
    EXPECT_EQ(game.tabs.tabs[0].icon, kTabIconActive);
    // Outside the on-line rooms the window keeps the new icon, but its strip is never redrawn.
    rooms.updateTabicon(studied, 5);
    EXPECT_EQ(studied.view.tabIcon, 5);
    EXPECT_EQ(study.tabs.iconChanges, 0);
}

TEST_F(RoomsTest, ClosingAndPagesWithoutTabs) {
    GoBrowser& a = rooms.createGoTab(record(), u"a", TabKind::newSGF, Role::Study, Room::Study);
    GoBrowser& b = rooms.createGoTab(record(), u"b", TabKind::newSGF, Role::Study, Room::Study);
    // closeTab hands back ownership of the window it removes. Closing the shown tab leaves the
    // room with nothing shown rather than switching to a, and closing the same window again
    // returns null.
    std::unique_ptr<GoBrowser> closed = rooms.closeTab(b);
    ASSERT_EQ(closed.get(), &b);
    EXPECT_EQ(rooms.currentgobrowser(), nullptr);
    EXPECT_EQ(rooms.shownWindow(Room::Study), nullptr);
    EXPECT_EQ(study.tabs.tabs.size(), 1u);
    EXPECT_EQ(rooms.findTabIndex(a, Room::Study), 0);
    EXPECT_EQ(rooms.closeTab(b), nullptr);

    GoBrowser& r1 =
        rooms.createGoTab(record(), u"", TabKind::oldSGF, Role::Study, Room::GameRecords);
    EXPECT_EQ(rooms.currentgobrowser(), &r1);
    // A second record on the page without tabs replaces the first as its one window and becomes
    // current.
    GoBrowser& r2 =
        rooms.createGoTab(record(), u"", TabKind::oldSGF, Role::Study, Room::GameRecords);
    EXPECT_EQ(rooms.windowCount(Room::GameRecords), 1) << "the page shows one record";
    EXPECT_EQ(rooms.windowAt(Room::GameRecords, 0), &r2);
    EXPECT_EQ(rooms.currentgobrowser(), &r2);
    EXPECT_EQ(rooms.roomOf(r2), Room::GameRecords);
}

}  // namespace
}  // namespace veld
