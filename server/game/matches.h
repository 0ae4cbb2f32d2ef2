// The games played on a game server, refereed: clients only propose. A game starts on the
// acceptance "G1" of a proposal the relay delivered, or when the pairing queue "GP" finds two
// players; "G9" goes to both players and "G1" to everybody. Each game keeps its board and both
// clocks (Match): "PG" moves and passes are taken only from the player to move and only when
// legal, and go to both players with the server's own count of the mover's clock; a player
// whose clock ran out (plus the lag allowance) loses on time by the server's timer, whether or
// not his client claims it. Results, chat and emoticons ("PG" "R", "H", "F", "P") are taken
// only from the game's players and only in their own names.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/core/scheduler.h"
#include "server/game/game_config.h"
#include "server/game/lobby.h"
#include "server/game/match.h"
#include "server/game/proposals.h"
#include "server/game/roster.h"
#include "wire/messages/play.h"

namespace veld::server {

// Games one player may run at once.
inline constexpr std::size_t kMaxGamesPerPlayer = 10;

class Matches {
  public:
    // Registers "G1", "GP" and "PG".
    Matches(DispatchTable<GameSession>& table, Roster& roster, Lobby& lobby, Proposals& proposals,
            Scheduler& scheduler, const GamePolicy& policy);
    ~Matches();
    Matches(const Matches&) = delete;
    Matches& operator=(const Matches&) = delete;

    // The session is ending: it leaves the pairing queue, and each of its games waits for it
    // with the clocks stopped (a game whose other player is away too ends without a result).
    void leave(GameSession& session);

  private:
    struct Game {
        Match match;
        // Black's and white's sessions; nullptr while that player is away.
        std::array<GameSession*, 2> players{};
        Scheduler::TimerId timer = 0;
        TimePoint timerAt;
    };

    void onAcceptance(GameSession& session, std::string_view message);
    void onPairing(GameSession& session, std::string_view message);
    void onPlay(GameSession& session, std::string_view message);
    void onMove(GameSession& session, std::uint16_t gid, std::optional<StonePoint> stone);
    void onResult(GameSession& session, const wire::GameResult& claim);

    // On line, not teaching, and with a free place for one more game.
    bool mayStartGame(const GameSession& session) const;
    std::size_t gamesOf(const GameSession& session) const;
    void start(GameSession& black, GameSession& white, const wire::Terms& terms,
               std::uint16_t gameType);
    // The running game `gid` when `session` is one of its players (and not away).
    Game* playedBy(const GameSession& session, std::uint16_t gid);
    // "PG" messages of a game go to its players.
    static void tellPlayers(const Game& game, std::string_view message);
    // One timer per game, at the deadline of the side to move or before it.
    void arm(std::uint16_t gid, Game& game);
    void onTimer(std::uint16_t gid);
    // A decided result: "PG" "R" to the players, "G0" with the winner to everybody.
    void endDecided(std::uint16_t gid, char winner, char reason);
    // Without a result: "G0" alone to everybody.
    void endUndecided(std::uint16_t gid);
    // The game is gone from the server; players without another game are idle again.
    void remove(std::uint16_t gid);

    Roster& roster_;
    Lobby& lobby_;
    Proposals& proposals_;
    Scheduler& scheduler_;
    const GamePolicy& policy_;
    std::map<std::uint16_t, Game> games_;
    // Who waits to be paired: for a rated game, for an unrated one.
    std::array<GameSession*, 2> waiting_{};
    std::mt19937 coin_{std::random_device{}()};
};

}  // namespace veld::server
