// The study room "研究室": record windows on tabs over one board picture, the comment pane, the
// player list, the navigation buttons and autoplay, the file commands, printing, and the board
// and sound settings of the menu "設定". The rooms model behind it (Rooms) is the one every room
// with a board attaches to.
#pragma once

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "go/drawing/board_look.h"
#include "go/window/board_mouse.h"
#include "go/window/print_layouts.h"
#include "go/window/rooms.h"
#include "study/autoplay.h"
#include "study/name_lists.h"
#include "study/navigation.h"
#include "study/study_files.h"
#include "study/study_hooks.h"
#include "study/study_menu.h"
#include "study/study_room.h"

class QAction;
class QActionGroup;
class QMenu;
class QPushButton;
class QTabBar;
class QTextEdit;
class QTreeWidget;

namespace veld {

class RecordTreeWidget;
class Teaching;
class Client;
class VoiceLectures;
}  // namespace veld

namespace veld::desktop {

class BoardWidget;
class QtMoveNumberButton;
class QtPlayerPanel;
class QtRecorderButtons;
class QtRoomTabs;
class QtStudyFileDialogs;
class QtTextPane;

class StudyRoomPage final : public QWidget,
                            private StudyHooks,
                            private StudyMenus,
                            private BoardMouseHost {
    Q_OBJECT
  public:
    // `openEditor` shows the editor page with a list to edit (the record information dialog's
    // "編輯" items).
    StudyRoomPage(Client& client, Shell& shell, Dialogs& dialogs,
                  std::filesystem::path programFolder,
                  std::function<void(std::u16string_view, std::string_view)> openEditor,
                  QWidget* parent = nullptr);
    ~StudyRoomPage() override;

    // The file menu's commands: "開新" with the sizes, "開舊" (open, and the code-page submenu
    // handed in), "存檔", "存簡" (hidden), "另存", "內容", "擷取棋形", "列印".
    void fillFileMenu(QMenu* file, QMenu* codePages);
    // The setup menu's board and sound entries: "落子聲音", "播放速度", "手順顯示", "棋盤材質",
    // "棋子十字標示顏色", "棋盤座標".
    void fillSetupMenu(QMenu* setup);

    // The page came to the front: its shown window becomes current; with none, a new board.
    void pageShown();
    // A navigation button or key on this page.
    void navigate(NavCommand command);

    Rooms& rooms() { return rooms_; }
    StudyFiles& files() { return room_->files(); }
    NameLists& nameLists() { return room_->nameLists(); }
    Autoplay& autoplay() { return room_->autoplay(); }
    BoardWidget* board() const { return board_; }
    QTabBar* tabBar() const { return tabBar_; }
    QTextEdit* commentPane() const { return comments_; }
    QTreeWidget* playerList() const { return players_; }
    QPushButton* moveNumberButton() const { return moveNumber_; }
    QAction* soundAction() const { return soundAction_; }
    // The study menu of the board picture, as it opened last (for tests: it is not modal).
    QMenu* studyMenu() const { return studyMenu_; }
    // "複製單譜As廣播" of the study menu, shown to users of privilege 13 only: the record becomes
    // a broadcast game.
    void setBroadcastCommand(std::function<void(const GoBrowser&)> command) {
        broadcast_ = std::move(command);
    }
    // The user's teaching room: the study menu copies records onto its board ("複製到教棋" the
    // record, "全部複製到教棋" every record of the room), and the room's autoplay goes on from
    // record to record. Null: no teaching room.
    void setTeaching(Teaching* teaching) { teaching_ = teaching; }
    // What navigation and autoplay reach outside the core, for the teaching board's navigation.
    StudyHooks& hooks() { return *this; }

    // The voice recorder and player behind "開始錄音", "停止錄音" and the voice of the nodes
    // (null: none, and the buttons do nothing).
    void attachVoice(VoiceLectures* voice);
    QPushButton* recordButton() const { return record_; }
    QPushButton* stopRecordButton() const { return stopRecord_; }

    // The tools of a board click: "落子", "黑子", "白子", "標記", "刪除".
    void chooseTool(Tool tool);
    // "關閉": closes the shown record, asking first to save one that was changed.
    void closeRecord();
    // The records changed since they were opened or saved last.
    int unsavedRecords();
    // The board pictures of a set; the own colour ("E") asks for the colour first.
    void chooseBoardSet(BoardSet set);
    // Prints with the command on a printer the user picks (a PDF file among them).
    void print(const std::function<bool(Printer&)>& command);

  private:
    // StudyHooks
    bool loggedIn() const override;
    void sendToServer(std::string_view text) override;
    void playStoneSound() override;
    void playVoice(const Node& node) override;
    void stopVoicePlayer() override;
    void stopVoiceRecorder() override;
    void setTeachingAutoplay(GoBrowser& window, bool on) override;
    void endMultiRecordMode() override;
    bool loadNextRecord(GoBrowser& window) override;
    GoBrowser* teachingRoomWindow() override;
    // StudyMenus
    std::optional<std::u16string> askNumber() override;
    void checkSpeedItem(int item) override;
    void checkMoveNumberItem(int item) override;
    // BoardMouseHost
    void playClickSound() override;
    void showStudyMenu(GoBrowser& window, PixelPoint at) override;
    void setTabIcon(GoBrowser& window, int icon) override;

    void buildWidgets();
    QWidget* buildToolBar();
    QWidget* buildNavigation();
    void applySetup();
    void boardPressed(PixelPoint at, MouseButton button);
    // A click on a node of the game-tree panel.
    void treeClicked(int column, int row);
    void lookChanged();
    QMenu* numberMenu(const QString& caption, const std::array<int, 7>& values, const QString& unit,
                      QActionGroup*& group, const std::function<void(int)>& choose);
    void addSizeItems(QMenu* menu);
    // "存檔" / "儲存棋譜": a saved record counts as unchanged from now on.
    void saveRecord();
    // The tab of the current window is the one chosen.
    void showCurrentTab();
    void showTabOf(const GoBrowser& window);
    static void checkItem(QActionGroup* group, int item);

    Client& client_;
    Shell& shell_;
    Dialogs& dialogs_;
    std::filesystem::path programFolder_;
    SettingsStore& settings_;

    BoardPictures pictures_;
    BoardLook look_;
    BoardSet set_ = BoardSet::B;
    Rooms& rooms_;
    std::unique_ptr<QtStudyFileDialogs> fileDialogs_;
    std::unique_ptr<StudyRoom> room_;

    BoardWidget* board_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QTextEdit* comments_ = nullptr;
    RecordTreeWidget* tree_ = nullptr;
    QTreeWidget* players_ = nullptr;
    QPushButton* moveNumber_ = nullptr;
    QMenu* studyMenu_ = nullptr;
    QAction* soundAction_ = nullptr;
    QActionGroup* speedGroup_ = nullptr;
    QActionGroup* numberGroup_ = nullptr;
    QActionGroup* toolGroup_ = nullptr;
    std::unique_ptr<QtTextPane> textPane_;
    std::unique_ptr<QtPlayerPanel> playerPanel_;
    std::unique_ptr<QtMoveNumberButton> moveNumberPort_;
    std::unique_ptr<QtRoomTabs> tabs_;
    std::function<void(const GoBrowser&)> broadcast_;
    Teaching* teaching_ = nullptr;
    VoiceLectures* voice_ = nullptr;
    QPushButton* record_ = nullptr;
    QPushButton* stopRecord_ = nullptr;
    std::unique_ptr<QtRecorderButtons> recorderButtons_;
};

}  // namespace veld::desktop
