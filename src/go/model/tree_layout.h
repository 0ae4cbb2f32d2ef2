// The game tree as a grid, for a panel that draws every node of a record: a node's column is its
// depth (the root in column 0), its main line runs along one row, and each other variation takes
// the first row below that is free from the column of its branching node to the end of its own
// line, so that no line of the drawing crosses a node.
#pragma once

#include <unordered_map>
#include <vector>

#include "go/model/node.h"

namespace veld {

struct TreeCell {
    const Node* node = nullptr;
    int column = 0;
    int row = 0;
    int parent = -1;  // index of the parent's cell; -1 for the root

    bool operator==(const TreeCell&) const = default;
};

class RecordTreeLayout {
  public:
    RecordTreeLayout() = default;
    // Lays out the whole tree below root (iteratively: a long record costs no stack).
    explicit RecordTreeLayout(const Node& root);

    const std::vector<TreeCell>& cells() const { return cells_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The cell of a node of the tree; null for any other node.
    const TreeCell* cellOf(const Node* node) const;
    // The node drawn at the cell; null for an empty cell.
    const Node* nodeAt(int column, int row) const;

  private:
    std::vector<TreeCell> cells_;
    std::unordered_map<const Node*, int> index_;
    int columns_ = 0;
    int rows_ = 0;
};

}  // namespace veld
