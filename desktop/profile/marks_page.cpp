/*
 * A page that lists marks from the Marks core beside a board for the GameMarks room. Marks fills
 * the list through rowsReset, rowInserted and rowRemoved and sets the status text. The page passes
 * clicks, selection changes, header clicks, kind clicks, menu deletions and close back to Marks.
 * The board, the move number button and the navigation bar reach the game through Rooms, which
 * receives the board image and the move number port. filling_ marks changes the page makes itself,
 * so they are not reported to Marks as selections.
 */
#include "desktop/profile/marks_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/client.h"
#include "desktop/app/text.h"
#include "desktop/board/board_widget.h"
#include "desktop/play/online_room.h"
#include "desktop/study/room_controls.h"
#include "go/drawing/board_sets.h"
#include "profile/mark_kinds.h"

namespace veld::desktop {

namespace {

// 0x00BBGGRR.
QColor colourOf(std::uint32_t c) {
    // For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF; the top byte is ignored.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

MarksPage::MarksPage(Client& client, Marks& marks, QWidget* parent)
    : QWidget(parent), client_(client), marks_(marks) {
    setObjectName(QStringLiteral("marksPage"));
    // look_ and pictures_ are set before board_ is made, since the board is built from them.
    look_ = BoardLook::fromSettings(client.settings());
    useBoardSet(pictures_, boardSetAtStartup(client.settings().readString("boardcolor")));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(splitter);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    list_ = new QTreeWidget(left);
    list_->setObjectName(QStringLiteral("marksList"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels(
        {QStringLiteral("編號"), QStringLiteral("手數"), QStringLiteral("分類")});
    list_->header()->setSectionsClickable(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setAutoFillBackground(true);
    leftColumn->addWidget(list_, 2);
    kinds_ = new QListWidget(left);
    kinds_->setObjectName(QStringLiteral("markKinds"));
    for (const std::u16string_view kind : kMarkKinds) kinds_->addItem(qs(kind));
    leftColumn->addWidget(kinds_, 1);

    auto* right = new QWidget(splitter);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    board_ = new BoardWidget(pictures_, look_, right);
    board_->setObjectName(QStringLiteral("marksBoard"));
    rightColumn->addWidget(board_, 1);
    Rooms& rooms = client.rooms();
    QWidget* navigation =
        buildNavigationBar(right, QStringLiteral("marksNavigation"), [&rooms](int steps) {
            GoBrowser* w = rooms.shownWindow(Room::GameMarks);
            if (!w) return;
            w->moveBy(steps);
            w->redrawAll();
        });
    // The cast holds because buildNavigationBar lays its bar out in a QHBoxLayout; the move number
    // and close buttons join its four step buttons.
    auto* row = static_cast<QHBoxLayout*>(navigation->layout());
    moveNumber_ = plainButton(QString(), navigation);
    moveNumber_->setObjectName(QStringLiteral("marksMoveNumber"));
    // The port wraps the button so that Rooms can show the move number through it.
    moveNumberPort_ = std::make_unique<QtMoveNumberButton>(moveNumber_);
    row->addWidget(moveNumber_);
    row->addStretch(1);
    close_ = plainButton(QString(), navigation);
    close_->setObjectName(QStringLiteral("closeMarksButton"));
    close_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    close_->setToolTip(QStringLiteral("關閉"));
    row->addWidget(close_);
    rightColumn->addWidget(navigation);
    status_ = new QLabel(right);
    status_->setObjectName(QStringLiteral("marksStatus"));
    status_->setFrameShape(QFrame::StyledPanel);
    rightColumn->addWidget(status_);
    // Only the right side, with the board, takes extra width when the page grows.
    splitter->setStretchFactor(1, 1);
    (new QVBoxLayout(this))->addWidget(splitter);

    listMenu_ = new QMenu(this);
    listMenu_->setObjectName(QStringLiteral("marksMenu"));
    connect(listMenu_->addAction(QStringLiteral("刪除所選")), &QAction::triggered, this,
            [this] { marks_.deleteSelected(); });
    connect(listMenu_->addAction(QStringLiteral("刪除全部")), &QAction::triggered, this,
            [this] { marks_.deleteAll(); });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { listMenu_->popup(list_->viewport()->mapToGlobal(at)); });
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { marks_.rowClicked(list_->indexOfTopLevelItem(item)); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Ignored while filling_ is set, so list changes the page makes itself (clearing,
        // inserting, removing) do not reach Marks as selections.
        if (!filling_) marks_.selectRow(item ? list_->indexOfTopLevelItem(item) : -1);
    });
    // A click on any header section sorts by kind; which section was clicked is not passed on.
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this] { marks_.sortByKind(); });
    connect(kinds_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { marks_.markKindClicked(kinds_->row(item)); });
    connect(close_, &QPushButton::clicked, this, [this] { marks_.closePage(); });
    connect(board_, &BoardWidget::relaidOut, this, [this] {
        if (GoBrowser* shown = client_.rooms().shownWindow(Room::GameMarks)) {
            shown->redrawAll();
        } else {
            // With no window shown, draws an empty 19-line board so the resized widget is not left
            // blank.
            board_->image().setupBoard(19);
        }
    });

    // Only the board image and the move number port are given; the other views are null.
    rooms.attachRoom(
        Room::GameMarks,
        RoomViews{&board_->image(), nullptr, nullptr, nullptr, moveNumberPort_.get(), nullptr},
        nullptr, Page::PlayerInfo);
    marks_.attach(this);
    // The list's background starts in the colour of own marks.
    setBackground(kOwnMarksColour);
}

MarksPage::~MarksPage() = default;

void MarksPage::fillRow(int row) {
    const MarkRow& mark = marks_.rows()[static_cast<std::size_t>(row)];
    auto* item = new QTreeWidgetItem({qs(mark.number), qs(mark.move), qs(mark.kind)});
    // Keeps the row's image value on the item, in column 0 under Qt::UserRole.
    item->setData(0, Qt::UserRole, mark.image);
    // Inserted at row rather than appended, so the list keeps the order of marks_.rows().
    list_->insertTopLevelItem(row, item);
}

void MarksPage::rowsReset() {
    filling_ = true;
    list_->clear();
    for (int i = 0; i < static_cast<int>(marks_.rows().size()); ++i) fillRow(i);
    // Leaves no current item after refilling; filling_ keeps this change from reaching Marks.
    list_->setCurrentItem(nullptr);
    filling_ = false;
}

void MarksPage::rowInserted(int row) {
    filling_ = true;
    fillRow(row);
    filling_ = false;
}

void MarksPage::rowRemoved(int row) {
    filling_ = true;
    delete list_->takeTopLevelItem(row);
    // Clears the current item after the removal instead of letting the list move it to a
    // neighbour.
    list_->setCurrentItem(nullptr);
    filling_ = false;
}

void MarksPage::setBackground(std::uint32_t colour) {
    QPalette palette = list_->palette();
    // The colour is read as 0x00BBGGRR through colourOf, unlike the 0x00RRGGBB of the player
    // panel.
    palette.setColor(QPalette::Base, colourOf(colour));
    list_->setPalette(palette);
}

void MarksPage::setStatus(std::u16string_view text) {
    status_->setText(qs(text));
}

}  // namespace veld::desktop
