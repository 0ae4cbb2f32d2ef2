// The judgement list: counts the players of a rated game could not agree on. "JXP" sends the
// list; "JXA" (a judgement), "JXB" (an objection to it) and "JXC" (the verdict) fill in their
// person of an entry when the sender may act on it, and are answered with the changed entry
// ("JO") to the sender alone. The verdict settles the game: its record takes that result and
// both players' standings follow it. Who may act is decided here from the stored entry and
// the sender's stored record, whatever his client allowed.
#pragma once

#include <cstdint>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/game/roster.h"
#include "server/game/statistics.h"
#include "server/store/storage_queue.h"
#include "wire/messages/judgement.h"

namespace veld::server {

// The stage of an entry: the verdict given, an objection made, judged, or waiting for a judge.
enum class JudgementStage : std::uint8_t { Waiting = 1, Judged = 2, Settled = 3, Objected = 4 };
JudgementStage stageOf(const JudgementRow& row);

// Whether a player of this privilege and rank code may send this action ('A', 'B' or 'C') on
// the entry with this result. His name must not be one of the entry's persons that the action
// excludes, and the result must be "B+" or "W+", at most three digits and ".5".
bool mayJudge(char action, const JudgementRow& row, std::string_view name, int privilege,
              int rankCode, std::string_view result);

class Judgements {
  public:
    // Registers "JX" (the list request "JXP" and the actions "JXA", "JXB", "JXC").
    Judgements(DispatchTable<GameSession>& table, Roster& roster, StorageQueue& store);

    // Where settled judgements are counted.
    void countInto(Statistics& statistics) { statistics_ = &statistics; }

  private:
    void onList(GameSession& session);
    void onAction(GameSession& session, const wire::JudgementAction& action);

    Roster& roster_;
    StorageQueue& store_;
    Statistics* statistics_ = nullptr;
};

}  // namespace veld::server
