// Players' reports of other players ("RX", also the log an administrator's mute or unmute
// leaves): stored for the staff with the reporter's account and the time, never answered. Any
// joined player may report, as fast as the boxes of the relay.
#pragma once

#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/core/keyed_rate_limiter.h"
#include "server/core/scheduler.h"
#include "server/game/game_config.h"
#include "server/game/game_session.h"
#include "server/store/storage_queue.h"

namespace veld::server {

class Reports {
  public:
    // Registers "RX".
    Reports(DispatchTable<GameSession>& table, StorageQueue& store, Scheduler& scheduler,
            const GamePolicy& policy);

  private:
    void onReport(GameSession& session, std::string_view message);

    StorageQueue& store_;
    Scheduler& scheduler_;
    KeyedRateLimiter reports_;
};

}  // namespace veld::server
