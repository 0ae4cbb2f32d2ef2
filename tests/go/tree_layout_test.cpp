// The game tree's grid: main lines along rows, each variation on the first row that keeps its
// connecting line clear of every node.
#include "go/model/tree_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "go/sgf/sgf_reader.h"

namespace veld {
namespace {

// One text line per row: "X" black, "O" white, "." a node without a move, " " no node.
std::vector<std::string> picture(const RecordTreeLayout& layout) {
    std::vector<std::string> rows(layout.rows(), std::string(layout.columns(), ' '));
    for (const TreeCell& c : layout.cells())
        rows[c.row][c.column] = c.node->colour > 0 ? 'X' : c.node->colour < 0 ? 'O' : '.';
    for (std::string& r : rows) r.erase(r.find_last_not_of(' ') + 1);
    return rows;
}

TEST(RecordTreeLayout, VariationsTakeTheFirstRowTheirLineCanReach) {
    const SgfReadResult read = readSgf(
        "(;GM[1]"
        "(;B[aa];W[bb](;B[cc];W[dd](;B[ee])(;B[ef]))(;B[ff]))"
        "(;B[gg];W[hh]))");
    ASSERT_TRUE(read.root);
    const RecordTreeLayout layout(*read.root);
    // The root's variation comes first and keeps column 2 down to row 1, so the variation
    // after W[bb] drops to row 2; the one after W[dd] finds row 1 free from column 4 on.
    EXPECT_EQ(picture(layout), (std::vector<std::string>{".XOXOX", " XO  X", "   X"}));

    const Node& ff = *read.root->firstChild->firstChild->firstChild->nextSibling;
    const TreeCell* cell = layout.cellOf(&ff);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->column, 3);
    EXPECT_EQ(cell->row, 2);
    EXPECT_EQ(layout.cells()[cell->parent].node, read.root->firstChild->firstChild.get());
    EXPECT_EQ(layout.nodeAt(3, 2), &ff);
    EXPECT_EQ(layout.nodeAt(0, 1), nullptr);
}

}  // namespace
}  // namespace veld
