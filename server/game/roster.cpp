/*
 * Keeps the joined sessions of one game server in two indexes. One is an ordered map from uid to
 * session; the other maps account name to uid. freeUid hands out uids in rotation, add and remove
 * keep both indexes in step, and find and sendToAll read the uid map.
 */
#include "server/game/roster.h"

namespace veld::server {

bool Roster::isOnLine(std::string_view accountName) const {
    return byName_.contains(std::string(accountName));
}

std::optional<std::uint16_t> Roster::freeUid() {
    // The 0xFFFF bound matters because only uids 1 to 65535 are usable. With 65535 players already
    // joined, the search loop below would never find a free one.
    if (players_.size() >= maxPlayers_ || players_.size() >= 0xFFFF) return std::nullopt;
    std::uint16_t uid = lastUid_;
    // The search starts just after the last uid handed out. For example, with lastUid_ at 65535,
    // the increment wraps to 0, which is skipped, and 1 is tried next.
    do {
        ++uid;  // wraps past 65535 to 0, which is skipped
    } while (uid == 0 || players_.contains(uid));
    lastUid_ = uid;
    return uid;
}

// An existing entry under the same uid or name is overwritten, not rejected.
void Roster::add(const std::shared_ptr<GameSession>& session) {
    const Player& p = *session->player();
    players_[p.uid] = session;
    byName_[p.account.name] = p.uid;
}

void Roster::remove(const GameSession& session) {
    const Player& p = *session.player();
    const auto it = players_.find(p.uid);
    // The session's address is compared so that a stale session whose uid was already given to a
    // newer session does not remove the newer one or its name entry.
    if (it == players_.end() || it->second.get() != &session) return;
    players_.erase(it);
    byName_.erase(p.account.name);
}

GameSession* Roster::find(std::uint16_t uid) const {
    const auto it = players_.find(uid);
    return it == players_.end() ? nullptr : it->second.get();
}

// Iterating the std::map sends in ascending uid order.
void Roster::sendToAll(std::string_view message) const {
    for (const auto& [uid, player] : players_) player->send(message);
}

}  // namespace veld::server
