// Changes of a joined player's record that are stored and then told to every joined player:
// "PC" from the player himself (his willingness to play), a player's level ("PC6", the
// administrators'), and rank changes, which are the administrators' and arrive with their
// commands. A change is told only once the store has it,
// and a player's frames sent after his own change wait until it is told.
#pragma once

#include <cstdint>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/game/roster.h"
#include "server/store/storage_queue.h"
#include "wire/messages/players.h"

namespace veld::server {

class PlayerChanges {
  public:
    // Registers "PC".
    PlayerChanges(DispatchTable<GameSession>& table, Roster& roster, StorageQueue& store);

    // Stores the player's new rank code (0-255; above 100 an established rank), then tells
    // everybody, the player included, with "VV". False, with nothing stored, when no player
    // has the uid or the code is out of range. Nobody is told when the write fails or the
    // player has left by the time it returns (his next join lists the stored rank).
    bool changeRank(std::uint16_t uid, int rankCode);

  private:
    void onPlayWish(GameSession& session, const wire::PlayWishChange& wish);
    void onLevel(GameSession& session, std::string_view message);

    Roster& roster_;
    StorageQueue& store_;
};

}  // namespace veld::server
