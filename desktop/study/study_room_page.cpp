/*
 * Builds the study room page: a tool bar, the tab bar of the open records, the board with its
 * navigation row, the player list, and the game tree above the comment pane. These widgets are
 * wrapped in room ports and attached to the shared room registry (rooms_) under Room::Study. A
 * StudyRoom core object does the record work, and the page is handed to it as its hooks, its menus
 * and its board-mouse host. Buttons, menu items, the wheel and tree clicks are in turn passed to
 * the core or to the navigation functions, acting on the study window the registry shows. The
 * board's look and set are read from the settings store at start and written back on each change,
 * followed by a redraw of the shown window, or of an empty 19x19 board when there is none. Voice
 * and teaching objects are optional, and the hooks that reach them do nothing while they are
 * absent.
 */
#include "desktop/study/study_room_page.h"

#include "desktop/study/record_tree_widget.h"
#include "go/model/tree_layout.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/client.h"
#include "desktop/app/text.h"
#include "desktop/board/board_widget.h"
#include "desktop/board/qt_printer.h"
#include "desktop/study/room_controls.h"
#include "desktop/study/study_dialogs.h"
#include "desktop/voice/qt_live_audio.h"
#include "go/drawing/board_sets.h"
#include "observe/observing.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "sound/sound_effects.h"
#include "teach/teaching.h"
#include "voice/voice_lectures.h"

namespace veld::desktop {

namespace {

// These are the sizes offered for a new record, listed largest first in both menus that show them.
constexpr int kRecordSizes[] = {19, 17, 15, 13, 11, 9, 7, 5};

struct ToolEntry {
    Tool tool;
    const char* caption;
};
// Each action stores its tool as data, so chooseTool can check the matching entry.
constexpr ToolEntry kTools[] = {
    {Tool::Play, "落子"}, {Tool::BlackStone, "黑子"}, {Tool::WhiteStone, "白子"},
    {Tool::Mark, "標記"}, {Tool::Erase, "刪除"},
};

struct NavButton {
    NavCommand command;
    const char* caption;
};
// These buttons go before the move-number button, and kNavAfter follows it.
constexpr NavButton kNavBefore[] = {
    {NavCommand::First, "第一手"},
    {NavCommand::FastBackward, "快速後退"},
    {NavCommand::Previous, "上一手"},
};
constexpr NavButton kNavAfter[] = {
    {NavCommand::Next, "下一手"},
    {NavCommand::FastForward, "快速前進"},
    {NavCommand::Last, "最後一手"},
};

struct SetEntry {
    BoardSet set;
    const char* caption;
};
// Picking OwnColour asks for a colour rather than loading a picture set.
constexpr SetEntry kSets[] = {
    {BoardSet::A, "A 榧木・石子"},        {BoardSet::B, "B 木紋・玻璃子"},
    {BoardSet::C, "C 深色木・玻璃子"},    {BoardSet::D, "D 竹色・石子"},
    {BoardSet::OwnColour, "E 自選顏色…"},
};

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setFocusPolicy(Qt::NoFocus);  // the arrow keys belong to the record
    return b;
}

}  // namespace

StudyRoomPage::StudyRoomPage(Client& client, Shell& shell, Dialogs& dialogs,
                             std::filesystem::path programFolder,
                             std::function<void(std::u16string_view, std::string_view)> openEditor,
                             QWidget* parent)
    : QWidget(parent),
      client_(client),
      shell_(shell),
      dialogs_(dialogs),
      programFolder_(std::move(programFolder)),
      settings_(client.settings()),
      rooms_(client.rooms()) {
    setObjectName(QStringLiteral("studyRoomPage"));
    // This must exist before room_, because StudyRoomParts takes a reference to it.
    fileDialogs_ = std::make_unique<QtStudyFileDialogs>(this, std::move(openEditor));
    // The page is the hooks, the menus and the board-mouse host of the room (private bases:
    // converted here).
    room_ = std::make_unique<StudyRoom>(StudyRoomParts{
        rooms_, shell_, dialogs_, client_.language(), client_.sounds(), client_.texts(), settings_,
        programFolder_, *fileDialogs_, static_cast<StudyHooks&>(*this),
        static_cast<StudyMenus&>(*this), static_cast<BoardMouseHost&>(*this)});
    // The widgets are built after room_ because their handlers call it. The board widget is
    // created with pictures_ and look_ before applySetup fills them in.
    buildWidgets();
    applySetup();
    // Ctrl+Z while the room is shown: the last stone or edit taken back.
    auto* undo = new QAction(QStringLiteral("還原上一步"), this);
    undo->setObjectName(QStringLiteral("undoEdit"));
    // The action belongs to the page, so its shortcut works while the page is visible in the
    // active window.
    undo->setShortcut(QKeySequence::Undo);
    addAction(undo);
    connect(undo, &QAction::triggered, this, [this] { room_->undo(); });

    // From here on, the registry drives these widgets through the ports for whichever study window
    // it shows.
    rooms_.attachRoom(Room::Study,
                      RoomViews{&board_->image(), textPane_.get(), nullptr, playerPanel_.get(),
                                moveNumberPort_.get(), tree_},
                      tabs_.get(), Page::StudyRoom);
    // When the registry shows a study window, the tool menu takes up that window's own tool and
    // its tab is selected.
    rooms_.addShownListener([this](GoBrowser& window, Room room) {
        if (room != Room::Study) return;
        chooseTool(window.tool);
        showTabOf(window);
    });

    // Automatic replay advances on the client's tick rather than on a timer of its own.
    client_.events().tick.subscribe([this] { room_->autoplay().onTick(); });
}

StudyRoomPage::~StudyRoomPage() = default;

void StudyRoomPage::buildWidgets() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildToolBar());

    tabBar_ = new QTabBar(this);
    tabBar_->setObjectName(QStringLiteral("studyTabs"));
    tabBar_->setExpanding(false);
    tabBar_->setFocusPolicy(Qt::NoFocus);
    // The tab bar reports only the user's choices, and the registry then shows the chosen window.
    tabs_ = std::make_unique<QtRoomTabs>(
        tabBar_, [this](int index) { rooms_.selectTab(Room::Study, index); });
    layout->addWidget(tabBar_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    board_ = new BoardWidget(pictures_, look_, left);
    board_->setObjectName(QStringLiteral("studyBoard"));
    // The board's geometry has changed, so it is redrawn: the shown window in full, or an empty
    // 19x19 board when there is none.
    connect(board_, &BoardWidget::relaidOut, this, [this] {
        GoBrowser* shown = rooms_.shownWindow(Room::Study);
        if (shown) {
            shown->redrawAll();
        } else {
            board_->image().setupBoard(19);
        }
    });
    connect(board_, &BoardWidget::pressed, this, &StudyRoomPage::boardPressed);
    // The wheel steps through the record: away from the user back, towards the user forward.
    connect(board_, &BoardWidget::wheelTurned, this,
            [this](int notch) { navigate(notch > 0 ? NavCommand::Previous : NavCommand::Next); });
    leftLayout->addWidget(board_, 1);
    leftLayout->addWidget(buildNavigation());

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    players_ = new QTreeWidget(right);
    players_->setObjectName(QStringLiteral("studyPlayers"));
    players_->setHeaderLabels({QStringLiteral("棋手"), QStringLiteral("棋力")});
    players_->setRootIsDecorated(false);
    // The list is five text lines high, which leaves room for the header and the two player rows.
    players_->setFixedHeight(players_->fontMetrics().height() * 5);
    players_->setColumnWidth(0, 150);
    players_->header()->setStretchLastSection(true);
    playerPanel_ = std::make_unique<QtPlayerPanel>(players_);
    rightLayout->addWidget(players_);
    // The game tree above the comments, the two sharing the height as the user drags.
    auto* treeAndComments = new QSplitter(Qt::Vertical, right);
    auto* treeArea = new QScrollArea(treeAndComments);
    treeArea->setObjectName(QStringLiteral("recordTreeArea"));
    treeArea->setBackgroundRole(QPalette::Base);
    tree_ = new RecordTreeWidget(treeArea);
    treeArea->setWidget(tree_);
    // The tree area is at least three cells tall.
    treeArea->setMinimumHeight(RecordTreeWidget::kCell * 3);
    connect(tree_, &RecordTreeWidget::currentMoved, treeArea, [treeArea](QPoint centre) {
        // The margins keep three cells around the current node horizontally and one vertically, so
        // the nodes just ahead stay in view.
        treeArea->ensureVisible(centre.x(), centre.y(), 3 * RecordTreeWidget::kCell,
                                RecordTreeWidget::kCell);
    });
    connect(tree_, &RecordTreeWidget::cellClicked, this, &StudyRoomPage::treeClicked);
    comments_ = new QTextEdit(treeAndComments);
    comments_->setObjectName(QStringLiteral("studyComments"));
    // Comments are plain text, matching how the pane reads them back with toPlainText.
    comments_->setAcceptRichText(false);
    textPane_ = std::make_unique<QtTextPane>(comments_);
    treeAndComments->addWidget(treeArea);
    treeAndComments->addWidget(comments_);
    // Equal stretch factors split any extra height evenly between the tree and the comments.
    treeAndComments->setStretchFactor(0, 1);
    treeAndComments->setStretchFactor(1, 1);
    rightLayout->addWidget(treeAndComments, 1);

    right->setMinimumWidth(240);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // The board side gets three quarters of any extra width.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
}

QWidget* StudyRoomPage::buildToolBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    auto* newRecord = new QToolButton(bar);
    newRecord->setText(QStringLiteral("開新棋譜"));
    // InstantPopup opens the size menu on a plain click, with no separate arrow to press.
    newRecord->setPopupMode(QToolButton::InstantPopup);
    auto* sizes = new QMenu(newRecord);
    addSizeItems(sizes);
    newRecord->setMenu(sizes);
    row->addWidget(newRecord);

    auto addButton = [&](const char* caption, auto slot) {
        QPushButton* b = button(QString::fromUtf8(caption), bar);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    addButton("開舊棋譜", [this] { room_->files().openFiles(true); });
    addButton("儲存棋譜", [this] { saveRecord(); });
    addButton("棋譜內容", [this] { room_->files().recordInformation(); });

    auto* tools = new QToolButton(bar);
    tools->setText(QStringLiteral("工具"));
    tools->setPopupMode(QToolButton::InstantPopup);
    auto* toolMenu = new QMenu(tools);
    toolGroup_ = new QActionGroup(this);
    for (const ToolEntry& entry : kTools) {
        QAction* action = toolMenu->addAction(QString::fromUtf8(entry.caption));
        action->setCheckable(true);
        action->setData(static_cast<int>(entry.tool));
        toolGroup_->addAction(action);
        const Tool tool = entry.tool;
        connect(action, &QAction::triggered, this, [this, tool] { chooseTool(tool); });
    }
    tools->setMenu(toolMenu);
    row->addWidget(tools);
    addButton("關閉", [this] { closeRecord(); });
    // The recording buttons do nothing until attachVoice supplies a voice object, which is also
    // when it receives them through recorderButtons_. Stop starts out disabled.
    record_ = addButton("開始錄音", [this] {
        if (voice_) voice_->startRecording();
    });
    record_->setObjectName(QStringLiteral("recordButton"));
    stopRecord_ = addButton("停止錄音", [this] {
        if (voice_) voice_->stopRecording();
    });
    stopRecord_->setObjectName(QStringLiteral("stopRecordButton"));
    stopRecord_->setEnabled(false);
    recorderButtons_ = std::make_unique<QtRecorderButtons>(record_, stopRecord_);
    row->addStretch(1);
    // This must follow the filling of toolGroup_. With no window shown yet, it only checks Play in
    // the menu.
    chooseTool(Tool::Play);
    return bar;
}

QWidget* StudyRoomPage::buildNavigation() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const NavButton& entry) {
        QPushButton* b = button(QString::fromUtf8(entry.caption), bar);
        const NavCommand command = entry.command;
        connect(b, &QPushButton::clicked, this, [this, command] { navigate(command); });
        row->addWidget(b);
    };
    for (const NavButton& entry : kNavBefore) add(entry);
    // The caption comes from the core through moveNumberPort_. A click switches the variation.
    moveNumber_ = button(QString(), bar);
    moveNumber_->setObjectName(QStringLiteral("moveNumberButton"));
    moveNumber_->setToolTip(QStringLiteral("目前手數"));
    moveNumber_->setMinimumWidth(60);
    connect(moveNumber_, &QPushButton::clicked, this,
            [this] { navigate(NavCommand::SwitchVariation); });
    moveNumberPort_ = std::make_unique<QtMoveNumberButton>(moveNumber_);
    row->addWidget(moveNumber_);
    for (const NavButton& entry : kNavAfter) add(entry);
    QPushButton* play = button(QStringLiteral("播放/停止"), bar);
    play->setObjectName(QStringLiteral("playStopButton"));
    connect(play, &QPushButton::clicked, this, [this] { room_->autoplay().playStop(); });
    row->addWidget(play);
    return bar;
}

// "開新" with the sizes, in the file menu and below the button "開新棋譜".
void StudyRoomPage::addSizeItems(QMenu* menu) {
    for (const int size : kRecordSizes) {
        // "%1x%1" takes the same number twice, so 19 gives "19x19". Each action captures its own
        // size.
        connect(menu->addAction(QStringLiteral("%1x%1").arg(size)), &QAction::triggered, this,
                [this, size] { room_->files().newRecord(size); });
    }
}

void StudyRoomPage::saveRecord() {
    // The tab is refreshed after a successful save, so its tooltip shows the window's file name.
    if (room_->save()) showCurrentTab();
}

void StudyRoomPage::showCurrentTab() {
    if (GoBrowser* window = rooms_.currentgobrowser()) showTabOf(*window);
}

// The window's tab is the one chosen (also when the core showed the window itself, as for a
// file opened again), and tells the window's file.
void StudyRoomPage::showTabOf(const GoBrowser& window) {
    // A window with no tab in the study room leaves the tabs unchanged.
    const int index = rooms_.findTabIndex(window, Room::Study);
    if (index < 0) return;
    // Selecting through tabs_ is quiet, so this choice is not echoed back to the registry.
    tabs_->selectTab(index);
    tabBar_->setTabToolTip(index, QString::fromStdU16String(window.fileName.u16string()));
}

void StudyRoomPage::fillFileMenu(QMenu* file, QMenu* codePages) {
    addSizeItems(file->addMenu(QStringLiteral("開新")));
    QMenu* open = file->addMenu(QStringLiteral("開舊"));
    QAction* openFiles = open->addAction(QStringLiteral("開舊"));
    openFiles->setShortcut(QKeySequence::Open);
    connect(openFiles, &QAction::triggered, this, [this] { room_->files().openFiles(false); });
    codePages->setTitle(QStringLiteral("檔案編碼"));
    open->addMenu(codePages);
    QAction* save = file->addAction(QStringLiteral("存檔"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &StudyRoomPage::saveRecord);
    QAction* plain = file->addAction(QStringLiteral("存簡"));
    plain->setObjectName(QStringLiteral("plainSaveAction"));
    // The action stays hidden, and when triggered it saves without comments.
    plain->setVisible(false);
    connect(plain, &QAction::triggered, this,
            [this] { room_->files().save(SgfWriteMode::WithoutComments); });
    QAction* saveAs = file->addAction(QStringLiteral("另存"));
    // Named in full: without a desktop's key scheme, QKeySequence::SaveAs has no keys.
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAs, &QAction::triggered, this, [this] {
        if (room_->saveAs()) showCurrentTab();
    });
    connect(file->addAction(QStringLiteral("內容")), &QAction::triggered, this,
            [this] { room_->files().recordInformation(); });
    connect(file->addAction(QStringLiteral("擷取棋形")), &QAction::triggered, this,
            [this] { room_->files().takePosition(); });
    file->addSeparator();

    QMenu* printing = file->addMenu(QStringLiteral("列印"));
    // Each print action looks up the current window only when it is triggered, and does nothing
    // when there is none.
    auto addPrint = [&](const char* caption, std::function<bool(const GoBrowser&, Printer&)> run) {
        connect(printing->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
                [this, run] {
                    const GoBrowser* window = rooms_.currentgobrowser();
                    if (!window) return;
                    // The printing itself runs only after the print dialog is accepted.
                    print([window, run](Printer& printer) { return run(*window, printer); });
                });
    };
    addPrint("全譜", [this](const GoBrowser& w, Printer& p) {
        return printRecord(printSource(w), p, dialogs_);
    });
    addPrint("棋形", [this](const GoBrowser& w, Printer& p) {
        return printPosition(printSource(w), w.board(), p, dialogs_);
    });
    addPrint("每分譜50手", [this](const GoBrowser& w, Printer& p) {
        return printDiagrams(printSource(w), 50, p, dialogs_);
    });
    addPrint("每分譜30手", [this](const GoBrowser& w, Printer& p) {
        return printDiagrams(printSource(w), 30, p, dialogs_);
    });
}

QMenu* StudyRoomPage::numberMenu(const QString& caption, const std::array<int, 7>& values,
                                 const QString& unit, QActionGroup*& group,
                                 const std::function<void(int)>& choose) {
    auto* menu = new QMenu(caption, this);
    group = new QActionGroup(this);
    // The loop runs one step past the array, so seven values give eight actions, and the last one,
    // the custom item, passes item 7 to choose.
    for (std::size_t i = 0; i <= values.size(); ++i) {
        const bool custom = i == values.size();
        QAction* action =
            menu->addAction(custom ? QStringLiteral("自訂") : QString::number(values[i]) + unit);
        action->setCheckable(true);
        group->addAction(action);
        const int item = static_cast<int>(i);
        connect(action, &QAction::triggered, this, [choose, item] { choose(item); });
    }
    return menu;
}

void StudyRoomPage::fillSetupMenu(QMenu* setup) {
    soundAction_ = setup->addAction(QStringLiteral("落子聲音"));
    soundAction_->setCheckable(true);
    // The check mark starts from the sound setting as it stands.
    soundAction_->setChecked(client_.sounds().soundOn());
    connect(soundAction_, &QAction::triggered, this,
            [this](bool checked) { client_.sounds().setSoundOn(checked); });

    setup->addMenu(numberMenu(QStringLiteral("播放速度"), Autoplay::kSpeedItems,
                              QStringLiteral("秒"), speedGroup_,
                              [this](int item) { room_->autoplay().chooseSpeedItem(item); }));
    setup->addMenu(numberMenu(qs(client_.texts().uiText(text::kMoveNumbersMenu)),
                              Autoplay::kMoveNumberItems, QString(), numberGroup_,
                              [this](int item) { room_->autoplay().chooseMoveNumberItem(item); }));
    // The menus exist now: mark what the settings say.
    checkSpeedItem(Autoplay::speedItemFor(room_->autoplay().speed()));
    // Each menu is marked with the item that matches the current value, such as the autoplay speed
    // or the node-number setting.
    checkMoveNumberItem(Autoplay::moveNumberItemFor(rooms_.drawing().shownodenumber));

    QMenu* sets = setup->addMenu(qs(client_.texts().uiText(text::kBoardSetsMenu)));
    auto* setGroup = new QActionGroup(this);
    for (const SetEntry& entry : kSets) {
        QAction* action = sets->addAction(QString::fromUtf8(entry.caption));
        action->setCheckable(true);
        // set_ was read from the settings by applySetup, which runs before the menus are filled.
        action->setChecked(entry.set == set_);
        setGroup->addAction(action);
        const BoardSet set = entry.set;
        connect(action, &QAction::triggered, this, [this, set] { chooseBoardSet(set); });
    }

    QMenu* cross = setup->addMenu(qs(client_.texts().uiText(text::kCrossColourMenu)));
    auto* crossGroup = new QActionGroup(this);
    for (const auto& [colour, caption] :
         {std::pair{CrossColour::Red, "紅色"}, std::pair{CrossColour::Contrast, "黑白對比"}}) {
        QAction* action = cross->addAction(QString::fromUtf8(caption));
        action->setCheckable(true);
        action->setChecked(look_.cross == colour);
        crossGroup->addAction(action);
        const CrossColour chosen = colour;
        connect(action, &QAction::triggered, this, [this, chosen] {
            look_.cross = chosen;
            // The choice is stored as "R" for red and "N" for the contrast colour, and the board
            // is then redrawn.
            settings_.writeString("gocrosscolor", chosen == CrossColour::Red ? "R" : "N");
            lookChanged();
        });
    }

    QAction* coordinates = setup->addAction(qs(client_.texts().uiText(text::kBoardCoordinates)));
    coordinates->setCheckable(true);
    coordinates->setChecked(look_.coordinates);
    connect(coordinates, &QAction::triggered, this, [this](bool checked) {
        look_.coordinates = checked;
        settings_.writeString("boardindex", checked ? "1" : "0");
        lookChanged();
    });

    QAction* stars = setup->addAction(QStringLiteral("小棋盤星位"));
    stars->setObjectName(QStringLiteral("smallBoardStars"));
    stars->setCheckable(true);
    stars->setChecked(look_.smallBoardStars);
    connect(stars, &QAction::triggered, this, [this](bool checked) {
        look_.smallBoardStars = checked;
        settings_.writeString("smallstars", checked ? "1" : "0");
        lookChanged();
    });
}

// The board settings of the store, as the program starts.
void StudyRoomPage::applySetup() {
    // The look is read first; the picture set is then loaded into pictures_, which the board
    // widget draws with.
    look_ = BoardLook::fromSettings(settings_);
    set_ = boardSetAtStartup(settings_.readString("boardcolor"));
    useBoardSet(pictures_, set_);
}

void StudyRoomPage::lookChanged() {
    if (GoBrowser* shown = rooms_.shownWindow(Room::Study)) {
        shown->redrawAll();
    } else {
        // With no shown window, an empty 19x19 board is drawn in the new look.
        board_->image().setupBoard(19);
    }
}

void StudyRoomPage::chooseBoardSet(BoardSet set) {
    if (set == BoardSet::OwnColour) {
        const QColor colour =
            QColorDialog::getColor(QColor(0xDC, 0xB3, 0x5C), this, QStringLiteral("棋盤顏色"));
        if (!colour.isValid()) return;
        // Only the low 24 bits are kept, which drops the alpha.
        pictures_.usePlainColour(static_cast<Rgb>(colour.rgb() & 0xFFFFFF));
    } else {
        useBoardSet(pictures_, set);
    }
    set_ = set;
    // Only the set's letter is written to the store.
    settings_.writeString("boardcolor", boardSetLetter(set));
    lookChanged();
}

void StudyRoomPage::chooseTool(Tool tool) {
    // The tool belongs to the shown window. With none, only the menu's check mark changes.
    if (GoBrowser* window = rooms_.shownWindow(Room::Study)) window->tool = tool;
    for (QAction* action : toolGroup_->actions())
        action->setChecked(action->data().toInt() == static_cast<int>(tool));
}

void StudyRoomPage::pageShown() {
    // The room is shown first, and the file logic is told afterwards.
    rooms_.showRoom(Room::Study);
    room_->files().studyRoomShown();
}

void StudyRoomPage::navigate(NavCommand command) {
    ::veld::navigate(rooms_.shownWindow(Room::Study), command, *this);
}

void StudyRoomPage::treeClicked(int column, int row) {
    GoBrowser* shown = rooms_.shownWindow(Room::Study);
    if (!shown) return;
    // The layout is rebuilt from the shown root on each click, since the tree panel keeps only
    // cell positions. A cell with no node is ignored.
    if (const Node* node = RecordTreeLayout(shown->root()).nodeAt(column, row))
        navigateToNode(shown, *node, *this);
}

void StudyRoomPage::boardPressed(PixelPoint at, MouseButton button) {
    // The board's geometry is passed so the core can turn the pixel position into a board point.
    room_->mouseDown(board_->geometry(), button, at);
}

int StudyRoomPage::unsavedRecords() {
    return room_->unsaved().count();
}

void StudyRoomPage::closeRecord() {
    // This holds the index of the closed window, or nothing when no window was closed.
    const auto closed = room_->closeShown();
    if (!closed) return;
    const int index = *closed;
    const int count = rooms_.windowCount(Room::Study);
    if (count > 0) {
        // For example, closing index 2 of three windows leaves two, so index min(2, 1) = 1 is
        // selected. The registry and the tab bar are both set, because tabs_ does not report the
        // change.
        rooms_.selectTab(Room::Study, std::min(index, count - 1));
        tabs_->selectTab(std::min(index, count - 1));
    } else {
        // Once the last record is closed, every view is emptied by hand, including the tree panel.
        board_->image().setupBoard(19);
        textPane_->clear();
        moveNumber_->setText(QString());
        players_->clear();
        tree_->clearTree();
    }
}

void StudyRoomPage::print(const std::function<bool(Printer&)>& command) {
    // HighResolution prints at the printer's own resolution.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("列印棋譜"));
    if (dialog.exec() != QDialog::Accepted) return;
    QtPrinter port(printer);
    // The command's result is not used here.
    command(port);
}

// ----- StudyHooks -----

bool StudyRoomPage::loggedIn() const {
    return client_.gameServers().onLine();
}

void StudyRoomPage::sendToServer(std::string_view text) {
    client_.sendToServer(text);
}

void StudyRoomPage::playStoneSound() {
    client_.sounds().play(Sound::Stone);
}

void StudyRoomPage::attachVoice(VoiceLectures* voice) {
    if (voice_) {
        // The previous voice object is detached from the buttons and from the callback, so it no
        // longer drives them.
        voice_->attachButtons(nullptr);
        voice_->setVoiceEnded(nullptr);
    }
    voice_ = voice;
    if (!voice_) return;
    voice_->attachButtons(recorderButtons_.get());
    // Automatic replay waits for a node's voice until it has ended.
    voice_->setVoiceEnded([this] { room_->autoplay().setPaused(false); });
}

void StudyRoomPage::playVoice(const Node& node) {
    if (voice_) voice_->waveplayback(node);
}

void StudyRoomPage::stopVoicePlayer() {
    if (voice_) voice_->stopPlayer();
}

void StudyRoomPage::stopVoiceRecorder() {
    if (voice_) voice_->stopRecorder();
}

void StudyRoomPage::setTeachingAutoplay(GoBrowser& window, bool on) {
    if (teaching_) teaching_->setTeachingAutoplay(window, on);
}

void StudyRoomPage::endMultiRecordMode() {
    if (teaching_) teaching_->endMultiRecordMode();
}

bool StudyRoomPage::loadNextRecord(GoBrowser& window) {
    // Without a teaching object there is never a next record.
    return teaching_ && teaching_->loadNextRecord(window);
}

GoBrowser* StudyRoomPage::teachingRoomWindow() {
    return teaching_ ? teaching_->roomWindow() : nullptr;
}

// ----- StudyMenus -----

std::optional<std::u16string> StudyRoomPage::askNumber() {
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Input Number"),
                              qs(client_.texts().uiText(text::kAutoplaySecondsPrompt)),
                              QLineEdit::Normal, QString(), &ok);
    // Cancelling gives nothing; OK with an empty field gives an empty string.
    if (!ok) return std::nullopt;
    return u16(text);
}

// Autoplay marks its menus before they exist (when it is made); they are marked again once made.
void StudyRoomPage::checkItem(QActionGroup* group, int item) {
    // The group is null until fillSetupMenu has made the menu.
    if (!group) return;
    const auto actions = group->actions();
    // An index out of range is ignored. The group is exclusive by default, so checking one item
    // unchecks the others.
    if (item >= 0 && item < actions.size()) actions[item]->setChecked(true);
}

void StudyRoomPage::checkSpeedItem(int item) {
    checkItem(speedGroup_, item);
}

void StudyRoomPage::checkMoveNumberItem(int item) {
    checkItem(numberGroup_, item);
}

// ----- BoardMouseHost -----

void StudyRoomPage::playClickSound() {
    client_.sounds().play(Sound::Stone);
}

void StudyRoomPage::showStudyMenu(GoBrowser& window, PixelPoint at) {
    // The menu is made once and refilled on each popup. clear() deletes the old actions along with
    // their connections.
    if (!studyMenu_) {
        studyMenu_ = new QMenu(this);
        studyMenu_->setObjectName(QStringLiteral("studyMenu"));
    }
    studyMenu_->clear();
    for (const StudyMenuItem item : kStudyMenuItems) {
        connect(studyMenu_->addAction(qs(studyMenuCaption(item))), &QAction::triggered, this,
                [this, &window, item] {
                    // The window was captured by reference when the menu opened, so an item acts
                    // only if that window is still the one shown.
                    if (rooms_.shownWindow(Room::Study) == &window)
                        room_->runMenuItem(window, item);
                });
    }
    // The broadcast item appears only when a broadcast handler is set and the user's privilege is
    // above the threshold.
    if (broadcast_ && client_.myRecord().privilege > Observing::kBroadcastAbovePrivilege) {
        QAction* broadcast = studyMenu_->addAction(QStringLiteral("複製單譜As廣播"));
        broadcast->setObjectName(QStringLiteral("broadcastRecordAction"));
        connect(broadcast, &QAction::triggered, this, [this, &window] {
            if (rooms_.shownWindow(Room::Study) == &window) broadcast_(window);
        });
    }
    if (teaching_ && teaching_->roomWindow()) {
        QAction* one = studyMenu_->addAction(QStringLiteral("複製到教棋"));
        one->setObjectName(QStringLiteral("copyToTeachingAction"));
        connect(one, &QAction::triggered, this, [this, &window] {
            if (rooms_.shownWindow(Room::Study) == &window) teaching_->copyRecord(window);
        });
        QAction* all = studyMenu_->addAction(QStringLiteral("全部複製到教棋"));
        all->setObjectName(QStringLiteral("copyAllToTeachingAction"));
        connect(all, &QAction::triggered, this, [this] {
            std::vector<GoBrowser*> records;
            for (int i = 0; i < rooms_.windowCount(Room::Study); ++i)
                records.push_back(rooms_.windowAt(Room::Study, i));
            // Every study window is copied, in tab order.
            teaching_->copyRecords(records);
        });
    }
    const qreal ratio = board_->devicePixelRatioF();
    // The point comes in device pixels and is turned into logical ones; for example, at a ratio of
    // 2, (300, 200) becomes (150, 100).
    const QPoint local(static_cast<int>(at.x / ratio), static_cast<int>(at.y / ratio));
    studyMenu_->popup(board_->mapToGlobal(local));
}

void StudyRoomPage::setTabIcon(GoBrowser& window, int icon) {
    rooms_.updateTabicon(window, icon);
}

}  // namespace veld::desktop
