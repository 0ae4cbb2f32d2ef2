// The lobby of a game server: the games running on it, and the changes of them every joined
// player is told of (games starting or changing, their titles).
#pragma once

#include <vector>

#include "server/game/game_registry.h"
#include "server/game/roster.h"

namespace veld::server {

class Lobby {
  public:
    explicit Lobby(const Roster& roster) : roster_(roster) {}

    // The running games (empty until games are played).
    GameRegistry& games() { return games_; }
    const GameRegistry& games() const { return games_; }
    // Every running game, in gid order.
    std::vector<const GameEntry*> gameList() const;
    // "G1": the game started or changed.
    void announceGame(const GameEntry& game) const;
    // "GM" with the titles of these games (those without a title are left out).
    void announceTitles(const std::vector<const GameEntry*>& games) const;
    // "GK" "S": one game's title.
    void announceTitle(const GameEntry& game) const;

  private:
    const Roster& roster_;
    GameRegistry games_;
};

}  // namespace veld::server
