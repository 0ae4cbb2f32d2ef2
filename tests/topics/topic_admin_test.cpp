/*
 * Runs the chief administrator's topic commands against the sample tree and compares every frame
 * sent on the game link with frames built from the wire message types. Each test selects a node
 * first, because the commands act on the selected node. It fills the fake contents tab's answers
 * before the calls, and the prompts take those answers one at a time, in call order. A separate
 * suite shows that privilege 12 runs none of these commands.
 */
#include <gtest/gtest.h>

#include "protocol/codepage.h"
#include "topics/topic_harness.h"
#include "wire/messages/admin.h"
#include "wire/messages/talk.h"

namespace veld::testing {
namespace {

struct TopicAdminTest : ::testing::Test, TopicHarness {
    // Privilege 13 is the level these commands need, as the privilege 12 suite at the end shows.
    TopicAdminTest() : TopicHarness(13) { loadSample(); }
};

TEST_F(TopicAdminTest, TitleOwnerAndModeOfTheSelectedNode) {
    select(21);
    contents.textAnswers = {u"新題", u"lee"};
    board.retitle();
    board.setOwner();
    // Both prompts start from the node's current values, 21's title and its owner abc.
    EXPECT_EQ(contents.askedInitials, (std::vector<std::u16string>{u"討論", u"abc"}));
    EXPECT_EQ(node(21)->topicTitle, u"新題");

    node(21)->topicFlags = 0x35;
    contents.modeAnswer = 0x1F;
    board.setMode(false);
    board.setMode(true);
    // The second pair's 0x5, and the TZ frame's 0xF, are the low four bits of the preset 0x35 and
    // the answer 0x1F.
    EXPECT_EQ(contents.modePresets,
              (std::vector<std::pair<std::uint32_t, bool>>{{0x35, false}, {0x5, true}}));
    // The owner goes out padded to ten characters.
    EXPECT_EQ(sent(), packFrame(wire::TopicTitle{21, u"新題"}.encode()) +
                          packFrame(wire::TopicOwner{21, "lee       "}.encode()) +
                          packFrame(wire::TopicPairMessage{"TF", 21, 0x1F}.encode()) +
                          packFrame(wire::TopicPairMessage{"TZ", 21, 0xF}.encode()));
}

TEST_F(TopicAdminTest, RepairsAdditionsMailAndBodies) {
    select(22);
    board.split();
    board.patchLink();
    board.updateParentId();
    board.addGame();
    board.addGames();
    board.addPatterns();
    // The prompts take these in call order: kim goes to getMail, 12 and x1 go to the two
    // deleteText calls, and 舊 goes to clearText.
    contents.textAnswers = {u"kim", u"12", u"x1", u"舊"};
    board.getMail();
    board.deleteText();
    board.deleteText();  // not a number: nothing
    board.clearText();
    std::string expected;
    for (const char* code : {"TX", "TL", "TS", "AG", "AF", "AP"})
        expected += packFrame(wire::TopicIdMessage{code, 22}.encode());
    expected += packFrame("TOkim       ");
    expected += packFrame(wire::TopicTextMessage{"TJ", 12, contents.emptyBodyRtf()}.encode());
    expected += packFrame(wire::CodeText{"TW", wideToBig5(u"舊")}.encode());
    EXPECT_EQ(sent(), expected);
}

TEST_F(TopicAdminTest, PasteBeforeMovesTheCutNodeInFrontOfTheSelectedOne) {
    select(22);
    board.cut();
    // Clearing the sent buffer drops that contents request, so only the move frame is left.
    select(30);  // asks for its contents first
    net.clearSent();
    board.pasteBefore();
    EXPECT_EQ(sent(), packFrame(wire::TopicMoveBefore{22, 30, 1}.encode()));
    EXPECT_EQ(board.cutNode(), nullptr);
    net.clearSent();
    board.pasteBefore();  // nothing cut any more
    EXPECT_TRUE(sent().empty());
}

TEST_F(TopicAdminTest, TheNodeShownBecomesEverybodysBulletin) {
    select(22);
    board.broadcastUpperRight("{\\rtf1 x}");
    EXPECT_EQ(sent(), packFrame(wire::BulletinNotice{u"問題", "{\\rtf1 x}"}.encode()));
}

TEST(TopicAdminRights, OnlyTheChiefAdministratorRunsThem) {
    // At privilege 12 nothing is sent, and no prompt is even shown.
    TopicHarness harness(12);
    harness.loadSample();
    harness.select(22);
    harness.contents.textAnswers = {u"x"};
    harness.board.split();
    harness.board.retitle();
    harness.board.getMail();
    harness.board.broadcastUpperRight("{\\rtf1 x}");
    EXPECT_TRUE(harness.sent().empty());
    EXPECT_TRUE(harness.contents.asked.empty());
}

}  // namespace
}  // namespace veld::testing
