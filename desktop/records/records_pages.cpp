/*
 * Builds the two Qt pages that sit over the GameRecords core. The records page puts a list, a
 * board with a navigation bar, and the mark kinds side by side in a splitter. Clicks, header
 * sorting, paging and the row menu go to the core, and the core pushes rows, status and
 * page-button states back through the page's show and set methods. The page's board image is
 * attached as the view of the client's GameRecords room, so stepping and redrawing go through that
 * room's shown window. The win-rate page pairs an opponent list with a list of games. A row is
 * passed to the core as its top-level index, so each list must keep the core's order.
 */
#include "desktop/records/records_pages.h"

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
#include "desktop/app/images.h"
#include "desktop/app/text.h"
#include "desktop/board/board_widget.h"
#include "desktop/play/online_room.h"
#include "go/model/tree.h"
#include "profile/mark_kinds.h"

namespace veld::desktop {

namespace {

// "尚未選棋局!"
constexpr int kNoGameChosenRow = 367;

// `captions` must hold at least `columns` strings. Header clicks reach the core through
// sectionClicked; Qt's own sorting is not switched on, so the rows keep the order the core gave
// them.
QTreeWidget* newList(QWidget* parent, const QString& name, const std::u16string* captions,
                     int columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(16, 16));
    QStringList headers;
    for (int c = 0; c < columns; ++c) headers << qs(captions[c]);
    list->setHeaderLabels(headers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(false);
    return list;
}

// Every call clears the list and rebuilds it, so the current item and the selection are lost on
// each refresh. Each row fills kRecordColumns cells and puts its icon in column 0.
void fillGameRows(QTreeWidget* list, const std::vector<GameRecordRow>& rows) {
    list->clear();
    for (const GameRecordRow& row : rows) {
        auto* item = new QTreeWidgetItem(list);
        for (int c = 0; c < kRecordColumns; ++c) item->setText(c, qs(row.cell(c)));
        item->setIcon(0, listImage(row.image));
    }
}

// Null gives -1, for example when the list has no current item. Callers check for it before
// indexing the core's rows.
int rowOf(QTreeWidget* list, QTreeWidgetItem* item) {
    return item ? list->indexOfTopLevelItem(item) : -1;
}

}  // namespace

// ----- "對局記錄" -----

GameRecordsPage::GameRecordsPage(Client& client, Dialogs& dialogs, GameRecords& records,
                                 QWidget* parent)
    : QWidget(parent), client_(client), dialogs_(dialogs), records_(records) {
    // The look and the board pictures are set before the BoardWidget below is built, because it is
    // given references to both.
    setObjectName(QStringLiteral("gameRecordsPage"));
    look_ = BoardLook::fromSettings(client.settings());
    useBoardSet(pictures_, boardSetAtStartup(client.settings().readString("boardcolor")));

    list_ = newList(this, QStringLiteral("gameRecordList"), recordColumnCaptions(), kRecordColumns);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { records_.openRecordRow(rowOf(list_, item)); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { records_.studyShownRecord(); });
    connect(list_, &QWidget::customContextMenuRequested, this, &GameRecordsPage::rowMenu);
    connect(list_->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { records_.sortRecords(column); });

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("gameRecordStatus"));
    status_->setFrameShape(QFrame::StyledPanel);
    previous_ = plainButton(QStringLiteral("上一頁"), this);
    previous_->setObjectName(QStringLiteral("previousRecordPage"));
    next_ = plainButton(QStringLiteral("下一頁"), this);
    next_->setObjectName(QStringLiteral("nextRecordPage"));
    // Both paging buttons stay disabled until the core calls setPageButtons.
    previous_->setEnabled(false);
    next_->setEnabled(false);
    connect(previous_, &QPushButton::clicked, this, [this] { records_.previousPage(); });
    connect(next_, &QPushButton::clicked, this, [this] { records_.nextPage(); });
    delete_ = plainButton(QStringLiteral("Delete"), this);
    delete_->setObjectName(QStringLiteral("deleteRecord"));
    delete_->setVisible(false);
    // The current item is read when the button is clicked. With no selection, or an index outside
    // the core's rows, nothing is emitted.
    connect(delete_, &QPushButton::clicked, this, [this] {
        const int row = rowOf(list_, list_->currentItem());
        const auto& rows = records_.recordRows();
        if (row >= 0 && row < static_cast<int>(rows.size()))
            emit deleteRequested(rows[static_cast<std::size_t>(row)].key);
    });

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(list_, 1);
    auto* pages = new QHBoxLayout;
    pages->addWidget(previous_);
    pages->addWidget(next_);
    pages->addWidget(delete_);
    pages->addStretch(1);
    leftLayout->addLayout(pages);

    board_ = new BoardWidget(pictures_, look_, this);
    board_->setObjectName(QStringLiteral("gameRecordBoard"));
    connect(board_, &BoardWidget::relaidOut, this, &GameRecordsPage::lookChanged);
    // The wheel's notch is negated: a notch of +1 gives step(-1), one move back, and -1 gives one
    // move forward.
    connect(board_, &BoardWidget::wheelTurned, this, [this](int notch) { step(-notch); });
    QWidget* navigation = buildNavigationBar(this, QStringLiteral("gameRecordNavigation"),
                                             [this](int steps) { step(steps); });
    // This cast treats the navigation bar's layout as a QHBoxLayout. The stretch between "研究" and
    // "關閉" pushes the close button to the end of the row.
    auto* row = static_cast<QHBoxLayout*>(navigation->layout());
    auto* study = plainButton(QStringLiteral("研究"), navigation);
    study->setObjectName(QStringLiteral("studyRecordButton"));
    connect(study, &QPushButton::clicked, this, [this] { records_.studyShownRecord(); });
    row->addWidget(study);
    row->addStretch(1);
    auto* close = plainButton(QStringLiteral("關閉"), navigation);
    close->setObjectName(QStringLiteral("closeGameRecordsButton"));
    connect(close, &QPushButton::clicked, this, [this] { records_.closeRecordsPage(); });
    row->addWidget(close);
    auto* middle = new QWidget(this);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->addWidget(board_, 1);
    middleLayout->addWidget(navigation);

    kinds_ = new QListWidget(this);
    kinds_->setObjectName(QStringLiteral("markKindList"));
    // The kinds are listed in kMarkKinds order, so the clicked row index is the kind index that
    // chooseKind receives.
    for (const std::u16string_view kind : kMarkKinds) kinds_->addItem(qs(kind));
    connect(kinds_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseKind(kinds_->row(item)); });
    auto* ownMarks = plainButton(QStringLiteral("打譜記錄"), this);
    ownMarks->setObjectName(QStringLiteral("ownMarksButton"));
    connect(ownMarks, &QPushButton::clicked, this, &GameRecordsPage::ownMarksRequested);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(kinds_, 1);
    rightLayout->addWidget(ownMarks);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(middle);
    split->addWidget(right);
    // Left and middle grow in a 2:3 ratio. The kinds pane has no stretch factor, so its share
    // stays the same when the window widens.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    // Room for every column of the list, the date included, beside a full board.
    split->setSizes({440, 680, 140});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(status_);

    // Ctrl with the arrows steps through the game on the board.
    addGameStepKeys(this, [this](int steps) { step(steps); });

    // Only the board image is given as a view of the room; the other views are null. pageShown()
    // later brings this room forward with showRoom.
    client_.rooms().attachRoom(
        Room::GameRecords, RoomViews{&board_->image(), nullptr, nullptr, nullptr, nullptr, nullptr},
        nullptr, Page::GameRecords);
}

GameRecordsPage::~GameRecordsPage() = default;

void GameRecordsPage::showRows(const std::vector<GameRecordRow>& rows) {
    fillGameRows(list_, rows);
}

void GameRecordsPage::setStatus(std::u16string_view text) {
    status_->setText(qs(text));
}

void GameRecordsPage::setPageButtons(bool previous, bool next) {
    previous_->setEnabled(previous);
    next_->setEnabled(next);
}

void GameRecordsPage::pageShown() {
    client_.rooms().showRoom(Room::GameRecords);
}

// With no game shown in the room, nothing happens. Otherwise the shown window moves by `steps` (a
// negative value goes back) and the whole board is redrawn.
void GameRecordsPage::step(int steps) {
    GoBrowser* w = client_.rooms().shownWindow(Room::GameRecords);
    if (!w) return;
    w->moveBy(steps);
    w->redrawAll();
}

// After a relayout, a shown game is redrawn. Without one, an empty 19×19 board is set up so that
// the board still shows something.
void GameRecordsPage::lookChanged() {
    if (GoBrowser* shown = client_.rooms().shownWindow(Room::GameRecords)) {
        shown->redrawAll();
    } else {
        board_->image().setupBoard(19);
    }
}

// All three conditions must hold: a current row, an index within the core's rows, and a game shown
// in the room. If any of them fails, the user sees a warning taken from the client's UI texts. The
// move number comes from the shown window's current node.
void GameRecordsPage::chooseKind(int kind) {
    const int row = rowOf(list_, list_->currentItem());
    const GoBrowser* shown = client_.rooms().shownWindow(Room::GameRecords);
    const auto& rows = records_.recordRows();
    if (row < 0 || row >= static_cast<int>(rows.size()) || !shown) {
        dialogs_.showWarning(client_.texts().uiText(kNoGameChosenRow));
        return;
    }
    emit markKindChosen(kind, rows[static_cast<std::size_t>(row)].key,
                        moveNumber(shown->current()));
}

// A right click on empty space does nothing. The clicked row becomes current so that the selection
// matches the menu. exec() runs the menu modally, and the row index is captured when the menu
// opens.
void GameRecordsPage::rowMenu(const QPoint& at) {
    QTreeWidgetItem* item = list_->itemAt(at);
    if (!item) return;
    list_->setCurrentItem(item);
    const int row = rowOf(list_, item);
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("續盤")), &QAction::triggered, this,
            [this, row] { records_.resumeRow(row); });
    menu.exec(list_->viewport()->mapToGlobal(at));
}

// ----- "勝率分析" -----

WinRatePage::WinRatePage(GameRecords& records, QWidget* parent)
    : QWidget(parent), records_(records) {
    // A single click on an opponent opens that opponent. The game list reacts only to a double
    // click, which passes the row index to openOpponentGame.
    setObjectName(QStringLiteral("winRatePage"));
    opponents_ =
        newList(this, QStringLiteral("opponentList"), opponentColumnCaptions(), kOpponentColumns);
    connect(opponents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { records_.openOpponent(rowOf(opponents_, item)); });
    connect(opponents_->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { records_.sortOpponents(column); });
    games_ =
        newList(this, QStringLiteral("opponentGameList"), recordColumnCaptions(), kRecordColumns);
    connect(games_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { records_.openOpponentGame(rowOf(games_, item)); });
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(opponents_);
    split->addWidget(games_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
}

// The opponent list is rebuilt in full on each call, one text per column.
void WinRatePage::showOpponents(const std::vector<OpponentRowCells>& rows) {
    opponents_->clear();
    for (const OpponentRowCells& row : rows) {
        auto* item = new QTreeWidgetItem(opponents_);
        for (int c = 0; c < kOpponentColumns; ++c) item->setText(c, qs(row.cell(c)));
    }
}

void WinRatePage::showGames(const std::vector<GameRecordRow>& rows) {
    fillGameRows(games_, rows);
}

}  // namespace veld::desktop
