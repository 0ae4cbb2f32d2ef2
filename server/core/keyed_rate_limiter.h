// Token buckets per key (an address, an account name), for as many keys as a flood may name
// without growing memory: a bucket that has filled up again is forgotten, and while `maxKeys`
// buckets are in use a new key is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/core/rate_limiter.h"

namespace veld::server {

class KeyedRateLimiter {
  public:
    KeyedRateLimiter(double rate, double burst, std::size_t maxKeys = 10000)
        : rate_(rate), burst_(burst), maxKeys_(maxKeys) {}

    // Takes one token of the key's bucket; false when it is empty or no bucket can be had.
    bool tryTake(std::string_view key, TimePoint now);

  private:
    double rate_;
    double burst_;
    std::size_t maxKeys_;
    std::unordered_map<std::string, RateLimiter> buckets_;
};

}  // namespace veld::server
