/*
 * Handles players starting and stopping the observation of games, and their requests for observer
 * counts. An "OX" goes through a chain of checks against the lobby's game list, the running
 * matches, the broadcasts and the teaching rooms before the session is added to the game's
 * observers. Stopping, by "G5" or by leave when the player goes, removes the session and tells the
 * others. Both paths tell the game's participants through tell, which chooses the room, the match
 * or the broadcast's observers. Both then call recount, which copies the observer count into the
 * lobby entry that "GN" reports.
 */
#include "server/game/watching.h"

#include <algorithm>
#include <vector>

#include "protocol/frame.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "wire/messages/observe.h"
#include "wire/messages/play.h"

namespace veld::server {

namespace {

// A refusal is only logged: the sender gets no reply and nothing changes.
void refuse(const GameSession& session, std::string_view why) {
    logEvent("observation refused", session.address(), why);
}

// The public bit of the game list's terms byte.
bool isPublic(const GameEntry& game) {
    // For example, terms 3 or 1 is public, and 2 or 0 is private.
    return (game.terms & 1) != 0;
}

}  // namespace

Watching::Watching(DispatchTable<GameSession>& table, Lobby& lobby, Observers& observers,
                   const Matches& matches, const Broadcasts& broadcasts, TeachingRooms& rooms)
    : lobby_(lobby),
      observers_(observers),
      matches_(matches),
      broadcasts_(broadcasts),
      rooms_(rooms) {
    // Each length is the two-byte code plus the fields, and each handler is given the frame
    // without its code.
    table.add("OX", Binding::Bound, 2 + 6,
              [this](GameSession& s, std::string_view f) { onObserve(s, f.substr(2)); });
    table.add("G5", Binding::Bound, 2 + 4,
              [this](GameSession& s, std::string_view f) { onStop(s, f.substr(2)); });
    table.add("GN", Binding::Bound, 2 + 2,
              [this](GameSession& s, std::string_view) { onCounts(s); });
}

// "OX" + gid + own uid. Accepted: the position ("OX", or the record "GX" of a broadcast game;
// nothing for a room) and the observers ("PG" "Q", the sender among them) to the sender, "G6"
// to the others.
void Watching::onObserve(GameSession& session, std::string_view message) {
    const auto request = wire::ObserveRequest::tryDecode(message);
    if (!request) return;
    const Player& player = *session.player();
    const std::uint16_t gid = request->gid;
    // A player may only ask to observe under his own uid.
    if (request->uid != player.uid) return refuse(session, "OX in another's name");
    const GameEntry* game = lobby_.games().find(gid);
    const auto position = matches_.position(gid);
    const std::string* record = broadcasts_.record(gid);
    const bool room = rooms_.isRoom(gid);
    // The game must be listed and also be running as a match, a broadcast or a room.
    if (!game || (!position && !record && !room)) return refuse(session, "OX of no game running");
    // Asking again while already watching is silently ignored.
    if (observers_.watches(gid, session)) return;
    if (matches_.plays(gid, session) || broadcasts_.owns(gid, session) || rooms_.owns(gid, session))
        return refuse(session, "OX of an own game");
    if (observers_.watchedBy(session).size() >= kMaxObservations)
        return refuse(session, "OX beyond the open observations");
    // Only accounts at or below the ordinary privilege are limited in how often they open one
    // game, and the opens are counted per account.
    if (player.account.privilege <= kOrdinaryPrivilege &&
        observers_.opens(gid, player.account.id) >= kMaxOpensPerGame)
        return refuse(session, "OX of a game opened too often");
    // A grant is asked for only for rooms and private games, and only after every other check has
    // passed.
    if ((room || !isPublic(*game)) && !observers_.takeGrant(gid, player.uid))
        return refuse(session, "OX of a private game without permission");

    observers_.countOpen(gid, player.account.id);
    observers_.add(gid, session);
    if (position) session.send(position->encode());
    if (record) session.send(wire::BroadcastRecord{gid, *record}.encode());
    // As many uids as one message holds.
    wire::GameObservers present{gid, {}};
    for (const GameSession* observer : observers_.of(gid)) {
        // The message has 5 bytes of its own and 2 per uid. The sender, added above, is in the
        // list, so one observer takes 7 bytes.
        if (5 + 2 * (present.uids.size() + 1) > kMaxMessageBytes) break;
        present.uids.push_back(observer->player()->uid);
    }
    session.send(present.encode());
    // The sender is skipped, since he already has the full list.
    tell(gid, wire::ObserverChange{true, gid, player.uid}.encode(), &session);
    recount(gid);
    if (room) rooms_.entered(gid, session);
}

// "G5" + gid.
void Watching::onStop(GameSession& session, std::string_view message) {
    if (const auto stop = wire::StopObserving::tryDecode(message)) stopWatching(stop->gid, session);
}

void Watching::leave(const GameSession& session) {
    // A session without a player observes nothing.
    if (!session.player()) return;
    for (std::uint16_t gid : observers_.watchedBy(session)) stopWatching(gid, session);
}

void Watching::stopWatching(std::uint16_t gid, const GameSession& session) {
    // When the session was not watching this game, nobody is told anything.
    if (!observers_.remove(gid, session)) return;
    tell(gid, wire::ObserverChange{false, gid, session.player()->uid}.encode(), nullptr);
    recount(gid);
    rooms_.left(gid, session);
}

// "GN": gid and observers (at most 255) of every game listed, as many as one message holds.
void Watching::onCounts(GameSession& session) const {
    wire::ObserverCounts counts;
    for (const GameEntry* game : lobby_.gameList()) {
        // The message has 2 bytes of its own and 3 per game listed.
        if (2 + 3 * (counts.entries.size() + 1) > kMaxMessageBytes) break;
        // The count is capped to fit one byte, so 300 observers are sent as 255.
        counts.entries.push_back({game->gid, static_cast<std::uint8_t>(std::min<std::size_t>(
                                                 game->observerCount, 0xFF))});
    }
    session.send(counts.encode());
}

void Watching::tell(std::uint16_t gid, std::string_view message, const GameSession* except) const {
    // Rooms tell their own members, and a gid with no broadcast record goes to its match. Only a
    // broadcast's observers are told directly here.
    if (rooms_.isRoom(gid)) return rooms_.tell(gid, message, except);
    if (!broadcasts_.record(gid)) return matches_.tellGame(gid, message, except);
    for (GameSession* observer : observers_.of(gid))
        if (observer != except) observer->send(message);
}

void Watching::recount(std::uint16_t gid) {
    // A gid that is no longer listed is left alone.
    if (GameEntry* game = lobby_.games().find(gid)) game->observerCount = observers_.of(gid).size();
}

}  // namespace veld::server
