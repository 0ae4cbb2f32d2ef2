#include "desktop/play/game_room_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/client.h"
#include "desktop/app/images.h"
#include "desktop/app/text.h"
#include "desktop/board/board_widget.h"
#include "desktop/study/room_controls.h"
#include "go/drawing/board_sets.h"

namespace veld::desktop {

namespace {

// Rows of the player panel, and its columns.
constexpr int kBlackRow = 0;
constexpr int kWhiteRow = 2;  // row 1 between them is the countdown's
constexpr int kRows = 3;
constexpr int kNameColumn = 0;
constexpr int kRankColumn = 1;
constexpr int kCapturedColumn = 2;
constexpr int kClockColumn = 3;

// The emoticon grid: pictures of the shared image list, numbered across the rows.
constexpr int kEmoticonColumns = 4;
constexpr int kEmoticonRows = 4;

struct ButtonEntry {
    PlayButton button;
    const char* caption;
    const char* name;
};
constexpr ButtonEntry kPlayButtons[] = {
    {PlayButton::Pass, "虛手", "passButton"},
    {PlayButton::Adjourn, "打掛", "adjournButton"},
    {PlayButton::Resign, "投降", "resignButton"},
    {PlayButton::Count, "點空", "countButton"},
    {PlayButton::Undo, "復原", "undoButton"},
    {PlayButton::Emoticon, "表情", "emoticonButton"},
    {PlayButton::Close, "關閉", "closeGameButton"},
};

QPushButton* plainButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

// The game room's player panel: black, the countdown and white, each with its clock.
class QtGamePlayers final : public PlayerPanel, public ClockPanel {
  public:
    explicit QtGamePlayers(QTreeWidget* list) : list_(list) {
        for (int i = 0; i < kRows; ++i) new QTreeWidgetItem(list_);
    }
    void showPlayers(const PlayerRow& black, const PlayerRow& white) override {
        showRow(kBlackRow, black);
        showRow(kWhiteRow, white);
    }
    void setTextColour(std::uint32_t colour) override {
        for (int r = 0; r < kRows; ++r)
            for (int c = kNameColumn; c < kClockColumn; ++c)
                list_->topLevelItem(r)->setForeground(c, QColor::fromRgb(colour));
    }
    void setClockText(int row, std::u16string_view text) override {
        if (row >= 0 && row < kRows) list_->topLevelItem(row)->setText(kClockColumn, qs(text));
    }
    void setClockColour(std::uint32_t colour) override {
        for (int r = 0; r < kRows; ++r)
            list_->topLevelItem(r)->setForeground(kClockColumn, QColor::fromRgb(colour));
    }
    void setCaptured(int row, int stones) {
        list_->topLevelItem(row)->setText(kCapturedColumn, QString::number(stones));
    }
    void clear() {
        for (int r = 0; r < kRows; ++r)
            for (int c = kNameColumn; c <= kClockColumn; ++c)
                list_->topLevelItem(r)->setText(c, {});
    }

  private:
    void showRow(int row, const PlayerRow& player) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        item->setText(kNameColumn, qs(player.name));
        item->setText(kRankColumn, qs(player.rank));
        item->setIcon(kNameColumn, listImage(player.icon));
    }

    QTreeWidget* list_;
};

class QtLineChatInput final : public ChatInput {
  public:
    explicit QtLineChatInput(QLineEdit* edit) : edit_(edit) {}
    void focus() override { edit_->setFocus(); }
    void clear() override { edit_->clear(); }

  private:
    QLineEdit* edit_;
};

GameRoomPage::GameRoomPage(Client& client, GamePlay& play, QWidget* parent)
    : QWidget(parent), client_(client), play_(play), rooms_(client.rooms()) {
    setObjectName(QStringLiteral("gameRoomPage"));
    look_ = BoardLook::fromSettings(client.settings());
    useBoardSet(pictures_, boardSetAtStartup(client.settings().readString("boardcolor")));
    buildWidgets();
    rooms_.attachRoom(Room::Game,
                      RoomViews{&board_->image(), textPane_.get(), chatInputPort_.get(),
                                playerPanel_.get(), nullptr},
                      tabs_.get(), Page::GameRoom);
    play_.attach(this, playerPanel_.get());
    rooms_.addShownListener([this](GoBrowser&, Room room) {
        if (room == Room::Game) showCaptures();
    });
    client_.events().tick.subscribe([this] { showCaptures(); });
    setNavigationVisible(false);
}

GameRoomPage::~GameRoomPage() = default;

void GameRoomPage::buildWidgets() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    tabBar_ = new QTabBar(this);
    tabBar_->setObjectName(QStringLiteral("gameTabs"));
    tabBar_->setExpanding(false);
    tabBar_->setFocusPolicy(Qt::NoFocus);
    tabs_ = std::make_unique<QtRoomTabs>(
        tabBar_, [this](int index) { rooms_.selectTab(Room::Game, index); });
    layout->addWidget(tabBar_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    board_ = new BoardWidget(pictures_, look_, left);
    board_->setObjectName(QStringLiteral("gameBoard"));
    connect(board_, &BoardWidget::relaidOut, this, &GameRoomPage::lookChanged);
    connect(board_, &BoardWidget::pressed, this, [this](PixelPoint at, MouseButton button) {
        play_.mouseDown(board_->geometry(), button, at);
    });
    leftLayout->addWidget(board_, 1);
    leftLayout->addWidget(buildNavigation());

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    players_ = new QTreeWidget(right);
    players_->setObjectName(QStringLiteral("gamePlayers"));
    players_->setHeaderLabels({QStringLiteral("棋手"), QStringLiteral("棋力"),
                               QStringLiteral("提子"), QStringLiteral("時間")});
    players_->setRootIsDecorated(false);
    players_->setFixedHeight(players_->fontMetrics().height() * 6);
    // Every column in view at any width: the name takes what the rank, the captures and the
    // clock leave.
    players_->header()->setStretchLastSection(false);
    players_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    players_->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    players_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    playerPanel_ = std::make_unique<QtGamePlayers>(players_);
    rightLayout->addWidget(players_);

    chat_ = new QTextEdit(right);
    chat_->setObjectName(QStringLiteral("gameChat"));
    chat_->setReadOnly(true);
    chat_->setContextMenuPolicy(Qt::CustomContextMenu);
    textPane_ = std::make_unique<QtTextPane>(chat_);
    auto* chatMenu = new QMenu(chat_);
    allowChat_ = chatMenu->addAction(QStringLiteral("允許發言"));
    allowChat_->setCheckable(true);
    allowChat_->setChecked(true);
    connect(allowChat_, &QAction::triggered, this, [this](bool on) { play_.allowChat(on); });
    QAction* showChat = chatMenu->addAction(QStringLiteral("顯示對話"));
    showChat->setCheckable(true);
    showChat->setChecked(true);
    connect(showChat, &QAction::triggered, this, [this](bool on) { play_.showChat(on); });
    connect(chat_, &QTextEdit::customContextMenuRequested, this,
            [this, chatMenu](const QPoint& at) { chatMenu->popup(chat_->mapToGlobal(at)); });
    rightLayout->addWidget(chat_, 1);

    // An editable box, so that the phrase list can fill it; a phrase picked is sent.
    chatBox_ = new QComboBox(right);
    chatBox_->setEditable(true);
    chatBox_->setInsertPolicy(QComboBox::NoInsert);
    input_ = chatBox_->lineEdit();
    input_->setObjectName(QStringLiteral("gameChatInput"));
    input_->setMaxLength(100);
    chatInputPort_ = std::make_unique<QtLineChatInput>(input_);
    connect(input_, &QLineEdit::returnPressed, this, &GameRoomPage::sendChat);
    connect(chatBox_, &QComboBox::activated, this, [this](int index) {
        if (index > 0) sendChat();
    });
    rightLayout->addWidget(chatBox_);
    rightLayout->addWidget(buildEmoticons());
    rightLayout->addWidget(buildPlayBar());

    right->setMinimumWidth(260);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
}

QWidget* GameRoomPage::buildPlayBar() {
    auto* bar = new QWidget(this);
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
    connect(buttons_[PlayButton::Emoticon], &QPushButton::clicked, this,
            [this] { emoticons_->setVisible(!emoticons_->isVisible()); });
    connect(buttons_[PlayButton::Close], &QPushButton::clicked, this, &GameRoomPage::closeGame);
    return bar;
}

QWidget* GameRoomPage::buildNavigation() {
    navigation_ = new QWidget(this);
    navigation_->setObjectName(QStringLiteral("gameNavigation"));
    auto* row = new QHBoxLayout(navigation_);
    row->setContentsMargins(0, 0, 0, 0);
    struct Step {
        const char* caption;
        int steps;
    };
    for (const Step step :
         {Step{"第一手", -999}, Step{"上一手", -1}, Step{"下一手", 1}, Step{"最後一手", 999}}) {
        QPushButton* b = plainButton(QString::fromUtf8(step.caption), navigation_);
        connect(b, &QPushButton::clicked, this, [this, steps = step.steps] {
            GoBrowser* w = rooms_.shownWindow(Room::Game);
            if (!w || w->role != Role::Finished) return;
            w->moveBy(steps);
            w->redrawAll();
        });
        row->addWidget(b);
    }
    row->addStretch(1);
    return navigation_;
}

QWidget* GameRoomPage::buildEmoticons() {
    emoticons_ = new QWidget(this);
    emoticons_->setObjectName(QStringLiteral("emoticonGrid"));
    auto* grid = new QGridLayout(emoticons_);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int r = 0; r < kEmoticonRows; ++r) {
        for (int c = 0; c < kEmoticonColumns; ++c) {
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
    if (play_.sendChat(u16(input_->text()))) input_->clear();
}

void GameRoomPage::closeGame() {
    if (!play_.closeShown() || rooms_.windowCount(Room::Game) > 0) return;
    board_->image().setupBoard(19);
    textPane_->clear();
    playerPanel_->clear();
    for (const ButtonEntry& entry : kPlayButtons) buttons_[entry.button]->setEnabled(false);
}

void GameRoomPage::showCaptures() {
    const GoBrowser* w = rooms_.shownWindow(Room::Game);
    if (!w) return;
    playerPanel_->setCaptured(kBlackRow, w->capturedBy(kBlack));
    playerPanel_->setCaptured(kWhiteRow, w->capturedBy(kWhite));
}

void GameRoomPage::lookChanged() {
    if (GoBrowser* shown = rooms_.shownWindow(Room::Game)) {
        shown->redrawAll();
    } else {
        board_->image().setupBoard(19);
    }
}

void GameRoomPage::setButtonEnabled(PlayButton button, bool enabled) {
    buttons_.at(button)->setEnabled(enabled);
}

void GameRoomPage::setCountCaption(std::u16string_view caption) {
    buttons_.at(PlayButton::Count)->setText(qs(caption));
}

void GameRoomPage::setNavigationVisible(bool visible) {
    navigation_->setVisible(visible);
}

void GameRoomPage::checkChatAllowed(bool checked) {
    allowChat_->setChecked(checked);
}

void GameRoomPage::showGameMenu(GoBrowser&, PixelPoint at,
                                std::span<const std::u16string> information) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const std::u16string& line : information) menu->addAction(qs(line))->setEnabled(false);
    const qreal ratio = board_->devicePixelRatioF();
    menu->popup(board_->mapToGlobal(
        QPoint(static_cast<int>(at.x / ratio), static_cast<int>(at.y / ratio))));
}

}  // namespace veld::desktop
