// Joining a game server and leaving it: the join "UG", the welcome a joined player gets, the
// joins each account and address may make, and the departure every other player is told of.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/auth/login_registry.h"
#include "server/core/dispatch_table.h"
#include "server/core/keyed_rate_limiter.h"
#include "server/core/scheduler.h"
#include "server/game/game_config.h"
#include "server/game/lobby.h"
#include "server/game/roster.h"
#include "server/store/storage_queue.h"

namespace veld::server {

class Joining {
  public:
    // Registers "UG".
    Joining(DispatchTable<GameSession>& table, Roster& roster, const Lobby& lobby,
            LoginRegistry& registry, StorageQueue& store, Scheduler& scheduler,
            const GamePolicy& policy);

    // The session ended: a joined player leaves the roster, his login's join token is given
    // back and every other player is told with "WX".
    void leave(GameSession& session);
    // Told of each player once he was welcomed.
    void onWelcomed(std::function<void(GameSession&)> hook) { welcomed_ = std::move(hook); }

  private:
    struct Request {
        std::string name;
        std::uint16_t languageId = 0;
        TimePoint waitUntil;
    };

    void onJoin(GameSession& session, std::string_view frame);
    bool admit(std::string_view account, std::string_view address);
    // From the join on, the connection's later frames are held back until it is answered.
    void claimAndJoin(GameSession& session, const Request& request);
    void join(GameSession& session, const Request& request, LoginTicket ticket,
              std::optional<Account> account);
    void welcome(GameSession& session);

    Roster& roster_;
    const Lobby& lobby_;
    LoginRegistry& registry_;
    StorageQueue& store_;
    Scheduler& scheduler_;
    const GamePolicy& policy_;
    KeyedRateLimiter joinsByAccount_;
    KeyedRateLimiter joinsByAddress_;
    std::function<void(GameSession&)> welcomed_;
};

}  // namespace veld::server
