// Changes of a joined player's record that are stored and then told to the joined players:
// "PC" from the player himself (his willingness to play, his rank while it is not established,
// his personal data), and the sub-codes that act on another player: rank assessments ("PC5",
// the moderators'), levels ("PC6"), expulsions ("PC7"), award icons ("PCW") and disconnections
// ("PCX"), all checked against the sender's stored record. A change is told only once the
// store has it, and a player's frames sent after his own change wait until it is told.
// Privileges changed elsewhere (the operators' shell, an administrator on another game server)
// are read again every half minute and reach the players on line the same way.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/core/scheduler.h"
#include "server/game/roster.h"
#include "server/game/statistics.h"
#include "server/store/storage_queue.h"
#include "wire/messages/players.h"

namespace veld::server {

class PlayerChanges {
  public:
    // How often the privileges of the players on line are read again.
    static constexpr std::chrono::seconds kPrivilegeRefresh{30};

    // Registers "PC" and starts reading the privileges again.
    PlayerChanges(DispatchTable<GameSession>& table, Roster& roster, StorageQueue& store,
                  Scheduler& scheduler);
    ~PlayerChanges();
    PlayerChanges(const PlayerChanges&) = delete;
    PlayerChanges& operator=(const PlayerChanges&) = delete;

    // Stores the player's new rank code (0-255; above 100 an established rank), then tells
    // everybody, the player included, with "VV". False, with nothing stored, when no player
    // has the uid or the code is out of range. Nobody is told when the write fails or the
    // player has left by the time it returns (his next join lists the stored rank).
    bool changeRank(std::uint16_t uid, int rankCode);
    // Where rank assessments are counted.
    void countInto(Statistics& statistics) { statistics_ = &statistics; }

  private:
    void onPlayWish(GameSession& session, const wire::PlayWishChange& wish);
    void onLevel(GameSession& session, const wire::LevelChange& change);
    void onSelfRank(GameSession& session, const wire::SelfRank& rank);
    void onAssessment(GameSession& session, const wire::RankAssessment& assessment);
    void onExpulsion(GameSession& session, const wire::Expulsion& expulsion);
    void onProfile(GameSession& session, const wire::ProfileChange& change);
    void onDisconnection(GameSession& session, const wire::Disconnection& disconnection);

    // Stores the target's rank with a promotion index of 0, then sends `message` to everybody.
    // A sender who waits for his own change (`holder`) has his frames released after it.
    // An assessment's `note` goes to the day's notes with the rank, and is counted once stored.
    void storeRank(GameSession& target, std::uint8_t rankCode, std::string message,
                   GameSession* holder, std::string note = {});
    // Stores the bits of the target's personal-data code under `mask`, then tells everybody
    // the code as stored with "PCW".
    void storePxCode(GameSession& target, std::uint32_t mask, std::uint32_t bits,
                     GameSession* holder);

    // Reads the stored privilege of every player on line; a player whose privilege changed gets
    // it in his record and is told ("PC6" with his own uid), as after a change made here.
    void refreshPrivileges();

    Roster& roster_;
    StorageQueue& store_;
    Scheduler& scheduler_;
    Scheduler::TimerId refreshTimer_ = 0;
    Statistics* statistics_ = nullptr;
};

}  // namespace veld::server
