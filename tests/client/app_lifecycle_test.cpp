// The main window's life without a screen: the folder check, the first activation, page changes,
// resizing, the event list and closing.
#include "client/app_lifecycle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "client/login_harness.h"
#include "client/program_folder.h"
#include "fakes/temp_folder.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"

namespace veld::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own harness and temporary folder; the lifecycle shares the harness's client,
// dialogs and shell.
struct LifecycleTest : ::testing::Test {
    LoginHarness h;
    AppLifecycle app{h.client, h.dialogs, h.shell};
    TempFolder folder;

    // formCreate refuses to go on without a doc folder, so passing tests make it first.
    void makeDoc() { fs::create_directories(folder.path() / "doc"); }
};

// Creation writes classlist.txt into doc and makes games; every on-line page and menu stays hidden
// until a login, and language id 1028 gives the caption and code page 950 checked here.
TEST_F(LifecycleTest, CreationPreparesTheFolderAndHidesTheOnLinePages) {
    makeDoc();
    ASSERT_TRUE(app.formCreate(folder.path(), 1028));
    EXPECT_TRUE(fs::exists(folder.path() / "doc" / "classlist.txt"));
    EXPECT_TRUE(fs::is_directory(folder.path() / "games"));
    EXPECT_EQ(h.shell.terminations, 0);
    for (Page page : {Page::Lobby, Page::StudyRoom, Page::GameRoom, Page::Events, Page::Topics})
        EXPECT_FALSE(h.shell.pageVisible.at(page));
    for (Command menu : {Command::QueryMenu, Command::SetupMenu, Command::KeysMenu})
        EXPECT_FALSE(h.shell.commandVisible.at(menu));
    EXPECT_EQ(h.shell.fileMenuCaption, u"檔案");
    EXPECT_EQ(h.shell.checkedCodePage, 950);
}

// The doc check comes first: one warning, one termination, and no games folder is made.
TEST_F(LifecycleTest, WithoutADocFolderTheUserIsToldAndTheProgramEnds) {
    EXPECT_FALSE(app.formCreate(folder.path(), 1028));
    EXPECT_EQ(h.warnings(), std::vector<std::u16string>{LoginHarness::row(text::kNoDocFolder)});
    EXPECT_EQ(h.shell.terminations, 1);
    EXPECT_FALSE(fs::exists(folder.path() / "games"));
}

// A file named games blocks the folder; the path is told as a warning, but creation still returns
// true and nothing ends.
TEST_F(LifecycleTest, AGamesFolderThatCannotBeMadeIsToldAndTheProgramGoesOn) {
    makeDoc();
    std::ofstream(folder.path() / "games") << "a file in the way";
    EXPECT_TRUE(app.formCreate(folder.path(), 1028));
    EXPECT_EQ(h.warnings(),
              std::vector<std::u16string>{u"Cannot create " +
                                          utf8ToWide((folder.path() / "games").string())});
    EXPECT_EQ(h.shell.terminations, 0);
}

// Only files the user lacks are copied: the user's phraselist stays, the missing gamelist comes
// from the defaults; a missing defaults folder returns false.
TEST(ProgramFolder, SeedingKeepsWhatTheUserHas) {
    TempFolder defaults, user;
    fs::create_directories(defaults.path() / "doc");
    std::ofstream(defaults.path() / "doc" / "phraselist.txt") << "default";
    std::ofstream(defaults.path() / "doc" / "gamelist.txt") << "default";
    fs::create_directories(user.path() / "doc");
    std::ofstream(user.path() / "doc" / "phraselist.txt") << "mine";

    std::string error;
    ASSERT_TRUE(seedProgramFolder(defaults.path(), user.path(), error)) << error;
    std::ifstream phrases(user.path() / "doc" / "phraselist.txt"),
        games(user.path() / "doc" / "gamelist.txt");
    std::string a, b;
    phrases >> a;
    games >> b;
    EXPECT_EQ(a, "mine");
    EXPECT_EQ(b, "default");
    EXPECT_FALSE(seedProgramFolder(user.path() / "none", user.path(), error));
}

// Each refused input shows one warning and the dialog again; only the passing input opens a
// connection and shows the community page.
TEST_F(LifecycleTest, FirstActivationAsksForTheLoginUntilItPassesAndNeverAgain) {
    // A one-letter name, then a one-letter password, are refused; the third input connects.
    h.dialogs.loginAnswers = {LoginHarness::answer(u"a", u"pw"), LoginHarness::answer(u"ab", u"x"),
                              LoginHarness::answer(u"ab", u"pw")};
    app.formActivate();
    EXPECT_EQ(h.dialogs.loginShown.size(), 3u);
    EXPECT_EQ(h.warnings(), (std::vector{LoginHarness::row(text::kNameTooShort),
                                         LoginHarness::row(text::kPasswordLength)}));
    EXPECT_EQ(h.net.opened.size(), 1u);
    EXPECT_EQ(h.shell.shownPages.front(), Page::Community);
    EXPECT_EQ(h.shell.terminations, 0);
    // Activation after the first asks for nothing.
    app.formActivate();
    EXPECT_EQ(h.dialogs.loginShown.size(), 3u);
}

// An empty setting gives nullopt; 150 is raised to 200; text that is not a whole number gives 350;
// 420 is kept.
TEST_F(LifecycleTest, TopicTreeWidthFromTheSettings) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"", std::nullopt}, {"150", 200}, {"x", 350}, {"420", 420}, {"12px", 350},
    };
    for (const auto& [stored, width] : cases) {
        h.settings.values["panel33w"] = stored;
        EXPECT_EQ(app.topicTreeWidth(), width) << stored;
    }
}

TEST_F(LifecycleTest, PageChanges) {
    h.shell.activePage = Page::Lobby;
    // "上網" while not on line asks for the login again.
    app.pageControl1Change(Page::Community);
    EXPECT_EQ(h.dialogs.loginShown.size(), 1u);
    EXPECT_FALSE(h.shell.commandVisible.at(Command::FileMenu));

    h.logIn();
    h.receiveTwoServers();
    h.join(0);
    h.net.clearSent();
    app.pageControl1Change(Page::StudyRoom);
    // Once joined, a page other than topics shows the file menu.
    EXPECT_TRUE(h.shell.commandVisible.at(Command::FileMenu));
    // The topic page asks its listener first; when the listener asked the server for the tree
    // the change ends there, otherwise the page's tab loses its mark.
    bool asked = true;
    int calls = 0;
    app.setTopicPageListener([&] {
        ++calls;
        return asked;
    });
    // Image 15 is set so that clearing it to -1 is visible.
    h.shell.pageImages[Page::Topics] = 15;
    app.pageControl1Change(Page::Topics);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.shell.commandVisible.at(Command::FileMenu));
    EXPECT_EQ(h.shell.pageImages.at(Page::Topics), 15);
    asked = false;
    app.pageControl1Change(Page::Topics);
    EXPECT_EQ(h.shell.pageImages.at(Page::Topics), -1);
}

// Before a login nothing is stored and no size returns; afterwards 1000 by 700 gives (1000 - 150)
// * 618 / 1000 = 525 and the size is stored as text.
TEST_F(LifecycleTest, ResizingStoresTheSizeOnlyAfterALogin) {
    EXPECT_EQ(app.formResize(1000, 700), std::nullopt);
    EXPECT_TRUE(h.settings.values.empty());
    h.logIn();
    EXPECT_EQ(app.formResize(1000, 700), (1000 - 150) * 618 / 1000);
    EXPECT_EQ(h.settings.values["veldwindowwidth"], "1000");
    EXPECT_EQ(h.settings.values["veldwindowheight"], "700");
    // Each call flips the window size, starting from false.
    EXPECT_FALSE(app.toggleWindowSize());
    EXPECT_TRUE(app.toggleWindowSize());
}

// The friend added below changes a list, so closing sends "QFS" and "QXS" even when the close is
// declined, and the client stays on line.
TEST_F(LifecycleTest, ClosingSendsChangedListsEvenWhenCancelledThenLeavesBothServers) {
    h.logIn();
    h.receiveTwoServers();
    h.join(0);
    h.receive(Link::Community, "QF");
    h.receive(Link::Community, "QX");
    auto user = std::make_shared<Tuser>();
    user->uid = 3;
    user->displayName = u"bob";
    h.client.friends().setfriend(user);
    h.net.clearSent();

    h.dialogs.answers = {false, true};
    EXPECT_FALSE(app.formCloseQuery());
    EXPECT_NE(h.net.sent(Link::Community).find("QFS"), std::string::npos);
    EXPECT_NE(h.net.sent(Link::Community).find("QXS"), std::string::npos);
    EXPECT_TRUE(h.client.gameServers().onLine());
    EXPECT_EQ(h.shell.terminations, 0);

    // A confirmed close leaves the game server and ends the program once.
    EXPECT_TRUE(app.formCloseQuery());
    EXPECT_EQ(h.dialogs.boxes.back().text, LoginHarness::row(text::kConfirmClose));
    EXPECT_FALSE(h.client.gameServers().onLine());
    EXPECT_EQ(h.shell.terminations, 1);
}

TEST_F(LifecycleTest, EventListAndTheTick) {
    EventLog& events = h.client.eventLog();
    h.client.addEvent(u"bob", u"3d", u"hello", u"呼叫");
    h.clock.time = u"10:00:01";
    h.client.addEvent(u"amy", u"1k", u"hi", u"呼叫");
    ASSERT_EQ(events.rows().size(), 2u);
    // Indices are three digits counting from 001; adding an event shows the events page with image
    // 7.
    EXPECT_EQ(events.rows()[0].index, u"001");
    EXPECT_EQ(events.rows()[1].index, u"002");
    EXPECT_EQ(events.rows()[1].from, u"amy");
    EXPECT_EQ(events.rows()[1].time, u"10:00:01");
    EXPECT_TRUE(h.shell.pageVisible.at(Page::Events));
    EXPECT_EQ(h.shell.pageImages.at(Page::Events), 7);

    // Nobody of that name in the player list.
    app.eventDoubleClicked(0);
    EXPECT_EQ(h.dialogs.boxes.back().text, u"bob" + LoginHarness::row(text::kNotOnLine));
    events.clear();
    h.client.addEvent(u"cy", u"", u"", u"");
    // Clearing the list restarts the numbering at 001.
    EXPECT_EQ(events.rows()[0].index, u"001");

    // Every tick shows the time of day.
    h.clock.time = u"10:00:02";
    h.client.tick();
    EXPECT_EQ(h.shell.systime, u"10:00:02");
}

}  // namespace
}  // namespace veld::testing
