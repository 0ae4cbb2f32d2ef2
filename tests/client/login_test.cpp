// The login to the community server: the dialog's checks, the login message, the fallback
// addresses, the login reply and the password change.
#include <gtest/gtest.h>

#include "client/login_harness.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/text_ids.h"

namespace veld {
namespace {

using namespace std::string_literals;
using testing::FakeDialogs;
using testing::LoginHarness;
using Kind = FakeDialogs::Kind;

// Each TEST_F gets a fresh client on fakes through the harness, so dialog counts, warnings, opened
// links and sent frames start empty in every test.
struct LoginTest : ::testing::Test, LoginHarness {};

// Each refusal shows its warning and brings the dialog back with what was typed; nothing is sent
// until input passes.
TEST(LoginChecks, RefusedInputIsWarnedInOrderAndTheDialogComesBack) {
    // The language id is set before the dialog opens, because the forbidden-name check applies
    // only under 1028 (compare the 1033 case that accepts the same name). The row is the one
    // warning expected.
    struct Case {
        const char* what;
        std::u16string name, password;
        int languageId;
        int row;
    };
    // The cases fix the order of checks: the forbidden name comes before the password, and the
    // password before name length. Names count at least two characters as typed and at most ten
    // bytes after conversion: six Chinese characters make 12 bytes and are refused. One character
    // beyond the basic plane is still one character, so it is too short.
    const Case cases[] = {
        {"forbidden character on a Traditional Chinese system", u"豬頭", u"pw", 1028,
         text::kIndecentName},
        {"forbidden name is checked before the password", u"豬頭", u"p", 1028, text::kIndecentName},
        {"password of one byte", u"abc", u"p", 1028, text::kPasswordLength},
        {"password of eleven bytes", u"abc", u"12345678901", 1028, text::kPasswordLength},
        {"password is checked before the name", u"a", u"p", 1028, text::kPasswordLength},
        {"six Chinese characters are 12 bytes", u"圍棋圍棋圍棋", u"pw", 1028, text::kNameTooLong},
        {"one character", u"a", u"pw", 1028, text::kNameTooShort},
        {"one Chinese character", u"棋", u"pw", 1028, text::kNameTooShort},
        {"one character beyond the basic plane", u"\U0001F600", u"pw", 1028, text::kNameTooShort},
        {"empty name", u"", u"pw", 1033, text::kNameTooShort},
        {"the system's name", u"sys", u"pw", 1028, text::kLoginFailed},
        {"the name for nobody", u"NA", u"pw", 1028, text::kLoginFailed},
    };
    // Each case gets its own harness so its single warning and its two dialog showings are not
    // mixed with earlier cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoginHarness h;
        h.client.language().languageId = c.languageId;
        // The second answer always passes, so every case ends by opening exactly one connection.
        // That shows a refusal loops back to the dialog rather than ending the login.
        h.dialogs.loginAnswers = {LoginHarness::answer(c.name, c.password),
                                  LoginHarness::answer(u"abc", u"pw")};
        // The hook runs while each box is still open, so it proves no link was opened before the
        // warning was shown, not merely before the test ends.
        h.dialogs.whileOpen = [&](const FakeDialogs::Box& box) {
            if (box.kind == Kind::Warning) {
                EXPECT_TRUE(h.net.opened.empty());
            }
        };
        h.client.login().logintocom();
        // Exactly one warning: only the first failing check reports, even when the input breaks
        // several rules.
        EXPECT_EQ(h.warnings(), std::vector{LoginHarness::row(c.row)});
        ASSERT_EQ(h.dialogs.loginShown.size(), 2u);
        // The second showing is filled with the refused input, not with settings, so the user
        // edits what was typed.
        EXPECT_EQ(h.dialogs.loginShown[1].name, c.name);
        EXPECT_EQ(h.dialogs.loginShown[1].password, c.password);
        EXPECT_EQ(h.net.opened.size(), 1u);
        // The accepted name is kept blank-padded to ten bytes: "abc" plus seven blanks.
        EXPECT_EQ(h.client.myRecord().rawName, "abc       ");
        EXPECT_EQ(h.client.login().storedPassword(), "pw");
        EXPECT_EQ(h.shell.terminations, 0);
    }
}

// Three refusals, then the fourth showing has no answer left, which ends the application once
// without any connection.
TEST_F(LoginTest, RefusalsGoOnUntilTheDialogIsCancelled) {
    dialogs.loginAnswers = {answer(u"a", u"pw"), answer(u"a", u"pw"), answer(u"ab", u"p")};
    client.login().logintocom();
    EXPECT_EQ(warnings(), (std::vector{row(text::kNameTooShort), row(text::kNameTooShort),
                                       row(text::kPasswordLength)}));
    EXPECT_EQ(dialogs.loginShown.size(), 4u);
    EXPECT_EQ(shell.terminations, 1);
    EXPECT_TRUE(net.opened.empty());
}

// Names and passwords at the accepted limits connect to the built-in host with no warning.
TEST(LoginChecks, AcceptedInputConnectsToTheHostName) {
    struct Case {
        const char* what;
        std::u16string name, password;
        int languageId;
    };
    const Case cases[] = {
        {"two letters", u"ab", u"pw", 1028},
        {"five Chinese characters are 10 bytes", u"圍棋圍棋圍", u"1234567890", 1028},
        {"forbidden characters pass on other systems", u"豬頭", u"pw", 1033},
        // The length is that of the name as typed: the server judges what is left of it.
        {"one character between blanks", u" a ", u"pw", 1028},
        {"a character code page 950 cannot hold", u"a\U0001F600", u"pw", 1028},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoginHarness h;
        h.client.language().languageId = c.languageId;
        h.dialogs.loginAnswers.push_back(LoginHarness::answer(c.name, c.password));
        h.client.login().logintocom();
        EXPECT_TRUE(h.warnings().empty());
        ASSERT_EQ(h.net.opened.size(), 1u);
        EXPECT_EQ(h.net.opened[0].link, Link::Community);
        // With no "comhost" or "comport" setting, the first address is "localhost" on port 13.
        EXPECT_EQ(h.net.opened[0].host, "localhost");
        EXPECT_EQ(h.net.opened[0].port, 13);
        EXPECT_EQ(h.client.login().getservername(),
                  LoginHarness::row(text::kSettingsHostServerName));
        // Systems that are not Traditional Chinese widen the broadcast window first.
        EXPECT_EQ(h.shell.broadcastWidth, c.languageId == 1028 ? 0 : 360);
    }
}

// A stored username and password fill the dialog and check "remember". The login frame is built at
// once but held until the community link reports connected.
TEST_F(LoginTest, DialogIsFilledFromTheSettingsAndTheLoginMessageWaitsForTheConnection) {
    settings.values["username"] = "old";
    settings.values["password"] = "secret";
    dialogs.loginAnswers.push_back(answer(u" 圍棋 ", u"pass", true));
    client.login().logintocom();
    ASSERT_EQ(dialogs.loginShown.size(), 1u);
    EXPECT_EQ(dialogs.loginShown[0].name, u"old");
    EXPECT_EQ(dialogs.loginShown[0].password, u"secret");
    EXPECT_TRUE(dialogs.loginShown[0].remember);
    EXPECT_TRUE(net.sent(Link::Community).empty());

    net.setConnected(Link::Community, true);
    client.onConnected(Link::Community);
    // " 圍棋 " is trimmed to two characters, converted to Big5 and blank-padded to ten bytes for
    // both the record and the frame.
    const std::string name = wideToBig5(u"圍棋");  // trimmed
    EXPECT_EQ(client.myRecord().rawName, padRight(name, 10));
    // Frame layout: "UG", two fixed bytes, the 10-byte name, the 10-byte blank-padded password,
    // then six fixed bytes.
    EXPECT_EQ(net.sent(Link::Community), packFrame("UG\x7B\xD6"s + padRight(name, 10) +
                                                   "pass      " + "\0\0\x04\x04"s + "\0\x01"s));
    EXPECT_EQ(shell.status, row(text::kHostFoundWaiting));
}

// With no settings the remember box starts unchecked, and an unanswered dialog counts as cancel:
// one termination, no link opened.
TEST_F(LoginTest, EmptySettingsLeaveRememberUncheckedAndCancelEndsTheApplication) {
    client.login().logintocom();
    ASSERT_EQ(dialogs.loginShown.size(), 1u);
    EXPECT_FALSE(dialogs.loginShown[0].remember);
    EXPECT_EQ(shell.terminations, 1);
    EXPECT_TRUE(net.opened.empty());
}

// "網站已找到，正等候回應..." lasts from the connection until the login reply, and a request
// sent on a link reconnected later, which may get no reply, does not show it.
TEST_F(LoginTest, TheWaitingStatusLastsUntilTheLoginReply) {
    // Status is set on connection, cleared by the "PX0A" reply, and is not set again by a later
    // reconnect for a plain request.
    dialogs.loginAnswers.push_back(answer(u"abc", u"pw"));
    client.login().logintocom();
    net.setConnected(Link::Community, true);
    client.onConnected(Link::Community);
    EXPECT_EQ(shell.status, row(text::kHostFoundWaiting));
    receive(Link::Community, "PX0A");
    receiveTwoServers();
    EXPECT_TRUE(shell.status.empty());
    EXPECT_EQ(shell.serverItems, (std::vector<std::u16string>{u"甲", u"乙"}));

    // The link drops after login; "QFS" reopens it on demand, and that connection must not bring
    // back the waiting text.
    net.setConnected(Link::Community, false);
    client.sendToCom("QFS");
    net.setConnected(Link::Community, true);
    client.onConnected(Link::Community);
    EXPECT_TRUE(shell.status.empty());
}

// When the lobby page is active the status line stays empty on connection, yet the queued "QFQ" is
// still sent.
TEST_F(LoginTest, StatusIsNotShownOverTheLobby) {
    shell.activePage = Page::Lobby;
    client.sendToCom("QFQ");
    net.setConnected(Link::Community, true);
    client.onConnected(Link::Community);
    EXPECT_TRUE(shell.status.empty());
    EXPECT_EQ(net.sent(Link::Community), packFrame("QFQ"));
}

TEST_F(LoginTest, FailingAddressesAreTriedInOrderThenTheApplicationEnds) {
    settings.values["comhost"] = "community.test";
    settings.values["comport"] = "4013";
    dialogs.loginAnswers.push_back(answer(u"abc", u"pw"));
    client.login().logintocom();
    client.onError(Link::Community, NetError::Connection);
    // After each failure the shown server name moves to the next built-in row, before any new
    // connection succeeds.
    EXPECT_EQ(client.login().getservername(), row(text::kFirstDefaultServerName));
    client.onError(Link::Community, NetError::Connection);
    EXPECT_EQ(client.login().getservername(), row(text::kSecondDefaultServerName));
    EXPECT_TRUE(warnings().empty());
    client.onError(Link::Community, NetError::Connection);

    std::vector<std::string> hosts;
    for (const auto& opened : net.opened) {
        EXPECT_EQ(opened.port, 4013);
        hosts.push_back(opened.host);
    }
    EXPECT_EQ(hosts, (std::vector<std::string>{"community.test", "127.0.0.1", "::1"}));
    EXPECT_EQ(warnings(), std::vector{row(text::kCannotConnect) + u"\r\n" + row(text::kServerBusy) +
                                      u"\r\n" + row(text::kCheckNetworkTryLater)});
    EXPECT_EQ(shell.terminations, 1);
    EXPECT_EQ(client.login().getservername(), u"LOCAL");
}

// The login frame waits in the link's pending text; after a failure the fallback address sends
// that same frame once connected.
TEST_F(LoginTest, AFallbackAddressGetsTheWaitingLoginMessage) {
    dialogs.loginAnswers.push_back(answer(u"abc", u"pw"));
    client.login().logintocom();
    const std::string login = client.context(Link::Community)->pendingText;
    client.onError(Link::Community, NetError::Connection);
    net.setConnected(Link::Community, true);
    client.onConnected(Link::Community);
    EXPECT_EQ(net.opened.back().host, "127.0.0.1");
    EXPECT_EQ(net.sent(Link::Community), packFrame(login));
}

// A host that cannot be resolved is reported with its name and ends the attempt: no fallback
// address, no termination.
TEST_F(LoginTest, AnUnknownHostNameIsReportedAndNothingElseIsTried) {
    dialogs.loginAnswers.push_back(answer(u"abc", u"pw"));
    client.login().logintocom();
    client.onError(Link::Community, NetError::HostNotFound);
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"Could not resolve host: localhost"});
    EXPECT_EQ(net.opened.size(), 1u);
    EXPECT_TRUE(net.sent(Link::Community).empty());
    EXPECT_EQ(shell.terminations, 0);
}

// Once joined to a game server, a failure on a reopened community link triggers no fallback, box
// or termination.
TEST_F(LoginTest, CommunityErrorsWhileOnLineChangeNothing) {
    logIn();
    receiveTwoServers();
    join(0);
    ASSERT_TRUE(client.gameServers().onLine());
    dialogs.boxes.clear();
    net.setConnected(Link::Community, false);
    client.sendToCom("QFQ");  // reconnects on demand
    const std::size_t opens = net.opened.size();
    client.onError(Link::Community, NetError::Connection);
    EXPECT_EQ(net.opened.size(), opens);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(shell.terminations, 0);
}

// Each refused result plays "error.wav" and shows one warning. Results '2' and '3' show the dialog
// again; the others end the application. None sends list requests or writes settings.
TEST_F(LoginTest, RefusedLoginReplies) {
    struct Case {
        char result;
        int row;
        bool ends;  // otherwise the dialog is shown again
    };
    const Case cases[] = {
        {'1', text::kNameInUse, true},         {'2', text::kLoginFailed, false},
        {'3', text::kLoginFailed, false},      {'4', text::kNoCommunityOnLine, true},
        {'7', text::kSystemMaintenance, true}, {'C', text::kTemporaryAccountsClosed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        LoginHarness h;
        h.dialogs.loginAnswers = {answer(u"abc", u"pw"), answer(u"abc", u"pw2")};
        h.client.login().logintocom();
        h.net.setConnected(Link::Community, true);
        h.client.onConnected(Link::Community);
        h.net.clearSent();
        // The reply is "PX", one result character, then the account class.
        h.receive(Link::Community, "PX"s + c.result + "A");
        EXPECT_EQ(h.warnings(), std::vector{row(c.row)});
        EXPECT_EQ(h.sounds(), std::vector<std::string>{"error.wav"});
        EXPECT_EQ(h.shell.terminations, c.ends ? 1 : 0);
        EXPECT_EQ(h.dialogs.loginShown.size(), c.ends ? 1u : 2u);
        EXPECT_TRUE(h.shell.status.empty());
        EXPECT_FALSE(h.client.login().loginComplete());
        EXPECT_TRUE(h.net.sent(Link::Community).empty());  // no list requests
        EXPECT_TRUE(h.settings.values.empty());
    }
}

// Any '0' reply stores the account class from the fourth character onward and saves the username.
// The password is saved only when remembered, otherwise the earlier value becomes empty. Classes
// 'Z' and 'W' get a notice and send no list requests.
TEST_F(LoginTest, AcceptedLoginReplies) {
    struct Case {
        std::string reply;
        bool remember;
        std::string savedPassword;
        bool temporary;
    };
    const Case cases[] = {
        {"PX0A", true, "secret", false},
        {"PX0A", false, "", false},
        {"PX0Z", true, "secret", true},
        {"PX0W", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply + (c.remember ? " remembered" : ""));
        LoginHarness h;
        h.settings.values["password"] = "earlier";
        h.dialogs.loginAnswers.push_back(answer(u"abc", u"secret", c.remember));
        h.client.login().logintocom();
        h.net.setConnected(Link::Community, true);
        h.client.onConnected(Link::Community);
        h.net.clearSent();
        h.receive(Link::Community, c.reply);

        EXPECT_EQ(h.client.myRecord().accountClass, c.reply.substr(3));
        EXPECT_EQ(h.settings.values["username"], "abc");
        EXPECT_EQ(h.settings.values["password"], c.savedPassword);
        EXPECT_TRUE(h.client.login().loginComplete());
        EXPECT_TRUE(h.sounds().empty());
        EXPECT_EQ(h.boxTexts(Kind::Information),
                  c.temporary
                      ? std::vector{row(text::kDearPlayer) + u"\r\n" + row(text::kTemporaryAccount)}
                      : std::vector<std::u16string>{});
        // A regular account asks for two lists at once, "QXQ" then "QFQ"; a temporary account
        // sends nothing.
        EXPECT_EQ(h.net.sent(Link::Community),
                  c.temporary ? "" : packFrame("QXQ") + packFrame("QFQ"));
        EXPECT_EQ(h.shell.terminations, 0);
    }
}

// The refused entry warns and brings the dialog back. The second entry passes because blanks are
// trimmed before comparing " secret " with the stored "secret". The frame is "US", the
// blank-padded 10-byte name and the 10-byte new password.
TEST_F(LoginTest, PasswordChangeIsCheckedAndAskedAgain) {
    struct Case {
        std::u16string oldPassword, newPassword, again;
        int row;
    };
    const Case cases[] = {
        {u"wrong", u"new1", u"new1", text::kWrongOldPassword},
        {u"secret", u"new1", u"new2", text::kNewPasswordsDiffer},
        {u"secret", u"   ", u"   ", text::kEnterPassword},
        {u"secret", u"n", u"n", text::kPasswordLength},
        {u"secret", u"12345678901", u"12345678901", text::kPasswordLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        LoginHarness h;
        h.logIn();
        h.dialogs.boxes.clear();
        // The refused entry, then a good one: the dialog comes back after the warning.
        h.dialogs.passwordAnswers = {PasswordDialogModel{c.oldPassword, c.newPassword, c.again},
                                     PasswordDialogModel{u" secret ", u" new ", u" new "}};
        h.client.login().changePassword();
        EXPECT_EQ(h.warnings(), std::vector{row(c.row)});
        ASSERT_EQ(h.dialogs.passwordShown.size(), 2u);
        EXPECT_EQ(h.dialogs.passwordShown[1].oldPassword, c.oldPassword);  // what was typed stays
        EXPECT_EQ(h.net.sent(Link::Community), packFrame("USabc       new       "));
    }
}

// No answer means cancel: the dialog appears once and nothing is sent.
TEST_F(LoginTest, CancelledPasswordChangeSendsNothing) {
    logIn();
    client.login().changePassword();
    EXPECT_EQ(dialogs.passwordShown.size(), 1u);
    EXPECT_TRUE(net.sent(Link::Community).empty());
}

// A complete "US" reply stores the 10-byte password field untrimmed and shows kPasswordChanged as
// a warning. It is saved to settings only when remembered.
TEST_F(LoginTest, PasswordChangeReplyReplacesTheStoredPassword) {
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember);
        LoginHarness h;
        h.dialogs.loginAnswers.push_back(answer(u"abc", u"secret", remember));
        h.client.login().logintocom();
        h.receive(Link::Community, "PX0A");
        h.receive(Link::Community, "USabc       fresh     ");
        EXPECT_EQ(h.client.login().storedPassword(), "fresh     ");
        EXPECT_EQ(h.warnings(), std::vector{row(text::kPasswordChanged)});
        EXPECT_EQ(h.settings.values["password"], remember ? "fresh     " : "");
    }
}

// Replies shorter than "US" plus two 10-byte fields are ignored: the stored and saved password
// stay "secret" and no box appears.
TEST_F(LoginTest, PasswordChangeReplyCutShortChangesNothing) {
    dialogs.loginAnswers.push_back(answer(u"abc", u"secret", true));
    client.login().logintocom();
    receive(Link::Community, "PX0A");
    for (const char* cut : {"USabc       fre", "USabc   ", "US"}) {
        receive(Link::Community, cut);
        EXPECT_EQ(client.login().storedPassword(), "secret") << cut;
    }
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(settings.values["password"], "secret");
}

}  // namespace
}  // namespace veld
