// One game as the server referees it: the board under the rules of the Go model, whose turn it
// is, and both clocks counted from the arrival times of the moves. It knows nothing of
// connections; Matches feeds it the moves of the right players and acts on its verdicts.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

    // A move as the record keeps it: the stone (nullopt for a pass) and the mover's clock after
    // it.
    struct Played {
        std::optional<StonePoint> stone;
        wire::TimeReport clock;
    };

    const wire::Terms& terms() const { return terms_; }
    std::uint16_t gameType() const { return gameType_; }
    // kBlack or kWhite.
    int toMove() const { return toMove_; }
    std::uint16_t uidOf(int colour) const {
        return colour == kBlack ? terms_.blackUid : terms_.whiteUid;
    }
    // A player back under a new uid.
    void setUid(int colour, std::uint16_t uid) {
        (colour == kBlack ? terms_.blackUid : terms_.whiteUid) = uid;
    }
    // Komi as the record writes it: the terms' digit and a half.
    std::string komiText() const;
    const Tboard& board() const { return board_; }
    // Stones and passes played.
    int moveCount() const { return static_cast<int>(moves_.size()); }
    const std::vector<Played>& moves() const { return moves_; }
    // Passes in a row at the end of the moves.
    int passes() const { return passes_; }
    // The count of passes starts again (a count given up when a player went away).
    void forgetPasses() { passes_ = 0; }
    // The stones of this colour taken off the board by captures.
    int captured(int colour) const { return colour == kBlack ? blackCaptured_ : whiteCaptured_; }

    enum class Verdict { Played, Refused, OutOfTime };
    // A stone of the side to move (its colour must be that side's), or a pass when `stone` is
    // nullopt, arriving at `now`. Refused: off the board, an occupied point, ko, suicide, or a
    // paused game; nothing changes. OutOfTime: the mover's clock ran out longer than the lag
    // ago; nothing changes and the game is lost on time. Played: the mover's clock is charged
    // (a move within the lag counts as made at zero) and its period restarts.
    Verdict play(std::optional<StonePoint> stone, TimePoint now);
    wire::TimeReport report(int colour) const { return clockOf(colour).report(); }
    // The clock as it stands at `now`: the side to move's with his thinking so far charged.
    wire::TimeReport reportAt(int colour, TimePoint now) const;
    // The side to move has no time left by the server's count at `now` (the lag not granted);
    // never while paused or for the side not to move.
    bool hasRunOut(int colour, TimePoint now) const;
    // When the side to move runs out, the lag included; nullopt while no clock runs.
    std::optional<TimePoint> deadline() const;

    // Replays a move of an earlier part of the game without the clocks, which restoreClocks
    // sets after; false (nothing changes) for a move against the rules.
    bool replay(std::optional<StonePoint> stone);
    // Both clocks as reports left them (an adjourned game's), the side to move's from `now`.
    void restoreClocks(wire::TimeReport black, wire::TimeReport white, TimePoint now);
    // The seconds left in the period in progress of that side's clock (0 in main time).
    std::uint8_t periodSecondsLeft(int colour) const { return clockOf(colour).periodSecondsLeft(); }

    // A player is away, or the players count: the clock of the side to move stops with what it has
    // used so far, and no move is taken until the game goes on.
    void pause(TimePoint now);
    bool paused() const { return paused_; }
    // The game goes on at `now`: the clock of the side to move runs again from there.
    void resume(TimePoint now);

    // The score flag of a result: "X" for fewer than 40 moves; "0" when the game counts for
    // nobody (not a valid game of these ranks, or a friendly one); else "1" for both
    // established ranks, "W" for black's only, "B" for white's only, "0" for neither.
    char scoreFlag() const;

  private:
    MatchClock& clockOf(int colour) { return colour == kBlack ? black_ : white_; }
    const MatchClock& clockOf(int colour) const { return colour == kBlack ? black_ : white_; }
    Duration thought(TimePoint now) const;
    // The stone (or pass) on the board, the turn passed on; false for a move against the rules.
    bool place(std::optional<StonePoint> stone);

    wire::Terms terms_;
    std::uint16_t gameType_;
    RankStanding blackRank_, whiteRank_;
    Duration lag_;
    Tboard board_;
    MatchClock black_, white_;
    int toMove_ = kBlack;
    std::vector<Played> moves_;
    int passes_ = 0;
    int blackCaptured_ = 0, whiteCaptured_ = 0;
    TimePoint turnStart_;
    bool paused_ = false;
};

}  // namespace veld::server
