// Changes of a joined player's record that are stored and then told to every joined player:
// "PC" from the player himself (his willingness to play), and rank changes, which are the
// administrators' and arrive with their commands.
#pragma once

#include <cstdint>

#include "server/core/dispatch_table.h"
#include "server/game/roster.h"
#include "server/store/storage.h"

namespace veld::server {

class PlayerChanges {
  public:
    // Registers "PC".
    PlayerChanges(DispatchTable<GameSession>& table, Roster& roster, Storage& storage);

    // Stores the player's new rank code (0-255; above 100 an established rank), then tells
    // everybody, the player included, with "VV". False, and nobody is told, when no player has
    // the uid, the code is out of range or the write failed.
    bool changeRank(std::uint16_t uid, int rankCode);

  private:
    void onPlayWish(GameSession& session, std::string_view frame);

    Roster& roster_;
    Storage& storage_;
};

}  // namespace veld::server
