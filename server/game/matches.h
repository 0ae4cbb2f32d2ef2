// The games played on a game server, refereed: clients only propose. A game starts on the
// acceptance "G1" of a proposal the relay delivered, or when the pairing queue "GP" finds two
// players; "G9" goes to both players and "G1" to everybody. Each game keeps its board and both
// clocks (Match): "PG" moves and passes are taken only from the player to move and only when
// legal, and go to both players with the server's own count of the mover's clock; a player
// whose clock ran out (plus the lag allowance) loses on time by the server's timer, whether or
// not his client claims it. Chat and emoticons ("PG" "H", "F", "P") are taken only from the
// game's players and only in their own names; its observers may chat in their own names while
// the players allow it. A muted player (privilege 3 or less) says nothing. Everything "PG" of a
// game goes to its observers (Observers) as well as to its players.
//
// How a game ends is the server's to check, never a client's to say (matches_ending.cpp): a
// result "PGR" is taken only when what it claims is what the server saw happen, counts are the
// server's own, a player who goes away has a while to come back, and every end is stored
// before anybody is told of it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/core/scheduler.h"
#include "server/game/count_in_progress.h"
#include "server/game/game_config.h"
#include "server/game/lobby.h"
#include "server/game/match.h"
#include "server/game/observers.h"
#include "server/game/proposals.h"
#include "server/game/roster.h"
#include "server/game/statistics.h"
#include "server/store/storage_queue.h"
#include "wire/messages/play.h"

namespace veld::server {

// Games one player may run at once.
inline constexpr std::size_t kMaxGamesPerPlayer = 10;

class Matches {
  public:
    // Registers "G1", "GP", "PG", "G0", "GJ".
    Matches(DispatchTable<GameSession>& table, Roster& roster, Lobby& lobby, Proposals& proposals,
            Observers& observers, StorageQueue& store, Scheduler& scheduler,
            const GamePolicy& policy);
    ~Matches();
    Matches(const Matches&) = delete;
    Matches& operator=(const Matches&) = delete;

    // The session is ending: it leaves the pairing queue, and each of its games waits for it
    // with the clocks stopped for the return time; a player who leaves the same game a second
    // time loses it on time, and a game whose other player is away too ends without a result.
    void leave(GameSession& session);
    // A player was welcomed: the games that wait for him go on.
    void rejoin(GameSession& session);
    // The server stops: every running game is stored as adjourned, to be resumed ("GJ") after
    // the restart as after an agreed adjournment.
    void adjournAll();
    // The running games the session's account plays (on line or away).
    std::size_t runningGamesOf(const GameSession& session) const { return gamesOf(session); }
    // Where games started, paired, stored, adjourned and rated, and the rank moves they made,
    // are counted.
    void countInto(Statistics& statistics) { statistics_ = &statistics; }
    // The relay passed a peer "PG" (counting, adjournment) from `from` to `to`.
    void peerRelayed(const GameSession& from, const GameSession& to, std::string_view content);
    // "G0" for a gid that is no game of these goes here (a broadcast game's, a teaching room's).
    void onOtherStop(std::function<void(GameSession&, std::uint16_t gid)> hook) {
        otherStop_ = std::move(hook);
    }
    // Chat ("PGH") of the sender's own for a gid that is no game of these (a teaching room's),
    // from a player who is not muted.
    void onOtherChat(std::function<void(GameSession&, std::uint16_t gid, std::string_view)> hook) {
        otherChat_ = std::move(hook);
    }
    // "G1" with the terms alone, from a player who runs no game: the opening of his teaching
    // room goes here.
    void onRoomOpening(std::function<void(GameSession&, const wire::Terms&)> hook) {
        roomOpening_ = std::move(hook);
    }

    // What an observer is shown of the running game `gid` ("OX"): the stones, both clocks by
    // the server's count, and whether observers may chat; nullopt when no such game runs.
    std::optional<wire::GamePosition> position(std::uint16_t gid) const;
    // The session's account plays the running game `gid` (whether on line now or away).
    bool plays(std::uint16_t gid, const GameSession& session) const;
    // Queues the message for the players of the running game `gid` and its observers, but
    // `except`.
    void tellGame(std::uint16_t gid, std::string_view message,
                  const GameSession* except = nullptr) const;

  private:
    // A player's place in a game.
    struct Seat {
        // nullptr while the player is away.
        GameSession* session = nullptr;
        std::int64_t accountId = 0;
        std::string name;
        int rankCode = 0;
        // How often he left the game; the second time loses it.
        int departures = 0;
        // Away: the end of his return time, the lag included.
        std::optional<TimePoint> returnBy;
    };
    struct Game {
        Match match;
        std::uint16_t number = 0;
        // Black's and white's.
        std::array<Seat, 2> seats;
        // After the third pass in a row, until a player goes away.
        std::optional<CountInProgress> count;
        // When the present stage of the count began.
        TimePoint countStageSince;
        // The colour that asked the other for an adjournment; 0 for none.
        int adjournmentAskedBy = 0;
        // The adjourned record this game continues; 0 for none.
        std::uint32_t resumedFrom = 0;
        Scheduler::TimerId timer = 0;
        TimePoint timerAt;
        // Observers may chat ("PG" "F").
        bool chatOpen = true;
    };
    // How a game ends: its result code ("B+R", "W+6.5", "B+S", "E+R"; empty for none), its score
    // flag, and for "E+R" black's and white's count as the server made them.
    struct Ending {
        std::string result;
        char scoreFlag = '0';
        std::optional<std::array<std::string, 2>> counts;
    };

    void onAcceptance(GameSession& session, std::string_view message);
    void onPairing(GameSession& session, std::string_view message);
    void onPlay(GameSession& session, std::string_view message);
    void onMove(GameSession& session, std::uint16_t gid, std::optional<StonePoint> stone);

    // On line, not teaching, and with a free place for one more game.
    bool mayStartGame(const GameSession& session) const;
    std::size_t gamesOf(const GameSession& session) const;
    void start(GameSession& black, GameSession& white, const wire::Terms& terms,
               std::uint16_t gameType);
    // Registers a game between the two (the terms with their uids); its gid, nullopt when no
    // gid is free. Its players are told with "G9", then launch() tells everybody with "G1"
    // and starts its timer.
    std::optional<std::uint16_t> open(GameSession& black, GameSession& white,
                                      const wire::Terms& terms, Match match);
    void launch(std::uint16_t gid, Game& game);
    // The running game `gid` when `session` is one of its players (and not away).
    Game* playedBy(const GameSession& session, std::uint16_t gid);
    static std::size_t seatOf(int colour) { return colour == kBlack ? 0 : 1; }
    // The colour `session` plays in `game`; 0 for none.
    static int colourOf(const Game& game, const GameSession& session);
    // "G9" goes to the players alone; "PG" messages of a game to its players and observers.
    static void tellPlayers(const Game& game, std::string_view message);
    void tell(std::uint16_t gid, const Game& game, std::string_view message) const;
    // The position of a game with both clocks as they stand now, without what "OX" or "OY"
    // adds of its own.
    wire::GamePosition positionOf(std::uint16_t gid, const Game& game) const;
    void onChat(GameSession& session, std::string_view message);
    // One timer per game, at its earliest deadline (a clock, a return time, a stage of the
    // count) or before it.
    void arm(std::uint16_t gid, Game& game);
    std::optional<TimePoint> nextDeadline(const Game& game) const;
    void onTimer(std::uint16_t gid);

    // matches_resuming.cpp: "GJ", an adjourned game played on.
    void onResume(GameSession& session, std::string_view message);
    void resume(GameSession& session, const FinishedGame& record, std::uint32_t key);
    // The record can be resumed by `session` now: its colour in it; 0 when not.
    int resumableBy(const GameSession& session, const FinishedGame& record) const;

    // matches_ending.cpp: results, counts, adjournment, the players' absence and every end.
    void onResult(GameSession& session, const wire::GameResult& claim);
    void onStop(GameSession& session, std::string_view frame);
    void onDecision(GameSession& session, std::string_view message);
    // The colour that must act in the count now (mark, confirm, report).
    static int countActor(const CountInProgress& count);
    TimePoint countDeadline(const Game& game) const;
    // The result of a count the server cannot take as claimed: to judgement with its own
    // counts when the result counts for both, else no result.
    Ending unverifiedCount(const Game& game) const;
    // A loss on time for `loser`.
    static Ending onTime(const Game& game, int loser);
    // The one way a game ends: it is taken off the running games at once, stored, and only
    // then announced.
    void finish(std::uint16_t gid, Ending ending);
    void announce(std::uint16_t gid, const std::array<std::int64_t, 2>& accountIds,
                  const Ending& ending);
    GameSession* onLine(std::int64_t accountId) const;
    // Counts a stored end, and notes the players' rank moves it made.
    void countStored(const StoredGame& stored, const std::array<int, 2>& ranksBefore,
                     const std::array<std::string, 2>& names, bool adjourned, bool rated);

    Roster& roster_;
    Lobby& lobby_;
    Proposals& proposals_;
    Observers& observers_;
    StorageQueue& store_;
    Scheduler& scheduler_;
    const GamePolicy& policy_;
    std::map<std::uint16_t, Game> games_;
    // Who waits to be paired: for a rated game, for an unrated one.
    std::array<GameSession*, 2> waiting_{};
    std::mt19937 coin_{std::random_device{}()};
    std::function<void(GameSession&, std::uint16_t)> otherStop_;
    std::function<void(GameSession&, const wire::Terms&)> roomOpening_;
    std::function<void(GameSession&, std::uint16_t, std::string_view)> otherChat_;
    Statistics* statistics_ = nullptr;
};

}  // namespace veld::server
