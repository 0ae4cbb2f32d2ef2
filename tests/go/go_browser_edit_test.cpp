/*
 * Tests editing a record through GoBrowser: playing and receiving moves, setup stones, deletion,
 * and clicks with each tool, role and phase. Each test builds a fresh window from SGF text with
 * windowWith, drives it, then compares treeText of the root, a board picture, or the clickPoint
 * result as turned into a short string by clicked. Many cases end by requiring checkInvariants to
 * return an empty string, so every edit must leave the window's state consistent.
 */
#include <gtest/gtest.h>

#include <string>

#include "go/diagram.h"
#include "go/go_browser_fixture.h"
#include "go/model/tree.h"
#include "go/sgf_tree_text.h"
#include "go/window/board_mouse.h"
#include "go/window/go_browser.h"
#include "protocol/points.h"

namespace veld {
namespace {

using test::diagram;

// A click as these tables write it: its board command, the point of a group marked dead, "k"
// for a ko, "s" for a suicide, "x" when the user may not act, empty for nothing.
std::string clicked(const BoardClick& click) {
    // The four special kinds map to fixed strings; MarkedDead gives the group's point as two
    // letters, so a click at (5, 5) reads "ee". Every other kind is passed to boardCommand.
    switch (click.kind) {
        case BoardClick::Kind::NotAllowed:
            return "x";
        case BoardClick::Kind::Ko:
            return "k";
        case BoardClick::Kind::Suicide:
            return "s";
        case BoardClick::Kind::MarkedDead:
            return pointCode(click.x, click.y);
        default:
            return boardCommand(click);
    }
}
using test::picture;
using test::windowWith;

TEST(GoBrowserEdit, PlayMove) {
    struct Case {
        int x, y, c;
        bool played;
    };
    auto w = windowWith("(;SZ[5]AB[cc])");
    // A zero coordinate makes a pass even when the other is on the board. The given colour is used
    // whatever the turn, so the expected tree has W twice in a row.
    for (const Case& c : {Case{0, 0, kBlack, true},                          // a pass
                          Case{3, 0, kWhite, true},                          // a pass as well
                          Case{3, 3, kWhite, false},                         // occupied
                          Case{6, 1, kWhite, false},                         // off the board
                          Case{-1, 2, kWhite, false}, Case{2, 2, 0, false},  // no colour
                          Case{2, 2, kWhite, true}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const Node* before = &w->current();
        EXPECT_EQ(w->playMove(c.x, c.y, c.c), c.played);
        // A played move moves current to a new node; a refused one leaves current where it was.
        EXPECT_EQ(&w->current() != before, c.played);
    }
    EXPECT_EQ(test::treeText(w->root()), "(;AB[cc];B[];W[];W[bb])");
}

TEST(GoBrowserEdit, APlayedMoveKeepsItsCapturesAndIsNotSearchedAgain) {
    auto w = windowWith("(;SZ[5]AB[ba][ab]AW[aa])");
    // captureSearches counts searches for captures; the two moves below must add exactly one each.
    const auto searches = w->captureSearches();
    ASSERT_TRUE(w->playMoveAt("bb", kBlack));  // no capture
    ASSERT_TRUE(w->playMoveAt("ac", kWhite));
    EXPECT_TRUE(w->current().applied);
    EXPECT_EQ(w->captureSearches() - searches, 2);
    auto* corner = windowWith("(;SZ[5]AB[ba]AW[aa])").release();
    // The raw pointer is released and adopted again so corner can be used unwrapped while owner
    // still deletes the window.
    std::unique_ptr<GoBrowser> owner(corner);
    ASSERT_TRUE(corner->playMove(1, 2, kBlack));  // takes the white corner stone
    EXPECT_EQ(test::pointList(corner->current().captures), "aa");
    EXPECT_EQ(corner->board().colourAt(1, 1), kEmpty);
    const auto afterMove = corner->captureSearches();
    // Stepping back restores the taken stone from the node's captures, and stepping forward
    // removes it again without a new search.
    corner->moveBy(-1);
    EXPECT_EQ(corner->board().colourAt(1, 1), kWhite);
    corner->moveBy(1);
    EXPECT_EQ(corner->board().colourAt(1, 1), kEmpty);
    EXPECT_EQ(corner->captureSearches(), afterMove);
}

// Move i goes to column i % 19 and row i / 19 * 2 + i % 2 (i = 1 is bb, i = 19 is ad), so no two
// moves share a point and row s stays free for the received moves.
std::string fortyMoves() {
    std::string sgf = "(;SZ[19]";
    for (int i = 0; i < 40; ++i) {
        sgf += i % 2 == 0 ? ";B[" : ";W[";
        sgf += static_cast<char>('a' + i % 19);
        sgf += static_cast<char>('a' + i / 19 * 2 + i % 2);
        sgf += ']';
    }
    return sgf + ")";
}

TEST(GoBrowserEdit, AReceivedMoveWhileLookingBackGoesToTheEndOfTheLine) {
    auto w = windowWith(fortyMoves());
    w->moveBy(10);
    const std::string atTen = picture(w->board());
    const Node* ten = &w->current();
    // A move received away from the end is appended to the main line, while current and the board
    // stay at move 10.
    EXPECT_TRUE(w->receiveMove("ss", kBlack));
    EXPECT_EQ(&w->current(), ten);
    EXPECT_EQ(picture(w->board()), atTen);
    EXPECT_EQ(mainLineLength(w->root()), 41);
    w->moveBy(999);
    EXPECT_EQ(moveNumber(w->current()), 41);
    EXPECT_EQ(w->board().colourAt(19, 19), kBlack);
    EXPECT_FALSE(w->receiveMove("zz", kWhite)) << "off the board";
    EXPECT_TRUE(w->receiveMove("rs", kWhite)) << "at the end: played at once";
    EXPECT_EQ(w->board().colourAt(18, 19), kWhite);
}

TEST(GoBrowserEdit, SetupStonesGoToTheRootAndShowAtOnce) {
    auto w = windowWith("(;SZ[5];B[aa];W[bb])");
    w->moveBy(2);
    // Setup stones land in the root even with current at move 2; the call with "x" ends up in
    // whiteSetup, as the expected lists show.
    EXPECT_TRUE(w->addSetupStone(3, 3, "B"));
    EXPECT_TRUE(w->addSetupStone(4, 4, "W"));
    EXPECT_TRUE(w->addSetupStone(5, 5, "x"));
    EXPECT_FALSE(w->addSetupStone(6, 1, kBlack));
    EXPECT_EQ(test::pointList(w->root().blackSetup), "cc");
    EXPECT_EQ(test::pointList(w->root().whiteSetup), "dd ee");
    EXPECT_EQ(test::stoneList(w->board()), "aa:X bb:O cc:X dd:O ee:O");
    // Four handicap stones do not fit a 5 x 5 board, so blackSetup keeps its one stone; on 19 x 19
    // they come in the order pd dp dd pp.
    w->placeHandicap(4);  // not on a 5 x 5 board
    EXPECT_EQ(w->root().blackSetup.size(), 1u);
    auto big = windowWith("(;SZ[19])");
    big->placeHandicap(4);
    EXPECT_EQ(test::pointList(big->root().blackSetup), "pd dp dd pp");
}

TEST(GoBrowserEdit, DeleteAtTakesMarkupThenSetupThenTheCurrentMove) {
    // cc holds both a black and a white setup stone, so deleteAt there shows which is taken first.
    auto w = windowWith("(;SZ[5]AB[cc]AW[cc];B[aa];W[bb])");
    w->moveBy(2);
    ASSERT_TRUE(w->addMark(2, 2));
    ASSERT_TRUE(w->addLabel(2, 2, u"A"));
    ASSERT_TRUE(w->deleteAt(2, 2));  // the first markup entry there
    ASSERT_EQ(w->current().markup.size(), 1u);
    EXPECT_EQ(w->current().markup[0].text, u"A");
    ASSERT_TRUE(w->deleteAt(2, 2));
    EXPECT_TRUE(w->current().markup.empty());
    EXPECT_FALSE(w->deleteAt(1, 1)) << "an earlier move's stone";
    // With the markup at bb gone, deleteAt goes to setup stones at the point, taking black before
    // white.
    ASSERT_TRUE(w->deleteAt(3, 3));  // the black setup stone first
    EXPECT_TRUE(w->root().blackSetup.empty());
    EXPECT_EQ(w->root().whiteSetup.size(), 1u);
    // Deleting the current move makes B[aa] current again with no child, and white is to play once
    // more.
    ASSERT_TRUE(w->deleteAt(2, 2));  // the current move
    EXPECT_EQ(w->current().x, 1);
    EXPECT_EQ(w->current().firstChild, nullptr);
    EXPECT_EQ(w->toPlay, kWhite);
    EXPECT_EQ(w->checkInvariants(), "");
}

// Clicks with each tool and phase: what they return and what the record becomes.
TEST(GoBrowserEdit, ClickPoint) {
    // result is the clicked string of the click, tree the record afterwards.
    struct Case {
        const char* name;
        Tool tool;
        Phase phase;
        int x, y;
        std::string result;
        std::string tree;
    };
    const std::string base = "(;SZ[5]AW[ee];B[cc])";
    for (const Case& c : {
             Case{"play", Tool::Play, Phase::None, 2, 2, "XY02bbW", "(;AW[ee];B[cc];W[bb])"},
             Case{"off the board", Tool::Play, Phase::None, 6, 2, "", "(;AW[ee];B[cc])"},
             Case{"on a stone", Tool::Play, Phase::None, 3, 3, "", "(;AW[ee];B[cc])"},
             // The tool's colour, whoever is to play.
             Case{"black setup", Tool::BlackStone, Phase::None, 1, 1, "XY03aaB",
                  "(;AB[aa]AW[ee];B[cc])"},
             Case{"white setup", Tool::WhiteStone, Phase::None, 1, 1, "XY03aaW",
                  "(;AW[ee aa];B[cc])"},
             Case{"label", Tool::Mark, Phase::None, 1, 1, "XY04aaA", "(;AW[ee];B[cc]M[aa:A])"},
             Case{"mark a stone", Tool::Mark, Phase::None, 5, 5, "XY08ee",
                  "(;AW[ee];B[cc]M[ee:^T])"},
             Case{"mark the current move", Tool::Mark, Phase::None, 3, 3, "", "(;AW[ee];B[cc])"},
             Case{"erase a stone", Tool::Erase, Phase::None, 3, 3, "XY09cc", "(;AW[ee])"},
             Case{"erase nothing", Tool::Erase, Phase::None, 1, 1, "XY09aa", "(;AW[ee];B[cc])"},
             Case{"mark dead", Tool::Play, Phase::MarkingDead, 5, 5, "ee", "(;AW[ee];B[cc])"},
             Case{"count on empty", Tool::Play, Phase::MarkingDead, 1, 1, "", "(;AW[ee];B[cc])"},
         }) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new window at B[cc] with mayAct set; without it every click
        // returns "x", as the check after the loop shows.
        auto w = windowWith(base);
        w->moveBy(1);
        w->online.mayAct = true;
        w->tool = c.tool;
        w->online.phase = c.phase;
        EXPECT_EQ(clicked(w->clickPoint(c.x, c.y)), c.result);
        EXPECT_EQ(test::treeText(w->root()), c.tree);
        EXPECT_EQ(w->checkInvariants(), "");
    }
    auto w = windowWith(base);
    EXPECT_EQ(clicked(w->clickPoint(1, 1)), "x") << "the user may not act";
}

TEST(GoBrowserEdit, ClickPointInAGame) {
    testing::FakeGameClocks clock;
    auto w = windowWith("(;SZ[9])");
    w->role = Role::Playing;
    w->online.phase = Phase::Playing;
    w->online.mayAct = true;
    w->toPlay = kBlack;
    w->online.clock = &clock;
    // In a played game the command carries the clock's report, the mover's clock is restarted, and
    // mayAct is cleared until the next turn, so the second click is refused.
    EXPECT_EQ(clicked(w->clickPoint(3, 4)), "XY02cdB" + clock.report);
    EXPECT_EQ(clock.restarted, std::vector<int>{kBlack});
    EXPECT_FALSE(w->online.mayAct);
    EXPECT_EQ(w->toPlay, kBlack) << "a player keeps his colour";
    EXPECT_EQ(clicked(w->clickPoint(4, 4)), "x");

    auto teacher = windowWith("(;SZ[9])");
    teacher->role = Role::Playing;
    // Owning the board, the player keeps mayAct, no clock takes part, and the turn passes to
    // white.
    teacher->online.phase = Phase::OwnsBoard;
    teacher->online.mayAct = true;
    EXPECT_EQ(clicked(teacher->clickPoint(3, 4)), "XY02cdB");
    EXPECT_TRUE(teacher->online.mayAct);
    EXPECT_EQ(teacher->toPlay, kWhite);

    auto pupil = windowWith("(;SZ[9])");
    pupil->role = Role::Observing;
    pupil->online.phase = Phase::Following;
    pupil->online.mayAct = true;
    pupil->toPlay = kWhite;
    // A follower plays the colour to move and then loses mayAct.
    EXPECT_EQ(clicked(pupil->clickPoint(3, 4)), "XY02cdW");
    EXPECT_FALSE(pupil->online.mayAct);
}

// A suicide leaves the record exactly as it was, the other variations included.
TEST(GoBrowserEdit, ASuicideClickChangesNothing) {
    // A white stone at aa would have no liberty between black's ba and ab, which makes it a
    // suicide.
    auto w = windowWith("(;SZ[5]AB[ba][ab];W[ee](;B[dd])(;B[cc]))");
    w->moveBy(1);
    w->online.mayAct = true;
    w->toPlay = kWhite;
    const std::string tree = test::treeText(w->root());
    const std::string board = picture(w->board());
    const Node* current = &w->current();
    EXPECT_EQ(clicked(w->clickPoint(1, 1)), "s");
    // The tree text, board picture and current node are all compared, so the sibling variations
    // must survive untouched.
    EXPECT_EQ(test::treeText(w->root()), tree);
    EXPECT_EQ(picture(w->board()), board);
    EXPECT_EQ(&w->current(), current);
}

TEST(GoBrowserEdit, LabelLettersFollowOneAnother) {
    auto w = windowWith("(;SZ[5])");
    w->online.mayAct = true;
    w->tool = Tool::Mark;
    EXPECT_EQ(clicked(w->clickPoint(1, 1)), "XY04aaA");
    EXPECT_EQ(clicked(w->clickPoint(2, 1)), "XY04baB");
    // After a label Z, the next click's command ends in a lowercase a.
    w->addLabel(3, 1, u"Z");
    EXPECT_EQ(clicked(w->clickPoint(4, 1)), "XY04daa");
}

}  // namespace
}  // namespace veld
