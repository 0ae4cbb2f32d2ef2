/*
 * Draws a game tree as a grid of square cells. showTree copies the RecordTreeLayout result into
 * plain Cell values, fixes the widget's size to the grid, repaints, and emits the current node's
 * centre. paintEvent draws all connecting lines first, then the nodes over them. A left click on
 * an occupied cell emits its column and row. The widget keeps no pointer into the tree, so later
 * changes to the nodes show only after the next showTree.
 */
#include "desktop/study/record_tree_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "go/model/tree.h"
#include "go/model/tree_layout.h"

namespace veld {

namespace {
constexpr int kStoneRadius = 8;
}

// With the Base role and auto-fill, empty space between nodes is painted in the palette's base
// colour.
RecordTreeWidget::RecordTreeWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("recordTree"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void RecordTreeWidget::showTree(const Node& root, const Node& current) {
    const RecordTreeLayout layout(root);
    cells_.clear();
    cells_.reserve(layout.cells().size());
    for (const TreeCell& c : layout.cells()) {
        Cell cell;
        cell.column = c.column;
        cell.row = c.row;
        // A cell without a parent keeps Cell's default parent position, and paintEvent draws no
        // line for a negative parentColumn.
        if (c.parent >= 0) {
            cell.parentColumn = layout.cells()[c.parent].column;
            cell.parentRow = layout.cells()[c.parent].row;
        }
        cell.colour = c.node->colour;
        cell.moveNumber = moveNumber(*c.node);
        cell.commented = !c.node->comment.empty();
        cells_.push_back(cell);
    }
    columns_ = layout.columns();
    rows_ = layout.rows();
    // The current marker moves only when `current` has a cell in the new layout.
    if (const TreeCell* here = layout.cellOf(&current)) {
        currentColumn_ = here->column;
        currentRow_ = here->row;
    }
    // The widget's size is fixed to the grid: for example, 5 columns and 3 rows give 5·kCell by
    // 3·kCell.
    setFixedSize(sizeHint());
    update();
    emit currentMoved(currentCentre());
}

void RecordTreeWidget::clearTree() {
    cells_.clear();
    columns_ = rows_ = 0;
    currentColumn_ = currentRow_ = 0;
    setFixedSize(sizeHint());
    update();
}

// Gives the centre of a cell. Column 2, row 0 gives (2·kCell + kCell/2, kCell/2).
QPoint RecordTreeWidget::centreOf(int column, int row) {
    return {column * kCell + kCell / 2, row * kCell + kCell / 2};
}

// Each side is at least one cell, so an empty tree still has a size above zero.
QSize RecordTreeWidget::sizeHint() const {
    return {std::max(1, columns_) * kCell, std::max(1, rows_) * kCell};
}

void RecordTreeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The lines first: along a row, or down the branching node's column and across to the cell.
    p.setPen(QPen(palette().color(QPalette::Mid), 2));
    for (const Cell& c : cells_) {
        if (c.parentColumn < 0) continue;
        const QPoint to = centreOf(c.column, c.row);
        const QPoint from = centreOf(c.parentColumn, c.parentRow);
        if (c.row == c.parentRow) {
            p.drawLine(from, to);
        } else {
            // A branch bends one row above its cell. A parent at (3,0) and a child at (4,2) give a
            // line down to (3,1) and then across to (4,2).
            const QPoint bend = centreOf(c.parentColumn, c.row - 1);
            p.drawLine(from, bend);
            p.drawLine(bend, to);
        }
    }
    QFont small = font();
    small.setPixelSize(9);
    p.setFont(small);
    for (const Cell& c : cells_) {
        const QPoint centre = centreOf(c.column, c.row);
        if (c.column == currentColumn_ && c.row == currentRow_) {
            p.setPen(QPen(Qt::red, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, kStoneRadius + 3, kStoneRadius + 3);
        }
        p.setPen(QPen(Qt::black, 1));
        // The colour works as a sign: 0 means no move, a positive value means black and a negative
        // value means white.
        if (c.colour == 0) {
            // A node without a move: the root, or stones set up.
            p.setBrush(Qt::lightGray);
            p.drawRect(QRect(centre - QPoint(5, 5), QSize(10, 10)));
        } else {
            p.setBrush(c.colour > 0 ? Qt::black : Qt::white);
            p.drawEllipse(centre, kStoneRadius, kStoneRadius);
            // Only move numbers 1 to 999 are printed, in the stone's colour opposite.
            if (c.moveNumber > 0 && c.moveNumber < 1000) {
                p.setPen(c.colour > 0 ? Qt::white : Qt::black);
                p.drawText(QRect(centre - QPoint(kStoneRadius, kStoneRadius),
                                 QSize(2 * kStoneRadius, 2 * kStoneRadius)),
                           Qt::AlignCenter, QString::number(c.moveNumber));
            }
        }
        // A small blue dot at the stone's upper right marks a node that has a comment.
        if (c.commented) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 90, 220));
            p.drawEllipse(centre + QPoint(kStoneRadius, -kStoneRadius), 3, 3);
        }
    }
}

void RecordTreeWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // Integer division turns the click into a cell. A click on an empty grid cell emits nothing.
    const int column = at.x() / kCell, row = at.y() / kCell;
    for (const Cell& c : cells_)
        if (c.column == column && c.row == row) {
            emit cellClicked(column, row);
            return;
        }
}

}  // namespace veld
