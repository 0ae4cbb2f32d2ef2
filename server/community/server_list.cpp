/*
 * Encodes the game-server entries into one "CM" message, or returns nullopt so the caller can
 * refuse a list it cannot announce.
 */
#include "server/community/server_list.h"

#include "protocol/frame.h"
#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "wire/messages/join.h"

namespace veld::server {

std::optional<std::string> buildServerList(const std::vector<GameServerEntry>& servers) {
    wire::ServerList list;
    for (const GameServerEntry& server : servers) {
        const auto address = tryAddressToBytes(server.address);
        // One unconvertible address rejects the whole list rather than skipping that server.
        if (!address) return std::nullopt;
        list.servers.push_back(
            {*address, server.port, wideToHex(server.name), wideToHex(server.description)});
    }
    std::string message = list.encode();
    // The size is checked on the finished encoding.
    if (message.size() > kMaxMessageBytes) return std::nullopt;
    return message;
}

}  // namespace veld::server
