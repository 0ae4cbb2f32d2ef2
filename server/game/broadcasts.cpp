/*
 * Lets the chief administrator show a stored record to everybody as a lobby game. "GX" frames come
 * in through the dispatch table; a valid "GXB" opens a lobby game with the sender as both players,
 * stores its record under the new gid and announces it. `record` and `owns` read that map for the
 * lobby and observers. A game ends through `stop`, or through `leave` when its owner's session
 * ends, and `end` clears it from the lobby and the observers.
 */
#include "server/game/broadcasts.h"

#include <algorithm>
#include <vector>

#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "wire/messages/observe.h"
#include "wire/messages/play.h"

namespace veld::server {

namespace {

// The terms byte of a broadcast game: kind 1 in bits 1-2, public.
constexpr std::uint8_t kBroadcastTerms = 1 << 1 | 1;
// Broadcast games one owner may show at once.
constexpr std::size_t kMaxBroadcastsPerOwner = 10;

}  // namespace

Broadcasts::Broadcasts(DispatchTable<GameSession>& table, const Roster& roster, Lobby& lobby,
                       Observers& observers)
    : roster_(roster), lobby_(lobby), observers_(observers) {
    table.add("GX", Binding::Bound, 2 + 3,
              [this](GameSession& s, std::string_view f) { onStart(s, f.substr(2)); });
}

const std::string* Broadcasts::record(std::uint16_t gid) const {
    const auto it = games_.find(gid);
    return it == games_.end() ? nullptr : &it->second.record;
}

bool Broadcasts::owns(std::uint16_t gid, const GameSession& session) const {
    const auto it = games_.find(gid);
    return it != games_.end() && it->second.owner == &session;
}

// "GXB" + names and ranks + the title + the record.
void Broadcasts::onStart(GameSession& session, std::string_view message) {
    // Frames without the broadcast code here are dropped before the privilege check, so they are
    // never counted as refusals.
    if (message.substr(0, 3) != wire::BroadcastGame::kCode) return;
    if (session.player()->account.privilege < kChiefPrivilege) {
        // `statistics_` stays null until `countInto` is called, and the refusal is then only
        // logged.
        if (statistics_) statistics_->refused();
        return logEvent("privileged message refused", session.address(), "GXB");
    }
    const auto broadcast = wire::BroadcastGame::tryDecode(message);
    if (!broadcast) return;
    // A linear count over every broadcast; the eleventh from one owner is dropped without a log.
    const auto shown = std::count_if(games_.begin(), games_.end(),
                                     [&](const auto& g) { return g.second.owner == &session; });
    if (static_cast<std::size_t>(shown) >= kMaxBroadcastsPerOwner) return;
    const std::uint16_t uid = session.player()->uid;
    GameEntry* entry = lobby_.games().start(uid, uid, kBroadcastTerms);
    if (!entry) return;
    // The record is stored before the announcement, so a request for it after the announcement
    // finds it.
    games_[entry->gid] = Broadcast{&session, broadcast->record};
    lobby_.games().setTitle(entry->gid, broadcast->title);
    lobby_.announceGame(*entry);
    // Reads the title as `setTitle` stored it; an empty one is never announced.
    if (!entry->title.empty()) lobby_.announceTitle(*entry);
}

void Broadcasts::stop(GameSession& session, std::uint16_t gid) {
    const auto it = games_.find(gid);
    if (it == games_.end()) return;
    // An unknown gid is ignored; anyone other than the owner or the chief administrator is logged
    // and refused.
    if (it->second.owner != &session && session.player()->account.privilege < kChiefPrivilege)
        return logEvent("privileged message refused", session.address(), "G0");
    end(gid);
}

void Broadcasts::leave(const GameSession& session) {
    std::vector<std::uint16_t> owned;
    // The gids are collected first because `end` erases from `games_`, which would break iteration
    // over it.
    for (const auto& [gid, broadcast] : games_)
        if (broadcast.owner == &session) owned.push_back(gid);
    for (std::uint16_t gid : owned) end(gid);
}

void Broadcasts::end(std::uint16_t gid) {
    games_.erase(gid);
    lobby_.games().end(gid);
    roster_.sendToAll(wire::GameEnded{gid, std::nullopt}.encode());
    observers_.end(gid);
}

}  // namespace veld::server
