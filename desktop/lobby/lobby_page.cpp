/*
 * Builds the lobby page: a toolbar with the pairing button, a splitter with the player list on the
 * left and the game list on the right, and a status bar with the two totals. Both tables show core
 * list models, and presses, search keys and header clicks are passed to the client's player and
 * game handlers. When the core moves its selection, the views follow under the following_ flag so
 * that the move is not sent back. The constructor makes the page the port of both handlers, and
 * detachFromClient removes it and detaches the models.
 */
#include "desktop/lobby/lobby_page.h"

#include <algorithm>

#include <QActionGroup>
#include <QEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/client.h"
#include "desktop/app/text.h"
#include "desktop/lobby/certificate_dialog.h"
#include "desktop/lobby/game_table_model.h"
#include "desktop/lobby/player_table_model.h"

namespace veld::desktop {

namespace {

// The items of "對局意願": marker and caption; the first is hidden, "O" is checked at start.
struct PlayWishItem {
    // The marker is what choosePlayWish receives and what checkPlayWish matches against each
    // action's data.
    const char* marker;
    const char* caption;
};
constexpr PlayWishItem kPlayWishItems[] = {
    {"!", "渴望對局              !"}, {"O", "接受對局邀請      O"},
    {"X", "不接受對局邀請  X"},       {"%", "只接受好友邀局  %    "},
    {"=", "只與等級和我同的下    ="}, {">", "只與等級比我高的下    >"},
    {"<", "只與等級比我低的下    <"}, {"+", "只下有效棋局          +"},
    {"-", "只下無效棋局          -"},
};

// Report style: whole rows, grid lines, read-only, small images, no sorting of Qt's own (the core
// sorts on a header click).
QTableView* newListView(QWidget* parent, const QString& name) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    view->setSortingEnabled(false);
    view->setWordWrap(false);
    view->setIconSize(QSize(16, 16));
    // Right clicks emit customContextMenuRequested, which the page connects to its own menus.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->verticalHeader()->hide();
    // Rows are one font line plus 4 pixels high.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return view;
}

// The key of a key press that searches a list: one printable character; none for other keys
// (arrows, function keys, shortcuts), which keep their usual meaning.
std::optional<char16_t> searchKey(const QKeyEvent& event) {
    // Ctrl, Alt or Meta combinations are left to shortcuts; Shift is allowed, so capital letters
    // search too.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString text = event.text();
    // Keys with no text, several characters or a control character such as Tab or Enter are not
    // search keys.
    if (text.size() != 1 || !text.front().isPrint()) return std::nullopt;
    return static_cast<char16_t>(text.front().unicode());
}

}  // namespace

LobbyPage::LobbyPage(Client& client, QWidget* parent)
    : QWidget(parent), client_(client), splitter_(new QSplitter(Qt::Horizontal, this)) {
    auto* left = new QWidget(splitter_);
    auto* right = new QWidget(splitter_);
    buildPlayerList(left);
    buildGameList(right);
    // Each list panel gets its own vertical layout here, into which setChatPanel and
    // setBulletinPane later insert.
    buildPlayWishMenu();
    certificate_ = new CertificateDialog(this);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("lobbyStatusBar"));
    status->setSizeGripEnabled(false);
    playerTotal_ = new QLabel(status);
    playerTotal_->setObjectName(QStringLiteral("playerTotal"));
    playerTotal_->setMinimumWidth(120);
    gameTotal_ = new QLabel(status);
    gameTotal_->setObjectName(QStringLiteral("gameTotal"));
    gameTotal_->setMinimumWidth(120);
    status->addWidget(playerTotal_);
    // The game total takes the stretch, so the player total keeps its 120-pixel minimum at the
    // left.
    status->addWidget(gameTotal_, 1);

    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("lobbyToolBar"));
    buildPairingButton(tools_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools_);
    layout->addWidget(splitter_, 1);
    layout->addWidget(status);

    // This is registered last, once every widget the port methods use exists.
    client_.players().setPort(this);
    client_.games().setPort(this);
}

// After this, nothing from the client reaches the page through its port, and the models no longer
// follow their lists.
void LobbyPage::detachFromClient() {
    client_.players().setPort(nullptr);
    client_.games().setPort(nullptr);
    playerModel_->detach();
    gameModel_->detach();
}

void LobbyPage::buildPlayerList(QWidget* panel) {
    PlayerList& list = client_.players().list();
    playerView_ = newListView(panel, QStringLiteral("playerList"));
    playerModel_ = new PlayerTableModel(list, this);
    playerView_->setModel(playerModel_);
    playerView_->horizontalHeader()->setToolTip(QStringLiteral("按此欄位可重新排序"));
    for (int c = 0; c < kPlayerColumnCount; ++c)
        if (const int width = playerColumnInfo(static_cast<PlayerColumn>(c)).width; width > 0)
            playerView_->setColumnWidth(c, width);
    // The filter sends printable keys to the core's search; see eventFilter.
    playerView_->installEventFilter(this);
    (new QVBoxLayout(panel))->addWidget(playerView_);
    panel->layout()->setContentsMargins(0, 0, 0, 0);

    connect(playerView_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) {
                // The clicked section is taken as a PlayerColumn, so view columns must stay in the
                // core's column order.
                client_.players().list().sortByColumn(static_cast<PlayerColumn>(section));
            });
    // A press of either button on a row selects it and runs the click behaviour.
    connect(playerView_, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        client_.players().list().selectRow(index.row());
        client_.players().playerClicked();
    });
    // Keyboard moves select without the click behaviour.
    connect(playerView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // following_ is set while showSelection moves the view to the core's row, so that
                // move is not sent back to the core as a new selection.
                if (!following_) client_.players().list().selectRow(current.row());
            });
    connect(playerModel_, &PlayerTableModel::coreSelectionChanged, this,
            [this](int row) { showSelection(playerView_, row); });
    // After a reset the view has lost its selection, so it is set again from the core's selected
    // row.
    connect(playerModel_, &QAbstractItemModel::modelReset, this,
            [this] { showSelection(playerView_, client_.players().list().selectedRow()); });

    connect(playerView_, &QAbstractItemView::doubleClicked, this,
            [this] { emit playerDoubleClicked(); });

    playerMenu_ = new QMenu(this);
    playerMenu_->setObjectName(QStringLiteral("playerMenu"));
    gameRequestAction_ = playerMenu_->addAction(QStringLiteral("邀局"));
    gameRequestAction_->setObjectName(QStringLiteral("gameRequestAction"));
    connect(gameRequestAction_, &QAction::triggered, this, [this] { emit gameRequested(); });
    // "觀戰" follows the selected player (enabled while he plays).
    observeAction_ = playerMenu_->addAction(QStringLiteral("觀戰"));
    observeAction_->setObjectName(QStringLiteral("observePlayerAction"));
    // Disabled at start; setObserveEnabled turns it on and off.
    observeAction_->setEnabled(false);
    connect(observeAction_, &QAction::triggered, this, [this] { emit playerObserveRequested(); });
    playerMenu_->addSeparator();
    Friends& friends = client_.friends();
    // Each friend item calls its Friends command through a member pointer. The lambda holds the
    // Friends object by reference, so the client must outlive the menu.
    const std::pair<const char*, void (Friends::*)()> friendCommands[] = {
        {"邀友", &Friends::inviteFriendCommand},     {"加入好友", &Friends::addFriendCommand},
        {"去除好友", &Friends::removeFriendCommand}, {"拒絕往來", &Friends::blockCommand},
        {"恢復往來", &Friends::unblockCommand},
    };
    for (const auto& item : friendCommands) {
        const auto command = item.second;
        connect(playerMenu_->addAction(QString::fromUtf8(item.first)), &QAction::triggered, this,
                [&friends, command] { (friends.*command)(); });
    }
    connect(playerView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu opens at the click point, mapped from viewport coordinates to the screen,
        // whether or not the click was on a row.
        playerMenu_->popup(playerView_->viewport()->mapToGlobal(at));
    });
}

void LobbyPage::buildGameList(QWidget* panel) {
    GameList& list = client_.games().list();
    gameView_ = newListView(panel, QStringLiteral("gameList"));
    gameModel_ = new GameTableModel(list, this);
    gameView_->setModel(gameModel_);
    for (int c = 0; c < kGameColumnCount; ++c)
        gameView_->setColumnWidth(c, gameColumnInfo(static_cast<GameColumn>(c)).width);
    gameView_->installEventFilter(this);
    (new QVBoxLayout(panel))->addWidget(gameView_);
    panel->layout()->setContentsMargins(0, 0, 0, 0);

    connect(gameView_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        client_.games().list().sortByColumn(static_cast<GameColumn>(section));
    });
    // A press on a game row only selects it, with no click behaviour as on the player list.
    connect(gameView_, &QAbstractItemView::pressed, this,
            [this](const QModelIndex& index) { client_.games().list().selectRow(index.row()); });
    connect(gameView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!following_) client_.games().list().selectRow(current.row());
            });
    connect(gameModel_, &GameTableModel::coreSelectionChanged, this,
            [this](int row) { showSelection(gameView_, row); });
    connect(gameModel_, &QAbstractItemModel::modelReset, this,
            [this] { showSelection(gameView_, client_.games().list().selectedRow()); });

    gameMenu_ = new QMenu(this);
    gameMenu_->setObjectName(QStringLiteral("gameMenu"));
    // Watching the selected game: the item "觀戰", or a double click on its row.
    observeGameAction_ = gameMenu_->addAction(QStringLiteral("觀戰"));
    observeGameAction_->setObjectName(QStringLiteral("observeGameAction"));
    connect(observeGameAction_, &QAction::triggered, this, [this] { emit gameObserveRequested(); });
    connect(gameView_, &QAbstractItemView::doubleClicked, this,
            [this] { emit gameObserveRequested(); });
    // "棋局留言" is for administrators; whoever grants that shows the item.
    QAction* title = gameMenu_->addAction(QStringLiteral("棋局留言"));
    title->setObjectName(QStringLiteral("gameTitleAction"));
    // Hidden at start, so the context menu opens only if some other item is visible.
    title->setVisible(false);
    connect(title, &QAction::triggered, this, [this] { client_.games().setGameTitle(); });
    // Nothing pops up while every item is hidden.
    connect(gameView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (std::ranges::any_of(gameMenu_->actions(), &QAction::isVisible))
            gameMenu_->popup(gameView_->viewport()->mapToGlobal(at));
    });
}

// All items are in one exclusive group, so checking one unchecks the rest, and each sends its
// marker to the client when chosen. The "!" item is hidden but stays in the group, so
// checkPlayWish can still check it.
void LobbyPage::buildPlayWishMenu() {
    playWishMenu_ = new QMenu(QStringLiteral("對局意願"), this);
    playWishMenu_->setObjectName(QStringLiteral("playWishMenu"));
    playWishGroup_ = new QActionGroup(this);
    for (const PlayWishItem& item : kPlayWishItems) {
        QAction* action = playWishMenu_->addAction(QString::fromUtf8(item.caption));
        const QString marker = QString::fromUtf8(item.marker);
        action->setData(marker);
        action->setCheckable(true);
        playWishGroup_->addAction(action);
        if (marker == QLatin1String("!")) action->setVisible(false);
        if (marker == QLatin1String("O")) action->setChecked(true);
        connect(action, &QAction::triggered, this,
                [this, marker] { client_.players().choosePlayWish(marker.toStdString()); });
    }
}

void LobbyPage::buildPairingButton(QToolBar* tools) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pairingMenu"));
    connect(menu->addAction(QStringLiteral("有效棋局")), &QAction::triggered, this,
            [this] { emit pairingRequested(true); });
    connect(menu->addAction(QStringLiteral("無效棋局")), &QAction::triggered, this,
            [this] { emit pairingRequested(false); });
    // The button shows an action, which the core turns off while a request waits.
    pairingAction_ = new QAction(QStringLiteral("配對"), this);
    pairingAction_->setMenu(menu);
    pairingButton_ = new QToolButton(tools);
    pairingButton_->setObjectName(QStringLiteral("pairingButton"));
    pairingButton_->setDefaultAction(pairingAction_);
    // InstantPopup opens the menu on any press, so the button itself triggers nothing. While the
    // action is disabled, the button cannot be pressed to open the menu.
    pairingButton_->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(pairingButton_);
}

// Moves the view's current row and selection to the core's row, or clears it for a negative row,
// and scrolls that row into view. following_ stays raised throughout, so currentRowChanged does
// not echo the change to the core.
void LobbyPage::showSelection(QTableView* view, int row) {
    following_ = true;
    if (row < 0) {
        view->selectionModel()->clear();
    } else {
        const QModelIndex index = view->model()->index(row, 0);
        view->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(index);
    }
    following_ = false;
}

bool LobbyPage::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the two list views are examined. A search key is consumed, so neither
    // Qt's keyboard search nor the view's own key handling sees it; every other event passes on.
    if (event->type() == QEvent::KeyPress && (watched == playerView_ || watched == gameView_)) {
        if (const auto key = searchKey(*static_cast<QKeyEvent*>(event))) {
            // The core searches; Qt's own keyboard search stays out of it.
            if (watched == playerView_)
                client_.players().playerKeyPressed(*key);
            else
                client_.games().gameKeyPressed(*key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LobbyPage::setLeftPanelWidth(int width) {
    const int total = splitter_->width();
    // The right panel gets what is left of the splitter's present width, never below 0. For
    // example, 300 of 1000 gives sizes 300 and 700.
    splitter_->setSizes({width, std::max(0, total - width)});
}

int LobbyPage::leftPanelWidth() const {
    // value(0) returns 0 when the splitter has no sizes.
    return splitter_->sizes().value(0);
}

QString LobbyPage::playerTotalText() const {
    return playerTotal_->text();
}

QString LobbyPage::gameTotalText() const {
    return gameTotal_->text();
}

void LobbyPage::setPlayerTotal(std::u16string_view text) {
    playerTotal_->setText(qs(text));
}

void LobbyPage::setGameTotal(std::u16string_view text) {
    gameTotal_->setText(qs(text));
}

void LobbyPage::checkPlayWish(std::string_view marker) {
    const QString wanted = QString::fromUtf8(marker.data(), static_cast<qsizetype>(marker.size()));
    // Matching is on the action data, so the hidden "!" item can be checked too.
    for (QAction* action : playWishGroup_->actions()) {
        if (action->data().toString() != wanted) continue;
        action->setChecked(true);
        return;
    }
    // A marker the menu does not know: no item stays checked.
    playWishGroup_->setExclusive(false);
    // Exclusivity is lifted while unchecking, because an exclusive group does not let its checked
    // item be unchecked. It is restored afterwards.
    for (QAction* action : playWishGroup_->actions()) action->setChecked(false);
    playWishGroup_->setExclusive(true);
}

void LobbyPage::setObserveEnabled(bool enabled) {
    observeAction_->setEnabled(enabled);
}

void LobbyPage::hidePrivateChat(bool clearText) {
    // Does nothing until setChatPanel has given a port; clearText empties the pane before it is
    // hidden.
    if (!chatPanel_) return;
    if (clearText) chatPanel_->clearPane();
    chatPanel_->hide();
}

void LobbyPage::setChatPanel(QWidget* panel, ChatPanel* port) {
    chatPanel_ = port;
    // The panel goes above the player list, at the top of the left panel's layout. port is what
    // hidePrivateChat later talks to.
    static_cast<QVBoxLayout*>(playerView_->parentWidget()->layout())->insertWidget(0, panel);
}

void LobbyPage::setBulletinPane(QWidget* pane) {
    // The bulletin pane goes below the game list in the right panel.
    gameView_->parentWidget()->layout()->addWidget(pane);
}

bool LobbyPage::showCertificate(const std::vector<std::u16string>& lines) {
    // Frames keep arriving while the dialog is open; a second certificate waits for none.
    if (certificate_->isVisible()) return false;
    certificate_->setLines(lines);
    // exec blocks in a local event loop until the dialog closes; true reports that the certificate
    // was shown.
    certificate_->exec();
    return true;
}

std::optional<std::u16string> LobbyPage::inputBox(std::u16string_view caption,
                                                  std::u16string_view prompt,
                                                  std::u16string_view initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, qs(caption), qs(prompt), QLineEdit::Normal, qs(initial), &ok);
    // Cancelling returns no value; an accepted empty entry returns an empty string.
    if (!ok) return std::nullopt;
    return u16(text);
}

}  // namespace veld::desktop
