// The player messages against a joined client: the list they build, the lobby they open and
// the records they keep current.
#include <gtest/gtest.h>

#include "client/app_lifecycle.h"
#include "client/lobby_harness.h"
#include "protocol/codepage.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"

namespace veld {
namespace {

using testing::LobbyHarness;
using testing::PlayerWire;

// Builds one player's wire record from a uid, a name and a rank code; the default 26 is the code
// these tests read back as "1d", for example the friend event's rank.
PlayerWire wire(std::uint16_t uid, std::string name, std::uint8_t rankCode = 26) {
    PlayerWire w;
    w.uid = uid;
    w.name = std::move(name);
    w.rankCode = rankCode;
    return w;
}

// Each test gets a fresh harness, so the fake port, shell and net state start empty and nothing
// carries over between tests.
struct PlayersTest : ::testing::Test, LobbyHarness {
    // The lobby with the own player (1d) and these others, all in one "W3".
    void enterLobby(std::vector<PlayerWire> others) {
        // The join has to come first. The W3 frame below is only taken as the lobby list once the
        // client is on a game server.
        joinServer();
        // The own record goes first, so `myEntry()` is found under uid 7 no matter which other
        // records follow it.
        std::string w3 = "W3" + me().record();
        for (const auto& w : others) w3 += w.record();
        receive(Link::Game, w3);
    }
};

TEST_F(PlayersTest, W2ThenW3BuildsTheLobbySortedStrongestFirst) {
    joinServer();
    PlayerWire mine = me();
    mine.playWish = '%';
    // "W2" carries records concatenated with no separator. Here there are two: "weak" at code 5
    // and "pro" at code 40.
    receive(Link::Game, "W2" + wire(1, "weak", 5).record() + wire(2, "pro", 40).record());
    EXPECT_TRUE(rowNames().empty());  // "W2" only collects
    receive(Link::Game, "W3" + mine.record() + wire(3, "kyu", 20).record());

    // The rows merge both frames' records by rank code, highest first: pro 40, the own "abc", kyu
    // 20 and weak 5.
    EXPECT_EQ(rowNames(), (std::vector<std::u16string>{u"pro", u"abc", u"kyu", u"weak"}));
    EXPECT_EQ(players().list().userSortDirection(), -1);
    ASSERT_NE(players().myEntry(), nullptr);
    EXPECT_EQ(players().myEntry()->uid, 7);
    EXPECT_EQ(players().list().selectedUser(), players().myEntry());
    EXPECT_EQ(port.checkedWish, "%");
    // The total counts all four records, the two from "W2" as well as the two from "W3".
    EXPECT_EQ(port.playerTotal, row(text::kPlayersOnLine) + u":4");
    EXPECT_TRUE(shell.commandEnabled[Command::SelfRank]);
    EXPECT_TRUE(shell.pageVisible[Page::Lobby]);
    EXPECT_TRUE(shell.pageVisible[Page::StudyRoom]);
    EXPECT_EQ(port.chatHidden, 1);
    EXPECT_NE(shell.mainCaption.find(u"--乙--abc"), std::u16string::npos) << "caption";

    // The first click on "棋力" lists the weakest first, the second the strongest.
    players().list().sortByColumn(PlayerColumn::Rank);
    EXPECT_EQ(rowNames().front(), u"weak");
    players().list().sortByColumn(PlayerColumn::Rank);
    EXPECT_EQ(rowNames().front(), u"pro");
}

TEST_F(PlayersTest, ANameOfSpacesEndsTheFrame) {
    joinServer();
    // The empty name reaches the wire as spaces. That ends the frame, so "three", which comes
    // after it, is never read.
    receive(Link::Game,
            "W2" + wire(1, "one", 20).record() + wire(2, "").record() + wire(3, "three").record());
    // A record cut short by the end of the frame is no player either.
    receive(Link::Game, "W3" + me().record() + wire(4, "four").record().substr(0, 20));
    // "one" comes before the blank name, so it is kept. "four" was cut to 20 bytes and is dropped.
    EXPECT_EQ(rowNames(), (std::vector<std::u16string>{u"abc", u"one"}));
    EXPECT_EQ(players().findUserByuid(3), nullptr);
    EXPECT_EQ(players().findUserByuid(4), nullptr);
}

TEST_F(PlayersTest, W3WithoutTheOwnUidLeavesTheServer) {
    joinServer();
    // `closes` is read before the frame so that the check below sees a new close and not an
    // earlier one.
    const int closes = net.closes;
    receive(Link::Game, "W3" + wire(1, "other").record());
    EXPECT_EQ(players().myEntry(), nullptr);
    EXPECT_GT(net.closes, closes);
    EXPECT_FALSE(client.gameServers().onLine());
    EXPECT_TRUE(players().list().users().empty());
}

TEST_F(PlayersTest, RecordFieldsFromTheWire) {
    PlayerWire w = wire(1, "甲乙", 126);
    w.name = wideToBig5(u"甲乙");
    // The four address bytes come out in reverse order in the dotted text.
    w.address = std::string("\x0A\x00\x00\x01", 4);
    w.pxCode = 0x3084B;
    w.wins = 1, w.losses = 2, w.promotion = 97, w.ranking = 12, w.tagNumber = 300;
    w.playStatus = 'B';
    PlayerWire nr = wire(2, "nr", 50);
    enterLobby({w, nr});
    const auto user = players().findUserByuid(1);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->displayName, u"甲乙");
    EXPECT_EQ(user->rawName, padRight(w.name, 10));
    EXPECT_EQ(user->ipAddress, "1.0.0.10");
    EXPECT_EQ(user->rankText, "1d*");
    // The win rate is wins over games played: 1 / (1 + 2) gives "0.33".
    EXPECT_EQ(user->winRateText, "0.33");
    EXPECT_EQ(user->promotionIndex, -3);
    EXPECT_EQ(user->ranking, 12);
    EXPECT_EQ(user->tagNumber, 300);
    EXPECT_EQ(user->iconIndex, 3);
    EXPECT_EQ(user->regionText, u"台北市");
    EXPECT_EQ(user->playStatusText, u"播");
    EXPECT_EQ(user->languageName, "Chinese (zh_TW)");
    // In a record, code 50 reads "NR". The VV test shows it reading differently there.
    EXPECT_EQ(players().findUserByuid(2)->rankText, "NR");
}

TEST_F(PlayersTest, W1AddsANewPlayerOrRefreshesAKnownOne) {
    enterLobby({wire(1, "old")});
    shell.activePage = Page::Lobby;
    PlayerWire fresh = wire(2, "new", 30);
    fresh.ranking = 5;
    receive(Link::Game, fresh.w1());
    EXPECT_EQ(rowNames().back(), u"new");
    EXPECT_EQ(port.playerTotal, row(text::kPlayersOnLine) + u":3");
    EXPECT_EQ(players().findUserByuid(2)->ranking, 5);
    EXPECT_EQ(shell.status, u"12:00:00  new 5d  " + row(text::kPlayerLoggedIn));

    const auto known = players().findUserByuid(1);
    // These local changes show what a "W1" for a known uid replaces and what it keeps.
    known->playStatus = "P";
    known->ranking = 8;
    PlayerWire again = wire(1, "renamed", 27);
    again.wins = 3;
    again.ranking = 99;
    receive(Link::Game, again.w1());
    // For a known uid, "W1" keeps the name and ranking but takes the rank code and wins. With 3
    // wins and 0 losses the rate reads " 1", and the play status goes back to "N".
    EXPECT_EQ(known->name, "old");
    EXPECT_EQ(known->ranking, 8);
    EXPECT_EQ(known->rankText, "2d");
    EXPECT_EQ(known->wins, 3);
    EXPECT_EQ(known->winRateText, " 1");
    EXPECT_EQ(known->playStatus, "N");
    EXPECT_EQ(rowNames().size(), 3u);

    // Any other length is ignored.
    const std::string w1 = wire(9, "nine").w1();
    // A "W1" one byte short or one byte long is dropped whole, so uid 9 never appears.
    receive(Link::Game, w1.substr(0, w1.size() - 1));
    receive(Link::Game, w1 + "x");
    EXPECT_EQ(players().findUserByuid(9), nullptr);
}

TEST_F(PlayersTest, FriendMarksOnArrival) {
    joinServer();
    // The lists of this login, as the community server sends them.
    players().friendNames().friendNames = {u"pal", u"both"};
    players().friendNames().blockedNames = {u"foe", u"both"};
    receive(Link::Game, "W3" + me().record() + wire(1, "foe").record() + wire(2, "both").record());
    EXPECT_EQ(players().findUserByuid(1)->friendMark, "X");
    // A name found in both lists is marked "O", so the friend mark wins over the blocked mark.
    EXPECT_EQ(players().findUserByuid(2)->friendMark, "O");
    const auto& events = client.eventLog().rows();
    // `events` is a reference to the log's rows, so the size checks after the "W1" see the new
    // row.
    EXPECT_TRUE(events.empty());  // no event for the list
    receive(Link::Game, wire(3, "pal").w1());
    EXPECT_EQ(players().findUserByuid(3)->friendMark, "O");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].from, u"pal");
    EXPECT_EQ(events[0].rank, u"1d");
    EXPECT_EQ(events[0].event, row(text::kFriendOnLine));
    EXPECT_EQ(events[0].time, u"12:00:00");
    EXPECT_TRUE(shell.pageVisible.at(Page::Events));

    // The row names the friend in its own column, so a double click on it finds him.
    AppLifecycle app(client, dialogs, shell);
    // A double click on row 0 looks up the friend by the name in the event's "from" column.
    app.eventDoubleClicked(0);
    EXPECT_EQ(shell.shownPages.back(), Page::Lobby);
    EXPECT_EQ(players().list().selectedUser(), players().findUserByuid(3));
}

TEST_F(PlayersTest, WXRemovesThePlayerAndEndsAChatWithHim) {
    enterLobby({wire(1, "one"), wire(2, "two")});
    // The chat partner is the player about to leave, which is why the chat gets cleared.
    players().setChatPartner(players().findUserByuid(1));
    std::vector<std::uint16_t> left;
    client.events().playerLeft.subscribe([&](const Tuser& user) { left.push_back(user.uid); });
    receive(Link::Game, "WX" + wordToBytes(1));
    EXPECT_EQ(players().findUserByuid(1), nullptr);
    EXPECT_EQ(players().chatPartner(), nullptr);
    EXPECT_TRUE(port.chatCleared);
    EXPECT_EQ(left, std::vector<std::uint16_t>{1});
    // The count drops from 3 to 2: the own record plus "two".
    EXPECT_EQ(port.playerTotal, row(text::kPlayersOnLine) + u":2");
    // An unknown uid, or a "WX" with no uid at all, leaves the list unchanged.
    receive(Link::Game, "WX" + wordToBytes(55));
    receive(Link::Game, "WX");
    EXPECT_EQ(rowNames().size(), 2u);
}

TEST_F(PlayersTest, VVPromotionShowsTheCertificateForTheOwnRecordOnly) {
    enterLobby({wire(1, "other", 26)});
    // Code 0x1B is one above the own 26, which makes it a promotion to "2d".
    receive(Link::Game, "VV" + wordToBytes(7) + "\x1B");  // 1d -> 2d
    ASSERT_EQ(port.certificates.size(), 1u);
    // The certificate's first field is the own raw name padded to 10 characters.
    EXPECT_EQ(port.certificates[0][0], u"abc       ");
    EXPECT_EQ(port.certificates[0][3], row(text::kCertificateRankReached) + u"2d");
    EXPECT_EQ(sounds(), std::vector<std::string>{"Applaud.wav"});
    EXPECT_EQ(players().myEntry()->rankText, "2d");

    receive(Link::Game, "VV" + wordToBytes(7) + "\x1A");  // demotion
    receive(Link::Game, "VV" + wordToBytes(1) + "\x1C");  // another player
    // A demotion and another player's promotion both add no certificate, so the count stays at 1.
    EXPECT_EQ(port.certificates.size(), 1u);
    // Code 50 reads "31k" here, not "NR".
    receive(Link::Game, "VV" + wordToBytes(1) + "\x32");
    EXPECT_EQ(players().findUserByuid(1)->rankText, "31k");
    EXPECT_EQ(players().findUserByuid(1)->rankValue, -5);
    // Without the code byte nothing changes.
    receive(Link::Game, "VV" + wordToBytes(1));
    EXPECT_EQ(players().findUserByuid(1)->rankText, "31k");
}

TEST_F(PlayersTest, ADummyPromotedGetsNoCertificate) {
    PlayerWire mine = me();
    // `userType` 'D' on the own record blocks the certificate even though the rank code rises.
    mine.userType = 'D';
    joinServer();
    receive(Link::Game, "W3" + mine.record());
    receive(Link::Game, "VV" + wordToBytes(7) + "\x1B");
    EXPECT_TRUE(port.certificates.empty());
}

TEST_F(PlayersTest, SelectedPlayerCommands) {
    enterLobby({wire(1, "one")});
    // Row -1 leaves nothing selected, so the command warns and plays the error sound.
    players().list().selectRow(-1);
    players().list().showplayerlist();
    EXPECT_FALSE(players().userSelected());
    EXPECT_EQ(warnings().back(), row(text::kSelectPlayer));
    EXPECT_EQ(sounds().back(), "error.wav");

    players().list().selectRow(1);
    players().playerClicked();
    EXPECT_TRUE(players().userSelected());
    EXPECT_EQ(port.observeEnabled, false);
    std::string name = "unchanged";
    // `selectedusername` fills the name only while the lobby is the active page. Otherwise the
    // argument is left untouched.
    players().selectedusername(name);
    EXPECT_EQ(name, "unchanged");  // the lobby is not the active page
    shell.activePage = Page::Lobby;
    players().selectedusername(name);
    EXPECT_EQ(name, padRight(players().list().selectedUser()->name, 10));

    port.inputAnswer = u"someone with a long name";
    // The answer is cut to 10 characters, and the prompt is seeded with the selected player's
    // name.
    EXPECT_EQ(players().queryusername(), "someone wi");
    EXPECT_EQ(port.prompts.back(), u"Name");
    EXPECT_EQ(port.initials.back(), big5ToWide(name));
    port.inputAnswer = u"";
    EXPECT_EQ(players().queryusername(), "");
}

TEST_F(PlayersTest, LeavingEmptiesTheListAndAJoinStartsAfresh) {
    enterLobby({wire(1, "one")});
    // Leaving the server also clears the selection, so no pointer to a removed record survives.
    client.gameServers().exitGoServer();
    EXPECT_TRUE(players().list().users().empty());
    EXPECT_EQ(players().findUserByuid(1), nullptr);
    EXPECT_EQ(players().list().selectedUser(), nullptr);
}

TEST_F(PlayersTest, TruncatedFramesNeverReadPastTheEnd) {
    joinServer();
    const std::string w3 = "W3" + me().record() + wire(1, "one").record();
    // Every prefix of the body, from empty to whole, is tried under every code. A prefix that was
    // read past its end would surface as a warning.
    for (std::size_t cut = 0; cut <= w3.size(); ++cut) {
        for (const char* code : {"W1", "W2", "W3", "WX", "VV"})
            receive(Link::Game, code + w3.substr(2, cut));
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(PlayersTest, ChoosingAnotherWillingnessTellsTheServerOnce) {
    enterLobby({});
    net.clearSent();
    // "O" is already the own wish, so choosing it sends nothing. A repeated "X" also sends
    // nothing, which leaves exactly one "PC3" frame carrying uid 7.
    players().choosePlayWish("O");  // the one it has: nothing
    players().choosePlayWish("X");
    players().choosePlayWish("X");
    EXPECT_EQ(net.sent(Link::Game), packFrame("PC3" + wordToBytes(7) + "X"));
    EXPECT_EQ(players().myEntry()->playWish, "X");
}

}  // namespace
}  // namespace veld
