/*
 * Turns a "CM" frame into shared Tcom entries and gives the view one item per entry. An
 * undecodable frame gives an empty list.
 */
#include "client/server_list.h"

#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "wire/messages/join.h"

namespace veld {

ServerList parseServerList(std::string_view frame) {
    ServerList servers;
    const auto list = wire::ServerList::tryDecode(frameRest(frame, 3));
    if (!list) return servers;
    for (const wire::ServerList::Entry& record : list->servers) {
        auto entry = std::make_shared<Tcom>();
        entry->address = bytesToAddress(record.address);
        entry->port = record.port;
        entry->hexName = record.hexName;
        entry->wideName = hexToWide(entry->hexName);
        // extraData stays in hex form; code that shows it decodes it, as rankingpopup does.
        entry->extraData = record.hexDescription;
        servers.push_back(std::move(entry));
    }
    return servers;
}

std::vector<ServerListItem> serverListItems(const ServerList& servers) {
    std::vector<ServerListItem> items;
    items.reserve(servers.size());
    for (const auto& entry : servers)
        items.push_back({static_cast<int>(items.size()), entry->wideName});
    return items;
}

}  // namespace veld
