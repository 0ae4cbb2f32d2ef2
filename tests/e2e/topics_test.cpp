// The topic board, mail and the poll through the client's own components on the real server: a
// topic written in the editor appears in both players' trees, its body and record come with its
// contents, a reply goes below it; mail reaches the addressee's mail box, whose contents nobody
// else reads; a vote counts once and both players see the counts.
#include <algorithm>

#include "e2e/e2e_harness.h"
#include "fakes/topic_views.h"
#include "protocol/text_ids.h"
#include "wire/messages/topics.h"

namespace veld::e2e {
namespace {

class FakePollPage : public PollPagePort {
  public:
    void setQuestion(std::u16string_view text) override { question = text; }
    void setOptions(std::span<const std::u16string> items) override {
        options.assign(items.begin(), items.end());
    }
    void setOption(int index, std::u16string_view item) override {
        options.at(static_cast<std::size_t>(index)) = item;
    }
    void setTotal(std::u16string_view caption) override { total = caption; }
    void setVoteBarVisible(bool visible) override { voteBar = visible; }
    int selectedOption() const override { return selected; }

    std::u16string question, total;
    std::vector<std::u16string> options;
    bool voteBar = false;
    int selected = -1;
};

// A player with the topic page's views and the poll page on recording fakes.
struct BoardUser {
    explicit BoardUser(Player& p) : player(p) {
        p.topics.attachTree(&tree);
        p.topics.attachContents(&contents);
        p.topics.attachEditor(&editor);
        p.voting.attach(&poll);
    }
    ~BoardUser() {
        player.topics.attachTree(nullptr);
        player.topics.attachContents(nullptr);
        player.topics.attachEditor(nullptr);
        player.voting.attach(nullptr);
    }
    const Ttreenodedata* child(const Ttreenodedata& parent, std::u16string_view title) const {
        for (const auto& c : parent.children) {
            if (c->topicTitle == title) return c.get();
        }
        return nullptr;
    }
    const Ttreenodedata& root() const { return *player.topics.tree().top(); }

    Player& player;
    testing::FakeTopicTree tree;
    testing::FakeTopicContents contents;
    testing::FakeTopicEditor editor;
    FakePollPage poll;
};

struct TopicClients : EndToEnd {
    // Writes in the editor below the selected node (or mail when `to` is given) and sends it.
    static void write(BoardUser& u, std::u16string subject, std::string body,
                      std::u16string to = {}) {
        if (to.empty()) {
            u.player.topics.reply();
        } else {
            u.player.topics.writeMail();
        }
        ASSERT_TRUE(u.editor.isOpen);
        u.editor.now = {};
        u.editor.now.addressee = std::move(to);
        u.editor.now.subject = std::move(subject);
        u.editor.now.bodyChars = body.size();
        u.editor.now.bodyRtf = std::move(body);
        u.player.topics.sendPosting();
    }
};

TEST_F(TopicClients, TheBoardMailAndThePollBetweenTwoClients) {
    ASSERT_NO_FATAL_FAILURE(startServer({"--poll", "哪一手?|星|小目"}));
    Player alice(loop_, communityPort()), bob(loop_, communityPort());
    BoardUser a(alice), b(bob);
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));

    // The root's contents at the first showing of the page: the server's "sys" branch.
    ASSERT_TRUE(alice.topics.topicPageShown());
    ASSERT_TRUE(bob.topics.topicPageShown());
    ASSERT_TRUE(waitFor([&] { return a.root().contentsLoaded && b.root().contentsLoaded; }));
    ASSERT_FALSE(a.root().children.empty());
    EXPECT_EQ(a.root().children.size(), b.root().children.size());

    // Alice writes a topic below the root; both trees get it from the server.
    alice.topics.select(&a.root());
    ASSERT_NO_FATAL_FAILURE(write(a, u"開局", "{\\rtf1 opening}"));
    ASSERT_TRUE(waitFor([&] { return a.child(a.root(), u"開局") && b.child(b.root(), u"開局"); }));
    const Ttreenodedata* topic = b.child(b.root(), u"開局");
    EXPECT_EQ(topic->topicOwner.substr(0, 5), "alice");

    // Bob opens it: the body comes with its contents. He replies below it.
    bob.topics.select(topic);
    EXPECT_TRUE(waitFor([&] { return b.contents.body == "{\\rtf1 opening}"; }));
    ASSERT_NO_FATAL_FAILURE(write(b, u"回應", "{\\rtf1 reply}"));
    ASSERT_TRUE(waitFor([&] { return b.child(*topic, u"回應") != nullptr; }));

    // Bob cannot delete alice's topic: his client refuses, and so does the server when sent
    // anyway (her later contents still list his reply).
    bob.topics.select(topic);
    bob.topics.remove();
    EXPECT_FALSE(bob.warnings().empty());
    bob.client.sendToServer(wire::TopicIdMessage{"TD", topic->topicId}.encode());
    const Ttreenodedata* mine = a.child(a.root(), u"開局");
    alice.topics.select(mine);
    ASSERT_TRUE(waitFor([&] { return mine->contentsLoaded && !mine->children.empty(); }));
    EXPECT_TRUE(a.child(a.root(), u"開局"));

    // Mail: alice writes to bob; it marks his mail box, whose contents hold it.
    ASSERT_NO_FATAL_FAILURE(write(a, u"你好", "{\\rtf1 mail}", u"bob"));
    const std::uint32_t box = bob.client.myRecord().homeTopicId;
    const Ttreenodedata* bobBox = bob.topics.tree().findtreenode(box);
    ASSERT_TRUE(bobBox);
    ASSERT_TRUE(waitFor([&] { return bobBox->icon == kTopicIconNew; }));
    bob.topics.select(bobBox);
    ASSERT_TRUE(waitFor([&] { return b.child(*bobBox, u"你好") != nullptr; }));
    // Alice asks for bob's mail box by hand: refused.
    const std::size_t refusals = alice.framesWith(Link::Game, "TZ").size();
    alice.client.sendToServer(wire::TopicRequest{box}.encode());
    ASSERT_TRUE(waitFor([&] { return alice.framesWith(Link::Game, "TZ").size() > refusals; }));

    // The poll: both have it from the join; alice's vote reaches both; her second is refused.
    ASSERT_TRUE(waitFor([&] { return alice.voting.pollLoaded() && bob.voting.pollLoaded(); }));
    EXPECT_EQ(a.poll.question, u"哪一手?");
    a.poll.selected = 1;
    alice.voting.vote();
    ASSERT_TRUE(waitFor([&] {
        return bob.voting.counts() == std::vector<std::uint32_t>{0, 1} &&
               alice.voting.counts() == std::vector<std::uint32_t>{0, 1};
    }));
    alice.voting.vote();
    ASSERT_FALSE(alice.warnings().empty());
    EXPECT_EQ(alice.warnings().back(), alice.client.texts().uiText(text::kVotedAlready));
    alice.client.sendToServer(wire::Vote{1}.encode());
    b.poll.selected = 0;
    bob.voting.vote();
    EXPECT_TRUE(waitFor([&] {
        return alice.voting.counts() == std::vector<std::uint32_t>{1, 1} &&
               bob.voting.counts() == std::vector<std::uint32_t>{1, 1};
    }));
}

}  // namespace
}  // namespace veld::e2e
