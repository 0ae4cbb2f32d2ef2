// The main window under the offscreen platform: what it shows before a login, a scripted login
// against a real veld-server up to the lobby, and closing.
#include "desktop/app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "client/app_lifecycle.h"
#include "client/client.h"
#include "client/program_folder.h"
#include "client/session_settings.h"
#include "desktop/app/automation.h"
#include "desktop/app/login_dialog.h"
#include "desktop/app/program_location.h"
#include "desktop/app/qt_settings.h"
#include "desktop/board/board_widget.h"
#include "desktop/study/study_room_page.h"
#include "local_server.h"
#include "study/study_files.h"

namespace veld::desktop {
namespace {

using namespace std::chrono_literals;
// Each waitFor in these tests gives up after this many milliseconds, long enough for a real server
// to start, answer the login and list its game server.
constexpr int kWaitMs = 10000;

// Only the tabs shown to the user are collected, in tab order, so pages that exist but are hidden
// before or after the login do not count.
QStringList visibleTabs(const MainWindow& window) {
    QStringList tabs;
    for (int i = 0; i < window.pages()->count(); ++i)
        if (window.pages()->isTabVisible(i)) tabs << window.pages()->tabText(i);
    return tabs;
}

// command() is called through a non-const window, hence the cast; an absent action counts as a
// hidden menu, so the check cannot dereference null.
bool menuVisible(const MainWindow& window, Command command) {
    QAction* action = const_cast<MainWindow&>(window).command(command);
    return action != nullptr && action->isVisible();
}

// Each test gets its own temporary program folder and its own SessionSettings, which a test may
// fill before makeWindow so that the window reads them.
struct MainWindowTest : ::testing::Test {
    QTemporaryDir folder;
    SessionSettings settings;

    void SetUp() override {
        std::string error;
        // Seeding copies the installed defaults into the folder; without them the window would not
        // be created, so the test stops here with the reason.
        ASSERT_TRUE(seedProgramFolder(installedDefaults(), folder.path().toStdString(), error))
            << error;
    }
    // The window is built but not shown, so each test arranges its scripted answers before the
    // first activation opens the login dialog.
    std::unique_ptr<MainWindow> makeWindow() {
        auto window = std::make_unique<MainWindow>(folder.path().toStdString(), settings);
        window->resize(1200, 800);
        return window;
    }
};

TEST_F(MainWindowTest, BeforeTheLoginOnlyTheCommunityPageShows) {
    auto window = makeWindow();
    ASSERT_TRUE(window->created());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Veld"));
    EXPECT_EQ(visibleTabs(*window), QStringList{QStringLiteral("上網")});
    for (Command menu : {Command::FileMenu, Command::QueryMenu, Command::SetupMenu,
                         Command::KeysMenu, Command::HelpMenu})
        EXPECT_FALSE(menuVisible(*window, menu));
    // Building the window alone is enough for the games folder to exist in the program folder.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path().toStdString() + "/games"));

    // The login dialog opens on the first activation; cancelling it ends the application.
    bool asked = false;
    // The handler is set before show() because the dialog opens on the window's first activation;
    // rejecting it must end the application.
    whenLoginDialog([&](LoginDialog* dialog) {
        asked = true;
        dialog->reject();
    });
    window->show();
    ASSERT_TRUE(waitFor([&] { return window->terminated(); }, kWaitMs));
    EXPECT_TRUE(asked);
}

// The box is answered before the window is built because the missing doc folder is reported while
// the window is being constructed.
TEST_F(MainWindowTest, WithoutTheDocFolderTheWindowIsNotCreated) {
    std::filesystem::remove_all(folder.path().toStdString() + "/doc");
    QString text;
    answerNextBox(true, &text);
    auto window = makeWindow();
    EXPECT_FALSE(window->created());
    EXPECT_TRUE(window->terminated());
    EXPECT_EQ(text, QStringLiteral("找不到Doc目錄，建議你重新安裝"));
}

TEST_F(MainWindowTest, ALoginReachesTheLobbyAndClosingLeavesBothServers) {
    std::string error;
    LocalServer server;
    ASSERT_TRUE(server.start(error)) << error;
    // The host and port go in before the window exists, so its login goes to the local server's
    // community port.
    settings.writeString("comhost", "127.0.0.1");
    settings.writeString("comport", std::to_string(server.communityPort()));

    auto window = makeWindow();
    answerNextLogin(QStringLiteral("alice"), QStringLiteral("secret1"));
    window->show();
    ASSERT_TRUE(waitFor([&] { return window->serverList()->count() == 1; }, kWaitMs));
    EXPECT_EQ(window->serverList()->item(0)->text(), QStringLiteral("Veld 1"));

    // Emitting itemClicked stands for the user's click on the single listed server, which connects
    // to it and leads to the lobby.
    emit window->serverList()->itemClicked(window->serverList()->item(0));
    ASSERT_TRUE(waitFor([&] { return window->shell().isPageActive(Page::Lobby); }, kWaitMs));
    EXPECT_TRUE(window->client().gameServers().onLine());
    const QStringList tabs = visibleTabs(*window);
    for (const char* caption : {"社群", "聚弈廳", "研究室", "主題區"})
        EXPECT_TRUE(tabs.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_FALSE(tabs.contains(QStringLiteral("上網")));
    EXPECT_TRUE(menuVisible(*window, Command::QueryMenu));
    EXPECT_TRUE(menuVisible(*window, Command::SetupMenu));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Veld--")));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("--alice")));

    // The study room brought forward by the user opens an empty board, and the file menu shows
    // with it.
    window->pages()->setCurrentWidget(window->page(Page::StudyRoom));
    // Bringing the page forward is enough for the room to open its first board.
    EXPECT_EQ(window->studyRoom()->rooms().windowCount(Room::Study), 1);
    EXPECT_EQ(window->studyRoom()->tabBar()->tabText(0), QStringLiteral("New"));
    EXPECT_TRUE(menuVisible(*window, Command::FileMenu));

    // A record opened there is stepped through with the keys the main window sees.
    StudyRoomPage& study = *window->studyRoom();
    const std::string record = folder.path().toStdString() + "/thirteen.sgf";
    std::ofstream(record, std::ios::binary)
        << "(;SZ[19];B[pd];W[dp];B[pp];W[dd];B[fq];W[cn];B[jp];W[qf];B[nd];W[rd];B[qc];W[qi];"
           "B[oc])";
    answerNextFileDialog({QString::fromStdString(record)});
    study.files().openFiles(false);
    ASSERT_EQ(study.rooms().windowCount(Room::Study), 2);
    // A record without setup stones opens at its first move.
    EXPECT_EQ(study.moveNumberButton()->text().toInt(), 1);
    // Each key with the move number expected after it: from 1, Right gives 2 and 3, End 13, Home
    // 0, Down 10 and Up 0, so these step by ten; PageDown goes 0→10→13, PageUp 13→3, then Left 2.
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Right, 2},     {Qt::Key_Right, 3},  {Qt::Key_End, 13}, {Qt::Key_Home, 0},
        {Qt::Key_Down, 10},     {Qt::Key_Left, 9},   {Qt::Key_Up, 0},   {Qt::Key_PageDown, 10},
        {Qt::Key_PageDown, 13}, {Qt::Key_PageUp, 3}, {Qt::Key_Left, 2},
    };
    for (const auto& [key, move] : keys) {
        QTest::keyClick(study.board(), key);
        EXPECT_EQ(study.moveNumberButton()->text().toInt(), move) << "after key " << int(key);
    }

    // A move played on it leaves the record changed: closing asks about it first, and No
    // keeps everything as it was.
    const PixelPoint at = study.board()->geometry().pointToPixel(10, 10);
    // The point is in the board picture's pixels; dividing by the ratio gives the widget's logical
    // coordinates that the click takes.
    const qreal ratio = study.board()->devicePixelRatioF();
    QTest::mouseClick(study.board(), Qt::LeftButton, {},
                      QPoint(static_cast<int>(at.x / ratio), static_cast<int>(at.y / ratio)));
    QString unsaved;
    // Scripted answers are used in the order the boxes open: the first box asks about the unsaved
    // record, and No stops the close.
    answerNextBox(false, &unsaved);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(unsaved, QStringLiteral("研究室有 1 份棋譜尚未儲存，仍要關閉？"));
    EXPECT_TRUE(window->client().gameServers().onLine());

    // Yes to it leads to the closing question; No there keeps everything as it was.
    QString question;
    // Yes to the unsaved record, then No to the closing question; the close still fails and the
    // game server stays connected.
    answerNextBox(true);
    answerNextBox(false, &question);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(question, QStringLiteral("確定要關閉?"));
    EXPECT_TRUE(window->client().gameServers().onLine());

    // Yes to both questions: the window closes, terminates and leaves the game server with no
    // current server.
    answerNextBox(true);
    answerNextBox(true);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->terminated());
    EXPECT_FALSE(window->client().gameServers().onLine());
    EXPECT_EQ(window->client().gameServers().currentServer(), nullptr);
    // After closing, the list either holds no servers or is no longer shown.
    EXPECT_TRUE(window->client().gameServers().servers().empty() ||
                !window->serverList()->isVisible());
}

// A second store reads what the first wrote, so the values are persisted rather than held in one
// object; the bytes must come back unchanged, and an absent key reads as an empty string.
TEST(QtSettingsStore, ValuesComeBackByteForByte) {
    QtSettingsStore store;
    const std::string big5Name = "\xB3\xF2\xB4\xD1";  // two Big5 characters
    store.writeString("username", big5Name);
    store.writeString("soundx", "0");
    QtSettingsStore again;
    EXPECT_EQ(again.readString("username"), big5Name);
    EXPECT_EQ(again.readInt("soundx"), 0);
    EXPECT_EQ(again.readString("absent"), "");
}

}  // namespace
}  // namespace veld::desktop
