// A stored change of players' standings made known: the joined players' copies of their
// records follow it, and a rank that moved is told to everybody ("VV").
#pragma once

#include <cstdint>

#include "server/game/roster.h"
#include "server/store/storage.h"

namespace veld::server {

// The player of this account, when joined, takes the standing; a changed rank goes to all.
void announceStanding(Roster& roster, std::int64_t accountId, const Standing& standing);
// Both players of a stored game.
void announceStandings(Roster& roster, const StoredGame& stored);

}  // namespace veld::server
