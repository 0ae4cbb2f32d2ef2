// The study room under the offscreen platform: real records from the professional collection
// opened through the open dialog, stepped through, edited on the board and in the comment pane,
// saved through the save dialog, and opened again.
#include "desktop/study/study_room_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "client/client.h"
#include "client/program_folder.h"
#include "desktop/app/automation.h"
#include "desktop/app/program_location.h"
#include "desktop/app/qt_dialogs.h"
#include "desktop/board/board_widget.h"
#include "desktop/study/record_tree_widget.h"
#include "desktop/study/study_dialogs.h"
#include "fakes/fake_ports.h"
#include "go/model/tree.h"
#include "go/sgf/sgf_reader.h"
#include "go/window/rooms.h"
#include "sound/sound_effects.h"

namespace veld::desktop {
namespace {

// Upper bound in milliseconds for waiting on a modal dialog or on the study menu. Once it passes,
// whenModal gives up without acting.
constexpr int kWaitMs = 10000;

// The games of a collection file, each as the text of its own file.
std::vector<std::string> gamesOf(const std::filesystem::path& collection, std::size_t count) {
    // Reads the whole collection as raw bytes and then cuts it into games, stopping once count
    // games have been found.
    std::ifstream in(collection, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    std::vector<std::string> games;
    // The first game may begin anywhere. After that, only a "(;" directly after a newline starts a
    // new game, so a "(;" in the middle of a line stays inside the current game.
    std::size_t start = text.find("(;");
    while (start != std::string::npos && games.size() < count) {
        const std::size_t next = text.find("\n(;", start + 2);
        // When next is npos, substr takes the rest of the text. Otherwise the length next + 1 -
        // start keeps the newline. With start 0 and next 100, the game is 101 bytes long and the
        // following game starts at 101.
        games.push_back(text.substr(start, next == std::string::npos ? next : next + 1 - start));
        start = next == std::string::npos ? next : next + 1;
    }
    return games;
}

// Plays nothing but records the file name of every open, so tests can check which sounds were
// asked for and that none were asked for once muted.
class SilentPlayer : public SoundPlayer {
  public:
    void close() override {}
    // Returning true lets the sound code carry on as if the file had opened.
    bool open(const std::filesystem::path& path) override {
        played.push_back(path.filename().string());
        return true;
    }
    void play() override {}
    bool isPlaying() const override { return false; }
    std::vector<std::string> played;
};

// A fresh temporary program folder, fake net, shell and settings, real Qt dialogs parented to top,
// a Client on all of them, and a shown StudyRoomPage. The declaration order matters: top before
// dialogs, and the fakes and dialogs before client, because each member is built from the ones
// above it.
struct StudyRoomTest : ::testing::Test {
    QTemporaryDir folder;
    testing::FakeNet net;
    testing::FakeShell shell;
    testing::FakeSettingsStore settings;
    std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
    QtDialogs dialogs{top.get()};
    Client client{net, dialogs, shell, settings};
    SilentPlayer player;
    std::filesystem::path programFolder;
    std::unique_ptr<StudyRoomPage> page;

    // The folder is seeded with the installed defaults before the player and the page are given
    // paths into it. The sound player is attached to its "wave" folder.
    void SetUp() override {
        programFolder = folder.path().toStdString();
        std::string error;
        ASSERT_TRUE(seedProgramFolder(installedDefaults(), programFolder, error)) << error;
        client.sounds().attachPlayer(player, programFolder / "wave");
        page = std::make_unique<StudyRoomPage>(client, shell, dialogs, programFolder,
                                               [](std::u16string_view, std::string_view) {});
        page->resize(1000, 700);
        page->show();
        // Clicks and key presses in the tests need the page exposed on screen first; the test
        // stops here if it never is.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // Writes text as raw bytes into the program folder, replacing any earlier file of that name,
    // and returns the path.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        const auto path = programFolder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Queues the chosen files as the next file dialog's answer, then runs the page's open command,
    // which takes them as the user's choice.
    void open(const QStringList& files) {
        answerNextFileDialog(files);
        page->files().openFiles(false);
    }

    // The record currently shown in the study room. The dereference assumes that a record is open.
    GoBrowser& shown() { return *page->rooms().shownWindow(Room::Study); }

    // The setup menu's entries, as the main window adds them.
    void fillMenus() {
        // The menu is parented to the page, so it is freed along with it. The sound test calls
        // this before it uses soundAction.
        auto* menu = new QMenu(page.get());
        page->fillSetupMenu(menu);
    }

    // Clicks the first push button among the page's children whose caption matches exactly. If
    // none matches, the test fails instead of silently doing nothing.
    void clickNav(const QString& caption) {
        for (QPushButton* b : page->findChildren<QPushButton*>()) {
            if (b->text() == caption) {
                b->click();
                return;
            }
        }
        FAIL() << "no button " << caption.toStdString();
    }

    // A left click on the board point (x, y).
    void clickPoint(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        // pointToPixel returns device pixels of the board picture. Dividing by devicePixelRatioF
        // gives the logical widget pixels that QTest clicks use. At ratio 2, picture pixel (200,
        // 120) is clicked at (100, 60).
        const PixelPoint at = page->board()->geometry().pointToPixel(x, y);
        const qreal ratio = page->board()->devicePixelRatioF();
        QTest::mouseClick(page->board(), button, {},
                          QPoint(static_cast<int>(at.x / ratio), static_cast<int>(at.y / ratio)));
    }

    QRgb pixelAt(int x, int y) {
        const PixelPoint at = page->board()->geometry().pointToPixel(x, y);
        // No division here: the picture is indexed in the same device pixels that pointToPixel
        // returns.
        return page->board()->picture().pixel(at.x, at.y);
    }
};

// Hands the next modal dialog of type T that opens to act, inside the dialog's own event loop.
template <class T>
void whenModal(std::function<void(T*)> act) {
    // A modal dialog's exec blocks the code that opened it, so a timer owned by qApp polls every
    // 10 ms; its events still run inside the dialog's loop. On the first tick that finds a visible
    // dialog of type T, or once kWaitMs has passed, the timer stops and deletes itself. act is
    // called only in the first case.
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, act] {
        // qobject_cast gives null for a modal widget of another type, so that dialog is ignored
        // until it closes or time runs out.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if ((dialog && dialog->isVisible()) || clock->elapsed() > kWaitMs) {
            timer->stop();
            timer->deleteLater();
            if (dialog) act(dialog);
        }
    });
    timer->start(10);
}

// Cancels the next modal dialog of type T, keeping its caption in title.
template <class T>
void cancelNext(QString& title) {
    // title is captured by reference, so the caller's string has to outlive the dialog. Every
    // caller here opens and waits for the dialog within the same scope.
    whenModal<T>([&title](T* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
}

// What a save dialog showed, and the answer given to it.
struct SaveDialogSeen {
    // What the dialog showed when it opened: its caption, its starting folder, the filter selected
    // at that moment, and all the filters it offered.
    QString title, directory, filter;
    QStringList filters;
};

// Records what the dialog showed. An empty filter then cancels it. Otherwise it selects the
// filter, moves to the file's folder, types the file name into the child line edit named
// "fileNameEdit" and accepts, which relies on QFileDialog's widget-based form.
void answerSaveDialog(const std::filesystem::path& file, const QString& filter,
                      SaveDialogSeen& seen) {
    whenModal<QFileDialog>([file, filter, &seen](QFileDialog* dialog) {
        seen = {dialog->windowTitle(), dialog->directory().absolutePath(),
                dialog->selectedNameFilter(), dialog->nameFilters()};
        if (filter.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectNameFilter(filter);
        dialog->setDirectory(QString::fromStdString(file.parent_path().string()));
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QString::fromStdString(file.filename().string()));
        static_cast<QDialog*>(dialog)->accept();
    });
}

// Reads a whole file as raw bytes, so the saved text can be checked as it was written.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The mean of the three channels, from 0 to 255. The stone check reads below 110 as black and
// above 140 as white.
int brightness(QRgb rgb) {
    return (qRed(rgb) + qGreen(rgb) + qBlue(rgb)) / 3;
}

// Three files chosen at once, the middle one not a record. The other two open as tabs, a single
// box warns about the broken file, and the file opened last is the one shown.
TEST_F(StudyRoomTest, ABrokenFileAmongThreeLeavesTwoTabsAndOneWarning) {
    const auto games = gamesOf(VELD_TEST_DATA "/pro-games-sample.sgf", 2);
    ASSERT_EQ(games.size(), 2u);
    const auto first = write("first.sgf", games[0]);
    const auto broken = write("broken.sgf", "GM[1]SZ[19] B[pd] W[dp] -- not a record");
    const auto third = write("third.sgf", games[1]);

    QString warning;
    // Answers the next message box and keeps its text in warning.
    answerNextBox(true, &warning);
    open({QString::fromStdString(first.string()), QString::fromStdString(broken.string()),
          QString::fromStdString(third.string())});
    EXPECT_EQ(page->tabBar()->count(), 2);
    EXPECT_TRUE(warning.endsWith(QStringLiteral("broken.sgf檔案格式錯誤")))
        << warning.toStdString();
    EXPECT_EQ(page->rooms().windowCount(Room::Study), 2);
    EXPECT_EQ(shown().fileName, third);
    // The tab caption names the players.
    EXPECT_TRUE(page->tabBar()->tabText(1).contains(QLatin1Char('-')));
}

// "快速前進" followed by "下一手" lands on move 11, so "快速前進" advances ten moves from the start.
TEST_F(StudyRoomTest, StepThroughAProfessionalGameOnTheBoard) {
    const auto games = gamesOf(VELD_TEST_DATA "/pro-games-sample.sgf", 1);
    ASSERT_EQ(games.size(), 1u) << "the professional sample in tests/data";
    open({QString::fromStdString(write("game.sgf", games[0]).string())});
    ASSERT_EQ(page->rooms().windowCount(Room::Study), 1);
    GoBrowser& window = shown();

    clickNav(QStringLiteral("快速前進"));
    clickNav(QStringLiteral("下一手"));
    const Node& eleventh = window.current();
    ASSERT_NE(eleventh.colour, 0);
    EXPECT_EQ(page->moveNumberButton()->text().toInt(), 11);
    // Every stone stands where the record put it, in its colour: looked at off the centre,
    // where the last move's cross is drawn.
    for (const Tgp& stone : window.board().occupiedPoints()) {
        const PixelPoint at = page->board()->geometry().pointToPixel(stone.x, stone.y);
        const int r = page->board()->geometry().radius;
        const int off = brightness(page->board()->picture().pixel(at.x - r / 2, at.y - r / 2));
        if (stone.colour == kBlack) {
            EXPECT_LT(off, 110) << stone.x << "," << stone.y;
        } else {
            EXPECT_GT(off, 140) << stone.x << "," << stone.y;
        }
    }

    // The wheel steps too: a notch towards the user forward, away back; half notches add up.
    const auto turn = [&](int delta) {
        const QPointF at(20, 20);
        QWheelEvent wheel(at, page->board()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page->board(), &wheel);
    };
    turn(-120);
    EXPECT_EQ(page->moveNumberButton()->text().toInt(), 12);
    turn(60);
    EXPECT_EQ(page->moveNumberButton()->text().toInt(), 12);
    turn(60);
    turn(120);
    EXPECT_EQ(page->moveNumberButton()->text().toInt(), 10);

    // After the last move the current node has no child. The first-move button goes to the root
    // itself, not to the first move.
    clickNav(QStringLiteral("最後一手"));
    EXPECT_EQ(window.current().firstChild, nullptr);
    clickNav(QStringLiteral("第一手"));
    EXPECT_EQ(&window.current(), &window.root());
    // Only the stones set up at the root are left.
    EXPECT_EQ(window.board().occupiedPoints().size(),
              window.root().blackSetup.size() + window.root().whiteSetup.size());
}

// Edits the record at move ten: a variation with a comment, a label and a setup stone. It then
// saves under a new name, opens a copy, and checks that the text and the edits came back.
TEST_F(StudyRoomTest, EditsSurviveSavingAndOpeningAgain) {
    const auto games = gamesOf(VELD_TEST_DATA "/pro-games-sample.sgf", 1);
    ASSERT_EQ(games.size(), 1u) << "the professional sample in tests/data";
    open({QString::fromStdString(write("game.sgf", games[0]).string())});
    GoBrowser& window = shown();
    clickNav(QStringLiteral("快速前進"));
    Node& tenth = window.current();
    ASSERT_NE(tenth.firstChild, nullptr);

    // A variation: a move at an empty point other than the record's next move.
    int vx = 0, vy = 0;
    const Tboard& board = window.board();
    // A point is usable if it and its four neighbours are empty. The scan runs row by row from
    // (3,3) to (17,17) and skips the record's next move, so a click there adds a second child to
    // the tenth node.
    auto open4 = [&](int x, int y) {
        return board.colourAt(x, y) == 0 && board.colourAt(x - 1, y) == 0 &&
               board.colourAt(x + 1, y) == 0 && board.colourAt(x, y - 1) == 0 &&
               board.colourAt(x, y + 1) == 0;
    };
    for (int y = 3; y <= 17 && !vx; ++y)
        for (int x = 3; x <= 17 && !vx; ++x)
            if (open4(x, y) && !(tenth.firstChild->x == x && tenth.firstChild->y == y)) {
                vx = x;
                vy = y;
            }
    // The click plays a new sibling of the record's move, and that new node becomes the current
    // one.
    clickPoint(vx, vy);
    ASSERT_NE(tenth.firstChild->nextSibling, nullptr);
    Node& variation = window.current();
    EXPECT_EQ(variation.x, vx);

    // A comment typed into the pane, a label, and a setup stone.
    page->commentPane()->setPlainText(QStringLiteral("好手！"));
    // A mark-tool click at (10,10) adds one markup entry, keyed "jj", the SGF letters for column
    // 10 and row 10.
    page->chooseTool(Tool::Mark);
    clickPoint(10, 10);
    const std::vector<Tasso> marks = variation.markup;
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].key, "jj");
    page->chooseTool(Tool::BlackStone);
    clickPoint(1, 1);
    page->chooseTool(Tool::Play);
    // saveCommentEdit moves the pane's text into the current node, which the next line checks.
    window.saveCommentEdit();
    EXPECT_EQ(variation.comment, u"好手！");
    // The record text with voice kept; the reopened copy must produce exactly the same text.
    const std::string before = window.recordText(SgfWriteMode::WithVoice);

    const auto saved = programFolder / "edited";
    // The answer has no extension, and the file written is "edited.sgf", so saveAs adds the
    // extension.
    answerNextFileDialog({QString::fromStdString(saved.string())});
    ASSERT_TRUE(page->files().saveAs());
    const auto savedFile = programFolder / "edited.sgf";
    ASSERT_TRUE(std::filesystem::exists(savedFile));

    // A copy, since the file itself is open already and would only show its tab.
    const auto copy = programFolder / "edited-copy.sgf";
    // The copy has a different path, so opening it loads a second window instead of showing the
    // open tab.
    std::filesystem::copy_file(savedFile, copy);
    open({QString::fromStdString(copy.string())});
    ASSERT_EQ(page->rooms().windowCount(Room::Study), 2);
    GoBrowser& reopened = shown();
    EXPECT_EQ(reopened.recordText(SgfWriteMode::WithVoice), before);
    // The setup stone stands at the root, the variation and its comment are there.
    EXPECT_EQ(reopened.board().colourAt(1, 1), kBlack);
    // Ten steps reach the tenth node again, whose second child is the variation.
    reopened.moveBy(10);
    ASSERT_NE(reopened.current().firstChild, nullptr);
    const Node* again = reopened.current().firstChild->nextSibling.get();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->comment, u"好手！");
    EXPECT_EQ(again->markup, marks);
}

// A new 9×9 record with black at (3,3) and white at (7,7). After "提子", a click on the white stone
// takes it off as a dead group. With it gone, "點空" is expected to report a result ending in B+81,
// 81 being the number of points on a 9×9 board.
TEST_F(StudyRoomTest, TheStudyMenuCountsWithADeadGroupTakenOff) {
    page->files().newRecord(9);
    GoBrowser& window = shown();
    EXPECT_EQ(window.boardSize(), 9);
    clickPoint(3, 3);
    EXPECT_EQ(window.board().colourAt(3, 3), kBlack);
    clickPoint(7, 7);
    EXPECT_EQ(window.board().colourAt(7, 7), kWhite);
    clickPoint(5, 5, Qt::RightButton);
    ASSERT_NE(page->studyMenu(), nullptr);
    // Waits up to kWaitMs for the study menu opened by the right click to become visible.
    EXPECT_TRUE(waitFor([&] { return page->studyMenu()->isVisible(); }, kWaitMs));
    auto item = [&](const QString& caption) -> QAction* {
        for (QAction* action : page->studyMenu()->actions())
            if (action->text() == caption) return action;
        return nullptr;
    };
    ASSERT_NE(item(QStringLiteral("旋轉90度")), nullptr);
    // "提子", then a click on the white stone takes it off as dead; "點空" counts.
    item(QStringLiteral("提子"))->trigger();
    // The menu is closed so that the next left click reaches the board.
    page->studyMenu()->close();
    clickPoint(7, 7);
    EXPECT_EQ(window.board().colourAt(7, 7), 0);
    ASSERT_EQ(window.deadGroups().size(), 1u);
    QString count;
    answerNextBox(true, &count);
    // A second right click brings the menu back for "點空", whose result box answerNextBox catches.
    clickPoint(5, 5, Qt::RightButton);
    item(QStringLiteral("點空"))->trigger();
    EXPECT_TRUE(count.endsWith(QStringLiteral("B+81"))) << count.toStdString();
}

// A record with a stone played asks before closing. The answer false still closes the tab and its
// window. An untouched record closes without asking.
TEST_F(StudyRoomTest, CloseAsksToSaveAChangedRecord) {
    page->files().newRecord(19);
    EXPECT_EQ(page->tabBar()->count(), 1);
    clickPoint(4, 4);
    QString question;
    answerNextBox(false, &question);
    page->closeRecord();
    EXPECT_FALSE(question.isEmpty());
    EXPECT_EQ(page->tabBar()->count(), 0);
    EXPECT_EQ(page->rooms().windowCount(Room::Study), 0);

    // An untouched record closes without a word.
    page->files().newRecord(19);
    page->closeRecord();
    EXPECT_EQ(page->tabBar()->count(), 0);
}

TEST_F(StudyRoomTest, AutoplayStepsOnTheClockUntilStopped) {
    const auto games = gamesOf(VELD_TEST_DATA "/pro-games-sample.sgf", 1);
    ASSERT_EQ(games.size(), 1u) << "the professional sample in tests/data";
    open({QString::fromStdString(write("game.sgf", games[0]).string())});
    GoBrowser& window = shown();
    // At speed 1, each client tick advances one move, and the speed is kept in settings as
    // "autoplayspeed".
    page->autoplay().setAutoplayspeed(1);
    const int start = page->moveNumberButton()->text().toInt();
    const Node* first = &window.current();
    clickNav(QStringLiteral("播放/停止"));
    EXPECT_TRUE(window.autoplay.on);
    // One step at each tick of the program's clock, along the main line.
    client.tick();
    client.tick();
    EXPECT_EQ(page->moveNumberButton()->text().toInt(), start + 2);
    clickNav(QStringLiteral("播放/停止"));
    EXPECT_FALSE(window.autoplay.on);
    // Two steps along the main line: the first child of the first child of the node where play
    // began.
    EXPECT_EQ(&window.current(), first->firstChild->firstChild.get());
    EXPECT_EQ(settings.values["autoplayspeed"], "1");
    // Stopped, the clock moves it no further.
    client.tick();
    EXPECT_EQ(page->moveNumberButton()->text().toInt(), start + 2);
}

// Each Ctrl+Z removes the latest stone. The first press takes the white at (16,16) and leaves move
// 1, the second takes the black at (4,4) and returns to the root, and a third press at the root
// changes nothing.
TEST_F(StudyRoomTest, CtrlZTakesBackTheLastStoneAndEdit) {
    page->files().newRecord(19);
    clickPoint(4, 4);
    clickPoint(16, 16);
    GoBrowser& window = shown();
    ASSERT_EQ(window.board().colourAt(16, 16), kWhite);
    QTest::keyClick(page.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.board().colourAt(16, 16), kEmpty);
    EXPECT_EQ(window.board().colourAt(4, 4), kBlack);
    EXPECT_EQ(page->moveNumberButton()->text().toInt(), 1);
    QTest::keyClick(page.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.board().colourAt(4, 4), kEmpty);
    EXPECT_EQ(&window.current(), &window.root());
    // Nothing more to take back.
    QTest::keyClick(page.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(&window.current(), &window.root());
}

// A stone opens "stone.wav". Turning the switch off stores "soundx" as "0", and the next stone
// opens no sound at all.
TEST_F(StudyRoomTest, TheSoundSwitchSilencesTheStoneAndIsKept) {
    fillMenus();
    page->files().newRecord(19);
    player.played.clear();
    clickPoint(4, 4);
    EXPECT_EQ(player.played, std::vector<std::string>{"stone.wav"});

    ASSERT_TRUE(page->soundAction()->isChecked());
    page->soundAction()->trigger();
    EXPECT_EQ(settings.values["soundx"], "0");
    player.played.clear();
    clickPoint(5, 5);
    EXPECT_TRUE(player.played.empty());
}

// Three games joined in one file bring up a CollectionDialog listing three. Choosing row 2 opens
// only that game, with the players and first move of the third game and an empty fileName.
TEST_F(StudyRoomTest, ACollectionOfThreeGamesOffersThreeAndOpensTheOneChosen) {
    const auto games = gamesOf(VELD_TEST_DATA "/pro-games-sample.sgf", 3);
    ASSERT_EQ(games.size(), 3u);
    const auto file = write("three.sgf", games[0] + games[1] + games[2]);
    // The third game read on its own is the reference for the record that gets opened.
    const SgfReadResult third = readSgf(games[2]);
    ASSERT_TRUE(third.ok());

    int offered = 0;
    QString title;
    whenModal<CollectionDialog>([&](CollectionDialog* dialog) {
        title = dialog->windowTitle();
        offered = dialog->list()->topLevelItemCount();
        dialog->list()->setCurrentItem(dialog->list()->topLevelItem(2));
        dialog->accept();
    });
    open({QString::fromStdString(file.string())});
    EXPECT_EQ(offered, 3);
    EXPECT_EQ(title, QStringLiteral("選擇棋局 - three.sgf"));
    ASSERT_EQ(page->rooms().windowCount(Room::Study), 1);
    EXPECT_EQ(shown().info.blackName, lookupProperty(*third.root, "PB"));
    EXPECT_EQ(shown().root().firstChild->x, third.root->firstChild->x);
    EXPECT_TRUE(shown().fileName.empty());
}

// "另存" offers standard SGF beside the record dialect, starting in the games folder; the type
// chosen is offered first the next time, and "存檔" keeps the file in it.
TEST_F(StudyRoomTest, SavingAsStandardSgfIsOfferedAndRemembered) {
    // The first save-as starts in the "games" folder with "sgf (*.sgf)" selected and the standard
    // filter second. Picking the standard filter writes FF[4] with CA[UTF-8]. A plain save
    // afterwards keeps that format. The next save-as starts in the folder of the last file with
    // the standard filter selected.
    page->files().newRecord(19);
    // (16,4) is written as "pd": p is the 16th letter and d the 4th.
    clickPoint(16, 4);
    page->commentPane()->setPlainText(QStringLiteral("好手"));
    SaveDialogSeen seen;
    const auto file = programFolder / "standard.sgf";
    const QString standard = QStringLiteral("SGF (FF[4], UTF-8) (*.sgf)");
    answerSaveDialog(file, standard, seen);
    ASSERT_TRUE(page->files().saveAs());
    EXPECT_EQ(seen.title, QStringLiteral("儲存棋譜"));
    EXPECT_EQ(seen.directory, QString::fromStdString((programFolder / "games").string()));
    EXPECT_EQ(seen.filters, (QStringList{QStringLiteral("sgf (*.sgf)"), standard}));
    EXPECT_EQ(seen.filter, QStringLiteral("sgf (*.sgf)"));
    std::string text = fileText(file);
    EXPECT_EQ(text.rfind("(;FF[4]CA[UTF-8]", 0), 0u) << text;
    EXPECT_NE(text.find(";B[pd]C[好手]"), std::string::npos) << text;

    // The reply at (4,4) is white's "dd", which the plain save has to add.
    clickPoint(4, 4);
    page->files().save(SgfWriteMode::WithVoice);
    text = fileText(file);
    EXPECT_EQ(text.rfind("(;FF[4]", 0), 0u) << text;
    EXPECT_NE(text.find(";W[dd]"), std::string::npos) << text;

    // An empty file and filter make the dialog cancel, so saveAs returns false after recording
    // what was offered.
    answerSaveDialog({}, {}, seen);
    EXPECT_FALSE(page->files().saveAs());
    EXPECT_EQ(seen.filter, standard);
    EXPECT_EQ(seen.directory, QString::fromStdString(programFolder.string()));
}

TEST_F(StudyRoomTest, ControlOOpensControlSSavesControlShiftSSavesAs) {
    // The shortcuts come from the file menu, so it is filled into a shown menu bar, and the page
    // has to be the active window before the key clicks.
    auto* bar = new QMenuBar(page.get());
    page->fillFileMenu(bar->addMenu(QStringLiteral("檔案")), new QMenu(page.get()));
    bar->show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    const auto games = gamesOf(VELD_TEST_DATA "/pro-games-sample.sgf", 1);
    const auto file = write("game.sgf", games.at(0));

    QString title;
    // This handler only reads the caption and leaves the dialog open; answerNextFileDialog
    // supplies the file that is chosen.
    whenModal<QFileDialog>([&](QFileDialog* dialog) { title = dialog->windowTitle(); });
    answerNextFileDialog({QString::fromStdString(file.string())});
    QTest::keyClick(page.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(title, QStringLiteral("開啟棋譜"));
    ASSERT_EQ(page->rooms().windowCount(Room::Study), 1);

    shown().moveBy(999);
    const std::string before = fileText(file);
    page->chooseTool(Tool::BlackStone);
    clickPoint(1, 1);
    // The dialog took the activation, so the page is made active again before Ctrl+S.
    page->activateWindow();  // back from the dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    QTest::keyClick(page.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(fileText(file), before);
    // Ctrl+S rewrites the same file with a record that now begins "(;UX[1]".
    EXPECT_EQ(fileText(file).rfind("(;UX[1]", 0), 0u);

    // Ctrl+Shift+S saves under a new name.
    answerNextFileDialog({QString::fromStdString((programFolder / "copy.sgf").string())});
    QTest::keyClick(page.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown().fileName, programFolder / "copy.sgf");
}

// Two records of the same players are told apart; a file opened again shows its tab.
TEST_F(StudyRoomTest, TabsOfTheSameCaptionAreToldApart) {
    // Two records with the same players get the same caption, so the second tab gets " (2)", and
    // its tooltip shows its path.
    const auto a = write("a.sgf", "(;SZ[19]PB[Lee]PW[Cho];B[pd])");
    const auto b = write("b.sgf", "(;SZ[19]PB[Lee]PW[Cho];B[dd])");
    open({QString::fromStdString(a.string()), QString::fromStdString(b.string())});
    ASSERT_EQ(page->tabBar()->count(), 2);
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("Lee-Cho"));
    EXPECT_EQ(page->tabBar()->tabText(1), QStringLiteral("Lee-Cho (2)"));
    EXPECT_EQ(page->tabBar()->tabToolTip(1), QString::fromStdString(b.string()));

    // Opening a.sgf again adds no tab; it selects the existing one.
    open({QString::fromStdString(a.string())});
    EXPECT_EQ(page->tabBar()->count(), 2);
    EXPECT_EQ(page->tabBar()->currentIndex(), 0);
    EXPECT_EQ(shown().fileName, a);

    // An "&" in a name shows as itself, not as the mark of a shortcut key.
    open({QString::fromStdString(write("c.sgf", "(;PB[Lee & Cho]PW[Ma];B[pd])").string())});
    // The "&" in the name is doubled in the tab text, so the tab shows a literal "&".
    EXPECT_EQ(page->tabBar()->tabText(2), QStringLiteral("Lee && Cho-Ma"));
}

// The room's own dialogs speak Chinese, except where the record information dialog keeps the
// caption it has always had.
TEST_F(StudyRoomTest, TheRoomsDialogsHaveTheirCaptions) {
    QString title;
    cancelNext<QPrintDialog>(title);
    // The print dialog is cancelled, and the print function given to it does nothing but return
    // true.
    page->print([](Printer&) { return true; });
    EXPECT_EQ(title, QStringLiteral("列印棋譜"));
    cancelNext<QColorDialog>(title);
    page->chooseBoardSet(BoardSet::OwnColour);
    EXPECT_EQ(title, QStringLiteral("棋盤顏色"));
    page->files().newRecord(19);
    cancelNext<RecordInfoDialog>(title);
    page->files().recordInformation();
    EXPECT_EQ(title, QStringLiteral("Game Record Title"));
}

}  // namespace
}  // namespace veld::desktop

namespace veld::desktop {
namespace {

// A 9×9 record with two variations after B[ee], six nodes counting the root. centreOf(column, row)
// is the centre of a tree cell. The main line's last move sits at column 3 on row 0, and the
// second variation's last move at column 3 on row 1.
TEST_F(StudyRoomTest, TheTreePanelFollowsTheRecordAndAClickGoesToTheNode) {
    open({QString::fromStdString(
        write("branches.sgf", "(;SZ[9];B[ee](;W[cc];B[gg])(;W[gc]C[the other];B[cg]))").string())});
    // The tree panel is looked up by its object name "recordTree".
    auto* tree = page->findChild<RecordTreeWidget*>(QStringLiteral("recordTree"));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    EXPECT_EQ(tree->nodeCount(), 6);
    GoBrowser& window = shown();

    // The ring follows the keys: the main line runs along the first row.
    clickNav(QStringLiteral("最後一手"));
    EXPECT_EQ(tree->currentCentre(), RecordTreeWidget::centreOf(3, 0));

    // A click on the second variation's last move goes there along its line.
    QTest::mouseClick(tree, Qt::LeftButton, {}, RecordTreeWidget::centreOf(3, 1));
    // B[cg] is x 3, y 7. The path to it places W[gc] at (7,3) and leaves out the main line's W[cc]
    // at (3,3).
    EXPECT_EQ(window.current().x, 3);
    EXPECT_EQ(window.current().y, 7);
    EXPECT_EQ(window.board().colourAt(7, 3), kWhite);
    EXPECT_EQ(window.board().colourAt(3, 3), kEmpty);
    EXPECT_EQ(tree->currentCentre(), RecordTreeWidget::centreOf(3, 1));

    // A stone played on the board grows the tree.
    clickPoint(5, 8);
    EXPECT_EQ(tree->nodeCount(), 7);
    EXPECT_EQ(tree->currentCentre(), RecordTreeWidget::centreOf(4, 1));
}

}  // namespace
}  // namespace veld::desktop
