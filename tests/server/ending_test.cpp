// How games end on the server: a result is taken only when the server saw it happen. Counts are
// the server's own, adjournments need the opponent's request, a player who goes away has the
// return time to come back, and "G0"/"PGX" need a player's reason or an administrator. Time
// moves by hand.
#include <gtest/gtest.h>

#include "game_service_fixture.h"
#include "server/game/game_record.h"
#include "wire/messages/invitations.h"
#include "wire/messages/play.h"
#include "wire/messages/players.h"

namespace veld::server::testing {
namespace {

using namespace std::chrono_literals;
using wire::GameResult;

// The server's own lag on its deadlines: a player who drops or stalls a count is declared lost
// only after kReturn + kLag, e.g. 180 s + 2 s = 182 s, while the opponent's own "W+T" claim is
// already taken at 180 s.
constexpr auto kLag = 2s;
// Used both as the time to come back after a drop and as the time for each step of a count, so the
// timing tests measure both from one value.
constexpr auto kReturn = 180s;

// Returns the `adjust` callback that join() accepts, setting the new account's rank code; the
// tests that check standings, rank changes or judgement give both players 126.
const auto kEstablished = [](int code) { return [code](Account& a) { a.rankCode = code; }; };

// Runs the real service on a ManualScheduler, so no deadline fires until a test calls
// scheduler_.advance(); the helpers below send each player's frames as a client would.
class Ending : public BasicGameServiceFixture<ManualScheduler> {
  public:
    Ending() : BasicGameServiceFixture(config()) {}

    static GameConfig config() {
        GameConfig c;
        c.policy.clockLag = kLag;
        c.policy.returnTime = kReturn;
        // Counting time equals the return time, so a stalled count and a drop reach their
        // deadlines at the same moment.
        c.policy.countingTime = kReturn;
        // The tests propose games far faster than a person does.
        c.policy.boxBurst = 100;
        return c;
    }

    // `pairs` stones of each side along the edges, black first: nothing is captured and the
    // middle touches both colours.
    void edges(const Joined& b, const Joined& w, std::uint16_t gid, int pairs) {
        // Stone i goes to column i % 19 + 1; black fills inward from row 1 and white from row 19.
        // With 21 pairs black holds all of row 1 plus (1,2) and (2,2), and white all of row 19
        // plus (1,18) and (2,18): 42 moves.
        for (int i = 0; i < pairs; ++i) {
            send(b, wire::GameMove{gid, {{i % 19 + 1, 1 + i / 19}, true}, {}}.encode());
            send(w, wire::GameMove{gid, {{i % 19 + 1, 19 - i / 19}, false}, {}}.encode());
        }
    }
    // A pass carries the passer's own uid beside the gid.
    void pass(const Joined& p, std::uint16_t gid) { send(p, wire::GamePass{gid, p.uid}.encode()); }
    // A peer "PG" + letter + gid [+ data] from one player to the other, through the relay.
    void peer(const Joined& from, const Joined& to, std::uint16_t gid, char letter,
              const std::string& data = {}) {
        // The relayed frame names the receiver first and then the sender, before the "PG" body;
        // the server reads the counting and adjournment letters as they pass through.
        send(from, "PP" + wordToBytes(to.uid) + wordToBytes(from.uid) + "PG" +
                       std::string(1, letter) + wordToBytes(gid) + data);
    }
    // Sends a result claim as player `p`. The flag is only what the client asserts, and the tests
    // compare it with the flag the server announces. Counts go with disputed "E+R" claims.
    void claim(const Joined& p, std::uint16_t gid, const std::string& code, char flag = '0',
               std::optional<GameResult::Counts> counts = std::nullopt) {
        send(p, GameResult{gid, code, flag, std::move(counts)}.encode());
    }
    // 42 moves, then three passes: white counts first.
    std::uint16_t counting(const Joined& b, const Joined& w) {
        const std::uint16_t gid = start(b, w);
        edges(b, w, gid, 21);
        // Black, white, black: after the third pass white is the one who counts, as the tests' 'C'
        // signals from white assume.
        pass(b, gid);
        pass(w, gid);
        pass(b, gid);
        return gid;
    }
    // The player comes back from the address he logged in from.
    Joined comeBack(const Joined& before, const std::string& name) {
        // rejoin() keeps everything the new link receives, so the tests can read the position and
        // the game list sent on return.
        Joined j = rejoin(before, name);
        EXPECT_NE(j.uid, 0) << name << " was not joined again";
        return j;
    }
    // The link is closed before onClosed() runs, so nothing the server sends to the dropped player
    // during cleanup is recorded, as for a real lost connection.
    static void drop(Joined& p) {
        p.link->close();
        p.handler->onClosed();
    }
    // The results the player was told of ("PG" "R").
    static std::vector<std::string> results(const Joined& p) {
        std::vector<std::string> found;
        // Only messages that start with "PG" and have 'R' as their third character are results;
        // moves and other peer letters under the same code are skipped.
        for (const std::string& m : p.link->with("PG"))
            if (m[2] == 'R') found.push_back(m);
        return found;
    }
    // The form in which a result is announced: the claim's encoding with no counts, so the tests
    // can compare whole frames.
    static std::string told(std::uint16_t gid, const std::string& code, char flag) {
        return GameResult{gid, code, flag, std::nullopt}.encode();
    }
    // The plain "G0" end with no result data, as sent when a game is stopped or goes to judgement.
    static std::string ended(std::uint16_t gid) {
        return wire::GameEnded{gid, std::nullopt}.encode();
    }
};

TEST_F(Ending, EachReasonIsTakenOnlyFromWhoMayClaimIt) {
    struct Case {
        std::string what;
        // Plays the game up to the claim; returns nothing.
        std::function<void(Ending&, const Joined&, const Joined&, std::uint16_t)> before;
        bool byBlack;
        std::string code;
        // True when the server must take the claim.
        bool taken;
    };
    const auto nothing = [](Ending&, const Joined&, const Joined&, std::uint16_t) {};
    const auto moves = [](int pairs) {
        return [pairs](Ending& t, const Joined& b, const Joined& w, std::uint16_t gid) {
            t.edges(b, w, gid, pairs);
        };
    };
    // The players make `pairs` moves each, then white asks black to adjourn with 'H'; the claim
    // that follows is either black's acceptance or white's claim in his own name.
    const auto askedByWhite = [](int pairs) {
        return [pairs](Ending& t, const Joined& b, const Joined& w, std::uint16_t gid) {
            t.edges(b, w, gid, pairs);
            t.peer(w, b, gid, 'H');
        };
    };
    // Resignation comes only from the loser. A time claim needs an absent opponent. An adjournment
    // needs the other player's 'H' and more than 40 moves: 40 are refused, 42 are taken. A margin
    // or a judgement needs a count.
    const Case cases[] = {
        {"resignation by the loser", nothing, true, "W+R", true},
        {"resignation claimed by the winner", nothing, false, "W+R", false},
        {"own loss on time with time left", nothing, true, "W+T", false},
        {"a win on time with the opponent here", nothing, false, "W+T", false},
        {"adjournment without a request", moves(21), true, "W+S", false},
        {"adjournment asked by white, accepted by black", askedByWhite(21), true, "W+S", true},
        {"adjournment in the asker's own name", askedByWhite(21), false, "W+S", false},
        {"adjournment at move 40", askedByWhite(20), true, "W+S", false},
        {"a margin without a count", moves(21), false, "W+6.5", false},
        {"judgement without a count", moves(21), false, "E+R", false},
    };
    // The same two players play every case in turn, so each game must end before the next start()
    // can pair them again.
    const Joined b = join("black"), w = join("white");
    for (const Case& k : cases) {
        const std::uint16_t gid = start(b, w);
        k.before(*this, b, w, gid);
        // Black's link is emptied so that only what this claim caused counts as told.
        b.link->sent.clear();
        // Every claim carries flag '1', so the check below shows that the server sets the score
        // flag itself.
        claim(k.byBlack ? b : w, gid, k.code, '1');
        const auto told = results(b);
        if (k.taken) {
            ASSERT_EQ(told.size(), 1u) << k.what;
            EXPECT_EQ(GameResult::tryDecode(told[0])->result, k.code) << k.what;
            // An accepted adjournment is told with flag '0' and a resignation with 'X'.
            EXPECT_EQ(told[0].back(), k.code.back() == 'S' ? '0' : 'X')
                << k.what << ": the server's score flag, not the claimed one";
        } else {
            EXPECT_TRUE(told.empty()) << k.what;
            // A refused claim leaves the game running. Black's resignation is always taken, and it
            // frees both players.
            claim(b, gid, "W+R");  // the next case starts afresh
        }
    }
}

TEST_F(Ending, AnAgreedCountIsRecordedWithTheServersMarginFromWhoReportsIt) {
    // In both cases white reports: the counter after the acceptance, the confirmer who
    // compares two equal counts. Before the last letter nobody may, nor black after it.
    struct Case {
        std::string what;
        // The counting letters in order, true for white's.
        std::vector<std::pair<bool, char>> signals;
    };
    const Case cases[] = {
        {"accepted", {{true, 'C'}, {false, 'D'}}},
        {"equal counts after an objection", {{true, 'C'}, {false, 'F'}, {false, 'C'}}},
    };
    const Joined b = join("black"), w = join("white");
    for (const Case& k : cases) {
        // counting() starts a new game each time; the previous one ended with the last claim.
        const std::uint16_t gid = counting(b, w);
        for (const auto& [white, letter] : k.signals) {
            // Each letter is framed by two refused claims: white's before it and black's after it.
            claim(w, gid, "W+6.5");
            white ? peer(w, b, gid, letter) : peer(b, w, gid, letter);
            claim(b, gid, "W+6.5");
        }
        // Nothing has been told after all the letters, although both players claimed at every
        // step.
        EXPECT_TRUE(results(b).empty()) << k.what;
        claim(w, gid, "W+6.5");
        // Only white's claim after the last letter is taken. It is told with the server's flag '0'
        // for these accounts, which were not given rank 126.
        EXPECT_EQ(results(b), std::vector{told(gid, "W+6.5", '0')}) << k.what;
        b.link->sent.clear();
    }
}

TEST_F(Ending, AnEndIsStoredBeforeItIsAnnouncedWithTheRecordAndBothStandings) {
    // Both players have rank code 126, so this result counts for both, and the flag '1' claimed
    // below is the one the server announces.
    const Joined b = join("black", false, kEstablished(126));
    const Joined w = join("white", false, kEstablished(126));
    // Carol takes no part in the game; she shows what a bystander is told.
    const Joined c = join("carol");
    const std::uint16_t gid = counting(b, w);
    peer(w, b, gid, 'C');
    peer(b, w, gid, 'D');
    claim(w, gid, "W+6.5", '1');
    EXPECT_EQ(results(b), std::vector{told(gid, "W+6.5", '1')});
    EXPECT_EQ(c.link->with("G0"), std::vector{"G0" + wordToBytes(gid) + "W11"});

    // The first game stored in the fresh in-memory store has key 1.
    const auto record = storage_->gameRecord(1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->result, "W+6.5");
    EXPECT_EQ(record->scoreFlag, '1');
    EXPECT_EQ(record->blackName, "black");
    EXPECT_EQ(record->record.rfind("(;UX[1]", 0), 0u) << "the record dialect: it has passes";
    EXPECT_NE(record->record.find(";B[]"), std::string::npos);
    EXPECT_NE(record->record.find("RE[W+6.5]"), std::string::npos);
    const auto moves = recordMoves(record->record);
    ASSERT_TRUE(moves);
    // 42 stones and 3 passes.
    EXPECT_EQ(moves->size(), 45u);
    EXPECT_EQ(storage_->findAccount("white")->wins, 1);
    EXPECT_EQ(storage_->findAccount("black")->losses, 1);
    // Black started at index 0 and lost once, so his index drops to -1.
    EXPECT_EQ(storage_->findAccount("black")->promotionIndex, -1);

    // The server's copy of the players on line has the standing too: a later joiner sees it.
    const Joined d = join("dave", true);
    bool seen = false;
    for (const std::string& m : d.link->sent) {
        // Only "W2" and "W3" frames carry the player list, each as fixed-size records after its
        // two-letter code.
        if (m.rfind("W2", 0) != 0 && m.rfind("W3", 0) != 0) continue;
        // Steps kListBytes at a time from offset 2 while a whole record still fits, so a trailing
        // partial record is not read.
        for (std::size_t at = 2; at + wire::PlayerRecord::kListBytes <= m.size();
             at += wire::PlayerRecord::kListBytes) {
            const auto p = wire::PlayerRecord::tryDecodeListRecord(
                m.substr(at, wire::PlayerRecord::kListBytes));
            // Each match overwrites `seen`, so the last record for white in the frames decides.
            if (p && p->uid == w.uid) seen = p->wins == 1 && p->promotion == 101;
        }
    }
    EXPECT_TRUE(seen);
}

TEST_F(Ending, ARankThatChangesIsAnnouncedToEverybody) {
    // Black wins from index 6 at rank 126, the edge where a win moves the rank up.
    const Joined b = join("black", false, [](Account& a) {
        a.rankCode = 126;
        a.promotionIndex = 6;
    });
    const Joined w = join("white", false, kEstablished(126));
    const Joined c = join("carol");
    const std::uint16_t gid = start(b, w);
    edges(b, w, gid, 21);
    // White resigns, so black wins. His code goes from 126 to 127, is announced by one "VV" frame
    // even to carol, and is stored in his account.
    claim(w, gid, "B+R", '1');
    EXPECT_EQ(c.link->with("VV"), (std::vector{wire::RankChanged{b.uid, 127}.encode()}));
    EXPECT_EQ(storage_->findAccount("black")->rankCode, 127);
}

TEST_F(Ending, AnAdjournedGameResumesWithItsClocks) {
    const Joined b = join("black"), w = join("white"), c = join("carol");
    std::uint16_t gid = start(b, w);
    // Black moves first, so these 60 s come off black's clock alone: 1800 - 60 = 1740 s at the
    // adjournment, while white keeps 1800.
    scheduler_.advance(60s);
    edges(b, w, gid, 21);
    // Black asks and white claims in black's favour; the adjournment is taken because the claimant
    // is not the one who asked.
    peer(b, w, gid, 'H');
    claim(w, gid, "B+S");
    EXPECT_EQ(results(b), std::vector{told(gid, "B+S", '0')});
    const auto adjourned = storage_->gameRecord(1);
    ASSERT_TRUE(adjourned);
    EXPECT_EQ(adjourned->clocks,
              (wire::TimeReport{1740, 0}.encode() + wire::TimeReport{1800, 0}.encode()));

    // Carol asks for a record that is not hers, and black asks for key 2, which does not exist.
    // Neither gets a G9 beyond the one from start().
    send(c, wire::ResumeRequest{1}.encode());
    send(b, wire::ResumeRequest{2}.encode());
    EXPECT_TRUE(b.link->with("G9").size() == 1) << "not his record, or no such record";
    // One request from a player of the record is enough to restart it.
    send(w, wire::ResumeRequest{1}.encode());
    ASSERT_EQ(b.link->with("G9").size(), 2u);
    const auto resumed = wire::GameStart::tryDecode(b.link->with("G9").back());
    ASSERT_TRUE(resumed);
    // 1740 s left is 29 whole minutes.
    EXPECT_EQ(resumed->terms.mainMinutes, 29) << "black's own main time left";
    EXPECT_EQ(wire::GameStart::tryDecode(w.link->with("G9").back())->terms.mainMinutes, 30);
    EXPECT_EQ(recordMoves(resumed->record)->size(), 42u);
    // Carol's list got a G1 for the first game and another for the resumed one.
    EXPECT_EQ(c.link->with("G1").size(), 2u);
    // A second request is refused because a record can be marked resumed only once.
    send(w, wire::ResumeRequest{1}.encode());
    EXPECT_EQ(b.link->with("G9").size(), 2u) << "resumed once";

    gid = resumed->gid;
    scheduler_.advance(10s);
    // Black has used 10 s since the resumption: 1740 - 10 = 1730 s.
    send(b, wire::GameMove{gid, {{10, 10}, true}, {}}.encode());
    EXPECT_EQ(wire::GameMove::tryDecode(w.link->with("PG").back())->clock.mainSeconds, 1730);
    claim(b, gid, "W+R");
    // The continuation is stored as key 2, with resumedFrom pointing to the adjourned record.
    const auto continued = storage_->gameRecord(2);
    ASSERT_TRUE(continued);
    EXPECT_EQ(continued->resumedFrom, 1u);
    EXPECT_EQ(continued->result, "W+R");
}

TEST_F(Ending, TheServerCountsTheDeadGroupsTheCounterMarked) {
    const Joined b = join("black"), w = join("white");
    const std::uint16_t gid = counting(b, w);
    // Black's group along the first line is taken off, marked twice (the second mark is on an
    // empty point), one mark undone and given again.
    peer(w, b, gid, 'G', "aa");
    peer(w, b, gid, 'G', "ka");
    peer(w, b, gid, 'G', "ss");
    peer(w, b, gid, 'E');
    peer(b, w, gid, 'G', "ss");  // not the counter's to mark
    // White's count is accepted by black's 'D'; white's claim is then checked against the server's
    // own count of the marks.
    peer(w, b, gid, 'C');
    peer(b, w, gid, 'D');
    // 21 black stones lost; the rest of the board, 340 points, is white's: 21 + 6.5 + 340.
    claim(w, gid, "W+367.5");
    EXPECT_EQ(results(b), std::vector{told(gid, "W+367.5", '0')});
}

TEST_F(Ending, AFalseMarginIsNeverRecorded) {
    // Counted for both players: the false margin goes to judgement with the server's count.
    const Joined b = join("black", false, kEstablished(126));
    const Joined w = join("white", false, kEstablished(126));
    std::uint16_t gid = counting(b, w);
    peer(w, b, gid, 'C');
    peer(b, w, gid, 'D');
    // White's margin differs from the server's count of W+6.5, so the game goes to judgement
    // instead. It is told as "E+R" with flag '1' and followed by the plain end.
    claim(w, gid, "W+99.5", '1');
    EXPECT_EQ(results(b), std::vector{told(gid, "E+R", '1')});
    EXPECT_EQ(b.link->with("G0").back(), ended(gid));

    // Counted for nobody: it ends without a result.
    const Joined c = join("carol"), d = join("dave");
    // Carol and dave were not given rank 126, so the same false claim ends their game with no
    // result told at all.
    gid = counting(c, d);
    peer(d, c, gid, 'C');
    peer(c, d, gid, 'D');
    claim(d, gid, "W+99.5");
    EXPECT_TRUE(results(c).empty());
    EXPECT_EQ(c.link->with("G0").back(), ended(gid));
}

TEST_F(Ending, AnObjectionSwapsTheCounterAndADisputeGoesToJudgementWithTheServersCounts) {
    const Joined b = join("black", false, kEstablished(126));
    const Joined w = join("white", false, kEstablished(126));
    const std::uint16_t gid = counting(b, w);
    peer(w, b, gid, 'C');  // white's count: W+6.5
    // Black objects with 'F', and black becomes the counter.
    peer(b, w, gid, 'F');
    // White's stop and disputed claim arrive while black still has to count, so the server ignores
    // both.
    send(w, wire::GameEnded{gid, std::nullopt}.encode());
    claim(w, gid, "E+R", '1', GameResult::Counts{"B+1", "W+1"});
    EXPECT_TRUE(b.link->with("G0").empty()) << "black counts now; nothing is disputed yet";
    // White's mark is ignored now that black counts.
    peer(w, b, gid, 'G', "as");  // white no longer counts
    peer(b, w, gid, 'G', "as");  // white's group along the last line
    peer(b, w, gid, 'C');
    // Black, now the counter, may not hand the dispute over.
    claim(b, gid, "E+R", '1', GameResult::Counts{"B+1", "W+1"});
    EXPECT_TRUE(b.link->with("G0").empty()) << "the confirmer hands it over, not the counter";
    // White, the confirmer, hands it over. It is told as "E+R" with flag '1', followed by the
    // plain end.
    claim(w, gid, "E+R", '1', GameResult::Counts{"B+1", "W+1"});
    EXPECT_EQ(results(b), std::vector{told(gid, "E+R", '1')});
    EXPECT_EQ(b.link->with("G0").back(), ended(gid));
    // The judges see the counts the server made, not the claimed ones: white's of the first
    // round; black's with white's last line dead, 340 points and 21 stones for black.
    const auto rows = storage_->judgements();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].texts[2], "B+354.5");
    EXPECT_EQ(rows[0].texts[5], "W+6.5");
    // The judgement row's key is the stored game's key, and that record keeps "E+R" until a
    // verdict.
    EXPECT_EQ(storage_->gameRecord(rows[0].key)->result, "E+R");
}

TEST_F(Ending, AStopNeedsAReasonOrAnAdministrator) {
    const Joined b = join("black"), w = join("white"), c = join("carol");
    // The chief is created with privilege 13, and his stops are the ones taken below.
    const Joined chief = join("chief", false, [](Account& a) { a.privilege = 13; });
    std::uint16_t gid = start(b, w);
    // A player's bare stop without a reason, a bystander's stop and a bystander's "PGX" are all
    // ignored.
    send(b, wire::GameEnded{gid, std::nullopt}.encode());
    send(c, wire::GameEnded{gid, std::nullopt}.encode());
    send(c, "PGX" + wordToBytes(gid) + padRight("B+T", 7));
    EXPECT_TRUE(c.link->with("G0").empty());
    // The chief's bare stop ends the game, and carol sees it.
    send(chief, wire::GameEnded{gid, std::nullopt}.encode());
    EXPECT_EQ(c.link->with("G0"), std::vector{ended(gid)});

    // While his opponent is away a player may stop the game.
    Joined d = join("dave");
    gid = start(d, w);
    // With dave gone, white's bare stop is taken.
    drop(d);
    send(w, wire::GameEnded{gid, std::nullopt}.encode());
    EXPECT_EQ(c.link->with("G0").back(), ended(gid));

    gid = start(b, w);
    b.link->sent.clear();
    // The chief's "PGX" with an adjournment code is refused; only "B+T" is taken, and it is told
    // with 'X'.
    send(chief, "PGX" + wordToBytes(gid) + padRight("B+S", 7));
    EXPECT_TRUE(results(b).empty()) << "only a decision on time";
    send(chief, "PGX" + wordToBytes(gid) + padRight("B+T", 7));
    EXPECT_EQ(results(b), std::vector{told(gid, "B+T", 'X')});
}

TEST_F(Ending, APlayerWhoComesBackInTimePlaysOn) {
    Joined b = join("black");
    const Joined w = join("white"), c = join("carol");
    const std::uint16_t gid = start(b, w);
    // Four edge stones, black's fifth at (10,10), then white's pass: the pass count is 1 before
    // black drops.
    edges(b, w, gid, 2);
    send(b, wire::GameMove{gid, {{10, 10}, true}, {}}.encode());
    pass(w, gid);
    drop(b);
    // White's client reports the clocks it paused; the server keeps its own.
    send(w, wire::GameClocks{gid, {1, 0}, {1, 0}, wire::GameClocks::PeriodsLeft{0, 0}}.encode());
    // One second before black's return time runs out.
    scheduler_.advance(kReturn - 1s);
    w.link->sent.clear();
    c.link->sent.clear();

    const Joined back = comeBack(b, "black");
    const auto position = back.link->with("OY");
    ASSERT_EQ(position.size(), 1u);
    const auto oy = wire::GamePosition::tryDecode(position[0]);
    ASSERT_TRUE(oy && oy->resume);
    EXPECT_EQ(oy->stones.size(), 5u) << "the stones without the pass";
    EXPECT_EQ(oy->resume->passCount, 0) << "a count is given up when a player leaves";
    // Neither clock has moved. The moves took no time, the absence is not charged, and white's
    // report of 1 s is ignored.
    EXPECT_EQ(oy->black.mainSeconds, 1800);
    EXPECT_EQ(oy->white.mainSeconds, 1800);
    const auto& sent = back.link->sent;
    // On the new link the position must come after the G2 game list.
    EXPECT_GT(std::find(sent.begin(), sent.end(), position[0]),
              std::find_if(sent.begin(), sent.end(), [](auto& m) { return m.rfind("G2", 0) == 0; }))
        << "after the game list";
    // White is told of the return, with black's new uid.
    EXPECT_EQ(w.link->with("PG").back(), (wire::PlayerBack{gid, back.uid}.encode()));
    ASSERT_EQ(c.link->with("G1").size(), 1u) << "the others' lists get the game back";
    // The list entry carries black's new uid.
    EXPECT_EQ(wire::GameRecord::tryDecode(c.link->with("G1")[0].substr(2))->blackUid, back.uid);

    scheduler_.advance(10s);
    // 10 s have passed since the return: 1800 - 10 = 1790 s.
    send(back, wire::GameMove{gid, {{12, 12}, true}, {}}.encode());
    EXPECT_EQ(wire::GameMove::tryDecode(w.link->with("PG").back())->clock.mainSeconds, 1790)
        << "black's clock ran again only from his return";
}

TEST_F(Ending, LeavingASecondTimeLosesAtOnce) {
    Joined b = join("black");
    const Joined w = join("white");
    const std::uint16_t gid = start(b, w);
    // Black returns at once and then drops again.
    drop(b);
    Joined back = comeBack(b, "black");
    w.link->sent.clear();
    drop(back);
    // The second drop ends the game at once, with no return time: "W+T" is told to white with 'X'.
    EXPECT_EQ(results(w), std::vector{told(gid, "W+T", 'X')});
}

TEST_F(Ending, APlayerWhoNeverComesBackLosesWhenTheServerSays) {
    Joined b = join("black");
    const Joined w = join("white");
    const std::uint16_t gid = start(b, w);
    drop(b);
    // 181 s after the drop nothing has been told; the loss comes at 182 s.
    scheduler_.advance(kReturn + kLag - 1s);
    EXPECT_TRUE(results(w).empty());
    scheduler_.advance(1s);
    EXPECT_EQ(results(w), std::vector{told(gid, "W+T", 'X')});
}

TEST_F(Ending, WhoeverHasToActInACountLosesOnTimeWhenHeDoesNot) {
    const Joined b = join("black"), w = join("white");
    // White does not count; then black does not confirm.
    std::uint16_t gid = counting(b, w);
    scheduler_.advance(kReturn + kLag - 1s);
    EXPECT_TRUE(results(b).empty()) << "the clocks stand still while the players count";
    scheduler_.advance(1s);
    // Black wins on time because white, the counter, did not count; it is told with '0'.
    EXPECT_EQ(results(b), std::vector{told(gid, "B+T", '0')});
    b.link->sent.clear();
    gid = counting(b, w);
    // White counts at 180 s, inside the 182 s deadline. Black's time to confirm runs from there
    // and has passed after another 182 s.
    scheduler_.advance(kReturn);
    peer(w, b, gid, 'C');
    scheduler_.advance(kReturn + kLag);
    EXPECT_EQ(results(b), std::vector{told(gid, "W+T", '0')});
}

TEST_F(Ending, AStonePlayedWhileCountingGivesTheCountUp) {
    const Joined b = join("black"), w = join("white");
    const std::uint16_t gid = counting(b, w);
    peer(w, b, gid, 'C');
    // Neither this pass nor the move onto black's stone ends the count: the 5 s below are not
    // charged to white.
    pass(w, gid);
    send(w, wire::GameMove{gid, {{1, 1}, false}, {}}.encode());  // on black's stone
    b.link->sent.clear();
    scheduler_.advance(5s);
    // This legal move ends the count and reaches black as the only PG frame.
    send(w, wire::GameMove{gid, {{10, 10}, false}, {}}.encode());
    ASSERT_EQ(b.link->with("PG").size(), 1u);
    EXPECT_EQ(wire::GameMove::tryDecode(b.link->with("PG")[0])->clock.mainSeconds, 1800)
        << "white's clock stood still while counting";
    // Black's 'D' and white's claim come too late: there is no count left to accept.
    peer(b, w, gid, 'D');
    claim(w, gid, "W+6.5");
    EXPECT_TRUE(results(b).empty()) << "no count any more";
    scheduler_.advance(5s);
    send(b, wire::GameMove{gid, {{11, 11}, true}, {}}.encode());
    ASSERT_EQ(b.link->with("PG").size(), 2u) << "the game goes on";
    // Black's clock runs again: 1800 - 5 = 1795 s.
    EXPECT_EQ(wire::GameMove::tryDecode(b.link->with("PG")[1])->clock.mainSeconds, 1795);
}

TEST_F(Ending, TheWinnerMayClaimOnceTheReturnTimeIsOver) {
    Joined b = join("black");
    const Joined w = join("white");
    const std::uint16_t gid = start(b, w);
    drop(b);
    scheduler_.advance(kReturn - 1s);
    // At 179 s the winner's claim is refused.
    claim(w, gid, "W+T");
    EXPECT_TRUE(results(w).empty());
    scheduler_.advance(1s);
    // At 180 s it is taken and told with 'X', two seconds before the server would declare it
    // itself.
    claim(w, gid, "W+T");
    EXPECT_EQ(results(w), std::vector{told(gid, "W+T", 'X')}) << "before the server's lag is over";
}

}  // namespace
}  // namespace veld::server::testing
