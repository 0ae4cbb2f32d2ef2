// What the store keeps about players, on request: a player's games page by page ("QJA" → "QJ"
// "A"), his results against each opponent ("QY") and the games against one ("QZ"), a stored
// game's record ("NRB", "NRC", "NRD", "NRE" → "NR"), a player's information ("QI"), his
// connection log ("QD": one's own, or anybody's for a moderator) and his marks ("QM": stored
// when they are the sender's own, sent when they are another player's). Every join and leave
// is logged here with the player's logins and time on line, and a player gets his own marks
// right after his join. Any account may be asked about, on line or not; a request about an
// unknown account is answered with an empty list where the client shows one, and not at all
// where it would show a made-up player.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "server/core/dispatch_table.h"
#include "server/core/scheduler.h"
#include "server/game/game_session.h"
#include "server/store/storage_queue.h"
#include "wire/messages/records.h"

namespace veld::server {

// Rows of one "QJ" "A" page.
inline constexpr std::uint16_t kRecordsPerPage = 50;
// Entries of the connection log one "QD" carries: the latest.
inline constexpr std::size_t kConnectionLogEntries = 200;

// The row of a stored game as a list carries it. The client takes the first name for black
// when the result begins with "B", and in a player's records also when it begins with "E"
// (handed to judgement); otherwise the second name is black.
enum class RowList { Records, OpponentGames };
wire::GameRow gameRow(const GameListing& game, RowList list);

// A marks text as it is kept: whole 8-byte entries, at most 1000 of them.
std::string_view keptMarks(std::string_view marks);

class Records {
  public:
    // Registers "QJ", "QY", "QZ", "NR", "QI", "QD" and "QM".
    Records(DispatchTable<GameSession>& table, StorageQueue& store, Scheduler& scheduler);

    // A player was welcomed: his join is logged and his own marks are sent to him ("QM").
    void welcome(GameSession& session);
    // The session ended: a joined player's leave is logged with his time on line.
    void leave(GameSession& session);
    // The server stops: every player still joined leaves now, while the store takes work.
    void stopping();

  private:
    void onRecords(GameSession& session, std::string_view message);
    void onWinRates(GameSession& session, std::string_view message);
    void onOpponentGames(GameSession& session, std::string_view message);
    void onRecord(GameSession& session, std::string_view message);
    void onInfo(GameSession& session, std::string_view message);
    void onConnectionLog(GameSession& session, std::string_view message);
    void onMarks(GameSession& session, std::string_view message);

    // Runs `work` on the store, then `reply(session, result)` while the session is open; the
    // session's later frames wait for it.
    template <class Work, class Reply>
    void ask(GameSession& session, Work work, Reply reply);

    StorageQueue& store_;
    Scheduler& scheduler_;
    // Each joined player (by uid) whose leave is still to be logged.
    struct Stay {
        std::int64_t accountId = 0;
        TimePoint since;
    };
    void logLeave(const Stay& stay);
    std::unordered_map<std::uint16_t, Stay> stays_;
};

}  // namespace veld::server
