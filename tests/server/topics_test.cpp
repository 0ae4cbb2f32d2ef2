// The topic board, mail and the poll on one game server: who may write, delete, move, copy and
// change which node (a table of senders and commands against what the store holds after), mail
// boxes and private nodes read and told only to their readers, the cut of a long contents
// reply, and votes counted once per account.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fakes/temp_folder.h"
#include "game_service_fixture.h"
#include "protocol/fields.h"
#include "protocol/wire.h"
#include "server/game/topics.h"
#include "server/store/migrations.h"
#include "wire/messages/topics.h"

namespace veld::server::testing {
namespace {

// Packs the message into a frame and feeds it to the handler's onBytes, as if the bytes had come
// from the connection.
void send(const auto& joined, const std::string& message) {
    joined.handler->onBytes(packFrame(message));
}

// The path lists node ids from the root (1) down to the parent of the new posting.
std::string posting(std::vector<std::uint32_t> path, std::u16string subject, std::string body = {},
                    std::string sgf = {}, std::string web = {}) {
    return wire::TopicPost{std::move(path), std::move(subject), std::move(body), std::move(sgf),
                           std::move(web)}
        .encode();
}

// The limit of 100000 is far above any count used here, so the lists these tests compare are never
// cut short.
std::vector<TopicNode> childrenOf(Storage& storage, std::uint32_t id) {
    return storage.topicChildren(id, 100000);
}

class TopicsTest : public GameServiceFixture {
  protected:
    // Every node with its texts and members, by id: what a refused command must leave as it was.
    std::map<std::uint32_t, std::pair<TopicNode, std::vector<std::string>>> snapshot() {
        // Scans ids 1 to 199, enough for every node these tests create.
        std::map<std::uint32_t, std::pair<TopicNode, std::vector<std::string>>> all;
        for (std::uint32_t id = 1; id < 200; ++id)
            if (auto node = storage_->topic(id)) {
                // Views are zeroed so that a reading, which counts a view, does not count as a
                // change.
                node->views = 0;
                all[id] = {*node, storage_->topicMembers(id)};
            }
        return all;
    }

    // Writes the node straight into the store, passing by every rights check, and returns its new
    // id; it assumes the add succeeds.
    std::uint32_t add(std::uint32_t parent, const std::string& owner, std::uint32_t flags = 0) {
        TopicNode n;
        n.parentId = parent;
        n.owner = owner;
        n.title = wideToUnits(u"t");
        n.flags = flags;
        return *storage_->addTopic(n);
    }

    // At the start the root has one child, the system branch (checked below); nodes added later
    // come first, so the last child is still that branch.
    std::uint32_t sysBranch() { return childrenOf(*storage_, kTopicRootId).back().id; }
};

TEST_F(TopicsTest, TheBoardStartsWithARootASystemBranchAndAMailBoxPerAccount) {
    const auto root = storage_->topic(kTopicRootId);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->owner, "sys");
    const auto top = childrenOf(*storage_, kTopicRootId);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].owner, "sys");

    const auto alice = join("alice", true);
    const Account account = *storage_->findAccount("alice");
    const auto box = storage_->topic(account.homeTopicId);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->owner, "alice");
    EXPECT_EQ(box->flags, wire::kTopicMail);
    EXPECT_EQ(unitsToWide(box->title), u"我的信箱");
    // The box is not listed among the root's children, yet its contents reply names the root as
    // parent.
    EXPECT_EQ(childrenOf(*storage_, kTopicRootId).size(), 1u) << "mail boxes are nobody's children";

    // The owner's tree has the box below the root.
    send(alice, wire::TopicRequest{account.homeTopicId}.encode());
    const auto reply = wire::TopicContents::tryDecode(alice.link->with("TA").back());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->parentId, kTopicRootId);
    EXPECT_EQ(reply->flags, wire::kTopicMail);
}

// A store of the schema before the board: its accounts get their mail boxes when it is opened,
// and the ids of the board's first nodes are none of theirs.
TEST(TopicStore, AnOlderStoreGetsTheBoardAndAMailBoxForEveryAccount) {
    veld::testing::TempFolder folder;
    const std::string path = (folder.path() / "veld.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TABLE schema_version (version INTEGER NOT NULL);";
    // Applies the first five migrations, 0 to 4, by hand and records version 5: a store from
    // before the board.
    for (std::size_t v = 0; v < 5; ++v) sql += std::string(sqliteMigrations()[v]);
    sql +=
        "INSERT INTO schema_version VALUES (5);"
        "INSERT INTO accounts (name, password_hash, home_topic_id, created_at) "
        "VALUES (CAST('old' AS BLOB), 'x', 2, 0);"
        "UPDATE counters SET next_value = 3 WHERE name = 'topic';";
    // Account "old" already points at home topic 2, and the topic counter is set to 3, so opening
    // must create box 2 and issue new ids from 3 on.
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    std::string error;
    auto storage = SqliteStorage::open(path, error);
    ASSERT_TRUE(storage) << error;
    const auto box = storage->topic(2);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->owner, "old");
    EXPECT_EQ(box->flags, wire::kTopicMail);
    const auto top = storage->topicChildren(kTopicRootId, 10);
    ASSERT_EQ(top.size(), 1u);
    // The system branch takes id 3, the counter's value, clear of the old account's box at 2.
    EXPECT_EQ(top[0].id, 3u);
    EXPECT_EQ(top[0].owner, "sys");
    Account next;
    next.name = "new";
    const auto created = storage->createAccount(next);
    ASSERT_TRUE(created);
    // The next account's box takes id 4.
    EXPECT_EQ(created->homeTopicId, 4u);
    EXPECT_EQ(storage->topic(4)->owner, "new");

    // Views are written later, but not lost when the store is closed.
    EXPECT_EQ(storage->countTopicView(3), 1u);
    EXPECT_EQ(storage->countTopicView(3), 2u);
    EXPECT_FALSE(storage->countTopicView(99));
    // Closing and reopening shows both views were written: the stored count is 2, and the next one
    // makes 3.
    storage.reset();
    storage = SqliteStorage::open(path, error);
    ASSERT_TRUE(storage) << error;
    EXPECT_EQ(storage->topic(3)->views, 2u);
    EXPECT_EQ(storage->countTopicView(3), 3u);
}

TEST_F(TopicsTest, APostingIsStoredAsFirstChildAndToldToEverybodyWithItsPath) {
    const auto alice = join("alice");
    const auto bob = join("bob");
    send(alice, posting({1}, u"first", "{\\rtf1 a}", "(;GM[1])"));
    send(alice, posting({1}, std::u16string(80, u'x')));
    const auto top = childrenOf(*storage_, kTopicRootId);
    // Three: the two postings and the system branch, newest first.
    ASSERT_EQ(top.size(), 3u);
    // The 80-unit subject is stored cut to 50.
    EXPECT_EQ(unitsToWide(top[0].title), std::u16string(50, u'x')) << "newest first, cut";
    const auto first = storage_->topic(top[1].id);
    EXPECT_EQ(first->owner, "alice");
    EXPECT_EQ(first->body, "{\\rtf1 a}");
    EXPECT_EQ(first->sgf, "(;GM[1])");

    for (const auto* link : {alice.link.get(), bob.link.get()}) {
        ASSERT_EQ(link->with("TB").size(), 2u);
        const auto added = wire::TopicAdded::tryDecode(link->with("TB")[0]);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->parentPath, std::vector<std::uint32_t>{1});
        EXPECT_EQ(added->id, top[1].id);
        // trimRight is applied because the owner comes back padded.
        EXPECT_EQ(trimRight(added->owner), "alice");
    }

    // A reading counts: the contents, then the count.
    send(bob, wire::TopicRequest{top[1].id}.encode());
    send(bob, wire::TopicRequest{top[1].id}.encode());
    const auto contents = wire::TopicContents::tryDecode(bob.link->with("TA").back());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->body, "{\\rtf1 a}");
    EXPECT_EQ(contents->sgf, "(;GM[1])");
    // Two requests count two views, and each "TC" reply carries the count.
    EXPECT_EQ(bob.link->with("TC").back(), (wire::TopicCounters{top[1].id, 2}.encode()));
    send(bob, wire::TopicRequest{kTopicRootId}.encode());
    const auto root = wire::TopicContents::tryDecode(bob.link->with("TA").back());
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children.size(), 3u);
    // The root's contents list its children in the same newest-first order as the store.
    EXPECT_EQ(root->children[1].id, top[1].id);
}

// One command from one sender against the tree below, and whether the store changed.
struct RightsCase {
    // Names the case in the trace and in the printed parameter.
    const char* what;
    const char* sender;
    // The message, given the ids of the tree.
    std::function<std::string(const std::map<std::string, std::uint32_t>&)> message;
    // Whether any node, text or member list differs after the message.
    bool changes;
};

// alice: 9, owner of "a" (below the root) with "b" (bob's), "n" (No Delete, bob's) and "c"
// (bob's, with a No Delete node of carol's below it) below.
// muted: 3; guest: a temporary account; chief: 13. "s" is the system branch, "w" (carol's)
// has mode No write.
void PrintTo(const RightsCase& c, std::ostream* os) {
    *os << c.what << " (" << c.sender << ")";
}

using Ids = std::map<std::string, std::uint32_t>;

// big is one over kMaxTopicBody; the cases use it both as a body and as a record.
std::vector<RightsCase> rightsCases() {
    const std::string big(kMaxTopicBody + 1, 'r');
    return {
        {"reply", "bob",
         [](const Ids& i) {
             // Bob, a plain player, may reply below alice's node.
             return posting({1, i.at("a")}, u"re");
         },
         true},
        {"reply muted", "muted",
         [](const Ids& i) {
             return posting({1, i.at("a")}, u"re");
         },
         false},
        {"reply guest", "guest",
         [](const Ids& i) {
             return posting({1, i.at("a")}, u"re");
         },
         false},
        {"reply No write", "bob",
         [](const Ids& i) {
             // Below a No Write node only the chief's reply is stored.
             return posting({1, i.at("w")}, u"re");
         },
         false},
        {"reply No write, chief", "chief",
         [](const Ids& i) {
             return posting({1, i.at("w")}, u"re");
         },
         true},
        {"web field", "bob",
         [](const Ids& i) {
             // Only the chief may set the web field of a posting.
             return posting({1, i.at("a")}, u"re", "", "", "http://x");
         },
         false},
        {"web field, chief", "chief",
         [](const Ids& i) {
             return posting({1, i.at("a")}, u"re", "", "", "http://x");
         },
         true},
        {"body of 10 000", "bob",
         [](const Ids& i) {
             // A body of exactly kMaxTopicBody passes for bob; one more unit is refused, except
             // for the chief.
             return posting({1, i.at("a")}, u"re", std::string(kMaxTopicBody, 'r'));
         },
         true},
        {"body of 10 001", "bob",
         [big](const Ids& i) {
             return posting({1, i.at("a")}, u"re", big);
         },
         false},
        {"body of 10 001, chief", "chief",
         [big](const Ids& i) {
             return posting({1, i.at("a")}, u"re", big);
         },
         true},
        {"record of 10 001", "chief",
         [big](const Ids& i) {
             // A record of the same length is refused even from the chief.
             return posting({1, i.at("a")}, u"re", "", big);
         },
         false},
        {"delete, upper owner", "alice",
         [](const Ids& i) {
             return wire::TopicIdMessage{"TD", i.at("b")}.encode();
         },
         true},
        {"delete, own node only", "bob",
         [](const Ids& i) {
             // Bob owns "b", but he may not delete it.
             return wire::TopicIdMessage{"TD", i.at("b")}.encode();
         },
         false},
        {"delete, chief", "chief",
         [](const Ids& i) {
             return wire::TopicIdMessage{"TD", i.at("b")}.encode();
         },
         true},
        {"delete No Delete", "alice",
         [](const Ids& i) {
             return wire::TopicIdMessage{"TD", i.at("n")}.encode();
         },
         false},
        {"delete, upper owner, No Delete below", "alice",
         [](const Ids& i) {
             // A No Delete node anywhere below blocks its upper owner's delete of "c".
             return wire::TopicIdMessage{"TD", i.at("c")}.encode();
         },
         false},
        {"delete No Delete, chief", "chief",
         [](const Ids& i) {
             return wire::TopicIdMessage{"TD", i.at("n")}.encode();
         },
         true},
        {"delete system node", "alice",
         [](const Ids& i) {
             return wire::TopicIdMessage{"TD", i.at("s")}.encode();
         },
         false},
        {"delete the root, chief", "chief",
         [](const Ids&) {
             // Neither the root nor an account's mail box can be deleted, not even by the chief.
             return wire::TopicIdMessage{"TD", 1}.encode();
         },
         false},
        {"delete a mail box, chief", "chief",
         [](const Ids& i) {
             return wire::TopicIdMessage{"TD", i.at("box")}.encode();
         },
         false},
        // "n" below is No Delete: clearing "a" would delete it.
        {"clear, owner, No Delete below", "alice",
         [](const Ids& i) {
             // Clearing removes everything below "a", "n" included, so its No Delete blocks the
             // owner; the chief is not held back by it.
             return wire::TopicIdMessage{"TY", i.at("a")}.encode();
         },
         false},
        {"clear, No Delete below, chief", "chief",
         [](const Ids& i) {
             return wire::TopicIdMessage{"TY", i.at("a")}.encode();
         },
         true},
        {"clear, not owner", "bob",
         [](const Ids& i) {
             return wire::TopicIdMessage{"TY", i.at("a")}.encode();
         },
         false},
        {"clear system node", "alice",
         [](const Ids& i) {
             return wire::TopicIdMessage{"TY", i.at("s")}.encode();
         },
         false},
        {"clear own mail box", "alice",
         [](const Ids& i) {
             // Alice's box holds dave's node, so clearing it is a change.
             return wire::TopicIdMessage{"TY", i.at("box")}.encode();
         },
         true},
        {"move, upper owner", "alice",
         [](const Ids& i) {
             return wire::TopicPairMessage{"TI", i.at("b"), 1}.encode();
         },
         true},
        {"move, not upper owner", "bob",
         [](const Ids& i) {
             return wire::TopicPairMessage{"TI", i.at("b"), 1}.encode();
         },
         false},
        {"move below itself, chief", "chief",
         [](const Ids& i) {
             // "b" lies below "a", so moving "a" there is refused even for the chief.
             return wire::TopicPairMessage{"TI", i.at("a"), i.at("b")}.encode();
         },
         false},
        {"move into No write", "alice",
         [](const Ids& i) {
             return wire::TopicPairMessage{"TI", i.at("b"), i.at("w")}.encode();
         },
         false},
        {"move before, chief", "chief",
         [](const Ids& i) {
             // Moving before another node is the chief's alone.
             return wire::TopicMoveBefore{i.at("b"), i.at("a"), 1}.encode();
         },
         true},
        {"move before, owner", "alice",
         [](const Ids& i) {
             return wire::TopicMoveBefore{i.at("b"), i.at("a"), 1}.encode();
         },
         false},
        {"copy, upper owner", "alice",
         [](const Ids& i) {
             return wire::TopicPairMessage{"TV", i.at("b"), i.at("a")}.encode();
         },
         true},
        {"copy, guest", "guest",
         [](const Ids& i) {
             return wire::TopicPairMessage{"TV", i.at("b"), i.at("a")}.encode();
         },
         false},
        {"owner, chief", "chief",
         [](const Ids& i) {
             return wire::TopicOwner{i.at("a"), "bob"}.encode();
         },
         true},
        {"owner, owner", "alice",
         [](const Ids& i) {
             return wire::TopicOwner{i.at("a"), "bob"}.encode();
         },
         false},
        {"mode, owner", "alice",
         [](const Ids& i) {
             // The owner may not set the mode with "TF"; only the chief's "TZ" reset is taken.
             return wire::TopicPairMessage{"TF", i.at("a"), 2}.encode();
         },
         false},
        {"reset mode, chief", "chief",
         [](const Ids& i) {
             return wire::TopicPairMessage{"TZ", i.at("a"), 2}.encode();
         },
         true},
        {"reset mode, owner", "alice",
         [](const Ids& i) {
             return wire::TopicPairMessage{"TZ", i.at("a"), 2}.encode();
         },
         false},
        {"title, owner", "alice",
         [](const Ids& i) {
             return wire::TopicTitle{i.at("a"), u"new"}.encode();
         },
         false},
        {"title, chief", "chief",
         [](const Ids& i) {
             return wire::TopicTitle{i.at("a"), u"new"}.encode();
         },
         true},
        {"body, upper owner", "alice",
         [](const Ids& i) {
             // Alice, owner of the node above "b", may change its body; carol may not, and a body
             // over the limit is refused.
             return wire::TopicTextMessage{"TJ", i.at("b"), "{x}"}.encode();
         },
         true},
        {"body, another", "carol",
         [](const Ids& i) {
             return wire::TopicTextMessage{"TJ", i.at("b"), "{x}"}.encode();
         },
         false},
        {"body too long", "alice",
         [big](const Ids& i) {
             return wire::TopicTextMessage{"TJ", i.at("b"), big}.encode();
         },
         false},
        {"web, owner", "alice",
         [](const Ids& i) {
             return wire::TopicTextMessage{"TP", i.at("a"), "http://a"}.encode();
         },
         true},
        {"web, not owner", "bob",
         [](const Ids& i) {
             return wire::TopicTextMessage{"TP", i.at("a"), "http://a"}.encode();
         },
         false},
        {"members, owner", "alice",
         [](const Ids& i) {
             // Only the owner of "a" sets its members.
             return wire::TopicMembers{true, i.at("a"), {"bob"}}.encode();
         },
         true},
        {"members, not owner", "bob",
         [](const Ids& i) {
             return wire::TopicMembers{true, i.at("a"), {"bob"}}.encode();
         },
         false},
        {"mail", "bob",
         [](const Ids&) {
             return wire::MailPost{"alice", u"hi", "", "", ""}.encode();
         },
         true},
        {"mail, muted", "muted",
         [](const Ids&) {
             return wire::MailPost{"alice", u"hi", "", "", ""}.encode();
         },
         false},
        {"mail to nobody", "bob",
         [](const Ids&) {
             // Mail to a name with no account stores nothing.
             return wire::MailPost{"nobody", u"hi", "", "", ""}.encode();
         },
         false},
        {"posting in another's mail box", "bob",
         [](const Ids& i) {
             // Bob may not post into alice's mail box directly.
             return posting({1, i.at("box")}, u"re");
         },
         false},
    };
}

class TopicRights : public TopicsTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(TopicRights, ChangeTheStoreOnlyForThoseWithTheRight) {
    const RightsCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // The sender's account is shaped by its name: muted gets level 3, guest the temporary class
    // 'Z', chief level 13.
    const auto sender = join(c.sender, false, [&](Account& a) {
        if (a.name == "muted") a.privilege = 3;
        if (a.name == "guest") a.accountClass = 'Z';
        if (a.name == "chief") a.privilege = 13;
    });
    // Alice always joins, so that her mail box exists.
    if (std::string(c.sender) != "alice") join("alice");
    Ids ids;
    ids["s"] = sysBranch();
    ids["a"] = add(1, "alice");
    ids["b"] = add(ids["a"], "bob");
    ids["n"] = add(ids["a"], "bob", wire::kTopicNoDelete);
    ids["c"] = add(ids["a"], "bob");
    // Carol's No Delete node is left unnamed; it matters only as what blocks deleting or clearing
    // above it.
    add(ids["c"], "carol", wire::kTopicNoDelete);
    ids["w"] = add(1, "carol", wire::kTopicNoWrite);
    ids["box"] = storage_->findAccount("alice")->homeTopicId;
    // Dave's node in alice's box lets clearing the box show as a change.
    add(ids["box"], "dave");
    const auto before = snapshot();
    send(sender, c.message(ids));
    // A whole-store comparison, so a refusal that changed anything at all fails the case.
    EXPECT_EQ(snapshot() != before, c.changes);
}

// One test per case, each with a fresh service and store.
INSTANTIATE_TEST_SUITE_P(Commands, TopicRights, ::testing::ValuesIn(rightsCases()));

TEST_F(TopicsTest, MailIsReadAndToldOnlyInTheAddresseesBox) {
    const auto alice = join("alice");
    const auto bob = join("bob");
    const auto carol = join("carol");
    const std::uint32_t box = storage_->findAccount("alice")->homeTopicId;
    send(bob, wire::MailPost{"alice", u"hello", "{\\rtf1 hi}", "", ""}.encode());
    const auto mail = childrenOf(*storage_, box);
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_EQ(mail[0].owner, "bob");

    ASSERT_EQ(alice.link->with("TB").size(), 1u);
    const auto added = wire::TopicAdded::tryDecode(alice.link->with("TB")[0]);
    ASSERT_TRUE(added);
    // Only alice is told, and the path runs from the root through her box.
    EXPECT_EQ(added->parentPath, (std::vector<std::uint32_t>{1, box}));
    EXPECT_TRUE(bob.link->with("TB").empty());
    EXPECT_TRUE(carol.link->with("TB").empty());

    // Only the owner reads the box and what is in it; the writer too is refused.
    for (const auto* other : {&bob, &carol}) {
        send(*other, wire::TopicRequest{box}.encode());
        send(*other, wire::TopicRequest{mail[0].id}.encode());
        EXPECT_TRUE(other->link->with("TA").empty());
        // Each of the two refused requests is answered with a "TZ", and neither gets a "TA".
        EXPECT_EQ(other->link->with("TZ").size(), 2u);
    }
    send(alice, wire::TopicRequest{mail[0].id}.encode());
    const auto contents = wire::TopicContents::tryDecode(alice.link->with("TA").back());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->body, "{\\rtf1 hi}");

    // Her reply in her box stays hers; deleting it from the box is hers too.
    send(alice, posting({1, box, mail[0].id}, u"re"));
    // Alice's reply is told to her alone; bob, who wrote the mail, hears nothing of it.
    EXPECT_EQ(alice.link->with("TB").size(), 2u);
    EXPECT_EQ(bob.link->with("TB").size(), 0u);
    send(bob, wire::TopicIdMessage{"TD", mail[0].id}.encode());
    // Bob's delete is refused: the box still holds his mail, with alice's reply below it.
    EXPECT_EQ(childrenOf(*storage_, box).size(), 1u);
    send(alice, wire::TopicIdMessage{"TD", mail[0].id}.encode());
    EXPECT_TRUE(childrenOf(*storage_, box).empty());
    // Deleting from a mail box is told to nobody else.
    EXPECT_TRUE(carol.link->with("TD").empty());
}

TEST_F(TopicsTest, APrivateNodeIsReadAndToldOnlyToItsOwnerAndMembers) {
    const auto alice = join("alice");
    const auto bob = join("bob");
    const auto carol = join("carol");
    const std::uint32_t club = add(1, "alice", wire::kTopicPrivate);
    // "zed" is listed as a member as given; the "P3" reply repeats the list with id 0 to the owner
    // and tells a non-member nothing.
    send(alice, wire::TopicMembers{true, club, {"bob", "zed"}}.encode());
    send(alice, wire::TopicIdMessage{"P3", club}.encode());
    EXPECT_EQ(alice.link->with("P3").back(),
              (wire::TopicMembers{false, 0, {"bob", "zed"}}.encode()));
    send(carol, wire::TopicIdMessage{"P3", club}.encode());
    EXPECT_TRUE(carol.link->with("P3").empty());

    send(carol, wire::TopicRequest{club}.encode());
    EXPECT_EQ(carol.link->with("TZ"),
              (std::vector<std::string>{wire::TopicIdMessage{"TZ", club}.encode()}));
    // Carol's refused request counts no view, so there is no "TC".
    EXPECT_TRUE(carol.link->with("TC").empty()) << "a refusal is no view";
    send(bob, wire::TopicRequest{club}.encode());
    EXPECT_EQ(bob.link->with("TA").size(), 1u);

    // A reply below it: told to the members; what is below is as private as the node.
    send(bob, posting({1, club}, u"inside"));
    EXPECT_EQ(alice.link->with("TB").size(), 1u);
    EXPECT_EQ(bob.link->with("TB").size(), 1u);
    EXPECT_TRUE(carol.link->with("TB").empty());
    const std::uint32_t reply = childrenOf(*storage_, club)[0].id;
    send(carol, wire::TopicRequest{reply}.encode());
    // The reply inherits the privacy: carol's second request is refused too, and her posting below
    // it stores nothing.
    EXPECT_EQ(carol.link->with("TZ").size(), 2u);
    send(carol, posting({1, club, reply}, u"intrude"));
    EXPECT_EQ(childrenOf(*storage_, reply).size(), 0u);

    // The member broadcast: the owner's own uid, to owner and members on line.
    send(alice, wire::MemberBroadcastRequest{club, alice.uid, u"meet"}.encode());
    const std::string told = wire::MemberBroadcast{alice.uid, u"meet"}.encode();
    EXPECT_EQ(bob.link->with("BP"), std::vector<std::string>{told});
    EXPECT_EQ(alice.link->with("BP"), std::vector<std::string>{told});
    EXPECT_TRUE(carol.link->with("BP").empty());
    send(bob, wire::MemberBroadcastRequest{club, bob.uid, u"me too"}.encode());
    send(alice, wire::MemberBroadcastRequest{club, bob.uid, u"forged"}.encode());
    // Bob still has only alice's broadcast: a member may not send one, and the owner may not send
    // one in a member's uid.
    EXPECT_EQ(bob.link->with("BP").size(), 1u);
}

TEST_F(TopicsTest, ClearingAndResettingTellTheOthersNodeByNode) {
    const auto alice = join("alice");
    const auto bob = join("bob");
    const auto chief = join("chief", false, [](Account& a) { a.privilege = 13; });
    const std::uint32_t a = add(1, "alice");
    // x is No Write and Mail, and y below it has Inherit.
    const std::uint32_t x = add(a, "bob", wire::kTopicNoWrite | wire::kTopicMail);
    const std::uint32_t y = add(x, "bob", wire::kTopicInherit);
    send(chief, wire::TopicPairMessage{"TZ", a, wire::kTopicPrivate}.encode());
    // Resetting to Private replaces x's No Write but keeps its Mail bit; bob gets one "TF" for
    // each of the two changed nodes.
    EXPECT_EQ(storage_->topic(x)->flags, wire::kTopicPrivate | wire::kTopicMail);
    EXPECT_EQ(storage_->topic(a)->flags, 0u) << "the node itself keeps its mode";
    EXPECT_EQ(bob.link->with("TF").size(), 2u);

    send(alice, wire::TopicIdMessage{"TY", a}.encode());
    EXPECT_TRUE(childrenOf(*storage_, a).empty());
    EXPECT_FALSE(storage_->topic(y));
    // Clearing "a" removes x and y with it, but bob is told of x alone, the direct child.
    EXPECT_EQ(bob.link->with("TD"),
              (std::vector<std::string>{wire::TopicIdMessage{"TD", x}.encode()}));
    EXPECT_TRUE(alice.link->with("TD").empty()) << "the sender cleared his tree himself";
}

TEST(TopicContentsMessage, ListsTheChildrenThatFitInOneMessage) {
    TopicNode node;
    node.id = 7;
    node.body = std::string(kMaxTopicBody, 'b');
    node.sgf = std::string(kMaxTopicSgf, 's');
    std::vector<TopicNode> children(3000);
    for (std::uint32_t i = 0; i < children.size(); ++i) {
        children[i].id = 100 + i;
        children[i].owner = "alice";
        children[i].title = wideToUnits(u"a title of some length");
    }
    // 3000 children with a maximal body and record do not all fit under kMaxMessageBytes, so the
    // list is cut from its end.
    const std::string message = topicContentsMessage(node, 1, children);
    EXPECT_LE(message.size(), kMaxMessageBytes);
    const auto decoded = wire::TopicContents::tryDecode(message);
    ASSERT_TRUE(decoded);
    EXPECT_GT(decoded->children.size(), 500u);
    EXPECT_LT(decoded->children.size(), children.size());
    EXPECT_EQ(decoded->children.front().id, 100u) << "the first children are kept";
    EXPECT_EQ(decoded->body, node.body);

    // A text an administrator made too long for one message goes; the others stay.
    node.body = std::string(kMaxMessageBytes, 'b');
    const auto huge = wire::TopicContents::tryDecode(topicContentsMessage(node, 1, children));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(huge->body.empty());
    EXPECT_EQ(huge->sgf, node.sgf);
}

TEST_F(TopicsTest, ANodeWithMoreChildrenThanOneReplyHoldsListsTheNewestThatFit) {
    const auto alice = join("alice");
    const std::uint32_t crowded = add(1, "alice");
    for (int i = 0; i < 3000; ++i) add(crowded, "bob");
    send(alice, wire::TopicRequest{crowded}.encode());
    const auto replies = alice.link->with("TA");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_LE(replies[0].size(), kMaxMessageBytes);
    const auto contents = wire::TopicContents::tryDecode(replies[0]);
    ASSERT_TRUE(contents);
    EXPECT_GT(contents->children.size(), 2000u);
    // The reply keeps the first of the node's children in the store's newest-first order, over
    // 2000 of the 3000.
    EXPECT_EQ(contents->children.front().id, childrenOf(*storage_, crowded).front().id);
}

TEST_F(TopicsTest, AVoteCountsOncePerAccountAndGoesToEverybody) {
    service_->openPoll(StoredPoll{"Which?", {{"yes", 0}, {"no", 0}}});
    const auto alice = join("alice", true);
    const auto bob = join("bob");
    const auto guest = join("guest", false, [](Account& a) { a.accountClass = 'Z'; });
    const auto ml = alice.link->with("ML");
    ASSERT_EQ(ml.size(), 1u);
    const auto poll = wire::Poll::tryDecode(ml[0]);
    ASSERT_TRUE(poll);
    EXPECT_EQ(poll->question, "Which?");
    ASSERT_EQ(poll->options.size(), 2u);

    const std::string vote = wire::Vote{1}.encode();
    // Only alice's first vote for option 1 counts; her second, her vote for 0, the guest's, bob's
    // out-of-range 2 and her vote after rejoining change nothing.
    send(alice, vote);
    send(alice, vote);
    send(alice, wire::Vote{0}.encode());
    send(guest, vote);
    send(bob, wire::Vote{2}.encode());
    auto second = rejoin(alice, "alice");
    send(second, vote);

    // That single counted vote is passed on to everyone on line, the voter included.
    EXPECT_EQ(bob.link->with("MR"), std::vector<std::string>{vote});
    EXPECT_EQ(alice.link->with("MR"), std::vector<std::string>{vote}) << "the voter too";
    const auto stored = storage_->poll();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->options[0].second, 0u);
    EXPECT_EQ(stored->options[1].second, 1u);
    // The voted bit in pxCode marks the account, so a new session cannot vote again.
    EXPECT_TRUE(storage_->findAccount("alice")->pxCode & kVotedBit);
    EXPECT_FALSE(storage_->findAccount("guest")->pxCode & kVotedBit);

    // A new poll forgets the votes.
    service_->openPoll(StoredPoll{"Again?", {{"yes", 0}}});
    // Opening a new poll clears the voted bit, and bob has one "ML".
    EXPECT_FALSE(storage_->findAccount("alice")->pxCode & kVotedBit);
    EXPECT_EQ(bob.link->with("ML").size(), 1u);
}

TEST_F(TopicsTest, MalformedTopicMessagesAreDroppedAndTheConnectionStays) {
    service_->openPoll(StoredPoll{"Which?", {{"yes", 0}}});
    const auto alice = join("alice");
    const auto before = childrenOf(*storage_, kTopicRootId);
    // Short or broken frames with topic, poll and broadcast codes, each to be dropped.
    for (const std::string& bad :
         {std::string("TB"), std::string("TB\x00\x05\x00\x00"), std::string("TA\x00\x00"),
          std::string("MR"), std::string("MR3\x00"), std::string("TH") + std::string(10, ' '),
          std::string("TI\x00\x00\x00\x02"), std::string("P4\x00"), std::string("BP\x00\x00"),
          std::string("TD\x00\x00\x00\x63")})
        send(alice, bad);
    EXPECT_EQ(childrenOf(*storage_, kTopicRootId).size(), before.size());
    EXPECT_TRUE(alice.link->isOpen());
    EXPECT_EQ(storage_->poll()->options[0].second, 0u);
    // A valid posting afterwards is still taken and told, so the connection kept working.
    send(alice, posting({1}, u"still here"));
    EXPECT_EQ(alice.link->with("TB").size(), 1u);
}

}  // namespace
}  // namespace veld::server::testing
