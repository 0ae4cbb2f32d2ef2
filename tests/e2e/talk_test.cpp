// Talking against the real server: a private chat opened, spoken in and closed; a call answered
// from the same dialog; a public broadcast that reaches everybody when a moderator sends it and
// nobody when an ordinary player forges one; and a flood of calls held back by the server while
// the player it aims at goes on receiving everything else.
#include "wire/messages/talk.h"
#include "e2e/e2e_harness.h"

namespace veld::e2e {
namespace {

struct Talking : EndToEnd {
    // Each is on the other's friend list, as the chat and the call dialog need.
    bool befriend(Player& a, Player& b) {
        if (!seeEachOther(a, b)) return false;
        a.client.players().findUserByuid(b.client.myRecord().uid)->friendMark = "O";
        b.client.players().findUserByuid(a.client.myRecord().uid)->friendMark = "O";
        return true;
    }
    static void select(Player& by, Player& whom) {
        by.client.players().locateuser(
            by.client.players().findUserByuid(whom.client.myRecord().uid));
    }
    static bool hasLine(const Player& p, std::u16string_view ending) {
        for (const auto& line : p.chatPanel.lines)
            if (std::u16string_view(line.text).ends_with(ending)) return true;
        return false;
    }
    static bool hasBox(const Player& p, std::u16string_view ending) {
        for (const auto& box : p.dialogs.boxes)
            if (std::u16string_view(box.text).ends_with(ending)) return true;
        return false;
    }
};

TEST_F(Talking, APrivateChatAndACallBetweenFriends) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    Player alice(loop_, communityPort()), bob(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    ASSERT_TRUE(befriend(alice, bob));

    // Alice asks, Bob says yes: both panels open.
    bob.dialogs.answers = {true};
    select(alice, bob);
    alice.talk.chat.chatCommand();
    ASSERT_TRUE(waitFor([&] { return alice.chatPanel.shown && bob.chatPanel.shown; }));
    alice.talk.chat.sendLine(u"下一盤嗎？");
    ASSERT_TRUE(waitFor([&] { return hasLine(bob, u"alice> 下一盤嗎？"); }));
    bob.talk.chat.sendLine(u"好");
    ASSERT_TRUE(waitFor([&] { return hasLine(alice, u"bob> 好"); }));
    EXPECT_TRUE(hasLine(alice, u"alice> 下一盤嗎？"));
    alice.talk.chat.endChatCommand();
    ASSERT_TRUE(waitFor([&] { return !bob.chatPanel.shown; }));
    EXPECT_FALSE(alice.chatPanel.shown);

    // A call; the friend's dialog opens with it and his answer goes back the same way.
    alice.talkDialogs.callUsers.push_back([](CallDialogModel& m) {
        m.memo = u"在嗎？";
        return CallAnswer::Send;
    });
    bob.talkDialogs.callUsers.push_back([](CallDialogModel& m) {
        m.memo = u"在";
        return CallAnswer::Send;
    });
    select(alice, bob);
    alice.talk.calls.callCommand();
    ASSERT_TRUE(waitFor([&] { return alice.talkDialogs.calls.size() == 2; }));
    EXPECT_EQ(bob.talkDialogs.calls.at(0).memo, u"在嗎？");
    EXPECT_TRUE(bob.talkDialogs.calls.at(0).refuseEnabled);
    EXPECT_EQ(alice.talkDialogs.calls.at(1).memo, u"在");
    EXPECT_EQ(alice.talkDialogs.calls.at(1).addressee, u"bob");
}

TEST_F(Talking, BroadcastsAreTheModeratorsAndCallsCannotBuryAPlayer) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    {
        Player boss(loop_, communityPort());
        ASSERT_NO_FATAL_FAILURE(joinAs(boss, u"boss", u"secret"));
        EXPECT_EQ(stopServer(SIGTERM), 0);
    }
    {
        const auto storage = openStore();
        ASSERT_TRUE(storage);
        ASSERT_TRUE(setPrivilege(*storage, "boss", 10));
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    Player boss(loop_, communityPort()), alice(loop_, communityPort()), bob(loop_, communityPort()),
        carol(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(boss, u"boss", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(carol, u"carol", u"secret"));
    ASSERT_TRUE(seeEachOther(boss, alice) && seeEachOther(boss, bob) && seeEachOther(alice, bob) &&
                seeEachOther(bob, carol));

    // An ordinary player's forged broadcast reaches nobody; the moderator's reaches everybody,
    // himself included.
    const std::uint16_t a = alice.client.myRecord().uid, b = bob.client.myRecord().uid;
    alice.client.ptoa(a, wire::PublicBroadcast{u"假廣播"}.encode());
    boss.talkDialogs.callUsers.push_back([](CallDialogModel& m) {
        m.memo = u"今晚十點維護";
        return CallAnswer::Send;
    });
    boss.talk.calls.publicBroadcastCommand();
    for (Player* p : {&boss, &alice, &bob})
        ASSERT_TRUE(waitFor([&] { return hasBox(*p, u"今晚十點維護"); }));
    for (Player* p : {&alice, &bob}) EXPECT_EQ(p->framesWith(Link::Game, "BB").size(), 1u);

    // Thirty calls in a row: the server lets a handful through and drops the rest, while a
    // chat line from the same caller and a call from somebody else still arrive at once.
    for (int k = 0; k < 30; ++k)
        alice.client.ptop(b, a, wire::Call{u"喂" + std::u16string(1, u'0' + k % 10)}.encode());
    alice.client.ptop(b, a, wire::ChatLine{0, u"last"}.encode());
    carol.client.ptop(b, carol.client.myRecord().uid, wire::Call{u"我是 carol"}.encode());
    const auto callsFrom = [&](std::u16string_view name) {
        std::size_t calls = 0;
        for (const auto& row : bob.client.eventLog().rows()) calls += row.from == name;
        return calls;
    };
    // Alice's frames reach Bob in the order she sent them: her line comes after her calls.
    ASSERT_TRUE(waitFor([&] { return hasLine(bob, u"alice> last") && callsFrom(u"carol") == 1; }));
    EXPECT_GE(callsFrom(u"alice"), 1u);
    EXPECT_LE(callsFrom(u"alice"), 6u);
}
}  // namespace
}  // namespace veld::e2e
