// Self-introductions on the community server: asked for by name, stored only under the
// connection's own account, cut as the client cuts them, uncut for dummy users, and not kept
// for temporary accounts.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "harness.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "wire/messages/player_info.h"

namespace veld::server::testing {
namespace {

void ask(TestClient& client, std::string_view name) {
    client.send(wire::IntroductionRequest{std::string(name)}.encode());
}

void store(TestClient& client, std::string_view name, std::string units, bool dummy = false) {
    client.send(wire::IntroductionStore{dummy, std::string(name), std::move(units)}.encode());
}

std::string reply(std::string_view name, std::string units) {
    return packFrame(wire::Introduction{std::string(name), std::move(units)}.encode());
}

TEST(Introductions, AreStoredByTheirOwnerOnlyAndCutAsTheClientCutsThem) {
    TestServer server;
    TestClient alice(server.communityPort());
    ASSERT_EQ(login(alice, "alice", "secret"), packFrame("PX0A"));
    TestClient bob(server.communityPort());
    ASSERT_EQ(login(bob, "bob", "secret"), packFrame("PX0A"));

    ask(bob, "alice");
    EXPECT_EQ(bob.nextWith("QS"), reply("alice", "")) << "none written yet";

    // 600 units and an odd byte: 500 units are kept.
    const std::string text = wideToUnits(std::u16string(600, u'棋'));
    store(alice, "alice", text + "x");
    ask(alice, "alice");
    EXPECT_EQ(alice.nextWith("QS"), reply("alice", text.substr(0, 1000)));

    // Nobody stores under another's name, nor a dummy's introduction for a member; a name that
    // is no account gets no answer.
    store(bob, "alice", wideToUnits(u"forged"));
    store(alice, "alice", wideToUnits(u"dummy"), true);
    ask(alice, "nobody");
    ask(bob, "alice");
    EXPECT_EQ(bob.nextWith("QS"), reply("alice", text.substr(0, 1000)));
    ask(alice, "alice");
    EXPECT_EQ(alice.nextWith("QS"), reply("alice", text.substr(0, 1000)));

    // The padded name field of the client is the account's own.
    const std::string shorter = wideToUnits(u"hello");
    store(alice, "alice     ", shorter);
    ask(alice, "alice");
    EXPECT_EQ(alice.nextWith("QS"), reply("alice", shorter));
}

TEST(Introductions, ADummyUsersIsStoredUncut) {
    TestServer server;
    {
        TestClient first(server.communityPort());
        ASSERT_EQ(login(first, "dummy", "secret"), packFrame("PX0A"));
    }
    Account dummy = *server.storage().findAccount("dummy");
    dummy.userType = 'D';
    ASSERT_TRUE(server.storage().updateAccount(dummy));
    // The first login ends when the server sees its connection close.
    std::unique_ptr<TestClient> again;
    std::optional<std::string> answer;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    do {
        again = std::make_unique<TestClient>(server.communityPort());
        answer = login(*again, "dummy", "secret");
    } while (answer == packFrame("PX1") && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(answer, packFrame("PX0A"));
    TestClient& client = *again;

    const std::string text = wideToUnits(std::u16string(1500, u'a'));
    store(client, "dummy", text, true);
    ask(client, "dummy");
    EXPECT_EQ(client.nextWith("QS"), reply("dummy", text));
}

TEST(Introductions, TemporaryAccountsStoreNone) {
    TestServer server(1,
                      [](ServerConfig& c) { c.community.registration = Registration::Temporary; });
    TestClient client(server.communityPort());
    ASSERT_EQ(login(client, "guest", "secret"), packFrame("PX0Z"));
    store(client, "guest", wideToUnits(u"hello"));
    ask(client, "guest");
    EXPECT_EQ(client.nextWith("QS"), reply("guest", ""));
}

}  // namespace
}  // namespace veld::server::testing
