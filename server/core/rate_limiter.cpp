/*
 * Refills lazily: each call adds elapsed seconds times rate, capped at burst, so no timer is
 * needed; at rate 50 an empty bucket holds 5 tokens 0.1 s later.
 */
#include "server/core/rate_limiter.h"

#include <algorithm>

namespace veld::server {

bool RateLimiter::tryTake(TimePoint now, double cost) {
    // The first call only anchors last_; the bucket starts at burst.
    if (!started_) {
        started_ = true;
        last_ = now;
    }
    if (now > last_) {
        const std::chrono::duration<double> elapsed = now - last_;
        tokens_ = std::min(burst_, tokens_ + elapsed.count() * rate_);
        last_ = now;
    }
    if (tokens_ < cost) return false;
    tokens_ -= cost;
    return true;
}

bool RateLimiter::isFull(TimePoint now) const {
    if (!started_) return true;
    const std::chrono::duration<double> elapsed = now > last_ ? now - last_ : TimePoint::duration{};
    return tokens_ + elapsed.count() * rate_ >= burst_;
}

}  // namespace veld::server
