// The game-tree panel beside the study board: every node of the shown record on a grid (main
// lines along rows, variations below), the current node ringed, commented nodes marked; a click
// on a node asks to go there. The panel keeps only what it draws, never the record's nodes, so a
// record closed under it cannot leave it pointing anywhere.
#pragma once

#include <QWidget>
#include <vector>

#include "go/window/room_ports.h"

namespace veld {

class RecordTreeWidget final : public QWidget, public RecordTreeView {
    Q_OBJECT

  public:
    // Pixels per grid cell.
    static constexpr int kCell = 24;

    explicit RecordTreeWidget(QWidget* parent = nullptr);

    void showTree(const Node& root, const Node& current) override;
    // No record: the panel empties.
    void clearTree();

    // The centre of the cell (for tests and scrolling); the current node's cell.
    static QPoint centreOf(int column, int row);
    QPoint currentCentre() const { return centreOf(currentColumn_, currentRow_); }
    int nodeCount() const { return static_cast<int>(cells_.size()); }

    QSize sizeHint() const override;

  signals:
    // The user clicked the node drawn in this cell.
    void cellClicked(int column, int row);
    // The current node moved to this point of the panel (to scroll it into view).
    void currentMoved(QPoint centre);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct Cell {
        int column = 0, row = 0;
        int parentColumn = -1, parentRow = -1;
        int colour = 0;
        int moveNumber = 0;
        bool commented = false;
    };
    std::vector<Cell> cells_;
    int columns_ = 0, rows_ = 0;
    int currentColumn_ = 0, currentRow_ = 0;
};

}  // namespace veld
