// The operators' shell: "veld-server admin ..." on a store.
#include <gtest/gtest.h>

#include <filesystem>

#include "headless/server_process.h"
#include "protocol/codepage.h"
#include "server/app/admin_shell.h"
#include "server/core/wall_clock.h"
#include "server/store/sqlite_storage.h"

namespace veld::server {
namespace {

using Kind = AdminCommand::Kind;

class AdminShell : public ::testing::Test {
  protected:
    // Each test gets a new in-memory SQLite database with two accounts, one with an ASCII name and
    // one with a Big5-encoded name. Neither account sets a privilege, and the tests expect 9 for
    // both.
    AdminShell() {
        std::string error;
        storage_ = SqliteStorage::open(":memory:", error);
        // Throwing here fails the test during construction, before any step can use a null store.
        if (!storage_) throw std::runtime_error(error);
        for (const std::string& name : {std::string("alice"), wideToBig5(u"圍棋")}) {
            Account account;
            account.name = name;
            account.passwordHash = "$argon2id$x";
            storage_->createAccount(account);
        }
    }

    // Runs the command; its output, and whether it was done.
    std::pair<std::string, bool> run(AdminCommand command) {
        // The output text and the returned flag are checked together. The flag is false when the
        // command changed nothing, such as an unknown account or lifting a bar that is not there.
        std::string out;
        const bool done = runAdminCommand(command, *storage_, out);
        return {out, done};
    }

    std::unique_ptr<SqliteStorage> storage_;
};

TEST_F(AdminShell, SetsThePrivilegeOfAnExistingAccountOnly) {
    EXPECT_EQ(run({Kind::SetPrivilege, wideToBig5(u"圍棋"), 13, ""}),
              std::pair(std::string("圍棋: privilege 9 -> 13\n"), true));
    EXPECT_EQ(storage_->findAccount(wideToBig5(u"圍棋"))->privilege, 13);

    // An unknown name is refused with a message, and no account is created or changed.
    EXPECT_EQ(run({Kind::SetPrivilege, "nobody", 13, ""}),
              std::pair(std::string("nobody: no such account\n"), false));
    EXPECT_EQ(storage_->findAccount("alice")->privilege, 9) << "no other account changed";
}

TEST_F(AdminShell, BarsAndLiftsBarsOnNamesAndAddresses) {
    struct Step {
        AdminCommand command;
        const char* output;
        bool done;
    };
    // Name bars ignore case: after "Bob", barring "bob" reports that it is barred already, and
    // "BOB" lifts the bar. Barring twice still returns true, but lifting a missing bar returns
    // false.
    const std::vector<Step> steps{
        {{Kind::BarName, "Bob", 0, ""}, "name Bob barred\n", true},
        {{Kind::BarName, "bob", 0, ""}, "name bob is barred already\n", true},
        {{Kind::BarAddress, "", 0, "192.0.2.7"}, "address 192.0.2.7 barred\n", true},
        {{Kind::UnbarAddress, "", 0, "192.0.2.8"}, "address 192.0.2.8 is not barred\n", false},
        {{Kind::UnbarName, "BOB", 0, ""}, "name BOB no longer barred\n", true},
        {{Kind::UnbarName, "bob", 0, ""}, "name bob is not barred\n", false},
        {{Kind::BarName, "alice", 0, ""}, "name alice barred\n", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.output);
        EXPECT_EQ(run(step.command), std::pair(std::string(step.output), step.done));
    }
    EXPECT_FALSE(storage_->isNameBarred("Bob"));
    // The barred "alice" also matches "Alice", so lookups ignore case too.
    EXPECT_TRUE(storage_->isNameBarred("Alice"));
    EXPECT_TRUE(storage_->isAddressBarred("192.0.2.7"));
    EXPECT_FALSE(storage_->isAddressBarred("192.0.2.8"));
}

TEST_F(AdminShell, ListsAccountsWithTheirPrivilegeClassAndBars) {
    const auto alice = *storage_->findAccount("alice");
    ASSERT_TRUE(storage_->setPrivilege(alice.id, 13));
    // 2100-01-01 00:00 UTC.
    ASSERT_TRUE(storage_->setBarredUntil(alice.id, 4102444800));
    // Alice is both an account and a barred name, so her line ends with "name barred".
    ASSERT_TRUE(storage_->barName("alice"));
    ASSERT_TRUE(storage_->barName("Mallory"));
    ASSERT_TRUE(storage_->barAddress("10.0.0.9"));
    const auto go = *storage_->findAccount(wideToBig5(u"圍棋"));
    // An expulsion that is over is not shown.
    ASSERT_TRUE(storage_->setBarredUntil(go.id, unixSecondsNow() - 60));

    // The barred names are listed as Mallory before alice, although Mallory was barred later, so
    // the list is not in the order of barring.
    EXPECT_EQ(run({Kind::List, "", 0, ""}),
              std::pair(std::string("alice\tprivilege 13\tclass A"
                                    "\texpelled until 2100-01-01 00:00 UTC\tname barred\n"
                                    "圍棋\tprivilege 9\tclass A\n"
                                    "barred names:\n  Mallory\n  alice\n"
                                    "barred addresses:\n  10.0.0.9\n"),
                        true));
}

TEST(AdminShellStore, RefusesAStoreThatIsNotThere) {
    headless::TemporaryFolder data;
    ServerConfig config;
    config.dataDir = data.path() / "missing";
    std::string error;
    // A missing store is an error, and the directory is not created as a side effect.
    EXPECT_FALSE(openStoreForAdmin(config, error));
    EXPECT_NE(error.find("no store at"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(config.dataDir)) << "nothing was created";

    config.dataDir = data.path();
    {
        std::string made;
        ASSERT_TRUE(SqliteStorage::open((data.path() / "veld.db").string(), made)) << made;
    }
    EXPECT_TRUE(openStoreForAdmin(config, error)) << error;
}

}  // namespace
}  // namespace veld::server
