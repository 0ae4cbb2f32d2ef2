/*
 * Holds this server's report counters as an array indexed by Stat and turns them into a system
 * report. count adds to a counter and, for the two running totals, calls the persistence hook with
 * the total's store name. notePeak keeps a maximum. report copies every counter and then
 * overwrites the totals and registrations with the values the caller read from the store.
 */
#include "server/game/statistics.h"

#include <algorithm>

#include "protocol/datetime.h"

namespace veld::server {

namespace {

// Negative inputs become 0 and anything above 65535 becomes 65535. For example, 70000 is reported
// as 65535.
std::uint16_t clamped(std::int64_t n) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(n, 0, 0xFFFF));
}

}  // namespace

// Counters are 32-bit unsigned and are not clamped here; clamping happens only when a report is
// built.
void Statistics::count(Stat stat, std::uint32_t times) {
    std::uint32_t& value = values_[static_cast<std::size_t>(stat)];
    value += times;
    // The hook receives only the total's name, not `times`, and is not called at all until onTotal
    // has set it.
    if (!persist_) return;
    if (stat == Stat::TotalLogins) persist_(kTotalLoginsName);
    if (stat == Stat::GamesStarted) persist_(kTotalGamesName);
}

// The stored value only ever rises; a lower number on line leaves the peak as it was.
void Statistics::notePeak(Stat stat, std::size_t now) {
    std::uint32_t& value = values_[static_cast<std::size_t>(stat)];
    value = std::max<std::uint32_t>(value, static_cast<std::uint32_t>(now));
}

wire::SystemReport Statistics::report(std::int64_t totalLogins, std::int64_t totalGames,
                                      std::int64_t registrations) const {
    wire::SystemReport report;
    report.startedAt = fromUnixSeconds(startedAt_);
    // The loop fills every slot first. The four assignments after it then replace the in-memory
    // counts for the totals, registrations and phone calls, so the in-memory TotalLogins and
    // GamesStarted counters never reach the report.
    for (std::size_t i = 0; i < values_.size(); ++i) report.counters[i] = clamped(values_[i]);
    report.counters[static_cast<std::size_t>(Stat::TotalLogins)] = clamped(totalLogins);
    report.counters[static_cast<std::size_t>(Stat::GamesStarted)] = clamped(totalGames);
    report.counters[static_cast<std::size_t>(Stat::Registrations)] = clamped(registrations);
    report.counters[static_cast<std::size_t>(Stat::PhoneCalls)] = 0;
    return report;
}

}  // namespace veld::server
