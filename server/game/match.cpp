/*
 * Referees one game. place puts a stone or a pass on the board and hands over the turn; play wraps
 * it in the clock check and the charging, and replay rebuilds earlier moves without clocks. The
 * mover's thinking is the time since turnStart_, which is charged on a move or a pause and then
 * reset.
 */
#include "server/game/match.h"

#include <algorithm>

#include "go/model/handicap.h"

namespace veld::server {

namespace {

// A record shorter than this is too short for its result to count.
constexpr int kShortestCountedGame = 40;

}  // namespace

Match::Match(const wire::Terms& terms, std::uint16_t gameType, RankStanding black,
             RankStanding white, TimePoint start, Duration lag)
    : terms_(terms),
      gameType_(gameType),
      blackRank_(black),
      whiteRank_(white),
      lag_(lag),
      board_(terms.size),
      black_(terms),
      white_(terms),
      turnStart_(start) {
    // Handicap stones are set only on 19 x 19 with a handicap of 2 or more, and white then moves
    // first.
    if (terms.size == 19 && terms.handicap > 1) {
        for (const Tgp& p : windowHandicapPoints(terms.handicap, terms.size))
            board_.setColour(p.x, p.y, kBlack);
        toMove_ = kWhite;
    }
}

Match::Duration Match::thought(TimePoint now) const {
    // A `now` before the turn's start counts as no thinking, never as negative time.
    return std::max(Duration::zero(), std::chrono::duration_cast<Duration>(now - turnStart_));
}

std::string Match::komiText() const {
    std::string text = std::to_string(terms_.komiDigit);
    text += ".5";
    return text;
}

bool Match::place(std::optional<StonePoint> stone) {
    // The stone's colour must match the side to move; a black stone on white's turn is refused
    // before the board is touched.
    if (stone && stone->black != (toMove_ == kBlack)) return false;
    if (stone) {
        const MoveOutcome outcome = board_.tryPlay(stone->point.x, stone->point.y, toMove_);
        if (!outcome.played()) return false;
        (toMove_ == kBlack ? whiteCaptured_ : blackCaptured_) +=
            static_cast<int>(outcome.captures.size());
        passes_ = 0;
    } else {
        ++passes_;
    }
    // The turn flips by negation, which relies on kWhite being -kBlack.
    toMove_ = -toMove_;
    return true;
}

Match::Verdict Match::play(std::optional<StonePoint> stone, TimePoint now) {
    if (paused_) return Verdict::Refused;
    MatchClock& clock = clockOf(toMove_);
    const Duration used = thought(now);
    const Duration left = clock.left();
    // The lag is a grace past zero. With 2 s left and a lag of 1 s, a move after 2.5 s is played;
    // spend caps the charge at left(), so the clock ends at zero.
    if (clock.timed() && used > left + lag_) return Verdict::OutOfTime;
    if (!place(stone)) return Verdict::Refused;
    clock.spend(used);
    clock.restartPeriod();
    moves_.push_back({stone, clock.report()});
    turnStart_ = now;
    return Verdict::Played;
}

bool Match::replay(std::optional<StonePoint> stone) {
    // The mover is saved first because place flips toMove_.
    const int mover = toMove_;
    if (!place(stone)) return false;
    moves_.push_back({stone, clockOf(mover).report()});
    return true;
}

void Match::restoreClocks(wire::TimeReport black, wire::TimeReport white, TimePoint now) {
    black_.restore(black);
    white_.restore(white);
    turnStart_ = now;
}

void Match::resume(TimePoint now) {
    if (!paused_) return;
    paused_ = false;
    turnStart_ = now;
}

wire::TimeReport Match::reportAt(int colour, TimePoint now) const {
    MatchClock clock = clockOf(colour);
    // A copy is charged, so reading a report never changes the real clock.
    if (!paused_ && colour == toMove_) clock.spend(thought(now));
    return clock.report();
}

bool Match::hasRunOut(int colour, TimePoint now) const {
    const MatchClock& clock = clockOf(colour);
    // Unlike play and deadline, no lag is added here.
    return !paused_ && colour == toMove_ && clock.timed() && thought(now) >= clock.left();
}

std::optional<TimePoint> Match::deadline() const {
    const MatchClock& clock = clockOf(toMove_);
    if (paused_ || !clock.timed()) return std::nullopt;
    return turnStart_ + clock.left() + lag_;
}

void Match::pause(TimePoint now) {
    if (paused_) return;
    // The thinking so far is charged now, and resume resets turnStart_, so the paused time is
    // never charged.
    clockOf(toMove_).spend(thought(now));
    paused_ = true;
}

char Match::scoreFlag() const {
    // Short games are checked first; the established ranks only decide the flag for a valid rated
    // game.
    if (moveCount() < kShortestCountedGame) return 'X';
    if (gameType_ != wire::kRatedGame ||
        !isValidGame(blackRank_, whiteRank_, terms_.handicap, terms_.size))
        return '0';
    if (blackRank_.established && whiteRank_.established) return '1';
    if (blackRank_.established) return 'W';
    if (whiteRank_.established) return 'B';
    return '0';
}

}  // namespace veld::server
