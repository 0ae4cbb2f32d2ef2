// The counters of the system report ("SE"): what happened on this game server since it
// started, and two running totals (logins and games started) kept in the store across
// restarts. The subsystems count as things happen; the peaks follow the roster and the lobby.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "wire/messages/admin.h"

namespace veld::server {

// In the order the report carries them.
enum class Stat : std::size_t {
    Logins,
    Logouts,
    Registrations,
    MostPlayers,
    MostGames,
    Adjourned,
    Judged,
    GamesStarted,
    Stored,
    Rated,
    DisconnectedGames,
    Disconnections,
    Mail,
    Calls,
    Assessments,
    TotalLogins,
    Promotions,
    Demotions,
    Returns,
    Pairings,
    TopicReads,
    TopicWrites,
    // The service has no telephone: always 0.
    PhoneCalls,
};

// The names under which the store keeps the running totals.
inline constexpr std::string_view kTotalLoginsName = "total.logins";
inline constexpr std::string_view kTotalGamesName = "total.games";

class Statistics {
  public:
    explicit Statistics(std::int64_t startedAt) : startedAt_(startedAt) {}

    // Seconds since 1970.
    std::int64_t startedAt() const { return startedAt_; }
    void count(Stat stat, std::uint32_t times = 1);
    // The number now on line; the peak keeps the highest.
    void notePeak(Stat stat, std::size_t now);
    std::uint32_t value(Stat stat) const { return values_[static_cast<std::size_t>(stat)]; }
    // A command dropped because the sender's stored privilege does not allow it.
    void refused() { ++refusals_; }
    std::uint64_t refusals() const { return refusals_; }

    // Counting a total also adds it to the store through this.
    void onTotal(std::function<void(std::string_view name)> persist) {
        persist_ = std::move(persist);
    }

    // The report: the counters since the start, the totals and registrations as the store
    // gives them; numbers too large for the report's two bytes show as 65535.
    wire::SystemReport report(std::int64_t totalLogins, std::int64_t totalGames,
                              std::int64_t registrations) const;

  private:
    std::int64_t startedAt_;
    std::array<std::uint32_t, wire::SystemReport::kCounters> values_{};
    std::function<void(std::string_view)> persist_;
    std::uint64_t refusals_ = 0;
};

}  // namespace veld::server
