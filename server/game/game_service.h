// A game server: the connections of its players and the subsystems that serve them. Each
// subsystem registers the codes it handles and owns its state: the roster of joined players,
// joining and leaving (with the join allowances), the lobby (the running games and their
// announcements), the relay of peer messages and broadcasts, the games played and refereed,
// the changes of a player's record, the judgement list, the observers of games and broadcast
// games, the teaching rooms, the lobby bulletins, the players' reports, the stored games,
// information, connection logs and marks players ask for, and the topic board, mail and poll.
// GameService only puts them together and hands each connection's frames to the table. The
// subsystems reach the store through one StorageQueue, never from the server's thread.
#pragma once

#include <memory>
#include <string_view>

#include "server/auth/login_registry.h"
#include "server/core/dispatch_table.h"
#include "server/core/wall_clock.h"
#include "server/game/administration.h"
#include "server/game/broadcasts.h"
#include "server/game/bulletins.h"
#include "server/game/game_config.h"
#include "server/game/game_session.h"
#include "server/game/joining.h"
#include "server/game/judgements.h"
#include "server/game/lobby.h"
#include "server/game/matches.h"
#include "server/game/observers.h"
#include "server/game/player_changes.h"
#include "server/game/proposals.h"
#include "server/game/records.h"
#include "server/game/relay.h"
#include "server/game/reports.h"
#include "server/game/roster.h"
#include "server/game/statistics.h"
#include "server/game/teaching_rooms.h"
#include "server/game/topics.h"
#include "server/game/watching.h"
#include "server/store/storage_queue.h"

namespace veld::server {

class GameService final : public Service {
  public:
    GameService(Storage& storage, LoginRegistry& registry, Scheduler& scheduler, GameConfig config);

    std::shared_ptr<ConnectionHandler> open(std::shared_ptr<ClientLink> link) override;
    // The server stops: games in progress are stored as adjourned and every player's leave is
    // logged, before the connections close and while the store still takes work.
    void stopping() override {
        matches_.adjournAll();
        records_.stopping();
    }
    // An administrator asked the server to stop, or to stop for a restart.
    void onStopRequest(std::function<void(StopKind)> hook) { admin_.onStop(std::move(hook)); }

    Scheduler& scheduler() { return scheduler_; }
    const SessionLimits& sessionLimits() const { return config_.session; }
    Lobby& lobby() { return lobby_; }
    PlayerChanges& playerChanges() { return playerChanges_; }
    const Statistics& statistics() const { return statistics_; }
    const Relay& relay() const { return relay_; }
    // Opens a new poll on this server's board: stored, then sent to every joined player.
    void openPoll(StoredPoll poll) { topics_.openPoll(std::move(poll)); }

    // From GameSession: one frame, and the end of the connection.
    DispatchOutcome dispatch(GameSession& session, std::string_view frame);
    void closed(GameSession& session) {
        counted(session);
        watching_.leave(session);
        teachingRooms_.leave(session);
        broadcasts_.leave(session);
        matches_.leave(session);
        records_.leave(session);
        joining_.leave(session);
    }

  private:
    // A joined player's leave: a disconnection when games wait for him.
    void counted(const GameSession& session);

    Scheduler& scheduler_;
    GameConfig config_;
    StorageQueue store_;
    Statistics statistics_{unixSecondsNow()};
    DispatchTable<GameSession> table_;
    Roster roster_;
    Lobby lobby_;
    Joining joining_;
    Proposals proposals_;
    Relay relay_;
    Observers observers_;
    Matches matches_;
    Broadcasts broadcasts_;
    TeachingRooms teachingRooms_;
    Watching watching_;
    PlayerChanges playerChanges_;
    Judgements judgements_;
    Bulletins bulletins_;
    Reports reports_;
    Records records_;
    Topics topics_;
    Administration admin_;
};

}  // namespace veld::server
