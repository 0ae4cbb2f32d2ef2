// The player record a game server lists is the stored one: it survives reopening the store and
// restarting the server, and a store written before willingness was kept gets the default.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "fakes/temp_folder.h"
#include "harness.h"
#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "server/store/migrations.h"
#include "server/store/sqlite_storage.h"

namespace veld::server::testing {
namespace {

// Each test gets its own temporary folder, and the store's file sits in it for the whole test.
class PlayerRecordStore : public ::testing::Test {
  protected:
    // Opens the store at the fixture's path and fails the test with the store's error text when
    // open returns null. Each call opens a new connection to the same file, so calling it again
    // after the old storage is gone reads back what was written.
    std::unique_ptr<SqliteStorage> open() {
        std::string error;
        auto storage = SqliteStorage::open(path_.string(), error);
        EXPECT_TRUE(storage) << error;
        return storage;
    }
    veld::testing::TempFolder folder_;
    std::filesystem::path path_ = folder_.path() / "veld.db";
};

TEST_F(PlayerRecordStore, OnLineChangesAndWholeUpdatesSurviveReopening) {
    std::int64_t id = 0;
    {
        // The inner scope destroys this storage before the reopen below, so every later read comes
        // from the file and not from the object that wrote it.
        auto storage = open();
        Account a;
        a.name = "alice";
        a.passwordHash = "$argon2id$x";
        a.playWish = '%';
        const auto created = storage->createAccount(a);
        ASSERT_TRUE(created);
        id = created->id;
        EXPECT_EQ(created->rankCode, kUnratedRankCode);
        // Changes go through a copy of the created account, so updateAccount writes the counts in
        // one call. setRankCode and setPlayWish then overwrite single values, and the reopened
        // account shows those later writes.
        Account changed = *created;
        changed.wins = 12;
        changed.losses = 7;
        changed.promotionIndex = -3;
        changed.ranking = 40;
        changed.pxCode = 0x3084B;
        ASSERT_TRUE(storage->updateAccount(changed));
        ASSERT_TRUE(storage->setRankCode(id, 127));
        ASSERT_TRUE(storage->setPlayWish(id, 'X'));
        // id + 1 was never created, so a single-value update on it reports failure.
        EXPECT_FALSE(storage->setRankCode(id + 1, 26)) << "no such account";
    }
    // The temporary storage lives only for this statement; found is what findAccount returned.
    const auto found = open()->findAccount("alice");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, id);
    EXPECT_EQ(found->rankCode, 127);
    EXPECT_EQ(found->playWish, 'X');
    EXPECT_EQ(found->wins, 12);
    EXPECT_EQ(found->losses, 7);
    EXPECT_EQ(found->promotionIndex, -3);
    EXPECT_EQ(found->ranking, 40);
    EXPECT_EQ(found->pxCode, 0x3084Bu);
}

TEST_F(PlayerRecordStore, AnAccountStoredBeforeWillingnessWasKeptIsMigratedIntact) {
    // Builds a version-1 database by hand: the version table says 1, only the first migration is
    // applied, and the inserted row gives no willingness value.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.string().c_str(), &db), SQLITE_OK);
    const std::string first(sqliteMigrations()[0]);
    const std::string setup =
        "CREATE TABLE schema_version (version INTEGER NOT NULL);"
        "INSERT INTO schema_version VALUES (1);" +
        first +
        "INSERT INTO accounts (name, password_hash, rank_code, wins, home_topic_id, created_at) "
        "VALUES (CAST('old' AS BLOB), 'h', 28, 5, 2, 0);";
    EXPECT_EQ(sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // Opening the store runs each later migration, so the version afterwards equals the number of
    // migrations.
    auto storage = open();
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->schemaVersion(), static_cast<int>(sqliteMigrations().size()));
    const auto old = storage->findAccount("old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->rankCode, 28);
    EXPECT_EQ(old->wins, 5);
    // The row stored before willingness was kept reads back with 'O'.
    EXPECT_EQ(old->playWish, 'O');
}

TEST(PlayerRecordOnJoin, StoredRankAndWillingnessAreListedAfterARestartThenTheGameList) {
    TestServer server;
    { Player first = enter(server, "alice"); }
    // alice's first entry created the account, and her player ended with the scope, so rank and
    // willingness are changed in storage directly.
    auto account = *server.storage().findAccount("alice");
    ASSERT_TRUE(server.storage().setRankCode(account.id, 126));
    ASSERT_TRUE(server.storage().setPlayWish(account.id, '='));
    // After the restart the server reads the account again, so the listing below can only show the
    // stored values.
    server.restart();

    Player again = enter(server, "alice");
    const std::string list = again.joinFrames.back();
    ASSERT_EQ(codeOf(list), "W3");
    // The first player record starts 4 bytes into the W3 frame. Its name is the 10 bytes at offset
    // 6, padded with spaces.
    const std::size_t record = 4;
    EXPECT_EQ(list.substr(record + 6, 10), padRight("alice", 10));
    // '\x7E' is the 126 stored as rank code above.
    EXPECT_EQ(list[record + 16], '\x7E');
    EXPECT_EQ(list[record + 18], '=');
    EXPECT_EQ(list[record + 19], 'N') << "a player who comes back is idle";
    // The game list G2 comes after the player list.
    EXPECT_EQ(again.game->next(), packFrame("G2"));
}

}  // namespace
}  // namespace veld::server::testing
