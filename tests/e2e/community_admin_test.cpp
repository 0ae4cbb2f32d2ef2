// The community server's administration against the real server: the operators' shell makes the
// chief administrator, whose requests alone take effect; bars refuse logins; his stop ends the
// server cleanly.
#include <csignal>

#include "e2e/e2e_harness.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/text_ids.h"
#include "wire/messages/admin.h"
#include "wire/messages/join.h"

namespace veld::e2e {
namespace {

struct CommunityAdmin : EndToEnd {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startServer()); }

    // The texts of the "UQ" answers the player got.
    static std::vector<std::string> answers(const Player& player) {
        std::vector<std::string> texts;
        for (const std::string& frame : player.framesWith(Link::Community, "UQ"))
            texts.push_back(frame.substr(4));
        return texts;
    }

    // Sends the requests, then one that is answered: the answer comes after theirs are done.
    // The client asks for its lists at login; that answer must be in before the count is taken.
    void sendThenSync(Player& player, const std::vector<std::string>& requests) {
        ASSERT_TRUE(waitFor([&] { return !player.framesWith(Link::Community, "QX").empty(); }));
        const std::size_t before = player.framesWith(Link::Community, "QX").size();
        for (const std::string& request : requests) player.client.sendToCom(request);
        player.client.sendToCom("QXQ");
        ASSERT_TRUE(
            waitFor([&] { return player.framesWith(Link::Community, "QX").size() == before + 1; }));
    }

    // A login the server refuses: the client says so, asks again and, cancelled, ends.
    void expectRefused(const std::u16string& name) {
        Player player(loop_, communityPort());
        player.logIn(name, u"secret");
        ASSERT_TRUE(waitFor([&] { return player.ended(); }));
        EXPECT_FALSE(player.loggedIn());
        EXPECT_EQ(player.warnings(), std::vector{row(text::kLoginFailed)});
        EXPECT_EQ(player.dialogs.loginShown.size(), 2u);
    }
};

TEST_F(CommunityAdmin, TheShellMakesTheChiefWhoseRequestsAloneTakeEffect) {
    {
        // Accounts are made at their first login.
        Player chief(loop_, communityPort()), member(loop_, communityPort()),
            victim(loop_, communityPort());
        chief.logIn(u"chief", u"secret");
        member.logIn(u"member", u"secret");
        victim.logIn(u"victim", u"secret");
        ASSERT_TRUE(
            waitFor([&] { return chief.loggedIn() && member.loggedIn() && victim.loggedIn(); }));
    }
    ASSERT_EQ(stopServer(SIGTERM), 0);
    EXPECT_EQ(runAdmin({"set-privilege", "chief", "13"}),
              std::pair(0, std::string("chief: privilege 9 -> 13\n")));
    EXPECT_EQ(runAdmin({"set-privilege", "nobody", "13"}),
              std::pair(1, std::string("nobody: no such account\n")));
    ASSERT_NO_FATAL_FAILURE(startServer());

    // An ordinary member's requests change nothing and are not answered.
    Player member(loop_, communityPort());
    member.logIn(u"member", u"secret");
    ASSERT_TRUE(waitFor([&] { return member.loggedIn(); }));
    ASSERT_NO_FATAL_FAILURE(sendThenSync(
        member, {"UQvictim", "BN" + padRight("mallory", 10), "BI127.0.0.1",
                 wire::PasswordChange{"chief", "stolen"}.encode(), "UDkem3185qza", "UD"}));
    EXPECT_TRUE(answers(member).empty());
    EXPECT_TRUE(serverRunning());
    // The shell reads the store while the server runs.
    const auto [listed, list] = runAdmin({"list"});
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(list,
              "chief\tprivilege 13\tclass A\nmember\tprivilege 9\tclass A\n"
              "victim\tprivilege 9\tclass A\nbarred names:\nbarred addresses:\n");

    // The chief logs in with his own password, which the member could not change.
    Player chief(loop_, communityPort());
    chief.logIn(u"chief", u"secret");
    ASSERT_TRUE(waitFor([&] { return chief.loggedIn(); }));
    chief.client.sendToCom("UQvictim");
    ASSERT_TRUE(waitFor([&] { return answers(chief).size() == 1; }));
    const std::string facts = answers(chief)[0];
    EXPECT_EQ(facts.rfind(wideToBig5(u"帳號 victim, 註冊 "), 0), 0u) << facts;
    EXPECT_NE(facts.find(wideToBig5(u"等級 9, 類別 A, 未禁名, 未逐出")), std::string::npos);
    EXPECT_EQ(facts.find("secret"), std::string::npos);

    // Another account's password: confirmed by "UQ", never as his own "US".
    chief.client.sendToCom(wire::PasswordChange{"victim", "newpass"}.encode());
    ASSERT_TRUE(waitFor([&] { return answers(chief).size() == 2; }));
    std::string changed = "victim";
    changed += wideToBig5(u": 密碼已修改!");
    EXPECT_EQ(answers(chief)[1], changed);
    EXPECT_TRUE(chief.framesWith(Link::Community, "US").empty());
    {
        Player victim(loop_, communityPort());
        victim.logIn(u"victim", u"newpass");
        ASSERT_TRUE(waitFor([&] { return victim.loggedIn(); }));
    }

    // A barred name, registered or not, cannot log in.
    ASSERT_NO_FATAL_FAILURE(sendThenSync(chief, {"BN" + padRight("mallory", 10)}));
    ASSERT_NO_FATAL_FAILURE(expectRefused(u"mallory"));

    // Nor can anybody from a barred address, until the shell lifts the bar.
    ASSERT_NO_FATAL_FAILURE(sendThenSync(chief, {"BI127.0.0.1"}));
    ASSERT_NO_FATAL_FAILURE(expectRefused(u"newcomer"));
    EXPECT_EQ(runAdmin({"unbar-address", "127.0.0.1"}),
              std::pair(0, std::string("address 127.0.0.1 no longer barred\n")));
    Player late(loop_, communityPort());
    late.logIn(u"latecomer", u"secret");
    ASSERT_TRUE(waitFor([&] { return late.loggedIn(); }));

    // The chief's stop ends the whole server as SIGTERM does.
    chief.client.sendToCom("UDkem3185qza");
    EXPECT_EQ(stopServer(0), 0);
}

}  // namespace
}  // namespace veld::e2e
