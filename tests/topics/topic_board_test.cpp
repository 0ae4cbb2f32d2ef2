// The topic tree: its start at a join, lazy loading, new-item marks, the server's changes, the
// menu's rules and commands, and the editor's postings and mail.
#include "topics/topic_board.h"

#include <gtest/gtest.h>

#include "lobby/list_sort.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "topics/topic_harness.h"

namespace veld::testing {
namespace {

using namespace std::string_literals;

// Wraps a message in the link's framing so that expectations compare whole frames with what the
// board sent.
std::string frame(std::string_view message) {
    return packFrame(message);
}

// Builds the common shape: a two-letter code followed by one topic id.
std::string idMessage(std::string code, std::uint32_t id) {
    return wire::TopicIdMessage{std::move(code), id}.encode();
}

// The harness joins as abc with mail box 9. So the root gets id 1, owner sys and the server's
// name, and its only child is the mail box labelled with the user's name.
TEST(TopicBoard, AJoinBuildsTheRootAndTheMailBoxAndTheFirstShowingAsksForTheTree) {
    TopicHarness h;
    const Ttreenodedata* root = h.board.tree().top();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->topicId, 1u);
    EXPECT_EQ(root->topicOwner, "sys");
    EXPECT_EQ(root->treeText, u"乙");
    EXPECT_EQ(h.board.selected(), root);
    ASSERT_EQ(root->children.size(), 1u);
    const Ttreenodedata& box = *root->children[0];
    EXPECT_EQ(box.topicId, 9u);
    EXPECT_EQ(box.treeText, LoginHarness::row(text::kMyMailBox) + u"(abc)");
    EXPECT_EQ(box.trimmedOwner(), "abc");
    EXPECT_EQ(h.view.expanded, std::vector<std::uint32_t>{1});

    // Only the first showing after a join asks.
    EXPECT_TRUE(h.board.topicPageShown());
    // A second showing sends nothing, so the buffer holds just the one TA request for the root.
    EXPECT_FALSE(h.board.topicPageShown());
    EXPECT_EQ(h.sent(), frame("TA" + longToBytes(1)));

    // A new join starts afresh: the old nodes are gone and the page asks again.
    h.contentsOf(1, 0, {TopicHarness::child(20, "sys", u"公告")});
    h.client.gameServers().exitGoServer();
    EXPECT_EQ(h.board.tree().top(), nullptr);
    h.join(1, TopicHarness::joinReply(5));
    // Clearing after the join leaves only what the page's first showing sends.
    h.net.clearSent();
    EXPECT_EQ(h.node(20), nullptr);
    EXPECT_TRUE(h.board.topicPageShown());
    EXPECT_EQ(h.sent(), frame("TA" + longToBytes(1)));
}

TEST(TopicBoard, ContentsFillChildrenInOrderAndSelectionAsksOnceButNeverForTheRoot) {
    TopicHarness h;
    // Selecting the root sends nothing, even though it is not loaded yet; its contents are asked
    // for only when the page is first shown.
    h.select(1);
    EXPECT_EQ(h.sent(), "");
    h.contentsOf(1, 0,
                 {TopicHarness::child(20, "sys", u"公告"), TopicHarness::child(30, "kim", u"閒聊")},
                 0, "{\\rtf1 hi}");
    // The mail box made at the join stays first, and the reply's children follow in their own
    // order.
    EXPECT_EQ(h.childIds(1), (std::vector<std::uint32_t>{9, 20, 30}));
    EXPECT_EQ(h.node(20)->treeText, u"公告");
    // Only an owner other than sys gets their name in brackets.
    EXPECT_EQ(h.node(30)->treeText, u"閒聊(kim)");
    EXPECT_EQ(h.node(30)->parentId, 1u);
    // The posted time comes from the child's day number 45000.5, formatted by showDateTime.
    EXPECT_EQ(h.node(30)->postedAtText, showDateTime(45000.5));
    EXPECT_TRUE(h.node(1)->contentsLoaded);
    // The selected root is shown.
    EXPECT_EQ(h.contents.body, "{\\rtf1 hi}");

    h.select(30);
    h.select(30);
    // Selecting the same unloaded node a second time sends no second TA.
    EXPECT_EQ(h.sent(), frame("TA" + longToBytes(30)));
    // The same reply again adds no second copy of a child.
    h.contentsOf(30, 1, {TopicHarness::child(31, "kim", u"一")});
    h.contentsOf(30, 1, {TopicHarness::child(31, "kim", u"一")});
    EXPECT_EQ(h.childIds(30), std::vector<std::uint32_t>{31});
    // A reply for a node not in the tree is dropped.
    h.contentsOf(77, 1, {TopicHarness::child(78, "kim", u"x")});
    EXPECT_EQ(h.node(78), nullptr);
}

TEST(TopicBoard, AnAdministratorsMailBoxReplyComesUnderTheRoot) {
    // At privilege 13, with a mail box owner set, a reply for an unknown id becomes that owner's
    // mail box. It is placed first under the root and filled with the reply's children.
    TopicHarness h(13);
    h.board.setMailBoxOwner("kim");
    h.contentsOf(77, 1, {TopicHarness::child(78, "pal", u"信")});
    ASSERT_NE(h.node(77), nullptr);
    EXPECT_EQ(h.node(77)->treeText, u"kim Mail Box");
    EXPECT_EQ(h.childIds(1).front(), 77u);
    EXPECT_EQ(h.childIds(77), std::vector<std::uint32_t>{78});
}

TEST(TopicBoard, ANewItemBelowAnUnopenedNodeMarksItsPathAndTheMarkMovesDownAsNodesOpen) {
    TopicHarness h;
    h.contentsOf(1, 0, {TopicHarness::child(20, "sys", u"公告")});
    // New item 23 below 20 > 21 > 22; only 20 is known.
    h.receive(Link::Game, wire::TopicAdded{{1, 20, 21, 22}, 23, "kim", u"新"}.encode());
    EXPECT_EQ(h.shell.pageImages.at(Page::Topics), kTopicIconNew);
    EXPECT_EQ(h.node(1)->icon, kTopicIconNew);
    EXPECT_EQ(h.node(20)->icon, kTopicIconNew);
    EXPECT_EQ(h.node(20)->pendingNewPaths,
              packFrame(longToBytes(21) + longToBytes(22) + longToBytes(23)));
    // The status line shows the new item's title and its owner.
    EXPECT_EQ(h.shell.status2, u"新(kim)");

    // Selecting takes the mark off the node; its contents move the mark to the next node down.
    h.select(20);
    EXPECT_EQ(h.node(20)->icon, kTopicIconNormal);
    // Loading 20 passes the rest of the path, 22 and 23, on to its child 21 and marks 21.
    h.contentsOf(20, 1, {TopicHarness::child(21, "kim", u"a")});
    EXPECT_TRUE(h.node(20)->pendingNewPaths.empty());
    EXPECT_EQ(h.node(21)->icon, kTopicIconNew);
    h.select(21);
    h.contentsOf(21, 20, {TopicHarness::child(22, "kim", u"b")});
    EXPECT_EQ(h.node(22)->icon, kTopicIconNew);
    // After two steps down, only the new item's own id is still pending.
    EXPECT_EQ(h.node(22)->pendingNewPaths, packFrame(longToBytes(23)));
    h.select(22);
    h.contentsOf(22, 21, {TopicHarness::child(23, "kim", u"新")});
    EXPECT_EQ(h.node(23)->icon, kTopicIconNew);
    EXPECT_TRUE(h.node(22)->pendingNewPaths.empty());

    // Below a loaded node the item comes first, marked, and its parent opens.
    h.receive(Link::Game, wire::TopicAdded{{1, 20}, 24, "sys", u"最新"}.encode());
    EXPECT_EQ(h.childIds(20), (std::vector<std::uint32_t>{24, 21}));
    EXPECT_EQ(h.node(24)->treeText, u"最新");
    EXPECT_EQ(h.node(24)->icon, kTopicIconNew);
}

TEST(TopicBoard, TheServersChangesMoveCopyAndDeleteNodes) {
    TopicHarness h;
    // In the sample, root 1 holds 9, 20 and 30; 20 holds 21; 21 holds 22; 22 is loaded with no
    // children; and 30 has never been loaded.
    h.loadSample();
    // "TI": 22 becomes the first child of 30.
    h.receive(Link::Game, wire::TopicPairMessage{"TI", 22, 30}.encode());
    EXPECT_EQ(h.childIds(30).front(), 22u);
    EXPECT_EQ(h.node(22)->parentId, 30u);
    EXPECT_TRUE(h.childIds(21).empty());
    // A node never goes below itself.
    h.receive(Link::Game, wire::TopicPairMessage{"TI", 20, 21}.encode());
    EXPECT_EQ(h.node(21)->parent, h.node(20));
    // "TR": 22 in front of 21, with 21's parent.
    h.receive(Link::Game, wire::TopicPairMessage{"TR", 22, 21}.encode());
    EXPECT_EQ(h.childIds(20), (std::vector<std::uint32_t>{22, 21}));
    EXPECT_EQ(h.node(22)->parentId, 20u);
    // "TV": a copy under a loaded parent, none under an unloaded one.
    h.receive(Link::Game, wire::TopicCopied{20, 40, "kim", u"複本"}.encode());
    // 30 never had its contents loaded, so the copy 41 is not added.
    h.receive(Link::Game, wire::TopicCopied{30, 41, "kim", u"複本"}.encode());
    EXPECT_EQ(h.childIds(20).front(), 40u);
    EXPECT_EQ(h.node(40)->treeText, u"複本(kim)");
    EXPECT_EQ(h.node(41), nullptr);
    // "TE", "TF".
    h.receive(Link::Game, wire::TopicOwner{40, "pal"}.encode());
    EXPECT_EQ(h.node(40)->treeText, u"複本(pal)");
    h.receive(Link::Game, wire::TopicPairMessage{"TF", 40, 6}.encode());
    EXPECT_EQ(h.node(40)->topicFlags, 6u);
    // "TD" takes the subtree, and a cut node in it is forgotten.
    h.select(21);
    // 21 ends up both cut and selected. Deleting its parent 20 removes 21 too, which clears both
    // of those references.
    h.board.cut();
    h.receive(Link::Game, idMessage("TD", 20));
    EXPECT_EQ(h.node(20), nullptr);
    EXPECT_EQ(h.node(21), nullptr);
    EXPECT_EQ(h.board.cutNode(), nullptr);
    EXPECT_EQ(h.board.selected(), nullptr);
    // The root is not deleted.
    h.receive(Link::Game, idMessage("TD", 1));
    EXPECT_NE(h.board.tree().top(), nullptr);
}

TEST(TopicBoard, MalformedMessagesChangeNothing) {
    TopicHarness h;
    h.loadSample();
    // Each bad message below is either a valid message cut short or a code with too few bytes
    // after it. None of them may add a node, move 22 or refuse it.
    const std::string full = wire::TopicAdded{{1, 20}, 50, "kim", u"x"}.encode();
    const std::string contents =
        wire::TopicContents{20, 1, 0, {TopicHarness::child(51, "kim", u"y")}, "", "", "", "", ""}
            .encode();
    for (const std::string& bad :
         {full.substr(0, full.size() - 1), contents.substr(0, contents.size() - 3),
          "TD"s + "\x00\x00"s, "TI"s + longToBytes(22), "TC"s + longToBytes(22), "TB"s,
          "TB\x00\x00"s + longToBytes(50) + "kim       \x00\x00"s, "BP\x00"s, "TZ"s}) {
        h.receive(Link::Game, bad);
    }
    EXPECT_EQ(h.node(50), nullptr);
    EXPECT_EQ(h.node(51), nullptr);
    EXPECT_EQ(h.childIds(21), std::vector<std::uint32_t>{22});
    EXPECT_FALSE(h.node(22)->accessRefused);
}

TEST(TopicBoard, ARefusedPrivateNodeIsOnlyShownFromThenOn) {
    TopicHarness h;
    h.contentsOf(1, 0, {TopicHarness::child(30, "kim", u"私")});
    h.select(30);
    // TZ refuses access to 30, which shows as the refused icon, a status text and one beep.
    h.receive(Link::Game, idMessage("TZ", 30));
    EXPECT_EQ(h.node(30)->icon, kTopicIconRefused);
    EXPECT_EQ(h.shell.status2, LoginHarness::row(text::kPrivateTopicRefused));
    EXPECT_EQ(h.shell.beeps, 1);
    h.net.clearSent();
    h.select(1);
    // Selecting a refused node again asks for nothing. Reply stays disabled, and the status line
    // still shows text.
    h.select(30);
    EXPECT_EQ(h.sent(), "");
    EXPECT_FALSE(h.board.commandEnabled(TopicCommand::Reply));
    EXPECT_NE(h.shell.status2, u"");
}

TEST(TopicBoard, CountersAndTheStatusOfANode) {
    TopicHarness h;
    h.loadSample();
    // 人氣 shows the counter 12. The 回應 value of 1 matches the one child that 21 holds. The time is
    // the posted text padded to 30 and widened.
    h.receive(Link::Game, wire::TopicCounters{21, 12}.encode());
    const std::u16string when = latin(padRight(h.node(21)->postedAtText, 30));
    EXPECT_EQ(h.shell.status2, u"人氣:12   回應:   1   討論(abc)    " + when);
    // The sys node 20 gets no bracketed owner. Its time equals 21's because every sample child has
    // the same day number.
    h.receive(Link::Game, wire::TopicCounters{20, 3}.encode());
    EXPECT_EQ(h.shell.status2, u"人氣:3   回應:   1   公告  " + when);
}

// The menu's rules on a loaded node of 22's place (parent 21 of "abc"), as owner, upper owner or
// neither, for its mode bits and the user's privilege.
TEST(TopicBoard, EnablingRules) {
    // One row of the menu table: which node is selected, its mode bits, the user's privilege,
    // whether node 30 was cut first, and the expected state of each command group.
    struct Case {
        const char* who;  // "owner" (node 21), "upper" (node 22), "other" (node 20's child 30)
        std::uint32_t flags;
        std::uint16_t privilege;
        bool cutSet;
        // Reply/PostRecord, AttachWeb/Clear, EditMembers, MemberBroadcast, Cut/Delete, Paste
        bool reply, owner, members, broadcast, upper, paste;
    };
    // Across the rows, flag 2 turns off Reply and PostRecord. With flag 4 the owner can edit
    // members, and from privilege 8 can also broadcast to them. Cut and Delete are on only for the
    // upper owner. Paste is on only in rows with a cut node where the user owns the node or a node
    // above it.
    const Case cases[] = {
        {"owner", 0, 5, false, true, true, false, false, false, false},
        {"owner", 2, 5, true, false, true, false, false, false, true},
        {"owner", 4, 5, false, true, true, true, false, false, false},
        {"owner", 4, 8, false, true, true, true, true, false, false},
        {"owner", 4, 13, false, true, true, true, true, false, false},
        {"upper", 0, 5, false, true, false, false, false, true, false},
        {"upper", 4, 8, true, true, false, false, false, true, true},
        {"other", 0, 5, true, true, false, false, false, false, false},
        {"other", 2, 13, true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        TopicHarness h(c.privilege);
        const std::string who = c.who;
        // owner selects abc's 21, upper selects kim's 22 below abc's 21, and other selects sys's
        // 20.
        const std::uint32_t id = who == "owner" ? 21 : who == "upper" ? 22 : 20;
        // For 22 the flags arrive through its contents reply. The other nodes are already loaded,
        // so their flags are set directly.
        h.loadSample(who == "upper" ? c.flags : 0);
        if (who != "upper") {
            h.node(id)->topicFlags = c.flags;
        }
        if (c.cutSet) {
            // Cutting 30 first gives Paste something to move.
            h.select(30);
            h.board.cut();
        }
        h.select(id);
        const auto on = [&](TopicCommand command) { return h.board.commandEnabled(command); };
        SCOPED_TRACE(::testing::Message() << c.who << " flags " << c.flags << " privilege "
                                          << c.privilege << " cut " << c.cutSet);
        EXPECT_EQ(on(TopicCommand::Reply), c.reply);
        EXPECT_EQ(on(TopicCommand::PostRecord), c.reply);
        EXPECT_EQ(on(TopicCommand::AttachWeb), c.owner);
        EXPECT_EQ(on(TopicCommand::Clear), c.owner);
        EXPECT_EQ(on(TopicCommand::EditMembers), c.members);
        EXPECT_EQ(on(TopicCommand::MemberBroadcast), c.broadcast);
        EXPECT_EQ(on(TopicCommand::Cut), c.upper);
        EXPECT_EQ(on(TopicCommand::Delete), c.upper);
        EXPECT_EQ(on(TopicCommand::Paste), c.paste);
        // No row enables Copy or AttachTable, and every row enables WriteMail.
        EXPECT_FALSE(on(TopicCommand::Copy));
        EXPECT_FALSE(on(TopicCommand::AttachTable));
        EXPECT_TRUE(on(TopicCommand::WriteMail));
    }
}

TEST(TopicBoard, CommandsOfALowPrivilegeAreRefused) {
    // Privilege 3 is too low for all nine commands. Each call warns once with the same text, sends
    // nothing and opens no editor.
    TopicHarness h(3);
    h.loadSample();
    h.select(21);
    for (void (TopicBoard::*command)() :
         {&TopicBoard::reply, &TopicBoard::writeMail, &TopicBoard::postRecord,
          &TopicBoard::attachWeb, &TopicBoard::editMembers, &TopicBoard::cut, &TopicBoard::paste,
          &TopicBoard::remove, &TopicBoard::clear}) {
        (h.board.*command)();
    }
    EXPECT_EQ(h.warnings(),
              std::vector<std::u16string>(9, LoginHarness::row(text::kFeatureRestricted)));
    EXPECT_EQ(h.sent(), "");
    EXPECT_EQ(h.editor.opens, 0);
}

TEST(TopicBoard, CutPasteMovesAndCopyPasteCopies) {
    TopicHarness h;
    h.loadSample();
    h.select(22);
    h.board.cut();
    // Copying after a cut replaces the cut, because only one of the two is held.
    h.board.copy();  // only the copy is remembered
    EXPECT_EQ(h.board.cutNode(), nullptr);
    h.select(30);
    h.net.clearSent();
    h.board.paste();
    // A copy goes out as TV, with the source first and the target second, and the copied node is
    // then forgotten.
    EXPECT_EQ(h.sent(), frame(wire::TopicPairMessage{"TV", 22, 30}.encode()));
    EXPECT_EQ(h.board.copiedNode(), nullptr);

    h.net.clearSent();
    h.select(22);
    h.board.cut();
    // Pasting a cut node onto itself sends nothing and leaves it cut.
    h.board.paste();  // onto itself: nothing
    h.select(30);
    // 30 was already asked for, so selecting it again sends nothing, and the buffer holds only the
    // TI move.
    h.board.paste();
    EXPECT_EQ(h.sent(), frame(wire::TopicPairMessage{"TI", 22, 30}.encode()));
    EXPECT_EQ(h.board.cutNode(), nullptr);
    EXPECT_FALSE(h.board.commandEnabled(TopicCommand::Paste));
}

TEST(TopicBoard, DeleteAndClearAskTheirRightsAndAConfirmation) {
    TopicHarness h;
    h.loadSample();
    // Not an upper owner of 21 (its parent 20 is "sys").
    h.select(21);
    // The warning comes with one beep.
    h.board.remove();
    EXPECT_EQ(h.warnings(),
              std::vector<std::u16string>{LoginHarness::row(text::kDeleteNeedsUpperOwner)});
    EXPECT_EQ(h.shell.beeps, 1);
    // Nothing at all for the root or a "sys" node.
    h.select(20);
    h.board.remove();
    h.board.clear();
    EXPECT_TRUE(h.boxTexts(FakeDialogs::Kind::Confirmation).empty());
    // 22 lies below the user's 21.
    h.select(22);
    // The first confirmation is declined and sends nothing; the second is accepted and sends TD.
    h.dialogs.answers = {false, true};
    h.board.remove();
    h.board.remove();
    EXPECT_EQ(h.sent(), frame(idMessage("TD", 22)));
    // The owner clears 21: "TY" and the children go at once.
    h.net.clearSent();
    h.select(21);
    h.dialogs.answers = {true};
    // The children are removed locally at once, without waiting for the server, after a
    // confirmation whose text is kConfirmClear.
    h.board.clear();
    EXPECT_EQ(h.sent(), frame(idMessage("TY", 21)));
    EXPECT_TRUE(h.childIds(21).empty());
    EXPECT_EQ(h.boxTexts(FakeDialogs::Kind::Confirmation).back(),
              LoginHarness::row(text::kConfirmClear));
}

TEST(TopicBoard, MembersAreAskedForShownAndUploadedWithinTheirLimits) {
    TopicHarness h;
    h.loadSample();
    h.select(21);
    // Editing members sends P3 with the node id. The reply's padded names are trimmed before they
    // are shown.
    h.board.editMembers();
    EXPECT_EQ(h.sent(), frame(idMessage("P3", 21)));
    h.receive(Link::Game, wire::TopicMembers{false, 0, {"kim       ", "pal       "}}.encode());
    EXPECT_EQ(h.contents.members, (std::vector<std::u16string>{u"kim", u"pal"}));
    EXPECT_TRUE(h.contents.membersShown);

    // Lines are trimmed. abcdefghijk, at 11 bytes, is dropped along with the empty line, while
    // 一二三四五 is 10 bytes in Big5 and is kept.
    std::vector<std::u16string> lines{u"  kim  ", u"abcdefghijk", u"", u"一二三四五"};
    for (int i = 0; i < 100; ++i) {
        std::u16string line = u"m";
        line += latin(std::to_string(i));
        lines.push_back(line);
    }
    h.contents.members = lines;
    h.net.clearSent();
    h.board.uploadMembers();
    // The upload carries 98 names, each padded to ten bytes: kim, the Big5 name, and m0 through
    // m95. m96 to m99 are left out.
    wire::TopicMembers expected{true, 21, {"kim       ", wideToBig5(u"一二三四五")}};
    for (int i = 0; i < 96; ++i) {
        std::string name = "m";
        name += std::to_string(i);
        expected.names.push_back(padRight(name, 10));
    }
    EXPECT_EQ(h.sent(), frame(expected.encode()));
    // The member list is hidden after an upload.
    EXPECT_FALSE(h.contents.membersShown);
}

TEST(TopicBoard, AMemberBroadcastIsShownOnlyFromAPlayerOnTheList) {
    TopicHarness h;
    // uid 3 is not known yet, so its broadcast is ignored.
    h.receive(Link::Game, wire::MemberBroadcast{3, u"大家好"}.encode());
    EXPECT_TRUE(h.boxTexts(FakeDialogs::Kind::Information).empty());
    PlayerWire kim;
    kim.uid = 3;
    kim.name = "kim";
    // Once a player record for uid 3 arrives, the next broadcast shows as an information box
    // headed by that player's display name.
    h.receive(Link::Game, kim.w1());
    h.receive(Link::Game, wire::MemberBroadcast{3, u"大家好"}.encode());
    EXPECT_EQ(h.boxTexts(FakeDialogs::Kind::Information),
              std::vector<std::u16string>{h.client.players().findUserByuid(3)->displayName +
                                          LoginHarness::row(text::kBroadcast) + u"\r\n\r\n大家好"});
}

TEST(TopicBoard, TheEditorPostsRepliesWithinItsLimits) {
    TopicHarness h;
    h.loadSample();
    h.select(22);
    // At privilege 5 the editor opens for a posting, not for mail, and has no web row.
    h.board.reply();
    ASSERT_TRUE(h.editor.isOpen);
    EXPECT_FALSE(h.editor.setup.mail);
    EXPECT_FALSE(h.editor.setup.webRowVisible);

    // No subject.
    h.board.sendPosting();
    EXPECT_EQ(h.warnings().back(), LoginHarness::row(text::kEnterSubject));
    // 10 001 characters are refused with the text naming 5000.
    h.editor.now.subject = std::u16string(60, u'題');
    h.editor.now.bodyRtf = "{\\rtf1 body}";
    h.editor.now.bodyChars = 10'001;
    h.board.sendPosting();
    EXPECT_EQ(h.warnings().back(), u"Max Doc Size = 5000");
    // A record over 10 000 characters unchecks the box.
    h.files["big.sgf"] = PostedRecord{std::string(10'001, 'x'), u""};
    h.editor.now.bodyChars = 10'000;
    h.editor.now.recordChecked = true;
    h.editor.now.recordFile = "big.sgf";
    h.editor.now.webChecked = true;
    h.editor.now.webAddress = u" http://x ";
    h.board.sendPosting();
    EXPECT_EQ(h.warnings().back(), u"Max Doc Size = 10000");
    EXPECT_FALSE(h.editor.now.recordChecked);
    EXPECT_EQ(h.sent(), "");
    EXPECT_TRUE(h.editor.isOpen);

    // 10 000 characters go out below the target's path; the web field only from privilege 13.
    h.files["game.sgf"] = PostedRecord{"(;GM[1])", u"對局"};
    h.editor.now.recordChecked = true;
    h.editor.now.recordFile = "game.sgf";
    h.board.sendPosting();
    // The post goes under 22's path from the root, with the subject cut to 50, the record's text,
    // and an empty web field.
    wire::TopicPost post{
        {1, 20, 21, 22}, std::u16string(50, u'題'), "{\\rtf1 body}", "(;GM[1])", ""};
    EXPECT_EQ(h.sent(), frame(post.encode()));
    EXPECT_FALSE(h.editor.isOpen);
    // After posting, the board returns to the topics page.
    EXPECT_EQ(h.shell.shownPages.back(), Page::Topics);
}

TEST(TopicBoard, MailGoesToTheNodesOwnerOrTheSelectedPlayer) {
    TopicHarness h(13);
    h.loadSample();
    h.select(22);
    // Mail written from 22 is addressed to its owner kim, and at privilege 13 the web row is
    // shown.
    h.board.writeMail();
    EXPECT_TRUE(h.editor.setup.mail);
    EXPECT_EQ(h.editor.setup.addressee, u"kim");
    EXPECT_TRUE(h.editor.setup.webRowVisible);
    h.select(20);
    // 20 belongs to sys, so no addressee is filled in.
    h.board.writeMail();
    EXPECT_EQ(h.editor.setup.addressee, u"");

    h.editor.now.addressee = u"kim";
    h.editor.now.subject = u"你好";
    h.editor.now.webChecked = true;
    h.editor.now.webAddress = u" http://x ";
    h.board.sendPosting();
    // The addressee is padded to ten bytes and the web address is trimmed. This mail carries an
    // empty body and no record.
    EXPECT_EQ(h.sent(), frame(wire::MailPost{"kim       ", u"你好", "", "", "http://x"}.encode()));
    // Sending mail returns to the lobby page.
    EXPECT_EQ(h.shell.shownPages.back(), Page::Lobby);
}

TEST(TopicBoard, PostingARecordSendsItsTextUnderItsTitle) {
    TopicHarness h;
    h.loadSample();
    h.select(21);
    h.files["game.sgf"] = PostedRecord{"(;GM[1])", u"名局"};
    h.files["big.sgf"] = PostedRecord{std::string(10'001, 'x'), u""};
    h.contents.chosenFile = "big.sgf";
    h.board.postRecord();
    // A record over 10 000 characters is refused with its own size message.
    EXPECT_EQ(h.warnings().back(), u"Max SGF Size = 10000");
    h.contents.chosenFile = "none.sgf";
    h.board.postRecord();
    // A file the reader cannot find gives kBadRecordText.
    EXPECT_EQ(h.warnings().back(), LoginHarness::row(text::kBadRecordText));
    EXPECT_EQ(h.sent(), "");
    h.contents.chosenFile = "game.sgf";
    h.board.postRecord();
    // The record's title becomes the subject, and the post goes below 21's path with an empty
    // body.
    EXPECT_EQ(h.sent(), frame(wire::TopicPost{{1, 20, 21}, u"名局", "", "(;GM[1])", ""}.encode()));
}

TEST(TopicBoard, AttachingAWebAddress) {
    TopicHarness h;
    h.loadSample();
    h.select(21);
    h.contents.webAnswer = std::u16string(201, u'x');
    h.board.attachWeb();
    // An address of 201 characters is refused without a frame.
    EXPECT_EQ(h.sent(), "");
    h.contents.webAnswer = u"http://veld.example ";
    h.board.attachWeb();
    // The frame carries the address trimmed, while the contents tab and the node keep it as typed.
    EXPECT_EQ(h.sent(), frame(wire::TopicTextMessage{"TP", 21, "http://veld.example"}.encode()));
    EXPECT_EQ(h.contents.web, "http://veld.example ");
    EXPECT_EQ(h.node(21)->attachedWeb, "http://veld.example ");
}

TEST(TopicBoard, TheBodyIsUpdatedByOwnersAndUpperOwnersWithinItsLimit) {
    TopicHarness h;
    h.loadSample();
    // Not offered on a node of somebody else's with no node of the user's above it.
    h.select(20);
    EXPECT_FALSE(h.board.bodyMenuOffered());
    // When the menu is not offered, an update sends nothing.
    h.board.updateBody("{\\rtf1 x}", 1);
    EXPECT_EQ(h.sent(), "");
    // 22 lies below the user's 21.
    h.select(22);
    ASSERT_TRUE(h.board.bodyMenuOffered());
    // At 10 001 characters the warning is kBodyTooLong followed by 5000, and nothing is sent; 10
    // 000 characters pass.
    h.board.updateBody("{\\rtf1 long}", 10'001);
    EXPECT_EQ(h.warnings().back(), LoginHarness::row(text::kBodyTooLong) + u"5000");
    EXPECT_EQ(h.sent(), "");
    h.board.updateBody("{\\rtf1 ok}", 10'000);
    EXPECT_EQ(h.sent(), frame(wire::TopicTextMessage{"TJ", 22, "{\\rtf1 ok}"}.encode()));
    // The node keeps the body that was accepted.
    EXPECT_EQ(h.node(22)->bodyRtf, "{\\rtf1 ok}");
}

TEST(TopicBoard, TemporaryAccountsOfClassZDoNotUpdateBodies) {
    TopicHarness h;
    // Class Z is set before loading. Even on the user's own node 21, the body menu is then not
    // offered.
    h.client.myRecord().accountClass = "Z";
    h.loadSample();
    h.select(21);
    EXPECT_FALSE(h.board.bodyMenuOffered());
}

}  // namespace
}  // namespace veld::testing
