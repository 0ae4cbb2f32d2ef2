/*
 * Drives the study-room menu through runStudyMenuItem on a record opened as a study tab in a
 * StudyRooms fixture, checking its captions, the dead-stone marking phase, counting and rotation.
 * Each test calls menu items in order and then reads back the boxes FakeDialogs recorded, the
 * window's phase, board colours and dead groups, and the labels on the study room's fake board.
 * Clicks only remove groups after MarkDead has started the marking phase, and both Count and
 * Rotate end that phase.
 */
#include "study/study_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_ports.h"
#include "go/window/go_browser.h"
#include "study/study_fixture.h"

namespace veld {
namespace {

// 9 x 9: a black wall on column e, a white wall on column f, and a white stone at bb inside
// black's side; komi 6.5.
constexpr const char* kEndOfGame =
    "(;SZ[9]KM[6.5]AB[ea][eb][ec][ed][ee][ef][eg][eh][ei]"
    "AW[fa][fb][fc][fd][fe][ff][fg][fh][fi][bb])";

TEST(StudyMenu, Captions) {
    EXPECT_EQ(studyMenuCaption(StudyMenuItem::ExplainCounting), u"預判輸贏說明");
    EXPECT_EQ(studyMenuCaption(StudyMenuItem::MarkDead), u"提子");
    EXPECT_EQ(studyMenuCaption(StudyMenuItem::UndoLastDead), u"復原");
    EXPECT_EQ(studyMenuCaption(StudyMenuItem::Count), u"點空");
    EXPECT_EQ(studyMenuCaption(StudyMenuItem::UndoAllDead), u"回復原形");
    EXPECT_EQ(studyMenuCaption(StudyMenuItem::Rotate), u"旋轉90度");
}

TEST(StudyMenu, MarkingDeadStonesCountingAndUndoing) {
    test::StudyRooms s;
    testing::FakeDialogs boxes;
    GoBrowser& w = s.open(kEndOfGame);

    // ExplainCounting shows one information box whose text names the captions of the marking and
    // counting items, 提子 and 點空.
    runStudyMenuItem(w, StudyMenuItem::ExplainCounting, boxes);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, testing::FakeDialogs::Kind::Information);
    EXPECT_NE(boxes.boxes[0].text.find(u"提子"), std::u16string::npos);
    EXPECT_NE(boxes.boxes[0].text.find(u"點空"), std::u16string::npos);

    // Left clicks on stones take groups off while marking; "復原" brings the last one back.
    runStudyMenuItem(w, StudyMenuItem::MarkDead, boxes);
    EXPECT_EQ(w.online.phase, Phase::MarkingDead);
    // (2, 2) is bb in kEndOfGame, the lone white stone on black's side, so in the marking phase a
    // click removes it and leaves the point empty.
    EXPECT_EQ(w.clickPoint(2, 2).kind, BoardClick::Kind::MarkedDead);
    EXPECT_EQ(w.board().colourAt(2, 2), kEmpty);
    runStudyMenuItem(w, StudyMenuItem::UndoLastDead, boxes);
    EXPECT_EQ(w.board().colourAt(2, 2), kWhite);
    // Clicking again after the undo marks the stone dead a second time, so the count below
    // includes this one capture.
    EXPECT_EQ(w.clickPoint(2, 2).kind, BoardClick::Kind::MarkedDead);

    // Black: 36 - 0 - 6.5; white: 27 - 1.
    runStudyMenuItem(w, StudyMenuItem::Count, boxes);
    // 36 - 0 - 6.5 = 29.5 against 27 - 1 = 26 leaves black 3.5 ahead, so the box text ends with
    // B+3.5 after a CRLF, and the same code goes into the record's result.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(boxes.boxes[1].text.ends_with(u"\r\nB+3.5"));
    EXPECT_EQ(w.info.resultCode, "B+3.5");
    EXPECT_EQ(w.online.phase, Phase::None);
    // The counted dead stone stays marked on the study board as an X label.
    EXPECT_EQ(s.study.board.labelAt(2, 2), u"X");
    EXPECT_EQ(w.clickPoint(6, 1).kind, BoardClick::Kind::Nothing);  // the marking is over
    // Counting sets the result code but writes nothing into the root comment.
    EXPECT_TRUE(w.root().comment.empty());

    // UndoAllDead puts every marked stone back, empties the dead list and removes the X labels
    // Count left; an empty string from checkInvariants is the pass.
    runStudyMenuItem(w, StudyMenuItem::UndoAllDead, boxes);
    EXPECT_EQ(w.board().colourAt(2, 2), kWhite);
    EXPECT_TRUE(w.deadGroups().empty());
    EXPECT_EQ(s.study.board.labels(), "");
    EXPECT_EQ(w.online.phase, Phase::None);
    EXPECT_EQ(w.checkInvariants(), "");
}

// Rotating while a group is marked dead first restores that group and leaves the marking phase,
// then turns the record a quarter turn and returns to the root, without showing any box.
TEST(StudyMenu, TurningTheRecordPutsTheDeadStonesBackFirst) {
    test::StudyRooms s;
    testing::FakeDialogs boxes;
    GoBrowser& w = s.open("(;SZ[9];B[aa];W[bb];B[cc])");
    // moveBy(999) runs past the last move and stops at the end of the three-move line.
    w.moveBy(999);
    runStudyMenuItem(w, StudyMenuItem::MarkDead, boxes);
    EXPECT_EQ(w.clickPoint(2, 2).kind, BoardClick::Kind::MarkedDead);

    runStudyMenuItem(w, StudyMenuItem::Rotate, boxes);
    EXPECT_TRUE(w.deadGroups().empty());
    EXPECT_EQ(w.online.phase, Phase::None);
    EXPECT_EQ(&w.current(), &w.root());
    const Node& first = *w.root().firstChild;
    // The first move, B[aa] at (1, 1), lands at (9, 1) on this 9 x 9 board.
    EXPECT_EQ(first.x, 9);
    EXPECT_EQ(first.y, 1);
    EXPECT_EQ(w.checkInvariants(), "");
    w.moveBy(999);
    // W[bb] at (2, 2) goes to (8, 2) by the same turn, (x, y) to (10 - y, x), and is white again
    // because the marking was undone.
    EXPECT_EQ(w.board().colourAt(8, 2), kWhite);
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace veld
