// Calls of the store run off the servers' threads and return later. What a connection sends
// meanwhile waits for the answer, others are told of a change only once it is stored, and a
// connection that goes meanwhile leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "game_service_fixture.h"
#include "server/community/community_service.h"
#include "wire/messages/join.h"

namespace veld::server::testing {
namespace {

struct Connection {
    std::shared_ptr<RecordingLink> link;
    std::shared_ptr<ConnectionHandler> handler;
    std::uint16_t uid = 0;

    void send(const std::string& message) { handler->onBytes(packFrame(message)); }
    void sendTogether(const std::vector<std::string>& messages) {
        std::string bytes;
        for (const std::string& m : messages) bytes += packFrame(m);
        handler->onBytes(bytes);
    }
    // The transport's part: the link closes, then the handler hears of it.
    void close() {
        link->close();
        handler->onClosed();
    }
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (const std::string& m : link->sent) out.push_back(m.substr(0, 2));
        return out;
    }
};

std::string joinFrame(const std::string& name) {
    return "UG" + padRight(name, 10) + wordToBytes(1028) + "A";
}

class StoreCalls : public ::testing::Test {
  protected:
    StoreCalls() {
        std::string error;
        storage_ = SqliteStorage::open(":memory:", error);
        if (!storage_) throw std::runtime_error(error);
        game_ = std::make_unique<GameService>(*storage_, registry_, scheduler_, GameConfig{});
    }

    Connection connect(Service& service, const std::string& address) {
        Connection c;
        c.link = std::make_shared<RecordingLink>(address);
        c.handler = service.open(c.link);
        return c;
    }

    // An account logged in on the community server from its own address.
    std::string loggedIn(const std::string& name) {
        if (!storage_->findAccount(name)) {
            Account a;
            a.name = name;
            a.passwordHash = "$argon2id$x";
            EXPECT_TRUE(storage_->createAccount(a));
        }
        const std::string address = "10.0.0." + std::to_string(++addresses_);
        EXPECT_TRUE(registry_.tryAdd(name, address));
        return address;
    }

    Connection joined(const std::string& name) {
        Connection c = connect(*game_, loggedIn(name));
        c.send(joinFrame(name));
        scheduler_.run();
        const auto ok = c.link->with("OK");
        EXPECT_TRUE(ok.size() == 1 && ok[0][2] == '0') << name << " was not joined";
        if (!ok.empty()) c.uid = bytesToWord(ok[0].substr(3, 2));
        c.link->sent.clear();
        return c;
    }

    InMemoryLoginRegistry registry_;
    ManualScheduler scheduler_{true};
    std::unique_ptr<SqliteStorage> storage_;
    std::unique_ptr<GameService> game_;

  private:
    int addresses_ = 0;
};

// While the joining account is read nobody hears of the join; when its connection has gone by
// the time the read returns, the join is dropped and the login's token is free at once (a
// token kept would leave the next join waiting for it).
TEST_F(StoreCalls, AJoinGoneBeforeItsAccountIsReadLeavesNoTrace) {
    Connection alice = joined("alice");
    const std::string address = loggedIn("bob");
    Connection first = connect(*game_, address);
    first.send(joinFrame("bob"));
    EXPECT_TRUE(first.link->sent.empty()) << "answered before the account was read";
    first.close();
    scheduler_.run();
    EXPECT_TRUE(first.link->sent.empty());
    EXPECT_TRUE(alice.link->sent.empty()) << "a join that was dropped was announced";

    Connection second = connect(*game_, address);
    second.send(joinFrame("bob"));
    scheduler_.run();
    const auto ok = second.link->with("OK");
    ASSERT_EQ(ok.size(), 1u) << "the dropped join kept the login's token";
    EXPECT_EQ(ok[0].substr(0, 3), "OK0");
    EXPECT_EQ(alice.codes(), std::vector<std::string>{"W1"});
}

// Frames that follow a player's own change wait until everybody has been told of it, so every
// other player sees them in the order they were sent.
TEST_F(StoreCalls, FramesAfterAPlayersChangeFollowItsAnnouncement) {
    Connection alice = joined("alice"), bob = joined("bob");
    alice.link->sent.clear();
    const std::string wish = "PC3" + wordToBytes(alice.uid) + "X";
    const std::string hello = "PP" + wordToBytes(bob.uid) + wordToBytes(alice.uid) + "FMhello";
    alice.sendTogether({wish, hello});
    EXPECT_TRUE(bob.link->sent.empty()) << "told before the store had it";
    scheduler_.run();
    EXPECT_EQ(std::vector(bob.link->sent.begin(), bob.link->sent.end()),
              (std::vector<std::string>{wish, hello}));
    EXPECT_EQ(storage_->findAccount("alice")->playWish, 'X');
}

// A change whose write returns after the player has left is stored (his next join lists it),
// but nobody is told of a player who is gone.
TEST_F(StoreCalls, AChangeStoredAfterThePlayerLeftIsNotAnnounced) {
    Connection alice = joined("alice"), bob = joined("bob");
    ASSERT_TRUE(game_->playerChanges().changeRank(alice.uid, 126));
    alice.send("PC3" + wordToBytes(alice.uid) + "=");
    alice.close();
    scheduler_.run();
    const auto stored = storage_->findAccount("alice");
    EXPECT_EQ(stored->rankCode, 126);
    EXPECT_EQ(stored->playWish, '=');
    EXPECT_EQ(bob.codes(), std::vector<std::string>{"WX"});
}

// Two registrations of one name in different cases, both past their password hash before either
// account is stored: one account is made, the other login is refused as an unusable name.
TEST_F(StoreCalls, RegistrationsOfANameInTwoCasesAtOnceMakeOneAccount) {
    CommunityConfig config;
    config.passwords = PasswordLimits::minimal();
    config.gameServers.push_back({"127.0.0.1", 1, u"game", u"test"});
    CommunityService community(*storage_, registry_, scheduler_, config);
    Connection upper = connect(community, "10.0.1.1"), lower = connect(community, "10.0.1.2");
    for (auto [c, name] : {std::pair{&upper, "Carol"}, {&lower, "carol"}})
        c->send(wire::LoginRequest{wire::kProtocolVersion, name, "secret", 1028, 0}.encode());
    scheduler_.run();

    std::vector<std::string> answers{upper.link->with("PX").at(0), lower.link->with("PX").at(0)};
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"PX0A", "PX3"}));
    EXPECT_NE(storage_->findAccount("Carol").has_value(),
              storage_->findAccount("carol").has_value());
}

}  // namespace
}  // namespace veld::server::testing
