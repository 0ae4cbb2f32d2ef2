// The server's bot as a player sees it: on line from the start, answering a game request with
// terms and a proposal with an acceptance or a refusal; nobody can log in as the bot.
#include <gtest/gtest.h>

#include "harness.h"
#include "protocol/wire.h"
#include "server/bot/bot_player.h"
#include "wire/messages/invitations.h"
#include "wire/messages/peer.h"
#include "wire/messages/players.h"

namespace veld::server::testing {
namespace {

// The bot's uid, from the player list of the join or from its arrival after it.
std::uint16_t botUid(Player& p, std::string_view name) {
    for (const std::string& f : p.joinFrames) {
        const auto part = wire::PlayerListPart::tryDecode(std::string_view(f).substr(2));
        if (!part) continue;
        for (const wire::PlayerRecord& r : part->players)
            if (r.name.substr(0, name.size()) == name) return r.uid;
    }
    while (const auto f = p.game->nextWith("W1")) {
        const auto arrived = wire::PlayerArrived::tryDecode(std::string_view(*f).substr(2));
        if (arrived && arrived->player.name.substr(0, name.size()) == name)
            return arrived->player.uid;
    }
    return 0;
}

std::optional<wire::PeerFrame> nextPeer(Player& p) {
    const auto f = p.game->nextWith("PP");
    if (!f) return std::nullopt;
    return wire::PeerFrame::tryDecode(std::string_view(*f).substr(2));
}

TEST(Bot, AnswersRequestsAndProposalsAndCannotBeLoggedInto) {
    TestServer server(1, [](ServerConfig& c) { c.bots.push_back({"robot", "true"}); });
    Player alice = enter(server, "alice");
    const std::uint16_t bot = botUid(alice, "robot");
    ASSERT_NE(bot, 0);

    // A request for a game: the bot proposes its terms, the asker black.
    alice.game->send(wire::PeerFrame{bot, alice.uid, "FG"}.encode());
    auto answer = nextPeer(alice);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sender, bot);
    const auto proposal = wire::GameProposal::tryDecode(answer->content);
    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->terms, wire::serverChosenTerms(alice.uid, bot));

    // A board it does not play is refused with a notice.
    wire::Terms t = proposal->terms;
    t.size = 7;
    alice.game->send(wire::PeerFrame{bot, alice.uid, wire::GameProposal{t, 1}.encode()}.encode());
    answer = nextPeer(alice);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->subCode(), "FM");
    EXPECT_EQ(unitsToWide(answer->body()), u"只下9、13、19路棋盤");

    // Its password matches nothing.
    TestClient other(server.communityPort());
    const auto px = login(other, "robot", "anything");
    ASSERT_TRUE(px);
    EXPECT_NE(px->substr(2, 3), "PX0");
}

}  // namespace
}  // namespace veld::server::testing
