/*
 * Tests drive Administration through ProfileHarness: server messages go in with receive on a link,
 * administrator commands are called directly, and results are read back from the fake view, the
 * shell, the dialogs and the framed bytes the network fake recorded. FakeAdminView keeps the last
 * controls, colours and notice it was given and answers input boxes from a queue, so a test pushes
 * every answer its commands will ask for before calling them. Each test starts joined at level 13
 * unless it rejoins at another level.
 */
#include <gtest/gtest.h>

#include "admin/administration.h"
#include "play/game_play.h"
#include "profile/profile_harness.h"
#include "wire/messages/admin.h"
#include "wire/messages/peer.h"
#include "wire/messages/players.h"

namespace veld::testing {
namespace {

using namespace std::string_literals;

// Records each input box's caption and answers from the front of the queue; an empty queue answers
// nullopt, the same as a cancelled box.
class FakeAdminView : public AdminView {
  public:
    void showControls(const PrivilegeControls& c) override { controls = c; }
    std::optional<std::u16string> inputBox(std::u16string_view caption, std::u16string_view,
                                           std::u16string_view) override {
        captions.emplace_back(caption);
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Fixed colours, so the list-colour message that sendListColours builds from the view can be
    // checked byte for byte.
    std::uint32_t playerListColour() const override { return 0x112233; }
    std::uint32_t gameListColour() const override { return 0x445566; }
    void setListColours(std::uint32_t p, std::uint32_t g) override { colours = {p, g}; }
    void showServerNotice(std::u16string_view text) override { notice = text; }

    PrivilegeControls controls;
    std::vector<std::u16string> captions;
    std::deque<std::optional<std::u16string>> answers;
    std::pair<std::uint32_t, std::uint32_t> colours{};
    // Starts as a marker no test sends, so a notice that never reached the view stays visible.
    std::u16string notice = u"-none-";
};

// Level 13 is the highest level in the control table below, the only one that opens every chief
// control.
struct AdminTest : ::testing::Test, ProfileHarness {
    explicit AdminTest(std::uint16_t level = 13) : ProfileHarness(joinAt(level)) {
        // Runs in the constructor body, after every member is built, so the pointer refers to a
        // constructed view.
        admin.setView(&view);
    }

    // Leaves the server and joins it again at the level.
    void rejoin(std::uint16_t level) {
        // Leaving first lets the join run again at the new level; at level 0 the client goes off
        // line, so no player list is received.
        client.gameServers().exitGoServer();
        join(1, joinAt(level));
        if (client.gameServers().onLine())
            receive(Link::Game, "W3" + me().record() + player(kKim, "kim").record());
    }
    // The server changes the own level ("PC6").
    void levelChanged(std::uint16_t level) {
        // The level change is addressed to kMe, so it changes the own privilege and the controls
        // it opens.
        receive(Link::Game, wire::LevelChange{kMe, level}.encode());
    }
    // Messages are stored framed and concatenated, so expectations join framed() pieces in the
    // order sent.
    std::string sentMessages(Link link = Link::Game) const { return net.sent(link); }

    GamePlay play{client, dialogs, shell};
    Administration admin{client, dialogs, shell, profile.information};
    FakeAdminView view;
};

// Class controls open from level 8, management and public broadcast from 10, and the access code,
// system report and chief pages only at 13; the chief button never opens at a join.
TEST_F(AdminTest, EachLevelOpensItsControlsAtTheJoin) {
    struct Case {
        std::uint16_t level;
        bool manage, broadcast, pass, classes, chiefPages;
    };
    for (const Case& c :
         {Case{3, false, false, false, false, false}, Case{7, false, false, false, false, false},
          Case{8, false, false, false, true, false}, Case{10, true, true, false, true, false},
          Case{12, true, true, false, true, false}, Case{13, true, true, true, true, true}}) {
        // Labels any failure with the level of the case.
        SCOPED_TRACE(c.level);
        rejoin(c.level);
        EXPECT_TRUE(client.gameServers().onLine());
        EXPECT_EQ(client.myRecord().privilege, c.level);
        const PrivilegeControls& got = view.controls;
        EXPECT_EQ(got.manageButton, c.manage);
        EXPECT_EQ(got.publicBroadcast, c.broadcast);
        EXPECT_EQ(got.accessCode, c.pass);
        EXPECT_EQ(got.systemReport, c.pass);
        EXPECT_EQ(got.classControls, c.classes);
        EXPECT_EQ(got.recordsDelete, c.chiefPages);
        EXPECT_EQ(got.adminTopicMenus, c.chiefPages);
        EXPECT_EQ(got.simplifiedSave, c.chiefPages);
        EXPECT_FALSE(got.chiefButton);
        EXPECT_EQ(shell.pageVisible[Page::BroadcastAdmin], c.chiefPages);
        EXPECT_FALSE(shell.pageVisible[Page::OnLineActivity]);
    }
}

// Level 0 is refused both at the join and when the server lowers the level later; the topics page
// stays hidden.
TEST_F(AdminTest, LevelZeroLeavesTheGameServerAtTheJoinAndOnAChange) {
    rejoin(0);
    EXPECT_FALSE(client.gameServers().onLine());
    EXPECT_FALSE(net.isConnected(Link::Game));
    EXPECT_FALSE(shell.pageVisible[Page::Topics]);

    rejoin(5);
    ASSERT_TRUE(client.gameServers().onLine());
    levelChanged(0);
    EXPECT_FALSE(client.gameServers().onLine());
    EXPECT_FALSE(view.controls.manageButton);
}

TEST_F(AdminTest, AChangedLevelResetsTheChiefButton) {
    // The answer pushed here unlocks the administrator: the chief button opens, management closes,
    // the lobby is shown and nothing ends.
    view.answers.push_back(u"315960");
    admin.enterAccessCode();
    EXPECT_TRUE(view.controls.chiefButton);
    EXPECT_FALSE(view.controls.manageButton);
    EXPECT_TRUE(admin.adminUnlocked());
    EXPECT_EQ(shell.shownPages.back(), Page::Lobby);
    EXPECT_EQ(shell.terminations, 0);

    // A level change recomputes the controls from the level alone, so the chief button closes
    // again and 10 opens management without the access code.
    levelChanged(10);
    EXPECT_FALSE(view.controls.chiefButton);
    EXPECT_TRUE(view.controls.manageButton);
    EXPECT_FALSE(view.controls.accessCode);
}

TEST_F(AdminTest, AWrongAccessCodeLeavesBothServersAndEnds) {
    // A different code and a cancelled box take the same path: one more termination, and both the
    // game and community links are closed.
    for (const std::optional<std::u16string>& answer :
         {std::optional<std::u16string>(u"315961"), std::optional<std::u16string>()}) {
        // Each round rejoins because the round before left the game server.
        rejoin(13);
        // The community link is marked connected so its closing can be observed.
        net.setConnected(Link::Community, true);
        view.answers.push_back(answer);
        const int before = shell.terminations;
        admin.enterAccessCode();
        EXPECT_EQ(view.captions.back(), row(text::kEnterAccessCode));
        EXPECT_EQ(shell.terminations, before + 1);
        EXPECT_FALSE(client.gameServers().onLine());
        EXPECT_FALSE(net.isConnected(Link::Community));
        EXPECT_FALSE(admin.adminUnlocked());
    }
}

// A report frame: the start as a date-time and counters 1, 2, 3 ... in the order sent.
std::string systemReport(DateTime start) {
    wire::SystemReport report;
    report.startedAt = start;
    for (std::size_t i = 0; i < report.counters.size(); ++i)
        report.counters[i] = static_cast<std::uint16_t>(i + 1);
    return report.encode();
}

// The clock is fixed, so running time is exactly the offset given: 2 + 1/24 days shows 2天
// 01:00:00.
TEST_F(AdminTest, TheSystemReportShowsRunningDaysAndClockAndEveryCounter) {
    const DateTime now = *encodeDateTime({2024, 5, 10, 12, 0, 0, 0});
    admin.setNow([now] { return now; });
    struct Case {
        double before;
        std::u16string running;
    };
    for (const Case& c :
         {Case{2 + 1.0 / 24, u"運轉: 2天 01:00:00"}, Case{23.0 / 24, u"運轉: 0天 23:00:00"}}) {
        receive(Link::Game, systemReport(now - c.before));
        ASSERT_FALSE(infoDialog.shown.empty());
        const InfoReportModel& shown = infoDialog.shown.back();
        EXPECT_EQ(shown.caption, u"System Report");
        // Start, running time, a blank line, then one line per counter.
        ASSERT_EQ(shown.lines.size(), 29u);
        EXPECT_EQ(shown.lines[1], c.running);
    }
    const auto& lines = infoDialog.shown.back().lines;
    // Read from the second report, started 23 hours before noon, so the start shows as 13:00 the
    // day before.
    EXPECT_EQ(lines[0], u"啟動: 2024-05-09  13:00:00");
    EXPECT_EQ(lines[2], u" ");
    // Logins are sent first, disconnections twelfth, topic writes twenty-second.
    EXPECT_EQ(lines[3], u"登入: 1");
    EXPECT_EQ(lines[5], u"斷線: 12");
    EXPECT_EQ(lines[10], u"總登入人數: 16");
    EXPECT_EQ(lines[21], u"主題區寫入次數: 22");
    EXPECT_EQ(lines[28], u"降級人數: 18");

    // A short report is dropped.
    const std::size_t count = infoDialog.shown.size();
    // A frame cut to 40 bytes is shorter than a whole report and shows no dialog.
    receive(Link::Game, systemReport(now).substr(0, 40));
    EXPECT_EQ(infoDialog.shown.size(), count);
}

TEST_F(AdminTest, SimpleReportsShowTheirTitleAndNothingWhenEmpty) {
    // A code with no text shows nothing; each code picks its own title for the 950 text that
    // follows.
    receive(Link::Game, "QA"s);
    EXPECT_TRUE(infoDialog.shown.empty());
    receive(Link::Game, "QA" + wideToBig5(u"甲 1k"));
    receive(Link::Game, "QB" + wideToBig5(u"乙"));
    receive(Link::Game, "QE" + wideToBig5(u"丙"));
    ASSERT_EQ(infoDialog.shown.size(), 3u);
    EXPECT_EQ(infoDialog.shown[0].caption, row(text::kTodaysAssessmentsTitle));
    EXPECT_EQ(infoDialog.shown[0].lines, std::vector<std::u16string>{u"甲 1k"});
    EXPECT_EQ(infoDialog.shown[1].caption, row(text::kTodaysPromotionsTitle));
    EXPECT_EQ(infoDialog.shown[2].caption, row(text::kReportLogTitle));
}

TEST_F(AdminTest, ActivityCountsAppendALineAfterAnEmptyOneAndDropAPartialRecord) {
    shell.activityLog = {u"earlier"};
    // Two records and one byte of a third: 25 bytes.
    receive(Link::Game, "S3" + "alice     "s + "\0\x05"s + "bob       "s + "\x01\x00"s + "x"s);
    EXPECT_EQ(shell.shownPages.back(), Page::OnLineActivity);
    // An empty line separates the new counts from what the log held; the one-byte remainder adds
    // no line.
    EXPECT_EQ(shell.activityLog,
              (std::vector<std::u16string>{u"earlier", u"", u"alice     = 5", u"bob       = 256"}));
}

TEST_F(AdminTest, ColoursNoticeAnswerAndLanguageReachTheScreen) {
    receive(Link::Game, wire::ListColours{0xABCDEF, 0x123456}.encode());
    EXPECT_EQ(view.colours, (std::pair<std::uint32_t, std::uint32_t>{0xABCDEF, 0x123456}));
    // "UB" carries code units, while "UQ" carries code page 950 text and ends up as a warning.
    receive(Link::Community, wire::CodeUnits{"UB", u"維修"}.encode());
    EXPECT_EQ(view.notice, u"維修");
    receive(Link::Community, "UQ" + wideToBig5(u"密碼 abc"));
    EXPECT_EQ(warnings().back(), u"密碼 abc");

    // A known language id gets a name; an unknown id is still stored, with an empty name.
    receive(Link::Game, wire::LanguageChange{kKim, 1041}.encode());
    EXPECT_EQ(user(kKim)->langId, 1041);
    EXPECT_FALSE(user(kKim)->languageName.empty());
    receive(Link::Game, wire::LanguageChange{kKim, 999}.encode());
    EXPECT_EQ(user(kKim)->langId, 999);
    EXPECT_TRUE(user(kKim)->languageName.empty());
    // Short frames change nothing.
    receive(Link::Game, "LX\x03"s);
    receive(Link::Game, "WC\x01"s);
    EXPECT_EQ(user(kKim)->langId, 999);
}

// Every command acts on the selected player and sends in call order; queryVersion sends a "P6"
// peer frame.
TEST_F(AdminTest, CommandsOnTheSelectedPlayerSendTheirMessages) {
    select(kKim);
    admin.expel(30);
    admin.setLevel(9);
    admin.setLanguage(u"1042 韓語");
    admin.exitDummy();  // not a dummy: nothing
    admin.disconnect();
    admin.queryVersion();
    EXPECT_EQ(sentMessages(), framed(wire::Expulsion{kKim, 30}.encode()) +
                                  framed(wire::LevelChange{kKim, 9}.encode()) +
                                  framed(wire::LanguageChange{kKim, 1042}.encode()) +
                                  framed(wire::Disconnection{kKim}.encode()) +
                                  framed(wire::PeerFrame{kKim, kMe, "P6"}.encode()));
    net.clearSent();

    // The icon is stored in bits 16 to 19 of pxCode, and the whole new pxCode is sent.
    admin.award(u"12");
    EXPECT_EQ(user(kKim)->iconIndex, 12);
    EXPECT_EQ(sentMessages(), framed(wire::ProfileChange{true, kKim, user(kKim)->pxCode}.encode()));
    EXPECT_EQ(user(kKim)->pxCode >> 16 & 0xF, 12u);
    net.clearSent();

    // Dialog answers are taken in order: derank is confirmed, the first lockAddress declined;
    // lowerLevel asks for input but no confirmation.
    dialogs.answers = {true, false};
    view.answers = {u" down  ", u"x"};
    admin.derank();
    admin.lockAddress();  // declined
    admin.lowerLevel();
    // The derank text is trimmed to "down"; the lowered name is padded with spaces to 10 bytes.
    EXPECT_EQ(sentMessages(),
              framed("XXdown") + framed("PS" + std::string("x") + std::string(9, ' ')));
    EXPECT_EQ(dialogs.boxes.front().text, u"Sure to Derank on kim");

    dialogs.answers = {true};
    admin.lockAddress();
    // The address lock goes over the community link, not the game link.
    EXPECT_EQ(sentMessages(Link::Community), framed("BI127.0.0.1"));
}

TEST_F(AdminTest, ServerCommandsAskBeforeStoppingAndUserWarningsGoToThePlayer) {
    net.setConnected(Link::Community, true);
    // Only the stopping commands ask: declined Terminate, then Restart and the community Terminate
    // take the three answers, while HideProcess and UpdateDatabase ask nothing.
    dialogs.answers = {false, true, true};
    admin.goServer(ServerCommand::Terminate);  // declined
    admin.goServer(ServerCommand::Restart);
    admin.goServer(ServerCommand::HideProcess);
    admin.comServer(ServerCommand::Terminate);
    admin.comServer(ServerCommand::UpdateDatabase);
    EXPECT_EQ(sentMessages(), framed("XQdorel5937qm") + framed("XQhide"));
    EXPECT_EQ(sentMessages(Link::Community), framed("UDkem3185qza") + framed("UD"));
    net.clearSent();

    // With nobody selected or oneself selected nothing is sent and no input box is asked, since
    // the single answer is still there for kim.
    admin.userWarning();  // nobody selected
    select(kMe);
    view.answers = {u"no"};
    admin.userWarning();  // not to himself
    select(kKim);
    admin.userWarning();
    EXPECT_EQ(sentMessages(),
              framed(wire::PeerFrame{kKim, kMe, "SW" + wideToUnits(u"no")}.encode()));
    net.clearSent();

    admin.monitor();
    admin.activity();
    admin.sendListColours();
    admin.requestSystemReport();
    admin.deleteGame("kim       ", 77);
    // Each of these sends at once without asking; the colours are read from the view.
    EXPECT_EQ(sentMessages(), framed("CCkem3185qz") + framed("AA") +
                                  framed(wire::ListColours{0x112233, 0x445566}.encode()) +
                                  framed("SE") +
                                  framed(wire::DeleteGame{"kim       ", 77}.encode()));
}

TEST_F(AdminTest, EndingTheSelectedGameDecidesItOrStopsIt) {
    // With no game selected nothing is sent.
    admin.endGame(GameStop::BlackWins);  // no game selected
    auto game = std::make_shared<Tgame>();
    game->gid = 0x0107;
    client.games().list().appendGame(game);
    client.games().list().updategame(game);
    client.games().list().selectRow(0);
    admin.endGame(GameStop::BlackWins);
    admin.endGame(GameStop::WhiteWins);
    admin.endGame(GameStop::Interrupted);
    // The gid 0x0107 goes high byte first; a decided game sends "PGX" with a 7-byte padded result,
    // an interrupted one only "G0" and the gid.
    EXPECT_EQ(sentMessages(), framed("PGX\x01\x07"s + "B+T    ") +
                                  framed("PGX\x01\x07"s + "W+T    ") + framed("G0\x01\x07"s));
}

}  // namespace
}  // namespace veld::testing
