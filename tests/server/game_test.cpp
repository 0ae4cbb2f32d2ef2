// A game server: joins bound to community logins, the player list, and the relays.
#include <gtest/gtest.h>

#include "harness.h"
#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/wire.h"

namespace veld::server::testing {
namespace {

const std::string kZeroAddress(4, '\0');
const std::string kLoopbackAddress("\x01\x00\x00\x7F", 4);

// The 35-byte record of a new account (defaults) with this uid and address.
std::string defaultRecord(std::uint16_t uid, std::string_view name, const std::string& address) {
    // The byte count is 2 (uid) + 4 (address) + 10 (padded name) + five single bytes + 4 (long) +
    // five two-byte words = 35.
    return wordToBytes(uid) + address + padRight(name, 10) + "\x32" + "N" + "O" + "N" +
           longToBytes(0) + wordToBytes(0) + wordToBytes(0) + "\x64" + wordToBytes(1028) +
           wordToBytes(0) + wordToBytes(0);
}

// The code sits at offsets 2..3, right after the two-byte length prefix, the same place codeOf
// reads.
std::vector<std::string> framesWith(const Player& p, std::string_view code) {
    std::vector<std::string> out;
    for (const auto& f : p.joinFrames)
        if (f.substr(2, 2) == code) out.push_back(f);
    return out;
}

TEST(GameJoin, AnswersWithUidPrivilegeAndMailBoxThenNoticeAndOwnRecord) {
    TestServer server(1, [](ServerConfig& c) { c.game.notice = "welcome"; });
    const Player p = enter(server, "alice");
    const auto account = *server.storage().findAccount("alice");
    // Alone on the server, alice's player list is only her own record in "W3", so the join brings
    // exactly three frames.
    ASSERT_EQ(p.joinFrames.size(), 3u);
    // The body after "OK0" is 2 (uid) + 2 + 4 zero bytes + 4 (home topic id) = 12 bytes. Every
    // refusal below pads with the same 12 zeros.
    EXPECT_EQ(p.joinFrames[0], packFrame("OK0" + wordToBytes(p.uid) + wordToBytes(9) +
                                         std::string(4, '\0') + longToBytes(account.homeTopicId)));
    // Only a lower bound is checked, because storage assigns the id.
    EXPECT_GE(account.homeTopicId, 2u);
    EXPECT_EQ(p.joinFrames[1], packFrame("IXwelcome"));
    EXPECT_EQ(p.joinFrames[2], packFrame("W3" + defaultRecord(p.uid, "alice", kZeroAddress)));
}

TEST(GameJoin, NeedsALiveCommunityLogin) {
    TestServer server;
    TestClient stranger(server.gamePort());
    stranger.send(joinMessage("alice"));
    EXPECT_EQ(stranger.next(), packFrame("OK3" + std::string(12, '\0'))) << "nobody logged in";

    // It is held in a unique_ptr so reset can close the community connection in the middle of the
    // test, which ends the login.
    auto community = std::make_unique<TestClient>(server.communityPort());
    ASSERT_EQ(login(*community, "alice", "secret"), packFrame("PX0A"));
    community.reset();
    // Once the login has ended (the server learns of it on its own time) joins are refused.
    const std::string refused = packFrame("OK3" + std::string(12, '\0'));
    // Each try uses a new game connection. An early try may still be accepted before the server
    // notices the closed login, so the loop retries until "OK3" or until kWait runs out.
    std::optional<std::string> answer;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    do {
        TestClient late(server.gamePort());
        late.send(joinMessage("alice"));
        answer = late.next();
    } while (answer != refused && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(answer, refused);
}

TEST(GameJoin, RefusesAnAddressOtherThanTheLogins) {
    TestServer server;
    TestClient community(server.communityPort());
    ASSERT_EQ(login(community, "alice", "secret"), packFrame("PX0A"));
    TestClient elsewhere(server.gamePort(), "127.0.0.2");
    elsewhere.send(joinMessage("alice"));
    EXPECT_EQ(elsewhere.next(), packFrame("OK3" + std::string(12, '\0')));
}

TEST(GameJoin, SecondJoinOfTheSameAccountIsRefusedAsInUse) {
    // The first game connection stays open in p, so the account is still in use when the second
    // join arrives on the same server.
    TestServer server(1, [](ServerConfig& c) { c.game.joinWait = std::chrono::milliseconds(200); });
    const Player p = enter(server, "alice");
    TestClient second(server.gamePort());
    second.send(joinMessage("alice"));
    EXPECT_EQ(second.next(), packFrame("OK5" + std::string(12, '\0')));
}

// A login holds one join: nobody sharing the user's address can join as him on another
// server while he plays, and a user moving between servers is let in once his old
// connection has closed, even if the server he leaves learns of it a moment after his join.
TEST(GameJoin, ALoginIsOnOneGameServerAtATime) {
    TestServer server(2, [](ServerConfig& c) { c.game.joinWait = std::chrono::milliseconds(300); });
    Player p = enter(server, "alice");
    TestClient other(server.gamePort(1));
    other.send(joinMessage("alice"));
    // A join on the second server while the first still holds the login is answered "OK4", not the
    // "OK5" given on the same server.
    EXPECT_EQ(other.next(), packFrame("OK4" + std::string(12, '\0')));

    p.game->close();
    TestClient moved(server.gamePort(1));
    moved.send(joinMessage("alice"));
    // Only the three code characters after the length prefix are compared, since the rest carries
    // a fresh uid. No retry loop is used: the join must succeed on the first try.
    EXPECT_EQ(moved.next().value_or("").substr(2, 3), "OK0");
    // The first server let him go.
    TestClient back(server.gamePort(0));
    back.send(joinMessage("alice"));
    // Server 0 now refuses, because the login is held by server 1.
    EXPECT_EQ(back.next(), packFrame("OK4" + std::string(12, '\0')));
}

TEST(PlayerList, IsSplitAcrossW2AndW3AndOthersGetW1) {
    // With two records per message, carol's three-record list splits into alice and bob in "W2",
    // then her own record closing the list in "W3".
    TestServer server(1, [](ServerConfig& c) { c.game.playersPerMessage = 2; });
    Player a = enter(server, "alice");
    Player b = enter(server, "bob");
    Player c = enter(server, "carol");

    const auto w2 = framesWith(c, "W2");
    const auto w3 = framesWith(c, "W3");
    ASSERT_EQ(w2.size(), 1u);
    ASSERT_EQ(w3.size(), 1u);
    EXPECT_EQ(w2[0], packFrame("W2" + defaultRecord(a.uid, "alice", kZeroAddress) +
                               defaultRecord(b.uid, "bob", kZeroAddress)));
    EXPECT_EQ(w3[0], packFrame("W3" + defaultRecord(c.uid, "carol", kZeroAddress)));

    // "W1" carries a 34-byte record: the same uid, address, name and "\x32" as defaultRecord, then
    // the long moved ahead of "O" and one "N" fewer. With 2 bytes of length and 2 of code that
    // makes 38.
    const std::string w1 =
        packFrame("W1" + wordToBytes(c.uid) + kZeroAddress + padRight("carol", 10) + "\x32" + "N" +
                  longToBytes(0) + "O" + wordToBytes(0) + wordToBytes(0) + "\x64" +
                  wordToBytes(1028) + wordToBytes(0) + wordToBytes(0));
    EXPECT_EQ(w1.size(), 38u);
    // alice first gets bob's "W1" and then carol's. bob gets only carol's.
    ASSERT_TRUE(a.game->nextWith("W1"));  // bob's
    EXPECT_EQ(a.game->nextWith("W1"), w1);
    EXPECT_EQ(b.game->nextWith("W1"), w1);
}

TEST(PlayerList, ShowsAddressesToModeratorsOnly) {
    TestServer server;
    {
        TestClient c(server.communityPort());
        ASSERT_EQ(login(c, "mod", "secret"), packFrame("PX0A"));
    }
    // The login has just registered "mod". Privilege 10 is written straight into storage before
    // the game join, which reads it.
    auto account = *server.storage().findAccount("mod");
    account.privilege = 10;
    ASSERT_TRUE(server.storage().updateAccount(account));

    Player moderator = enter(server, "mod");
    Player member = enter(server, "alice");
    EXPECT_EQ(framesWith(moderator, "W3").at(0),
              packFrame("W3" + defaultRecord(moderator.uid, "mod", kLoopbackAddress)));
    const auto w1 = moderator.game->nextWith("W1");
    ASSERT_TRUE(w1);
    // Offsets 6..9 are the address: 2 bytes of length, 2 of code and 2 of uid come first.
    EXPECT_EQ(w1->substr(6, 4), kLoopbackAddress);
    const auto memberList = framesWith(member, "W3").at(0);
    // alice's "W3" begins with the moderator's record, and alice, who is not a moderator, sees
    // zeros in its address.
    EXPECT_EQ(memberList.substr(4 + 2, 4), kZeroAddress) << "the moderator's address is hidden";
}

TEST(PlayerList, LeavingAndDroppedPlayersAreAnnouncedWithWX) {
    TestServer server;
    Player a = enter(server, "alice");
    Player b = enter(server, "bob");
    Player c = enter(server, "carol");
    // carol's "W1" is still queued. nextWith skips it on the way to "WX".
    ASSERT_TRUE(a.game->nextWith("W1"));

    b.game->close();  // leaves
    EXPECT_EQ(a.game->nextWith("WX"), packFrame("WX" + wordToBytes(b.uid)));
    // "PP" with no uids is shorter than any relay. Dropping carol is announced with the same "WX"
    // as a leave.
    c.game->send("PP");  // too short: the server drops carol
    EXPECT_EQ(a.game->nextWith("WX"), packFrame("WX" + wordToBytes(c.uid)));
}

TEST(PeerRelay, DeliversUnchangedAndOnlyInTheSendersOwnName) {
    TestServer server;
    Player a = enter(server, "alice");
    Player b = enter(server, "bob");
    Player c = enter(server, "carol");
    const auto ua = wordToBytes(a.uid), ub = wordToBytes(b.uid), uc = wordToBytes(c.uid);

    // A relay is "PP", the target uid, the sender uid, a two-letter sub-code, then the payload.
    // bob's first "PP" must equal the seventh send, so none of the first six reached him.
    a.game->send("PP" + ub + uc + "FM" + "forged");                // in carol's name: dropped
    a.game->send("PP" + wordToBytes(999) + ua + "FMlost");         // nobody: dropped
    a.game->send("PP" + ub + ua + "VSchimes");                     // never relayed
    a.game->send("PP" + ub + ua + "SWwarning");                    // administrators only
    a.game->send("PP" + ub + ua + "FM" + std::string(2049, 'x'));  // longer than any line
    a.game->send("PP" + ub + ua + "ZZ");                           // a sub-code no client knows
    a.game->send("PP" + ub + ua + "FM" + wideToUnits(u"你好"));
    // wideToUnits gives the bytes of the text as the protocol carries it, and the relayed frame
    // must match byte for byte.
    EXPECT_EQ(b.game->nextWith("PP"), packFrame("PP" + ub + ua + "FM" + wideToUnits(u"你好")));
}

TEST(Broadcast, ReachesEveryClientFromModeratorsSpeakingForThemselves) {
    TestServer server;
    {
        TestClient c(server.communityPort());
        ASSERT_EQ(login(c, "mod", "secret"), packFrame("PX0A"));
    }
    auto account = *server.storage().findAccount("mod");
    account.privilege = 10;
    ASSERT_TRUE(server.storage().updateAccount(account));
    Player mod = enter(server, "mod");
    Player a = enter(server, "alice");
    const auto um = wordToBytes(mod.uid), ua = wordToBytes(a.uid);

    // The uid after "BB" is the speaker. A member's broadcast and a moderator's broadcast in
    // alice's name are both dropped, so the first "BB" each client sees is `real`, and it reaches
    // the moderator as well.
    a.game->send("BB" + ua + "XB" + wideToUnits(u"spam"));  // not a moderator
    mod.game->send("BB" + ua + "XB" + wideToUnits(u"forged"));
    const std::string real = "BB" + um + "XB" + wideToUnits(u"公告");
    mod.game->send(real);
    EXPECT_EQ(a.game->nextWith("BB"), packFrame(real));
    EXPECT_EQ(mod.game->nextWith("BB"), packFrame(real));
}

// Joins are limited per account (and per address) and minute: each one changes every
// player's list, and a client joining and leaving in a loop would flood them all.
TEST(GameJoin, JoinsPerMinuteAreLimited) {
    TestServer server(1, [](ServerConfig& c) {
        c.game.joinsPerAccountPerMinute = 2;
        c.game.joinWait = std::chrono::milliseconds(200);
    });
    TestClient community(server.communityPort());
    ASSERT_EQ(login(community, "alice", "secret"), packFrame("PX0A"));
    std::vector<std::string> answers;
    std::vector<std::unique_ptr<TestClient>> games;
    // Each client stays alive in games, so earlier connections remain open during the later joins.
    // The second join is refused as in use ("OK5"), and the third, past two joins a minute, gets
    // "OK4".
    for (int i = 0; i < 3; ++i) {
        games.push_back(std::make_unique<TestClient>(server.gamePort()));
        games.back()->send(joinMessage("alice"));
        answers.push_back(games.back()->next().value_or("").substr(2, 3));
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"OK0", "OK5", "OK4"}));
}

}  // namespace
}  // namespace veld::server::testing
