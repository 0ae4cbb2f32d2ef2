// The administrators' commands on a game server and the gate in front of every command that
// needs a privilege whatever it carries. The client hides these commands by the privilege it
// was given; only this gate decides: a command from a connection whose stored privilege is too
// low is dropped, logged and counted, and changes nothing.
//
// From the chief administrator (privilege 13):
//   "SE"            the system report (Statistics) to the sender
//   "SB" + text     relayed as it came to everybody
//   "LX" + uid + W  the player's language, stored, then relayed to everybody
//   "WC" + L + L    the lobby's list colours, stored, relayed to everybody and sent to every
//                   later joiner
//   "RT" + text     a new poll with that question and the options "贊成", "反對", "沒意見";
//                   the votes of the one before are forgotten, "ML" goes to everybody
//   "AA", "CC" + code  one line of activity ("AA"/"CC") and the players by their running games
//                   ("S3") to the sender
//   "DXD" + uid     a dummy user's connection is closed; the others see him leave ("WX")
//   "PS" + name10, "XX" + name  the account's rank one step weaker (down to 25k), stored and told
//                   to everybody when he is on line ("VV")
//   "DG" + name10 + key4  the stored game deleted, with its judgement entry
//   "XQ" + "kem3185qz" stops the server, "XQ" + "dorel5937qm" stops it for a restart (see
//                   GameService::onStopRequest); "XQ" alone writes the topic views kept for
//                   later; "show", "hide" are logged only
//   "TO" + name10   the contents of that account's mail box ("TA")
//   "AG", "AF" + id  the last stored game, or the last few, posted below the node (Topics)
//   "TW" + title    the bodies of the nodes so titled emptied (Topics)
//   "TX", "TL", "TS", "AP"  logged only: the store keeps the tree whole, and there is no
//                   pattern collection on the server
// From moderators (privilege 10): "QE" the players' reports, "QA" the day's rank assessments,
// "QB" the day's promotions, as text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/game/game_session.h"
#include "server/game/lobby.h"
#include "server/game/player_changes.h"
#include "server/game/roster.h"
#include "server/game/statistics.h"
#include "server/game/topics.h"
#include "server/store/storage_queue.h"

namespace veld::server {

// What an administrator's stop asks of the process.
enum class StopKind { Terminate, Restart };

// The privilege a message needs whatever it carries; nullopt for one that needs none here (its
// own subsystem checks what depends on its contents).
std::optional<int> requiredPrivilege(std::string_view message);

// One step weaker than the rank code, keeping an established rank established; nullopt for no
// rank or the weakest one (25k).
std::optional<std::uint8_t> lowerRankCode(int rankCode);

class Administration {
  public:
    Administration(DispatchTable<GameSession>& table, Roster& roster, const Lobby& lobby,
                   StorageQueue& store, Statistics& statistics, Topics& topics,
                   PlayerChanges& playerChanges);

    // The gate: true when the session may send the frame; otherwise it is logged and counted
    // (Statistics::refusals).
    bool admit(GameSession& session, std::string_view frame);

    // A player was welcomed: the list colours, when an administrator set them.
    void welcome(GameSession& session);
    void onStop(std::function<void(StopKind)> hook) { stop_ = std::move(hook); }

  private:
    void onReport(GameSession& session);
    void onSystemBroadcast(std::string_view message);
    void onLanguage(GameSession& session, std::string_view message);
    void onColours(GameSession& session, std::string_view message);
    void onPoll(std::string_view message);
    void onActivity(GameSession& session, std::string_view message);
    void onDummyExit(GameSession& session, std::string_view message);
    // `name`: a name10.
    void onDerank(GameSession& session, std::string_view name);
    void onDeleteGame(GameSession& session, std::string_view message);
    void onServer(GameSession& session, std::string_view message);
    void onMailBox(GameSession& session, std::string_view message);
    void onNotes(GameSession& session, std::string_view code, char kind);
    void onPlayerReports(GameSession& session);

    Roster& roster_;
    const Lobby& lobby_;
    StorageQueue& store_;
    Statistics& statistics_;
    Topics& topics_;
    PlayerChanges& playerChanges_;
    std::function<void(StopKind)> stop_;
};

}  // namespace veld::server
