/*
 * Checks how a GoBrowser holds a whole record: starting a new one or resetting it, reading it from
 * text or a file, writing it back, numbering its nodes and turning it a quarter turn. Each test
 * builds a window, either directly or through windowWith from a record text. It then compares the
 * tree as text through treeText, the stones through stoneList, or the record information fields.
 * Reading and rotating leave the cursor at the root, so tests step with moveBy before checking
 * later positions, and several end by expecting checkInvariants to return an empty string.
 */
#include "go/window/go_browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fakes/temp_folder.h"
#include "go/diagram.h"
#include "go/go_browser_fixture.h"
#include "go/sgf_tree_text.h"
#include "go/model/tree.h"
#include "protocol/wire.h"

namespace veld {
namespace {

using test::picture;
using test::treeText;
using test::windowWith;

TEST(GoBrowserRecord, NewRecordSizes) {
    // Each pair is the size asked for and the size expected: 20, 25 and 0 all come out as 19,
    // while 3 is kept.
    for (const auto& [asked, size] :
         {std::pair{9, 9}, {19, 19}, {3, 3}, {20, 19}, {25, 19}, {0, 19}}) {
        GoBrowser w;
        w.newRecord(asked);
        EXPECT_EQ(w.boardSize(), size) << asked;
        EXPECT_EQ(w.info.boardSize, size);
        EXPECT_EQ(&w.current(), &w.root());
        // A new record's tree is a bare root with no properties and no children.
        EXPECT_EQ(treeText(w.root()), "(;)");
    }
}

TEST(GoBrowserRecord, ResetRecordClearsTheRecordInformation) {
    // The WR[31k] rank is expected to read back as NR, so the rank fields are not empty before the
    // reset.
    auto w = windowWith("(;EV[Cup]PB[Black]BR[3d]PW[White]WR[31k]DT[2024]RE[W+R]KM[6.5];B[aa])");
    EXPECT_EQ(w->info.whiteRank, u"NR");
    // resetRecord resizes the board and empties each information field checked below, except
    // eventWritten, which becomes New.
    w->resetRecord(13);
    EXPECT_EQ(w->boardSize(), 13);
    EXPECT_EQ(w->info.eventWritten, "New");
    EXPECT_EQ(w->info.eventName, u"");
    EXPECT_EQ(w->info.blackName, u"");
    EXPECT_EQ(w->info.whiteRankWritten, "");
    EXPECT_EQ(w->info.resultCode, "");
    EXPECT_EQ(w->info.resultText, u"");
    EXPECT_EQ(w->info.date, "");
    EXPECT_EQ(w->info.komi, "");
    EXPECT_EQ(treeText(w->root()), "(;)");
}

TEST(GoBrowserRecord, LoadFromText) {
    GoBrowser w;
    // The expected tree below writes W[zz], which lies off the 9 by 9 board, as W[ii].
    ASSERT_TRUE(w.loadFromText("(;SZ[9]PB[Shusaku]KM[0];B[ee];W[zz])"));
    EXPECT_EQ(w.boardSize(), 9);
    EXPECT_EQ(w.info.blackName, u"Shusaku");
    EXPECT_EQ(treeText(w.root()), "(;;B[ee];W[ii])");
    EXPECT_EQ(&w.current(), &w.root());
    EXPECT_EQ(w.loadError(), "");

    // A text that is no record leaves the record as it was and says why.
    EXPECT_FALSE(w.loadFromText("(;B[e])"));
    EXPECT_EQ(w.loadedText, "(;B[e])");
    EXPECT_NE(w.loadError(), "");
    EXPECT_EQ(w.loadErrorAt().line, 1);
    EXPECT_EQ(treeText(w.root()), "(;;B[ee];W[ii])");
    EXPECT_FALSE(w.loadFromText("nothing"));

    // The record dialect, with a voice recording.
    ASSERT_TRUE(w.loadFromText("(;UX[1]PB[" + wideToHex(u"黑") + "];B[aa]VC[3]VD[abc])"));
    // The voice properties set hasVoice, the name written in hex reads back as the wide string,
    // and a record without SZ gets size 19.
    EXPECT_TRUE(w.info.hasVoice);
    EXPECT_EQ(w.info.blackName, u"黑");
    EXPECT_EQ(w.boardSize(), 19);
}

TEST(GoBrowserRecord, AMoveAtTheRootIsOnTheBoard) {
    // The root carries both a move and a setup stone, and both are expected on the board at the
    // start and again after stepping forward and back.
    auto w = windowWith("(;B[dd]AW[ee];W[cc])");
    EXPECT_EQ(test::stoneList(w->board()), "dd:X ee:O");
    w->moveBy(1);
    w->moveBy(-1);
    EXPECT_EQ(test::stoneList(w->board()), "dd:X ee:O");
    EXPECT_EQ(w->checkInvariants(), "");
}

TEST(GoBrowserRecord, SaveAndLoadFiles) {
    const testing::TempFolder scratch;
    const auto& folder = scratch.path();
    const auto path = folder / "record.sgf";

    auto w = windowWith("(;SZ[13]PB[B]PW[W]KM[5.5];B[aa]C[first];W[bb](;B[cc])(;B[dd]))");
    // Saving and reading back must give the same tree, size, komi and record text.
    ASSERT_TRUE(w->saveToFile(path, SgfWriteMode::Normal));
    GoBrowser read;
    ASSERT_TRUE(read.loadFromFile(path));
    EXPECT_EQ(read.fileName, path);
    EXPECT_EQ(treeText(read.root()), treeText(w->root()));
    EXPECT_EQ(read.boardSize(), 13);
    EXPECT_EQ(read.info.komi, "5.5");
    EXPECT_EQ(read.recordText(SgfWriteMode::Normal), w->recordText(SgfWriteMode::Normal));
    // WithoutComments writes no C property at all.
    EXPECT_EQ(w->recordText(SgfWriteMode::WithoutComments).find("C["), std::string::npos);

    // A failed load keeps the file name of the last good one.
    EXPECT_FALSE(read.loadFromFile(folder / "missing.sgf"));
    EXPECT_EQ(read.fileName, path);
    // Saving into a folder that does not exist reports failure.
    EXPECT_FALSE(w->saveToFile(folder / "no folder" / "x.sgf", SgfWriteMode::Normal));
}

TEST(GoBrowserRecord, RecordTextNumbersNodesForGotonode) {
    auto w = windowWith("(;SZ[9];B[aa];W[bb])");
    w->moveBy(2);
    w->playMove(3, 3, kBlack);
    // A move played in the window has no sequence number until recordText renumbers the tree. It
    // is then the fourth node in document order (root 1, aa 2, bb 3, the new move 4), which
    // Gotonode(4) finds.
    EXPECT_EQ(w->current().sequenceNumber, 0);
    w->recordText(SgfWriteMode::Normal);
    EXPECT_EQ(w->current().sequenceNumber, 4);
    w->moveBy(-999);
    ASSERT_TRUE(w->Gotonode(4));
    EXPECT_EQ(w->current().x, 3);
}

// A quarter turn clockwise: (x, y) to (N + 1 - y, x), for moves, setup stones, marks and every
// variation; passes stay passes. The record then replays as the turned game.
TEST(GoBrowserRecord, RotateRecord) {
    // With N = 9, AB[ba] at (2, 1) turns to (9, 2), written ib; the move ab at (1, 2) turns to (8,
    // 1), written ha; cc turns to gc; the variations ia and ii turn to ii and ai; the pass W[]
    // stays empty; and the markup is expected back as M[ia:^].
    auto w = windowWith("(;SZ[9]AB[ba]AW[ca]AM[aa^];B[ab];W[];B[cc]C[x](;W[ia])(;W[ii]))");
    w->moveBy(2);
    w->rotateRecord();
    // Rotating sends the cursor back to the root, even from move two.
    EXPECT_EQ(&w->current(), &w->root());
    EXPECT_EQ(treeText(w->root()), "(;AB[ib]AW[ic]M[ia:^];B[ha];W[];B[gc]C[x](;W[ii])(;W[ai]))");
    EXPECT_EQ(test::stoneList(w->board()), "ib:X ic:O");
    w->moveBy(999);
    EXPECT_EQ(test::stoneList(w->board()), "gc:X ha:X ib:X ic:O ii:O");
    EXPECT_EQ(w->checkInvariants(), "");

    // Captures kept by nodes played before the turn are turned with them.
    auto corner = windowWith("(;SZ[5]AB[ba];W[aa];B[ab])");
    corner->moveBy(999);
    corner->rotateRecord();
    corner->moveBy(999);
    EXPECT_EQ(test::stoneList(corner->board()), "da:X eb:X");
    EXPECT_EQ(corner->checkInvariants(), "");
}

}  // namespace
}  // namespace veld
