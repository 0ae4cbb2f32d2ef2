#include "server/core/server_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "server/core/rate_limiter.h"

namespace veld::server {

namespace {

// A flood would make as many lines as it sends requests: beyond 50 lines a second (bursts of
// 200) lines are counted, and the count is written before the next line that is let through.
constexpr double kLinesPerSecond = 50;
constexpr double kLineBurst = 200;

std::string stampNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return stamp;
}

void write(std::string line) {
    // A client's bytes never start a line of their own or steer the terminal.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void logEvent(std::string_view event, std::string_view address, std::string_view detail) {
    static std::mutex mutex;
    static RateLimiter lines(kLinesPerSecond, kLineBurst);
    static unsigned long leftOut = 0;
    const std::lock_guard lock(mutex);
    if (!lines.tryTake(std::chrono::steady_clock::now())) {
        ++leftOut;
        return;
    }
    const std::string stamp = stampNow();
    if (leftOut > 0) {
        write(stamp + " " + std::to_string(leftOut) + " more lines left out");
        leftOut = 0;
    }
    std::string line = stamp;
    line.append(" ").append(event).append(" from ").append(address);
    if (!detail.empty()) line.append(": ").append(detail);
    write(std::move(line));
}

}  // namespace veld::server
