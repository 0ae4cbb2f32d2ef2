// The login throttle on a clock the test moves. Every admitted attempt counts as failed until
// it succeeds.
#include <gtest/gtest.h>

#include <optional>

#include "server/auth/login_throttle.h"

namespace veld::server {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using Wait = std::optional<milliseconds>;

ThrottlePolicy policy() {
    ThrottlePolicy p;
    p.freeAccountFailures = 2;
    p.freeAddressFailures = 4;
    p.firstDelay = 100ms;
    p.maxDelay = 1000ms;
    p.forgetAfter = 60s;
    return p;
}

TEST(LoginThrottle, DelaysDoublePerFailurePastTheFreeOnesUpToTheCeiling) {
    LoginThrottle throttle(policy());
    TimePoint now{};
    std::vector<long> waits;
    for (int i = 0; i < 9; ++i) {
        const Wait wait = throttle.admit("alice", "10.0.0.1", now);
        ASSERT_TRUE(wait);
        waits.push_back(wait->count());
        now += *wait;
    }
    EXPECT_EQ(waits, (std::vector<long>{0, 0, 0, 100, 200, 400, 800, 1000, 1000}));

    // The ninth was right: the pair is cleared, and the address takes back that one attempt
    // only (8 failures, 4 free: 800 ms).
    throttle.succeeded("alice", "10.0.0.1");
    EXPECT_EQ(throttle.admit("alice", "10.0.0.1", now), Wait(800ms));
}

// Somebody guessing alice's password does not hold her up when she logs in from elsewhere.
TEST(LoginThrottle, TheOwnerFromAnotherAddressIsNotHeldUp) {
    LoginThrottle throttle(policy());
    TimePoint now{};
    for (int i = 0; i < 20; ++i) throttle.admit("alice", "10.6.6.6", now);
    EXPECT_EQ(throttle.admit("alice", "10.0.0.1", now), Wait(0ms));
}

// Attempts made in parallel see each other: each one waits for the one before it and longer
// than it, and one whose turn would come past the ceiling is refused at once, so that many
// connections do not guess faster than one.
TEST(LoginThrottle, ParallelAttemptsTakeTurnsUpToTheCeilingAndQuietTimeForgets) {
    LoginThrottle throttle(policy());
    TimePoint now{};
    std::vector<Wait> waits;
    for (int i = 0; i < 7; ++i) waits.push_back(throttle.admit("alice", "10.0.0.1", now));
    EXPECT_EQ(waits, (std::vector<Wait>{0ms, 0ms, 0ms, 100ms, 300ms, 700ms, std::nullopt}));
    // Other accounts from the same address wait behind them too (the address counts).
    EXPECT_EQ(throttle.admit("bob", "10.0.0.1", now), Wait(900ms));
    EXPECT_EQ(throttle.admit("carol", "10.0.0.1", now), std::nullopt);
    EXPECT_EQ(throttle.admit("alice", "10.0.0.1", now + 61s), Wait(0ms));
}

TEST(LoginThrottle, CountsAnAddressAcrossAccountsAndSuccessDoesNotClearIt) {
    LoginThrottle throttle(policy());
    TimePoint now{};
    for (int i = 0; i < 6; ++i) throttle.admit("", "10.0.0.1", now);  // unknown names
    throttle.succeeded("mallory", "10.0.0.1");
    EXPECT_EQ(throttle.admit("", "10.0.0.1", now), Wait(200ms));
    EXPECT_EQ(throttle.admit("", "10.0.0.2", now), Wait(0ms));
}

TEST(LoginThrottle, TracksABoundedNumberOfKeys) {
    ThrottlePolicy p = policy();
    p.maxEntries = 3;
    p.freeAddressFailures = 0;
    LoginThrottle throttle(p);
    TimePoint now{};
    for (int i = 0; i < 5; ++i) throttle.admit("", "10.0.0." + std::to_string(i), now);
    EXPECT_EQ(throttle.admit("", "10.0.0.2", now), Wait(100ms));
    EXPECT_EQ(throttle.admit("", "10.0.0.4", now), Wait(0ms)) << "not tracked: the table was full";
    EXPECT_EQ(throttle.admit("", "10.0.0.4", now + 61s), Wait(0ms));
    EXPECT_EQ(throttle.admit("", "10.0.0.4", now + 61s), Wait(100ms)) << "room after forgetting";
}

}  // namespace
}  // namespace veld::server
