// The SQLite store: migrations at open and the account defaults; opening a store from the
// --database option.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "fakes/temp_folder.h"
#include "server/store/migrations.h"
#include "server/store/open_storage.h"
#include "server/store/sqlite_storage.h"

namespace veld::server {
namespace {

class SqliteStorageTest : public ::testing::Test {
  protected:
    veld::testing::TempFolder folder_;
    std::filesystem::path path_ = folder_.path() / "veld.db";
};

TEST_F(SqliteStorageTest, MigratesOnceAndKeepsDataAcrossOpens) {
    std::string error;
    std::int64_t id = 0;
    {
        auto storage = SqliteStorage::open(path_.string(), error);
        ASSERT_TRUE(storage) << error;
        EXPECT_EQ(storage->schemaVersion(), static_cast<int>(sqliteMigrations().size()));
        Account a;
        a.name = std::string("\xA4\x70\xA9\xFA", 4);  // cp950 bytes, not UTF-8
        a.passwordHash = "$argon2id$x";
        const auto created = storage->createAccount(a);
        ASSERT_TRUE(created);
        id = created->id;
        EXPECT_FALSE(storage->createAccount(a)) << "names are unique";
        Account other;
        other.name = "other";
        const auto second = storage->createAccount(other);
        ASSERT_TRUE(second);
        EXPECT_NE(second->homeTopicId, created->homeTopicId);
        EXPECT_TRUE(storage->setNameList(id, NameList::Friends, std::string("\x00\x41", 2)));
    }
    auto storage = SqliteStorage::open(path_.string(), error);
    ASSERT_TRUE(storage) << error;
    const auto found = storage->findAccount(std::string("\xA4\x70\xA9\xFA", 4));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, id);
    EXPECT_EQ(found->rankCode, 50);
    EXPECT_EQ(found->privilege, 9);
    EXPECT_EQ(storage->nameList(id, NameList::Friends), std::string("\x00\x41", 2));
    EXPECT_EQ(storage->nameList(id, NameList::Blocked), "");
}

// Emptying a list stores the empty list: an empty value is not bound as NULL, which the
// column refuses (the old list would come back at the next login).
TEST_F(SqliteStorageTest, AnEmptiedNameListIsStored) {
    std::string error;
    auto storage = SqliteStorage::open(path_.string(), error);
    ASSERT_TRUE(storage) << error;
    Account a;
    a.name = "alice";
    const auto created = storage->createAccount(a);
    ASSERT_TRUE(created);
    ASSERT_TRUE(storage->setNameList(created->id, NameList::Blocked, "\0b\0o\0b"));
    EXPECT_TRUE(storage->setNameList(created->id, NameList::Blocked, std::string_view{}));
    EXPECT_EQ(storage->nameList(created->id, NameList::Blocked), "");
    EXPECT_TRUE(storage->setNameList(created->id, NameList::Friends, std::string()));
    EXPECT_EQ(storage->nameList(created->id, NameList::Friends), "");
}

// What players and administrators change by their commands: kept across opens, the personal-data
// bits merged with those stored, an emptied introduction stored empty, and nothing made up for a
// missing account.
TEST_F(SqliteStorageTest, RanksPersonalDataExpulsionsAndIntroductionsAreKept) {
    std::string error;
    std::int64_t id = 0;
    {
        auto storage = SqliteStorage::open(path_.string(), error);
        ASSERT_TRUE(storage) << error;
        Account a;
        a.name = "alice";
        a.pxCode = 0x1F0000;
        a.promotionIndex = 5;
        const auto created = storage->createAccount(a);
        ASSERT_TRUE(created);
        id = created->id;
        EXPECT_TRUE(storage->setRank(id, 121, 0));
        EXPECT_EQ(storage->setPxCodeBits(id, 0x7FFF, 0xFFFFFFFF), 0x1F7FFFu);
        EXPECT_EQ(storage->setPxCodeBits(id, 0xF0000, 0x30000), 0x137FFFu);
        EXPECT_EQ(storage->barredUntil(id), 0);
        EXPECT_TRUE(storage->setBarredUntil(id, 1'900'000'000));
        EXPECT_TRUE(storage->setIntroduction(id, std::string("\x00\x41", 2)));
        EXPECT_FALSE(storage->setIntroduction(id + 1, "")) << "no such account";
        EXPECT_FALSE(storage->setPxCodeBits(id + 1, 0x7FFF, 1));
        EXPECT_FALSE(storage->setRank(id + 1, 121, 0));
    }
    auto storage = SqliteStorage::open(path_.string(), error);
    ASSERT_TRUE(storage) << error;
    const auto found = storage->findAccount("alice");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->rankCode, 121);
    EXPECT_EQ(found->promotionIndex, 0);
    EXPECT_EQ(found->pxCode, 0x137FFFu);
    EXPECT_EQ(storage->barredUntil(id), 1'900'000'000);
    EXPECT_EQ(storage->introduction(id), std::string("\x00\x41", 2));
    EXPECT_EQ(storage->introduction(id + 1), "");
    EXPECT_TRUE(storage->setIntroduction(id, ""));
    EXPECT_EQ(storage->introduction(id), "");
}

// Bulletin numbers are two bytes on the wire: a deleted bulletin's number is given again, and
// the lobby bulletin is one message, replaced.
TEST_F(SqliteStorageTest, BulletinsTakeTheLowestFreeNumberAndTheLobbyKeepsOneBulletin) {
    std::string error;
    auto storage = SqliteStorage::open(path_.string(), error);
    ASSERT_TRUE(storage) << error;
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(storage->addBulletin({0, 'B', u"頁", "http://x/" + std::to_string(i)}), i);
    EXPECT_TRUE(storage->deleteBulletin(2));
    EXPECT_FALSE(storage->deleteBulletin(2));
    EXPECT_EQ(storage->addBulletin({0, 'C', u"again", ""}), 2);
    const auto stored = storage->bulletins();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1], (Bulletin{2, 'C', u"again", ""}));
    EXPECT_EQ(stored[0].caption, u"頁");

    EXPECT_EQ(storage->lobbyBulletin(), "");
    EXPECT_TRUE(storage->setLobbyBulletin("WEB first"));
    EXPECT_TRUE(storage->setLobbyBulletin("WEC second"));
    EXPECT_EQ(storage->lobbyBulletin(), "WEC second");
}

TEST_F(SqliteStorageTest, RefusesADatabaseOfANewerSchema) {
    std::string error;
    ASSERT_TRUE(SqliteStorage::open(path_.string(), error));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.string().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_FALSE(SqliteStorage::open(path_.string(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// "sqlite:PATH" opens that file, in a folder made for it, readable by the server's user only;
// any other kind of database is refused with a reason the operator can act on.
TEST_F(SqliteStorageTest, TheDatabaseOptionOpensSqliteFilesPrivatelyAndNamesWhatItRefuses) {
    namespace fs = std::filesystem;
    const fs::path file = folder_.path() / "made" / "main.db";
    std::string error;
    {
        std::string location = "sqlite:";
        location += file.string();
        auto storage = openStorage(location, error);
        ASSERT_TRUE(storage) << error;
        Account a;
        a.name = "alice";
        EXPECT_TRUE(storage->createAccount(a));
    }
    EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    auto reopened = SqliteStorage::open(file.string(), error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_TRUE(reopened->findAccount("alice"));

    for (const char* refused : {"postgresql://localhost/veld", "sqlite:", "veld.db", ":memory:"}) {
        error.clear();
        EXPECT_FALSE(openStorage(refused, error)) << refused;
        EXPECT_NE(error.find("--database"), std::string::npos) << refused << ": " << error;
    }
}

}  // namespace
}  // namespace veld::server
