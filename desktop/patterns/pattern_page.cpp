/*
 * Runs the pattern search room. PatternSearching fills the result list, the summary and the
 * continuation list through this page, and a result picked here goes back to it as openResult with
 * its row. The board belongs to the rooms model's pattern search room, and the navigation bar,
 * wheel turns and Ctrl with the arrows all move its shown window. When asked, buildPatternList
 * builds the pattern list from a folder of game records behind a progress dialog and writes it to
 * the given file. setBusy and the warning methods report the core's state.
 */
#include "desktop/patterns/pattern_page.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/client.h"
#include "desktop/app/text.h"
#include "desktop/board/board_widget.h"
#include "desktop/play/online_room.h"
#include "support/file_write.h"

namespace veld::desktop {

namespace {

// The folder of professional games the list is built from, when the environment names one.
constexpr const char* kGamesFolderVariable = "VELD_PRO_GAMES";

// Flat, single-selection lists whose columns size to their contents.
QTreeWidget* newList(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(headers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

// A point as the board's coordinates name it: the column's letter (I left out) and the row
// counted from the bottom.
QString pointName(int x, int y) {
    // From column 9 on, one letter is skipped, and rows are counted as 20 - y. So x = 9, y = 4
    // names J16, and x = 8, y = 19 names H1. The arithmetic assumes a 19-line board.
    const char column = static_cast<char>('A' + x - 1 + (x >= 9 ? 1 : 0));
    return QString(QChar(column)) + QString::number(20 - y);
}

}  // namespace

PatternSearchPage::PatternSearchPage(Client& client, Dialogs& dialogs, PatternSearching& searching,
                                     QWidget* parent)
    : QWidget(parent), client_(client), dialogs_(dialogs), searching_(searching) {
    setObjectName(QStringLiteral("patternSearchPage"));
    look_ = BoardLook::fromSettings(client.settings());
    useBoardSet(pictures_, boardSetAtStartup(client.settings().readString("boardcolor")));

    results_ = newList(this, QStringLiteral("patternResultList"),
                       {QStringLiteral("編號"), QStringLiteral("黑方"), QStringLiteral("白方"),
                        QStringLiteral("結果"), QStringLiteral("棋賽")});
    // A click, or the selection moved with the keys, opens the row's game.
    connect(results_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { open(item); });
    // A click on the row that is already current raises no currentItemChanged, so the game is
    // opened here, unless that row is the one already open.
    connect(results_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (results_->indexOfTopLevelItem(item) != opened_) open(item);
    });
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("patternSummary"));
    summary_->setFrameShape(QFrame::StyledPanel);
    continuations_ = newList(this, QStringLiteral("patternContinuationList"),
                             {QString(), QStringLiteral("位置"), QStringLiteral("黑白"),
                              QStringLiteral("局數"), QStringLiteral("黑勝率")});

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(results_, 3);
    leftLayout->addWidget(summary_);
    leftLayout->addWidget(continuations_, 1);

    board_ = new BoardWidget(pictures_, look_, this);
    board_->setObjectName(QStringLiteral("patternBoard"));
    connect(board_, &BoardWidget::relaidOut, this, &PatternSearchPage::lookChanged);
    // A wheel notch steps the game by the notch count with its sign reversed.
    connect(board_, &BoardWidget::wheelTurned, this, [this](int notch) { step(-notch); });
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(board_, 1);
    rightLayout->addWidget(buildNavigationBar(this, QStringLiteral("patternNavigation"),
                                              [this](int steps) { step(steps); }));

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    // These are the starting widths of the lists and the board; the splitter lets the user change
    // them.
    split->setSizes({440, 680});
    (new QVBoxLayout(this))->addWidget(split);

    // Ctrl with the arrows steps through the game on the board.
    addGameStepKeys(this, [this](int steps) { step(steps); });

    // Only the board picture is attached: this room has no tabs, text pane or chat.
    client_.rooms().attachRoom(
        Room::PatternSearch,
        RoomViews{&board_->image(), nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr,
        Page::PatternSearch);
}

PatternSearchPage::~PatternSearchPage() = default;

void PatternSearchPage::pageShown() {
    client_.rooms().showRoom(Room::PatternSearch);
}

void PatternSearchPage::clearResults() {
    // Forgetting the opened row lets a click on any new row open its game.
    opened_ = -1;
    // Blocked, so clearing the list reports no current-item change and does not call open.
    const QSignalBlocker quiet(results_);
    results_->clear();
    summary_->clear();
}

void PatternSearchPage::appendResults(std::span<const PatternResultRow> rows) {
    // Adding items could move the current item and open a game the user never picked; the blocker
    // stops that.
    const QSignalBlocker quiet(results_);
    QList<QTreeWidgetItem*> items;
    for (const PatternResultRow& row : rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, qs(row.id));
        item->setText(1, qs(row.blackName));
        item->setText(2, qs(row.whiteName));
        item->setText(3, qs(row.result));
        item->setText(4, qs(row.title));
        items << item;
    }
    // All the rows are added in one call, after the loop.
    results_->addTopLevelItems(items);
}

void PatternSearchPage::setResultTitle(int row, std::u16string_view title) {
    // A row past the end has no item and is ignored.
    if (QTreeWidgetItem* item = results_->topLevelItem(row)) item->setText(4, qs(title));
}

void PatternSearchPage::setSummary(std::u16string_view text) {
    summary_->setText(qs(text));
}

void PatternSearchPage::showContinuations(std::span<const PatternContinuationRow> rows) {
    continuations_->clear();
    for (const PatternContinuationRow& row : rows) {
        auto* item = new QTreeWidgetItem(continuations_);
        item->setText(0, qs(row.letter));
        item->setText(1, pointName(row.x, row.y));
        item->setText(2, row.colour == kBlack ? QStringLiteral("黑") : QStringLiteral("白"));
        item->setText(3, QString::number(row.games));
        // The percentage is printed as given followed by a percent sign, so 55 shows as 55%.
        item->setText(4, QStringLiteral("%1%").arg(row.blackWinPercent));
    }
}

bool PatternSearchPage::buildPatternList(const std::filesystem::path& file) {
    QString folder = qEnvironmentVariable(kGamesFolderVariable);
    // The environment's folder is used only when it names a folder that exists. Otherwise the user
    // picks one, and cancelling the picker builds nothing.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QFileDialog::getExistingDirectory(this, QStringLiteral("棋譜資料夾 (*.sgf)"));
        if (folder.isEmpty()) {
            dialogs_.showWarning(u"未建立棋形資料：沒有選擇棋譜資料夾。");
            return false;
        }
    }

    // A minimum and maximum of 0 show a busy indicator until the first progress report sets the
    // real total.
    QProgressDialog progress(QStringLiteral("建立棋形資料..."), QStringLiteral("取消"), 0, 0, this);
    progress.setObjectName(QStringLiteral("patternListProgress"));
    // WindowModal blocks this window while the build runs, and setMinimumDuration(0) removes Qt's
    // delay before the dialog appears.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Shown before the first file is read, which takes a while.
    progress.show();
    // Lets the dialog paint before the blocking read starts.
    QApplication::processEvents();
    PatternListBuilder builder;
    std::string error;
    const bool built = builder.addFolder(folder.toStdString(), SgfReadOptions{}, error,
                                         [&progress](int done, int total) {
                                             progress.setMaximum(total);
                                             progress.setValue(done);
                                             // The callback returns false once Cancel has been
                                             // pressed.
                                             return !progress.wasCanceled();
                                         });
    // Cancelling is checked before the result, so a cancelled build always gets the cancel
    // warning, whatever addFolder returned.
    if (progress.wasCanceled()) {
        dialogs_.showWarning(u"已取消建立棋形資料，沒有搜尋。");
        return false;
    }
    progress.close();
    // An empty list counts as a failure even when addFolder succeeded; with no error text, the
    // message says the folder had no 19-line records.
    if (!built || builder.text().empty()) {
        std::u16string text = u"無法建立棋形資料：";
        if (error.empty()) {
            text += u"資料夾中沒有 19 路的棋譜：";
            text += u16(folder);
        } else {
            text += u16(QString::fromStdString(error));
        }
        dialogs_.showWarning(text);
        return false;
    }

    // Written whole or not at all: a list cut short would be taken for the whole one next time.
    if (!replaceFile(file, builder.text())) {
        std::u16string text = u"無法寫入棋形資料：";
        text += u16(QString::fromStdString(file.string()));
        dialogs_.showWarning(text);
        return false;
    }
    // True only when the list was both built and written.
    return true;
}

void PatternSearchPage::patternListUnreadable(std::string_view reason) {
    std::u16string text = u"無法讀取棋形資料：";
    // The reason is read as UTF-8.
    text += u16(QString::fromUtf8(reason.data(), static_cast<int>(reason.size())));
    dialogs_.showWarning(text);
}

void PatternSearchPage::setBusy(bool busy) {
    // Qt stacks override cursors, so each setBusy(true) needs a matching setBusy(false).
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void PatternSearchPage::open(QTreeWidgetItem* item) {
    // A null item, or one that is not in the result list, gives row -1 and is ignored.
    const int row = item ? results_->indexOfTopLevelItem(item) : -1;
    if (row < 0) return;
    opened_ = row;
    searching_.openResult(row);
}

void PatternSearchPage::step(int steps) {
    GoBrowser* w = client_.rooms().shownWindow(Room::PatternSearch);
    // With no game shown, nothing moves.
    if (!w) return;
    w->moveBy(steps);
    w->redrawAll();
}

void PatternSearchPage::lookChanged() {
    // After a relayout the shown game redraws itself; with none, an empty 19-line board is set up.
    if (GoBrowser* shown = client_.rooms().shownWindow(Room::PatternSearch)) {
        shown->redrawAll();
    } else {
        board_->image().setupBoard(19);
    }
}

}  // namespace veld::desktop
