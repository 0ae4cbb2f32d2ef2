/*
 * Keeps one token bucket per key. When the map is full, buckets that have refilled are purged
 * first, and a new key is refused only if none were.
 */
#include "server/core/keyed_rate_limiter.h"

namespace veld::server {

bool KeyedRateLimiter::tryTake(std::string_view key, TimePoint now) {
    auto it = buckets_.find(std::string(key));
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_)
            std::erase_if(buckets_, [&](auto& item) { return item.second.isFull(now); });
        if (buckets_.size() >= maxKeys_) return false;
        it = buckets_.emplace(std::string(key), RateLimiter(rate_, burst_)).first;
    }
    return it->second.tryTake(now);
}

}  // namespace veld::server
