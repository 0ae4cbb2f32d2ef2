// The administrators' commands on a game server: each is taken only from a connection whose
// stored privilege allows it (a refused one changes nothing and is counted), the system report
// counts what happened, and a stop stores the games in progress as adjourned.
#include <gtest/gtest.h>

#include <functional>

#include "game_service_fixture.h"
#include "protocol/codepage.h"
#include "protocol/rank_code.h"
#include "server/game/administration.h"
#include "wire/messages/admin.h"
#include "wire/messages/invitations.h"
#include "wire/messages/play.h"
#include "wire/messages/topics.h"

namespace veld::server::testing {
namespace {

// This gives an account editor that join applies before the player logs in, so the stored
// privilege is the level under test.
const auto kLevel = [](int privilege) {
    return [privilege](Account& a) { a.privilege = privilege; };
};

class AdminCommands : public GameServiceFixture {
  public:
    using GameServiceFixture::join;
    SqliteStorage& store() { return *storage_; }

    // It clears the admin's outbox, sends SE, expects exactly one SE reply and decodes it. With no
    // reply it returns an empty report, so the checks that follow fail on counts.
    wire::SystemReport report(const Joined& admin) {
        admin.link->sent.clear();
        send(admin, "SE");
        const auto replies = admin.link->with("SE");
        EXPECT_EQ(replies.size(), 1u);
        return replies.empty() ? wire::SystemReport{}
                               : *wire::SystemReport::tryDecode(replies.front());
    }
    static std::uint16_t counter(const wire::SystemReport& r, Stat stat) {
        return r.counters[static_cast<std::size_t>(stat)];
    }

    std::uint64_t refusals() const { return service_->statistics().refusals(); }
    int names_ = 0;
    // Each call gives a name not used before, such as "ad1" and then "ad2". The PS case reads
    // names_ to find the "rk" account it has just made.
    std::string freshName(const char* stem) { return stem + std::to_string(++names_); }
};

// Each command from each level: done from the level it needs, otherwise dropped with nothing
// changed, no reply and one refusal counted.
TEST_F(AdminCommands, EachCommandIsTakenFromItsLevelOnly) {
    struct Case {
        const char* what;
        int needs;
        // Sends the command from `admin`; `other` is an ordinary player on line.
        std::function<std::string(AdminCommands&, const Joined& admin, const Joined& other)> send;
        // Whether its effect is there.
        std::function<bool(AdminCommands&, const Joined& admin, const Joined& other)> done;
    };
    // Done means the admin received a message with that code.
    const auto replied = [](const char* code) {
        return [code](AdminCommands&, const Joined& admin, const Joined&) {
            return !admin.link->with(code).empty();
        };
    };
    // Done means the other player received a message with that code.
    const auto told = [](const char* code) {
        return [code](AdminCommands&, const Joined&, const Joined& other) {
            return !other.link->with(code).empty();
        };
    };
    // All commands need 13 except the Q ones, which need 10. PS lowers a fresh 3d account one
    // step, to 2d. RT must send ML to the other player and store a poll with the question and
    // three options. LX must store language 1041.
    const Case cases[] = {
        {"SE", 13, [](auto&, auto&, auto&) { return std::string("SE"); }, replied("SE")},
        {"SB", 13, [](auto&, auto&, auto&) { return "SB" + wideToUnits(u"公告"); }, told("SB")},
        {"WC", 13,
         [](auto&, auto&, auto&) {
             return wire::ListColours{0x00FF00, 0x0000FF}.encode();
         },
         told("WC")},
        {"RT", 13, [](auto&, auto&, auto&) { return "RT" + wideToUnits(u"明天休息?"); },
         [](AdminCommands& t, auto&, const Joined& other) {
             const auto poll = t.store().poll();
             return !other.link->with("ML").empty() && poll &&
                    poll->question == wideToBig5(u"明天休息?") && poll->options.size() == 3;
         }},
        {"LX", 13,
         [](auto&, auto&, const Joined& other) {
             return wire::LanguageChange{other.uid, 1041}.encode();
         },
         [](AdminCommands& t, auto&, const Joined& other) {
             return !other.link->with("LX").empty() &&
                    t.store().findAccount("other")->languageId == 1041;
         }},
        {"AA", 13, [](auto&, auto&, auto&) { return std::string("AA"); },
         [](auto&, const Joined& admin, auto&) {
             return !admin.link->with("AA").empty() && !admin.link->with("S3").empty();
         }},
        {"CC", 13, [](auto&, auto&, auto&) { return std::string("CCkem3185qz"); }, replied("CC")},
        {"TO", 13, [](auto&, auto&, auto&) { return "TO" + padRight("other", 10); }, replied("TA")},
        {"PS", 13,
         [](AdminCommands& t, auto&, auto&) {
             const std::string name = t.freshName("rk");
             t.join(name, false, [](Account& a) { a.rankCode = rankTextToCode("3d", true); });
             return "PS" + padRight(name, 10);
         },
         [](AdminCommands& t, auto&, auto&) {
             const auto a = t.store().findAccount("rk" + std::to_string(t.names_));
             return a->rankCode == rankTextToCode("2d", true);
         }},
        {"QE", 10, [](auto&, auto&, auto&) { return std::string("QE"); }, replied("QE")},
        {"QA", 10, [](auto&, auto&, auto&) { return std::string("QA"); }, replied("QA")},
        {"QB", 10, [](auto&, auto&, auto&) { return std::string("QB"); }, replied("QB")},
    };
    const Joined other = join("other");
    int stops = 0;
    service_->onStopRequest([&stops](StopKind) { ++stops; });
    for (const Case& c : cases) {
        // There is a fresh admin for each level, so at 13 every command is allowed, at 10 only the
        // Q commands are, and at 3 and 7 none are.
        for (const int level : {3, 7, 10, 13}) {
            SCOPED_TRACE(std::string(c.what) + " from level " + std::to_string(level));
            const Joined admin = join(freshName("ad"), false, kLevel(level));
            other.link->sent.clear();
            const std::uint64_t before = refusals();
            // The command is built first, because PS joins a player. Both outboxes are cleared
            // afterwards, so join traffic is not taken as the command's effect.
            const std::string command = c.send(*this, admin, other);
            admin.link->sent.clear();
            other.link->sent.clear();
            send(admin, command);
            const bool allowed = level >= c.needs;
            EXPECT_EQ(c.done(*this, admin, other), allowed);
            // Each refused command adds exactly one refusal, and an allowed one adds none.
            EXPECT_EQ(refusals(), before + (allowed ? 0 : 1));
            if (!allowed) {
                EXPECT_TRUE(admin.link->sent.empty());
            }
            // Closing the admin's handler ends that session before the next level joins.
            admin.handler->onClosed();
        }
    }
    // The stop is asked only by the chief administrator, with its code.
    for (const int level : {7, 10, 13}) {
        const Joined admin = join(freshName("ad"), false, kLevel(level));
        // Only the exact text with the code from level 13 reaches the stop listener. The bare XQ,
        // the other text, and every XQ from 7 and 10 do not, so exactly one stop is counted.
        send(admin, "XQkem3185qz");
        send(admin, "XQ");
        send(admin, "XQshow");
    }
    EXPECT_EQ(stops, 1);
}

// The commands whose handlers check the privilege themselves count their refusals too.
TEST_F(AdminCommands, RefusalsOfTheOtherPrivilegedCommandsAreCounted) {
    const Joined other = join("other");
    const Joined seven = join("seven", false, kLevel(7));
    // These are a disconnection of another player, a BB message, GXB and WEA, all sent from level
    // 7. Their own handlers refuse them, and each refusal is counted.
    const std::string refused[] = {
        wire::Disconnection{other.uid}.encode(),
        "BB" + wordToBytes(seven.uid) + "XB" + wideToUnits(u"hello"),
        "GXB",
        "WEA",
    };
    const std::uint64_t before = refusals();
    for (const std::string& message : refused) send(seven, message);
    EXPECT_EQ(refusals(), before + std::size(refused));
    // The disconnection was not carried out, and no BB reached the other player.
    EXPECT_TRUE(other.link->isOpen());
    EXPECT_TRUE(other.link->with("BB").empty());
}

TEST_F(AdminCommands, ListColoursReachLaterJoinersAndMalformedCommandsChangeNothing) {
    const Joined chief = join("chief", false, kLevel(13));
    const Joined other = join("other");
    send(chief, wire::ListColours{0x112233, 0x445566}.encode());
    const std::vector<std::string> colours{wire::ListColours{0x112233, 0x445566}.encode()};
    // The colours are kept by the service, so a player joining later receives the same WC message
    // when they join.
    EXPECT_EQ(join("later", true).link->with("WC"), colours);

    other.link->sent.clear();
    // A language no client offers, a player nobody is, a "CC" without its code, a poll without
    // a question, a dummy removal of a player who is no dummy.
    send(chief, wire::LanguageChange{other.uid, 7}.encode());
    send(chief, wire::LanguageChange{999, 1041}.encode());
    send(chief, "CCwrong");
    send(chief, "RT");
    send(chief, wire::DummyExit{other.uid}.encode());
    EXPECT_TRUE(other.link->sent.empty());
    EXPECT_TRUE(other.link->isOpen());
    // 1028 is the language the account had on joining, so the language change to 7 was dropped.
    EXPECT_EQ(storage_->findAccount("other")->languageId, 1028u);
    EXPECT_FALSE(storage_->poll());
}

TEST_F(AdminCommands, ADummyUserIsRemovedAndEverybodySeesHimLeave) {
    const Joined chief = join("chief", false, kLevel(13));
    const Joined other = join("other");
    // The dummy flag is set in the store before joining, and only such an account can be removed
    // by DummyExit.
    const Joined dummy = join("dummy", false, [](Account& a) { a.userType = kDummyUserType; });
    send(chief, wire::DummyExit{dummy.uid}.encode());
    EXPECT_FALSE(dummy.link->isOpen());
    // The server closed the link, and onClosed plays the socket closing, which lets the service
    // announce the player's departure.
    dummy.handler->onClosed();
    EXPECT_EQ(other.link->with("WX"), std::vector{wire::PlayerLeft{dummy.uid}.encode()});
}

TEST_F(AdminCommands, TheSystemReportCountsWhatHappened) {
    const Joined chief = join("chief", false, kLevel(13));
    Joined black = join("black");
    const Joined white = join("white");
    start(black, white);
    // Black's connection drops while the game runs, and he comes back to it.
    black.handler->onClosed();
    black = rejoin(black, "black");
    // Mail, a call and a topic reading.
    send(white, wire::MailPost{"black", u"hi", "", "", ""}.encode());
    send(white, "PP" + wordToBytes(black.uid) + wordToBytes(white.uid) + "UC");
    send(white, wire::TopicIdMessage{"TA", 1}.encode());

    // Logins are 4: chief, black, white and black again. Registrations are 3, because the return
    // creates no account. Logouts, disconnections, disconnected games and returns are 1 each, all
    // from black's drop.
    const wire::SystemReport r = report(chief);
    EXPECT_EQ(counter(r, Stat::Logins), 4);
    EXPECT_EQ(counter(r, Stat::TotalLogins), 4);
    EXPECT_EQ(counter(r, Stat::Logouts), 1);
    EXPECT_EQ(counter(r, Stat::Registrations), 3);
    EXPECT_EQ(counter(r, Stat::MostPlayers), 3);
    EXPECT_EQ(counter(r, Stat::MostGames), 1);
    EXPECT_EQ(counter(r, Stat::GamesStarted), 1);
    EXPECT_EQ(counter(r, Stat::Disconnections), 1);
    EXPECT_EQ(counter(r, Stat::DisconnectedGames), 1);
    EXPECT_EQ(counter(r, Stat::Returns), 1);
    EXPECT_EQ(counter(r, Stat::Mail), 1);
    EXPECT_EQ(counter(r, Stat::Calls), 1);
    EXPECT_EQ(counter(r, Stat::TopicReads), 1);
    EXPECT_EQ(counter(r, Stat::PhoneCalls), 0);

    // A server started again on the same store keeps the totals and nothing else.
    service_->stopping();
    const auto stored = report(chief);
    EXPECT_EQ(counter(stored, Stat::Adjourned), 1);
    EXPECT_EQ(counter(stored, Stat::Stored), 1);
    // The first service is kept alive in `first` while a second one is built on the same store,
    // registry and scheduler.
    const auto first = std::move(service_);
    service_ = std::make_unique<GameService>(*storage_, registry_, scheduler_, GameConfig{});
    const Joined again = join("chief2", false, kLevel(13));
    const wire::SystemReport restarted = report(again);
    // Only chief2 has logged in to the new service. TotalLogins is 4 stored plus 1, which is 5.
    // GamesStarted carries over as 1, and Adjourned starts again at 0.
    EXPECT_EQ(counter(restarted, Stat::Logins), 1);
    EXPECT_EQ(counter(restarted, Stat::TotalLogins), 5);
    EXPECT_EQ(counter(restarted, Stat::GamesStarted), 1);
    EXPECT_EQ(counter(restarted, Stat::Adjourned), 0);
}

TEST_F(AdminCommands, AStopStoresTheGamesInProgressAsAdjourned) {
    const Joined chief = join("chief", false, kLevel(13));
    const Joined black = join("black");
    const Joined white = join("white");
    const std::uint16_t gid = start(black, white);
    // After black's move at 4,4, white is to move when the stop comes.
    send(black, wire::GameMove{gid, {{4, 4}, true}, {}}.encode());
    std::optional<StopKind> asked;
    service_->onStopRequest([&asked](StopKind kind) { asked = kind; });
    // The chief's XQ with the code asks for a Terminate stop. The test then calls stopping itself,
    // as the process would.
    send(chief, "XQkem3185qz");
    ASSERT_EQ(asked, StopKind::Terminate);
    service_->stopping();

    const GamePage page = storage_->playerGames(storage_->findAccount("black")->id, 0, 10);
    ASSERT_EQ(page.games.size(), 1u);
    // White was to move: the adjournment is his.
    EXPECT_EQ(page.games[0].result, "W+S");
    const auto record = storage_->gameRecord(page.games[0].key);
    ASSERT_TRUE(record);
    // The stored record keeps the clock readings of the stopped game.
    EXPECT_FALSE(record->clocks.empty());
}

TEST_F(AdminCommands, ADeletedGameLeavesTheListsAndItsRecord) {
    const Joined chief = join("chief", false, kLevel(13));
    const Joined black = join("black");
    const Joined white = join("white");
    const std::uint16_t gid = start(black, white);
    // Black resigns, which ends and stores the game with result W+R.
    send(black, wire::GameResult{gid, "W+R", '0', std::nullopt}.encode());
    const std::int64_t blackId = storage_->findAccount("black")->id;
    const GamePage page = storage_->playerGames(blackId, 0, 10);
    ASSERT_EQ(page.games.size(), 1u);
    const std::uint32_t key = page.games[0].key;

    // A delete from white, an ordinary player, leaves the record in place.
    send(white, wire::DeleteGame{padRight("black", 10), key}.encode());
    EXPECT_TRUE(storage_->gameRecord(key)) << "only the chief administrator deletes";
    send(chief, wire::DeleteGame{padRight("black", 10), key}.encode());
    EXPECT_FALSE(storage_->gameRecord(key));
    // The game leaves the record store and black's game list, whose total drops to 0.
    EXPECT_EQ(storage_->playerGames(blackId, 0, 10).total, 0u);
    // Asking for it again finds nothing and breaks nothing.
    send(chief, wire::DeleteGame{padRight("black", 10), key}.encode());
    EXPECT_TRUE(chief.link->isOpen());
}

TEST_F(AdminCommands, AddGamesPostsTheLastDecidedGamesBelowTheNode) {
    const Joined chief = join("chief", false, kLevel(13));
    const Joined black = join("black");
    const Joined white = join("white");
    // Each resigns once.
    for (const Joined* loser : {&black, &white}) {
        const std::uint16_t gid = start(black, white);
        send(*loser,
             wire::GameResult{gid, loser == &black ? "W+R" : "B+R", '0', std::nullopt}.encode());
    }
    const auto added = [&](const Joined& p) {
        std::vector<std::u16string> titles;
        for (const std::string& m : p.link->with("TB"))
            if (const auto a = wire::TopicAdded::tryDecode(m)) titles.push_back(a->title);
        return titles;
    };
    black.link->sent.clear();
    // AG from a player without privilege posts nothing.
    send(black, wire::TopicIdMessage{"AG", kTopicRootId}.encode());
    EXPECT_TRUE(added(black).empty()) << "administrators only";

    send(chief, wire::TopicIdMessage{"AG", kTopicRootId}.encode());
    send(chief, wire::TopicIdMessage{"AF", kTopicRootId}.encode());
    // The newest last, as postings come.
    EXPECT_EQ(added(black), (std::vector<std::u16string>{u"black - white B+R", u"black - white W+R",
                                                         u"black - white B+R"}));
    const auto children = storage_->topicChildren(kTopicRootId, 10);
    ASSERT_FALSE(children.empty());
    // A posted node carries the game record, whose SGF text starts with "(;".
    EXPECT_EQ(storage_->topic(children.front().id)->sgf.rfind("(;", 0), 0u) << "the record";
}

TEST_F(AdminCommands, ClearingTextEmptiesTheBodiesOfTheNodesSoTitled) {
    const Joined chief = join("chief", false, kLevel(13));
    const Joined member = join("member");
    std::vector<std::uint32_t> ids;
    for (const char16_t* title : {u"廣告", u"廣告", u"問題"}) {
        TopicNode node;
        node.parentId = kTopicRootId;
        node.owner = "member";
        node.title = wideToUnits(title);
        node.body = "{\\rtf1 buy}";
        // Two nodes share the title to be cleared, and a third has another title, so the test can
        // show that only matching titles are touched.
        ids.push_back(*storage_->addTopic(node));
    }
    const std::string clear = wire::CodeText{"TW", wideToBig5(u"廣告")}.encode();
    send(member, clear);
    EXPECT_FALSE(storage_->topic(ids[0])->body.empty()) << "administrators only";
    // A blank title is sent before the real one, and the connection is expected to stay open.
    send(chief, wire::CodeText{"TW", " "}.encode());
    send(chief, clear);
    EXPECT_TRUE(storage_->topic(ids[0])->body.empty());
    EXPECT_TRUE(storage_->topic(ids[1])->body.empty());
    // Only the bodies of nodes titled exactly as requested are emptied.
    EXPECT_FALSE(storage_->topic(ids[2])->body.empty());
    EXPECT_TRUE(chief.link->isOpen());
}

TEST_F(AdminCommands, TheDaysAssessmentsAreReadBack) {
    const Joined chief = join("chief", false, kLevel(13));
    const Joined player = join("player");
    // One 5k assessment of the player gives one QA reply that names the player and the rank, and
    // adds 1 to the Assessments counter.
    send(chief,
         wire::RankAssessment{player.uid, rankTextToCode("5k", true), std::nullopt}.encode());
    chief.link->sent.clear();
    send(chief, "QA");
    const auto replies = chief.link->with("QA");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_NE(replies[0].find("player"), std::string::npos);
    EXPECT_NE(replies[0].find("5k"), std::string::npos);
    EXPECT_EQ(counter(report(chief), Stat::Assessments), 1);
}

TEST(LowerRankCode, OneStepWeakerDownTo25k) {
    const struct {
        const char* from;
        bool established;
        const char* to;  // nullptr: no step
    } cases[] = {
        {"1d", true, "1k"},   {"3d", false, "2d"},    {"1p", true, "9d"},
        {"24k", true, "25k"}, {"25k", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const auto lower = lowerRankCode(rankTextToCode(c.from, c.established));
        if (!c.to) {
            EXPECT_FALSE(lower);
            continue;
        }
        ASSERT_TRUE(lower);
        EXPECT_EQ(*lower, rankTextToCode(c.to, c.established));
    }
    EXPECT_FALSE(lowerRankCode(kUnratedRankCode));
}

// A privilege changed in the store while the player is on line (the operators' shell, another
// game server) reaches his record and his client within the refresh, and opens or closes the
// chief's requests without a new join.
class PrivilegeRefresh : public BasicGameServiceFixture<ManualScheduler> {};

TEST_F(PrivilegeRefresh, AStoredChangeReachesThePlayerOnLine) {
    const Joined p = join("boss");
    const auto id = storage_->findAccount("boss")->id;
    // It feeds SE straight to the handler and counts every SE reply since the join. The outbox is
    // never cleared, so an unchanged count means the last request got no reply.
    const auto seReplies = [&] {
        p.handler->onBytes(packFrame("SE"));
        return p.link->with("SE").size();
    };
    // The player joined with the default privilege, so the SE request is refused.
    EXPECT_EQ(seReplies(), 0u);

    ASSERT_TRUE(storage_->setPrivilege(id, 13));
    // One refresh period reads the stored privilege, sends PC with the new level and opens SE,
    // without the player joining again.
    scheduler_.advance(PlayerChanges::kPrivilegeRefresh);
    EXPECT_EQ(p.link->with("PC"), (std::vector{wire::LevelChange{p.uid, 13}.encode()}));
    EXPECT_EQ(seReplies(), 1u);

    // Unchanged: nothing more is said; lowered: closed again.
    scheduler_.advance(PlayerChanges::kPrivilegeRefresh);
    EXPECT_EQ(p.link->with("PC").size(), 1u);
    ASSERT_TRUE(storage_->setPrivilege(id, 9));
    scheduler_.advance(PlayerChanges::kPrivilegeRefresh);
    EXPECT_EQ(p.link->with("PC").back(), (wire::LevelChange{p.uid, 9}.encode()));
    // Lowered to 9, SE is refused again, and the count stays at the single earlier reply.
    EXPECT_EQ(seReplies(), 1u);
}

}  // namespace
}  // namespace veld::server::testing
