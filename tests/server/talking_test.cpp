// Talking on the server and keeping order: lobby bulletins (stored, broadcast, given at join),
// reports, muted players, the pace of boxes opened on another's screen, and who may set a
// player's level.
#include <gtest/gtest.h>

#include "game_service_fixture.h"
#include "wire/messages/invitations.h"
#include "wire/messages/play.h"
#include "wire/messages/talk.h"

namespace veld::server::testing {
namespace {

using namespace std::chrono_literals;

// kPrivilege(level) returns a tweak for join that sets the joined account's privilege to level, so
// kPrivilege(13) gives a chief administrator and kPrivilege(3) a muted player.
const auto kPrivilege = [](int level) { return [level](Account& a) { a.privilege = level; }; };

// The ManualScheduler moves time only when scheduler_.advance is called, so every pace counted
// below is measured at one fixed instant.
class Talking : public BasicGameServiceFixture<ManualScheduler> {
  public:
    // Builds a "PP" frame with the addressee's uid first and then the sender's, before the
    // content; swapping from and to would deliver it to the wrong player.
    static std::string peer(const Joined& from, const Joined& to, const std::string& content) {
        return "PP" + wordToBytes(to.uid) + wordToBytes(from.uid) + content;
    }
    static std::string call(std::u16string_view text) {
        return wire::Call{std::u16string(text)}.encode();
    }
    // The link is closed before the handler is told, the order a lost connection takes.
    static void drop(Joined& p) {
        p.link->close();
        p.handler->onClosed();
    }
};

TEST_F(Talking, BulletinsAreTheChiefAdministratorsStoredAndShownToEveryJoin) {
    Joined chief = join("chief", false, kPrivilege(13));
    Joined moderator = join("moderator", false, kPrivilege(12));
    const wire::BulletinAdd first{'B', "https://example.org/a", u"第一"};
    const wire::BulletinAdd second{'C', "https://example.org/b", u"second"};

    // Level 12 is refused: no "WE" reply and nothing stored.
    send(moderator, first.encode());
    EXPECT_TRUE(moderator.link->with("WE").empty());
    EXPECT_TRUE(storage_->bulletins().empty()) << "refused below 13";

    send(chief, first.encode());
    send(chief, second.encode());
    // Each stored bulletin is answered with its new id, here 1 and then 2.
    EXPECT_EQ(chief.link->with("WE"),
              (std::vector{wire::BulletinStored{1}.encode(), wire::BulletinStored{2}.encode()}));
    send(chief, wire::BulletinDelete{1}.encode());
    ASSERT_EQ(storage_->bulletins().size(), 1u);

    const std::string page = wire::BulletinPage{240, "https://example.org/news", u"消息"}.encode();
    send(moderator, page);
    // Still the two "WE" replies to the chief's adds; the moderator's page reached nobody.
    EXPECT_EQ(chief.link->with("WE").size(), 2u) << "a moderator broadcasts no bulletin";
    send(chief, page);
    for (const Joined* p : {&chief, &moderator}) EXPECT_EQ(p->link->with("WE").back(), page);

    // A later join gets the bulletin right after the lists; the chief administrator also gets
    // the stored ones. The same after a restart.
    const wire::BulletinList list{{{2, 'C', u"second", "https://example.org/b"}}};
    Joined dave = join("dave", true);
    EXPECT_EQ(dave.link->sent.back(), page);
    drop(chief);
    chief = rejoin(chief, "chief");
    // For the chief the page is second to last, followed by the list of what is stored; after
    // deleting 1, that list holds only id 2.
    EXPECT_EQ(chief.link->sent[chief.link->sent.size() - 2], page);
    EXPECT_EQ(chief.link->sent.back(), list.encode());

    for (Joined* p : {&chief, &moderator, &dave}) drop(*p);
    // A new GameService over the same storage_, after everyone has left, shows the page and the
    // stored list survive a restart.
    service_ = std::make_unique<GameService>(*storage_, registry_, scheduler_, GameConfig{});
    EXPECT_EQ(join("erin", true).link->sent.back(), page);
    chief = rejoin(chief, "chief");
    EXPECT_EQ(chief.link->sent.back(), list.encode());
}

TEST_F(Talking, ReportsAreStoredUnansweredAtTheBoxesPace) {
    Joined alice = join("alice");
    const wire::Report report{"bob", "洗版面"};
    // Eight reports at one instant: five are stored, three are dropped, and none is answered.
    for (int i = 0; i < 8; ++i) send(alice, report.encode());
    EXPECT_TRUE(alice.link->sent.empty());
    const auto stored = storage_->reports();
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0].reporterId, storage_->findAccount("alice")->id);
    EXPECT_EQ(stored[0].name, "bob");
    // The reason is compared after a decode round trip, so the test expects what the decoder
    // yields rather than the literal.
    EXPECT_EQ(stored[0].reason, wire::Report::tryDecode(report.encode())->reason);
    EXPECT_GT(stored[0].at, 0);
    // After 2 s the pace lets one more through: 5 + 1 = 6.
    scheduler_.advance(2s);
    send(alice, report.encode());
    EXPECT_EQ(storage_->reports().size(), 6u);
}

TEST_F(Talking, AMutedPlayerSaysNothingToOthersButStillPlays) {
    Joined muted = join("muted", false, kPrivilege(3)), bob = join("bob");
    wire::Terms t;
    t.blackUid = muted.uid;
    t.whiteUid = bob.uid;
    const std::string body = wire::GameProposal{t, wire::kRatedGame}.body();
    // Bob proposes through a peer "GF" and the muted player accepts with "G1", which starts a
    // rated game whose gid comes from the "G9".
    send(bob, peer(bob, muted, "GF" + body));
    send(muted, "G1" + body);
    const std::uint16_t gid = wire::GameStart::tryDecode(muted.link->with("G9").at(0))->gid;
    // Cleared so that only what follows is counted against bob.
    bob.link->sent.clear();

    send(muted, wire::GameChat{gid, 0, muted.uid, wideToUnits(u"hi")}.encode());
    for (const std::string& content :
         {std::string("C1"), wire::ChatLine{0, u"hi"}.encode(), call(u"hi")})
        send(muted, peer(muted, bob, content));
    EXPECT_TRUE(bob.link->with("PG").empty());
    EXPECT_TRUE(bob.link->with("PP").empty());

    send(muted, wire::GameMove{gid, {{4, 4}, true}, {}}.encode());
    send(muted, peer(muted, bob, "FM" + wideToUnits(u"notice")));
    EXPECT_EQ(bob.link->with("PG").size(), 1u) << "his moves";
    // The move arrives as one "PG" and the "FM" notice as one "PP"; the game chat and the three
    // peer contents before them were all held back.
    EXPECT_EQ(bob.link->with("PP").size(), 1u) << "a notice is no speech";
}

TEST_F(Talking, AFloodOfBoxesIsCutToItsPaceWhileEverythingElseGoesThrough) {
    Joined flooder = join("flooder"), victim = join("victim"), friendly = join("friendly");
    Joined moderator = join("moderator", false, kPrivilege(10));
    for (int i = 0; i < 20; ++i) send(flooder, peer(flooder, victim, call(u"look!")));
    // Twenty calls at one instant: 5 delivered and 15 counted as dropped.
    EXPECT_EQ(victim.link->with("PP").size(), 5u);
    EXPECT_EQ(service_->relay().boxesDropped(), 15u);

    // Every kind of box counts against the same pace; lines, and others' boxes, go on.
    for (const char* box : {"C1", "FG", "FF", "GF", "HI", "FM"})
        send(flooder, peer(flooder, victim, box));
    // After the six boxes, all over the pace, the flooder's chat line and the friendly player's
    // call still arrive.
    send(flooder, peer(flooder, victim, wire::ChatLine{0, u"line"}.encode()));
    send(friendly, peer(friendly, victim, call(u"hello")));
    const auto got = victim.link->with("PP");
    ASSERT_EQ(got.size(), 7u);
    // got[5] is the flooder's line; its content starts at offset 6, after "PP" and the two uids,
    // and begins with "HJ".
    EXPECT_EQ(got[5].substr(6, 2), "HJ");
    EXPECT_EQ(got[6], peer(friendly, victim, call(u"hello")));

    scheduler_.advance(2s);
    send(flooder, peer(flooder, victim, call(u"again")));
    // Eight: five calls, the line, the friendly call, and this one after the 2 s interval.
    EXPECT_EQ(victim.link->with("PP").size(), 8u) << "one more after the interval";

    // Public broadcasts keep the same pace; clearing the chat room is passed on as it came.
    victim.link->sent.clear();
    const std::string broadcast =
        wire::BroadcastFrame{moderator.uid, wire::PublicBroadcast{u"notice"}.encode()}.encode();
    for (int i = 0; i < 7; ++i) send(moderator, broadcast);
    send(moderator, wire::BroadcastFrame{moderator.uid, "CC"}.encode());
    const auto broadcasts = victim.link->with("BB");
    // Six: five of the seven notices within the pace, plus the unpaced "CC" frame.
    ASSERT_EQ(broadcasts.size(), 6u);
    EXPECT_EQ(broadcasts.back(), (wire::BroadcastFrame{moderator.uid, "CC"}.encode()));
}

TEST_F(Talking, ModeratorsOnlyMuteAndUnmuteWhileTheChiefAdministratorSetsLevelsUpToTen) {
    struct Case {
        int by;
        int target;
        int level;
        bool taken;
    };
    // For example, 10 may set 9 to 3 but not to 5, 11 may not touch a 10, 9 may do nothing, and 13
    // may set levels 10 and 1 but not 11 or 0.
    const Case cases[] = {
        {10, 9, 3, true},   {12, 5, 7, true},   {10, 9, 5, false},
        {11, 10, 3, false}, {9, 5, 3, false},   {13, 9, 10, true},
        {13, 12, 1, true},  {13, 9, 11, false}, {13, 9, 0, false},
    };
    int n = 0;
    for (const Case& k : cases) {
        // The suffix keeps every case's accounts distinct, because all the cases share one store.
        const std::string suffix = std::to_string(++n);
        Joined by = join("by" + suffix, false, kPrivilege(k.by));
        Joined target = join("to" + suffix, false, kPrivilege(k.target));
        // A "PC6" frame: the target's uid and the new level, each written as a word.
        const std::string change = "PC6" + wordToBytes(target.uid) + wordToBytes(k.level);
        send(by, change);
        const int stored = storage_->findAccount("to" + suffix)->privilege;
        // A refused change leaves the level the target started with.
        EXPECT_EQ(stored, k.taken ? k.level : k.target)
            << k.by << " " << k.target << " " << k.level;
        // Only a change that is taken is passed on to the target, as the very frame that was sent.
        EXPECT_EQ(target.link->with("PC"),
                  k.taken ? std::vector{change} : std::vector<std::string>{})
            << k.by << " " << k.target << " " << k.level;
    }
}

}  // namespace
}  // namespace veld::server::testing
