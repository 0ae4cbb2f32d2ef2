// The pattern search in the main window, logged in to a real veld-server: a record of the study
// room searched from the menu "棋形" and with F12 lists its game on the page "棋形搜尋", and a
// click on the game shows it on the page's board at the move where the pattern was reached.
#include "desktop/patterns/pattern_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/client.h"
#include "client/program_folder.h"
#include "client/session_settings.h"
#include "desktop/app/automation.h"
#include "desktop/app/main_window.h"
#include "desktop/app/program_location.h"
#include "desktop/board/board_widget.h"
#include "desktop/study/study_room_page.h"
#include "fakes/fake_ports.h"
#include "fakes/pattern_games.h"
#include "go/model/tree.h"
#include "local_server.h"
#include "study/pattern_searching.h"

namespace veld::desktop {
namespace {

constexpr int kWaitMs = 10000;

QAction* actionNamed(QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions()) {
        if (action->text() == caption) return action;
        if (action->menu())
            if (QAction* inner = actionNamed(action->menu(), caption)) return inner;
    }
    return nullptr;
}

TEST(PatternPage, TheMenuAndF12ListTheGameAndAClickShowsItAtItsMove) {
    QTemporaryDir folder;
    SessionSettings settings;
    std::string error;
    const std::filesystem::path programFolder = folder.path().toStdString();
    ASSERT_TRUE(seedProgramFolder(installedDefaults(), programFolder, error)) << error;
    const std::string list = testing::patternGamesList();
    std::ofstream(programFolder / kPatternListFile, std::ios::binary) << list;
    LocalServer server;
    ASSERT_TRUE(server.start(error)) << error;
    settings.writeString("comhost", "127.0.0.1");
    settings.writeString("comport", std::to_string(server.communityPort()));

    MainWindow window(programFolder, settings);
    window.resize(1200, 800);
    answerNextLogin(QStringLiteral("alice"), QStringLiteral("secret1"));
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.serverList()->count() == 1; }, kWaitMs));
    emit window.serverList()->itemClicked(window.serverList()->item(0));
    ASSERT_TRUE(waitFor([&] { return window.shell().isPageActive(Page::Lobby); }, kWaitMs));

    // The first eight moves of the list's first game, opened in the study room.
    const std::string moves(PatternList::fromText(list).line(0).moves());
    std::string sgf = "(;SZ[19]";
    for (int i = 0; i < 8; ++i) {
        sgf += i % 2 == 0 ? ";B[" : ";W[";
        sgf += moves.substr(static_cast<std::size_t>(2 * i), 2);
        sgf += "]";
    }
    const std::filesystem::path record = programFolder / "eight.sgf";
    std::ofstream(record, std::ios::binary) << sgf << ")";
    window.pages()->setCurrentWidget(window.page(Page::StudyRoom));
    StudyRoomPage& study = *window.studyRoom();
    answerNextFileDialog({QString::fromStdString(record.string())});
    study.files().openFiles(false);
    GoBrowser* studied = study.rooms().shownWindow(Room::Study);
    ASSERT_NE(studied, nullptr);
    studied->moveBy(999);
    ASSERT_EQ(moveNumber(studied->current()), 8);

    // The menu's "全局": the page comes forward with the game and the summary.
    QMenu* menu = window.findChild<QMenu*>(QStringLiteral("patternMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("棋形"));
    for (const char* caption :
         {"上", "下", "左", "右", "右上", "右下", "左上", "左下", "目前之一手"})
        EXPECT_NE(actionNamed(menu, QString::fromUtf8(caption)), nullptr) << caption;
    actionNamed(menu, QStringLiteral("全局"))->trigger();
    PatternSearchPage& page = *window.patternPage();
    EXPECT_TRUE(window.shell().isPageActive(Page::PatternSearch));
    const int listed = page.results()->topLevelItemCount();
    ASSERT_GT(listed, 0);
    EXPECT_TRUE(page.summary()->text().startsWith(QStringLiteral("搜尋到")));
    EXPECT_GT(page.continuations()->topLevelItemCount(), 0);

    // Back in the study room, F12 adds the games around the last move to the list.
    window.pages()->setCurrentWidget(window.page(Page::StudyRoom));
    ASSERT_EQ(window.client().rooms().currentgobrowser(), studied);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(study.board(), Qt::Key_F12);
    EXPECT_GT(page.results()->topLevelItemCount(), listed);

    // A click on the game: its title, and the page's board at move 8 with "A" on move 9.
    window.shell().showPage(Page::PatternSearch);
    QTreeWidgetItem* row = page.results()->topLevelItem(0);
    ASSERT_EQ(row->text(0), QStringLiteral("00001"));
    QTest::mouseClick(page.results()->viewport(), Qt::LeftButton, {},
                      page.results()->visualItemRect(row).center());
    EXPECT_FALSE(row->text(4).isEmpty());
    const GoBrowser* shown = window.client().rooms().shownWindow(Room::PatternSearch);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(moveNumber(shown->current()), 8);
    EXPECT_EQ(shown->board().occupiedPoints(), studied->board().occupiedPoints());
    const int x = moves[16] - 'a' + 1, y = moves[17] - 'a' + 1;
    ASSERT_EQ(shown->current().markup.size(), 1u);
    EXPECT_EQ(shown->current().markup[0].key, moves.substr(16, 2));
    EXPECT_EQ(shown->board().colourAt(x, y), kEmpty);
}

// The list's file is built from the folder the environment names, under the progress dialog, and
// written whole; a folder without games writes nothing and says why.
TEST(PatternPage, TheListIsBuiltFromTheFolderOfGames) {
    QTemporaryDir folder, games, empty;
    testing::FakeNet net;
    testing::FakeShell shell;
    testing::FakeSettingsStore settings;
    testing::FakeDialogs dialogs;
    Client client{net, dialogs, shell, settings};
    PatternSearching searching{client.rooms(), shell, client.sounds(), client.texts(),
                               folder.path().toStdString()};
    PatternSearchPage page{client, dialogs, searching};
    std::filesystem::copy_file(VELD_TEST_DATA "/pattern-games.sgf",
                               games.path().toStdString() + "/pattern-games.sgf");
    const std::filesystem::path file = folder.path().toStdString() + "/vdpatternlist3";

    qputenv("VELD_PRO_GAMES", empty.path().toLocal8Bit());
    EXPECT_FALSE(page.buildPatternList(file));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.starts_with(u"無法建立棋形資料"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path().toStdString()));

    qputenv("VELD_PRO_GAMES", games.path().toLocal8Bit());
    EXPECT_TRUE(page.buildPatternList(file));
    qunsetenv("VELD_PRO_GAMES");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), testing::patternGamesList());
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
}

}  // namespace
}  // namespace veld::desktop
