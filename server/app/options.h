// The command line of veld-server.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "server/app/server_config.h"

namespace veld::server {

// An operator's command on the store ("admin ..."), run instead of the servers.
struct AdminCommand {
    enum class Kind { SetPrivilege, List, BarName, UnbarName, BarAddress, UnbarAddress };
    Kind kind = Kind::List;
    // Code page 950: the account of SetPrivilege, the name of BarName and UnbarName.
    std::string name;
    int privilege = 0;
    // Dotted IPv4 without leading zeros: the address of BarAddress and UnbarAddress.
    std::string address;
    bool operator==(const AdminCommand&) const = default;
};

struct CommandLine {
    ServerConfig config;
    bool help = false;
    // Set: run this command on the store and exit; only --data or --database count then.
    std::optional<AdminCommand> admin;
};

// The arguments after the program name. nullopt with a reason in `error` for a command line
// that cannot be used.
std::optional<CommandLine> parseCommandLine(std::span<const std::string_view> args,
                                            std::string& error);
// The text of --help.
std::string usageText();

}  // namespace veld::server
