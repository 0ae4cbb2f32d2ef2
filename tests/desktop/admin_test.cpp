// What each privilege shows on screen after a real join: "管理" from level 10, "pass",
// "系統訊息", "廣播管理" and the records page's "Delete" at 13, "總管" once the access code was
// entered, and nothing of a game server at level 0 (whose join the server refuses).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "admin/administration.h"
#include "client/client.h"
#include "client/program_folder.h"
#include "client/session_settings.h"
#include "desktop/admin/admin_ui.h"
#include "desktop/app/automation.h"
#include "desktop/app/main_window.h"
#include "desktop/app/program_location.h"
#include "desktop/records/records_pages.h"
#include "desktop/talk/talk_ui.h"
#include "local_server.h"
#include "server/auth/passwords.h"
#include "server/store/open_storage.h"

namespace veld::desktop {
namespace {

constexpr int kWaitMs = 10000;
constexpr int kLevels[] = {0, 7, 10, 12, 13};

std::string accountName(int level) {
    std::string name = "lvl";
    name += std::to_string(level);
    return name;
}

bool tabVisible(MainWindow& window, Page page) {
    return window.pages()->isTabVisible(window.pages()->indexOf(window.page(page)));
}

struct AdminScreenTest : ::testing::Test {
    QTemporaryDir folder;
    LocalServer server;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(seedProgramFolder(installedDefaults(), folder.path().toStdString(), error))
            << error;
        // The accounts exist with their levels before the server starts.
        {
            const auto storage =
                server::openStorage("sqlite:" + (server.dataFolder() / "veld.db").string(), error);
            ASSERT_TRUE(storage) << error;
            const server::PasswordHasher hasher(server::PasswordLimits::minimal());
            for (const int level : kLevels) {
                server::Account account;
                account.name = accountName(level);
                account.passwordHash = hasher.hash("secret1");
                account.privilege = level;
                ASSERT_TRUE(storage->createAccount(account)) << level;
            }
        }
        ASSERT_TRUE(server.start(error)) << error;
    }

    // A window logged in as the account of the level, with the join answered. The server
    // refuses a barred account's join: its warning is answered and kept in `refusal`.
    std::unique_ptr<MainWindow> joinAs(int level, SessionSettings& settings, QString& refusal) {
        settings.writeString("comhost", "127.0.0.1");
        settings.writeString("comport", std::to_string(server.communityPort()));
        auto window = std::make_unique<MainWindow>(folder.path().toStdString(), settings);
        window->resize(1200, 800);
        answerNextLogin(QString::fromStdString(accountName(level)), QStringLiteral("secret1"));
        window->show();
        if (!waitFor([&] { return window->serverList()->count() == 1; }, kWaitMs)) return nullptr;
        if (level == 0) answerNextBox(true, &refusal);
        emit window->serverList()->itemClicked(window->serverList()->item(0));
        waitFor([&] { return window->client().myRecord().uid != 0 || !refusal.isEmpty(); },
                kWaitMs);
        return window;
    }
};

TEST_F(AdminScreenTest, EachLevelShowsItsMenusAfterTheJoin) {
    for (const int level : kLevels) {
        SCOPED_TRACE(level);
        SessionSettings settings;
        QString refusal;
        auto window = joinAs(level, settings, refusal);
        ASSERT_TRUE(window);
        const bool chief = level == 13;
        if (level == 0) {
            // Barred: this server refuses the join (a client told level 0 leaves by itself).
            EXPECT_EQ(refusal, QStringLiteral("暫時停止登入,請稍後再試！"));
            EXPECT_FALSE(window->client().gameServers().onLine());
            EXPECT_FALSE(tabVisible(*window, Page::Lobby));
        } else {
            ASSERT_TRUE(waitFor([&] { return window->client().gameServers().onLine(); }, kWaitMs));
        }
        AdminUi* admin = window->adminUi();
        EXPECT_EQ(window->talkUi()->manageAction()->isVisible(), level >= 10);
        EXPECT_EQ(window->talkUi()->publicBroadcastAction()->isVisible(), level >= 10);
        EXPECT_FALSE(admin->chiefAction()->isVisible());
        QAction* gameEnd = window->findChild<QAction*>(QStringLiteral("gameEndAction"));
        ASSERT_NE(gameEnd, nullptr);
        EXPECT_FALSE(gameEnd->isVisible());
        EXPECT_EQ(admin->accessCodeAction()->isVisible(), chief);
        EXPECT_EQ(admin->systemReportAction()->isVisible(), chief);
        EXPECT_EQ(tabVisible(*window, Page::BroadcastAdmin), chief);
        EXPECT_EQ(!window->gameRecordsPage()->deleteButton()->isHidden(), chief);

        if (chief) {
            // The access code swaps "管理" for "總管" and brings the lobby forward.
            QString caption;
            answerNextInput(QStringLiteral("315960"), true, &caption);
            admin->accessCodeAction()->trigger();
            EXPECT_EQ(caption, QStringLiteral("請輸入密碼！"));
            EXPECT_TRUE(window->administration().adminUnlocked());
            EXPECT_TRUE(admin->chiefAction()->isVisible());
            EXPECT_TRUE(gameEnd->isVisible()) << "the game list's 終止棋局";
            EXPECT_FALSE(window->talkUi()->manageAction()->isVisible());
            EXPECT_FALSE(window->terminated());
            QStringList entries;
            for (QAction* a : admin->chiefMenu()->actions()) entries << a->text();
            for (const char* entry : {"評定棋力", "設定等級", "Set LangID", "Award", "Lock IP",
                                      "密碼設定", "System Brocast", "ComServer", "GoServer",
                                      "線上活動", "set window color", "PublicIP"})
                EXPECT_TRUE(entries.contains(QString::fromUtf8(entry))) << entry;
        }
        window->client().gameServers().exitVeldnet();
    }
}

}  // namespace
}  // namespace veld::desktop
