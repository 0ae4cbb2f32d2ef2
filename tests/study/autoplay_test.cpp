/*
 * Tests drive Autoplay by calling onTick directly and read the window's move number after each
 * tick. The StudyRooms fixture supplies rooms, settings, hooks and menus. The hooks record what is
 * sent to the server and which sound, voice and recorder events happen, and the menus record the
 * items selected. Each test moves its window to the root with moveBy(-999) before playStop starts
 * autoplay, and the "autoplayspeed" and "shownodenumber" settings are set before the Autoplay
 * object is built.
 */
#include "study/autoplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "go/model/tree.h"
#include "go/window/go_browser.h"
#include "study/navigation.h"
#include "study/study_fixture.h"

namespace veld {
namespace {

// The move number after each of n ticks.
std::vector<int> ticks(Autoplay& autoplay, const GoBrowser& w, int n) {
    // The tick comes before the reading, so the first entry already shows the first step.
    std::vector<int> numbers;
    for (int i = 0; i < n; ++i) {
        autoplay.onTick();
        numbers.push_back(moveNumber(w.current()));
    }
    return numbers;
}

TEST(Autoplay, SettingsAndMenusAtStart) {
    struct Case {
        std::string speed, numbers;
        int seconds, speedItem, shown, numberItem;
    };
    // Text that is not a number, or a speed of 0, falls back to 2 seconds. Move numbering above
    // 500 is held at 500 and below 0 at 0, and each value selects its own menu item.
    for (const Case& c : {Case{"", "", 2, 1, 0, 0}, Case{"6", "9", 6, 7, 9, 6},
                          Case{"x", "800", 2, 1, 500, 7}, Case{"0", "-3", 2, 1, 0, 0}}) {
        SCOPED_TRACE(c.speed + "/" + c.numbers);
        test::StudyRooms s;
        if (!c.speed.empty()) s.settings.values["autoplayspeed"] = c.speed;
        if (!c.numbers.empty()) s.settings.values["shownodenumber"] = c.numbers;
        Autoplay autoplay(s.rooms, s.settings, s.hooks, s.menus);
        EXPECT_EQ(autoplay.speed(), c.seconds);
        EXPECT_EQ(s.menus.speedItem, c.speedItem);
        EXPECT_EQ(s.rooms.drawing().shownodenumber, c.shown);
        EXPECT_EQ(s.menus.moveNumberItem, c.numberItem);
    }
}

TEST(Autoplay, StepsEverySpeedSeconds) {
    test::StudyRooms s;
    s.settings.values["autoplayspeed"] = "3";
    Autoplay autoplay(s.rooms, s.settings, s.hooks, s.menus);
    GoBrowser& w = s.open(test::lineRecord(10));
    // From the root, move 0, the first step lands on move 1.
    w.moveBy(-999);
    autoplay.playStop();
    EXPECT_TRUE(w.autoplay.on);
    EXPECT_FALSE(w.online.mayAct);
    // The first tick steps at once, then one step follows every 3 ticks, on ticks 1, 4 and 7; the
    // window may not act online while autoplay runs.
    EXPECT_EQ(ticks(autoplay, w, 7), (std::vector<int>{1, 1, 1, 2, 2, 2, 3}));
    // A new speed counts from the next step on.
    autoplay.setAutoplayspeed(1);
    EXPECT_EQ(s.settings.values["autoplayspeed"], "1");
    EXPECT_EQ(s.menus.speedItem, 0);
    // The countdown of 3 set at tick 7 runs out at tick 10, which steps to move 4; after that each
    // tick steps, reaching move 5 at tick 11.
    EXPECT_EQ(ticks(autoplay, w, 4), (std::vector<int>{3, 3, 4, 5}));
    autoplay.setPaused(true);
    // Paused ticks leave the position as it is.
    EXPECT_EQ(ticks(autoplay, w, 2), (std::vector<int>{5, 5}));
    autoplay.playStop();  // also ends the pause
    EXPECT_FALSE(autoplay.paused());
    EXPECT_FALSE(w.autoplay.on);
    EXPECT_TRUE(w.online.mayAct);
    // Once stopped, ticks move nothing, and the window may act online again.
    EXPECT_EQ(ticks(autoplay, w, 2), (std::vector<int>{5, 5}));
}

TEST(Autoplay, ABroadcastWindowTakesANewSpeedAtOnce) {
    test::StudyRooms s;
    Autoplay autoplay(s.rooms, s.settings, s.hooks, s.menus);
    GoBrowser& w = s.open(test::lineRecord(10));
    // The countdown is set by hand so that a reset can be told apart from one left alone.
    w.autoplay.countdown = 9;
    autoplay.setAutoplayspeed(5);
    // An ordinary window keeps its running countdown, while a window with room letter "B" takes
    // the new speed as its countdown at once.
    EXPECT_EQ(w.autoplay.countdown, 9);
    w.online.roomLetter = "B";
    autoplay.setAutoplayspeed(4);
    EXPECT_EQ(w.autoplay.countdown, 4);
    autoplay.setAutoplayspeed(0);
    // A speed of 0 is not kept; the speed falls back to 2 rather than staying at the 4 set before.
    EXPECT_EQ(autoplay.speed(), 2);
}

// Every variation in document order: the main line to its end, the variation from move 20,
// then the root, where the window stays with autoplay on.
TEST(Autoplay, PlaysEveryVariationAndRestsAtTheRoot) {
    test::StudyRooms s;
    s.settings.values["autoplayspeed"] = "1";
    Autoplay autoplay(s.rooms, s.settings, s.hooks, s.menus);
    // As the expected list below shows, this record has a 25-move main line and a 3-move variation
    // that branches at move 20.
    GoBrowser& w = s.open(test::lineRecord(25, 20, 3));
    w.moveBy(-999);
    autoplay.playStop();
    std::vector<std::string> visited;
    for (int i = 0; i < 40; ++i) {
        autoplay.onTick();
        visited.push_back(std::to_string(moveNumber(w.current())) + "." +
                          std::to_string(variationIndex(w.current())));
    }
    std::vector<std::string> expected;
    for (int m = 1; m <= 25; ++m) expected.push_back(std::to_string(m) + ".1");
    // The variation's first node is the second child at move 20, so its index is 2; its later
    // nodes are only children, with index 1.
    for (int m = 20; m <= 22; ++m) expected.push_back(std::to_string(m) + (m == 20 ? ".2" : ".1"));
    while (expected.size() < visited.size()) expected.push_back("0.1");
    EXPECT_EQ(visited, expected);
    EXPECT_TRUE(w.autoplay.on);
    EXPECT_EQ(&w.current(), &w.root());
    EXPECT_EQ(s.study.tabs.iconChanges, 0) << "the study room's tab icons are not drawn";
}

TEST(Autoplay, ATeachersAutoplayIsSentToThePupils) {
    test::StudyRooms s;
    s.settings.values["autoplayspeed"] = "1";
    Autoplay autoplay(s.rooms, s.settings, s.hooks, s.menus);
    // A game-room board with room letter "T" and game id "07" sends each of its actions with the
    // prefix "YZ07".
    GoBrowser& w = s.open(test::lineRecord(2, 2, 1), Room::Game, TabKind::newIgame, Role::Playing);
    w.online.roomLetter = "T";
    w.online.gameId = "07";
    w.online.phase = Phase::OwnsBoard;
    w.moveBy(-999);
    autoplay.playStop();
    // Starting sets the countdown to the speed and turns comments on.
    EXPECT_EQ(w.autoplay.countdown, 1);
    EXPECT_TRUE(w.view.showComments);
    // Three steps, to move 1, move 2 and the variation's move 2, are followed by the root, where
    // the last ticks stay.
    EXPECT_EQ(ticks(autoplay, w, 6), (std::vector<int>{1, 2, 2, 0, 0, 0}));
    const std::string step = "YZ07XY05" + countText(1);
    EXPECT_EQ(s.hooks.sent,
              (std::vector<std::string>{"YZ07XY16", step, step, "YZ07XY11", "YZ07XY11"}));
    EXPECT_EQ(w.view.tabIcon, kTabIconActive);
    autoplay.playStop();
    // Stopping sends one last command and turns comments off again.
    EXPECT_EQ(s.hooks.sent.back(), "YZ07XY15");
    EXPECT_FALSE(w.view.showComments);
    // The three "stone" events match the three steps; the voice and recorder are stopped both when
    // autoplay starts and when it stops.
    EXPECT_EQ(s.hooks.events, (std::vector<std::string>{
                                  "stop voice", "stop recorder", "teaching autoplay on", "voice:1",
                                  "stone", "stone", "stone", "stop voice", "stop recorder",
                                  "end multi-record", "teaching autoplay off"}));
}

TEST(Autoplay, TheNextRecordOfTheTeachingRoom) {
    test::StudyRooms s;
    s.settings.values["autoplayspeed"] = "1";
    Autoplay autoplay(s.rooms, s.settings, s.hooks, s.menus);
    GoBrowser& w = s.open(test::lineRecord(1), Room::Game, TabKind::newIgame, Role::Playing);
    w.online.roomLetter = "T";
    int loaded = 0;
    // The hook loads a 3-move record the first time and refuses every later call, so the count
    // shows how often autoplay asked for another record.
    s.hooks.nextRecord = [&](GoBrowser& window) {
        if (loaded++ > 0) return false;
        return window.loadFromText(test::lineRecord(3));
    };
    w.moveBy(-999);
    autoplay.playStop();
    // Move 1 ends the first record, so the next tick loads the new record at move 0 and three
    // steps play it through; the refused second request then leaves the window at the root.
    EXPECT_EQ(ticks(autoplay, w, 7), (std::vector<int>{1, 0, 1, 2, 3, 0, 0}));
    EXPECT_EQ(loaded, 2);
}

TEST(Autoplay, OnlineRoomsReplayOnlyWhileLoggedIn) {
    test::StudyRooms s;
    s.settings.values["autoplayspeed"] = "1";
    Autoplay autoplay(s.rooms, s.settings, s.hooks, s.menus);
    GoBrowser& watched =
        s.open(test::lineRecord(5), Room::Observation, TabKind::obgame, Role::Observing);
    GoBrowser& game = s.open(test::lineRecord(5), Room::Game, TabKind::newIgame, Role::Playing);
    GoBrowser& studied = s.open(test::lineRecord(5));
    for (GoBrowser* w : {&watched, &game, &studied}) {
        w->moveBy(-999);
        w->autoplay.on = true;
    }
    // Off line, observed boards do not step, while study records still replay.
    s.hooks.online = false;
    autoplay.onTick();
    EXPECT_EQ(moveNumber(watched.current()), 0);
    EXPECT_EQ(moveNumber(studied.current()), 1) << "records replay off line too";
    s.hooks.online = true;
    autoplay.onTick();
    EXPECT_EQ(moveNumber(watched.current()), 1);
    // This game-room window has no room letter "T", so it does not replay even on line.
    EXPECT_EQ(moveNumber(game.current()), 0) << "only teaching boards of the game room";
    EXPECT_EQ(moveNumber(studied.current()), 2);

    // With the observation room shown, toggleObserved turns off the autoplay that was on in the
    // watched window.
    s.rooms.showRoom(Room::Observation);
    autoplay.toggleObserved();
    EXPECT_FALSE(watched.autoplay.on);
}

TEST(Autoplay, NumberedMovesMenu) {
    test::StudyRooms s;
    Autoplay autoplay(s.rooms, s.settings, s.hooks, s.menus);
    GoBrowser& w = s.open("(;SZ[9];B[aa];W[bb];B[cc])");
    // At the last move all three stones are on the board to be labelled.
    w.moveBy(999);
    GoBrowser teaching;
    teaching.online.roomLetter = "T";
    teaching.online.gameId = "07";
    s.hooks.teachingRoom = &teaching;

    // The answer 800 is held at 500 and stored; every stone is labelled with its move number, and
    // because a teaching room is set, the number is sent to it.
    s.menus.answers = {u"800"};
    autoplay.chooseMoveNumberItem(Autoplay::kCustomItem);
    EXPECT_EQ(s.rooms.drawing().shownodenumber, 500);
    EXPECT_EQ(s.settings.values["shownodenumber"], "500");
    EXPECT_EQ(s.menus.moveNumberItem, Autoplay::kCustomItem);
    EXPECT_EQ(s.study.board.labels(), "aa:1 bb:2 cc:3");
    EXPECT_EQ(s.hooks.sent, std::vector<std::string>{"YZ07XY17" + countText(500)});

    // A cancelled dialog, an empty answer and text that is not a number each leave 500 unchanged.
    s.menus.answers = {std::nullopt, u"", u"many"};
    for (int i = 0; i < 3; ++i) autoplay.chooseMoveNumberItem(Autoplay::kCustomItem);
    EXPECT_EQ(s.rooms.drawing().shownodenumber, 500);
    autoplay.chooseMoveNumberItem(0);
    EXPECT_EQ(s.rooms.drawing().shownodenumber, 0);
    // With numbers off, the last stone, cc, is marked by a cross at 3,3 instead.
    EXPECT_TRUE(s.study.board.crossAt(3, 3));
    s.hooks.online = false;
    autoplay.chooseMoveNumberItem(2);
    // Off line, choosing item 2 sends nothing, so only the two earlier sends remain.
    EXPECT_EQ(s.hooks.sent.size(), 2u);

    s.menus.answers = {u"0"};
    autoplay.chooseSpeedItem(Autoplay::kCustomItem);
    // A custom speed of 0 is refused and 2 stays.
    EXPECT_EQ(autoplay.speed(), 2);
    autoplay.chooseSpeedItem(5);
    // Item 5 gives a speed of 7 seconds.
    EXPECT_EQ(autoplay.speed(), 7);
}

}  // namespace
}  // namespace veld
