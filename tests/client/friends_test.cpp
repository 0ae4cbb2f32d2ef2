// The friend and blocked lists against a joined client: the lists the community server sends,
// the popup commands and the marks they show, friend requests between two players, and storing
// the lists when the window closes.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/lobby_harness.h"
#include "protocol/text_ids.h"
#include "wire/messages/peer.h"

namespace veld {
namespace {

using testing::LobbyHarness;
using testing::PlayerWire;
using Names = std::vector<std::u16string>;

// Only uid and name are set; every other field keeps PlayerWire's defaults.
PlayerWire wire(std::uint16_t uid, std::string name) {
    PlayerWire w;
    w.uid = uid;
    w.name = std::move(name);
    return w;
}

// Counts the row refreshes a view is told of.
struct RowWatcher : ListObserver {
    void rowsReset() override {}
    void rowInserted(int) override { ++inserted; }
    void rowChanged(int row) override { changed.push_back(row); }
    void rowRemoved(int) override {}
    void selectionChanged(int) override {}
    // Counts inserted rows; no friend command may insert one.
    int inserted = 0;
    // The row index of each rowChanged call, in order.
    std::vector<int> changed;
};

// The client, net, dialogs, login and join steps and receive used below come from LobbyHarness.
struct FriendsTest : ::testing::Test, LobbyHarness {
    Friends& friends() { return client.friends(); }
    // Both lists live in the players' friendNames record, so the tests read the Friends commands'
    // results there.
    Names& friendList() { return players().friendNames().friendNames; }
    Names& blockedList() { return players().friendNames().blockedNames; }

    // Logged in with these lists loaded, in the lobby with "pal" (1), "foe" (2), "kim" (3).
    void enterLobby(const Names& friendNames, const Names& blockedNames,
                    std::string accountClass = "A") {
        logIn(u"abc", std::move(accountClass));
        receiveLists(friendNames, blockedNames);
        receiveTwoServers();
        join(1);
        receive(Link::Game, "W3" + me().record() + wire(1, "pal").record() +
                                wire(2, "foe").record() + wire(3, "kim").record());
        // Attached after the W3 snapshot, so rows counts only the refreshes the test itself
        // causes.
        players().list().setObserver(&rows);
        // Drops what logging in and joining sent and showed, so each test sees only its own
        // traffic.
        net.clearSent();
        dialogs.boxes.clear();
    }

    void receiveLists(const Names& friendNames, const Names& blockedNames) {
        // Names are joined into lines and sent as 16-bit units after QF and QX, the same form the
        // QFS and QXS frames take when the lists are stored.
        receive(Link::Community, "QF" + wideToUnits(joinNameLines(friendNames)));
        receive(Link::Community, "QX" + wideToUnits(joinNameLines(blockedNames)));
    }

    UserRef user(std::uint16_t uid) { return players().findUserByuid(uid); }
    // locateuser selects the user's row, and the Friends commands act on that selection.
    void select(std::uint16_t uid) { players().locateuser(user(uid)); }
    std::string peer(std::uint16_t to, std::string_view body) {
        // An outgoing peer frame from the own uid 7 to `to`; requestFrom below builds one
        // addressed to uid 7 instead.
        return packFrame(wire::PeerFrame{to, 7, std::string(body)}.encode());
    }

    RowWatcher rows;
};

TEST_F(FriendsTest, ListsReplaceTheOldOnesAndLeaveTheShownMarks) {
    enterLobby({u"pal", u"圍棋"}, {u"foe"});
    EXPECT_EQ(friendList(), (Names{u"pal", u"圍棋"}));
    EXPECT_EQ(blockedList(), Names{u"foe"});
    // Marks are set as the W3 records arrive: O for a name on the friend list, X for one on the
    // blocked list.
    EXPECT_EQ(user(1)->friendMark, "O");
    EXPECT_EQ(user(2)->friendMark, "X");

    // A trailing line break and empty lines name nobody.
    receive(Link::Community, "QF" + wideToUnits(u"kim\r\n\r\nlee\r\n"));
    receive(Link::Community, "QX");
    EXPECT_EQ(friendList(), (Names{u"kim", u"lee"}));
    EXPECT_TRUE(blockedList().empty());
    // New lists only replace the names: the marks already shown stay and no row is refreshed.
    // listsChanged stays false because nothing received needs storing.
    EXPECT_EQ(user(1)->friendMark, "O");
    EXPECT_EQ(user(2)->friendMark, "X");
    EXPECT_EQ(user(3)->friendMark, "");
    EXPECT_TRUE(rows.changed.empty());
    EXPECT_FALSE(friends().listsChanged());

    // Lists come from the community server only.
    receive(Link::Game, "QF" + wideToUnits(u"mallory"));
    EXPECT_EQ(friendList(), (Names{u"kim", u"lee"}));
}

// One command run on kim: the mark he shows before, both lists before, the member function to
// call, and the mark, lists and listsChanged flag expected after.
struct ListCase {
    const char* name;
    std::string markBefore;
    Names friendsBefore, blockedBefore;
    void (Friends::*command)();
    std::string markAfter;
    Names friendsAfter, blockedAfter;
    bool changed;
};
// Gives gtest the case name when it prints a failing parameter.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class FriendCommands : public FriendsTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(FriendCommands, OnKim) {
    const ListCase& c = GetParam();
    enterLobby(c.friendsBefore, c.blockedBefore);
    // Kim's mark as the player list shows it, whatever the lists say now.
    user(3)->friendMark = c.markBefore;
    select(3);
    (friends().*c.command)();

    // The mark, both lists and the change flag are compared as the case states them.
    EXPECT_EQ(user(3)->friendMark, c.markAfter);
    EXPECT_EQ(friendList(), c.friendsAfter);
    EXPECT_EQ(blockedList(), c.blockedAfter);
    EXPECT_EQ(friends().listsChanged(), c.changed);
    // A new mark is drawn: the row (and its image) is refreshed.
    const int row = players().list().findlistviewindex(user(3).get());
    if (c.markAfter != c.markBefore) {
        EXPECT_EQ(rows.changed, std::vector<int>{row});
    }
    // No command adds a row or warns while a player other than oneself is selected.
    EXPECT_EQ(rows.inserted, 0);
    EXPECT_TRUE(warnings().empty());
}

// Lists shared by the cases below.
const Names kNone;
const Names kKim{u"kim"};
const Names kPalKim{u"pal", u"kim"};

// Worked cases: blocking kim while he is on both lists leaves him only on the blocked list and
// shows X. Adding him when he is already a friend keeps one name but still sets listsChanged.
// Removing a shown O whose name is on neither list clears the mark and counts as a change.
INSTANTIATE_TEST_SUITE_P(
    Lists, FriendCommands,
    ::testing::Values(
        ListCase{"BlockedBecomesFriend",
                 "X",
                 {u"pal"},
                 kKim,
                 &Friends::addFriendCommand,
                 "O",
                 kPalKim,
                 kNone,
                 true},
        ListCase{"FriendBecomesBlocked",
                 "O",
                 kPalKim,
                 kNone,
                 &Friends::blockCommand,
                 "X",
                 {u"pal"},
                 kKim,
                 true},
        ListCase{"UnblockingAFriendKeepsTheMark", "O", kKim, kNone, &Friends::unblockCommand, "O",
                 kKim, kNone, false},
        ListCase{"UnblockingTheBlocked", "X", kNone, kKim, &Friends::unblockCommand, "", kNone,
                 kNone, true},
        ListCase{"RemovingAFriend",
                 "O",
                 kPalKim,
                 kNone,
                 &Friends::removeFriendCommand,
                 "",
                 {u"pal"},
                 kNone,
                 true},
        ListCase{"RemovingANonFriendDoesNothing",
                 "",
                 {u"pal"},
                 kNone,
                 &Friends::removeFriendCommand,
                 "",
                 {u"pal"},
                 kNone,
                 false},
        ListCase{"RemovingTheBlockedDoesNothing", "X", kNone, kKim, &Friends::removeFriendCommand,
                 "X", kNone, kKim, false},
        // On both lists he arrived as a friend: blocking must show him blocked.
        ListCase{"BlockingOneOnBothLists", "O", kKim, kKim, &Friends::blockCommand, "X", kNone,
                 kKim, true},
        // ... and unblocking him changes the blocked list, which must be stored.
        ListCase{"UnblockingOneOnBothLists", "O", kKim, kKim, &Friends::unblockCommand, "O", kKim,
                 kNone, true},
        // A list loaded after the mark was shown must not leave a mark nothing can clear.
        ListCase{"RemovingAMarkWhoseNameIsGone", "O", kNone, kNone, &Friends::removeFriendCommand,
                 "", kNone, kNone, true},
        ListCase{"AddingAFriendTwiceKeepsOneName", "O", kKim, kNone, &Friends::addFriendCommand,
                 "O", kKim, kNone, true}),
    [](const auto& info) { return std::string(info.param.name); });

// joinServer alone lists no players, so nothing is selected; the command warns with kSelectPlayer
// and plays error.wav.
TEST_F(FriendsTest, CommandsNeedASelectedPlayerOtherThanOneself) {
    joinServer();
    friends().addFriendCommand();
    EXPECT_EQ(warnings(), std::vector{row(text::kSelectPlayer)});
    EXPECT_EQ(sounds(), std::vector<std::string>{"error.wav"});

    // This W3 snapshot leaves the own entry selected, as the ASSERT checks.
    receive(Link::Game, "W3" + me().record() + wire(3, "kim").record());
    net.clearSent();
    ASSERT_EQ(players().list().selectedUser(), players().myEntry());
    // None of the three commands acts on oneself: there is no mark, no list entry, no change flag
    // and no invitation on the game link.
    for (auto command :
         {&Friends::addFriendCommand, &Friends::blockCommand, &Friends::inviteFriendCommand}) {
        (friends().*command)();
    }
    EXPECT_EQ(players().myEntry()->friendMark, "");
    EXPECT_TRUE(friendList().empty());
    EXPECT_TRUE(blockedList().empty());
    EXPECT_FALSE(friends().listsChanged());
    EXPECT_TRUE(net.sent(Link::Game).empty());
    // Called with nullptr after the checks; the test only needs them to return.
    friends().setfriend(nullptr);
    friends().setbadfriend(nullptr);
}

// The own account class, kim's userType byte, and whether an FF peer frame must reach kim.
struct InviteCase {
    const char* name;
    std::string accountClass;
    char kimType;
    bool sent;
};
void PrintTo(const InviteCase& c, std::ostream* os) {
    *os << c.name;
}

class FriendInvitation : public FriendsTest, public ::testing::WithParamInterface<InviteCase> {};

TEST_P(FriendInvitation, ToKim) {
    const InviteCase& c = GetParam();
    logIn(u"abc", c.accountClass);
    receiveTwoServers();
    join(1);
    PlayerWire kim = wire(3, "kim");
    kim.userType = c.kimType;
    receive(Link::Game, "W3" + me().record() + kim.record());
    net.clearSent();
    select(3);
    friends().inviteFriendCommand();
    // An allowed invitation is one FF peer frame from uid 7 to uid 3; any refused one leaves the
    // game link empty.
    EXPECT_EQ(net.sent(Link::Game), c.sent ? peer(3, "FF") : std::string());
}

// Classes Z and W each stop the request, and so does kim's type D.
INSTANTIATE_TEST_SUITE_P(Requests, FriendInvitation,
                         ::testing::Values(InviteCase{"Sent", "A", 'A', true},
                                           InviteCase{"NotFromATemporaryAccount", "Z", 'A', false},
                                           InviteCase{"NotFromAGuest", "W", 'A', false},
                                           InviteCase{"NotToADummy", "A", 'D', false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A peer frame carrying FF from `uid` to the own uid 7.
std::string requestFrom(std::uint16_t uid) {
    return wire::PeerFrame{7, uid, "FF"}.encode();
}

TEST_F(FriendsTest, AcceptingARequestMakesAFriendAndSaysSo) {
    enterLobby({}, {});
    // The queued answer says Yes to the confirmation box.
    dialogs.answers = {true};
    receive(Link::Game, requestFrom(3));
    EXPECT_EQ(boxTexts(testing::FakeDialogs::Kind::Confirmation),
              std::vector{u"kim" + row(text::kAsksToBeFriend)});
    // Accepting marks kim O, adds him to the list, selects his row and replies with FM followed by
    // kMadeYouFriend as 16-bit units.
    EXPECT_EQ(user(3)->friendMark, "O");
    EXPECT_EQ(friendList(), kKim);
    EXPECT_TRUE(blockedList().empty());
    EXPECT_EQ(players().list().selectedUser(), user(3));
    EXPECT_EQ(net.sent(Link::Game), peer(3, "FM" + wideToUnits(row(text::kMadeYouFriend))));
}

TEST_F(FriendsTest, DecliningARequestChangesNothing) {
    enterLobby({}, {});
    dialogs.answers = {false};
    receive(Link::Game, requestFrom(3));
    // Pins the kDeclinedFriend text that the reply must carry.
    EXPECT_EQ(row(text::kDeclinedFriend), u"拒絕設為好友");
    EXPECT_EQ(net.sent(Link::Game), peer(3, "FM" + wideToUnits(row(text::kDeclinedFriend))));
    EXPECT_EQ(user(3)->friendMark, "");
    EXPECT_TRUE(friendList().empty());
    EXPECT_FALSE(friends().listsChanged());
}

TEST_F(FriendsTest, ARequestFromABlockedPlayerOrOneselfShowsNothing) {
    enterLobby({}, {u"foe"});
    // uid 2 is foe, who is on the blocked list, and uid 7 is the own uid.
    receive(Link::Game, requestFrom(2));
    receive(Link::Game, requestFrom(7));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(net.sent(Link::Game).empty());
    EXPECT_EQ(blockedList(), Names{u"foe"});
}

TEST_F(FriendsTest, TheGameServerLostWhileAskingKeepsTheAnswer) {
    enterLobby({}, {});
    // The hook runs for every box: on the confirmation it drops the game link, and on the
    // lost-server warning that follows, the link is already down, so it returns.
    dialogs.whileOpen = [&](const auto&) {
        if (!net.isConnected(Link::Game)) return;  // the warning about the lost server
        net.setConnected(Link::Game, false);
        client.onError(Link::Game, NetError::Connection);
    };
    dialogs.answers = {true};
    receive(Link::Game, requestFrom(3));
    // The Yes still adds kim and marks the lists for storing, but no FM reply goes out on the
    // closed link.
    EXPECT_EQ(friendList(), kKim) << "the user said Yes";
    EXPECT_TRUE(friends().listsChanged());
    EXPECT_EQ(rows.inserted, 0);
    EXPECT_TRUE(net.sent(Link::Game).empty());
}

// The own account class, whether kim is blocked before saving, and whether the two store frames
// must be sent.
struct SaveCase {
    const char* name;
    std::string accountClass;
    bool change;
    bool sent;
};
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class SavingLists : public FriendsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavingLists, AtClose) {
    const SaveCase& c = GetParam();
    enterLobby({u"pal", u"圍棋"}, {u"foe"}, c.accountClass);
    // Blocking kim appends him to the blocked list, which is the only change made.
    if (c.change) {
        select(3);
        friends().blockCommand();
    }
    friends().saveLists();
    // Each list goes in its own frame, QFS then QXS, with names joined by \r\n and no trailing
    // break.
    const std::string expected = packFrame("QFS" + wideToUnits(u"pal\r\n圍棋")) +
                                 packFrame("QXS" + wideToUnits(u"foe\r\nkim"));
    // Unchanged lists, and the Z and W classes even with a change, send nothing.
    EXPECT_EQ(net.sent(Link::Community), c.sent ? expected : std::string());
    if (c.sent) {
        // A save that was sent clears listsChanged.
        EXPECT_FALSE(friends().listsChanged());
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, SavingLists,
                         ::testing::Values(SaveCase{"Changed", "A", true, true},
                                           SaveCase{"Unchanged", "A", false, false},
                                           SaveCase{"NeverForATemporaryAccount", "Z", true, false},
                                           SaveCase{"NeverForAGuest", "W", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FriendsTest, ListsAreStoredOnlyOverTheLoggedInConnection) {
    enterLobby({}, {});
    select(3);
    friends().addFriendCommand();
    // The server closed the community connection: a new one would not be logged in.
    net.setConnected(Link::Community, false);
    // Once the logged-in community link is gone, neither save sends or opens a connection, even
    // after the link reports connected again, and the change stays pending.
    client.onDisconnected(Link::Community);
    const std::size_t opened = net.opened.size();
    friends().saveLists();
    net.setConnected(Link::Community, true);
    friends().saveLists();
    EXPECT_TRUE(net.sent(Link::Community).empty());
    EXPECT_EQ(net.opened.size(), opened);
    EXPECT_TRUE(friends().listsChanged());
}

// A second login in the same run starts with empty lists of its own: nothing of the previous
// account's lists, marks or changes is shown or stored for the new one.
TEST_F(FriendsTest, ASecondLoginStartsWithEmptyLists) {
    enterLobby({u"pal"}, {u"foe"});
    select(3);
    friends().addFriendCommand();
    ASSERT_TRUE(friends().listsChanged());
    // Leaves both servers before the second login.
    client.gameServers().exitVeldnet();

    logIn(u"bob");
    EXPECT_TRUE(friendList().empty());
    EXPECT_TRUE(blockedList().empty());
    EXPECT_FALSE(friends().listsChanged());
    receiveTwoServers();
    join(1);
    receive(Link::Game, "W3" + me().record() + wire(1, "pal").record() + wire(2, "foe").record() +
                            wire(3, "kim").record());
    // None of the players gets a mark, since the new account's lists are empty.
    for (std::uint16_t uid : {1, 2, 3}) EXPECT_EQ(user(uid)->friendMark, "") << uid;
}

TEST_F(FriendsTest, ListsThatNeverArrivedAreNotStored) {
    logIn(u"abc", "A");
    receive(Link::Community, "QF" + wideToUnits(u"pal"));  // no "QX"
    receiveTwoServers();
    join(1);
    receive(Link::Game, "W3" + me().record() + wire(3, "kim").record());
    net.clearSent();
    select(3);
    friends().addFriendCommand();
    // QX never arrived, so nothing is stored although the friend list changed.
    friends().saveLists();
    EXPECT_TRUE(net.sent(Link::Community).empty());
}

}  // namespace
}  // namespace veld
