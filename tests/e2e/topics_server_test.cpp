// The topic board, mail and the poll between three players and the real server, in raw frames:
// a topic with a body and a record, replied to, moved, copied and deleted by its upper owner but
// not by another player; mail read by its addressee only; after a restart, the board as it was,
// a private node refused to a non-member and read by a member, and the poll of --poll with
// votes counted once per account, also when sent twice or again after a new join.
#include <csignal>

#include "e2e/e2e_harness.h"
#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/messages/topics.h"

namespace veld::e2e {
namespace {

struct Topics : EndToEnd {
    // Every message of this code the player got, without the length prefix.
    static std::vector<std::string> got(const Player& p, std::string_view code) {
        std::vector<std::string> messages;
        for (const std::string& f : p.framesWith(Link::Game, code)) messages.push_back(f.substr(2));
        return messages;
    }

    // Waits until the player has n messages of the code; the last one.
    std::string nth(const Player& p, std::string_view code, std::size_t n) {
        if (!waitFor([&] { return got(p, code).size() >= n; })) return {};
        return got(p, code)[n - 1];
    }

    // Asks for a node's contents and waits for the answer ("TA", or "TZ" when refused).
    std::string read(Player& p, std::uint32_t id) {
        const std::size_t contents = got(p, "TA").size(), refused = got(p, "TZ").size();
        p.client.sendToServer(wire::TopicRequest{id}.encode());
        if (!waitFor(
                [&] { return got(p, "TA").size() > contents || got(p, "TZ").size() > refused; }))
            return {};
        return got(p, "TA").size() > contents ? got(p, "TA").back() : got(p, "TZ").back();
    }

    static std::uint32_t mailBox(Player& p) { return p.client.myRecord().homeTopicId; }
};

TEST_F(Topics, PostingsMailPrivateNodesAndThePoll) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    std::uint32_t topic = 0;
    const std::string body = "{\\rtf1 opening}", record = "(;GM[1]SZ[19];B[pd];W[dp])";
    {
        Player alice(loop_, communityPort()), bob(loop_, communityPort()),
            carol(loop_, communityPort());
        ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
        ASSERT_NO_FATAL_FAILURE(joinAs(carol, u"carol", u"secret"));

        // A topic below the root: everybody, alice included, gets it with its path.
        alice.client.sendToServer(wire::TopicPost{{1}, u"開局", body, record, ""}.encode());
        auto added = wire::TopicAdded::tryDecode(nth(bob, "TB", 1));
        ASSERT_TRUE(added);
        EXPECT_EQ(added->parentPath, std::vector<std::uint32_t>{1});
        EXPECT_EQ(trimRight(added->owner), "alice");
        EXPECT_EQ(added->title, u"開局");
        ASSERT_EQ(nth(alice, "TB", 1), nth(bob, "TB", 1));
        topic = added->id;

        bob.client.sendToServer(wire::TopicPost{{1, topic}, u"re", "", "", ""}.encode());
        added = wire::TopicAdded::tryDecode(nth(carol, "TB", 2));
        ASSERT_TRUE(added);
        EXPECT_EQ(added->parentPath, (std::vector<std::uint32_t>{1, topic}));
        const std::uint32_t reply = added->id;

        const auto contents = wire::TopicContents::tryDecode(read(carol, topic));
        ASSERT_TRUE(contents);
        EXPECT_EQ(contents->body, body);
        EXPECT_EQ(contents->sgf, record);
        ASSERT_EQ(contents->children.size(), 1u);
        EXPECT_EQ(contents->children[0].id, reply);
        EXPECT_EQ(nth(carol, "TC", 1), (wire::TopicCounters{topic, 1}.encode()));

        // alice owns the topic: she moves bob's reply under a second topic of hers and copies
        // it back.
        alice.client.sendToServer(wire::TopicPost{{1}, u"second", "", "", ""}.encode());
        const auto second = wire::TopicAdded::tryDecode(nth(alice, "TB", 3));
        ASSERT_TRUE(second);
        const std::string move = wire::TopicPairMessage{"TI", reply, second->id}.encode();
        alice.client.sendToServer(move);
        EXPECT_EQ(nth(bob, "TI", 1), move);
        // Moved under "second", its upper owner is alice still.
        alice.client.sendToServer(wire::TopicPairMessage{"TV", reply, topic}.encode());
        const auto copied = wire::TopicCopied::tryDecode(nth(carol, "TV", 1));
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->parentId, topic);
        EXPECT_EQ(trimRight(copied->owner), "bob");

        // bob may not delete the copy (he owns it, not what is above it); alice may.
        bob.client.sendToServer(wire::TopicIdMessage{"TD", copied->id}.encode());
        EXPECT_TRUE(wire::TopicContents::tryDecode(read(bob, copied->id))) << "still there";
        EXPECT_TRUE(got(carol, "TD").empty());
        alice.client.sendToServer(wire::TopicIdMessage{"TD", copied->id}.encode());
        EXPECT_EQ(nth(carol, "TD", 1), (wire::TopicIdMessage{"TD", copied->id}.encode()));
        const auto after = wire::TopicContents::tryDecode(read(carol, topic));
        ASSERT_TRUE(after);
        EXPECT_TRUE(after->children.empty());

        // Mail: to bob's box, told to bob alone, read by bob alone.
        const std::size_t aliceTB = got(alice, "TB").size(), carolTB = got(carol, "TB").size();
        const std::size_t bobTB = got(bob, "TB").size() + 1;
        carol.client.sendToServer(wire::MailPost{"bob", u"hello", "{\\rtf1 hi}", "", ""}.encode());
        const auto letter = wire::TopicAdded::tryDecode(nth(bob, "TB", bobTB));
        ASSERT_TRUE(letter);
        EXPECT_EQ(letter->parentPath, (std::vector<std::uint32_t>{1, mailBox(bob)}));
        const auto box = wire::TopicContents::tryDecode(read(bob, mailBox(bob)));
        ASSERT_TRUE(box);
        ASSERT_EQ(box->children.size(), 1u);
        const auto mail = wire::TopicContents::tryDecode(read(bob, letter->id));
        ASSERT_TRUE(mail);
        EXPECT_EQ(mail->body, "{\\rtf1 hi}");
        EXPECT_EQ(read(alice, letter->id), (wire::TopicIdMessage{"TZ", letter->id}.encode()));
        EXPECT_EQ(read(carol, mailBox(bob)), (wire::TopicIdMessage{"TZ", mailBox(bob)}.encode()));
        EXPECT_EQ(got(alice, "TB").size(), aliceTB);
        EXPECT_EQ(got(carol, "TB").size(), carolTB);
        EXPECT_EQ(stopServer(SIGTERM), 0);
    }

    // A private node of alice's with bob as its member, made in the store.
    std::uint32_t club = 0;
    {
        const auto storage = openStore();
        ASSERT_TRUE(storage);
        const auto kept = storage->topic(topic);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->body, body);
        server::TopicNode node;
        node.parentId = 1;
        node.owner = "alice";
        node.title = wideToUnits(u"club");
        node.flags = wire::kTopicPrivate;
        const auto id = storage->addTopic(node);
        ASSERT_TRUE(id);
        club = *id;
        ASSERT_TRUE(storage->setTopicMembers(club, {"bob"}));
    }
    ASSERT_NO_FATAL_FAILURE(startServer({"--poll", "下一場?|甲|乙|丙"}));
    Player alice(loop_, communityPort()), bob(loop_, communityPort()),
        carol(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(carol, u"carol", u"secret"));

    EXPECT_EQ(read(carol, club), (wire::TopicIdMessage{"TZ", club}.encode()));
    const auto seen = wire::TopicContents::tryDecode(read(bob, club));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->flags, wire::kTopicPrivate);

    // The poll came after the lists; votes count once per account.
    const auto poll = wire::Poll::tryDecode(nth(carol, "ML", 1));
    ASSERT_TRUE(poll);
    ASSERT_EQ(poll->options.size(), 3u);
    const std::string vote = wire::Vote{2}.encode();
    alice.client.sendToServer(vote);
    alice.client.sendToServer(vote);
    bob.client.sendToServer(wire::Vote{0}.encode());
    ASSERT_EQ(nth(carol, "MR", 2).size(), vote.size());
    EXPECT_EQ(nth(alice, "MR", 2), nth(carol, "MR", 2)) << "the voter is told too";
    // Her answer to a reading comes after whatever her vote made the server send her.
    ASSERT_FALSE(read(alice, topic).empty());
    EXPECT_EQ(got(alice, "MR").size(), 2u) << "her second vote is not counted";

    // Again from a new connection of hers: not counted either.
    const std::uint16_t uid = alice.client.myRecord().uid;
    alice.client.gameServers().exitGoServer();
    ASSERT_TRUE(waitFor([&] { return carol.sawLeaving(uid); }));
    alice.client.gameServers().serverClicked(0);
    ASSERT_TRUE(waitFor([&] { return alice.onLine(); }));
    ASSERT_TRUE(waitFor([&] { return got(alice, "ML").size() == 2; }));
    alice.client.sendToServer(wire::Vote{1}.encode());
    ASSERT_FALSE(read(alice, topic).empty());
    EXPECT_EQ(got(alice, "MR").size(), 2u);
    EXPECT_EQ(stopServer(SIGTERM), 0);
    const auto storage = openStore();
    ASSERT_TRUE(storage);
    const auto stored = storage->poll();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->options.size(), 3u);
    EXPECT_EQ(stored->options[0].second, 1u);
    EXPECT_EQ(stored->options[1].second, 0u);
    EXPECT_EQ(stored->options[2].second, 1u);
    EXPECT_TRUE(storage->findAccount("alice")->pxCode & server::kVotedBit);
    EXPECT_FALSE(storage->findAccount("carol")->pxCode & server::kVotedBit);
}

}  // namespace
}  // namespace veld::e2e
