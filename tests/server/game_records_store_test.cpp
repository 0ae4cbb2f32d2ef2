// Finished games in the store: the record and both players' standings change together, an
// adjourned record is resumed once, disputed counts make a judgement entry, and a verdict
// settles the game. The promotion rule is a table.
#include <gtest/gtest.h>

#include "fakes/temp_folder.h"
#include "server/store/sqlite_storage.h"

namespace veld::server {
namespace {

// Each test opens a fresh SQLite file in its own temporary folder and creates kim as black and lee
// as white; reopening the same path within a test reads what was written.
class GameRecordsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        storage_ = SqliteStorage::open((folder_.path() / "veld.db").string(), error);
        ASSERT_TRUE(storage_) << error;
        black_ = account("kim", 127);  // 2d*
        white_ = account("lee", 128);  // 3d*
    }

    std::int64_t account(std::string name, int rankCode) {
        Account a;
        a.name = std::move(name);
        a.rankCode = rankCode;
        // Returns the new account's id, which the games below use for the players.
        return storage_->createAccount(a)->id;
    }

    // A finished game between the two at their stored ranks, with flag '1' and counting for both
    // players; tests change the result, clocks, counts or resumedFrom.
    FinishedGame game(std::string result) const {
        FinishedGame g;
        g.number = 12;
        g.blackId = black_;
        g.whiteId = white_;
        g.blackName = "kim";
        g.whiteName = "lee";
        g.blackRank = 127;
        g.whiteRank = 128;
        g.result = std::move(result);
        g.scoreFlag = '1';
        g.terms = std::string(8, '\x01');
        g.gameType = 1;
        g.record = "(;GM[1]SZ[19];B[pd];W[])";
        g.countsForWinner = g.countsForLoser = true;
        g.endedAt = 1765000000;
        return g;
    }

    veld::testing::TempFolder folder_;
    std::unique_ptr<SqliteStorage> storage_;
    std::int64_t black_ = 0, white_ = 0;
};

TEST_F(GameRecordsStore, AResultIsStoredWithBothStandingsAndSurvivesReopening) {
    const auto stored = storage_->storeFinishedGame(game("W+6.5"));
    ASSERT_TRUE(stored);
    // Standings compare as wins, losses, promotion index and rank code: the winner goes to index
    // 1, the loser to -1, and neither rank changes.
    EXPECT_EQ(stored->white, (Standing{1, 0, 1, 128}));
    EXPECT_EQ(stored->black, (Standing{0, 1, -1, 127}));
    // A result that counts for the winner only leaves the loser as he was.
    FinishedGame one = game("B+R");
    // This game counts only for the winner. Black wins and his index goes from -1 to 0, while
    // white's standing stays as it was after the first game.
    one.countsForLoser = false;
    const auto second = storage_->storeFinishedGame(one);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->black, (Standing{1, 1, 0, 127}));
    EXPECT_EQ(second->white, (Standing{1, 0, 1, 128}));
    EXPECT_NE(second->key, stored->key);

    // Dropping and reopening the database shows that the record and the accounts were written to
    // the file.
    storage_.reset();
    std::string error;
    storage_ = SqliteStorage::open((folder_.path() / "veld.db").string(), error);
    ASSERT_TRUE(storage_) << error;
    const auto record = storage_->gameRecord(stored->key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->result, "W+6.5");
    EXPECT_EQ(record->record, "(;GM[1]SZ[19];B[pd];W[])");
    EXPECT_EQ(record->terms, std::string(8, '\x01'));
    EXPECT_EQ(record->endedAt, 1765000000);
    EXPECT_EQ(storage_->findAccount("kim")->wins, 1);
    EXPECT_EQ(storage_->findAccount("lee")->losses, 0);
    // An unknown key gives an empty result.
    EXPECT_FALSE(storage_->gameRecord(9999));
}

TEST_F(GameRecordsStore, AdjournedAndUndecidedGamesChangeNoStanding) {
    FinishedGame adjourned = game("B+S");
    adjourned.clocks = std::string("\x02\x58\x00\x01\x2C\x00", 6);
    const auto stored = storage_->storeFinishedGame(adjourned);
    ASSERT_TRUE(stored);
    // An adjourned game leaves both standings untouched. A game with an empty result is also
    // accepted and changes nothing.
    EXPECT_EQ(stored->black, (Standing{0, 0, 0, 127}));
    ASSERT_TRUE(storage_->storeFinishedGame(game("")));

    EXPECT_EQ(storage_->gameRecord(stored->key)->clocks, adjourned.clocks);
    // markResumed succeeds once on an adjourned record; a second call fails, and so does a call on
    // a decided record.
    EXPECT_TRUE(storage_->markResumed(stored->key));
    EXPECT_FALSE(storage_->markResumed(stored->key)) << "resumed once only";
    EXPECT_TRUE(storage_->gameRecord(stored->key)->resumed);
    const auto decided = storage_->storeFinishedGame(game("B+R"));
    EXPECT_FALSE(storage_->markResumed(decided->key)) << "only an adjourned record resumes";

    FinishedGame continued = game("W+R");
    continued.resumedFrom = stored->key;
    const auto last = storage_->storeFinishedGame(continued);
    ASSERT_TRUE(last);
    // The latest with a result: neither the adjourned one nor the one without a result.
    EXPECT_EQ(storage_->latestDecidedGames(5), (std::vector{last->key, decided->key}));
    EXPECT_EQ(storage_->latestDecidedGames(1), (std::vector{last->key}));
}

TEST_F(GameRecordsStore, DisputedCountsGoToJudgementAndTheVerdictSettlesTheGame) {
    FinishedGame disputed = game("E+R");
    disputed.counts = std::array<std::string, 2>{"B+3.5", "W+1.5"};
    const auto stored = storage_->storeFinishedGame(disputed);
    ASSERT_TRUE(stored);
    // A disputed game counts for nobody until a verdict.
    EXPECT_EQ(stored->black.wins + stored->black.losses, 0);

    const auto rows = storage_->judgements();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, stored->key);
    // The row's texts hold black's name and rank text in slots 0 and 1, the two counts in slots 2
    // and 5, and an empty slot 9 before anyone judges.
    EXPECT_EQ(rows[0].texts[0], "kim");
    EXPECT_EQ(rows[0].texts[1], "2d*");
    EXPECT_EQ(rows[0].texts[2], "B+3.5");
    EXPECT_EQ(rows[0].texts[5], "W+1.5");
    EXPECT_EQ(rows[0].texts[9], "");

    // Naming a judge fills slot 9 but settles nothing; the game's result stays "E+R".
    const auto judged = storage_->setJudgementPerson(rows[0].id, JudgementPersonIndex::Judge,
                                                     "sato", "5d", "B+2.5");
    ASSERT_TRUE(judged);
    EXPECT_FALSE(judged->settled);
    EXPECT_EQ(judged->row.texts[9], "sato");
    EXPECT_EQ(storage_->gameRecord(stored->key)->result, "E+R");

    // The verdict settles the game: its result becomes the verdict's margin, white's standing
    // changes as after a win, and slot 11 then holds the judge's margin.
    const auto verdict = storage_->setJudgementPerson(rows[0].id, JudgementPersonIndex::Verdict,
                                                      "ito", "7d", "W+0.5");
    ASSERT_TRUE(verdict && verdict->settled);
    EXPECT_EQ(verdict->settled->white, (Standing{1, 0, 1, 128}));
    EXPECT_EQ(storage_->gameRecord(stored->key)->result, "W+0.5");
    EXPECT_EQ(storage_->judgement(rows[0].id)->texts[6], "ito");
    EXPECT_EQ(storage_->judgement(rows[0].id)->texts[11], "B+2.5");
    // An unknown judgement id gives an empty result.
    EXPECT_FALSE(storage_->setJudgementPerson(99, JudgementPersonIndex::Judge, "x", "1d", "B+0.5"));
}

// Each row gives the standing before, whether the game was won, and the standing expected after.
TEST(AfterResult, PromotionAndDemotionAtTheEdgesOfTheIndex) {
    struct Case {
        Standing before;
        bool won;
        Standing after;
    };
    // A win from 6 or a loss from -6 moves an established rank by one code and restarts the index
    // at 0; otherwise the index takes a plain step of one. The rows at 133, 140, 101 and 27 show
    // where the code stays put.
    const Case cases[] = {
        {{3, 1, 0, 127}, true, {4, 1, 1, 127}},
        {{3, 1, 6, 127}, true, {4, 1, 0, 128}},    // 2d* moves up to 3d*
        {{3, 1, 6, 133}, true, {4, 1, 6, 133}},    // 8d* stays at 6
        {{3, 1, 6, 27}, true, {4, 1, 0, 27}},      // not established: the index alone
        {{3, 1, 6, 140}, true, {4, 1, 0, 140}},    // a professional rank keeps its code
        {{3, 1, -6, 127}, false, {3, 2, 0, 126}},  // 2d* down to 1d*
        {{3, 1, -6, 101}, false, {3, 2, 0, 101}},  // 25k* is the floor
        {{3, 1, -2, 50}, false, {3, 2, -3, 50}},
    };
    for (const Case& c : cases) EXPECT_EQ(afterResult(c.before, c.won), c.after);
}

}  // namespace
}  // namespace veld::server
