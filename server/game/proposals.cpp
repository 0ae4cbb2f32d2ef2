/*
 * Keeps one proposal body per ordered (proposer, addressee) pair, a newer one replacing the older.
 * take consumes it only on an exact match, and forget drops every pair involving a uid.
 */
#include "server/game/proposals.h"

namespace veld::server {

void Proposals::remember(std::uint16_t from, std::uint16_t to, std::string_view body) {
    bodies_[{from, to}] = std::string(body);
}

bool Proposals::take(std::uint16_t from, std::uint16_t to, std::string_view body) {
    const auto it = bodies_.find({from, to});
    if (it == bodies_.end() || it->second != body) return false;
    bodies_.erase(it);
    return true;
}

void Proposals::forget(std::uint16_t uid) {
    std::erase_if(bodies_, [uid](const auto& entry) {
        return entry.first.first == uid || entry.first.second == uid;
    });
}

}  // namespace veld::server
