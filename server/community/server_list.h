// The "CM" message: the game servers a client may join.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/community/community_config.h"

namespace veld::server {

// The message (wire::ServerList); nullopt when an address is not dotted IPv4 or the list
// outgrows one message.
std::optional<std::string> buildServerList(const std::vector<GameServerEntry>& servers);

}  // namespace veld::server
