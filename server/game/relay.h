// The relay of messages between the joined players of one game server: "PP" to one player,
// "BB" to every player. It keeps no state of its own.
#pragma once

#include <functional>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/game/lobby.h"
#include "server/game/proposals.h"
#include "server/game/roster.h"
#include "wire/messages/peer.h"

namespace veld::server {

class Relay {
  public:
    // Registers "PP" and "BB".
    Relay(DispatchTable<GameSession>& table, const Roster& roster, const Lobby& lobby,
          Proposals& proposals);

    // Told of every peer "PG" (counting, adjournment) once it was passed on: the sender, the
    // addressee and the peer message.
    using GameSignal =
        std::function<void(const GameSession&, const GameSession&, std::string_view)>;
    void onGameSignal(GameSignal hook) { gameSignal_ = std::move(hook); }

  private:
    void onPeer(GameSession& session, std::string_view frame) const;
    void onBroadcast(GameSession& session, std::string_view frame) const;
    bool mayActForAsker(const GameSession& session, const wire::PeerFrame& peer) const;

    const Roster& roster_;
    const Lobby& lobby_;
    Proposals& proposals_;
    GameSignal gameSignal_;
};

}  // namespace veld::server
