// The observation room "觀戰室": the games the user watches on tabs over one board picture, the
// player panel with both clocks, the game's observers ("OB: n"), its chat and the chat input,
// the navigation bar with "播放/停止" (a broadcast game's replay) and "關閉". The core
// (Observing, with GamePlay moving the games on) keeps the windows; the page shows the one the
// rooms model shows here.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "go/drawing/board_look.h"
#include "go/window/rooms.h"
#include "observe/observing.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTextEdit;
class QTreeWidget;

namespace veld {
class Client;
class GamePlay;
class Teaching;
}  // namespace veld

namespace veld::desktop {

class BoardWidget;
class QtGamePlayers;
class QtLineChatInput;
class QtObserverList;
class QtRoomTabs;
class QtTextPane;

class ObservationRoomPage final : public QWidget, private ObservationControls {
    Q_OBJECT
  public:
    // Attaches the observation room to the rooms model and the page's controls to `observing`,
    // which must let go of them first. `playStop` turns the shown window's replay on or off.
    ObservationRoomPage(Client& client, Observing& observing, std::function<void()> playStop,
                        QWidget* parent = nullptr);
    ~ObservationRoomPage() override;

    // The page came to the front: its shown window becomes current.
    void pageShown();
    // The teaching rooms watched: a left click on a board handed to the user (or in his teaching
    // game) goes to `play`; "研究" copies the shown record into the study room, disabled for a
    // window that may not be studied.
    void attachTeaching(Teaching& teaching, GamePlay& play);

    BoardWidget* board() const { return board_; }
    QTabBar* tabBar() const { return tabBar_; }
    QTreeWidget* playerList() const;
    QTreeWidget* observerList() const;
    QTextEdit* chatPane() const { return chat_; }
    QLineEdit* chatInput() const { return input_; }
    // The box around the chat input, which holds the phrase list.
    QComboBox* chatBox() const { return chatBox_; }
    QPushButton* playStopButton() const { return playStop_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* studyButton() const { return study_; }

  private:
    // ObservationControls
    void setPlayStopEnabled(bool enabled) override;

    void buildWidgets(std::function<void()> playStop);
    void sendChat();
    void closeGame();
    void showCaptures();
    void lookChanged();

    Client& client_;
    Observing& observing_;
    Rooms& rooms_;
    BoardPictures pictures_;
    BoardLook look_;

    BoardWidget* board_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QTextEdit* chat_ = nullptr;
    QComboBox* chatBox_ = nullptr;
    QLineEdit* input_ = nullptr;
    QPushButton* playStop_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* study_ = nullptr;
    Teaching* teaching_ = nullptr;
    std::unique_ptr<QtTextPane> textPane_;
    std::unique_ptr<QtGamePlayers> playerPanel_;
    std::unique_ptr<QtObserverList> observers_;
    std::unique_ptr<QtLineChatInput> chatInputPort_;
    std::unique_ptr<QtRoomTabs> tabs_;
};

}  // namespace veld::desktop
