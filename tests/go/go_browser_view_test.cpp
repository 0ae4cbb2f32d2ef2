/*
 * Checks what a shown GoBrowser draws into a FakeRoom: the last-move cross, numbers on recent
 * moves, markup and next-move marks, the move number caption, the comment and chat pane, and the
 * player rows and clocks. Each test connects the window with showIn, moves through the record and
 * reads back what the fakes recorded. Comparing room.board.picture() with picture(w->board())
 * checks that the drawing and the model agree. A DrawingSettings passed at construction sets how
 * many recent moves carry numbers. One test hands the fakes over without showIn and expects every
 * draw counter to stay at zero until the window is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "go/diagram.h"
#include "go/go_browser_fixture.h"
#include "go/window/go_browser.h"

namespace veld {
namespace {

using test::picture;
using test::windowWith;

constexpr std::string_view kFiveMoves = "(;SZ[5];B[aa];W[bb];B[cc];W[dd];B[ee])";

TEST(GoBrowserView, TheLastMoveCarriesACross) {
    auto w = windowWith(kFiveMoves);
    testing::FakeRoom room;
    test::showIn(*w, room);
    w->moveBy(3);
    EXPECT_TRUE(room.board.crossAt(3, 3));
    EXPECT_FALSE(room.board.crossAt(2, 2));
    w->step(+1);
    EXPECT_TRUE(room.board.crossAt(4, 4));
    EXPECT_FALSE(room.board.crossAt(3, 3));
    w->step(-1);
    EXPECT_TRUE(room.board.crossAt(3, 3));
    EXPECT_EQ(room.board.picture(), picture(w->board()));
    // With the default DrawingSettings no move numbers are drawn, so the board has no labels.
    EXPECT_EQ(room.board.labels(), "");
}

TEST(GoBrowserView, TheLastMovesCarryTheirNumbers) {
    // DrawingSettings{3} numbers the three most recent moves.
    DrawingSettings three{3};
    auto w = windowWith(kFiveMoves, three);
    testing::FakeRoom room;
    test::showIn(*w, room);
    w->moveBy(5);
    EXPECT_EQ(room.board.labels(), "cc:3 dd:4 ee:5");
    // After a step back the numbered moves slide from 3 to 5 down to 2 to 4, and the full redraw
    // below must give the same labels as this step-wise update.
    w->step(-1);
    EXPECT_EQ(room.board.labels(), "bb:2 cc:3 dd:4");
    w->redrawAll();
    EXPECT_EQ(room.board.labels(), "bb:2 cc:3 dd:4");
}

TEST(GoBrowserView, NumberingStopsAtACapturedStone) {
    DrawingSettings six{6};
    // White's aa (move 3) is taken by black's ba (move 4).
    auto w = windowWith("(;SZ[5];B[cc];B[ab];W[aa];B[ba];W[ee];B[dd])", six);
    testing::FakeRoom room;
    test::showIn(*w, room);
    // A full redraw after the move makes the labels below come from walking back from the current
    // node.
    w->moveBy(6);
    w->redrawAll();
    // Walking back from move 6 numbers 6, 5 and 4 and stops at the captured move 3, so move 2
    // stays plain; move 1, the sixth last, is numbered as the oldest of the window of six.
    EXPECT_EQ(room.board.labels(), "ba:4 cc:1 dd:6 ee:5");
    EXPECT_EQ(room.board.picture(), picture(w->board()));
}

TEST(GoBrowserView, MoveNumberButtonAndComments) {
    auto w = windowWith("(;SZ[9];B[aa]C[first](;W[bb])(;W[cc]C[second]))");
    testing::FakeRoom room;
    w->view.showComments = true;
    test::showIn(*w, room);
    w->moveBy(1);
    // The first move is an only child, so its caption is the bare number; the second move has two
    // variations, so its caption adds the variation index after a dash.
    EXPECT_EQ(room.moveNumber.caption, u"1");
    EXPECT_EQ(room.textPane.content, u"first");
    w->step(+1);
    EXPECT_EQ(room.moveNumber.caption, u"2-1");
    // The first variation has no comment, so the pane is emptied instead of keeping the previous
    // text.
    EXPECT_EQ(room.textPane.content, u"");
    w->switchVariation();
    EXPECT_EQ(room.moveNumber.caption, u"2-2");
    EXPECT_EQ(room.textPane.content, u"second");
}

TEST(GoBrowserView, AnEditedCommentIsSavedWhenMovingOn) {
    auto w = windowWith("(;SZ[9];B[aa];W[bb];B[cc])");
    testing::FakeRoom room;
    w->view.showComments = true;
    test::showIn(*w, room);
    w->moveBy(1);
    // Typing marks the pane as edited; moving on writes its text into the node being left, and the
    // pane then shows the new node's own comment, which is empty here.
    room.textPane.type(u"a fine move");
    w->moveBy(1);
    EXPECT_EQ(w->current().parent->comment, u"a fine move");
    EXPECT_EQ(w->current().comment, u"");
    room.textPane.type(u"");  // an emptied pane does not clear a comment
    w->moveBy(-1);
    EXPECT_EQ(w->current().comment, u"a fine move");
    EXPECT_EQ(room.textPane.content, u"a fine move");
    // Back on the node, the pane holds the stored comment and is no longer marked as edited.
    EXPECT_FALSE(room.textPane.edited);
}

TEST(GoBrowserView, AppendMessageGoesToThePaneTheChatTextAndTheComment) {
    auto w = windowWith("(;SZ[9];B[aa])");
    testing::FakeRoom room;
    // With Role::Playing, a message goes to the pane, to the chat text and to the current node's
    // comment, each time followed by a line end.
    w->role = Role::Playing;
    test::showIn(*w, room);
    w->moveBy(1);
    w->appendMessage(kTextRed, u"> game resumed");
    ASSERT_EQ(room.textPane.lines.size(), 1u);
    EXPECT_EQ(room.textPane.lines[0].colour, kTextRed);
    // What the user is typing stays in the input.
    EXPECT_EQ(room.chatInput.clears, 0);
    EXPECT_EQ(w->view.chatText, u"> game resumed\r\n");
    EXPECT_EQ(w->current().comment, u"> game resumed\r\n");

    // While hidden, the window still adds to the chat text but puts no new line in the pane.
    w->view.isShown = false;
    w->appendMessage(kTextBlack, u"hidden");
    EXPECT_EQ(room.textPane.lines.size(), 1u);
    EXPECT_EQ(w->view.chatText, u"> game resumed\r\nhidden\r\n");

    // Shown again, an on-line window's pane gets the chat text without its last line end.
    w->view.isShown = true;
    w->redrawAll();
    EXPECT_EQ(room.textPane.content, u"> game resumed\r\nhidden");
    EXPECT_GE(room.textPane.scrolls, 1);
    EXPECT_GE(room.chatInput.focuses, 2);
}

TEST(GoBrowserView, RedrawAllRefreshesPlayersAndClocks) {
    auto w = windowWith("(;SZ[9]PB[Ann]BR[2d]PW[Bob]WR[1d])");
    testing::FakeRoom room;
    testing::FakeGameClocks clock;
    w->online.clock = &clock;
    // The icon numbers are passed into the player rows unchanged.
    w->view.blackIcon = 73;
    w->view.whiteIcon = 74;
    w->role = Role::Playing;
    w->online.phase = Phase::Playing;
    test::showIn(*w, room);
    EXPECT_EQ(room.players.black, (PlayerRow{u"Ann", u"2d", 73}));
    EXPECT_EQ(room.players.white, (PlayerRow{u"Bob", u"1d", 74}));
    // In the Playing phase showIn refreshes the clocks once; after the phase changes to
    // MarkingDead, redrawAll leaves them alone.
    EXPECT_EQ(clock.refreshes, 1);
    w->online.phase = Phase::MarkingDead;
    w->redrawAll();
    EXPECT_EQ(clock.refreshes, 1);
}

TEST(GoBrowserView, MarkupIsShownOnItsNodeOnly) {
    // The labels belong to the node of B[aa]: leaving it clears them, returning brings them back,
    // and deleteAt on a labelled point removes only that label.
    auto w = windowWith("(;SZ[5];B[aa]LB[bb:A][cc:B];W[dd])");
    testing::FakeRoom room;
    test::showIn(*w, room);
    w->moveBy(1);
    EXPECT_EQ(room.board.labels(), "bb:A cc:B");
    w->step(+1);
    EXPECT_EQ(room.board.labels(), "");
    w->step(-1);
    EXPECT_EQ(room.board.labels(), "bb:A cc:B");
    // The point (2, 2) is bb, so only the label at cc remains.
    w->deleteAt(2, 2);
    EXPECT_EQ(room.board.labels(), "cc:B");
}

TEST(GoBrowserView, AWindowNotShownDrawsNothing) {
    auto w = windowWith(kFiveMoves);
    testing::FakeRoom room;
    // The views are handed over without showIn, so the window has fakes to draw into but is not
    // shown.
    w->view.views = room.views();
    w->view.showComments = true;
    w->moveBy(999);
    w->moveBy(-2);
    w->redrawAll();
    w->countScore();
    w->saveCommentEdit();
    // Moving, redrawing, counting the score and saving a comment edit all leave the draw counters
    // at zero and the caption at the fake's initial text.
    EXPECT_EQ(room.board.setups + room.board.stoneDraws + room.board.labelDraws, 0);
    EXPECT_EQ(room.moveNumber.caption, u"(never set)");
    EXPECT_EQ(room.textPane.clears + room.players.refreshes, 0);
    // Shown, it draws the position it has reached.
    test::showIn(*w, room);
    EXPECT_EQ(room.board.picture(), picture(w->board()));
    // moveBy(999) and then moveBy(-2) on five moves leaves move 3.
    EXPECT_EQ(room.moveNumber.caption, u"3");
}

}  // namespace
}  // namespace veld

namespace veld {
namespace {

TEST(GoBrowserView, BranchesMarkEachVariationsNextMoveAndTheTreeFollows) {
    auto w = test::windowWith("(;SZ[5];B[aa](;W[bb];B[dd])(;W[cc])(;W[aa]))");
    testing::FakeRoom room;
    test::showIn(*w, room);
    w->moveBy(1);
    // Two of the three next moves are on empty points; the third is on black's stone.
    const std::u16string white(1, kNextWhiteMark);
    EXPECT_EQ(room.board.labelAt(2, 2), white);
    EXPECT_EQ(room.board.labelAt(3, 3), white);
    // No mark is drawn on the occupied point aa.
    EXPECT_EQ(room.board.labelAt(1, 1), u"");
    // The tree view is handed both the root and the current node, and it is updated again on each
    // step.
    EXPECT_EQ(room.tree.shownRoot, &w->root());
    EXPECT_EQ(room.tree.shownCurrent, &w->current());

    // Choosing one takes every mark away; going back brings them again.
    w->step(+1);
    EXPECT_EQ(room.board.labels(), "");
    EXPECT_EQ(room.board.picture(), test::picture(w->board()));
    EXPECT_EQ(room.tree.shownCurrent, &w->current());
    w->step(-1);
    EXPECT_EQ(room.board.labelAt(3, 3), white);
    // The root has a single child, so back at the root no marks are shown.
    w->step(-1);
    EXPECT_EQ(room.board.labels(), "");
}

}  // namespace
}  // namespace veld
