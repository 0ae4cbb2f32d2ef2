// The command line of veld-server.
#include <gtest/gtest.h>

#include "protocol/codepage.h"
#include "server/app/options.h"

namespace veld::server {
namespace {

std::optional<CommandLine> parse(std::vector<std::string_view> args, std::string& error) {
    return parseCommandLine(args, error);
}

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    const auto cl = parse({"--data",
                           "/tmp/d",
                           "--database=sqlite:/srv/veld/main.db",
                           "--community-port=40013",
                           "--game-ports",
                           "0,40015",
                           "--server-name",
                           "圍棋",
                           "--listen",
                           "0.0.0.0",
                           "--announce",
                           "192.0.2.7",
                           "--notice",
                           "hi",
                           "--registration",
                           "temporary",
                           "--maintenance",
                           "--temporary-closed",
                           "--new-account-privilege",
                           "7",
                           "--rank",
                           "carol=126",
                           "--poll",
                           "下一場?|甲|乙",
                           "--max-players",
                           "20",
                           "--max-connections",
                           "6000",
                           "--password-hash-cost",
                           "minimal",
                           "--registrations-per-address",
                           "3",
                           "--registrations-per-minute=30",
                           "--hash-threads",
                           "4",
                           "--joins-per-address",
                           "90",
                           "--pending-registrations",
                           "8",
                           "--connections-per-second",
                           "100",
                           "--lag-allowance",
                           "250",
                           "--return-time",
                           "20"},
                          error);
    ASSERT_TRUE(cl) << error;
    const ServerConfig& c = cl->config;
    EXPECT_EQ(c.dataDir, "/tmp/d");
    EXPECT_EQ(c.database, "sqlite:/srv/veld/main.db");
    EXPECT_EQ(c.communityPort, 40013);
    ASSERT_EQ(c.gameServers.size(), 2u);
    EXPECT_EQ(c.gameServers[0].name, u"圍棋");
    EXPECT_EQ(c.gameServers[1].name, u"Veld 2");
    EXPECT_EQ(c.gameServers[1].port, 40015);
    EXPECT_EQ(c.listenAddress, "0.0.0.0");
    EXPECT_EQ(c.announceAddress, "192.0.2.7");
    EXPECT_EQ(c.game.notice, "hi");
    EXPECT_EQ(c.community.registration, Registration::Temporary);
    EXPECT_TRUE(c.community.maintenance);
    EXPECT_TRUE(c.community.temporaryClosed);
    EXPECT_EQ(c.community.newAccountPrivilege, 7);
    ASSERT_EQ(c.ranks.size(), 1u);
    EXPECT_EQ(c.ranks[0].name, "carol");
    EXPECT_EQ(c.ranks[0].rankCode, 126);
    EXPECT_EQ(c.poll, (std::vector<std::string>{wideToBig5(u"下一場?"), wideToBig5(u"甲"),
                                                wideToBig5(u"乙")}));
    EXPECT_EQ(c.game.maxPlayers, 20u);
    EXPECT_EQ(c.transport.maxConnections, 6000u);
    EXPECT_EQ(c.passwords.opsLimit, PasswordLimits::minimal().opsLimit);
    EXPECT_EQ(c.community.registrationsPerAddressPerHour, 3);
    EXPECT_EQ(c.community.registrationsPerMinute, 30);
    EXPECT_EQ(c.hashThreads, 4u);
    EXPECT_EQ(c.game.joinsPerAddressPerMinute, 90);
    EXPECT_EQ(c.community.maxPendingRegistrations, 8u);
    EXPECT_EQ(c.transport.connectionsPerSecondPerAddress, 100);
    EXPECT_EQ(c.transport.connectionBurst, 100);
    EXPECT_EQ(c.game.clockLag, std::chrono::milliseconds(250));
    EXPECT_EQ(c.game.returnTime, std::chrono::seconds(20));
}

TEST(CommandLine, RefusesWhatCannotBeUsed) {
    const std::vector<std::vector<std::string_view>> bad{
        {"--community-port", "1"},
        {"--data", "d"},
        {"--data", "d", "--community-port", "65536"},
        {"--data", "d", "--community-port", "1", "--game-ports", "1,,2"},
        {"--data", "d", "--community-port", "1", "--server-name", "x"},
        {"--data", "d", "--community-port", "1", "--registration", "maybe"},
        {"--data", "d", "--community-port", "1", "--rank", "alice=256"},
        {"--data", "d", "--community-port", "1", "--poll", "only a question"},
        {"--data", "d", "--community-port", "1", "--poll", "|yes|no"},
        {"--data", "d", "--community-port", "1", "--maintenance=yes"},
        {"--data", "d", "--community-port"},
        {"--data", "d", "--community-port", "1", "--colour", "red"},
        {"--data", "d", "--community-port", "1", "--password-hash-cost", "cheap"},
        {"--data", "d", "--community-port", "1", "--max-connections", "0"},
        {"--data", "d", "--community-port", "1", "--registrations-per-address", "0"},
        {"--data", "d", "--community-port", "1", "--hash-threads", "0"},
        {"--data", "d", "--community-port", "1", "--database", "main.db"},
        {"--data", "d", "--community-port", "1", "--lag-allowance", "-1"},
        {"--data", "d", "--community-port", "1", "--return-time", "0"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parse(args, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandLine, WithoutADatabaseOptionTheStoreIsInTheDataFolder) {
    std::string error;
    const auto cl = parse({"--data", "/tmp/d", "--community-port", "1"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->config.database, "");
    EXPECT_NE(usageText().find("--database"), std::string::npos);
}

TEST(CommandLine, ReadsTheOperatorsCommands) {
    using Kind = AdminCommand::Kind;
    struct Case {
        std::vector<std::string_view> args;
        AdminCommand expected;
    };
    const std::vector<Case> cases{
        {{"--data", "d", "admin", "set-privilege", "圍棋", "13"},
         {Kind::SetPrivilege, wideToBig5(u"圍棋"), 13, ""}},
        {{"--data=d", "admin", "list"}, {Kind::List, "", 0, ""}},
        {{"--data", "d", "admin", "bar-name", "Bob"}, {Kind::BarName, "Bob", 0, ""}},
        {{"--data", "d", "admin", "unbar-name", "bob"}, {Kind::UnbarName, "bob", 0, ""}},
        // The address as connections show it, whatever zeros it was typed with.
        {{"--data", "d", "admin", "bar-address", "192.000.02.7"},
         {Kind::BarAddress, "", 0, "192.0.2.7"}},
        {{"--database", "sqlite:/srv/v.db", "admin", "unbar-address", "10.0.0.1"},
         {Kind::UnbarAddress, "", 0, "10.0.0.1"}},
        // The servers' options may stay on the line; the ports are not needed.
        {{"--data", "d", "--community-port", "1", "admin", "list"}, {Kind::List, "", 0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args.back()));
        std::string error;
        const auto cl = parse(c.args, error);
        ASSERT_TRUE(cl) << error;
        ASSERT_TRUE(cl->admin);
        EXPECT_EQ(*cl->admin, c.expected);
    }
    std::string error;
    const auto servers = parse({"--data", "d", "--community-port", "1"}, error);
    ASSERT_TRUE(servers);
    EXPECT_FALSE(servers->admin);
    for (const char* command :
         {"set-privilege", "list", "bar-name", "unbar-name", "bar-address", "unbar-address"})
        EXPECT_NE(usageText().find(command), std::string::npos) << command;
}

TEST(CommandLine, RefusesOperatorsCommandsThatCannotBeUsed) {
    const std::vector<std::vector<std::string_view>> bad{
        {"admin", "list"},
        {"--data", "d", "admin"},
        {"--data", "d", "admin", "promote", "bob"},
        {"--data", "d", "admin", "list", "everything"},
        {"--data", "d", "admin", "set-privilege", "bob"},
        {"--data", "d", "admin", "set-privilege", "bob", "14"},
        {"--data", "d", "admin", "set-privilege", "bob", "-1"},
        {"--data", "d", "admin", "set-privilege", "bob", "13", "now"},
        {"--data", "d", "admin", "bar-name", "b"},
        {"--data", "d", "admin", "bar-name", "sys"},
        {"--data", "d", "admin", "bar-name", "elevenchars"},
        {"--data", "d", "admin", "bar-name"},
        {"--data", "d", "admin", "bar-address", "10.0.0"},
        {"--data", "d", "admin", "bar-address", "10.0.0.256"},
        {"--data", "d", "admin", "unbar-address", "::1"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parse(args, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace veld::server
