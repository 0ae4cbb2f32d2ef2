// A game between two headless players against the real server: a proposal accepted, the game
// opened on both sides, moves and chat relayed, and a resignation that ends it for both.
#include "e2e/e2e_harness.h"
#include "go/drawing/board_geometry.h"
#include "protocol/wire.h"
#include "wire/messages/invitations.h"

namespace veld::e2e {
namespace {

struct Play : EndToEnd {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startServer()); }

    static GoBrowser* game(Player& p) { return p.client.rooms().windowAt(Room::Game, 0); }

    // A left click on the point of the player's shown game.
    static void click(Player& p, int x, int y) {
        const BoardGeometry g = BoardGeometry::layout(400, 19, 400);
        p.play.mouseDown(g, MouseButton::Left, g.pointToPixel(x, y));
    }
};

TEST_F(Play, AShortGameFromTheProposalToTheResignation) {
    Player alice(loop_, communityPort()), bob(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    ASSERT_TRUE(waitFor([&] {
        return alice.client.players().findUserByName("bob") &&
               bob.client.players().findUserByName("alice");
    }));
    const std::uint16_t a = alice.client.myRecord().uid, b = bob.client.myRecord().uid;

    // Alice proposes: she takes black; bob accepts the proposal as it came.
    wire::GameProposal proposal;
    proposal.terms.blackUid = a;
    proposal.terms.whiteUid = b;
    proposal.terms.mainMinutes = 10;
    alice.client.ptop(b, a, proposal.encode());
    ASSERT_TRUE(waitFor([&] { return !bob.framesWith(Link::Game, "PP").empty(); }));
    bob.client.sendToServer(wire::GameAcceptance{proposal.terms, proposal.gameType}.encode());
    ASSERT_TRUE(waitFor([&] { return game(alice) && game(bob); }));
    EXPECT_TRUE(game(alice)->online.mayAct);
    EXPECT_FALSE(game(bob)->online.mayAct);

    click(alice, 16, 4);
    ASSERT_TRUE(waitFor([&] { return game(bob)->board().colourAt(16, 4) == kBlack; }));
    EXPECT_TRUE(game(bob)->online.mayAct);
    click(bob, 4, 16);
    ASSERT_TRUE(waitFor([&] { return game(alice)->board().colourAt(4, 16) == kWhite; }));
    EXPECT_TRUE(game(alice)->online.mayAct);

    bob.client.myRecord().privilege = std::max<std::uint16_t>(bob.client.myRecord().privilege, 7);
    ASSERT_TRUE(bob.play.sendChat(u"good game"));
    ASSERT_TRUE(waitFor([&] {
        return game(alice)->view.chatText.find(u"bob> good game") != std::u16string::npos;
    }));

    alice.dialogs.answers = {true};
    alice.play.resign();
    ASSERT_TRUE(waitFor(
        [&] { return game(alice)->role == Role::Finished && game(bob)->role == Role::Finished; }));
    EXPECT_EQ(game(bob)->info.resultCode, "W+R");
}

}  // namespace
}  // namespace veld::e2e
