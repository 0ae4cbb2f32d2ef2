// Agreeing on a game through the real server: a game request answered with a proposal that is
// declined, and a direct invitation that is accepted.
#include <algorithm>

#include "e2e/e2e_harness.h"
#include "play/invitation_dialogs.h"

namespace veld::e2e {
namespace {

struct Invitations : EndToEnd {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startServer()); }

    static bool select(Player& player, std::string_view name) {
        const UserRef user = player.client.players().findUserByName(name);
        return user && player.client.players().list().locateuser(user);
    }
    static bool boxShown(const Player& player, testing::FakeDialogs::Kind kind) {
        return std::ranges::any_of(player.dialogs.boxes,
                                   [kind](const auto& box) { return box.kind == kind; });
    }
};

TEST_F(Invitations, ARequestIsAnsweredWithAProposalAndAnInvitationIsAccepted) {
    using Kind = testing::FakeDialogs::Kind;
    Player alice(loop_, communityPort()), bob(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    ASSERT_TRUE(waitFor([&] { return alice.client.players().findUserByName("bob") != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return bob.client.players().findUserByName("alice") != nullptr; }));

    // Alice asks bob for a game; bob agrees and proposes 13 lines; alice declines.
    bob.dialogs.answers = {true};
    bob.dialogs.invitationUser = [](InviteGameDialogModel& m) {
        m.chooseSize(3);
        return true;
    };
    std::vector<ReceivedInvitationModel> seenByAlice;
    alice.dialogs.receivedInvitationUser = [&](ReceivedInvitationModel& m) {
        seenByAlice.push_back(m);
        return InvitationAnswer::Decline;
    };
    ASSERT_TRUE(select(alice, "bob"));
    alice.invitations.gameRequestCommand();
    ASSERT_TRUE(waitFor([&] { return boxShown(bob, Kind::Information); }));
    EXPECT_TRUE(std::ranges::any_of(bob.dialogs.boxes, [](const auto& box) {
        return box.kind == Kind::Confirmation && box.text == u"alice要求對局";
    }));
    EXPECT_EQ(bob.dialogs.boxes.back().text, u"alice暫時無法與您對局！");
    ASSERT_EQ(seenByAlice.size(), 1u);
    EXPECT_EQ(seenByAlice[0].caption, u"bob對局邀請");
    EXPECT_EQ(seenByAlice[0].rows[9], u"13路棋盤");

    // Alice invites bob directly; bob accepts, and nothing stands in the way on his side.
    alice.dialogs.invitationUser = [](InviteGameDialogModel&) { return true; };
    bob.dialogs.boxes.clear();
    bool accepted = false;
    bob.dialogs.receivedInvitationUser = [&](ReceivedInvitationModel& m) {
        EXPECT_EQ(m.caption, u"alice對局邀請");
        accepted = true;
        return InvitationAnswer::Accept;
    };
    alice.invitations.playerDoubleClicked();
    ASSERT_TRUE(waitFor([&] { return accepted; }));
    EXPECT_TRUE(bob.warnings().empty());
}

}  // namespace
}  // namespace veld::e2e
