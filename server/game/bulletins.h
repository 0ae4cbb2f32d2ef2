// The lobby bulletin and the bulletins the chief administrator keeps for it, all his alone:
// "WEA" stores one (answered "WE" "A" with its number), "WED" deletes one, "WEB" (a web page)
// and "WEC" (a rich-text notice) go to every joined player as they came ("WE" "B", "WE" "C")
// and become the lobby's bulletin, which every player gets right after his join; the chief
// administrator also gets the stored list ("WE" "L"). Everything is stored before anybody is
// told of it, and a join is given what the store holds, whichever game server it was sent on.
#pragma once

#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/game/roster.h"
#include "server/game/statistics.h"
#include "server/store/storage_queue.h"

namespace veld::server {

class Bulletins {
  public:
    // Registers "WE".
    Bulletins(DispatchTable<GameSession>& table, const Roster& roster, StorageQueue& store);

    // A player was welcomed.
    void welcome(GameSession& session);

    // Where refused privileged messages are counted.
    void countInto(Statistics& statistics) { statistics_ = &statistics; }

  private:
    void onBulletin(GameSession& session, std::string_view message);
    void add(GameSession& session, std::string_view message);
    void remove(std::string_view message);
    void show(std::string_view message);

    const Roster& roster_;
    Statistics* statistics_ = nullptr;
    StorageQueue& store_;
};

}  // namespace veld::server
