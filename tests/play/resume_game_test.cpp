// "續盤" on a records row: the adjourned game of the user's goes back to the server, unless the
// other player is away, unwilling or playing; other rows do nothing.
#include "play/resume_game.h"

#include <gtest/gtest.h>

#include "client/lobby_harness.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "wire/messages/invitations.h"

namespace veld {
namespace {

using testing::LobbyHarness;
using testing::PlayerWire;

constexpr std::uint32_t kKey = 0x01020304;

struct ResumeGameTest : ::testing::Test, LobbyHarness {
    UserRef kim;

    ResumeGameTest() {
        joinServer();
        PlayerWire kimWire;
        kimWire.uid = 3;
        kimWire.name = "kim";
        receive(Link::Game, "W3" + me().record() + kimWire.record());
        kim = players().findUserByuid(3);
        kim->playWish = "O";
        kim->playStatus = "N";
        net.clearSent();
        dialogs.boxes.clear();
    }

    bool resume(std::string_view black, std::string_view white, std::string_view result) {
        return resumeAdjournedGame(client, dialogs, black, white, result, kKey);
    }
};

TEST_F(ResumeGameTest, TheOtherPlayerMustBeHereWillingAndFree) {
    struct Case {
        const char* name;
        std::string other, wish, status;
        int row;
    };
    const Case cases[] = {
        {"not on line", "zed", "O", "N", text::kNotOnLine},
        {"gone", "kim", "O", "X", text::kNotOnLine},
        {"unwilling", "kim", "X", "N", text::kAcceptsNoGames},
        {"playing", "kim", "O", "P", text::kNoInvitationsWhilePlaying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kim->playWish = c.wish;
        kim->playStatus = c.status;
        dialogs.boxes.clear();
        EXPECT_FALSE(resume("abc", c.other, "B+S"));
        EXPECT_EQ(warnings(), std::vector<std::u16string>{utf8ToWide(c.other) + row(c.row)});
    }
    EXPECT_EQ(net.sent(Link::Game), "");
}

TEST_F(ResumeGameTest, AnAdjournedGameOfMineGoesBackToTheServer) {
    const std::string request = packFrame(wire::ResumeRequest{kKey}.encode());
    // As the records carry them: names padded to 10, the result to 7.
    EXPECT_TRUE(resume("kim       ", "abc       ", "W+S    "));
    EXPECT_EQ(net.sent(Link::Game), request);
    net.clearSent();
    EXPECT_TRUE(resume("abc", "kim", "B+S"));
    EXPECT_EQ(net.sent(Link::Game), request);
    net.clearSent();

    // Ended games and the games of others are not resumed, without a word.
    EXPECT_FALSE(resume("abc", "kim", "B+R"));
    EXPECT_FALSE(resume("abc", "kim", "B+5.5"));
    EXPECT_FALSE(resume("lee", "kim", "W+S"));
    EXPECT_EQ(net.sent(Link::Game), "");
    EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
}  // namespace veld
