/*
 * Builds the program's main window and wires the core to Qt. It creates the Qt adapters for
 * network, dialogs and shell, then the client and the feature objects that take them by reference:
 * lifecycle, game play, observing, teaching, records, topics, talk, profile, voting and voice.
 * Menus are built first, then pages and status bars, each calling into those objects. Page code
 * adds items to the file, setup, query and keys menus, so the menus must already exist. Tab
 * changes, a one-second timer and the show, close, resize and key-release events go to
 * AppLifecycle, the client or the active page. The destructor detaches pages and adapters before
 * the members are destroyed.
 */
#include "desktop/app/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/administration.h"
#include "client/app_lifecycle.h"
#include "client/client.h"
#include "desktop/admin/admin_ui.h"
#include "desktop/app/community_page.h"
#include "desktop/app/editor_page.h"
#include "desktop/app/event_page.h"
#include "desktop/app/qt_dialogs.h"
#include "desktop/app/qt_net.h"
#include "desktop/app/qt_sound_player.h"
#include "desktop/app/text.h"
#include "desktop/lobby/lobby_page.h"
#include "desktop/observe/observation_room_page.h"
#include "desktop/patterns/pattern_page.h"
#include "desktop/play/game_room_page.h"
#include "desktop/play/judgement_page.h"
#include "desktop/poll/poll_page.h"
#include "desktop/profile/info_report_dialog.h"
#include "desktop/profile/marks_page.h"
#include "desktop/profile/profile_ui.h"
#include "desktop/records/records_pages.h"
#include "desktop/study/study_room_page.h"
#include "desktop/talk/broadcast_admin_page.h"
#include "desktop/talk/phrase_box.h"
#include "desktop/talk/talk_dialogs.h"
#include "desktop/talk/talk_ui.h"
#include "desktop/topics/topic_editor.h"
#include "desktop/topics/topics_page.h"
#include "desktop/voice/qt_live_audio.h"
#include "observe/observing.h"
#include "play/game_play.h"
#include "play/invitations.h"
#include "play/judgements.h"
#include "poll/voting.h"
#include "profile/profile.h"
#include "protocol/language.h"
#include "records/game_records.h"
#include "study/navigation.h"
#include "study/pattern_searching.h"
#include "talk/talk.h"
#include "teach/teaching.h"
#include "topics/topic_board.h"
#include "voice/voice_lectures.h"

namespace veld::desktop {

namespace {

// Returns an unparented widget that carries only an object name; addTab later reparents it to the
// tab widget, which then owns it.
QWidget* emptyPage(const QString& name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

// Only the four arrows, PageUp, PageDown, Home and End map to a NavKey; any other key gives
// nullopt, and keyReleaseEvent passes such keys straight to the base class.
std::optional<NavKey> navKeyOf(int key) {
    switch (key) {
        case Qt::Key_Left:
            return NavKey::Left;
        case Qt::Key_Right:
            return NavKey::Right;
        case Qt::Key_Up:
            return NavKey::Up;
        case Qt::Key_Down:
            return NavKey::Down;
        case Qt::Key_PageUp:
            return NavKey::PageUp;
        case Qt::Key_PageDown:
            return NavKey::PageDown;
        case Qt::Key_Home:
            return NavKey::Home;
        case Qt::Key_End:
            return NavKey::End;
        default:
            return std::nullopt;
    }
}

// The entries of the file-open code-page menu.
struct CodePageEntry {
    // Shown text of the menu item, kept as UTF-8 and converted with QString::fromUtf8 when the
    // action is made.
    const char* caption;
    // Written into the client's language settings when the item is chosen, and used as the key of
    // the item's action in parts_.openCodePages.
    int codePage;
};
// The array order is the menu order; buildMenus turns each entry into one checkable action in a
// single QActionGroup, so at most one is checked.
constexpr CodePageEntry kCodePageEntries[] = {
    {"中文繁體", 950}, {"中文簡體", 936}, {"韓文", 949},
    {"日文", 932},     {"泰文", 874},     {"其他", 437},
};

}  // namespace

MainWindow::MainWindow(std::filesystem::path programFolder, SettingsStore& settings,
                       QWidget* parent)
    : QMainWindow(parent), programFolder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Veld"));
    // parts_ is handed to QtShell below by reference, so the window and the tab widget must be
    // stored in it before the shell is made.
    parts_.window = this;
    parts_.tabs = new QTabWidget(this);
    parts_.tabs->setObjectName(QStringLiteral("pageControl"));
    parts_.tabs->setTabPosition(QTabWidget::North);
    // terminated_ is set before the signal is emitted, so a closeEvent that follows accepts at
    // once and a pending first activation in showEvent is skipped.
    parts_.terminate = [this] {
        terminated_ = true;
        emit terminateRequested();
    };

    // The net is made before the client because Client takes it by reference; setClient then gives
    // the net a pointer back, which the destructor clears.
    net_ = std::make_unique<QtNet>();
    dialogs_ = std::make_unique<QtDialogs>(this);
    shell_ = std::make_unique<QtShell>(parts_);
    client_ = std::make_unique<Client>(*net_, *dialogs_, *shell_, settings);
    net_->setClient(client_.get());
    // clock_ is declared before client_ in the class, so it is built earlier and destroyed later
    // than the client that reads it.
    client_->setClock(clock_);
    soundPlayer_ = std::make_unique<QtSoundPlayer>();
    // Sound files come from the "wave" folder under the program folder; the destructor detaches
    // the player, because soundPlayer_ is declared after client_ and is destroyed first.
    client_->sounds().attachPlayer(*soundPlayer_, programFolder_ / "wave");
    liveRecorder_ = std::make_unique<QtLiveRecorder>();
    livePlayer_ = std::make_unique<QtLivePlayer>();
    // VoiceLectures drives the live recorder and player, and both report back to it through
    // setEvents; followClient ties it to the client's events.
    voice_ =
        std::make_unique<VoiceLectures>(client_->rooms(), *dialogs_, *liveRecorder_, *livePlayer_);
    liveRecorder_->setEvents(voice_.get());
    livePlayer_->setEvents(voice_.get());
    voice_->followClient(client_->events());
    // Each feature object keeps references to client, dialogs and shell; being declared after
    // them, they are destroyed before them.
    lifecycle_ = std::make_unique<AppLifecycle>(*client_, *dialogs_, *shell_);
    gamePlay_ = std::make_unique<GamePlay>(*client_, *dialogs_, *shell_);
    // Observing needs gamePlay_, and Teaching needs both, so these three must be created in this
    // order.
    observing_ = std::make_unique<Observing>(*client_, *dialogs_, *shell_, *gamePlay_);
    teaching_ = std::make_unique<Teaching>(*client_, *dialogs_, *shell_, *gamePlay_, *observing_);
    judgements_ = std::make_unique<Judgements>(*client_, *dialogs_, *shell_);
    records_ = std::make_unique<GameRecords>(*client_, *dialogs_, *shell_);
    topicBoard_ = std::make_unique<TopicBoard>(*client_, *dialogs_, *shell_);
    talkDialogs_ = std::make_unique<QtTalkDialogs>(this);
    // The callback opens the editor page, which buildPages creates later; Talk must not call it
    // before then.
    talk_ = std::make_unique<Talk>(
        *client_, *dialogs_, *shell_, *talkDialogs_, programFolder_,
        [this](std::u16string_view text, std::string_view hint) { openEditor(text, hint); });
    profile_ = std::make_unique<Profile>(*client_, *dialogs_, *shell_);
    // The report dialog is a child of the window, so Qt deletes it; profile_->information only
    // holds the pointer.
    infoReport_ = new InfoReportDialog(this);
    profile_->information.setDialog(infoReport_);
    voting_ = std::make_unique<Voting>(*client_, *dialogs_, *shell_);

    // buildMenus must come first: buildPages reads fileMenu_, setupMenu_, queryMenu_ and
    // keysMenu_, and buildPatternSearch inserts before command(Command::SetupMenu).
    buildMenus();
    buildPages();
    buildStatusBars();

    // While the shell itself is switching pages the handler does nothing; a tab with no Page key
    // (pageAt empty) is also ignored, and any other change goes to the lifecycle.
    connect(parts_.tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (shell_->changingPage()) return;
        if (const auto page = shell_->pageAt(index)) lifecycle_->pageControl1Change(*page);
    });

    // The program's one-second tick: the time of day in the status bar, autoplay, and whatever
    // else follows the client's tick.
    auto* tick = new QTimer(this);
    // The timer is a child of the window, so it stops and is deleted with it; each 1000 ms timeout
    // calls client_->tick().
    connect(tick, &QTimer::timeout, this, [this] { client_->tick(); });
    tick->start(1000);

    // formCreate runs last, when every page and menu exists; its result goes into created_, which
    // showEvent checks before the first activation.
    created_ = lifecycle_->formCreate(programFolder_, systemLanguageId());
}

// The body runs before the unique_ptr members are destroyed, and those go before the QWidget base
// deletes the child pages; so every pointer between core objects and pages or adapters is dropped
// here first.
MainWindow::~MainWindow() {
    // The study room's page outlives the voice objects.
    study_->attachVoice(nullptr);
    // recordsPort_ is declared after records_ and destroyed before it, so the port is detached
    // while both still exist.
    records_->attach(nullptr);
    admin_->setView(nullptr);
    // topicEditor_ is declared after topicBoard_ and goes first; the tree, contents and editor are
    // all detached so the board keeps no pointer to them.
    topicBoard_->attachTree(nullptr);
    topicBoard_->attachContents(nullptr);
    topicBoard_->attachEditor(nullptr);
    // Recorder and player are stopped while voice_ and both devices are still alive.
    voice_->stopRecorder();
    voice_->stopPlayer();
    // net_ is declared before client_ and outlives it, so it must stop pointing at the client.
    net_->setClient(nullptr);
    client_->sounds().detachPlayer();
    // The client goes before the child widgets: the lobby lets go of it first.
    lobby_->detachFromClient();
}

// The sound effects belong to the client; the reference is valid only while client_ exists.
SoundEffects& MainWindow::sounds() {
    return client_->sounds();
}

// Gives nullptr for a page never added, for example any page before buildPages has run.
QWidget* MainWindow::page(Page page) const {
    const auto found = parts_.pages.find(page);
    return found == parts_.pages.end() ? nullptr : found->second;
}

// Gives nullptr for a command never registered; buildPatternSearch relies on buildMenus having
// registered Command::SetupMenu.
QAction* MainWindow::command(Command command) const {
    const auto found = parts_.commands.find(command);
    return found == parts_.commands.end() ? nullptr : found->second;
}

// Tabs appear in call order, so the sequence of addPage calls in buildPages is the order of the
// tab bar; the map is what page() looks up.
void MainWindow::addPage(Page page, QWidget* widget, const QString& caption) {
    parts_.pages[page] = widget;
    parts_.tabs->addTab(widget, caption);
}

void MainWindow::buildPages() {
    auto* community = new CommunityPage(*client_);
    // The community page's server list is kept in parts_ so the shell and serverList() can reach
    // it.
    parts_.serverList = community->serverList();
    addPage(Page::Community, community, QStringLiteral("上網"));

    lobby_ = new LobbyPage(*client_);
    lobby_->setObjectName(QStringLiteral("lobbyPage"));
    // The lobby's play-wish submenu goes into the setup menu, which buildMenus must already have
    // made.
    setupMenu_->addMenu(lobby_->playWishMenu());
    addPage(Page::Lobby, lobby_, QStringLiteral("聚弈廳"));
    // Invitations exists only from here on; the lobby's signals reach it through lambdas whose
    // context is the window, so they end with it.
    invitations_ = std::make_unique<Invitations>(*client_, *dialogs_, *shell_);
    connect(lobby_, &LobbyPage::playerDoubleClicked, this,
            [this] { invitations_->playerDoubleClicked(); });
    connect(lobby_, &LobbyPage::gameRequested, this,
            [this] { invitations_->gameRequestCommand(); });
    // The lobby's pairing action is registered so command(Command::Pairing) finds it.
    parts_.commands[Command::Pairing] = lobby_->pairingAction();
    connect(lobby_, &LobbyPage::pairingRequested, this,
            [this](bool rated) { invitations_->pairingCommand(rated); });
    gameRoom_ = new GameRoomPage(*client_, *gamePlay_);
    addPage(Page::GameRoom, gameRoom_, QStringLiteral("對局室"));
    observing_->attachGameRoom(gameRoom_->observerList());
    // The callback reaches study_, which is created a few lines below; it is only valid when
    // called after buildPages has got that far.
    observationRoom_ = new ObservationRoomPage(*client_, *observing_,
                                               [this] { study_->autoplay().toggleObserved(); });
    addPage(Page::ObservationRoom, observationRoom_, QStringLiteral("觀戰室"));
    connect(lobby_, &LobbyPage::gameObserveRequested, this,
            [this] { observing_->observeSelectedGame(); });
    connect(lobby_, &LobbyPage::playerObserveRequested, this,
            [this] { observing_->observeSelectedPlayer(); });
    // The callback uses editor_, created later in this method, and does what openEditor does: fill
    // the editor, make its page visible, show it.
    study_ = new StudyRoomPage(*client_, *shell_, *dialogs_, programFolder_,
                               [this](std::u16string_view text, std::string_view hint) {
                                   editor_->edit(text, hint);
                                   shell_->setPageVisible(Page::Edit, true);
                                   shell_->showPage(Page::Edit);
                               });
    // Fills the file menu and the code-page submenu, both made by buildMenus.
    study_->fillFileMenu(fileMenu_, codePagesMenu_);
    study_->fillSetupMenu(setupMenu_);
    study_->attachVoice(voice_.get());
    addPage(Page::StudyRoom, study_, QStringLiteral("研究室"));
    // Game play autosaves a finished window through the study room's files, stamped with the
    // current date and time.
    gamePlay_->setGameSaver(
        [this](GoBrowser& w) { study_->files().autosavegamefile(w, nowDateTime()); });
    // Each record opener sends an SGF text into the study room's files with the room kind, so the
    // board it opens in matches the caller.
    observing_->setRecordOpener([this](std::string_view record) {
        return study_->files().scanAndShowSGFstring(record, Room::Observation);
    });
    study_->setBroadcastCommand(
        [this](const GoBrowser& window) { observing_->broadcastRecord(window); });
    // Teaching rooms: "教棋" in the lobby while on line, the teacher's bar and observer menus in
    // the game room, the study room's records copied onto the board, "研究" in both rooms.
    QAction* teach = lobby_->toolBar()->addAction(QStringLiteral("教棋"));
    teach->setObjectName(QStringLiteral("teachAction"));
    // Disabled until the client joins a server; joinedServer enables it and leftServer disables it
    // again.
    teach->setEnabled(false);
    connect(teach, &QAction::triggered, this, [this] { teaching_->openRoom(); });
    client_->events().joinedServer.subscribe([teach] { teach->setEnabled(true); });
    client_->events().leftServer.subscribe([teach] { teach->setEnabled(false); });
    gameRoom_->attachTeaching(*teaching_, [this] { study_->autoplay().playStop(); });
    observationRoom_->attachTeaching(*teaching_, *gamePlay_);
    study_->setTeaching(teaching_.get());
    teaching_->setStudyHooks(&study_->hooks());
    teaching_->setStudyOpener([this](std::string_view record) {
        return study_->files().scanAndShowSGFstring(record, Room::Study);
    });
    // The listener reaches gameRecords_ and topics_, which are created later in this method; it
    // only dereferences them when the lifecycle calls it.
    lifecycle_->setRoomPageListener([this](Page page) {
        if (page == Page::StudyRoom) study_->pageShown();
        if (page == Page::GameRoom) gameRoom_->pageShown();
        if (page == Page::ObservationRoom) observationRoom_->pageShown();
        if (page == Page::GameRecords) gameRecords_->pageShown();
        if (page == Page::Topics) topics_->pageShown();
    });

    // Needs lobby_ for its toolbar and player menu, and queryMenu_ from buildMenus.
    buildRecordPages(queryMenu_);

    topics_ = new TopicsPage(*client_, *shell_, *topicBoard_);
    addPage(Page::Topics, topics_, QStringLiteral("主題區"));

    gameRecords_ = new GameRecordsPage(*client_, *dialogs_, *records_);
    addPage(Page::GameRecords, gameRecords_, QStringLiteral("對局記錄"));
    marks_ = new MarksPage(*client_, profile_->marks);
    // Opens a marked record in the study room at the given move number, under the GameMarks room
    // kind.
    profile_->marks.setRecordOpener([this](std::string_view record, int move) {
        return study_->files().scansgfgoto(record, move, Room::GameMarks);
    });
    addPage(Page::PlayerInfo, marks_, QStringLiteral("打譜記錄"));
    winRate_ = new WinRatePage(*records_);
    addPage(Page::WinRate, winRate_, QStringLiteral("勝率分析"));
    // The port is the records core's view of the records and win-rate pages; the destructor
    // detaches it.
    recordsPort_ = std::make_unique<QtRecordsPort>(*gameRecords_, *winRate_);
    records_->attach(recordsPort_.get());
    // Needs keysMenu_, the tab widget and the setup menu command, all made earlier.
    buildPatternSearch();
    // The editor's save picks its target by hint: each name list's hint, then the phrase list's,
    // then the introduction's; for example, PhraseList::kHint saves through talk_->phrases. An
    // unknown hint saves nothing and gives false.
    editor_ = new EditorPage([this](const std::string& hint, std::u16string_view text) {
        for (const NameList list : {NameList::Games, NameList::Players}) {
            if (hint == NameLists::hint(list)) return study_->nameLists().save(list, text);
        }
        if (hint == PhraseList::kHint) return talk_->phrases.save(text);
        if (hint == Introductions::kHint) return profile_->introductions.saveIntroduction(text);
        return false;
    });
    editor_->setObjectName(QStringLiteral("editPage"));
    addPage(Page::Edit, editor_, QStringLiteral("編輯"));
    // Needs editor_ and lobby_, both made above.
    buildTopicPage();
    // Talking: the chat panel and the bulletin in the lobby, its commands in the menus, the
    // phrase list in the chat inputs.
    talkUi_ = new TalkUi(
        *client_, *talk_, [this] { openPhraseList(); }, lobby_, setupMenu_, keysMenu_, this);
    // The game room's chat input uses the phrase list and opens it in the editor through
    // openPhraseList.
    usePhraseList(gameRoom_->chatBox(), talk_->phrases, [this] { openPhraseList(); });
    // Player information: "關於我的", the player list's and the menus' items, the editor page for
    // the introduction, the game menu's players.
    profileUi_ = new ProfileUi(*client_, *profile_, lobby_, queryMenu_, setupMenu_,
                               talkUi_->manageButton()->menu(), this);
    // ProfileUi was given talkUi_'s manage-button menu, so it must be created after TalkUi.
    parts_.commands[Command::SelfRank] = profileUi_->selfRankAction();
    introductionEditor_ =
        std::make_unique<QtIntroductionEditor>(*editor_, *shell_, [this] { openPhraseList(); });
    profile_->introductions.setEditor(introductionEditor_.get());
    // Records and marks meet: the user's own records from "關於我的", marks added on the records
    // page, marked games fetched by the records' cache and shown on the marks page.
    connect(profileUi_, &ProfileUi::ownRecordsRequested, this,
            [this] { records_->recordsOfMine(); });
    // Records and win rates of the user's own games are asked for from "關於我的".
    connect(profileUi_, &ProfileUi::ownWinRateRequested, this,
            [this] { records_->winRatesOfMine(); });
    // The move number is narrowed to 16 bits as Marks takes it, together with the record key and
    // the mark kind chosen.
    connect(gameRecords_, &GameRecordsPage::markKindChosen, this,
            [this](int kind, quint32 key, int move) {
                profile_->marks.addMark(key, static_cast<std::uint16_t>(move), kind);
            });
    connect(gameRecords_, &GameRecordsPage::ownMarksRequested, this,
            [this] { profile_->marks.showOwnMarks(); });
    profile_->marks.setMarkOpener(
        [this](std::uint32_t key, std::uint16_t move) { records_->openMarkedMove(key, move); });
    records_->setMarkedMoveListener(
        [this](std::uint32_t key, std::uint16_t move, std::string_view record) {
            profile_->marks.showMarkedGame(key, move, record);
        });
    // The black flag selects the black player's uid, otherwise the white one's; the client's
    // player list resolves it for the information query.
    gameRoom_->setPlayerInformation([this](const GoBrowser& window, bool black) {
        profile_->information.queryuserInfo(client_->players().findUserByuid(
            black ? window.online.blackUid : window.online.whiteUid));
    });
    usePhraseList(observationRoom_->chatBox(), talk_->phrases, [this] { openPhraseList(); });
    // An empty page with no caption, found by its object name.
    addPage(Page::Document, emptyPage(QStringLiteral("documentPage")), QString());
    poll_ = new PollPage(*voting_);
    addPage(Page::Vote, poll_, QStringLiteral("投票區"));
    auto* rulings = new JudgementPage(*judgements_);
    addPage(Page::Rulings, rulings, QStringLiteral("裁決記錄"));
    connect(rulings, &JudgementPage::gameRequested, this,
            [this](quint32 key) { records_->openJudgedGame(key); });
    // The broadcast admin page is made by TalkUi; addTab reparents it under the tab widget.
    addPage(Page::BroadcastAdmin, talkUi_->adminPage(), QStringLiteral("廣播管理"));
    // Administration: what the privilege shows, "pass" and "系統訊息", "總管" in the lobby, the
    // records page's "Delete" on the list shown.
    admin_ = std::make_unique<Administration>(*client_, *dialogs_, *shell_, profile_->information);
    // Made after Profile and Talk, and after TalkUi and the records page, all of which it is
    // given.
    adminUi_ = new AdminUi(*client_, *admin_, *profile_, *talk_, lobby_, talkUi_, gameRecords_,
                           community->notice(), queryMenu_, this, this);
    // When privileges change, the topics page gets its admin menus, and the file menu's action
    // named "plainSaveAction", if one exists, is shown or hidden.
    adminUi_->setOtherControls([this](const PrivilegeControls& c) {
        topics_->setAdminMenus(c.adminTopicMenus);
        if (auto* plain = fileMenu_->findChild<QAction*>(QStringLiteral("plainSaveAction")))
            plain->setVisible(c.simplifiedSave);
    });
    // A delete removes the key from the owner of the record list now shown.
    connect(gameRecords_, &GameRecordsPage::deleteRequested, this,
            [this](quint32 key) { admin_->deleteGame(records_->recordList().owner, key); });

    auto* activity = emptyPage(QStringLiteral("activityPage"));
    // The log is read-only; the activity page's layout makes it fill the page.
    parts_.activityLog = new QPlainTextEdit(activity);
    parts_.activityLog->setReadOnly(true);
    (new QVBoxLayout(activity))->addWidget(parts_.activityLog);
    addPage(Page::OnLineActivity, activity, QStringLiteral("On Line Activity"));

    // "事件" second to last, "說明" last.
    events_ = new EventPage(client_->eventLog(), *lifecycle_, *shell_);
    addPage(Page::Events, events_, QStringLiteral("事件"));

    help_ = new QTextBrowser;
    help_->setObjectName(QStringLiteral("helpPage"));
    // Links in help pages open outside the program instead of inside the browser.
    help_->setOpenExternalLinks(true);
    addPage(Page::Help, help_, QStringLiteral("說明"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    // Zero margins and spacing; the tabs take all the stretch and the status2 label sits below
    // them at its own height.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(parts_.tabs, 1);
    parts_.status2 = new QLabel(central);
    parts_.status2->setObjectName(QStringLiteral("status2"));
    parts_.status2->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(parts_.status2);
    setCentralWidget(central);
}

void MainWindow::buildRecordPages(QMenu* query) {
    // "對局記錄" of the lobby asks about the name typed in the box beside it.
    auto* nameBox = new QLineEdit(lobby_->toolBar());
    // At most 10 characters and 100 pixels wide; its text is converted to UTF-16 when the records
    // are asked for.
    nameBox->setObjectName(QStringLiteral("lobbyNameBox"));
    nameBox->setMaxLength(10);
    nameBox->setMaximumWidth(100);
    QAction* byName = lobby_->toolBar()->addAction(QStringLiteral("對局記錄"));
    byName->setObjectName(QStringLiteral("gameRecordsAction"));
    byName->setToolTip(QStringLiteral("查詢對局記錄  "));
    lobby_->toolBar()->addWidget(nameBox);
    connect(byName, &QAction::triggered, this,
            [this, nameBox] { records_->recordsOfTyped(u16(nameBox->text())); });
    // Like "教棋", usable only while the client is on a server.
    byName->setEnabled(false);
    client_->events().joinedServer.subscribe([byName] { byName->setEnabled(true); });
    client_->events().leftServer.subscribe([byName] { byName->setEnabled(false); });
    connect(query->addAction(QStringLiteral("對局記錄")), &QAction::triggered, this,
            [this] { records_->recordsOfAsked(); });
    connect(query->addAction(QStringLiteral("勝率分析")), &QAction::triggered, this,
            [this] { records_->winRatesOfAsked(); });
    // The lobby's player menu gets both record commands; its win-rate item starts hidden.
    QMenu* players = lobby_->playerMenu();
    connect(players->addAction(QStringLiteral("對局記錄")), &QAction::triggered, this,
            [this] { records_->recordsOfSelected(); });
    QAction* winRates = players->addAction(QStringLiteral("勝率分析"));
    winRates->setVisible(false);
    connect(winRates, &QAction::triggered, this, [this] { records_->winRatesOfSelected(); });
    // Records open in the study room's files under the room kind the records core passes.
    records_->setRecordOpener([this](std::string_view record, Room room) {
        return study_->files().scanAndShowSGFstring(record, room);
    });
}

void MainWindow::buildPatternSearch() {
    // Pattern search reads the client's rooms, sounds and texts and the program folder.
    patterns_ = std::make_unique<PatternSearching>(client_->rooms(), *shell_, client_->sounds(),
                                                   client_->texts(), programFolder_);
    patternPage_ = new PatternSearchPage(*client_, *dialogs_, *patterns_);
    patterns_->attach(patternPage_);
    addPage(Page::PatternSearch, patternPage_, QStringLiteral("棋形搜尋"));
    // The page in front shows its board's window, which a search then starts from.
    connect(parts_.tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (!shell_->changingPage() && shell_->pageAt(index) == Page::PatternSearch)
            patternPage_->pageShown();
    });

    // "棋形" before "設定": the whole board, a side, a corner, or around the current move.
    QMenu* menu = new QMenu(QStringLiteral("棋形"), this);
    menu->setObjectName(QStringLiteral("patternMenu"));
    // Each menu item starts a search over its own area.
    auto add = [this](QMenu* to, const QString& caption, PatternArea area) {
        connect(to->addAction(caption), &QAction::triggered, this,
                [this, area] { patterns_->menuSearch(area); });
    };
    add(menu, QStringLiteral("全局"), PatternArea::Whole);
    QMenu* sides = menu->addMenu(QStringLiteral("邊"));
    add(sides, QStringLiteral("上"), PatternArea::Top);
    add(sides, QStringLiteral("下"), PatternArea::Bottom);
    add(sides, QStringLiteral("左"), PatternArea::Left);
    add(sides, QStringLiteral("右"), PatternArea::Right);
    QMenu* corners = menu->addMenu(QStringLiteral("角"));
    add(corners, QStringLiteral("右上"), PatternArea::TopRight);
    add(corners, QStringLiteral("右下"), PatternArea::BottomRight);
    add(corners, QStringLiteral("左上"), PatternArea::TopLeft);
    add(corners, QStringLiteral("左下"), PatternArea::BottomLeft);
    add(menu, QStringLiteral("目前之一手"), PatternArea::Current);
    // Placed before the setup menu's action, which buildMenus registered.
    menuBar()->insertMenu(command(Command::SetupMenu), menu);
    // Like the rooms it searches, only while on line.
    QAction* shown = menu->menuAction();
    // Hidden until the client joins a server, and hidden again when it leaves.
    shown->setVisible(false);
    client_->events().joinedServer.subscribe([shown] { shown->setVisible(true); });
    client_->events().leftServer.subscribe([shown] { shown->setVisible(false); });

    QAction* aroundMove = keysMenu_->addAction(QStringLiteral("棋形搜尋"));
    aroundMove->setObjectName(QStringLiteral("patternSearchKey"));
    // F12 searches around the current move.
    aroundMove->setShortcut(Qt::Key_F12);
    connect(aroundMove, &QAction::triggered, this, [this] { patterns_->searchAroundMove(); });
    // The key works whether or not the menu "快速鍵" is shown.
    addAction(aroundMove);
}

void MainWindow::buildTopicPage() {
    // Topic records open in the study room's files under the room kind the board passes.
    topicBoard_->setRecordOpener([this](std::string_view record, Room room) {
        return study_->files().scanAndShowSGFstring(record, room);
    });
    lifecycle_->setTopicPageListener([this] { return topicBoard_->topicPageShown(); });
    topicEditor_ = std::make_unique<QtTopicEditor>(*editor_, *shell_);
    topicBoard_->attachEditor(topicEditor_.get());
    // The editor's send and cancel go to the topic board's posting in progress.
    connect(editor_, &EditorPage::sendRequested, this, [this] { topicBoard_->sendPosting(); });
    connect(editor_, &EditorPage::cancelRequested, this, [this] { topicBoard_->cancelPosting(); });
    connect(lobby_->playerMenu()->addAction(QStringLiteral("寫信")), &QAction::triggered, this,
            [this] { topicBoard_->writeMailToSelectedPlayer(); });
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    // Each menu made this way is registered under its command, so command() can show, hide or find
    // it.
    auto addMenu = [&](Command command, const QString& caption) {
        QMenu* menu = bar->addMenu(caption);
        parts_.commands[command] = menu->menuAction();
        return menu;
    };

    // The study room fills the file menu; the code pages of its "開舊" are the language's.
    fileMenu_ = addMenu(Command::FileMenu, QStringLiteral("檔案"));
    // The submenu has no menu bar entry here; the study room places it in the file menu.
    auto* codePages = new QMenu(this);
    codePagesMenu_ = codePages;
    auto* codePageGroup = new QActionGroup(this);
    for (const CodePageEntry& entry : kCodePageEntries) {
        QAction* action = codePages->addAction(QString::fromUtf8(entry.caption));
        action->setCheckable(true);
        codePageGroup->addAction(action);
        parts_.openCodePages[entry.codePage] = action;
        const int codePage = entry.codePage;
        // codePage is copied so each lambda keeps its own value; choosing an entry sets the
        // language's file code page and lets the shell check the matching action.
        connect(action, &QAction::triggered, this, [this, codePage] {
            client_->language().fileCodePage = codePage;
            shell_->checkOpenCodePage(codePage);
        });
    }
    // The file menu starts hidden.
    parts_.commands[Command::FileMenu]->setVisible(false);

    QMenu* query = addMenu(Command::QueryMenu, QStringLiteral("查詢"));
    queryMenu_ = query;
    connect(query->addAction(QStringLiteral("裁決記錄")), &QAction::triggered, this,
            [this] { judgements_->openPage(); });
    QMenu* setup = addMenu(Command::SetupMenu, QStringLiteral("設定"));
    setupMenu_ = setup;
    connect(setup->addAction(QStringLiteral("密碼")), &QAction::triggered, this,
            [this] { client_->login().changePassword(); });
    keysMenu_ = addMenu(Command::KeysMenu, QStringLiteral("快速鍵"));

    // Menu bar order is the call order: 檔案, 查詢, 設定, 快速鍵, 視窗, 說明; pattern search later puts 棋形
    // before 設定.
    QMenu* window = bar->addMenu(QStringLiteral("視窗"));
    connect(window->addAction(QStringLiteral("視窗縮放")), &QAction::triggered, this,
            &MainWindow::toggleWindowSize);
    // The two cursor items are exclusive, with the arrow checked at first; each sets the window's
    // cursor.
    auto* cursors = new QActionGroup(this);
    QAction* arrow = window->addAction(QStringLiteral("箭形"));
    QAction* hand = window->addAction(QStringLiteral("手形"));
    for (QAction* action : {arrow, hand}) {
        action->setCheckable(true);
        cursors->addAction(action);
    }
    arrow->setChecked(true);
    connect(arrow, &QAction::triggered, this, [this] { setCursor(Qt::ArrowCursor); });
    connect(hand, &QAction::triggered, this, [this] { setCursor(Qt::PointingHandCursor); });
    window->addSeparator();
    connect(window->addAction(QStringLiteral("網站首頁")), &QAction::triggered, this,
            [this] { showHelp(QStringLiteral("home.html")); });
    connect(window->addAction(QStringLiteral("使用說明")), &QAction::triggered, this,
            [this] { showHelp(QStringLiteral("manual.html")); });

    QMenu* help = addMenu(Command::HelpMenu, QStringLiteral("說明"));
    connect(help->addAction(QStringLiteral("關於")), &QAction::triggered, this,
            [this] { showHelp(QStringLiteral("home.html")); });
}

// Four panels named statusPanel1 to statusPanel4; the fourth is at least 200 pixels wide with
// stretch 1, so it takes the remaining width, the others 80 pixels with no stretch.
void MainWindow::buildStatusBars() {
    QStatusBar* bar = statusBar();
    for (int i = 0; i < 4; ++i) {
        parts_.statusPanels[i] = new QLabel(bar);
        parts_.statusPanels[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i + 1));
        parts_.statusPanels[i]->setMinimumWidth(i == 3 ? 200 : 80);
        bar->addWidget(parts_.statusPanels[i], i == 3 ? 1 : 0);
    }
}

void MainWindow::showHelp(const QString& file) {
    const auto path = programFolder_ / "doc" / file.toStdString();
    help_->setSource(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    shell_->showPage(Page::Help);
}

// When the lifecycle reports the maximized state, the lobby's left panel width is derived from the
// new width; otherwise the window becomes normal and two thirds of the screen's available area, so
// 1920 by 1040 gives 1280 by 693.
void MainWindow::toggleWindowSize() {
    if (lifecycle_->toggleWindowSize()) {
        showMaximized();
        lobby_->setLeftPanelWidth(AppLifecycle::lobbyPanelWidthMaximized(width()));
        return;
    }
    showNormal();
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        resize(available.width() * 2 / 3, available.height() * 2 / 3);
    }
}

// The text is loaded first, then the page is made visible and shown; the hint decides where the
// editor's save goes.
void MainWindow::openEditor(std::u16string_view text, std::string_view hint) {
    editor_->edit(text, hint);
    shell_->setPageVisible(Page::Edit, true);
    shell_->showPage(Page::Edit);
}

// The phrase list is opened under its hint, so saving goes back to talk_->phrases.
void MainWindow::openPhraseList() {
    openEditor(talk_->phrases.editText(), PhraseList::kHint);
}

// The topic tree width is applied only when the lifecycle has one.
void MainWindow::applySetup() {
    if (const auto width = lifecycle_->topicTreeWidth()) topics_->setTreeWidth(*width);
}

// Nothing happens if formCreate failed or the first activation is done.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!created_ || lifecycle_->activated()) return;
    // After the window is on screen, as its first activation.
    QTimer::singleShot(0, this, [this] {
        // Both are checked again because the deferred call runs later, after the show event has
        // finished.
        if (lifecycle_->activated() || terminated_) return;
        applySetup();
        lifecycle_->formActivate();
    });
}

// Once terminated, or while formCloseQuery is running, a close is accepted without asking again.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (terminated_ || closing_) {
        event->accept();
        return;
    }
    // Records of the study room not saved would be lost without a word.
    if (const int unsaved = study_->unsavedRecords(); unsaved > 0) {
        // Asked only when at least one study record is unsaved; declining keeps the window open.
        const QString question =
            QStringLiteral("研究室有 %1 份棋譜尚未儲存，仍要關閉？").arg(unsaved);
        if (!dialogs_->confirm(u16(question))) {
            event->ignore();
            return;
        }
    }
    // closing_ is set only for the lifecycle's query, and its answer decides whether the close
    // goes ahead.
    closing_ = true;
    const bool close = lifecycle_->formCloseQuery();
    closing_ = false;
    if (close) {
        event->accept();
    } else {
        event->ignore();
    }
}

// The lobby's left panel is resized only when formResize gives a width.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (const auto width = lifecycle_->formResize(this->width(), height()))
        lobby_->setLeftPanelWidth(*width);
}

// Only navigation keys are handled here; every other key goes to the base class unchanged.
void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    const auto key = navKeyOf(event->key());
    if (!key) {
        QMainWindow::keyReleaseEvent(event);
        return;
    }
    // The study room is checked before the topics page; with neither active the key maps under
    // KeyPage::Other.
    const KeyPage page = shell_->isPageActive(Page::StudyRoom) ? KeyPage::StudyRoom
                         : shell_->isPageActive(Page::Topics)  ? KeyPage::Topics
                                                               : KeyPage::Other;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    // A key may map to no command; a command goes to the study room or to the topic board's
    // record, and the base class still gets the event afterwards.
    if (const auto command = commandForKey(*key, ctrl, page)) {
        if (page == KeyPage::StudyRoom) study_->navigate(*command);
        if (page == KeyPage::Topics)
            navigateTopicRecord(topicBoard_->sgfWindow(), *command, study_->hooks(), *shell_);
    }
    QMainWindow::keyReleaseEvent(event);
}

}  // namespace veld::desktop
