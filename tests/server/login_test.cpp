// The community server: logins and their answers, the game-server list, password changes and
// the friend and blocked lists.
#include <gtest/gtest.h>

#include "harness.h"
#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/wire.h"

namespace veld::server::testing {
namespace {

TEST(CommunityLogin, RegistersUnknownNameAndListsTheGameServers) {
    TestServer server(2);
    TestClient client(server.communityPort());
    // An unknown name with registration on becomes a new account and is answered PX0A.
    EXPECT_EQ(login(client, "alice", "secret"), packFrame("PX0A"));

    const auto cm = client.next();
    ASSERT_EQ(codeOf(cm), "CM");
    std::string expected = "CM";
    for (std::size_t i = 0; i < 2; ++i) {
        // Each game-server entry is four address bytes and the port word, then two nested frames
        // of hex-encoded UTF-16 text, the name being "Test " plus the server's index from 1.
        expected += std::string("\x01\x00\x00\x7F", 4) + wordToBytes(server.gamePort(i));
        expected += packFrame(wideToHex(u"Test " + std::u16string(1, u'1' + i)));
        expected += packFrame(wideToHex(u"Testing"));
    }
    EXPECT_EQ(*cm, packFrame(expected));

    const auto account = server.storage().findAccount("alice");
    ASSERT_TRUE(account);
    // The stored value starts with the argon2id prefix and the plain password appears nowhere in
    // it.
    EXPECT_EQ(account->passwordHash.rfind("$argon2id$", 0), 0u) << "stored as an argon2id hash";
    EXPECT_EQ(account->passwordHash.find("secret"), std::string::npos);

    // The account is kept: the same password logs in again, another one does not.
    client.close();
    TestClient again(server.communityPort());
    // A wrong password gets PX2 and leaves the connection open for a second try on it.
    EXPECT_EQ(login(again, "alice", "wrong"), packFrame("PX2"));
    EXPECT_EQ(login(again, "alice", "secret"), packFrame("PX0A"));
}

// Each case: a server set up one way, the answer a login gets.
struct Refusal {
    const char* what;
    int gameServers;
    // Null leaves the default configuration.
    std::function<void(ServerConfig&)> adjust;
    std::string name;
    // 31702 is the version every case but one sends, and the one that case treats as accepted.
    std::uint16_t version;
    char expected;
};

TEST(CommunityLogin, RefusalsCarryTheirResultCharacter) {
    const std::vector<Refusal> cases{
        {"maintenance", 1, [](ServerConfig& c) { c.community.maintenance = true; }, "bob", 31702,
         '7'},
        {"temporary accounts closed", 1,
         [](ServerConfig& c) {
             c.community.registration = Registration::Temporary;
             c.community.temporaryClosed = true;
         },
         "bob", 31702, 'C'},
        {"no game server", 0, nullptr, "bob", 31702, '4'},
        {"registration off", 1,
         [](ServerConfig& c) { c.community.registration = Registration::Off; }, "bob", 31702, '2'},
        {"reserved name", 1, nullptr, "sys", 31702, '3'},
        {"name with a control byte", 1, nullptr, std::string("b\x01ob"), 31702, '3'},
        {"other protocol version", 1, nullptr, "bob", 31701, '3'},
        {"a lead byte without its trail byte", 1, nullptr, std::string("bo\xA4"), 31702, '3'},
        {"bytes no character of code page 950 has", 1, nullptr, std::string("b\x80\xFF"), 31702,
         '3'},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh server, so no account or limit carries over from the one before.
        TestServer server(c.gameServers, c.adjust);
        TestClient client(server.communityPort());
        client.send(loginMessage(c.name, "secret", c.version));
        EXPECT_EQ(client.nextWith("PX"), packFrame(std::string("PX") + c.expected));
        // No refusal leaves an account behind, even when the name itself was acceptable.
        EXPECT_FALSE(server.storage().findAccount(c.name)) << "no account was made";
    }
}

TEST(CommunityLogin, MaintenanceAdmitsOnlyChiefAdministrators) {
    TestServer server;
    for (const char* name : {"chief", "member"}) {
        TestClient client(server.communityPort());
        // Both accounts are registered under the default configuration before maintenance is
        // turned on.
        ASSERT_EQ(codeOf(login(client, name, "secret")), "PX");
    }
    auto chief = *server.storage().findAccount("chief");
    chief.privilege = 13;
    ASSERT_TRUE(server.storage().updateAccount(chief));
    server.config().community.maintenance = true;
    // The maintenance flag is set on the configuration and then the server is restarted, after
    // which the checks below see it in force.
    server.restart();

    TestClient member(server.communityPort());
    // An ordinary member is refused with PX7 during maintenance.
    EXPECT_EQ(login(member, "member", "secret"), packFrame("PX7"));
    TestClient wrong(server.communityPort());
    EXPECT_EQ(login(wrong, "chief", "wrong"), packFrame("PX7")) << "no hint that chief is special";
    TestClient admitted(server.communityPort());
    // Only with privilege 13 and the right password does a login get through.
    EXPECT_EQ(login(admitted, "chief", "secret"), packFrame("PX0A"));
}

TEST(CommunityLogin, NameOnLineIsRefusedUntilThatLoginEnds) {
    TestServer server;
    auto first = std::make_unique<TestClient>(server.communityPort());
    ASSERT_EQ(login(*first, "carol", "secret"), packFrame("PX0A"));
    TestClient second(server.communityPort());
    EXPECT_EQ(login(second, "carol", "secret"), packFrame("PX1"));

    // Closing the first client ends its login only once the server sees the close, so the next
    // login may have to wait for that.
    first.reset();
    EXPECT_EQ(loginOnceFree(server, "carol", "secret"), packFrame("PX0A"));
}

TEST(CommunityLogin, RepeatedWrongPasswordsAreSlowedDown) {
    TestServer server(1, [](ServerConfig& c) {
        // One wrong password is let through without delay before slowing starts.
        c.throttle.freeAccountFailures = 1;
        c.throttle.firstDelay = 300ms;
    });
    {
        TestClient client(server.communityPort());
        ASSERT_EQ(login(client, "hank", "secret"), packFrame("PX0A"));
    }
    auto timed = [&](const char* password) {
        TestClient client(server.communityPort());
        const auto start = std::chrono::steady_clock::now();
        const auto answer = login(client, "hank", password);
        return std::pair{answer, std::chrono::steady_clock::now() - start};
    };
    // The first two wrong answers are checked for their result only, not for their time.
    EXPECT_EQ(timed("wrong1").first, packFrame("PX2"));
    EXPECT_EQ(timed("wrong2").first, packFrame("PX2"));
    // Past the free failure every answer waits, the right password's too.
    const auto [wrong, wrongTime] = timed("wrong3");
    EXPECT_EQ(wrong, packFrame("PX2"));
    // Past the free failure the answer waits at least the first delay.
    EXPECT_GE(wrongTime, 300ms);
    const auto [right, rightTime] = timed("secret");
    EXPECT_EQ(right, packFrame("PX0A"));
    // The delay grows: after three failures even the right password waits at least 600 ms, twice
    // the first delay.
    EXPECT_GE(rightTime, 600ms);
}

// Guessing one account's password from one address does not hold up its owner elsewhere.
TEST(CommunityLogin, GuessingFromOneAddressDoesNotHoldUpTheOwner) {
    TestServer server(1, [](ServerConfig& c) {
        c.throttle.freeAccountFailures = 1;
        c.throttle.firstDelay = 300ms;
    });
    {
        TestClient client(server.communityPort());
        ASSERT_EQ(login(client, "hank", "secret"), packFrame("PX0A"));
    }
    for (int i = 0; i < 3; ++i) {
        // Every guess comes from another address than the owner's.
        TestClient guesser(server.communityPort(), "127.0.0.2");
        EXPECT_EQ(login(guesser, "hank", "guess" + std::to_string(i)), packFrame("PX2"));
    }
    TestClient owner(server.communityPort());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(login(owner, "hank", "secret"), packFrame("PX0A"));
    // The owner's address has no failures of its own, so the login is answered within the first
    // delay.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms);
}

// A name that differs from an account's only in case is not given to a new account (it would
// pass for that player); logins still compare names exactly. Letters inside double-byte
// characters are not letters.
TEST(CommunityLogin, ANameDifferingOnlyInCaseIsNotRegistered) {
    TestServer server;
    // The second name is a two-byte character, lead 0xA4 with trail 0x61, followed by x.
    for (const std::string& name : {std::string("Alice"), std::string("\xA4\x61x")}) {
        TestClient client(server.communityPort());
        ASSERT_EQ(login(client, name, "secret"), packFrame("PX0A")) << name;
    }
    const std::pair<std::string, std::string> cases[] = {
        {"alice", "PX3"}, {"ALICE", "PX3"}, {"\xA4\x61X", "PX3"}, {"\xA4\x41x", "PX0A"}};
    for (const auto& [name, expected] : cases) {
        TestClient client(server.communityPort(), "127.0.0.2");
        EXPECT_EQ(login(client, name, "secret"), packFrame(expected)) << name;
    }
}

// One address registers only so many accounts an hour; other addresses and existing accounts
// are not held up by it.
TEST(CommunityLogin, RegistrationsPerAddressAreLimited) {
    TestServer server(1, [](ServerConfig& c) { c.community.registrationsPerAddressPerHour = 2; });
    for (const char* name : {"ann", "ben"}) {
        TestClient client(server.communityPort());
        EXPECT_EQ(login(client, name, "secret"), packFrame("PX0A")) << name;
    }
    // The third registration from the same address within the hour is refused with PX3 and makes
    // no account.
    TestClient third(server.communityPort());
    EXPECT_EQ(login(third, "cid", "secret"), packFrame("PX3"));
    EXPECT_FALSE(server.storage().findAccount("cid"));
    TestClient elsewhere(server.communityPort(), "127.0.0.2");
    // The same name registers from another address.
    EXPECT_EQ(login(elsewhere, "cid", "secret"), packFrame("PX0A"));
    TestClient known(server.communityPort());
    // An existing account still logs in from the address that reached its limit.
    EXPECT_EQ(login(known, "ann", "secret"), packFrame("PX0A"));
}

// With as many password checks waiting as allowed, a further login is refused at once ("try
// later") instead of queueing behind them; once they are done, logins go through again.
TEST(CommunityLogin, AFullHashQueueRefusesAtOnce) {
    TestServer server(1, [](ServerConfig& c) {
        c.passwords = PasswordLimits::interactive();  // a tenth of a second each
        c.hashThreads = 1;
        c.community.maxPendingHashes = 1;
    });
    std::vector<std::unique_ptr<TestClient>> clients;
    // All three logins are sent before any answer is read, so their password checks compete for
    // the one queue slot and hash thread.
    for (const char* name : {"eve", "fay", "gus"}) {
        clients.push_back(std::make_unique<TestClient>(server.communityPort()));
        clients.back()->send(loginMessage(name, "secret"));
    }
    int accepted = 0, busy = 0;
    for (auto& client : clients) {
        const auto answer = client->nextWith("PX");
        accepted += answer == packFrame("PX0A") ? 1 : 0;
        // PX4 is the busy answer given at once when the queue is full.
        busy += answer == packFrame("PX4") ? 1 : 0;
    }
    EXPECT_GE(accepted, 1);
    EXPECT_GE(busy, 1);
    // Every login is answered, either admitted or refused as busy; none is left hanging.
    EXPECT_EQ(accepted + busy, 3);
    TestClient later(server.communityPort());
    // Once the queue has drained, a new login is admitted again.
    EXPECT_EQ(login(later, "hal", "secret"), packFrame("PX0A"));
}

// A list is stored up to what a client can use (500 names); a longer one is not stored.
TEST(CommunityLogin, NameListsAreStoredUpToWhatAClientCanUse) {
    TestServer server;
    TestClient client(server.communityPort());
    ASSERT_EQ(login(client, "ivy", "secret"), packFrame("PX0A"));
    // 12000 bytes is the longest list stored; the one two bytes longer is refused and the earlier
    // list stays.
    const std::string longest(12000, 'a');
    client.send("QFS" + longest);
    client.send("QFQ");
    EXPECT_EQ(client.nextWith("QF"), packFrame("QF" + longest));
    client.send("QFS" + longest + "bb");
    client.send("QFQ");
    EXPECT_EQ(client.nextWith("QF"), packFrame("QF" + longest)) << "the longer list was stored";
}

// Password changes beyond the account's allowance are dropped without a reply.
TEST(CommunityLogin, PasswordChangesAreLimited) {
    TestServer server(1, [](ServerConfig& c) { c.community.passwordChangesPerHour = 1; });
    TestClient client(server.communityPort());
    ASSERT_EQ(login(client, "dora", "secret"), packFrame("PX0A"));
    // US carries the account name and the new password, each padded to 10 bytes; the change is
    // echoed back as it was sent.
    client.send("US" + padRight("dora", 10) + padRight("second", 10));
    EXPECT_EQ(client.nextWith("US"),
              packFrame("US" + padRight("dora", 10) + padRight("second", 10)));
    client.send("US" + padRight("dora", 10) + padRight("third", 10));
    // The next message being the QX reply shows that no US reply came in between.
    client.send("QXQ");
    EXPECT_EQ(client.next(), packFrame("QX")) << "no reply to the second change";
    client.close();
    // The first change holds.
    EXPECT_EQ(loginOnceFree(server, "dora", "second"), packFrame("PX0A"));
}

TEST(CommunityLogin, FramesSentWithTheLoginAreAnsweredAfterIt) {
    TestServer server;
    TestClient client(server.communityPort());
    // The login and a QXQ frame arrive in one write; the answers come in order as PX, the
    // game-server list CM, then QX.
    client.sendBytes(packFrame(loginMessage("dave", "secret")) + packFrame("QXQ"));
    EXPECT_EQ(codeOf(client.next()), "PX");
    EXPECT_EQ(codeOf(client.next()), "CM");
    EXPECT_EQ(client.next(), packFrame("QX"));
}

TEST(CommunityLogin, RequestsBeforeLoginCloseTheConnection) {
    TestServer server;
    TestClient client(server.communityPort());
    // A request before any login closes the connection instead of being answered.
    client.send("QXQ");
    EXPECT_TRUE(client.waitClosed());
}

TEST(PasswordChange, ChangesOnlyTheOwnPassword) {
    TestServer server;
    {
        TestClient other(server.communityPort());
        ASSERT_EQ(login(other, "erin", "secret"), packFrame("PX0A"));
    }
    TestClient client(server.communityPort());
    ASSERT_EQ(login(client, "frank", "secret"), packFrame("PX0A"));
    ASSERT_EQ(codeOf(client.next()), "CM");

    // Another account's password, and a password of one byte: no reply, nothing changes.
    client.send("USerin      hacked    ");
    client.send("USfrank     x         ");
    client.send("USfrank     newpass   ");
    // Only the valid change is echoed; the two before it got no reply at all.
    EXPECT_EQ(client.next(), packFrame("USfrank     newpass   "));

    client.close();
    // Frank's old password no longer works and the new one does, while erin's password is the same
    // as before.
    for (auto [name, password, answer] : {std::tuple{"frank", "secret", "PX2"},
                                          {"frank", "newpass", "PX0A"},
                                          {"erin", "hacked", "PX2"},
                                          {"erin", "secret", "PX0A"}}) {
        TestClient check(server.communityPort());
        EXPECT_EQ(login(check, name, password), packFrame(answer)) << name << " " << password;
    }
}

TEST(NameLists, AreStoredAndSurviveARestart) {
    TestServer server;
    // The friend list is UTF-16 units with CR LF between the names.
    const std::string friends = wideToUnits(u"小明\r\nbob");
    const std::string blocked = wideToUnits(u"mallory");
    {
        TestClient client(server.communityPort());
        ASSERT_EQ(login(client, "gina", "secret"), packFrame("PX0A"));
        client.send("QFQ");
        EXPECT_EQ(client.nextWith("QF"), packFrame("QF")) << "empty before anything is stored";
        client.send("QFS" + friends);
        client.send("QXS" + blocked + "x");  // an odd last byte is no code unit
        client.send("QFQ");
        EXPECT_EQ(client.nextWith("QF"), packFrame("QF" + friends));
    }
    // Both lists survive the restart, since they are read back from storage afterwards.
    server.restart();
    TestClient client(server.communityPort());
    ASSERT_EQ(login(client, "gina", "secret"), packFrame("PX0A"));
    client.send("QXQ");
    client.send("QFQ");
    // The blocked list comes back without the trailing odd byte, which was dropped rather than
    // stored.
    EXPECT_EQ(client.nextWith("QX"), packFrame("QX" + blocked));
    EXPECT_EQ(client.nextWith("QF"), packFrame("QF" + friends));
}

TEST(NameLists, TemporaryAccountsKeepNone) {
    TestServer server(1,
                      [](ServerConfig& c) { c.community.registration = Registration::Temporary; });
    TestClient client(server.communityPort());
    // A temporary account's login is answered PX0Z instead of PX0A.
    ASSERT_EQ(login(client, "guest", "secret"), packFrame("PX0Z"));
    client.send("QFS" + wideToUnits(u"bob"));
    client.send("QFQ");
    // The list stored by the temporary account is not kept, so the query returns it empty.
    EXPECT_EQ(client.nextWith("QF"), packFrame("QF"));
}

}  // namespace
}  // namespace veld::server::testing
