// The main window "Veld": composes the pages, menus and status bars, implements the core's ports
// through its adapters, and forwards window events to the core's AppLifecycle.
#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>

#include "desktop/app/qt_clock.h"
#include "desktop/app/qt_shell.h"
#include "study/navigation.h"

class QTextBrowser;
class QCloseEvent;

namespace veld {
class Administration;
class AppLifecycle;
class Client;
class GamePlay;
class Invitations;
class GameRecords;
class Judgements;
class Observing;
class PatternSearching;
class Teaching;
class TopicBoard;
struct Profile;
class Voting;
class SettingsStore;
class SoundEffects;
struct Talk;
class VoiceLectures;
}  // namespace veld

namespace veld::desktop {

class AdminUi;
class EditorPage;
class EventPage;
class GameRecordsPage;
class GameRoomPage;
class InfoReportDialog;
class MarksPage;
class PollPage;
class ProfileUi;
class QtIntroductionEditor;
class LobbyPage;
class ObservationRoomPage;
class PatternSearchPage;
class QtDialogs;
class QtNet;
class QtRecordsPort;
class QtLivePlayer;
class QtLiveRecorder;
class QtSoundPlayer;
class TopicsPage;
class QtTopicEditor;
class StudyRoomPage;
class QtTalkDialogs;
class TalkUi;
class WinRatePage;

class MainWindow final : public QMainWindow {
    Q_OBJECT
  public:
    // `programFolder` holds doc/, games/ and wave/. The window is created as the program starts
    // it: texts, language, hidden on-line pages and the folder check (see created()).
    MainWindow(std::filesystem::path programFolder, SettingsStore& settings,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when the program folder was unusable: the user was told and the application ends.
    bool created() const { return created_; }
    // Set once the core asked the application to end.
    bool terminated() const { return terminated_; }

    Client& client() { return *client_; }
    AppLifecycle& lifecycle() { return *lifecycle_; }
    QtShell& shell() { return *shell_; }
    QTabWidget* pages() const { return parts_.tabs; }
    QWidget* page(Page page) const;
    QAction* command(Command command) const;
    QListWidget* serverList() const { return parts_.serverList; }
    LobbyPage* lobbyPage() const { return lobby_; }
    StudyRoomPage* studyRoom() const { return study_; }
    GameRoomPage* gameRoom() const { return gameRoom_; }
    ObservationRoomPage* observationRoom() const { return observationRoom_; }
    EditorPage* editorPage() const { return editor_; }
    GameRecordsPage* gameRecordsPage() const { return gameRecords_; }
    WinRatePage* winRatePage() const { return winRate_; }
    GameRecords& gameRecords() { return *records_; }
    Talk& talk() { return *talk_; }
    TalkUi* talkUi() const { return talkUi_; }
    AdminUi* adminUi() const { return adminUi_; }
    Administration& administration() { return *admin_; }
    // Player information: the reports, introductions, marks and rank commands, their dialog, the
    // marks page and the menus.
    Profile& profile() { return *profile_; }
    InfoReportDialog* infoReportDialog() const { return infoReport_; }
    MarksPage* marksPage() const { return marks_; }
    ProfileUi* profileUi() const { return profileUi_; }
    // The poll and the vote page.
    Voting& voting() { return *voting_; }
    PollPage* pollPage() const { return poll_; }
    SoundEffects& sounds();
    VoiceLectures& voice() { return *voice_; }
    // The topic board, its page and the editor's postings.
    TopicBoard& topicBoard() { return *topicBoard_; }
    TopicsPage* topicsPage() const { return topics_; }
    const std::filesystem::path& programFolder() const { return programFolder_; }
    // The pattern search: the menu "棋形", F12 and the page "棋形搜尋".
    PatternSearching& patternSearching() { return *patterns_; }
    PatternSearchPage* patternPage() const { return patternPage_; }

  signals:
    // The core asked the application to end (after the current event).
    void terminateRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void buildPages();
    // The pages of the stored games and their commands in the lobby and the menus.
    void buildRecordPages(QMenu* query);
    // The page "棋形搜尋", the menu "棋形" and its key F12.
    void buildPatternSearch();
    // The topic page, the editor's postings and the player list's "寫信".
    void buildTopicPage();
    void buildMenus();
    void buildStatusBars();
    void addPage(Page page, QWidget* widget, const QString& caption);
    void toggleWindowSize();
    void showHelp(const QString& file);
    void applySetup();
    // The editor page opens the list under the hint.
    void openEditor(std::u16string_view text, std::string_view hint);
    // "編輯" of a chat input: the editor page opens the phrase list.
    void openPhraseList();

    std::filesystem::path programFolder_;
    MainWindowParts parts_;
    QtClock clock_;
    std::unique_ptr<QtNet> net_;
    std::unique_ptr<QtDialogs> dialogs_;
    std::unique_ptr<QtShell> shell_;
    std::unique_ptr<Client> client_;
    std::unique_ptr<AppLifecycle> lifecycle_;
    std::unique_ptr<GamePlay> gamePlay_;
    std::unique_ptr<Observing> observing_;
    std::unique_ptr<Teaching> teaching_;
    std::unique_ptr<QtSoundPlayer> soundPlayer_;
    // Voice recordings: the live recorder and player and what records and plays through them.
    std::unique_ptr<QtLiveRecorder> liveRecorder_;
    std::unique_ptr<QtLivePlayer> livePlayer_;
    std::unique_ptr<VoiceLectures> voice_;
    std::unique_ptr<Invitations> invitations_;
    std::unique_ptr<Judgements> judgements_;
    std::unique_ptr<GameRecords> records_;
    std::unique_ptr<Administration> admin_;
    std::unique_ptr<PatternSearching> patterns_;
    std::unique_ptr<QtRecordsPort> recordsPort_;
    std::unique_ptr<TopicBoard> topicBoard_;
    std::unique_ptr<QtTopicEditor> topicEditor_;
    std::unique_ptr<QtTalkDialogs> talkDialogs_;
    std::unique_ptr<Talk> talk_;
    TalkUi* talkUi_ = nullptr;
    AdminUi* adminUi_ = nullptr;
    std::unique_ptr<Profile> profile_;
    std::unique_ptr<QtIntroductionEditor> introductionEditor_;
    InfoReportDialog* infoReport_ = nullptr;
    MarksPage* marks_ = nullptr;
    ProfileUi* profileUi_ = nullptr;
    std::unique_ptr<Voting> voting_;
    PollPage* poll_ = nullptr;
    QMenu* queryMenu_ = nullptr;
    QMenu* keysMenu_ = nullptr;
    LobbyPage* lobby_ = nullptr;
    StudyRoomPage* study_ = nullptr;
    GameRoomPage* gameRoom_ = nullptr;
    ObservationRoomPage* observationRoom_ = nullptr;
    EditorPage* editor_ = nullptr;
    GameRecordsPage* gameRecords_ = nullptr;
    WinRatePage* winRate_ = nullptr;
    PatternSearchPage* patternPage_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* codePagesMenu_ = nullptr;
    EventPage* events_ = nullptr;
    QTextBrowser* help_ = nullptr;
    TopicsPage* topics_ = nullptr;
    QMenu* setupMenu_ = nullptr;
    bool created_ = false;
    bool terminated_ = false;
    bool closing_ = false;
};

}  // namespace veld::desktop
