/*
 * Builds the game room's widgets and routes their clicks to GamePlay, to the rooms model and, once
 * attachTeaching has run, to Teaching. The constructor builds every widget first, then hands the
 * board picture, text pane, chat input and player panel to the rooms model for Room::Game, and
 * attaches the page's controls to play. The play buttons start disabled, and GamePlay turns them
 * on through setButtonEnabled. The player panel's captures are redrawn whenever the game room is
 * shown and on every client tick. The teaching menus and the navigation's teaching path act only
 * while the shown game window is the teaching room's window.
 */
#include "desktop/play/game_room_page.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/client.h"
#include "desktop/app/images.h"
#include "desktop/app/text.h"
#include "desktop/board/board_widget.h"
#include "desktop/play/online_room.h"
#include "desktop/study/room_controls.h"
#include "go/drawing/board_sets.h"
#include "teach/teaching.h"

namespace veld::desktop {

namespace {

// The emoticon grid: pictures of the shared image list, numbered across the rows.
constexpr int kEmoticonColumns = 4;
// The grid has 4 × 4 = 16 cells, showing pictures 0 to 15 of the shared image list.
constexpr int kEmoticonRows = 4;

// One play-bar button: its key in buttons_, its caption and its Qt object name.
struct ButtonEntry {
    PlayButton button;
    const char* caption;
    const char* name;
};
// The buttons sit on the play bar in this order, left to right. closeGame walks this same table to
// disable them, so a button left out of it is neither created nor reset.
constexpr ButtonEntry kPlayButtons[] = {
    {PlayButton::Pass, "虛手", "passButton"},
    {PlayButton::Adjourn, "打掛", "adjournButton"},
    {PlayButton::Resign, "投降", "resignButton"},
    {PlayButton::Count, "點空", "countButton"},
    {PlayButton::Undo, "復原", "undoButton"},
    {PlayButton::Emoticon, "表情", "emoticonButton"},
    {PlayButton::Close, "關閉", "closeGameButton"},
};

}  // namespace

// look_ and pictures_ are filled before buildWidgets because BoardWidget is built on them.
// attachRoom and play_.attach come after it because they take pointers to widgets that
// buildWidgets creates.
GameRoomPage::GameRoomPage(Client& client, GamePlay& play, QWidget* parent)
    : QWidget(parent), client_(client), play_(play), rooms_(client.rooms()) {
    setObjectName(QStringLiteral("gameRoomPage"));
    look_ = BoardLook::fromSettings(client.settings());
    // The board pictures are picked from the "boardcolor" setting.
    useBoardSet(pictures_, boardSetAtStartup(client.settings().readString("boardcolor")));
    buildWidgets();
    // The rooms model gets this page's views for the game room; the last view slot is left null
    // here.
    rooms_.attachRoom(Room::Game,
                      RoomViews{&board_->image(), textPane_.get(), chatInputPort_.get(),
                                playerPanel_.get(), nullptr},
                      tabs_.get(), Page::GameRoom);
    play_.attach(this, playerPanel_.get());
    rooms_.addShownListener([this](GoBrowser&, Room room) {
        if (room == Room::Game) showCaptures();
    });
    // Each tick refreshes the captures of the shown window; with no window shown it does nothing.
    client_.events().tick.subscribe([this] { showCaptures(); });
    // This runs after buildWidgets has created navigation_. The bar stays hidden until GamePlay,
    // or showTeachingBar, turns it on.
    setNavigationVisible(false);
}

GameRoomPage::~GameRoomPage() = default;

QTreeWidget* GameRoomPage::playerList() const {
    return playerPanel_->widget();
}

QTreeWidget* GameRoomPage::observerListWidget() const {
    return observers_->widget();
}

ObserverListView* GameRoomPage::observerList() const {
    return observers_.get();
}

// The left column gets the board and then the navigation bar. The right column gets, from top to
// bottom, players, observers, chat, chat input, emoticon grid, play bar and teaching bar.
void GameRoomPage::buildWidgets() {
    const OnlineRoomLayout room = buildOnlineRoomLayout(this, QStringLiteral("gameTabs"));
    tabBar_ = room.tabs;
    // A tab click selects the game window with that tab index in the rooms model.
    tabs_ = std::make_unique<QtRoomTabs>(
        tabBar_, [this](int index) { rooms_.selectTab(Room::Game, index); });

    board_ = new BoardWidget(pictures_, look_, this);
    board_->setObjectName(QStringLiteral("gameBoard"));
    connect(board_, &BoardWidget::relaidOut, this, &GameRoomPage::lookChanged);
    // A press goes to GamePlay together with the board's current geometry and the button pressed.
    connect(board_, &BoardWidget::pressed, this, [this](PixelPoint at, MouseButton button) {
        play_.mouseDown(board_->geometry(), button, at);
    });
    // A stretch of 1 gives the board the spare height of the left column.
    room.left->addWidget(board_, 1);
    room.left->addWidget(buildNavigation());

    playerPanel_ = std::make_unique<QtGamePlayers>(this, QStringLiteral("gamePlayers"));
    room.right->addWidget(playerPanel_->widget());
    observers_ = std::make_unique<QtObserverList>(this, QStringLiteral("gameObservers"));
    room.right->addWidget(observers_->widget());

    chat_ = new QTextEdit(this);
    chat_->setObjectName(QStringLiteral("gameChat"));
    chat_->setReadOnly(true);
    // A custom menu takes the place of the text edit's default one: it offers the two checkable
    // chat actions.
    chat_->setContextMenuPolicy(Qt::CustomContextMenu);
    textPane_ = std::make_unique<QtTextPane>(chat_);
    auto* chatMenu = new QMenu(chat_);
    // Both actions start checked. checkChatAllowed and checkShowChat set them back with
    // setChecked, which does not emit triggered, so those calls do not reach play_ again.
    allowChat_ = chatMenu->addAction(QStringLiteral("允許發言"));
    allowChat_->setCheckable(true);
    allowChat_->setChecked(true);
    connect(allowChat_, &QAction::triggered, this, [this](bool on) { play_.allowChat(on); });
    showChat_ = chatMenu->addAction(QStringLiteral("顯示對話"));
    showChat_->setCheckable(true);
    showChat_->setChecked(true);
    connect(showChat_, &QAction::triggered, this, [this](bool on) { play_.showChat(on); });
    connect(chat_, &QTextEdit::customContextMenuRequested, this,
            [this, chatMenu](const QPoint& at) { chatMenu->popup(chat_->mapToGlobal(at)); });
    room.right->addWidget(chat_, 1);

    // An editable box, so that the phrase list can fill it; a phrase picked is sent.
    chatBox_ = new QComboBox(this);
    chatBox_->setEditable(true);
    // With NoInsert, text entered in the box is never added to its list.
    chatBox_->setInsertPolicy(QComboBox::NoInsert);
    input_ = chatBox_->lineEdit();
    input_->setObjectName(QStringLiteral("gameChatInput"));
    input_->setMaxLength(100);
    chatInputPort_ = std::make_unique<QtLineChatInput>(input_);
    connect(input_, &QLineEdit::returnPressed, this, &GameRoomPage::sendChat);
    // Picking item 0 sends nothing. Picking any later item sends the text that the pick put into
    // the input.
    connect(chatBox_, &QComboBox::activated, this, [this](int index) {
        if (index > 0) sendChat();
    });
    room.right->addWidget(chatBox_);
    room.right->addWidget(buildEmoticons());
    room.right->addWidget(buildPlayBar());
    room.right->addWidget(buildTeachingBar());
}

// Every button is created disabled and stored in buttons_ before the connects below look them up.
// "研究" is not in kPlayButtons: it has no entry in buttons_, starts enabled, and closeGame leaves
// it alone.
QWidget* GameRoomPage::buildPlayBar() {
    auto* bar = new QWidget(this);
    playBar_ = bar;
    bar->setObjectName(QStringLiteral("playBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (const ButtonEntry& entry : kPlayButtons) {
        QPushButton* b = plainButton(QString::fromUtf8(entry.caption), bar);
        b->setObjectName(QString::fromUtf8(entry.name));
        b->setEnabled(false);
        buttons_[entry.button] = b;
        row->addWidget(b);
    }
    connect(buttons_[PlayButton::Pass], &QPushButton::clicked, this, [this] { play_.pass(); });
    connect(buttons_[PlayButton::Adjourn], &QPushButton::clicked, this,
            [this] { play_.adjourn(); });
    connect(buttons_[PlayButton::Resign], &QPushButton::clicked, this, [this] { play_.resign(); });
    connect(buttons_[PlayButton::Count], &QPushButton::clicked, this, [this] { play_.count(); });
    connect(buttons_[PlayButton::Undo], &QPushButton::clicked, this, [this] { play_.undo(); });
    // The emoticon button toggles the grid; picking an emoticon hides the grid again.
    connect(buttons_[PlayButton::Emoticon], &QPushButton::clicked, this,
            [this] { emoticons_->setVisible(!emoticons_->isVisible()); });
    connect(buttons_[PlayButton::Close], &QPushButton::clicked, this, &GameRoomPage::closeGame);
    study_ = plainButton(QStringLiteral("研究"), bar);
    study_->setObjectName(QStringLiteral("studyGameButton"));
    connect(study_, &QPushButton::clicked, this, [this] {
        // Without a shown game window, or before attachTeaching, this does nothing.
        if (GoBrowser* w = rooms_.shownWindow(Room::Game); w && teaching_) teaching_->study(*w);
    });
    row->addWidget(study_);
    return bar;
}

// The bar starts hidden; showTeachingBar swaps it with the play bar.
QWidget* GameRoomPage::buildTeachingBar() {
    teachingBar_ = new QWidget(this);
    teachingBar_->setObjectName(QStringLiteral("teachingBar"));
    auto* row = new QHBoxLayout(teachingBar_);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* playStop = plainButton(QStringLiteral("播放/停止"), teachingBar_);
    playStop->setObjectName(QStringLiteral("teachingPlayStopButton"));
    connect(playStop, &QPushButton::clicked, this, [this] {
        // playStop_ is empty until attachTeaching sets it, so the button does nothing before then.
        if (playStop_) playStop_();
    });
    row->addWidget(playStop);
    row->addStretch(1);
    QPushButton* close = plainButton(QStringLiteral("關閉"), teachingBar_);
    close->setObjectName(QStringLiteral("closeTeachingButton"));
    connect(close, &QPushButton::clicked, this, [this] {
        if (teaching_) teaching_->closeRoom();
    });
    row->addWidget(close);
    teachingBar_->hide();
    return teachingBar_;
}

// The observer list gets its custom context menu and click handler only here. Before this call,
// right and left clicks on it open none of the teaching menus.
void GameRoomPage::attachTeaching(Teaching& teaching, std::function<void()> playStop) {
    teaching_ = &teaching;
    playStop_ = std::move(playStop);
    teaching.attach(this);
    QTreeWidget* list = observers_->widget();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QTreeWidget::customContextMenuRequested, this, &GameRoomPage::observersMenu);
    connect(list, &QTreeWidget::itemClicked, this, [this] { observerClicked(); });
}

// The menu opens only while the teaching room's window is the one shown. It is built once, on
// first use, with one action per entry of kTeachingQuestions; each action passes its own index to
// askQuestion.
void GameRoomPage::observersMenu(const QPoint& at) {
    GoBrowser* room = teaching_ ? teaching_->roomWindow() : nullptr;
    if (!room || rooms_.shownWindow(Room::Game) != room) return;
    if (!questionMenu_) {
        questionMenu_ = new QMenu(this);
        questionMenu_->setObjectName(QStringLiteral("questionMenu"));
        int index = 0;
        for (const std::u16string_view question : kTeachingQuestions) {
            connect(questionMenu_->addAction(qs(question)), &QAction::triggered, this,
                    [this, index] { teaching_->askQuestion(index); });
            ++index;
        }
    }
    // For a scroll area, customContextMenuRequested reports the point in viewport coordinates, so
    // the point is mapped from the viewport.
    questionMenu_->popup(observers_->widget()->viewport()->mapToGlobal(at));
}

// The menu is rebuilt on every click so that its two actions carry the row clicked now.
// QMenu::clear deletes the previous actions together with their connections. itemClicked carries
// no position, so the menu pops up at the cursor.
void GameRoomPage::observerClicked() {
    GoBrowser* room = teaching_ ? teaching_->roomWindow() : nullptr;
    if (!room || rooms_.shownWindow(Room::Game) != room) return;
    QTreeWidget* list = observers_->widget();
    const int row = list->indexOfTopLevelItem(list->currentItem());
    if (!observerMenu_) {
        observerMenu_ = new QMenu(this);
        observerMenu_->setObjectName(QStringLiteral("observerMenu"));
    }
    observerMenu_->clear();
    connect(observerMenu_->addAction(QStringLiteral("擺譜")), &QAction::triggered, this,
            [this, row] { teaching_->handBoard(row); });
    connect(observerMenu_->addAction(QStringLiteral("對下")), &QAction::triggered, this,
            [this, row] { teaching_->playAgainst(row); });
    observerMenu_->popup(QCursor::pos());
}

QWidget* GameRoomPage::buildNavigation() {
    navigation_ = buildNavigationBar(this, QStringLiteral("gameNavigation"), [this](int steps) {
        GoBrowser* w = rooms_.shownWindow(Room::Game);
        // The teacher's board steps for his pupils too; handed over, it does not step.
        if (w && teaching_ && w == teaching_->roomWindow()) {
            teaching_->navigate(*w, steps);
            return;
        }
        // Only a finished game's window steps; a game still being played, or no shown window,
        // ignores the buttons.
        if (!w || w->role != Role::Finished) return;
        w->moveBy(steps);
        w->redrawAll();
    });
    // This assumes buildNavigationBar gives the bar a QHBoxLayout. The stretch keeps the buttons
    // together at the left.
    static_cast<QHBoxLayout*>(navigation_->layout())->addStretch(1);
    return navigation_;
}

QWidget* GameRoomPage::buildEmoticons() {
    emoticons_ = new QWidget(this);
    emoticons_->setObjectName(QStringLiteral("emoticonGrid"));
    auto* grid = new QGridLayout(emoticons_);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int r = 0; r < kEmoticonRows; ++r) {
        for (int c = 0; c < kEmoticonColumns; ++c) {
            // Pictures are numbered across the rows. For example, row 2, column 1 gives 1 + 2 × 4
            // = 9.
            const int picture = c + r * kEmoticonColumns;
            auto* cell = new QToolButton(emoticons_);
            cell->setObjectName(QStringLiteral("emoticon%1").arg(picture));
            cell->setIcon(listImage(picture));
            cell->setAutoRaise(true);
            connect(cell, &QToolButton::clicked, this, [this, picture] {
                emoticons_->hide();
                play_.sendEmoticon(picture);
            });
            grid->addWidget(cell, r, c);
        }
    }
    emoticons_->hide();
    return emoticons_;
}

void GameRoomPage::pageShown() {
    rooms_.showRoom(Room::Game);
}

void GameRoomPage::sendChat() {
    // The input is cleared only when sendChat reports success; otherwise the text stays for the
    // user.
    if (play_.sendChat(u16(input_->text()))) input_->clear();
}

// The page is reset only if closeShown succeeded and no game window is left. The reset gives an
// empty 19×19 board, clears chat, players and observers, sets the caption to "OB: 0" and disables
// every button in kPlayButtons.
void GameRoomPage::closeGame() {
    if (!play_.closeShown() || rooms_.windowCount(Room::Game) > 0) return;
    board_->image().setupBoard(19);
    textPane_->clear();
    playerPanel_->clear();
    observers_->clearRows();
    observers_->setCaption(u"OB: 0");
    for (const ButtonEntry& entry : kPlayButtons) buttons_[entry.button]->setEnabled(false);
}

void GameRoomPage::showCaptures() {
    if (const GoBrowser* w = rooms_.shownWindow(Room::Game)) playerPanel_->showCaptures(*w);
}

// After a relayout, the shown window is redrawn at the new size. With no window shown, an empty
// 19×19 board is drawn instead.
void GameRoomPage::lookChanged() {
    if (GoBrowser* shown = rooms_.shownWindow(Room::Game)) {
        shown->redrawAll();
    } else {
        board_->image().setupBoard(19);
    }
}

void GameRoomPage::setButtonEnabled(PlayButton button, bool enabled) {
    // at throws for a button missing from buttons_; buildPlayBar fills the map with every button
    // in kPlayButtons.
    buttons_.at(button)->setEnabled(enabled);
}

void GameRoomPage::setCountCaption(std::u16string_view caption) {
    buttons_.at(PlayButton::Count)->setText(qs(caption));
}

void GameRoomPage::setNavigationVisible(bool visible) {
    navigation_->setVisible(visible);
}

// Showing the teaching bar also shows the navigation bar; hiding the teaching bar leaves the
// navigation bar visible.
void GameRoomPage::showTeachingBar(bool shown) {
    teachingBar_->setVisible(shown);
    playBar_->setVisible(!shown);
    if (shown) navigation_->setVisible(true);
}

void GameRoomPage::setAnswerCaption(std::u16string_view caption) {
    // Column 3 of the observer list holds the teaching answers.
    observers_->widget()->headerItem()->setText(3, qs(caption));
}

// A row outside the list gets a null item from topLevelItem, and the answer is dropped.
void GameRoomPage::setAnswer(int row, std::u16string_view answer) {
    if (QTreeWidgetItem* item = observers_->widget()->topLevelItem(row))
        item->setText(3, qs(answer));
}

void GameRoomPage::checkShowChat(bool checked) {
    showChat_->setChecked(checked);
}

void GameRoomPage::checkChatAllowed(bool checked) {
    allowChat_->setChecked(checked);
}

// The information lines are disabled entries, shown for reading only. The menu deletes itself once
// it closes.
void GameRoomPage::showGameMenu(GoBrowser& window, PixelPoint at,
                                std::span<const std::u16string> information) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const std::u16string& line : information) menu->addAction(qs(line))->setEnabled(false);
    if (playerInformation_) {
        menu->addSeparator();
        // The window may be gone by the time an item is chosen: it is found again by its game.
        const std::string gameId = window.online.gameId;
        for (const bool black : {true, false}) {
            QAction* item = menu->addAction(black ? QStringLiteral("黑訊息") : QStringLiteral("白訊息"));
            // The search covers the game windows and then the observation windows. The first
            // window whose gameId matches gets the call; if none matches, nothing happens.
            connect(item, &QAction::triggered, this, [this, gameId, black] {
                for (const Room room : {Room::Game, Room::Observation}) {
                    for (int i = 0; i < rooms_.windowCount(room); ++i) {
                        const GoBrowser* w = rooms_.windowAt(room, i);
                        if (w->online.gameId == gameId) return playerInformation_(*w, black);
                    }
                }
            });
        }
    }
    // The point arrives in device pixels and is divided by the pixel ratio to get widget
    // coordinates. For example, (300, 200) at ratio 2 maps to (150, 100).
    const qreal ratio = board_->devicePixelRatioF();
    menu->popup(board_->mapToGlobal(
        QPoint(static_cast<int>(at.x / ratio), static_cast<int>(at.y / ratio))));
}

}  // namespace veld::desktop
