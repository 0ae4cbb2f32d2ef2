// The game room "對局室": the user's games on tabs over one board picture, the player panel with
// names, ranks, captured stones and both clocks, the game's observers, its chat and its input, the
// play bar
// ("虛手", "打掛", "投降", "點空", "復原", "表情", "關閉") and the emoticon grid. The core
// (GamePlay) keeps the games; the page shows the window the rooms model shows here.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "go/drawing/board_look.h"
#include "go/window/rooms.h"
#include "observe/observing.h"
#include "play/game_play.h"
#include "teach/teach_ports.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTextEdit;
class QTreeWidget;

namespace veld {
class Client;
class Teaching;
}  // namespace veld

namespace veld::desktop {

class BoardWidget;
class QtGamePlayers;
class QtLineChatInput;
class QtObserverList;
class QtRoomTabs;
class QtTextPane;

class GameRoomPage final : public QWidget, private GameRoomControls, private TeachingControls {
    Q_OBJECT
  public:
    // Attaches the game room to the rooms model and the page's controls to `play`. The page's
    // controls must outlive play's use of them: play goes first.
    GameRoomPage(Client& client, GamePlay& play, QWidget* parent = nullptr);
    ~GameRoomPage() override;

    // The page came to the front: its shown window becomes current.
    void pageShown();
    // The user's teaching room: its tool bar ("播放/停止" runs playStop, "關閉"), the observer
    // list's menus, the board's navigation and "研究". The teaching component must outlive the
    // page's use of it.
    void attachTeaching(Teaching& teaching, std::function<void()> playStop);
    // The game menu's "黑訊息" and "白訊息": the information of the window's black (true) or
    // white player. Without it the menu shows only the game's lines.
    void setPlayerInformation(std::function<void(const GoBrowser&, bool black)> show) {
        playerInformation_ = std::move(show);
    }

    BoardWidget* board() const { return board_; }
    QTabBar* tabBar() const { return tabBar_; }
    QTreeWidget* playerList() const;
    // The observers of the shown game (ListView4).
    QTreeWidget* observerListWidget() const;
    ObserverListView* observerList() const;
    QTextEdit* chatPane() const { return chat_; }
    QLineEdit* chatInput() const { return input_; }
    // The box around the chat input, which holds the phrase list.
    QComboBox* chatBox() const { return chatBox_; }
    QPushButton* button(PlayButton b) const { return buttons_.at(b); }
    QWidget* emoticonGrid() const { return emoticons_; }
    QAction* allowChatAction() const { return allowChat_; }
    QAction* showChatAction() const { return showChat_; }
    // The teaching tool bar, shown in place of the play bar in the user's teaching room.
    QWidget* teachingBar() const { return teachingBar_; }
    QWidget* playBar() const { return playBar_; }
    QWidget* navigationBar() const { return navigation_; }
    QPushButton* studyButton() const { return study_; }
    // The observer list's menus: the questions (right click) and "擺譜" / "對下" (left click on
    // an observer), as they opened last (for tests: they are not modal).
    QMenu* questionMenu() const { return questionMenu_; }
    QMenu* observerMenu() const { return observerMenu_; }

  private:
    // GameRoomControls
    void setButtonEnabled(PlayButton button, bool enabled) override;
    void setCountCaption(std::u16string_view caption) override;
    void setNavigationVisible(bool visible) override;
    void checkChatAllowed(bool checked) override;
    void showGameMenu(GoBrowser& window, PixelPoint at,
                      std::span<const std::u16string> information) override;

    // TeachingControls
    void showTeachingBar(bool shown) override;
    void setAnswerCaption(std::u16string_view caption) override;
    void setAnswer(int row, std::u16string_view answer) override;
    void checkShowChat(bool checked) override;

    void buildWidgets();
    QWidget* buildPlayBar();
    QWidget* buildTeachingBar();
    // The observer list of the teacher's own room: the question menu, and the menu of an observer.
    void observersMenu(const QPoint& at);
    void observerClicked();
    QWidget* buildNavigation();
    QWidget* buildEmoticons();
    void sendChat();
    void closeGame();
    // The stones each player has captured, in the player panel.
    void showCaptures();
    void lookChanged();

    Client& client_;
    GamePlay& play_;
    Rooms& rooms_;
    BoardPictures pictures_;
    BoardLook look_;

    BoardWidget* board_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QTextEdit* chat_ = nullptr;
    QComboBox* chatBox_ = nullptr;
    QLineEdit* input_ = nullptr;
    QWidget* navigation_ = nullptr;
    QWidget* emoticons_ = nullptr;
    QAction* allowChat_ = nullptr;
    QAction* showChat_ = nullptr;
    QWidget* playBar_ = nullptr;
    QWidget* teachingBar_ = nullptr;
    QPushButton* study_ = nullptr;
    QMenu* questionMenu_ = nullptr;
    QMenu* observerMenu_ = nullptr;
    Teaching* teaching_ = nullptr;
    std::function<void()> playStop_;
    std::function<void(const GoBrowser&, bool)> playerInformation_;
    std::map<PlayButton, QPushButton*> buttons_;
    std::unique_ptr<QtTextPane> textPane_;
    std::unique_ptr<QtGamePlayers> playerPanel_;
    std::unique_ptr<QtObserverList> observers_;
    std::unique_ptr<QtLineChatInput> chatInputPort_;
    std::unique_ptr<QtRoomTabs> tabs_;
};

}  // namespace veld::desktop
