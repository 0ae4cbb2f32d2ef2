// Ctrl+Z in the study room: edits taken back one by one, to the record and node before each.
#include "study/edit_history.h"

#include <gtest/gtest.h>

#include "go/window/go_browser.h"

namespace veld {
namespace {

TEST(EditHistory, EachEditIsTakenBackToTheRecordAndNodeBeforeIt) {
    GoBrowser w;
    ASSERT_TRUE(w.loadFromText("(;SZ[9];B[cc];W[gg])"));
    w.step(1);  // at B[cc]
    EditHistory history;
    // Playing below a node that has a child adds a variation.
    history.edit(w, [&] { w.playMove(5, 5, kWhite); });
    history.edit(w, [&] { w.addLabel(1, 1, u"A"); });
    EXPECT_EQ(w.board().colourAt(5, 5), kWhite);

    ASSERT_TRUE(history.undo(w));  // the label
    EXPECT_EQ(w.board().colourAt(5, 5), kWhite);
    EXPECT_TRUE(w.current().markup.empty());
    ASSERT_TRUE(history.undo(w));  // the move
    EXPECT_EQ(w.board().colourAt(5, 5), kEmpty);
    EXPECT_EQ(w.board().colourAt(3, 3), kBlack) << "back at the node it was played from";
    ASSERT_NE(w.current().firstChild, nullptr);
    EXPECT_EQ(w.current().firstChild->nextSibling, nullptr) << "the variation is gone";
    EXPECT_TRUE(w.checkInvariants().empty()) << w.checkInvariants();
    EXPECT_FALSE(history.undo(w));
}

TEST(EditHistory, AChangeThatChangesNothingLeavesNothingToTakeBack) {
    GoBrowser w;
    ASSERT_TRUE(w.loadFromText("(;SZ[9];B[cc])"));
    w.step(1);
    EditHistory history;
    history.edit(w, [&] { w.playMove(3, 3, kWhite); });  // an occupied point: refused
    history.edit(w, [] {});
    EXPECT_FALSE(history.canUndo(w));

    history.edit(w, [&] { w.playMove(4, 4, kWhite); });
    EXPECT_TRUE(history.canUndo(w));
    history.forget(&w);
    EXPECT_FALSE(history.undo(w));
}

}  // namespace
}  // namespace veld
