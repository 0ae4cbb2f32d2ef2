// Broadcast games: a record the chief administrator shows to everybody as a game of kind "B"
// ("GXB"), with himself as black and white. It is listed with "G1" like any game; an observer
// is sent its record ("GX"). It ends ("G0" to everybody) when its owner stops it with "G0" or
// leaves.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/game/lobby.h"
#include "server/game/observers.h"
#include "server/game/roster.h"
#include "server/game/statistics.h"

namespace veld::server {

class Broadcasts {
  public:
    // Registers "GXB".
    Broadcasts(DispatchTable<GameSession>& table, const Roster& roster, Lobby& lobby,
               Observers& observers);

    // The record of the broadcast game `gid`; nullptr when it is none.
    const std::string* record(std::uint16_t gid) const;
    bool owns(std::uint16_t gid, const GameSession& session) const;
    // "G0" + gid for a broadcast game: from its owner or the chief administrator.
    void stop(GameSession& session, std::uint16_t gid);
    // The session is ending: its broadcast games end.
    void leave(const GameSession& session);

    // Where refused privileged messages are counted.
    void countInto(Statistics& statistics) { statistics_ = &statistics; }

  private:
    struct Broadcast {
        const GameSession* owner = nullptr;
        std::string record;
    };
    void onStart(GameSession& session, std::string_view message);
    void end(std::uint16_t gid);

    const Roster& roster_;
    Statistics* statistics_ = nullptr;
    Lobby& lobby_;
    Observers& observers_;
    std::map<std::uint16_t, Broadcast> games_;
};

}  // namespace veld::server
