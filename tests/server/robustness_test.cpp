// Hostile or broken clients cost only their own connection; a client that stops reading is cut
// off before its queue grows without bound.
#include <gtest/gtest.h>

#include "harness.h"
#include "protocol/frame.h"
#include "protocol/wire.h"

namespace veld::server::testing {
namespace {

struct BadInput {
    const char* what;
    bool game;  // sent to the game server (else the community server)
    std::string bytes;
};

std::string floodOf(std::string_view message, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += packFrame(message);
    return out;
}

TEST(Robustness, MalformedFramesCloseOnlyTheirConnection) {
    TestServer server;
    Player bystander = enter(server, "alice");
    const auto me = wordToBytes(bystander.uid);

    const std::vector<BadInput> cases{
        {"length beyond the frame limit", false, std::string("\xFF\xFE", 2) + "UG"},
        {"length beyond the frame limit", true, std::string("\xFF\xFF", 2) + "UG"},
        {"frame too short for a code", false, std::string("\x00\x01", 2) + "U"},
        {"login too short for its layout", false, packFrame("UG" + wordToBytes(31702) + "bob")},
        {"join too short for its layout", true, packFrame("UGbob")},
        {"unknown code before login", false, packFrame("ZZ")},
        {"unknown code before join", true, packFrame("BB")},
        {"frames piling up behind a login", false,
         packFrame(loginMessage("bob", "secret")) + floodOf("QXQ", 100)},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        TestClient hostile(c.game ? server.gamePort() : server.communityPort());
        hostile.sendBytes(c.bytes);
        EXPECT_TRUE(hostile.waitClosed());
    }
    // A joined player who sends faster than the frame rate allows.
    Player flooder = enter(server, "dave");
    flooder.game->sendBytes(
        floodOf("PP" + wordToBytes(999) + wordToBytes(flooder.uid) + "FM", 400));
    EXPECT_TRUE(flooder.game->waitClosed());

    // The bystander still talks to both servers.
    bystander.game->send("PP" + me + me + "FMhello");
    EXPECT_EQ(bystander.game->nextWith("PP"), packFrame("PP" + me + me + "FMhello"));
    bystander.community->send("QXQ");
    EXPECT_EQ(bystander.community->nextWith("QX"), packFrame("QX"));
    TestClient newcomer(server.communityPort());
    EXPECT_EQ(login(newcomer, "carol", "secret"), packFrame("PX0A"));
}

TEST(Robustness, ConnectionsPerAddressAreLimited) {
    TestServer server(1, [](ServerConfig& c) { c.transport.maxConnectionsPerAddress = 2; });
    TestClient first(server.communityPort()), second(server.communityPort());
    TestClient third(server.communityPort());
    EXPECT_TRUE(third.waitClosed());
    TestClient otherAddress(server.communityPort(), "127.0.0.2");
    EXPECT_EQ(login(otherAddress, "alice", "secret"), packFrame("PX0A"));
    EXPECT_EQ(login(first, "bob", "secret"), packFrame("PX0A"));
}

// An address that opens connections faster than its allowance gets the extra ones closed at
// once; other addresses are not affected.
TEST(Robustness, NewConnectionsPerAddressAreRateLimited) {
    TestServer server(1, [](ServerConfig& c) {
        c.transport.connectionsPerSecondPerAddress = 0.1;
        c.transport.connectionBurst = 2;
    });
    TestClient first(server.communityPort()), second(server.communityPort());
    TestClient third(server.communityPort());
    EXPECT_TRUE(third.waitClosed());
    EXPECT_EQ(login(first, "alice", "secret"), packFrame("PX0A"));
    TestClient elsewhere(server.communityPort(), "127.0.0.2");
    EXPECT_EQ(login(elsewhere, "bob", "secret"), packFrame("PX0A"));
}

// A client that floods another with relayed messages loses its own messages, the addressee
// keeps his connection: relayed traffic takes only half of an addressee's queue.
TEST(Robustness, AFloodToASlowReaderCostsTheFlooderNotTheReader) {
    TestServer server(1, [](ServerConfig& c) {
        c.transport.writeQueueLimit = 400 * 1024;
        c.transport.socketSendBuffer = 8 * 1024;
    });
    Player sender = enter(server, "alice");
    Player sleeper;
    sleeper.community = std::make_unique<TestClient>(server.communityPort());
    ASSERT_EQ(login(*sleeper.community, "bob", "secret"), packFrame("PX0A"));
    sleeper.game = std::make_unique<TestClient>(server.gamePort(), "127.0.0.1", 4096);
    sleeper.game->send(joinMessage("bob"));
    const auto ok = sleeper.game->nextWith("OK");
    ASSERT_TRUE(ok);
    const auto uid = wordToBytes(bytesToWord(ok->substr(5, 2)));
    const auto me = wordToBytes(sender.uid);

    // While bob reads nothing, 12 records of 60 KB (720 KB) go his way: far more than his
    // queue takes from others and than the socket buffers hold.
    const std::string record = "PP" + uid + me + "OB" + std::string(60000, 'x');
    for (int i = 0; i < 12; ++i) sender.game->send(record);
    // The sender is still served, so the flood has been handled.
    sender.game->send("PP" + me + me + "FMstill");
    EXPECT_EQ(sender.game->nextWith("PP"), packFrame("PP" + me + me + "FMstill"));

    // Bob now reads: he gets part of the flood, then a message sent after it.
    int records = 0;
    while (const auto frame = sleeper.game->next(std::chrono::milliseconds(500)))
        if (frame->substr(2, 2) == "PP") ++records;
    EXPECT_GT(records, 0);
    EXPECT_LT(records, 12) << "the addressee's queue took the whole flood";
    sender.game->send("PP" + uid + me + "FMafter");
    EXPECT_EQ(sleeper.game->nextWith("PP"), packFrame("PP" + uid + me + "FMafter"));
    EXPECT_FALSE(sender.game->nextWith("WX", std::chrono::milliseconds(200)).has_value())
        << "somebody was cut off";
}

// Bytes are budgeted as well as frames: a client that sends faster than the byte budget allows
// is disconnected, whatever the number of its frames.
TEST(Robustness, ASenderBeyondItsByteBudgetIsDisconnected) {
    TestServer server(1, [](ServerConfig& c) { c.session.byteBurst = 100 * 1024; });
    Player alice = enter(server, "alice");
    Player bob = enter(server, "bob");
    const auto ua = wordToBytes(alice.uid);
    const std::string record = "PP" + ua + ua + "OB" + std::string(60000, 'x');
    alice.game->send(record);
    alice.game->send(record);
    EXPECT_TRUE(alice.game->waitClosed());
    EXPECT_EQ(bob.game->nextWith("WX"), packFrame("WX" + ua));
}

// The database holds password hashes: the folder the server makes is its user's alone, the
// database file too, also one that an earlier version left readable by everyone.
TEST(Robustness, TheDataFilesAreTheServersUsersAlone) {
    namespace fs = std::filesystem;
    TestServer server(1, [](ServerConfig& c) { c.dataDir /= "inner"; });
    const fs::path folder = server.config().dataDir;
    const fs::path database = folder / "veld.db";
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(database).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    server.stop();
    fs::permissions(database, fs::perms::others_read | fs::perms::group_read,
                    fs::perm_options::add);
    server.restart();
    EXPECT_EQ(fs::status(database).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// --database puts the store where the operator says; a kind of database the server does not
// know stops the start with a reason.
TEST(Robustness, TheDatabaseOptionChoosesTheStore) {
    namespace fs = std::filesystem;
    headless::TemporaryFolder elsewhere;
    const fs::path file = elsewhere.path() / "accounts.db";
    TestServer server(1, [&](ServerConfig& c) {
        c.database = "sqlite:";
        c.database += file.string();
    });
    TestClient client(server.communityPort());
    EXPECT_EQ(login(client, "alice", "secret"), packFrame("PX0A"));
    EXPECT_TRUE(server.storage().findAccount("alice"));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(server.config().dataDir / "veld.db"));

    try {
        TestServer unknown(1, [](ServerConfig& c) { c.database = "postgresql://localhost/veld"; });
        ADD_FAILURE() << "a server started on an unknown kind of database";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("postgresql"), std::string::npos) << e.what();
    }
}

// A full server closes its oldest connection that has not logged in to admit a new one: idle
// connections cannot keep honest users out.
TEST(Robustness, AFullServerMakesRoomByClosingTheOldestIdleConnection) {
    TestServer server(1, [](ServerConfig& c) { c.transport.maxConnections = 3; });
    Player alice = enter(server, "alice");  // bound on both servers
    TestClient first(server.communityPort(), "127.0.0.2");
    TestClient second(server.communityPort(), "127.0.0.3");
    TestClient honest(server.communityPort(), "127.0.0.4");
    EXPECT_EQ(login(honest, "bob", "secret"), packFrame("PX0A"));
    EXPECT_TRUE(first.waitClosed());
    // Alice's login was bound: it stays.
    alice.community->send("QXQ");
    EXPECT_EQ(alice.community->nextWith("QX"), packFrame("QX"));
}

}  // namespace
}  // namespace veld::server::testing
