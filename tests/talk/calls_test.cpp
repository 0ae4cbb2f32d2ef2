// Calls, public broadcasts, reports and moderation against a joined client.
#include "talk/calls.h"

#include <gtest/gtest.h>

#include "protocol/fields.h"
#include "talk_harness.h"
#include "wire/messages/talk.h"

namespace veld {
namespace {

using testing::TalkHarness;

// Fixture over the joined TalkHarness. answerCall and answerReport queue scripted users for the
// next call or report dialog. The dialogs take them in queue order, and each one fills the model
// and returns the button it pressed.
struct CallsTest : ::testing::Test, TalkHarness {
    Calls& calls() { return talk.calls; }
    // The user types in the call dialog and presses the button.
    void answerCall(std::u16string addressee, std::u16string memo, CallAnswer answer) {
        talkDialogs.callUsers.push_back([=](CallDialogModel& m) {
            m.addressee = addressee;
            m.memo = memo;
            return answer;
        });
    }
    void answerReport(std::u16string name, int reason) {
        talkDialogs.reportUsers.push_back([=](ReportDialogModel& m) {
            m.name = name;
            m.reason = reason;
            return true;
        });
    }
};

TEST_F(CallsTest, ACallGoesToTheAddresseeCutTo250Units) {
    // The addressee box's spaces are trimmed before the name is looked up, and the 300-unit memo
    // is cut to 250 units before it is hex-encoded into the UC peer message.
    answerCall(u" kim ", std::u16string(300, u'叫'), CallAnswer::Send);
    calls().bbcall(u"kim");
    ASSERT_EQ(talkDialogs.calls.size(), 1u);
    EXPECT_EQ(talkDialogs.calls[0].caption, row(text::kCall));
    EXPECT_EQ(talkDialogs.calls[0].addressee, u"kim");
    // Refuse is disabled on a call the user starts, and no dialog is still counted as busy once
    // the call is sent.
    EXPECT_FALSE(talkDialogs.calls[0].refuseEnabled);
    EXPECT_EQ(sent(), to(kKim, "UC" + wideToHex(std::u16string(250, u'叫'))));
    EXPECT_FALSE(client.dialogBusy());
}

TEST_F(CallsTest, AnEmptyAddresseeAsksAgainAndAnAbsentOneIsNotOnLine) {
    answerCall(u"  ", u"hi", CallAnswer::Send);
    answerCall(u"lee", u"hi", CallAnswer::Send);
    calls().bbcall(u"kim");
    ASSERT_EQ(talkDialogs.calls.size(), 2u);
    // A blank addressee reopens the dialog with the memo kept and the enter-name prompt added
    // after a CRLF.
    EXPECT_EQ(talkDialogs.calls[1].memo, u"hi\r\n" + row(text::kEnterName));
    // lee is not in the lobby, so the user gets a not-on-line warning and one beep, and nothing is
    // sent.
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"lee" + row(text::kNotOnLine)});
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(CallsTest, BlankOrSwearingCallsAreNotSentAndRefusingBlocks) {
    answerCall(u"kim", u" \r\n ", CallAnswer::Send);
    calls().bbcall(u"kim");
    answerCall(u"kim", u"幹", CallAnswer::Send);
    calls().bbcall(u"kim");
    // The memo of only spaces and line breaks and the filtered swear word together leave one
    // warning, and neither call is sent.
    EXPECT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(sent().empty());

    answerCall(u"kim", u"", CallAnswer::Refuse);
    calls().bbcall(u"kim");
    // Refuse in the call dialog puts kim on the blocked list, which shows as friendMark X.
    EXPECT_EQ(user(kKim)->friendMark, "X");
}

TEST_F(CallsTest, AFriendsCallOpensTheDialogAndOthersOnlyReachTheEventList) {
    const std::string body = "UC" + wideToHex(std::u16string(300, u'呼'));
    from(kKim, body);
    // kim is neither friend nor blocked, so his call opens no dialog and only adds an event-log
    // row with the memo cut to 250 units.
    EXPECT_TRUE(talkDialogs.calls.empty());
    ASSERT_EQ(client.eventLog().rows().size(), 1u);
    EXPECT_EQ(client.eventLog().rows()[0].from, u"kim");
    EXPECT_EQ(client.eventLog().rows()[0].message, std::u16string(250, u'呼'));
    EXPECT_EQ(client.eventLog().rows()[0].event, row(text::kCallEvent));

    // A blocked player's call leaves no trace.
    from(kFoe, body);
    EXPECT_EQ(client.eventLog().rows().size(), 1u);

    // A friend's call opens the dialog with the caller's name in the caption, his memo shown and
    // Refuse enabled, and the scripted reply goes back to pal as a UC message.
    answerCall(u"pal", u"收到", CallAnswer::Send);
    from(kPal, "UC" + wideToHex(u"在嗎"));
    ASSERT_EQ(talkDialogs.calls.size(), 1u);
    const CallDialogModel& shown = talkDialogs.calls[0];
    EXPECT_EQ(shown.caption, u"pal " + row(text::kCall) + u")))))");
    EXPECT_EQ(shown.addressees, std::vector<std::u16string>{u"pal"});
    EXPECT_EQ(shown.memo, u"在嗎");
    EXPECT_TRUE(shown.refuseEnabled);
    EXPECT_EQ(sent(), to(kPal, "UC" + wideToHex(u"收到")));
}

TEST_F(CallsTest, CallsArrivingWhileADialogIsUpAreDropped) {
    // The scripted user delivers pal's call while the dialog is still open; that call opens no
    // second dialog and leaves no event-log row.
    talkDialogs.callUsers.push_back([this](CallDialogModel&) {
        from(kPal, "UC" + wideToHex(u"又來"));
        return CallAnswer::Cancel;
    });
    calls().bbcall(u"kim");
    EXPECT_EQ(talkDialogs.calls.size(), 1u);
    EXPECT_TRUE(client.eventLog().rows().empty());
}

TEST_F(CallsTest, PublicBroadcastNeedsPrivilegeAndIsNotShownWhileTeaching) {
    answerCall(u"All", u"公告", CallAnswer::Send);
    // Without moderator privilege the command opens no dialog at all.
    calls().publicBroadcastCommand();
    EXPECT_TRUE(talkDialogs.calls.empty());

    client.myRecord().privilege = kModeratorPrivilege;
    calls().publicBroadcastCommand();
    ASSERT_EQ(talkDialogs.calls.size(), 1u);
    EXPECT_EQ(talkDialogs.calls[0].caption, row(text::kBroadcast));
    EXPECT_EQ(talkDialogs.calls[0].addressees, std::vector<std::u16string>{u"All"});
    // A sent broadcast is a BroadcastFrame from kMe wrapping the encoded PublicBroadcast.
    const std::string frame =
        wire::BroadcastFrame{kMe, wire::PublicBroadcast{u"公告"}.encode()}.encode();
    EXPECT_EQ(sent(), packFrame(frame));

    receive(Link::Game,
            wire::BroadcastFrame{kKim, wire::PublicBroadcast{u"公告"}.encode()}.encode());
    // Other sub-codes and unknown senders show nothing.
    receive(Link::Game, wire::BroadcastFrame{kKim, "CC"}.encode());
    receive(Link::Game, wire::BroadcastFrame{99, wire::PublicBroadcast{u"x"}.encode()}.encode());
    // Only kim's real broadcast shows a box: sender, broadcast caption, a blank line, then the
    // text.
    EXPECT_EQ(boxTexts(testing::FakeDialogs::Kind::Information),
              std::vector<std::u16string>{u"kim" + row(text::kBroadcast) + u"\r\n\r\n公告"});

    // With the user's own play status T, a further broadcast adds no box.
    players().myEntry()->playStatus = "T";
    receive(Link::Game, wire::BroadcastFrame{kKim, wire::PublicBroadcast{u"y"}.encode()}.encode());
    EXPECT_EQ(boxTexts(testing::FakeDialogs::Kind::Information).size(), 1u);
}

TEST_F(CallsTest, ReportReasonsArePaddedOrCutToTenBytes) {
    // With the lobby page in front, the report dialog opens with the selected player's name.
    shell.activePage = Page::Lobby;
    select(kKim);
    const struct {
        int reason;
        std::string bytes;
    } cases[] = {
        {0, wideToBig5(u"講髒話") + "    "},
        {8, wideToBig5(u"違反善良風俗").substr(0, 10)},
        {13, wideToBig5(u"通報干擾") + "  "},
    };
    for (const auto& c : cases) {
        net.clearSent();
        answerReport(u"kim", c.reason);
        dialogs.answers = {true};
        calls().reportCommand();
        // Each report is RX, the name padded to ten bytes, then the reason in Big5 padded with
        // spaces or cut to ten bytes.
        EXPECT_EQ(sent(), packFrame("RX" + padRight("kim", 10) + c.bytes)) << c.reason;
    }
    // Cutting at ten bytes here ends on a whole character: five two-byte Big5 characters.
    EXPECT_EQ(wideToBig5(u"違反善良風俗").substr(0, 10), wideToBig5(u"違反善良風"));
    // The dialog opened with the selected player's name and kept the last reason.
    EXPECT_EQ(talkDialogs.reports.back().name, u"kim       ");
    EXPECT_EQ(talkDialogs.reports.back().reason, 8);
}

TEST_F(CallsTest, ReportsNeedANameOtherThanTheUsersOwn) {
    // Another page in front: the name box starts empty.
    shell.activePage = Page::GameRoom;
    select(kKim);
    answerReport(u"  ", 0);
    answerReport(u"abc", 0);
    calls().reportCommand();
    ASSERT_EQ(talkDialogs.reports.size(), 2u);
    EXPECT_EQ(talkDialogs.reports[0].name, u"");
    EXPECT_EQ(warnings(), (std::vector<std::u16string>{row(text::kEnterPlayerName),
                                                       row(text::kCannotReportSelf)}));
    EXPECT_TRUE(sent().empty());
}

TEST_F(CallsTest, MutingSetsTheLevelAndLogsIt) {
    select(kKim);
    // Without moderator privilege muting shows no box.
    calls().muteCommand(true);
    EXPECT_TRUE(dialogs.boxes.empty());

    client.myRecord().privilege = kModeratorPrivilege;
    dialogs.answers = {true, true};
    calls().muteCommand(true);
    calls().muteCommand(false);
    EXPECT_EQ(dialogs.boxes[0].text,
              row(text::kConfirmSetPlayer) + u"kim" + row(text::kMuteQuestion));
    // Each confirmed action sends PC6 with kim's uid and level 3 to mute or 7 to restore, followed
    // by an RX report naming kim and the action.
    EXPECT_EQ(sent(), packFrame("PC6" + wordToBytes(kKim) + wordToBytes(3)) +
                          packFrame("RX" + padRight("kim", 10) + wideToBig5(u"禁止發言")) +
                          packFrame("PC6" + wordToBytes(kKim) + wordToBytes(7)) +
                          packFrame("RX" + padRight("kim", 10) + wideToBig5(u"恢復發言")));
}

}  // namespace
}  // namespace veld
