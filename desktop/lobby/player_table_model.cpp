/*
 * Serves the lobby's player list to Qt views. Each cell's text, icon and alignment come from the
 * record the mirrored model holds for that row, read through PlayerList's per-column helpers. The
 * header gives each column's caption, an image on the tag column and the same tooltip for every
 * column.
 */
#include "desktop/lobby/player_table_model.h"

#include "desktop/app/images.h"
#include "desktop/app/text.h"

namespace veld::desktop {

namespace {

constexpr int kTagHeaderImage = 10;

// Casts a column number straight to PlayerColumn, so the enum's order must match the column order;
// the callers check the range first.
PlayerColumn columnOf(int section) {
    return static_cast<PlayerColumn>(section);
}

}  // namespace

QVariant PlayerTableModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes outside this flat table, so record() below is only asked for rows within the
    // model's row count.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Tuser* u = record(index.row());
    const PlayerColumn column = columnOf(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return qs(PlayerList::cellText(*u, column));
        case Qt::DecorationRole:
            if (column == PlayerColumn::Name) return listImage(u->iconIndex);
            if (column == PlayerColumn::Friend) {
                // A player with no friend image (kNoImage) gets no decoration in this column,
                // rather than a call to listImage.
                const int image = PlayerList::friendImage(*u);
                if (image != kNoImage) return listImage(image);
            }
            return {};
        case Qt::TextAlignmentRole:
            if (column == PlayerColumn::Promotion) return int(Qt::AlignCenter);
            return {};
        default:
            return {};
    }
}

QVariant PlayerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections beyond kPlayerColumnCount get nothing, which also keeps the
    // cast in columnOf within the enum.
    if (orientation != Qt::Horizontal || section < 0 || section >= kPlayerColumnCount) return {};
    const PlayerColumn column = columnOf(section);
    if (role == Qt::DisplayRole) return qs(playerColumnInfo(column).caption);
    if (role == Qt::DecorationRole && column == PlayerColumn::Tag)
        return listImage(kTagHeaderImage);
    // Every column gets this same tooltip, whatever the section.
    if (role == Qt::ToolTipRole) return QStringLiteral("按此欄位可重新排序");
    return {};
}

}  // namespace veld::desktop
