// One game as the server referees it: the board under the rules of the Go model, whose turn it
// is, and both clocks counted from the arrival times of the moves. It knows nothing of
// connections; Matches feeds it the moves of the right players and acts on its verdicts.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "go/model/board.h"
#include "protocol/points.h"
#include "protocol/rank_code.h"
#include "server/core/scheduler.h"
#include "server/game/match_clock.h"
#include "wire/messages/invitations.h"

namespace veld::server {

class Match {
  public:
    using Duration = MatchClock::Duration;

    // Starts the clock of the first mover at `start`. On 19 x 19 with a handicap above 1 the
    // handicap stones stand on the board and white moves first; `lag` is what a move or the
    // server's time-out grants beyond a clock at zero for the way over the network.
    Match(const wire::Terms& terms, std::uint16_t gameType, RankStanding black, RankStanding white,
          TimePoint start, Duration lag);

    const wire::Terms& terms() const { return terms_; }
    std::uint16_t gameType() const { return gameType_; }
    // kBlack or kWhite.
    int toMove() const { return toMove_; }
    std::uint16_t uidOf(int colour) const {
        return colour == kBlack ? terms_.blackUid : terms_.whiteUid;
    }
    const Tboard& board() const { return board_; }
    // Stones and passes played.
    int moveCount() const { return moveCount_; }

    enum class Verdict { Played, Refused, OutOfTime };
    // A stone of the side to move (its colour must be that side's), or a pass when `stone` is
    // nullopt, arriving at `now`. Refused: off the board, an occupied point, ko, suicide, or a
    // paused game; nothing changes. OutOfTime: the mover's clock ran out longer than the lag
    // ago; nothing changes and the game is lost on time. Played: the mover's clock is charged
    // (a move within the lag counts as made at zero) and its period restarts.
    Verdict play(std::optional<StonePoint> stone, TimePoint now);
    wire::TimeReport report(int colour) const { return clockOf(colour).report(); }
    // The side to move has no time left by the server's count at `now` (the lag not granted);
    // never while paused or for the side not to move.
    bool hasRunOut(int colour, TimePoint now) const;
    // When the side to move runs out, the lag included; nullopt while no clock runs.
    std::optional<TimePoint> deadline() const;

    // A player is away: the clock of the side to move stops with what it has used so far, and
    // no move is taken until the game goes on.
    void pause(TimePoint now);
    bool paused() const { return paused_; }

    // The score flag of a result: "X" for fewer than 40 moves; "0" when the game counts for
    // nobody (not a valid game of these ranks, or a friendly one); else "1" for both
    // established ranks, "W" for black's only, "B" for white's only, "0" for neither.
    char scoreFlag() const;

  private:
    MatchClock& clockOf(int colour) { return colour == kBlack ? black_ : white_; }
    const MatchClock& clockOf(int colour) const { return colour == kBlack ? black_ : white_; }
    Duration thought(TimePoint now) const;

    wire::Terms terms_;
    std::uint16_t gameType_;
    RankStanding blackRank_, whiteRank_;
    Duration lag_;
    Tboard board_;
    MatchClock black_, white_;
    int toMove_ = kBlack;
    int moveCount_ = 0;
    TimePoint turnStart_;
    bool paused_ = false;
};

}  // namespace veld::server
