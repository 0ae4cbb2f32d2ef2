// Games over TCP on a real server: an accepted proposal starts a game, forged acceptances start
// none, only legal moves of the player to move reach the opponent, the server ends a silent
// game on time, and pairing matches two waiting players.
#include <gtest/gtest.h>

#include "harness.h"
#include "protocol/codepage.h"
#include "protocol/wire.h"
#include "wire/messages/invitations.h"
#include "wire/messages/play.h"

namespace veld::server::testing {
namespace {

using wire::GameResult;

// The messages `to` is sent before a chat line `from` sends him now: everything the server sent
// him on account of what `from` sent before it. A line opens no box, so it is never held back.
std::vector<std::string> seenBy(Player& to, Player& from) {
    const std::string marker = "PP" + wordToBytes(to.uid) + wordToBytes(from.uid) + "HJ" +
                               longToBytes(0) + wideToUnits(u"ping");
    from.game->send(marker);
    std::vector<std::string> seen;
    for (auto frame = to.game->next(); frame; frame = to.game->next()) {
        if (frame->substr(2) == marker) return seen;
        seen.push_back(frame->substr(2));
    }
    ADD_FAILURE() << "the line did not come";
    return seen;
}

// The end of a game is told once the storage thread has stored it: the messages up to its
// "G0".
std::vector<std::string> untilEnded(Player& to) {
    std::vector<std::string> seen;
    for (auto frame = to.game->next(); frame; frame = to.game->next()) {
        seen.push_back(frame->substr(2));
        if (seen.back().starts_with("G0")) return seen;
    }
    ADD_FAILURE() << "the game did not end";
    return seen;
}

// Only the messages of a game ("G9", "G1", "PG", "G0").
std::vector<std::string> gameMessages(const std::vector<std::string>& messages) {
    std::vector<std::string> found;
    for (const std::string& m : messages)
        if (m.starts_with("G9") || m.starts_with("G1") || m.starts_with("PG") ||
            m.starts_with("G0"))
            found.push_back(m);
    return found;
}

std::string proposalBody(const Player& black, const Player& white, int mainMinutes, int periods) {
    wire::Terms t;
    t.blackUid = black.uid;
    t.whiteUid = white.uid;
    t.mainMinutes = mainMinutes;
    t.periods = periods;
    t.periodSeconds = 10;
    return wire::GameProposal{t, wire::kRatedGame}.body();
}

void propose(Player& from, const Player& to, const std::string& body) {
    from.game->send("PP" + wordToBytes(to.uid) + wordToBytes(from.uid) + "GF" + body);
}

std::string moveOf(std::uint16_t gid, int x, int y, bool black) {
    return wire::GameMove{gid, {{x, y}, black}, {0, 0}}.encode();
}

TEST(Play, AnAcceptedGameIsPlayedToResignationWithOnlyLegalMovesRelayed) {
    TestServer server;
    Player a = enter(server, "alice"), b = enter(server, "bob"), c = enter(server, "carol");
    for (Player* p : {&a, &b, &c}) seenBy(*p, *p);
    const std::string body = proposalBody(a, b, 30, 3);
    propose(a, b, body);
    b.game->send("G1" + body);
    const auto started = gameMessages(seenBy(a, b));
    ASSERT_EQ(started.size(), 2u);
    const auto start = wire::GameStart::tryDecode(started[0]);
    ASSERT_TRUE(start);
    EXPECT_EQ(gameMessages(seenBy(b, b)), started);
    EXPECT_EQ(gameMessages(seenBy(c, b)), std::vector{started[1]}) << "everybody hears of it";
    const std::uint16_t gid = start->gid;

    // Each move as (player, x, y); whether it reaches the opponent.
    struct Step {
        Player* player;
        int x, y;
        bool relayed;
        const char* what;
    };
    const Step steps[] = {
        {&b, 4, 4, false, "white out of turn"},
        {&a, 1, 2, true, ""},
        {&b, 4, 2, true, ""},
        {&a, 2, 1, true, ""},
        {&b, 3, 1, true, ""},
        {&a, 2, 3, true, ""},
        {&b, 3, 3, true, ""},
        {&a, 9, 9, true, ""},
        {&b, 2, 2, true, ""},
        {&a, 1, 2, false, "an occupied point"},
        {&a, 3, 2, true, "black takes the ko"},
        {&b, 2, 2, false, "white retakes at once"},
    };
    for (const Step& s : steps) {
        const bool black = s.player == &a;
        s.player->game->send(moveOf(gid, s.x, s.y, black));
        Player& opponent = black ? b : a;
        EXPECT_EQ(gameMessages(seenBy(opponent, *s.player)).size(), s.relayed ? 1u : 0u)
            << s.x << "," << s.y << " " << s.what;
        EXPECT_EQ(gameMessages(seenBy(*s.player, *s.player)).size(), s.relayed ? 1u : 0u);
    }

    const std::string forged = wire::GameChat{gid, 0, a.uid, wideToUnits(u"I resign")}.encode();
    const std::string own = wire::GameChat{gid, 0, b.uid, wideToUnits(u"good game")}.encode();
    b.game->send(forged);
    b.game->send(own);
    EXPECT_EQ(gameMessages(seenBy(a, b)), std::vector{own}) << "only the chat in his own name";
    EXPECT_EQ(gameMessages(seenBy(b, b)), std::vector{own}) << "the speaker gets his line";

    a.game->send(GameResult{gid, "B+R", '0', std::nullopt}.encode());
    EXPECT_TRUE(gameMessages(seenBy(b, a)).empty()) << "black cannot resign for white";
    b.game->send(GameResult{gid, "B+R", '1', std::nullopt}.encode());
    const std::string result = GameResult{gid, "B+R", 'X', std::nullopt}.encode();
    const std::string ended =
        wire::GameEnded{gid, wire::GameEnded::Decided{'B', false, false}}.encode();
    EXPECT_EQ(gameMessages(untilEnded(a)), (std::vector{result, ended}));
    EXPECT_EQ(gameMessages(untilEnded(b)), (std::vector{result, ended}));
    EXPECT_EQ(gameMessages(untilEnded(c)), std::vector{ended});
}

TEST(Play, AForgedAcceptanceStartsNothing) {
    TestServer server;
    Player a = enter(server, "alice"), b = enter(server, "bob"), c = enter(server, "carol");
    for (Player* p : {&a, &b, &c}) seenBy(*p, *p);
    const std::string body = proposalBody(a, b, 30, 3);
    b.game->send("G1" + body);  // nobody proposed
    propose(a, b, body);
    c.game->send("G1" + body);                      // a third player names the two
    b.game->send("G1" + proposalBody(a, b, 0, 3));  // other terms than proposed
    for (Player* p : {&a, &b, &c}) {
        EXPECT_TRUE(gameMessages(seenBy(*p, b)).empty());
        EXPECT_TRUE(gameMessages(seenBy(*p, c)).empty());
    }
}

TEST(Play, TheServerEndsASilentGameOnTime) {
    TestServer server(1, [](ServerConfig& c) { c.game.clockLag = std::chrono::milliseconds(100); });
    Player a = enter(server, "alice"), b = enter(server, "bob");
    const std::string body = proposalBody(a, b, 0, 1);  // one period of 10 seconds
    propose(b, a, body);
    const auto began = std::chrono::steady_clock::now();
    a.game->send("G1" + body);
    const auto g9 = a.game->nextWith("G9");
    ASSERT_TRUE(g9);
    const auto start = wire::GameStart::tryDecode(g9->substr(2));
    ASSERT_TRUE(start);
    const auto result = b.game->nextWith("PG", std::chrono::seconds(15));
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->substr(2), GameResult({start->gid, "W+T", 'X', std::nullopt}).encode());
    const auto g0 = a.game->nextWith("G0");
    ASSERT_TRUE(g0);
    EXPECT_EQ(g0->substr(2),
              wire::GameEnded({start->gid, wire::GameEnded::Decided{'W', false, false}}).encode());
}

TEST(Play, PairingStartsAGameBetweenTwoWaitingPlayers) {
    TestServer server;
    Player a = enter(server, "alice"), b = enter(server, "bob");
    a.game->send("GPX");
    b.game->send("GPX");
    const auto forA = a.game->nextWith("G9");
    const auto forB = b.game->nextWith("G9");
    ASSERT_TRUE(forA && forB);
    EXPECT_EQ(*forA, *forB);
    const auto start = wire::GameStart::tryDecode(forA->substr(2));
    EXPECT_EQ(start->gameType, wire::kFriendlyGame);
    EXPECT_TRUE((start->terms.blackUid == a.uid && start->terms.whiteUid == b.uid) ||
                (start->terms.blackUid == b.uid && start->terms.whiteUid == a.uid));
}

}  // namespace
}  // namespace veld::server::testing
