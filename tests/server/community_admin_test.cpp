// The community server's administration: the chief administrator's requests ("UQ", "BI", "BN",
// "UD", "US" of another account) and who may send them, and the bars at login. The service runs
// without sockets on an in-memory store; accounts are logged in through their real "UG".
#include <gtest/gtest.h>

#include "game_service_fixture.h"
#include "harness.h"
#include "protocol/codepage.h"
#include "server/auth/passwords.h"
#include "server/community/community_service.h"
#include "server/core/wall_clock.h"
#include "wire/messages/admin.h"

namespace veld::server::testing {
namespace {

// Expected answers are compared byte for byte with what the service sends, so every piece of
// Chinese text in them goes through the same wideToBig5 conversion the replies use.
std::string cp950(std::u16string_view text) {
    return wideToBig5(text);
}

// The "UQ" answer of this name and text.
std::string answer(std::string_view name, std::u16string_view what) {
    // The name's bytes are kept as they are and only the text is converted. An empty name gives
    // "UQ" followed directly by the converted text, which is the shape of the not-found answers.
    std::string text(name);
    text += cp950(what);
    return wire::CodeText{"UQ", text}.encode();
}

// Each test gets a fresh fixture with its own in-memory store, registry and scheduler, so
// accounts, bars and counters never carry over from one test to another.
class CommunityAdmin : public ::testing::Test {
  protected:
    struct Connection {
        std::shared_ptr<RecordingLink> link;
        std::shared_ptr<ConnectionHandler> handler;
    };

    CommunityAdmin() {
        std::string error;
        // ":memory:" opens an SQLite database that lives only as long as this fixture. A failed
        // open is thrown, so the test stops in the constructor instead of running on a null store.
        storage_ = SqliteStorage::open(":memory:", error);
        if (!storage_) throw std::runtime_error(error);
        CommunityConfig config;
        config.passwords = PasswordLimits::minimal();
        config.gameServers = {{"127.0.0.1", 40015, u"甲", u"Veld"}};
        // The stop request only counts its calls, so a test can check how many requests reached
        // the stop without stopping anything.
        config.requestStop = [this] { ++stops_; };
        service_ =
            std::make_unique<CommunityService>(*storage_, registry_, scheduler_, std::move(config));
    }

    // An account with the password "secret" at this privilege.
    Account makeAccount(const std::string& name, int privilege) {
        Account a;
        a.name = name;
        // Every account gets the same password, which is the default that login() sends.
        a.passwordHash = hasher_.hash("secret");
        a.privilege = privilege;
        auto created = storage_->createAccount(a);
        EXPECT_TRUE(created) << name;
        // If creation fails, the expectation reports it and the unsaved account is returned so the
        // test can go on. Only a created account carries the store's id.
        return created.value_or(a);
    }

    Connection connect(const std::string& address) {
        Connection c;
        c.link = std::make_shared<RecordingLink>(address);
        c.handler = service_->open(c.link);
        return c;
    }

    void send(Connection& c, std::string_view message) {
        // Bytes go in as one packed frame. The scheduler is then run, so that work the service
        // handed to it has finished and its replies are recorded before the caller inspects
        // link->sent.
        c.handler->onBytes(packFrame(message));
        scheduler_.run();
    }

    // The result character of the "PX" a login gets.
    char login(Connection& c, std::string_view name, std::string_view password = "secret") {
        send(c, loginMessage(name, password));
        const auto px = c.link->with("PX");
        // Takes the third character of the last "PX" reply, so "PX0..." gives '0'. '?' stands for
        // no reply or one too short, so that case fails any comparison instead of reading out of
        // range.
        return px.empty() || px.back().size() < 3 ? '?' : px.back()[2];
    }

    // A logged-in connection of a new account at this privilege, its login replies gone.
    Connection loggedIn(const std::string& name, int privilege,
                        const std::string& address = "10.0.0.1") {
        makeAccount(name, privilege);
        Connection c = connect(address);
        EXPECT_EQ(login(c, name), '0') << name;
        // The login replies are dropped so later checks see only the answers to the test's own
        // requests.
        c.link->sent.clear();
        return c;
    }

    bool passwordIs(std::string_view name, std::string_view password) {
        // Dereferences the store's lookup directly, so the named account must exist.
        return hasher_.verify(storage_->findAccount(name)->passwordHash, password);
    }

    // Uses the same minimal limits as the service's config, so hashes made here verify in the
    // service and the reverse.
    PasswordHasher hasher_{PasswordLimits::minimal()};
    InMemoryLoginRegistry registry_;
    ManualScheduler scheduler_;
    std::unique_ptr<SqliteStorage> storage_;
    std::unique_ptr<CommunityService> service_;
    int stops_ = 0;
};

std::string usFrame(std::string_view name, std::string_view password) {
    return wire::PasswordChange{std::string(name), std::string(password)}.encode();
}

TEST_F(CommunityAdmin, OnlyTheChiefAdministratorsRequestsAreTaken) {
    const std::vector<std::string> requests{
        "UQvictim", "BI192.0.2.7", "BN" + padRight("mallory", 10), "UD", "UDkem3185qza",
        "UDshow",   "UDhide",      usFrame("victim", "newpass"),
    };
    makeAccount("victim", 9);
    const std::string before = storage_->findAccount("victim")->passwordHash;
    int n = 0;
    // Each privilege below 13 gets a fresh account, user1 to user4. Every request must be dropped
    // silently with the connection kept open, and each one counted as refused.
    for (const int privilege : {0, 7, 10, 12}) {
        SCOPED_TRACE(privilege);
        Connection c = loggedIn("user" + std::to_string(++n), privilege);
        // The refusal counter is cumulative across connections, so it is read again for each one.
        const std::uint64_t refused = service_->refusedRequests();
        for (const std::string& request : requests) send(c, request);
        EXPECT_TRUE(c.link->sent.empty()) << "no answer: " << c.link->sent.front();
        EXPECT_TRUE(c.link->isOpen());
        EXPECT_EQ(service_->refusedRequests(), refused + requests.size());
        EXPECT_FALSE(storage_->isAddressBarred("192.0.2.7"));
        EXPECT_FALSE(storage_->isNameBarred("mallory"));
        EXPECT_EQ(storage_->findAccount("victim")->passwordHash, before);
        EXPECT_EQ(stops_, 0);
    }

    Connection chief = loggedIn("chief", 13);
    for (const std::string& request : requests) send(chief, request);
    // The chief adds no refusals: the four lower accounts were refused 8 requests each, so the
    // total stays at 4 × 8 = 32.
    EXPECT_EQ(service_->refusedRequests(), 4 * requests.size()) << "none refused";
    EXPECT_TRUE(storage_->isAddressBarred("192.0.2.7"));
    EXPECT_TRUE(storage_->isNameBarred("mallory"));
    EXPECT_TRUE(passwordIs("victim", "newpass"));
    // The chief sends four "UD" requests, and just one of them leads to a stop.
    EXPECT_EQ(stops_, 1) << "only the stop code stops";
    const auto answers = chief.link->with("UQ");
    ASSERT_EQ(answers.size(), 2u) << "the query and the password change";
    EXPECT_TRUE(chief.link->with("US").empty());
}

TEST_F(CommunityAdmin, APrivilegeLoweredSinceTheLoginCountsAtOnce) {
    Connection chief = loggedIn("chief", 13);
    const std::int64_t id = storage_->findAccount("chief")->id;
    // The privilege is lowered in the store after the login. The refusals below show it is read
    // again for each request, not kept from the login.
    ASSERT_TRUE(storage_->setPrivilege(id, 10));
    for (const char* request : {"UQchief", "BI192.0.2.7", "UDkem3185qza"}) send(chief, request);
    send(chief, usFrame("victim", "newpass"));
    EXPECT_TRUE(chief.link->sent.empty());
    // The three requests in the loop plus the password change make 4.
    EXPECT_EQ(service_->refusedRequests(), 4u);
    EXPECT_FALSE(storage_->isAddressBarred("192.0.2.7"));
    EXPECT_EQ(stops_, 0);

    // Raised again, he is answered, and what he sent after waits for the answer.
    ASSERT_TRUE(storage_->setPrivilege(id, 13));
    // Both frames arrive in one call. The "QX" reply must still come after the "UQ" answer, even
    // if that answer is produced by scheduled work.
    chief.handler->onBytes(packFrame("UQchief") + packFrame("QXQ"));
    scheduler_.run();
    ASSERT_EQ(chief.link->sent.size(), 2u);
    EXPECT_EQ(chief.link->sent[0].substr(0, 2), "UQ");
    EXPECT_EQ(chief.link->sent[1].substr(0, 2), "QX");
}

TEST_F(CommunityAdmin, QueryTellsTheFactsOfAnAccountAndNeverAPassword) {
    Connection chief = loggedIn("chief", 13);
    const Account victim = makeAccount("victim", 7);
    // 2100-01-01 00:00 UTC.
    ASSERT_TRUE(storage_->setBarredUntil(victim.id, 4102444800));
    // The name is barred in capitals, yet the query reports the account's lower-case name as
    // barred.
    ASSERT_TRUE(storage_->barName("VICTIM"));
    const std::int64_t registered = storage_->playerActivity(victim.id)->registeredAt;

    // The name comes padded or not: its width is the client's.
    send(chief, "UQvictim    ");
    send(chief, "UQnobody");
    // An empty name is answered as not found, with nothing after the colon.
    send(chief, "UQ");
    std::string expected = cp950(u"帳號 victim, 註冊 ");
    expected += utcMinuteText(registered);
    expected += cp950(u", 最後登入 從未, 等級 7, 類別 A, 禁名, 逐出至 2100-01-01 00:00 UTC");
    EXPECT_EQ(
        chief.link->with("UQ"),
        (std::vector<std::string>{wire::CodeText{"UQ", expected}.encode(),
                                  answer("", u"查無帳號: nobody"), answer("", u"查無帳號: ")}));
    // Every reply is scanned for the plain password and for a hash-like string; neither may
    // appear.
    for (const std::string& answer : chief.link->sent) {
        EXPECT_EQ(answer.find("secret"), std::string::npos);
        EXPECT_EQ(answer.find("$argon2id"), std::string::npos);
    }

    // An expulsion that is over, a name no longer barred, a login on record.
    ASSERT_TRUE(storage_->setBarredUntil(victim.id, unixSecondsNow() - 1));
    ASSERT_TRUE(storage_->unbarName("victim"));
    ASSERT_TRUE(storage_->recordJoin(victim.id, 4102444800));
    chief.link->sent.clear();
    send(chief, "UQvictim");
    expected = cp950(u"帳號 victim, 註冊 ");
    expected += utcMinuteText(registered);
    expected += cp950(u", 最後登入 2100-01-01 00:00 UTC, 等級 7, 類別 A, 未禁名, 未逐出");
    EXPECT_EQ(chief.link->with("UQ"), (std::vector{wire::CodeText{"UQ", expected}.encode()}));
}

TEST_F(CommunityAdmin, PasswordOfAnotherAccountIsAnsweredWithoutHandingItOver) {
    Connection chief = loggedIn("chief", 13);
    makeAccount("victim", 9);

    send(chief, usFrame("victim", "newpass"));
    EXPECT_TRUE(passwordIs("victim", "newpass"));
    EXPECT_TRUE(passwordIs("chief", "secret")) << "his own stays";
    // "US" would become the administrator's own stored password in his client.
    EXPECT_TRUE(chief.link->with("US").empty());
    // The change is confirmed with "UQ" and the account's name, never with a "US" carrying the
    // password.
    EXPECT_EQ(chief.link->with("UQ"), std::vector{answer("victim", u": 密碼已修改!")});
    Connection victim = connect("10.0.0.2");
    EXPECT_EQ(login(victim, "victim", "newpass"), '0');

    chief.link->sent.clear();
    send(chief, usFrame("nobody", "newpass"));
    // A one-character password is under the minimal limit. Its refusal comes back as text, and the
    // password set above stays.
    send(chief, usFrame("victim", "x"));
    EXPECT_EQ(chief.link->with("UQ"),
              (std::vector<std::string>{answer("nobody", u": 查無帳號"),
                                        answer("victim", u": 密碼至少2個字最多10個字")}));
    EXPECT_TRUE(passwordIs("victim", "newpass"));

    // His own password goes as for everybody: "US" back, with the new password.
    chief.link->sent.clear();
    send(chief, usFrame("chief", "mine"));
    EXPECT_EQ(chief.link->with("US"), std::vector{usFrame("chief", "mine")});
    EXPECT_TRUE(passwordIs("chief", "mine"));
}

TEST_F(CommunityAdmin, BarredNamesAddressesAndExpelledAccountsCannotLogIn) {
    makeAccount("barred", 9);
    makeAccount("expelled", 9);
    makeAccount("served", 9);
    makeAccount("member", 9);
    // The bar uses a different case from the account's name and still applies, as the first case
    // below expects.
    ASSERT_TRUE(storage_->barName("Barred"));
    ASSERT_TRUE(storage_->barName("newcomer"));
    ASSERT_TRUE(storage_->barAddress("192.0.2.7"));
    ASSERT_TRUE(
        storage_->setBarredUntil(storage_->findAccount("expelled")->id, unixSecondsNow() + 3600));
    ASSERT_TRUE(
        storage_->setBarredUntil(storage_->findAccount("served")->id, unixSecondsNow() - 1));
    struct Case {
        const char* what;
        const char* name;
        const char* address;
        char expected;
    };
    // '0' is a successful login, '3' a barred one, and '2' (used below) a wrong password.
    const Case cases[] = {
        {"a barred name, barred in another case", "barred", "10.0.0.1", '3'},
        {"a barred name nobody has registered yet", "newcomer", "10.0.0.2", '3'},
        {"any account from a barred address", "member", "192.0.2.7", '3'},
        {"an expelled account", "expelled", "10.0.0.3", '3'},
        {"an expulsion that is over", "served", "10.0.0.4", '0'},
        {"an account from another address", "member", "10.0.0.5", '0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Connection connection = connect(c.address);
        EXPECT_EQ(login(connection, c.name), c.expected);
        // "CM" follows only a successful login.
        EXPECT_EQ(connection.link->with("CM").size(), c.expected == '0' ? 1u : 0u);
        // "member" logs in twice across the cases, so each connection is closed on both sides
        // before the next one opens.
        connection.link->close();
        connection.handler->onClosed();
    }
    // Trying a barred, unregistered name does not create an account.
    EXPECT_FALSE(storage_->findAccount("newcomer")) << "not registered";

    // An expelled account's wrong password is refused as any wrong password is.
    Connection guess = connect("10.0.0.6");
    // The wrong password gives '2' rather than the bar's '3'.
    EXPECT_EQ(login(guess, "expelled", "guess"), '2');

    // Bars lifted in the store apply at the next login.
    ASSERT_TRUE(storage_->unbarName("barred"));
    ASSERT_TRUE(storage_->unbarAddress("192.0.2.7"));
    Connection again = connect("192.0.2.7");
    // Both bars were lifted, so the previously barred name from the previously barred address gets
    // in.
    EXPECT_EQ(login(again, "barred"), '0');
}

TEST_F(CommunityAdmin, MalformedBarsChangeNothing) {
    Connection chief = loggedIn("chief", 13);
    // Three parts, a part over 255, five parts and a host name are all rejected without storing
    // anything.
    for (const char* request : {"BI", "BI192.0.2", "BI192.0.2.256", "BI1.2.3.4.5", "BIlocalhost"})
        send(chief, request);
    send(chief, "BN" + padRight("x", 10));
    send(chief, "BN" + padRight("sys", 10));
    // The chief's connection is closed after this frame, which is why a second administrator is
    // logged in below.
    send(chief, "BNshort");  // shorter than its layout: the connection is closed
    EXPECT_TRUE(storage_->barredAddresses().empty());
    EXPECT_TRUE(storage_->barredNames().empty());
    // Malformed requests are not counted as refusals; only requests turned down for privilege are
    // counted.
    EXPECT_EQ(service_->refusedRequests(), 0u);

    Connection other = loggedIn("other", 13, "10.0.0.2");
    send(other, "BI 010.000.002.007 ");
    EXPECT_EQ(storage_->barredAddresses(), std::vector<std::string>{"10.0.2.7"});
}

}  // namespace
}  // namespace veld::server::testing
