// Watching games: "OX" to watch a game, "G5" to stop, "GN" for the observer counts of the game
// list. An observer is let in only when the server agrees: not a player of the game, the game
// running, a public game or a private one whose player granted him a look (the relay tells of
// the grant), at most kMaxObservations games at once per connection and, up to privilege 9,
// kMaxOpensPerGame openings of the same game per account while it runs. A refusal is silent,
// as a client that keeps to the rules never asks. Whoever comes or goes is told to the game's
// players and observers ("G6", "G5").
//
// A teaching room is entered the same way, always with the grant of its teacher's peer "OB",
// but the pupil is sent no position: his client opened the room from the "OB" already, and an
// "OX" would open it a second time. Comings and goings are told to the teacher and the other
// pupils, and the room hears of them (TeachingRooms::entered, left).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/game/broadcasts.h"
#include "server/game/lobby.h"
#include "server/game/matches.h"
#include "server/game/observers.h"
#include "server/game/teaching_rooms.h"

namespace veld::server {

inline constexpr std::size_t kMaxObservations = 10;
inline constexpr int kMaxOpensPerGame = 3;

class Watching {
  public:
    // Registers "OX", "G5", "GN".
    Watching(DispatchTable<GameSession>& table, Lobby& lobby, Observers& observers,
             const Matches& matches, const Broadcasts& broadcasts, TeachingRooms& rooms);

    // The session is ending: it stops watching every game.
    void leave(const GameSession& session);

  private:
    void onObserve(GameSession& session, std::string_view message);
    void onStop(GameSession& session, std::string_view message);
    void onCounts(GameSession& session) const;
    void stopWatching(std::uint16_t gid, const GameSession& session);
    // To the players and observers of the game (a broadcast game has only observers; a room
    // its teacher and pupils).
    void tell(std::uint16_t gid, std::string_view message, const GameSession* except) const;
    void recount(std::uint16_t gid);

    Lobby& lobby_;
    Observers& observers_;
    const Matches& matches_;
    const Broadcasts& broadcasts_;
    TeachingRooms& rooms_;
};

}  // namespace veld::server
