// What the store tells about players: their games by pages, newest first, their results per
// opponent and the games between two, their logins and connection log, and their marks, all of
// it read back from the file after reopening.
#include <gtest/gtest.h>

#include "fakes/temp_folder.h"
#include "harness.h"
#include "server/store/sqlite_storage.h"

namespace veld::server {
namespace {

class RecordsStore : public ::testing::Test {
  protected:
    // Each test starts with an open store and three accounts: kim unrated, and lee and ito with
    // the rank codes given.
    void SetUp() override {
        reopen();
        kim_ = account("kim");
        lee_ = account("lee", 127);
        ito_ = account("ito", 110);
    }

    // The old connection is dropped first so the new one reads the file. An ASSERT in a void
    // helper returns only from the helper, so a failed open leaves storage_ null.
    void reopen() {
        storage_.reset();
        std::string error;
        storage_ = SqliteStorage::open((folder_.path() / "veld.db").string(), error);
        ASSERT_TRUE(storage_) << error;
    }

    std::int64_t account(std::string name, int rankCode = kUnratedRankCode) {
        Account a;
        a.name = std::move(name);
        a.rankCode = rankCode;
        return storage_->createAccount(a)->id;
    }

    // Stores a game with black's rank fixed at 120, white's at 121 and a minimal record, and
    // returns the key the store assigns. Only the players, the result and the end time vary
    // between calls.
    std::uint32_t play(std::int64_t black, std::int64_t white, std::string result,
                       std::int64_t endedAt) {
        FinishedGame g;
        g.blackId = black;
        g.whiteId = white;
        g.blackName = nameOf(black);
        g.whiteName = nameOf(white);
        g.blackRank = 120;
        g.whiteRank = 121;
        g.result = std::move(result);
        g.record = "(;GM[1])";
        g.endedAt = endedAt;
        return storage_->storeFinishedGame(g)->key;
    }

    // Any id other than kim's or lee's is named ito.
    std::string nameOf(std::int64_t id) const {
        return id == kim_ ? "kim" : id == lee_ ? "lee" : "ito";
    }

    // Reduces listings to their keys so that order checks compare plain numbers.
    static std::vector<std::uint32_t> keys(const std::vector<GameListing>& games) {
        std::vector<std::uint32_t> k;
        for (const GameListing& g : games) k.push_back(g.key);
        return k;
    }

    veld::testing::TempFolder folder_;
    std::unique_ptr<SqliteStorage> storage_;
    std::int64_t kim_ = 0, lee_ = 0, ito_ = 0;
};

TEST_F(RecordsStore, APlayersGamesByPagesNewestEndFirst) {
    // Ends out of the order of storing; two games end in the same second.
    const std::uint32_t a = play(kim_, lee_, "B+R", 300);
    const std::uint32_t b = play(lee_, kim_, "W+5.5", 100);
    const std::uint32_t c = play(ito_, kim_, "", 200);
    const std::uint32_t d = play(kim_, ito_, "B+S", 300);
    play(lee_, ito_, "B+R", 400);  // not kim's
    reopen();

    // A page of 3 from offset 0 gets the ends 300, 300 and 200. d and a both end at 300, and d,
    // stored later, comes first. total counts all 4 of kim's games whatever the page.
    const GamePage first = storage_->playerGames(kim_, 0, 3);
    EXPECT_EQ(first.total, 4u);
    EXPECT_EQ(keys(first.games), (std::vector<std::uint32_t>{d, a, c}));
    const GameListing& game = first.games[2];
    EXPECT_EQ(game, (GameListing{c, "ito", "kim", 120, 121, "", 200}));

    // Offset 3 leaves only b, the oldest end at 100. An offset at or past the total gives no games
    // but still reports the total.
    const GamePage second = storage_->playerGames(kim_, 3, 3);
    EXPECT_EQ(second.total, 4u);
    EXPECT_EQ(keys(second.games), (std::vector<std::uint32_t>{b}));
    EXPECT_TRUE(storage_->playerGames(kim_, 4, 3).games.empty());
    EXPECT_EQ(storage_->playerGames(kim_, 4, 3).total, 4u);
    EXPECT_EQ(storage_->playerGames(account("new"), 0, 50).total, 0u);
}

TEST_F(RecordsStore, ResultsPerOpponentCountOnlyDecidedGames) {
    play(kim_, lee_, "B+R", 1);    // kim wins as black
    play(lee_, kim_, "B+3.5", 2);  // kim loses as white
    play(lee_, kim_, "W+T", 3);    // kim wins as white
    play(kim_, lee_, "B+S", 4);    // adjourned
    play(kim_, lee_, "E+R", 5);    // waiting for a judgement
    play(kim_, lee_, "", 6);       // no result
    play(kim_, ito_, "W+R", 7);
    play(ito_, ito_, "B+R", 8);  // nobody's opponent
    // Results show the opponent's current rank: lee's 128, set here, replaces both the 127 he was
    // created with and the 121 stored in the games.
    storage_->setRankCode(lee_, 128);

    // Of kim's six games with lee, the adjourned, judgement and empty results are left out, which
    // leaves two wins and one loss. ito beat kim once with W+R. Rows come in name order, ito
    // before lee.
    EXPECT_EQ(storage_->opponentResults(kim_),
              (std::vector<OpponentResults>{{"ito", 110, 0, 1}, {"lee", 128, 2, 1}}));
    EXPECT_EQ(storage_->opponentResults(lee_),
              (std::vector<OpponentResults>{{"kim", kUnratedRankCode, 1, 2}}));
    // ito's game against himself gives him no row.
    EXPECT_EQ(storage_->opponentResults(ito_),
              (std::vector<OpponentResults>{{"kim", kUnratedRankCode, 1, 0}}));

    // The two players can be given in either order. The list is newest end first: the empty result
    // ended at 6 and the B+R at 1. It holds all six games, decided or not, and the last argument
    // caps the count.
    const auto between = storage_->gamesBetween(lee_, kim_, 100);
    ASSERT_EQ(between.size(), 6u);
    EXPECT_EQ(between.front().result, "");
    EXPECT_EQ(between.back().result, "B+R");
    EXPECT_EQ(storage_->gamesBetween(kim_, lee_, 2).size(), 2u);
    EXPECT_TRUE(storage_->gamesBetween(lee_, ito_, 100).empty());
}

TEST_F(RecordsStore, JoinsLeavesAndTheLatestConnectionLog) {
    // A new account has no logins but a registration time set when it was created.
    const auto before = storage_->playerActivity(kim_);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->loginCount, 0);
    EXPECT_GT(before->registeredAt, 0);
    // Three sessions: joins at 1000, 1010 and 1020, each with a leave 5 seconds later, passing 5,
    // 6 and 7 seconds on line.
    for (std::int64_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(storage_->recordJoin(kim_, 1000 + 10 * i));
        ASSERT_TRUE(storage_->recordLeave(kim_, 1005 + 10 * i, 5 + i));
    }
    ASSERT_TRUE(storage_->recordJoin(lee_, 2000));
    // No account has id 999.
    EXPECT_FALSE(storage_->recordJoin(999, 2000)) << "no such account";
    reopen();

    const auto after = storage_->playerActivity(kim_);
    EXPECT_EQ(after->loginCount, 3);
    EXPECT_EQ(after->onlineSeconds, 5 + 6 + 7);
    EXPECT_EQ(after->lastLoginAt, 1020);
    EXPECT_EQ(after->registeredAt, before->registeredAt);
    // The log gives the latest N entries oldest first, each a time with 'I' for a join or 'O' for
    // a leave. Here that is the last three of six.
    EXPECT_EQ(storage_->connectionLog(kim_, 3),
              (std::vector<ConnectionEntry>{{1015, 'O'}, {1020, 'I'}, {1025, 'O'}}));
    EXPECT_EQ(storage_->connectionLog(kim_, 200).size(), 6u);
    EXPECT_EQ(storage_->connectionLog(lee_, 200), (std::vector<ConnectionEntry>{{2000, 'I'}}));
    EXPECT_FALSE(storage_->playerActivity(999));
}

TEST_F(RecordsStore, TheConnectionLogKeepsItsLatestEntriesOnly) {
    // Only joins, kConnectionLogKept + 5 of them at 1000 + i. The store drops the oldest five, so
    // the first entry kept is at 1005, while loginCount still counts every join. lee's single join
    // shows that trimming is per player.
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(kConnectionLogKept) + 5; ++i)
        ASSERT_TRUE(storage_->recordJoin(kim_, 1000 + i));
    ASSERT_TRUE(storage_->recordJoin(lee_, 5000));
    const auto log = storage_->connectionLog(kim_, 10 * kConnectionLogKept);
    ASSERT_EQ(log.size(), kConnectionLogKept);
    EXPECT_EQ(log.front().at, 1005);
    EXPECT_EQ(storage_->playerActivity(kim_)->loginCount,
              static_cast<std::int64_t>(kConnectionLogKept) + 5);
    EXPECT_EQ(storage_->connectionLog(lee_, 10).size(), 1u);
}

TEST_F(RecordsStore, MarksAreReplacedAndEmptied) {
    EXPECT_EQ(storage_->marks(kim_), "");
    // Marks are raw bytes with embedded zeros. The length argument keeps them, and they come back
    // byte for byte after reopening.
    ASSERT_TRUE(storage_->setMarks(kim_, std::string("\0\0\0\x07\0\x12\0\x03", 8)));
    ASSERT_TRUE(storage_->setMarks(lee_, "12345678"));
    reopen();
    EXPECT_EQ(storage_->marks(kim_), std::string("\0\0\0\x07\0\x12\0\x03", 8));
    // Setting empty marks clears them and leaves lee's marks alone.
    ASSERT_TRUE(storage_->setMarks(kim_, ""));
    EXPECT_EQ(storage_->marks(kim_), "");
    EXPECT_EQ(storage_->marks(lee_), "12345678");
}

// A player on line when the server stops leaves with it: his leave is stored before the store
// stops taking work.
TEST(RecordsOnStop, PlayersOnLineLeaveWithTheServer) {
    testing::TestServer server;
    const testing::Player alice = testing::enter(server, "alice");
    // The restart stops the server while alice is connected, so her log holds her join followed by
    // the leave recorded at the stop.
    server.restart();
    const auto account = server.storage().findAccount("alice");
    ASSERT_TRUE(account);
    const auto log = server.storage().connectionLog(account->id, 10);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, 'I');
    EXPECT_EQ(log[1].kind, 'O');
}

}  // namespace
}  // namespace veld::server
