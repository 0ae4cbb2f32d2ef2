// A token bucket: `rate` tokens per second on average, bursts of up to `burst` tokens.
#pragma once

#include "server/core/scheduler.h"

namespace veld::server {

class RateLimiter {
  public:
    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst), tokens_(burst) {}
    // Takes `cost` tokens (one event, or its bytes); false, taking none, when the bucket holds
    // fewer (the event exceeds the rate).
    bool tryTake(TimePoint now, double cost = 1.0);
    // True when the bucket would be full at `now`: it remembers nothing worth keeping.
    bool isFull(TimePoint now) const;

  private:
    double rate_;
    double burst_;
    double tokens_;
    TimePoint last_{};
    bool started_ = false;
};

}  // namespace veld::server
