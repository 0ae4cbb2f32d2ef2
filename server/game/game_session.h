// One connection to a game server. It is bound to its player by an accepted join; the uid it
// was given is the only one it may speak for.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "server/auth/login_registry.h"
#include "server/core/frame_session.h"
#include "server/game/player_record.h"

namespace veld::server {

class GameService;

class GameSession final : public FrameSession {
  public:
    GameSession(GameService& service, std::shared_ptr<ClientLink> link);

    // The joined player; nullopt before an accepted join.
    const std::optional<Player>& player() const { return player_; }
    std::optional<Player>& player() { return player_; }
    // The join was accepted; the login's join token, taken with `ticket`, is given back when
    // the session ends.
    void join(Player player, LoginTicket ticket) {
        player_ = std::move(player);
        joinTicket_ = ticket;
    }
    LoginTicket joinTicket() const { return joinTicket_; }
    std::shared_ptr<GameSession> self() {
        return std::static_pointer_cast<GameSession>(shared_from_this());
    }

  private:
    Binding binding() const override;
    DispatchOutcome handleFrame(std::string_view frame) override;
    void closed() override;

    GameService& service_;
    std::optional<Player> player_;
    LoginTicket joinTicket_ = 0;
};

}  // namespace veld::server
