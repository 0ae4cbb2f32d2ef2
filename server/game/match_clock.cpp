/*
 * Counts one side's time in milliseconds, main time first, then byo-yomi periods. period_ is 0
 * while main time lasts; left() adds the periods still unused, and spend walks through them as
 * time is charged.
 */
#include "server/game/match_clock.h"

#include <algorithm>

namespace veld::server {

MatchClock::MatchClock(const wire::Terms& terms)
    : periods_(terms.periodSeconds > 0 ? terms.periods : 0),
      periodLength_(std::chrono::seconds(terms.periodSeconds)),
      mainLeft_(std::chrono::minutes(terms.mainMinutes)) {
    timed_ = mainLeft_ > Duration::zero() || periods_ > 0;
    if (timed_ && mainLeft_ == Duration::zero()) {
        period_ = 1;
        periodLeft_ = periodLength_;
    }
}

MatchClock::Duration MatchClock::left() const {
    if (!timed_) return Duration::max();
    // Example: 60 s main time and 3 periods of 30 s give 150 s. In period 2 with 10 s left it is
    // 10 + (3 - 2) * 30 = 40 s.
    if (period_ == 0) return mainLeft_ + periods_ * periodLength_;
    return periodLeft_ + (periods_ - period_) * periodLength_;
}

void MatchClock::spend(Duration thought) {
    if (!timed_) return;
    thought = std::min(thought, left());
    if (period_ == 0) {
        const Duration fromMain = std::min(thought, mainLeft_);
        mainLeft_ -= fromMain;
        thought -= fromMain;
        if (mainLeft_ > Duration::zero() || periods_ == 0) return;
        period_ = 1;
        periodLeft_ = periodLength_;
    }
    // Example: period 1 of 3, each 30 s, with 10 s left, charged 45 s. 10 s moves play into period
    // 2, 30 s into period 3, and the last 5 s leave 25 s there.
    while (thought >= periodLeft_ && period_ < periods_) {
        thought -= periodLeft_;
        ++period_;
        periodLeft_ = periodLength_;
    }
    periodLeft_ -= std::min(thought, periodLeft_);
}

void MatchClock::restartPeriod() {
    if (period_ > 0) periodLeft_ = periodLength_;
}

void MatchClock::restore(wire::TimeReport report) {
    if (!timed_) return;
    mainLeft_ = std::chrono::seconds(report.mainSeconds);
    period_ = std::min<int>(report.period, periods_);
    // A report with no main time left starts in the first period, as the constructor does.
    if (period_ == 0 && mainLeft_ == Duration::zero() && periods_ > 0) period_ = 1;
    periodLeft_ = period_ > 0 ? periodLength_ : Duration::zero();
}

std::uint8_t MatchClock::periodSecondsLeft() const {
    if (period_ == 0) return 0;
    // Milliseconds are rounded up to whole seconds, so 1500 ms reads as 2 s.
    return static_cast<std::uint8_t>(
        std::min<std::int64_t>((periodLeft_.count() + 999) / 1000, 0xFF));
}

wire::TimeReport MatchClock::report() const {
    const auto seconds = (mainLeft_.count() + 999) / 1000;
    return {static_cast<std::uint16_t>(std::min<std::int64_t>(seconds, 0xFFFF)),
            static_cast<std::uint8_t>(period_)};
}

}  // namespace veld::server
