/*
 * Builds the observation room's widgets and hands them to the core. The rooms model gets the board
 * picture, the text pane, the chat input and the player panel; Observing gets the observer list,
 * the player panel and this page as its controls. After that the page mostly forwards: navigation,
 * chat, closing and the study button act on whichever window the rooms model shows in the
 * observation room. Captures are redrawn on each tick and whenever that room's shown window
 * changes. attachTeaching is optional; until it runs, navigation and study work without a teaching
 * session.
 */
#include "desktop/observe/observation_room_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/client.h"
#include "desktop/app/text.h"
#include "desktop/board/board_widget.h"
#include "desktop/play/online_room.h"
#include "desktop/study/room_controls.h"
#include "go/drawing/board_sets.h"
#include "play/game_play.h"
#include "teach/teaching.h"

namespace veld::desktop {

ObservationRoomPage::ObservationRoomPage(Client& client, Observing& observing,
                                         std::function<void()> playStop, QWidget* parent)
    : QWidget(parent), client_(client), observing_(observing), rooms_(client.rooms()) {
    setObjectName(QStringLiteral("observationRoomPage"));
    look_ = BoardLook::fromSettings(client.settings());
    useBoardSet(pictures_, boardSetAtStartup(client.settings().readString("boardcolor")));
    // The widgets must exist first, because the room views and the observing attachment below take
    // pointers to them.
    buildWidgets(std::move(playStop));
    rooms_.attachRoom(Room::Observation,
                      RoomViews{&board_->image(), textPane_.get(), chatInputPort_.get(),
                                playerPanel_.get(), nullptr, nullptr},
                      tabs_.get(), Page::ObservationRoom);
    observing_.attachObservationRoom(observers_.get(), this, playerPanel_.get());
    rooms_.addShownListener([this](GoBrowser&, Room room) {
        if (room == Room::Observation) showCaptures();
    });
    // Refreshes the captures on every tick event; showCaptures does nothing while no observation
    // window is shown.
    client_.events().tick.subscribe([this] { showCaptures(); });
    // The replay button starts disabled until setPlayStopEnabled is called with true.
    setPlayStopEnabled(false);
}

ObservationRoomPage::~ObservationRoomPage() = default;

QTreeWidget* ObservationRoomPage::playerList() const {
    return playerPanel_->widget();
}

QTreeWidget* ObservationRoomPage::observerList() const {
    return observers_->widget();
}

void ObservationRoomPage::buildWidgets(std::function<void()> playStop) {
    const OnlineRoomLayout room = buildOnlineRoomLayout(this, QStringLiteral("observationTabs"));
    tabBar_ = room.tabs;
    tabs_ = std::make_unique<QtRoomTabs>(
        tabBar_, [this](int index) { rooms_.selectTab(Room::Observation, index); });

    board_ = new BoardWidget(pictures_, look_, this);
    board_->setObjectName(QStringLiteral("observationBoard"));
    connect(board_, &BoardWidget::relaidOut, this, &ObservationRoomPage::lookChanged);
    room.left->addWidget(board_, 1);
    // The observer looks back and forth at will; moves that arrive meanwhile wait at the end.
    QWidget* navigation =
        buildNavigationBar(this, QStringLiteral("observationNavigation"), [this](int steps) {
            // Without a shown observation window, the step is ignored.
            GoBrowser* w = rooms_.shownWindow(Room::Observation);
            if (!w) return;
            // A pupil handed the teacher's board steps it for the whole room.
            if (!teaching_ || !teaching_->navigate(*w, steps)) w->moveBy(steps);
            w->redrawAll();
        });
    // The navigation bar's layout is taken to be a QHBoxLayout, so the extra buttons join its row.
    auto* row = static_cast<QHBoxLayout*>(navigation->layout());
    playStop_ = plainButton(QStringLiteral("播放/停止"), navigation);
    playStop_->setObjectName(QStringLiteral("playStopButton"));
    connect(playStop_, &QPushButton::clicked, this,
            [playStop = std::move(playStop)] { playStop(); });
    row->addWidget(playStop_);
    study_ = plainButton(QStringLiteral("研究"), navigation);
    study_->setObjectName(QStringLiteral("studyObservedButton"));
    // Stays disabled until attachTeaching's listener enables it for a window that may be studied.
    study_->setEnabled(false);
    connect(study_, &QPushButton::clicked, this, [this] {
        GoBrowser* w = rooms_.shownWindow(Room::Observation);
        if (w && teaching_) teaching_->study(*w);
    });
    row->addWidget(study_);
    row->addStretch(1);
    close_ = plainButton(QStringLiteral("關閉"), navigation);
    close_->setObjectName(QStringLiteral("closeObservationButton"));
    connect(close_, &QPushButton::clicked, this, &ObservationRoomPage::closeGame);
    row->addWidget(close_);
    room.left->addWidget(navigation);

    playerPanel_ = std::make_unique<QtGamePlayers>(this, QStringLiteral("observationPlayers"));
    room.right->addWidget(playerPanel_->widget());
    observers_ = std::make_unique<QtObserverList>(this, QStringLiteral("observationObservers"));
    room.right->addWidget(observers_->widget());

    chat_ = new QTextEdit(this);
    chat_->setObjectName(QStringLiteral("observationChat"));
    chat_->setReadOnly(true);
    textPane_ = std::make_unique<QtTextPane>(chat_);
    room.right->addWidget(chat_, 1);

    // An editable box, so that the phrase list can fill it; a phrase picked is sent.
    chatBox_ = new QComboBox(this);
    chatBox_->setEditable(true);
    // NoInsert keeps typed lines out of the phrase list when Return is pressed.
    chatBox_->setInsertPolicy(QComboBox::NoInsert);
    input_ = chatBox_->lineEdit();
    input_->setObjectName(QStringLiteral("observationChatInput"));
    // Chat lines are cut at 100 characters.
    input_->setMaxLength(100);
    chatInputPort_ = std::make_unique<QtLineChatInput>(input_);
    connect(input_, &QLineEdit::returnPressed, this, &ObservationRoomPage::sendChat);
    connect(chatBox_, &QComboBox::activated, this, [this](int index) {
        // Picking the first item sends nothing; picking any later item sends its text, which is
        // now in the line edit.
        if (index > 0) sendChat();
    });
    room.right->addWidget(chatBox_);
}

void ObservationRoomPage::attachTeaching(Teaching& teaching, GamePlay& play) {
    teaching_ = &teaching;
    // Only left clicks go to play, together with the board's geometry.
    connect(board_, &BoardWidget::pressed, this, [this, &play](PixelPoint at, MouseButton button) {
        if (button == MouseButton::Left) play.observationMouseDown(board_->geometry(), at);
    });
    rooms_.addShownListener([this](GoBrowser& window, Room room) {
        // Added alongside the captures listener; each observation window that becomes shown sets
        // the study button afresh.
        if (room == Room::Observation) study_->setEnabled(!Teaching::noStudy(window));
    });
}

void ObservationRoomPage::pageShown() {
    rooms_.showRoom(Room::Observation);
}

void ObservationRoomPage::sendChat() {
    // The input is cleared only when Observing accepts the line, so a refused line stays for
    // editing.
    if (observing_.sendChat(u16(input_->text()))) input_->clear();
}

void ObservationRoomPage::closeGame() {
    // Resets the page only when the close succeeded and no observation window is left; with others
    // left, nothing here changes.
    if (!observing_.closeShown() || rooms_.windowCount(Room::Observation) > 0) return;
    // An empty 19-line board, with the text, the players and the buttons cleared, shows that
    // nothing is being watched.
    board_->image().setupBoard(19);
    textPane_->clear();
    playerPanel_->clear();
    setPlayStopEnabled(false);
    study_->setEnabled(false);
}

void ObservationRoomPage::showCaptures() {
    if (const GoBrowser* w = rooms_.shownWindow(Room::Observation)) playerPanel_->showCaptures(*w);
}

void ObservationRoomPage::lookChanged() {
    // After a relayout the shown window redraws itself; with none, an empty 19-line board is set
    // up instead.
    if (GoBrowser* shown = rooms_.shownWindow(Room::Observation)) {
        shown->redrawAll();
    } else {
        board_->image().setupBoard(19);
    }
}

void ObservationRoomPage::setPlayStopEnabled(bool enabled) {
    playStop_->setEnabled(enabled);
}

}  // namespace veld::desktop
