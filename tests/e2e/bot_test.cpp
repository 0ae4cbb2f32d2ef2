// A lone user plays the server's bot (GNU Go) over real TCP: the bot answers a proposal, plays
// its moves with its clock, and the game ends for both.
#include <filesystem>

#include "e2e/e2e_harness.h"
#include "go/drawing/board_geometry.h"
#include "go/model/tree.h"
#include "protocol/wire.h"
#include "wire/messages/invitations.h"
#include "wire/messages/peer.h"

namespace veld::e2e {
namespace {

constexpr const char* kGnuGo = "/usr/games/gnugo";

struct BotGame : EndToEnd {
    void SetUp() override {
        if (!std::filesystem::exists(kGnuGo)) GTEST_SKIP() << "GNU Go is not installed";
        ASSERT_NO_FATAL_FAILURE(
            startServer({"--bot", std::string("gnubot=") + kGnuGo + " --mode gtp --level 1"}));
    }

    static GoBrowser* game(Player& p) { return p.client.rooms().windowAt(Room::Game, 0); }

    // Alice joins and proposes a 9 x 9 game to the bot, she black; the bot accepts it and the
    // game opens.
    void startNineByNine(Player& alice) {
        ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
        ASSERT_TRUE(
            waitFor([&] { return alice.client.players().findUserByName("gnubot") != nullptr; }));
        const std::uint16_t me = alice.client.myRecord().uid;
        const std::uint16_t bot = alice.client.players().findUserByName("gnubot")->uid;
        wire::GameProposal proposal;
        proposal.terms.blackUid = me;
        proposal.terms.whiteUid = bot;
        proposal.terms.size = 9;
        proposal.terms.mainMinutes = 5;
        alice.client.ptop(bot, me, proposal.encode());
        ASSERT_TRUE(waitFor([&] { return game(alice) != nullptr; }));
    }

    // The user's move on the first empty point from the centre outwards that is legal.
    static bool playSomewhere(Player& p) {
        GoBrowser& w = *game(p);
        const int n = w.board().size();
        const BoardGeometry g = BoardGeometry::layout(400, n, 400);
        for (int ring = 0; ring <= n / 2; ++ring)
            for (int x = n / 2 + 1 - ring; x <= n / 2 + 1 + ring; ++x)
                for (int y = n / 2 + 1 - ring; y <= n / 2 + 1 + ring; ++y) {
                    if (x < 1 || y < 1 || x > n || y > n || w.board().colourAt(x, y) != kEmpty)
                        continue;
                    const Node* before = &w.current();
                    p.play.mouseDown(g, MouseButton::Left, g.pointToPixel(x, y));
                    if (&w.current() != before) return true;
                }
        return false;
    }
};

TEST_F(BotGame, AUserPlaysTheBotUntilHeResigns) {
    Player alice(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(startNineByNine(alice));
    GoBrowser& w = *game(alice);
    EXPECT_EQ(w.board().size(), 9);
    ASSERT_TRUE(w.online.mayAct);

    // Five moves each: every one of alice's is answered by a white stone of the bot's.
    for (int move = 1; move <= 5; ++move) {
        ASSERT_TRUE(playSomewhere(alice)) << "move " << move;
        ASSERT_TRUE(waitFor([&] { return w.online.mayAct; })) << "the bot did not answer " << move;
    }
    EXPECT_EQ(mainLineLength(w.root()), 10);

    alice.dialogs.answers = {true};
    alice.play.resign();
    ASSERT_TRUE(waitFor([&] { return w.role == Role::Finished; }));
    EXPECT_EQ(w.info.resultCode, "W+R");
}

// Alice passes at every turn until the bot passes too: the bot, white, marks the dead stones
// and counts; alice accepts, and the server records the count it makes itself.
TEST_F(BotGame, TheBotCountsAtTheEndAndTheUserAcceptsItsCount) {
    Player alice(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(startNineByNine(alice));
    GoBrowser& w = *game(alice);
    ASSERT_TRUE(playSomewhere(alice));

    const auto counted = [&] { return w.online.phase == Phase::ConfirmingCount; };
    for (int turn = 0; turn < 200 && !counted() && w.role == Role::Playing; ++turn) {
        ASSERT_TRUE(waitFor([&] { return w.online.mayAct || counted(); })) << "turn " << turn;
        if (!counted() && w.online.phase == Phase::Playing) alice.play.pass();
        ASSERT_TRUE(waitFor([&] { return !w.online.mayAct || counted(); }));
    }
    ASSERT_TRUE(waitFor(counted)) << "the bot did not count";
    alice.play.count();  // 確定
    ASSERT_TRUE(waitFor([&] { return w.role == Role::Finished; }));
    EXPECT_EQ(w.info.resultCode.substr(0, 2), "W+") << w.info.resultCode;
    // The end reaches the lobby: the game leaves the list and both players are idle again.
    EXPECT_TRUE(waitFor([&] { return alice.client.games().list().rows().empty(); }));
    EXPECT_TRUE(waitFor([&] { return alice.client.players().myEntry()->playStatus == "N"; }));
}

}  // namespace
}  // namespace veld::e2e
