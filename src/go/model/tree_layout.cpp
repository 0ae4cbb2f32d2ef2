#include "go/model/tree_layout.h"

#include <algorithm>
#include <utility>

namespace veld {

RecordTreeLayout::RecordTreeLayout(const Node& root) {
    // The first free row of each column.
    std::vector<int> nextFree;
    // Lines still to place: their first node and the cell of the node they branch from.
    std::vector<std::pair<const Node*, int>> pending{{&root, -1}};
    std::vector<const Node*> line;
    while (!pending.empty()) {
        const auto [first, parent] = pending.back();
        pending.pop_back();
        line.clear();
        for (const Node* n = first; n; n = n->firstChild.get()) line.push_back(n);

        const int firstColumn = parent < 0 ? 0 : cells_[parent].column + 1;
        const int lastColumn = firstColumn + static_cast<int>(line.size()) - 1;
        if (static_cast<int>(nextFree.size()) <= lastColumn) nextFree.resize(lastColumn + 1, 0);
        // The branching node's column too: the line drops down it to its own row.
        int row = parent < 0 ? 0 : cells_[parent].row;
        for (int c = std::max(firstColumn - 1, 0); c <= lastColumn; ++c)
            row = std::max(row, nextFree[c]);
        for (int c = std::max(firstColumn - 1, 0); c <= lastColumn; ++c) nextFree[c] = row + 1;

        const int start = static_cast<int>(cells_.size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            const int up = i == 0 ? parent : start + static_cast<int>(i) - 1;
            index_.emplace(line[i], static_cast<int>(cells_.size()));
            cells_.push_back({line[i], firstColumn + static_cast<int>(i), row, up});
        }
        columns_ = std::max(columns_, lastColumn + 1);
        rows_ = std::max(rows_, row + 1);

        // The other variations of each node of the line, nearest the start first: pushed in
        // reverse, so that they are placed in order.
        for (std::size_t i = line.size(); i-- > 0;) {
            std::vector<const Node*> others;
            for (const Node* v = line[i]->firstChild ? line[i]->firstChild->nextSibling.get()
                                                     : nullptr;
                 v; v = v->nextSibling.get())
                others.push_back(v);
            for (auto v = others.rbegin(); v != others.rend(); ++v)
                pending.emplace_back(*v, start + static_cast<int>(i));
        }
    }
}

const TreeCell* RecordTreeLayout::cellOf(const Node* node) const {
    const auto found = index_.find(node);
    return found == index_.end() ? nullptr : &cells_[found->second];
}

const Node* RecordTreeLayout::nodeAt(int column, int row) const {
    for (const TreeCell& c : cells_)
        if (c.column == column && c.row == row) return c.node;
    return nullptr;
}

}  // namespace veld
