// The moment as the servers store it: whole seconds since 1970 (UTC), for record dates, login
// stamps, expulsions and reports.
#pragma once

#include <chrono>
#include <cstdint>

namespace veld::server {

inline std::int64_t unixSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace veld::server
