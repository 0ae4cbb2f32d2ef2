/*
 * Checks writeStandardSgf, which writes a tree and its RecordInfo as SGF. FF[4], CA[UTF-8], GM[1]
 * and SZ come first, then the game information, then the root's remaining properties, setup,
 * markup and comment. Each group of variations goes in parentheses. The last test writes a tree it
 * has read and reads the result back with readPlainSgf.
 */
#include "go/sgf/sgf_standard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "go/model/tree.h"
#include "go/sgf/record_info.h"
#include "go/sgf/sgf_reader.h"
#include "go/sgf_tree_text.h"
#include "protocol/text_table.h"

namespace veld {
namespace {

using test::treeText;

// The black name holds a "]" and a "\" to be escaped, and a non-ASCII character to be written as
// UTF-8.
RecordInfo sampleInfo() {
    RecordInfo info;
    info.setBlackName(u"黑 ]\\");
    info.setWhiteName(u"White");
    info.setBlackRank(u"9d");
    info.setEventName(u"Cup");
    info.date = "2009-03-07";
    info.setResultCode("W+3.5", TextTable::builtIn());
    info.komi = "6.5";
    info.handicap = 2;
    info.boardSize = 13;
    return info;
}

// Points print as letters counted from 1, so (4, 4) is dd and (10, 10) is jj, and the move at (0,
// 0) is a pass, W[]. In the label, ":" and "]" are escaped. TR and SQ each gather their points,
// and b's two children become two variations.
TEST(StandardWriter, WritesGameInformationAndTheTree) {
    auto root = std::make_unique<Node>();
    addSetupStone(*root, kBlack, 4, 4);
    addSetupStone(*root, kBlack, 10, 10);
    Node& b = addMove(*root, kBlack, 3, 3);
    addMarkup(b, "cc", u"A:]");
    addMarkup(b, "dd", std::u16string(1, kTriangleMark));
    addMarkup(b, "ee", std::u16string(1, kSquareMark));
    addMarkup(b, "ff", std::u16string(1, kTriangleMark));
    b.comment = u"x]y\\z";
    addMove(b, kWhite, 0, 0);
    addMove(b, kWhite, 5, 5);
    EXPECT_EQ(writeStandardSgf(*root, sampleInfo()),
              "(;FF[4]CA[UTF-8]GM[1]SZ[13]PB[\xE9\xBB\x91 \\]\\\\]PW[White]BR[9d]EV[Cup]"
              "DT[2009-03-07]RE[W+3.5]KM[6.5]HA[2]\n"
              "AB[dd][jj];B[cc]LB[cc:A\\:\\]]TR[dd][ff]SQ[ee]C[x\\]y\\\\z]\n"
              "(;W[])\n"
              "(;W[ee]))\n");
}

// The info's name replaces the root's PB, and the root's HA and FF are not written. KM[0] comes
// from the empty info. RO and XZ are kept, with the two XZ values joined in one property, while
// the mixed-case Xz is not written.
TEST(StandardWriter, WritesTheRootsOtherPropertiesAndLeavesCommentsOutOnRequest) {
    auto root = std::make_unique<Node>();
    root->properties = {{"PB", u"old"}, {"RO", u"3"},  {"Xz", u"?"}, {"HA", u"9"},
                        {"XZ", u"a]"},  {"XZ", u"中"}, {"FF", u"3"}};
    root->comment = u"c";
    addMove(*root, kBlack, 1, 1).comment = u"d";
    RecordInfo info;
    info.setBlackName(u"new");
    EXPECT_EQ(writeStandardSgf(*root, info),
              "(;FF[4]CA[UTF-8]GM[1]SZ[19]PB[new]KM[0]RO[3]XZ[a\\]][\xE4\xB8\xAD]\n"
              "C[c];B[aa]C[d])\n");
    EXPECT_EQ(writeStandardSgf(*root, info, SgfWriteMode::WithoutComments).find("C["),
              std::string::npos);
}

TEST(StandardWriter, ReadsBackAsPlainSgf) {
    const std::string original =
        "(;SZ[13]PB[中]AB[aa][bb:cc]AW[mm]C[a\\]b];B[cc]LB[cc:Q]TR[dd]SQ[ee](;W[];B[])(;W[dd]))";
    const SgfReadResult first = readPlainSgf(original);
    ASSERT_TRUE(first.ok());
    const RecordInfo info = RecordInfo::fromRoot(*first.root, first.boardSize, false);
    // sortSetup is used because the writer may order setup points differently from the reader.
    const SgfReadResult again = readPlainSgf(writeStandardSgf(*first.root, info));
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.boardSize, 13);
    EXPECT_EQ(lookupProperty(*again.root, "PB"), u"中");
    EXPECT_EQ(treeText(*again.root, {.sortSetup = true}),
              treeText(*first.root, {.sortSetup = true}));
}

}  // namespace
}  // namespace veld
