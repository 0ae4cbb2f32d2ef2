/*
 * Drives Voting through a fake poll page on a joined lobby client. An "ML" loads the question and
 * options with their counts and a total. Each "MR" from the server raises one option's count, and
 * vote() sends the user's choice once. Class "Z" sees the poll but gets no vote bar and sends
 * nothing. Leaving the server hides the page and forgets the poll, so votes after a new join wait
 * for the next "ML".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/lobby_harness.h"
#include "poll/voting.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/topics.h"

namespace veld::testing {
namespace {

// Records what Voting pushes to the page; `selected` plays the user's choice, with -1 meaning
// nothing chosen.
class FakePollPage : public PollPagePort {
  public:
    void setQuestion(std::u16string_view text) override { question = text; }
    void setOptions(std::span<const std::u16string> list) override {
        items.assign(list.begin(), list.end());
    }
    // at() makes an index outside the list given by setOptions throw and fail the test instead of
    // writing past it.
    void setOption(int index, std::u16string_view item) override {
        items.at(static_cast<std::size_t>(index)) = item;
    }
    void setTotal(std::u16string_view caption) override { total = caption; }
    void setVoteBarVisible(bool visible) override { voteBar = visible; }
    int selectedOption() const override { return selected; }

    std::u16string question, total;
    std::vector<std::u16string> items;
    bool voteBar = false;
    int selected = -1;
};

struct VotingTest : ::testing::Test, LobbyHarness {
    FakePollPage page;
    Voting voting{client, dialogs, shell};

    // The page is attached before logging in, and the user's own record arrives, so myEntry()
    // exists when a vote sets its bit.
    void joinAs(std::string accountClass) {
        voting.attach(&page);
        logIn(u"abc", std::move(accountClass));
        receiveTwoServers();
        join(1);
        std::string list = "W3";
        list += me().record();
        receive(Link::Game, list);
        net.clearSent();
        dialogs.boxes.clear();
    }
    void SetUp() override { joinAs("A"); }

    // "ML": the question and two options, "黑棋" with 3 votes and "白棋" with 5, then `tail`.
    static std::string poll(std::string tail = "") {
        // Texts go on the wire in the Big5 codepage, as the poll page decodes them.
        const wire::Poll p{wideToBig5(u"誰會贏?"),
                           {{wideToBig5(u"黑棋"), 3}, {wideToBig5(u"白棋"), 5}}};
        return p.encode() + tail;
    }
    static std::string voteFor(std::uint16_t option) { return wire::Vote{option}.encode(); }
    bool votePageVisible() { return shell.pageVisible[Page::Vote]; }
};

TEST_F(VotingTest, PollShowsItsOptionsWithCountsAndTheTotal) {
    for (const std::string& tail : {std::string(), std::string("x")}) {
        SCOPED_TRACE(tail.size());
        receive(Link::Game, poll(tail));  // options of 104 bytes, and of 105
        EXPECT_TRUE(votePageVisible());
        EXPECT_EQ(page.question, u"誰會贏?");
        EXPECT_EQ(page.items, (std::vector<std::u16string>{u"黑棋 (3)", u"白棋 (5)"}));
        EXPECT_EQ(page.total, row(text::kTotalVotes) + u"=8");
        // The total row is checked literally as well, so a change to that text shows here.
        EXPECT_EQ(page.total, u"總投票數=8");
        EXPECT_TRUE(page.voteBar);
    }
}

TEST_F(VotingTest, VotePageStaysHiddenUntilThePollAndGoesWithTheServer) {
    EXPECT_FALSE(votePageVisible());
    receive(Link::Game, "ML");  // too short to be a poll
    EXPECT_FALSE(votePageVisible());
    EXPECT_FALSE(voting.pollLoaded());
    receive(Link::Game, poll());
    EXPECT_TRUE(votePageVisible());
    client.gameServers().exitGoServer();
    EXPECT_FALSE(votePageVisible());
    EXPECT_FALSE(voting.pollLoaded());
}

TEST_F(VotingTest, VotesCountOnlyForAPollOfThisJoin) {
    receive(Link::Game, voteFor(0));  // before any "ML"
    EXPECT_TRUE(page.items.empty());
    receive(Link::Game, poll());
    // Two votes raise option 1 from 5 to 7, and the total from 8 to 10. The out-of-range index,
    // the other sub-code and the vote with no index change nothing.
    receive(Link::Game, voteFor(1));
    receive(Link::Game, voteFor(1));
    receive(Link::Game, voteFor(2));                 // no such option
    receive(Link::Game, std::string("MR4\0\0", 5));  // another sub-code
    receive(Link::Game, "MR3");                      // no index
    EXPECT_EQ(page.items, (std::vector<std::u16string>{u"黑棋 (3)", u"白棋 (7)"}));
    EXPECT_EQ(page.total, u"總投票數=10");

    // A new join starts without a poll: its votes wait for the next "ML".
    client.gameServers().exitGoServer();
    join(1);
    receive(Link::Game, voteFor(0));
    // After rejoining, no poll is held, so the vote is not counted anywhere.
    EXPECT_EQ(voting.counts(), std::vector<std::uint32_t>{});
}

TEST_F(VotingTest, OneVoteForTheSelectedOption) {
    receive(Link::Game, poll());
    // Without a selection, a warning is shown, nothing is sent and the vote bar stays up.
    voting.vote();
    EXPECT_EQ(warnings(), std::vector<std::u16string>{row(text::kChooseBeforeVoting)});
    EXPECT_EQ(net.sent(Link::Game), "");
    EXPECT_TRUE(page.voteBar);

    page.selected = 1;
    voting.vote();
    // The vote goes out as "MR3" and the option index as two bytes, high byte first.
    EXPECT_EQ(net.sent(Link::Game), packFrame(std::string("MR3\0\1", 5)));
    EXPECT_FALSE(page.voteBar);
    // Sending hides the vote bar and marks the user's pxCode as voted; this mark makes the next
    // vote() warn instead of sending.
    EXPECT_TRUE(players().myEntry()->pxCode & kVotedBit);
    // The count changes only when the server's "MR" comes back.
    EXPECT_EQ(page.items[1], u"白棋 (5)");

    net.clearSent();
    dialogs.boxes.clear();
    voting.vote();
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"已經投票了！"});
    EXPECT_EQ(net.sent(Link::Game), "");
}

// Same fixture, but SetUp joins with account class "Z".
struct TemporaryVotingTest : VotingTest {
    void SetUp() override { joinAs("Z"); }
};

TEST_F(TemporaryVotingTest, ClassZSeesThePollWithoutVoting) {
    receive(Link::Game, poll());
    EXPECT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.total, u"總投票數=8");
    EXPECT_FALSE(page.voteBar);
    page.selected = 0;
    voting.vote();
    EXPECT_EQ(net.sent(Link::Game), "");
}

}  // namespace
}  // namespace veld::testing
