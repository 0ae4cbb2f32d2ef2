// One side's clock of a game as the server counts it: main time, then Japanese byo-yomi (N
// periods of L seconds; a move within a period restarts it, a period that runs out is used up).
// A game with main time 0 starts in its first period. Without main time and without byo-yomi
// (no period, or periods of 0 seconds) the game has no clock and nobody runs out.
#pragma once

#include <chrono>
#include <cstdint>

#include "wire/messages/invitations.h"
#include "wire/messages/play.h"

namespace veld::server {

class MatchClock {
  public:
    using Duration = std::chrono::milliseconds;

    explicit MatchClock(const wire::Terms& terms);

    bool timed() const { return timed_; }
    // How long the side may still think before it runs out; Duration::max() without a clock.
    Duration left() const;
    // Charges time thought, at most left(): main time first, then period after period (each
    // one run out is used up; the last one stops at zero).
    void spend(Duration thought);
    // After the side's move: the period in progress starts again in full.
    void restartPeriod();
    // Takes up a clock as a report left it: its main seconds, and its period in progress
    // starting in full.
    void restore(wire::TimeReport report);
    // The whole seconds left in the period in progress (0 in main time).
    std::uint8_t periodSecondsLeft() const;
    // Main seconds left (rounded up, so that a clock still running never reads 0 in main
    // time) and the period in progress.
    wire::TimeReport report() const;

  private:
    bool timed_ = false;
    int periods_ = 0;
    Duration periodLength_{0};
    Duration mainLeft_{0};
    int period_ = 0;  // 0 while main time lasts
    Duration periodLeft_{0};
};

}  // namespace veld::server
