/*
 * Tests the player-information reports. An info answer updates the matching listed player's
 * record, including login count, average online time, game count and capped counts. It also builds
 * a report of a caption and lines that goes to the dialog port. Rise-and-fall and connection-log
 * answers do the same with their own layouts. Requests go out as InfoRequest or
 * ConnectionLogRequest frames naming the own, the selected or a typed-in player. A report is shown
 * only when no other modal box is up, and the client counts as busy while it is shown.
 */
#include <gtest/gtest.h>

#include "profile/profile_harness.h"
#include "wire/messages/player_info.h"
#include "wire/messages/records.h"

namespace veld::testing {
namespace {

using namespace std::string_literals;

// With these values, 4 logins and 4*3661 seconds give an average of 3661 (01:01:01), and 3 wins
// with 1 loss give 4 games and a rate of 0.75.
wire::PlayerInfo infoOf(std::string name) {
    wire::PlayerInfo info;
    info.name = std::move(name);
    info.loginCount = 4;
    info.onlineSeconds = 4 * 3661;
    info.wins = 3;
    info.losses = 1;
    info.rankCode = 28;
    info.text = "hello";
    return info;
}

// Returns the first line with the given head, or a marker that no expected line equals, so an
// absent line fails the comparison instead of crashing.
std::u16string lineStarting(const InfoReportModel& report, std::u16string_view head) {
    for (const auto& l : report.lines)
        if (l.starts_with(head)) return l;
    return u"-missing-";
}

struct InformationTest : ::testing::Test, ProfileHarness {};

TEST_F(InformationTest, InformationLinesShowTheIndexSignAndAMissingRanking) {
    struct Case {
        int promotion;
        std::uint16_t ranking;
        std::u16string index, ranked;
    };
    // A positive index gets an explicit plus, zero gets no sign, and ranking 0 shows NA.
    for (const Case& c :
         {Case{3, 0, u"升降指數 +3", u"排名 NA"}, Case{-2, 12, u"升降指數 -2", u"排名 12"},
          Case{0, 1, u"升降指數 0", u"排名 1"}}) {
        wire::PlayerInfo info = infoOf("kim");
        info.promotionIndex = c.promotion;
        info.ranking = c.ranking;
        receive(Link::Game, info.encode());
        ASSERT_FALSE(infoDialog.shown.empty());
        const InfoReportModel& report = infoDialog.shown.back();
        EXPECT_EQ(lineStarting(report, u"升降指數"), c.index);
        EXPECT_EQ(lineStarting(report, u"排名"), c.ranked);
    }
}

TEST_F(InformationTest, InformationOfAListedPlayerFillsHisRecordAndTheWholeReport) {
    receive(Link::Game, infoOf("kim").encode());
    const UserRef kim = user(kKim);
    EXPECT_EQ(kim->loginCount, 4);
    EXPECT_EQ(kim->averageOnlineTime, 3661);
    EXPECT_EQ(kim->gameCount, 4);
    ASSERT_EQ(infoDialog.shown.size(), 1u);
    const InfoReportModel& report = infoDialog.shown[0];
    // The listed player keeps the rank of the list ("1d"), not the one of the answer.
    EXPECT_EQ(report.caption, u"kim 1d Information");
    const std::vector<std::u16string> tail(report.lines.begin() + 5, report.lines.end());
    EXPECT_EQ(report.lines[0], u" ");
    EXPECT_EQ(report.lines[4], u"上線次數 4");
    EXPECT_EQ(tail, (std::vector<std::u16string>{u"平均在線時間 01:01:01", u"", u"", u"勝 3",
                                                 u"負 1", u"勝率 0.75", u"升降指數 0", u"排名 NA",
                                                 u"", u"hello"}));
    // The flag taken inside showReport shows the client was busy during the show, and the next
    // check shows it was cleared afterwards.
    EXPECT_TRUE(infoDialog.busyWhileShown);
    EXPECT_FALSE(client.dialogBusy());
}

// "gone" is not in the lobby, so no record changes and the caption takes its rank from the answer.
// With zero games there is no win-rate line.
TEST_F(InformationTest, InformationOfAPlayerOffLineUsesTheRankOfTheAnswerAndNoWinRateWithoutGames) {
    wire::PlayerInfo info = infoOf("gone");
    info.wins = info.losses = 0;
    receive(Link::Game, info.encode());
    ASSERT_EQ(infoDialog.shown.size(), 1u);
    EXPECT_EQ(infoDialog.shown[0].caption, u"gone 3d Information");
    EXPECT_EQ(lineStarting(infoDialog.shown[0], u"勝率"), u"-missing-");
    EXPECT_EQ(players().findUserByName("gone"), nullptr);
}

TEST_F(InformationTest, AReportIsNotShownOverAnotherModalPopUpNorOverItself) {
    // While another box holds the busy flag, the answer is dropped, not queued, which is why only
    // one report is shown later.
    client.setDialogBusy(true);
    receive(Link::Game, infoOf("kim").encode());
    EXPECT_TRUE(infoDialog.shown.empty());
    client.setDialogBusy(false);
    // A report made while the dialog is up is kept out of it.
    infoDialog.whileOpen = [this] { profile.information.showinfo(u"later"); };
    receive(Link::Game, infoOf("kim").encode());
    EXPECT_EQ(infoDialog.shown.size(), 1u);
    // The later report replaces the stored lines, but the dialog's shown list still holds a single
    // entry.
    EXPECT_EQ(profile.information.report().lines, std::vector<std::u16string>{u"later"});
}

TEST_F(InformationTest, PlayersOfAGameWindowAreAskedOnceExceptTheUserHimself) {
    // The first query sends a request. Once kim's answer has arrived, a second query shows the
    // report again without sending, which makes two shown reports.
    profile.information.queryuserInfo(user(kKim));
    EXPECT_EQ(sent(), framed(wire::InfoRequest{"kim"}.encode()));
    receive(Link::Game, infoOf("kim").encode());
    net.clearSent();
    profile.information.queryuserInfo(user(kKim));
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(infoDialog.shown.size(), 2u);
    receive(Link::Game, infoOf("abc").encode());
    net.clearSent();
    // The own user is asked again even after his answer arrived.
    profile.information.queryuserInfo(user(kMe));
    EXPECT_EQ(sent(), framed(wire::InfoRequest{"abc"}.encode()));
}

TEST_F(InformationTest, RiseAndFallRequestsNameTheOwnSelectedOrAskedPlayer) {
    // Requests are sent in call order: the own name, the selected player and then the typed
    // answer.
    profile.information.requestOwnInformation();
    select(kKim);
    profile.information.requestSelectedInformation();
    port.inputAnswer = u"lee";
    profile.information.requestAskedInformation();
    EXPECT_EQ(sent(), framed(wire::InfoRequest{"abc"}.encode()) +
                          framed(wire::InfoRequest{"kim"}.encode()) +
                          framed(wire::InfoRequest{"lee"}.encode()));
}

TEST_F(InformationTest, RiseAndFallReportRefreshesTheRecordAndShowsTheInformation) {
    wire::RiseAndFall rise{"pal", 2, 100, 5, 5, 4, "x"};
    // With these values the record's average online time comes to 50, and the report shows a rate
    // of 0.5 and an index of +4.
    receive(Link::Game, rise.encode());
    EXPECT_EQ(user(kPal)->averageOnlineTime, 50);
    ASSERT_EQ(infoDialog.shown.size(), 1u);
    EXPECT_EQ(lineStarting(infoDialog.shown[0], u"勝率"), u"勝率 0.5");
    EXPECT_EQ(lineStarting(infoDialog.shown[0], u"升降指數"), u"升降指數 +4");
}

TEST_F(InformationTest, ConnectionLogListsEachEntryWithItsKind) {
    profile.information.requestOwnConnectionLog();
    EXPECT_EQ(sent(), framed(wire::ConnectionLogRequest{"abc"}.encode()));
    const double at = 45000.5;  // 2023-03-15 12:00
    // The kinds 'I' and 'O' become words, while an unknown kind is shown as its own letter. The
    // caption is the player's name followed by a fixed title.
    receive(Link::Game, wire::ConnectionLog{"kim", {{at, 'I'}, {at, 'O'}, {at, 'X'}}}.encode());
    ASSERT_EQ(infoDialog.shown.size(), 1u);
    EXPECT_EQ(infoDialog.shown[0].caption, u"kim連線記錄");
    EXPECT_EQ(infoDialog.shown[0].lines, (std::vector<std::u16string>{u"2023-03-15  12:00:00 登入",
                                                                      u"2023-03-15  12:00:00 離開",
                                                                      u"2023-03-15  12:00:00 X"}));
}

TEST_F(InformationTest, CountsBeyondWhatARecordHoldsAreCappedNotWrapped) {
    wire::PlayerInfo info = infoOf("kim");
    // Each count is capped at 1'000'000'000, so their sum, 2'000'000'000, still fits in an int
    // instead of wrapping.
    info.wins = info.losses = 0xFFFFFFFF;
    receive(Link::Game, info.encode());
    EXPECT_EQ(user(kKim)->wins, 1'000'000'000);
    EXPECT_EQ(user(kKim)->gameCount, 2'000'000'000);
}

TEST_F(InformationTest, MalformedReportsChangeNothing) {
    const std::string whole = infoOf("kim").encode();
    // The cases are answers cut at 30 bytes or one byte short, and bare heads. None shows a
    // report, and the record keeps loginCount 0.
    for (const std::string& bad :
         {whole.substr(0, 30), whole.substr(0, whole.size() - 1), "QRkim"s, "QD"s}) {
        receive(Link::Game, bad);
    }
    EXPECT_TRUE(infoDialog.shown.empty());
    EXPECT_EQ(user(kKim)->loginCount, 0);
}

}  // namespace
}  // namespace veld::testing
