/*
 * Tests how BoardMouse turns a click on the board picture into a board edit, a message to the
 * server, the opponent or a teaching room, or a right-button menu, depending on the window's role,
 * on-line phase and room page. The fixture gives BoardMouse a FakeHost, used as both its hosts,
 * and a FakeSender, which log every call as text in order, so each test compares those whole logs.
 * Windows come from study() or game() built from SGF text, and left() and right() click at pixels
 * from the shared 19-line geometry. quiet() holds only when every log is still empty.
 */
#include "go/window/board_mouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_room.h"
#include "protocol/points.h"

namespace veld {
namespace {

class FakeHost : public BoardMouseHost, public GameBoardHost {
  public:
    void playClickSound() override { events.push_back("sound"); }
    void showGameMenu(GoBrowser&, PixelPoint at,
                      std::span<const std::u16string> information) override {
        // The menu's pixel is logged so tests can check where it opens, which need not be the
        // clicked pixel.
        events.push_back("game menu " + where(at));
        menu.assign(information.begin(), information.end());
    }
    void showStudyMenu(GoBrowser&, PixelPoint at) override {
        events.push_back("study menu " + where(at));
    }
    // These terms show up in the game menu as the 30-second and 3-period lines.
    ByoYomiTerms byoYomi(const GoBrowser&) const override { return {30, 3}; }
    std::u16string ownName() const override { return u"me"; }
    void stopCountdown(GoBrowser&) override { events.push_back("stop countdown"); }
    void setPassEnabled(GoBrowser&, bool enabled) override {
        events.push_back(enabled ? "pass on" : "pass off");
    }
    void setTabIcon(GoBrowser&, int icon) override {
        events.push_back("tab icon " + std::to_string(icon));
    }

    // Tests compare the whole vector, so both the order and the count of calls matter.
    std::vector<std::string> events;
    std::vector<std::u16string> menu;

  private:
    static std::string where(PixelPoint p) {
        return std::to_string(p.x) + "," + std::to_string(p.y);
    }
};

class FakeSender : public BoardSender {
  public:
    void sendToServer(std::string_view text) override { server.emplace_back(text); }
    void sendToOpponent(const GoBrowser&, std::string_view body) override {
        opponent.emplace_back(body);
    }
    void teachBroadcast(GoBrowser&, std::string_view command) override {
        teaching.emplace_back(command);
    }

    std::vector<std::string> server, opponent, teaching;
};

// A 19-line board in a 400 x 380 picture: point (x, y) at pixel (20 x, 20 y - 10).
struct Mouse : ::testing::Test {
    FakeHost host;
    FakeSender sender;
    // host and sender are declared above mouse, so they are built before they are passed to it;
    // the same FakeHost fills both host roles.
    BoardMouse mouse{host, host, sender};
    // Spacing 20 with origin (20, 10): point (4, 4) is pixel (80, 70), the pixel the right-button
    // checks reuse.
    const BoardGeometry geometry = BoardGeometry::layout(400, 19, 380);
    DrawingSettings drawing;
    testing::FakeGameClocks clock;

    std::unique_ptr<GoBrowser> study(std::string_view sgf = "(;SZ[19])") {
        auto w = std::make_unique<GoBrowser>(drawing);
        // The load error is printed only when loading fails, to explain a bad SGF string in a
        // test.
        EXPECT_TRUE(w->loadFromText(sgf)) << w->loadError();
        w->online.mayAct = true;
        return w;
    }
    // The user's game in the game room, black to play.
    std::unique_ptr<GoBrowser> game(Phase phase, std::string_view sgf = "(;SZ[19])") {
        auto w = study(sgf);
        w->role = Role::Playing;
        w->online.phase = phase;
        // The game id "01" is the one that appears in every expected server and opponent message
        // below.
        w->online.gameId = "01";
        w->online.roomLetter = "5";
        w->online.clock = &clock;
        // These bytes are expected at the end of a Playing move's server text, and only there.
        clock.report = "\x05\x06\x07";
        return w;
    }
    void left(GoBrowser* w, int x, int y, Room page = Room::Game) {
        // The click lands exactly on the point's pixel, so each left() hits a point.
        mouse.mouseDown(w, page, geometry, MouseButton::Left, geometry.pointToPixel(x, y));
    }
    void right(GoBrowser* w, PixelPoint at, Room page = Room::Game) {
        mouse.mouseDown(w, page, geometry, MouseButton::Right, at);
    }
    bool quiet() const {
        return host.events.empty() && sender.server.empty() && sender.opponent.empty() &&
               sender.teaching.empty();
    }
};

TEST_F(Mouse, NothingWithoutAWindowInBlockedPhasesOrOnRecordPages) {
    left(nullptr, 4, 4);
    right(nullptr, {80, 70});
    EXPECT_TRUE(quiet());
    struct Case {
        Phase phase;
        Room page;
    };
    const Case cases[] = {
        {Phase::AwaitingCount, Room::Game},
        {Phase::OpponentAway, Room::Game},
        {Phase::Playing, Room::GameRecords},
        {Phase::Playing, Room::GameMarks},
    };
    for (const Case& c : cases) {
        auto w = game(c.phase);
        left(w.get(), 4, 4, c.page);
        right(w.get(), {80, 70}, c.page);
        EXPECT_TRUE(quiet()) << static_cast<int>(c.phase);
        // An empty (4, 4) shows the blocked click placed no stone, not just that it sent nothing.
        EXPECT_EQ(w->board().colourAt(4, 4), kEmpty);
    }
    // Left clicks only: a watching observer, and a window replaying its record.
    auto watching = game(Phase::Watching);
    left(watching.get(), 4, 4);
    auto replaying = study();
    replaying->autoplay.on = true;
    left(replaying.get(), 4, 4);
    EXPECT_TRUE(quiet());

    // A room of study windows only has nothing to do with an on-line window.
    BoardMouse studyOnly{host};
    auto playing = game(Phase::Playing);
    for (const MouseButton button : {MouseButton::Left, MouseButton::Right})
        studyOnly.mouseDown(playing.get(), Room::Study, geometry, button,
                            geometry.pointToPixel(4, 4));
    EXPECT_TRUE(quiet());
    EXPECT_EQ(playing->board().colourAt(4, 4), kEmpty);
}

TEST_F(Mouse, StudyClickEditsTheRecordAndSendsNothing) {
    auto w = study();
    left(w.get(), 4, 4);
    EXPECT_EQ(w->board().colourAt(4, 4), kBlack);
    EXPECT_EQ(host.events, std::vector<std::string>{"sound"});
    // A pixel between points, and one off the board: the click sound and nothing else.
    mouse.mouseDown(w.get(), Room::Study, geometry, MouseButton::Left, {20 - 11, 70});
    mouse.mouseDown(w.get(), Room::Study, geometry, MouseButton::Left, {395, 375});
    // One sound per left click, whether or not it hit a point, and only the first click placed a
    // stone.
    EXPECT_EQ(host.events, (std::vector<std::string>{"sound", "sound", "sound"}));
    EXPECT_EQ(w->board().occupiedPoints().size(), 1u);
    EXPECT_TRUE(sender.server.empty() && sender.teaching.empty());
}

TEST_F(Mouse, KoAndSuicideAreReportedInTheTextPane) {
    // The ko: black takes at cb, white may not take back at bb at once.
    auto w = study("(;SZ[19]AB[ba][ab][bc]AW[ca][db][cc][bb])");
    left(w.get(), 3, 2);
    ASSERT_EQ(w->board().colourAt(2, 2), kEmpty);
    // White's turn now: taking back at bb at once must be refused and the point left empty.
    left(w.get(), 2, 2);
    EXPECT_EQ(w->view.chatText, u"劫\r\n");
    EXPECT_EQ(w->board().colourAt(2, 2), kEmpty);

    auto s = study("(;SZ[19]AW[ba][ab])");
    // Black at aa would have no liberty between the white stones at ba and ab.
    left(s.get(), 1, 1);
    EXPECT_EQ(s->view.chatText, u"不能自盡！\r\n");
    EXPECT_EQ(s->board().colourAt(1, 1), kEmpty);
    EXPECT_TRUE(sender.server.empty());
}

TEST_F(Mouse, GameMoveGoesToTheServerWithTheColourFoldedInAndTheClock) {
    struct Case {
        Phase phase;
        int toPlay;
        std::string sent;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {Phase::Playing, kBlack, "PGA01wd\x05\x06\x07", {"sound", "tab icon 4", "pass off"}},
        {Phase::Playing, kWhite, "PGA01dd\x05\x06\x07", {"sound", "tab icon 4", "pass off"}},
        {Phase::Following, kBlack, "PGA01wd", {"sound", "tab icon 4"}},
        {Phase::OwnsBoard, kBlack, "PGA01wd", {"sound"}},
    };
    for (const Case& c : cases) {
        auto w = game(c.phase);
        w->toPlay = c.toPlay;
        // The fixture's logs are shared by all cases, so they are cleared before each click.
        host.events.clear();
        sender.server.clear();
        left(w.get(), 4, 4);
        EXPECT_EQ(sender.server, std::vector<std::string>{c.sent});
        EXPECT_EQ(host.events, c.events) << static_cast<int>(c.phase);
        EXPECT_EQ(w->board().colourAt(4, 4), c.toPlay);
    }
}

TEST_F(Mouse, MoveAfterPassesResumesPlay) {
    auto w = game(Phase::Playing);
    // Two passes in a row; a move must set the count back to 0 and announce that play goes on.
    w->online.passCount = 2;
    left(w.get(), 4, 4);
    EXPECT_EQ(w->online.passCount, 0);
    EXPECT_EQ(w->view.chatText, u"> me繼續著手\r\n");
    // The countdown stop and the first "pass off" come from resuming, ahead of the usual move
    // events.
    EXPECT_EQ(host.events, (std::vector<std::string>{"sound", "stop countdown", "pass off",
                                                     "tab icon 4", "pass off"}));
    EXPECT_EQ(sender.server.size(), 1u);
}

TEST_F(Mouse, TeachingRoomBroadcastsAndOtherEditsStayOffTheGameServer) {
    auto teaching = game(Phase::OwnsBoard);
    // Room letter "T" makes the move a teaching broadcast instead of a server message.
    teaching->online.roomLetter = "T";
    left(teaching.get(), 4, 4);
    EXPECT_EQ(sender.teaching, std::vector<std::string>{"XY02ddB"});
    EXPECT_TRUE(sender.server.empty());

    // A label put on the board of a game is no move: the server is not told.
    auto labelled = game(Phase::OwnsBoard);
    // With the Mark tool the click adds markup to the current node rather than playing a stone.
    labelled->tool = Tool::Mark;
    left(labelled.get(), 5, 5);
    EXPECT_EQ(labelled->current().markup.size(), 1u);
    EXPECT_TRUE(sender.server.empty());
}

TEST_F(Mouse, MarkingDeadTellsTheOpponent) {
    // The white stones at ee and ef touch, so they form one group on points (5, 5) and (5, 6).
    auto w = game(Phase::MarkingDead, "(;SZ[19]AW[ee][ef])");
    left(w.get(), 5, 5);
    EXPECT_EQ(sender.opponent, std::vector<std::string>{"PGG01ee"});
    EXPECT_EQ(w->board().colourAt(5, 6), kEmpty);  // the whole group is taken off
    left(w.get(), 1, 1);                           // an empty point: nothing
    EXPECT_EQ(sender.opponent.size(), 1u);
    EXPECT_TRUE(sender.server.empty());
}

TEST_F(Mouse, RightButtonOpensTheWindowsMenu) {
    auto w = game(Phase::Playing, "(;SZ[19];B[ba];W[aa];B[ab])");
    // Only the third move takes a stone, the white one at aa, so the menu's white count of 1 shows
    // the window reached the record's end.
    w->moveBy(999);
    w->info.komi = "6.5";
    w->info.handicap = 2;
    w->info.resultText = u"黑中盤勝";
    right(w.get(), {100, 120});
    // For this game the menu is logged 40 pixels below the clicked pixel; the study menu below
    // opens at the click itself.
    EXPECT_EQ(host.events, std::vector<std::string>{"game menu 100,160"});
    EXPECT_EQ(host.menu,
              (std::vector<std::u16string>{u"黑被提子數0", u"白被提子數1", u"結果黑中盤勝",
                                           u"讀秒時間30秒", u"讀秒次數3", u"讓子2", u"貼目6.5"}));

    host.events.clear();
    auto s = study();
    right(s.get(), {100, 120}, Room::Study);
    EXPECT_EQ(host.events, std::vector<std::string>{"study menu 100,120"});

    host.events.clear();
    // Neither a window in ConfirmingCount nor a click on the pattern search page opens a menu.
    s->online.phase = Phase::ConfirmingCount;
    right(s.get(), {100, 120}, Room::Study);
    right(w.get(), {100, 120}, Room::PatternSearch);
    EXPECT_TRUE(quiet());
}

}  // namespace
}  // namespace veld
