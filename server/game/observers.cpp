/*
 * Keeps, for each gid, its observers in arrival order, one-use uid grants and per-account open
 * counts, all dropped together by end. Only add, grant and countOpen create a gid's entry; lookups
 * go through of, which answers an unknown gid with a shared empty list.
 */
#include "server/game/observers.h"

#include <algorithm>

namespace veld::server {

bool Observers::add(std::uint16_t gid, GameSession& session) {
    // Keeps each session at most once per game, so tell reaches it once.
    if (watches(gid, session)) return false;
    games_[gid].sessions.push_back(&session);
    return true;
}

bool Observers::remove(std::uint16_t gid, const GameSession& session) {
    const auto it = games_.find(gid);
    if (it == games_.end()) return false;
    auto& sessions = it->second.sessions;
    const auto at = std::find(sessions.begin(), sessions.end(), &session);
    if (at == sessions.end()) return false;
    // The Audience stays even when empty; only end drops it.
    sessions.erase(at);
    return true;
}

bool Observers::watches(std::uint16_t gid, const GameSession& session) const {
    const auto& sessions = of(gid);
    return std::find(sessions.begin(), sessions.end(), &session) != sessions.end();
}

const std::vector<GameSession*>& Observers::of(std::uint16_t gid) const {
    // Static, so the returned reference stays valid for a gid with no entry.
    static const std::vector<GameSession*> kNobody;
    const auto it = games_.find(gid);
    return it == games_.end() ? kNobody : it->second.sessions;
}

std::vector<std::uint16_t> Observers::watchedBy(const GameSession& session) const {
    std::vector<std::uint16_t> gids;
    for (const auto& [gid, audience] : games_)
        if (std::find(audience.sessions.begin(), audience.sessions.end(), &session) !=
            audience.sessions.end())
            gids.push_back(gid);
    return gids;
}

void Observers::tell(std::uint16_t gid, std::string_view message) const {
    for (GameSession* session : of(gid)) session->send(message);
}

void Observers::grant(std::uint16_t gid, std::uint16_t uid) {
    // A set: granting one uid twice still allows one use.
    games_[gid].grants.insert(uid);
}

bool Observers::takeGrant(std::uint16_t gid, std::uint16_t uid) {
    const auto it = games_.find(gid);
    // erase removes 0 or 1, so a second take of the same grant is false.
    return it != games_.end() && it->second.grants.erase(uid) > 0;
}

int Observers::opens(std::uint16_t gid, std::int64_t accountId) const {
    const auto it = games_.find(gid);
    if (it == games_.end()) return 0;
    const auto found = it->second.opens.find(accountId);
    return found == it->second.opens.end() ? 0 : found->second;
}

void Observers::countOpen(std::uint16_t gid, std::int64_t accountId) {
    // operator[] starts a missing count at 0, so the first open counts as 1.
    ++games_[gid].opens[accountId];
}

}  // namespace veld::server
