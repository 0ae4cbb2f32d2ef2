// Watching games against a joined client: the checks before a game is asked for, the window the
// server's "OX" opens and what follows it (moves, clocks, observers), the permission relay of a
// private game, broadcast games, the observer counts and the refusals.
#include <gtest/gtest.h>

#include <functional>

#include "go/model/tree.h"
#include "observe/observe_harness.h"
#include "observe/observing.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "wire/messages/observe.h"
#include "wire/messages/peer.h"
#include "wire/messages/teaching.h"

namespace veld {
namespace {

using testing::kLee;
using testing::kPark;
using testing::ObserveHarness;
using testing::PlayerWire;

// Bits of the terms byte. kRated | kPublic is the default of announce, kRated alone makes a
// private game, and (1 << 1) | kPublic makes a broadcast game, as the tests below use them.
constexpr std::uint8_t kRated = 2 << 1, kPublic = 1;

// Each test gets a fresh joined client from ObserveHarness.
struct ObservingTest : ::testing::Test, ObserveHarness {};

TEST_F(ObservingTest, TheChecksBeforeAGameIsAskedFor) {
    // The request that asks the server for kGid in the user's name.
    const std::string ask = wire::ObserveRequest{kGid, kMe}.encode();
    struct Case {
        const char* what;
        std::function<void(ObserveHarness&, Tgame&)> setUp;
        std::vector<std::string> sent;
        std::u16string warning;
    };
    // The warning for an ended game, with the game number as the label shows it.
    const std::u16string ended =
        text(text::kGameNumberLabel) + u"0259" + text(text::kGameAlreadyEnded);
    // An ended game is refused unless privilege is 11. A watchCount of 2 still passes, while 3 is
    // refused unless privilege is 10. A teaching game asks black, the room's owner, through a peer
    // frame. Ten open watches refuse another, and closing one lets it through.
    const Case cases[] = {
        {"a public game", [](ObserveHarness&, Tgame&) {}, {ask}, {}},
        {"an ended game", [](ObserveHarness&, Tgame& g) { g.playStatus = "X"; }, {}, ended},
        {"an ended game, privilege 11",
         [](ObserveHarness& h, Tgame& g) {
             g.playStatus = "X";
             h.client.myRecord().privilege = 11;
         },
         {ask},
         {}},
        {"the third time", [](ObserveHarness&, Tgame& g) { g.watchCount = 2; }, {ask}, {}},
        {"the fourth time",
         [](ObserveHarness&, Tgame& g) { g.watchCount = 3; },
         {},
         text(text::kWatchLimitPerGame)},
        {"the fourth time, privilege 10",
         [](ObserveHarness& h, Tgame& g) {
             g.watchCount = 3;
             h.client.myRecord().privilege = 10;
         },
         {ask},
         {}},
        {"a teaching room: its owner is asked",
         [](ObserveHarness&, Tgame& g) { g.gameKind = "T"; },
         {ObserveHarness::peerFrame(kLee, kMe, wire::RoomEntryRequest{}.encode())},
         {}},
        {"ten games open already",
         [](ObserveHarness& h, Tgame&) {
             for (std::uint16_t gid = 0x0200; gid < 0x020A; ++gid) h.openWatch(gid);
             h.announce(kGid);
         },
         {},
         text(text::kWatchLimitOpen)},
        {"ten open, one of them closed",
         [](ObserveHarness& h, Tgame&) {
             for (std::uint16_t gid = 0x0200; gid < 0x020A; ++gid) h.openWatch(gid);
             h.observing.closeShown();
             h.announce(kGid);
         },
         {ask},
         {}},
    };
    // Each case runs on its own harness, so open windows and privileges do not carry over. Sent
    // messages are cleared after setUp, so only what observeSelectedGame sends is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObserveHarness h;
        const GameRef game = h.announce(kGid);
        c.setUp(h, *game);
        h.net.clearSent();
        h.observing.observeSelectedGame();
        EXPECT_EQ(h.sent(), c.sent);
        EXPECT_EQ(h.warnings(), c.warning.empty() ? std::vector<std::u16string>{}
                                                  : std::vector<std::u16string>{c.warning});
    }
}

TEST_F(ObservingTest, AGameOfTheUserOrOneOpenAlreadyIsNotAskedForAgain) {
    // Nothing is sent for the user's own game, where he plays black.
    announce(kGid, kRated | kPublic, kMe, kKim);
    observing.observeSelectedGame();
    EXPECT_TRUE(sent().empty());

    // After two watches open, the second tab is in front. Selecting the first game again brings
    // its tab and the observation page forward without a new request.
    openWatch(0x0300);
    openWatch(0x0301);
    EXPECT_EQ(obRoom.tabs.selected, 1);
    GameList& list = client.games().list();
    list.selectRow(list.findgamelistviewindex(client.games().findGameByGID(0x0300).get()));
    net.clearSent();
    observing.observeSelectedGame();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(obRoom.tabs.selected, 0);
    EXPECT_EQ(client.rooms().shownWindow(Room::Observation), watch(0));
    EXPECT_EQ(shell.shownPages.back(), Page::ObservationRoom);
    // A second "OX" for the same game opens no second window.
    receive(Link::Game, position(0x0300).encode());
    EXPECT_EQ(watches(), 2);
}

TEST_F(ObservingTest, OXOpensTheGameWithItsStonesClocksAndChat) {
    const GameRef game = announce(kGid);
    wire::GamePosition p = position(kGid);
    // A chatOpen of 0 opens the window with chat closed.
    p.chatOpen = 0;
    receive(Link::Game, p.encode());

    ASSERT_EQ(watches(), 1);
    GoBrowser& w = *watch();
    // The caption joins the black and white names, and the event name carries the game number.
    // Clock row 0 is black: 600 seconds shows as 00:10:00. Row 2 is white: a 30-second period with
    // 2 left shows as 00:00:30(2).
    EXPECT_EQ(obRoom.tabs.tabs.at(0).caption, u"lee-park");
    EXPECT_EQ(w.role, Role::Observing);
    EXPECT_EQ(w.online.phase, Phase::Watching);
    EXPECT_FALSE(w.online.mayAct);
    EXPECT_FALSE(w.online.chatOpen);
    EXPECT_EQ(w.info.eventName, text(text::kOnlineObserving) + u"#0259");
    EXPECT_EQ(w.info.komi, "6.5");
    EXPECT_EQ(w.board().colourAt(4, 4), kBlack);
    EXPECT_EQ(w.board().colourAt(16, 16), kWhite);
    EXPECT_EQ(w.board().colourAt(4, 16), kBlack);
    EXPECT_EQ(game->watchCount, 1);
    EXPECT_EQ(obList.caption, u"OB: 0");
    EXPECT_EQ(obClocks.rows[0], u"00:10:00");
    EXPECT_EQ(obClocks.rows[2], u"00:00:30(2)");
    EXPECT_EQ(obControls.playStop, false);

    // White is to move: his period runs on the tick, black's main time stands.
    ticks(2);
    EXPECT_EQ(obClocks.rows[2], u"00:00:28(2)");
    EXPECT_EQ(obClocks.rows[0], u"00:10:00");
    // His move restarts his period and black's clock runs.
    receive(Link::Game, wire::GameMove{kGid, {{10, 10}, false}, {0, 2}}.encode());
    ticks(1);
    EXPECT_EQ(obClocks.rows[0], u"00:09:59");
    EXPECT_EQ(obClocks.rows[2], u"00:00:30(2)");
    // A pass hands the clock back.
    receive(Link::Game, wire::GamePass{kGid, kLee}.encode());
    // After lee's pass, white's period runs again from 30 and shows 29 after one tick.
    ticks(1);
    EXPECT_EQ(obClocks.rows[0], u"00:09:59");
    EXPECT_EQ(obClocks.rows[2], u"00:00:29(2)");

    // Chat is closed: the user's line is refused in the room and nothing goes out.
    net.clearSent();
    // sendChat returns true both when the line is refused and when it is sent. Once permission
    // arrives, the line goes out as a GameChat carrying the user's uid.
    EXPECT_TRUE(observing.sendChat(u"hello"));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(obRoom.textPane.lines.back().text, text(text::kChatClosed));
    receive(Link::Game, wire::ChatPermission{kGid, 1}.encode());
    EXPECT_TRUE(observing.sendChat(u"hello"));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(wire::GameChat::tryDecode(sent()[0])->uid, kMe);

    // A player back under a new uid takes his place in the game; the observer stays himself.
    PlayerWire park;
    park.uid = 11;
    park.name = "park";
    receive(Link::Game, park.w1());
    receive(Link::Game, wire::PlayerBack{kGid, 11}.encode());
    EXPECT_EQ(w.online.whiteUid, 11);
    EXPECT_EQ(w.online.localUid, kMe);
}

TEST_F(ObservingTest, AMoveWhileTheObserverLooksBackIsAppendedWithoutMovingTheView) {
    openWatch(kGid);
    GoBrowser& w = *watch();
    // The observer steps back one move before the new move arrives.
    w.moveBy(-1);
    const Node* looking = &w.current();
    receive(Link::Game, wire::GameMove{kGid, {{10, 10}, false}, {0, 2}}.encode());
    EXPECT_EQ(&w.current(), looking);
    EXPECT_EQ(w.board().colourAt(4, 16), kEmpty);
    // The move is appended to the main line, which grows to 4, while the view and the board stay
    // where the observer left them. Moving to the end then shows the new stone.
    EXPECT_EQ(mainLineLength(w.root()), 4);
    w.moveBy(999);
    EXPECT_EQ(w.board().colourAt(10, 10), kWhite);
}

TEST_F(ObservingTest, ObserverListsOfWatchedAndOwnGames) {
    constexpr std::uint16_t kFirst = 0x0300, kSecond = 0x0301;
    openWatch(kFirst);
    GoBrowser& w = *watch();
    // Duplicates and the unknown uid 99 are dropped, leaving kim and park, and the caption counts
    // 2. Adding lee and removing kim keep the count at 2, and removing the unknown 99 changes
    // nothing.
    receive(Link::Game, wire::GameObservers{kFirst, {kKim, kPark, 99, kKim}}.encode());
    EXPECT_EQ(obList.rows, (std::vector<std::u16string>{u"kim", u"park"}));
    EXPECT_EQ(obList.caption, u"OB: 2");
    receive(Link::Game, wire::ObserverChange{true, kFirst, kLee}.encode());
    receive(Link::Game, wire::ObserverChange{false, kFirst, kKim}.encode());
    receive(Link::Game, wire::ObserverChange{false, kFirst, 99}.encode());
    EXPECT_EQ(obList.rows, (std::vector<std::u16string>{u"park", u"lee"}));
    EXPECT_EQ(obList.caption, u"OB: 2");

    // Another window in front: the list follows it, and comes back with the first.
    openWatch(kSecond);
    EXPECT_EQ(obList.caption, u"OB: 0");
    receive(Link::Game, wire::ObserverChange{true, kFirst, kKim}.encode());
    EXPECT_TRUE(obList.rows.empty());
    client.rooms().selectTab(Room::Observation, 0);
    EXPECT_EQ(obList.rows, (std::vector<std::u16string>{u"park", u"lee", u"kim"}));
    EXPECT_EQ(observing.observersOf(w).size(), 3u);

    // The user's own game: its observers in the game room's list.
    start(terms(kMe, kKim));
    receive(Link::Game, wire::ObserverChange{true, kGid + 5, kLee}.encode());
    EXPECT_TRUE(gameRoomList.rows.empty());
    receive(Link::Game, wire::ObserverChange{true, kGid, kPark}.encode());
    EXPECT_EQ(gameRoomList.rows, std::vector<std::u16string>{u"park"});
    EXPECT_EQ(gameRoomList.caption, u"OB: 1");
}

TEST_F(ObservingTest, ClosingLeavesTheGameAndTheTab) {
    openWatch(kGid);
    openWatch(0x0300);
    net.clearSent();
    // closeShown leaves the game in front, the last one opened, and tells the server with
    // StopObserving.
    ASSERT_TRUE(observing.closeShown());
    EXPECT_EQ(sent(), only(wire::StopObserving{0x0300}.encode()));
    EXPECT_EQ(watches(), 1);
    EXPECT_EQ(client.rooms().shownWindow(Room::Observation), watch(0));
    // An ended game closes without a word to the server.
    wire::GameResult result;
    result.gid = kGid;
    result.result = "B+R";
    receive(Link::Game, result.encode());
    // After the result, the window turns Finished and no watch number is active. With no window
    // left, closeShown returns false.
    EXPECT_EQ(watch()->role, Role::Finished);
    EXPECT_EQ(observing.activeWatchnumber(), 0);
    net.clearSent();
    ASSERT_TRUE(observing.closeShown());
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(watches(), 0);
    EXPECT_EQ(obList.caption, u"OB: 0");
    EXPECT_FALSE(observing.closeShown());
}

TEST_F(ObservingTest, APrivateGameIsAskedOfItsPlayersInTurn) {
    const std::uint8_t privateGame = kRated;
    announce(kGid, privateGame);
    // From the game list: black is asked, and told to ask white.
    observing.observeSelectedGame();
    EXPECT_EQ(sent(), only(peerFrame(kLee, kMe, permission(kGid, kPark))));
    // From the player list, white selected: white first, then black.
    net.clearSent();
    players().locateuser(players().findUserByuid(kPark));
    observing.observeSelectedPlayer();
    EXPECT_EQ(sent(), only(peerFrame(kPark, kMe, permission(kGid, kLee))));

    // The permission comes back addressed to the user in his own name: now the server is asked.
    net.clearSent();
    peer(kMe, kMe, permission(kGid));
    EXPECT_EQ(sent(), only(wire::ObserveRequest{kGid, kMe}.encode()));
    // Only once, and never for a game the user did not ask for.
    net.clearSent();
    peer(kMe, kMe, permission(kGid));
    peer(kMe, kMe, permission(0x0777));
    EXPECT_TRUE(sent().empty());
}

TEST_F(ObservingTest, APlayerPassesThePermissionOnToFriendsOnly) {
    announce(kGid, kRated, kMe, kKim);
    announce(0x0300, kRated);
    const UserRef lee = players().findUserByuid(kLee);
    const std::string refusal =
        wire::PeerRefusal{wideToUnits(text(text::kFriendsOnlyPrivateGame))}.encode();
    struct Case {
        const char* what;
        std::string friendMark;
        std::string content;
        std::vector<std::string> sent;
    };
    // The user plays kGid with kim, and lee asks for it. A friend mark of "O" passes the request
    // on: to kim in lee's name, or back to lee when no one is left to ask. An empty or "X" mark
    // answers lee with a refusal, and a request for a game the user does not play is ignored.
    const Case cases[] = {
        {"asked first: the other player is asked in lee's name",
         "O",
         permission(kGid, kKim),
         {peerFrame(kKim, kLee, permission(kGid))}},
        {"asked last: lee is answered in his own name",
         "O",
         permission(kGid),
         {peerFrame(kLee, kLee, permission(kGid))}},
        {"not a friend", "", permission(kGid, kKim), {peerFrame(kLee, kMe, refusal)}},
        {"a blocked player", "X", permission(kGid), {peerFrame(kLee, kMe, refusal)}},
        {"a game the user does not play", "O", permission(0x0300), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lee->friendMark = c.friendMark;
        net.clearSent();
        peer(kMe, kLee, c.content);
        EXPECT_EQ(sent(), c.sent);
    }
}

TEST_F(ObservingTest, ARefusalIsABeepAndAWarning) {
    // Any refusal beeps once and shows its text as a warning.
    peer(kMe, kLee, wire::PeerRefusal{wideToUnits(u"不要")}.encode());
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"不要"});
}

TEST_F(ObservingTest, ABroadcastGameReplaysByItself) {
    // The broadcast game's record opens a window at once, replaying by itself.
    const GameRef game = announce(kGid, (1 << 1) | kPublic);
    const std::string record = "(;GM[1]SZ[19];B[dd];W[pp];B[dp])";
    receive(Link::Game, wire::BroadcastRecord{kGid, record}.encode());
    ASSERT_EQ(watches(), 1);
    GoBrowser& w = *watch();
    EXPECT_TRUE(w.autoplay.on);
    // roomLetter "B" and the game id as two bytes mark the window as a broadcast, and the record
    // text is kept on the game.
    EXPECT_EQ(w.online.roomLetter, "B");
    EXPECT_EQ(w.online.gameId, wordToBytes(kGid));
    EXPECT_EQ(obRoom.tabs.tabs.at(0).caption, u"lee-park");
    EXPECT_EQ(game->broadcastText, record);
    EXPECT_EQ(game->watchCount, 1);
    EXPECT_EQ(obControls.playStop, true);
    EXPECT_EQ(obList.caption, u"OB: 0");
    // Unreadable, or of a game not in the list: nothing opens.
    receive(Link::Game, wire::BroadcastRecord{0x0999, record}.encode());
    announce(0x0300, (1 << 1) | kPublic);
    receive(Link::Game, wire::BroadcastRecord{0x0300, "no record"}.encode());
    // Neither the unknown game nor the unreadable record opened a window.
    EXPECT_EQ(watches(), 1);
}

TEST_F(ObservingTest, ObserverCountsOnlyWhileTheLobbyIsInFront) {
    const GameRef game = announce(kGid);
    // Counts for kGid and for a game not in the list; only kGid has a game to store its count on.
    const std::string counts = wire::ObserverCounts{{{kGid, 4}, {0x0999, 2}}}.encode();
    // With the game room in front, the counts are ignored.
    shell.activePage = Page::GameRoom;
    receive(Link::Game, counts);
    EXPECT_EQ(game->observerCount, 0);
    shell.activePage = Page::Lobby;
    receive(Link::Game, counts);
    EXPECT_EQ(game->observerCount, 4);
}

TEST_F(ObservingTest, CountsAreAskedForEveryTenSecondsWhileTheLobbyIsInFront) {
    shell.activePage = Page::GameRoom;
    // Ten ticks away from the lobby send nothing. The first tick with the lobby in front sends GN,
    // and after that every tenth tick does.
    for (int second = 0; second < 10; ++second) client.tick();
    EXPECT_TRUE(sent().empty());
    shell.activePage = Page::Lobby;
    client.tick();
    EXPECT_EQ(sent(), std::vector<std::string>{"GN"});
    net.clearSent();
    for (int second = 0; second < 9; ++second) client.tick();
    EXPECT_TRUE(sent().empty());
    client.tick();
    EXPECT_EQ(sent(), std::vector<std::string>{"GN"});
}

TEST_F(ObservingTest, ARecordBecomesABroadcastForAdministratorsOnly) {
    GoBrowser w;
    ASSERT_TRUE(w.loadFromText("(;GM[1]SZ[19]EV[Final]PB[Lee]BR[9d]PW[Park]WR[8d];B[dd])"));
    // Without privilege nothing is sent. With privilege 13 the record goes out as a BroadcastGame
    // carrying the names, the white rank, the event as title and the loaded text, and the lobby
    // page is shown.
    observing.broadcastRecord(w);
    EXPECT_TRUE(sent().empty());
    client.myRecord().privilege = 13;
    observing.broadcastRecord(w);
    const auto game = wire::BroadcastGame::tryDecode(sent().at(0));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->blackName, "Lee");
    EXPECT_EQ(game->whiteRank, "8d");
    EXPECT_EQ(game->title, u"Final");
    EXPECT_EQ(game->record, w.loadedText);
    EXPECT_EQ(shell.shownPages.back(), Page::Lobby);
    // Without a rank there is nothing to announce.
    net.clearSent();
    // With the white rank emptied, no BroadcastGame is sent.
    w.info.setWhiteRank(u"");
    observing.broadcastRecord(w);
    EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace veld
