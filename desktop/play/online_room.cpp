/*
 * Qt widgets behind the room ports that on-line game rooms share: a three-row player panel that
 * also serves as the clock panel, an observer list and a chat input wrapper. It also provides
 * builders for a room's frame and for the navigation bar under its board. The panel creates its
 * three items up front and keeps them, so its setters write into fixed rows by index. The builders
 * parent their widgets to the page given and hand back the layouts and callbacks the room fills
 * in.
 */
#include "desktop/play/online_room.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/app/images.h"
#include "desktop/app/text.h"
#include "go/window/go_browser.h"

namespace veld::desktop {

namespace {

// Rows of the player panel, and its columns.
constexpr int kBlackRow = 0;
constexpr int kWhiteRow = 2;  // row 1 between them is the countdown's
constexpr int kRows = 3;
constexpr int kNameColumn = 0;
constexpr int kCapturedColumn = 2;
constexpr int kClockColumn = 3;
// Rank sits between name and captures, so a range from kNameColumn to kClockColumn covers all four
// columns.
constexpr int kRankColumn = 1;

// Every column in view at any width: the first takes what the others leave.
void fitColumns(QTreeWidget* list) {
    list->setRootIsDecorated(false);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Only column 0 stretches, and the horizontal scroll bar is off with the last section not
    // stretching, so the name column gives or takes width to keep the content-sized columns in
    // view.
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace

QtGamePlayers::QtGamePlayers(QWidget* parent, const QString& name)
    : list_(new QTreeWidget(parent)) {
    list_->setObjectName(name);
    list_->setHeaderLabels({QStringLiteral("棋手"), QStringLiteral("棋力"), QStringLiteral("提子"),
                            QStringLiteral("時間")});
    // Fixed at six times the font's line height, to hold the header and the three rows.
    list_->setFixedHeight(list_->fontMetrics().height() * 6);
    fitColumns(list_);
    // Creates the black, countdown and white items now, so topLevelItem(r) is never null in the
    // setters below.
    for (int i = 0; i < kRows; ++i) new QTreeWidgetItem(list_);
}

void QtGamePlayers::showPlayers(const PlayerRow& black, const PlayerRow& white) {
    showRow(kBlackRow, black);
    showRow(kWhiteRow, white);
}

void QtGamePlayers::setTextColour(std::uint32_t colour) {
    // Colours columns 0 to 2 (name, rank, captures) and leaves the clock column to setClockColour;
    // QColor::fromRgb reads the value as 0x00RRGGBB and ignores the top byte.
    for (int r = 0; r < kRows; ++r)
        for (int c = kNameColumn; c < kClockColumn; ++c)
            list_->topLevelItem(r)->setForeground(c, QColor::fromRgb(colour));
}

void QtGamePlayers::setClockText(int row, std::u16string_view text) {
    // Row 1 is the countdown between the players; any row outside 0 to 2 is ignored.
    if (row >= 0 && row < kRows) list_->topLevelItem(row)->setText(kClockColumn, qs(text));
}

void QtGamePlayers::setClockColour(std::uint32_t colour) {
    for (int r = 0; r < kRows; ++r)
        list_->topLevelItem(r)->setForeground(kClockColumn, QColor::fromRgb(colour));
}

void QtGamePlayers::showCaptures(const GoBrowser& window) {
    // Black's count goes to row 0 and white's to row 2, the same rows that showPlayers fills.
    list_->topLevelItem(kBlackRow)->setText(kCapturedColumn,
                                            QString::number(window.capturedBy(kBlack)));
    list_->topLevelItem(kWhiteRow)->setText(kCapturedColumn,
                                            QString::number(window.capturedBy(kWhite)));
}

void QtGamePlayers::clear() {
    // Blanks every cell's text, the clock column and the countdown row included; icons set by
    // showRow stay.
    for (int r = 0; r < kRows; ++r)
        for (int c = kNameColumn; c <= kClockColumn; ++c) list_->topLevelItem(r)->setText(c, {});
}

void QtGamePlayers::showRow(int row, const PlayerRow& player) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    item->setText(kNameColumn, qs(player.name));
    item->setText(kRankColumn, qs(player.rank));
    // Only the name column carries the player's icon.
    item->setIcon(kNameColumn, listImage(player.icon));
}

QtObserverList::QtObserverList(QWidget* parent, const QString& name)
    : list_(new QTreeWidget(parent)) {
    list_->setObjectName(name);
    // Column 0's caption starts as "OB: 0", and setCaption replaces it.
    list_->setHeaderLabels({QStringLiteral("OB: 0"), QStringLiteral("RK"), QStringLiteral("FROM"),
                            QStringLiteral("RESP")});
    fitColumns(list_);
}

void QtObserverList::clearRows() {
    list_->clear();
}

void QtObserverList::addRow(const ObserverRow& row) {
    // Each call appends, so rows keep the order of the addRow calls and removeRow's index counts
    // in that order.
    new QTreeWidgetItem(list_, {qs(row.name), qs(row.rank), qs(row.region), qs(row.answer)});
}

void QtObserverList::removeRow(int index) {
    // takeTopLevelItem gives null for an index out of range, and deleting null does nothing.
    delete list_->takeTopLevelItem(index);
}

void QtObserverList::setCaption(std::u16string_view caption) {
    list_->headerItem()->setText(0, qs(caption));
}

void QtLineChatInput::focus() {
    edit_->setFocus();
}

void QtLineChatInput::clear() {
    edit_->clear();
}

OnlineRoomLayout buildOnlineRoomLayout(QWidget* page, const QString& tabsName) {
    OnlineRoomLayout parts;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    parts.tabs = new QTabBar(page);
    parts.tabs->setObjectName(tabsName);
    parts.tabs->setExpanding(false);
    // Takes no focus, so clicking a tab leaves keyboard focus where it was.
    parts.tabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(parts.tabs);

    auto* splitter = new QSplitter(Qt::Horizontal, page);
    auto* left = new QWidget(splitter);
    parts.left = new QVBoxLayout(left);
    parts.left->setContentsMargins(0, 0, 0, 0);
    auto* right = new QWidget(splitter);
    parts.right = new QVBoxLayout(right);
    parts.right->setContentsMargins(0, 0, 0, 0);
    right->setMinimumWidth(260);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // The board column and the side panel share extra width 3 to 1, and the side panel is kept at
    // least 260 pixels wide.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    // The layouts stay owned by their widgets; the returned pointers only let the room add its own
    // widgets to them.
    return parts;
}

QPushButton* plainButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* buildNavigationBar(QWidget* parent, const QString& name,
                            const std::function<void(int steps)>& step) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    struct Step {
        const char* caption;
        int steps;
    };
    for (const Step s :
         {Step{"第一手", -999}, Step{"上一手", -1}, Step{"下一手", 1}, Step{"最後一手", 999}}) {
        QPushButton* b = plainButton(QString::fromUtf8(s.caption), bar);
        // step is copied into each lambda, so the caller's std::function need not outlive the bar;
        // the connections are tied to bar and go with it.
        QObject::connect(b, &QPushButton::clicked, bar, [step, steps = s.steps] { step(steps); });
        row->addWidget(b);
    }
    return bar;
}

}  // namespace veld::desktop
