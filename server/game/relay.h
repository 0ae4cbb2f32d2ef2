// The relay of messages between the joined players of one game server: "PP" to one player,
// "BB" to every player. What it keeps is how fast each account has been putting boxes on
// others' screens.
#pragma once

#include <functional>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/core/keyed_rate_limiter.h"
#include "server/core/scheduler.h"
#include "server/game/game_config.h"
#include "server/game/lobby.h"
#include "server/game/proposals.h"
#include "server/game/roster.h"
#include "server/game/statistics.h"
#include "wire/messages/peer.h"

namespace veld::server {

class Relay {
  public:
    // Registers "PP" and "BB".
    Relay(DispatchTable<GameSession>& table, const Roster& roster, const Lobby& lobby,
          Proposals& proposals, Scheduler& scheduler, const GamePolicy& policy);

    // Told of every peer "PG" (counting, adjournment) once it was passed on: the sender, the
    // addressee and the peer message.
    using GameSignal =
        std::function<void(const GameSession&, const GameSession&, std::string_view)>;
    void onGameSignal(GameSignal hook) { gameSignal_ = std::move(hook); }
    // Told of every permission to watch a private game a player of it granted: the gid and
    // the uid of the player let in.
    using ObserveGrant = std::function<void(std::uint16_t gid, std::uint16_t uid)>;
    void onObserveGrant(ObserveGrant hook) { observeGrant_ = std::move(hook); }
    // Told of every peer "OB" (the way into a teaching room) passed on: its sender, the room id
    // it names and the uid of its addressee.
    using RoomEntryGiven =
        std::function<void(const GameSession& from, std::uint16_t gid, std::uint16_t uid)>;
    void onRoomEntry(RoomEntryGiven hook) { roomEntry_ = std::move(hook); }

    // Boxes dropped for coming too fast, since the start.
    std::size_t boxesDropped() const { return boxesDropped_; }

    // Where calls ("PP" "UC") and refused privileged messages are counted.
    void countInto(Statistics& statistics) { statistics_ = &statistics; }

  private:
    void onPeer(GameSession& session, std::string_view frame);
    void onBroadcast(GameSession& session, std::string_view frame);
    bool mayActForAsker(const GameSession& session, const wire::PeerFrame& peer) const;
    // Takes one of the sender's boxes; false (logged and counted) when he has none left.
    bool mayShowBox(const GameSession& session, std::string_view what);

    const Roster& roster_;
    const Lobby& lobby_;
    Proposals& proposals_;
    Scheduler& scheduler_;
    GameSignal gameSignal_;
    ObserveGrant observeGrant_;
    RoomEntryGiven roomEntry_;
    Statistics* statistics_ = nullptr;
    KeyedRateLimiter boxes_;
    std::size_t boxesDropped_ = 0;
};

}  // namespace veld::server
