/*
 * Supplies Qt's views with the game list's cell texts, column captions and row icons, reading each
 * row from the core list through record(). A change to a game's observer count is forwarded as an
 * update of that single cell.
 */
#include "desktop/lobby/game_table_model.h"

#include "desktop/app/images.h"
#include "desktop/app/text.h"

namespace veld::desktop {

namespace {

GameColumn columnOf(int section) {
    // View columns are numbered in GameColumn order, so a section converts directly.
    return static_cast<GameColumn>(section);
}

}  // namespace

QVariant GameTableModel::data(const QModelIndex& index, int role) const {
    // Only valid top-level indexes pass; anything else yields an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Tgame* g = record(index.row());
    const GameColumn column = columnOf(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return qs(GameList::cellText(*g, column));
        case Qt::DecorationRole:
            if (column == GameColumn::Number) return listImage(g->iconIndex);
            return {};
        default:
            return {};
    }
}

QVariant GameTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kGameColumnCount) return {};
    if (role == Qt::DisplayRole) return qs(gameColumnInfo(columnOf(section)).caption);
    return {};
}

void GameTableModel::observerCellChanged(int row) {
    // Only the Observers cell of that row is announced, for the display role, so the view repaints
    // just that cell.
    const QModelIndex cell = index(row, static_cast<int>(GameColumn::Observers));
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

}  // namespace veld::desktop
