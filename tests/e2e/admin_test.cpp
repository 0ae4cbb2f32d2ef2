// The chief administrator's commands against the real server: the system report, a system
// broadcast, the lobby's list colours and a poll reach everybody from an account of privilege
// 13 and do nothing from one of 7; a stop from the client ends the server with the game in
// progress stored as adjourned, and a restart is told by the exit status.
#include <csignal>

#include "e2e/e2e_harness.h"
#include "protocol/codepage.h"
#include "protocol/wire.h"
#include "wire/messages/admin.h"
#include "wire/messages/play.h"
#include "wire/messages/topics.h"

namespace veld::e2e {
namespace {

struct Administration : EndToEnd {
    // Frames the player sent before are all handled once the board's root comes back.
    bool handled(Player& p) {
        const std::size_t before = p.framesWith(Link::Game, "TA").size();
        p.client.sendToServer(wire::TopicIdMessage{"TA", 1}.encode());
        return waitFor([&] { return p.framesWith(Link::Game, "TA").size() > before; });
    }
    static void sendAll(Player& p) {
        p.client.sendToServer("SE");
        p.client.sendToServer("SB" + wideToUnits(u"今晚維修"));
        p.client.sendToServer(wire::ListColours{0x00C0FFEE, 0x00BADA55}.encode());
        p.client.sendToServer("RT" + wideToUnits(u"延長讀秒?"));
    }
};

TEST_F(Administration, TheChiefAdministratorsCommandsAndACleanStop) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    {
        Player boss(loop_, communityPort()), seven(loop_, communityPort());
        ASSERT_NO_FATAL_FAILURE(joinAs(boss, u"boss", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(seven, u"seven", u"secret"));
        EXPECT_EQ(stopServer(SIGTERM), 0);
    }
    {
        const auto storage = openStore();
        ASSERT_TRUE(storage);
        ASSERT_TRUE(setPrivilege(*storage, "boss", 13));
        ASSERT_TRUE(setPrivilege(*storage, "seven", 7));
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    {
        Player boss(loop_, communityPort()), seven(loop_, communityPort());
        Player alice(loop_, communityPort()), bob(loop_, communityPort());
        ASSERT_NO_FATAL_FAILURE(joinAs(boss, u"boss", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(seven, u"seven", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));

        // From privilege 7: nothing, for nobody.
        sendAll(seven);
        ASSERT_TRUE(handled(seven));
        ASSERT_TRUE(handled(alice));
        EXPECT_TRUE(seven.framesWith(Link::Game, "SE").empty());
        for (const char* code : {"SB", "WC", "ML"})
            EXPECT_TRUE(alice.framesWith(Link::Game, code).empty()) << code;

        // From privilege 13: the report to him, the rest to everybody.
        sendAll(boss);
        ASSERT_TRUE(waitFor([&] {
            return !boss.framesWith(Link::Game, "SE").empty() &&
                   !alice.framesWith(Link::Game, "SB").empty() &&
                   !alice.framesWith(Link::Game, "WC").empty() &&
                   !alice.framesWith(Link::Game, "ML").empty();
        }));
        const auto report =
            wire::SystemReport::tryDecode(boss.framesWith(Link::Game, "SE")[0].substr(2));
        ASSERT_TRUE(report);
        EXPECT_EQ(report->counters[0], 4) << "logins since the start";
        EXPECT_EQ(report->counters[15], 6) << "logins in all, the first run's included";
        EXPECT_EQ(alice.framesWith(Link::Game, "SB")[0],
                  packFrame("SB" + wideToUnits(u"今晚維修")));
        EXPECT_EQ(alice.framesWith(Link::Game, "WC")[0],
                  packFrame(wire::ListColours{0x00C0FFEE, 0x00BADA55}.encode()));
        EXPECT_NE(alice.framesWith(Link::Game, "ML")[0].find(wideToBig5(u"延長讀秒?")),
                  std::string::npos);

        // A game in progress, then the stop from the client.
        ASSERT_TRUE(seeEachOther(alice, bob));
        const std::uint16_t gid = startGame(alice, bob);
        ASSERT_NE(gid, 0);
        ASSERT_NO_FATAL_FAILURE(move(alice, bob, gid, 4, 4, true, 1));
        seven.client.sendToServer("XQkem3185qz");
        ASSERT_TRUE(handled(seven));
        EXPECT_TRUE(serverRunning());
        boss.client.sendToServer("XQkem3185qz");
        EXPECT_EQ(stopServer(0), 0) << "the server ends by itself";
    }
    {
        const auto storage = openStore();
        ASSERT_TRUE(storage);
        const auto games = storage->playerGames(storage->findAccount("alice")->id, 0, 10);
        ASSERT_EQ(games.games.size(), 1u);
        EXPECT_EQ(games.games[0].result, "W+S") << "adjourned, white to move";
    }

    // After a restart, the colours come with the join; a restart asked for ends with 3.
    ASSERT_NO_FATAL_FAILURE(startServer());
    Player boss(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(boss, u"boss", u"secret"));
    ASSERT_TRUE(waitFor([&] { return !boss.framesWith(Link::Game, "WC").empty(); }));
    boss.client.sendToServer("XQdorel5937qm");
    EXPECT_EQ(stopServer(0), 3);
}

}  // namespace
}  // namespace veld::e2e
