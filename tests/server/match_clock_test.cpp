// One side's clock by the server's count: main time, then byo-yomi periods that restart with
// each move and are used up when they run out.
#include "server/game/match_clock.h"

#include <gtest/gtest.h>

namespace veld::server {
namespace {

using namespace std::chrono_literals;
using Duration = MatchClock::Duration;

wire::Terms terms(int mainMinutes, int periods, int periodSeconds) {
    wire::Terms t;
    t.mainMinutes = mainMinutes;
    t.periods = periods;
    t.periodSeconds = periodSeconds;
    return t;
}

TEST(MatchClock, CountsMainTimeThenPeriodsThatRestartWithEachMove) {
    struct Step {
        Duration thought;
        bool moved;
        wire::TimeReport report;
        Duration left;
    };
    struct Case {
        const char* name;
        wire::Terms terms;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"main time rounds up",
         terms(1, 2, 10),
         {{400ms, true, {60, 0}, 79600ms}, {59100ms, true, {1, 0}, 20500ms}}},
        {"main time over, then a period used up",
         terms(1, 2, 10),
         {{65s, true, {0, 1}, 20s}, {15s, true, {0, 2}, 10s}, {9s, false, {0, 2}, 1s}}},
        {"main time 0 starts in the first period", terms(0, 1, 10), {{0s, false, {0, 1}, 10s}}},
        {"the last period stops at zero", terms(0, 2, 10), {{25s, false, {0, 2}, 0s}}},
        {"without byo-yomi main time is all",
         terms(1, 3, 0),
         {{30s, true, {30, 0}, 30s}, {40s, false, {0, 0}, 0s}}},
    };
    for (const Case& k : cases) {
        MatchClock clock(k.terms);
        EXPECT_TRUE(clock.timed()) << k.name;
        for (const Step& s : k.steps) {
            clock.spend(s.thought);
            if (s.moved) clock.restartPeriod();
            EXPECT_EQ(clock.report(), s.report) << k.name;
            EXPECT_EQ(clock.left(), s.left) << k.name;
        }
    }
}

TEST(MatchClock, NoMainTimeAndNoByoYomiIsAGameWithoutAClock) {
    for (const wire::Terms& t : {terms(0, 0, 30), terms(0, 3, 0)}) {
        MatchClock clock(t);
        EXPECT_FALSE(clock.timed());
        clock.spend(1000h);
        EXPECT_EQ(clock.left(), Duration::max());
    }
}

}  // namespace
}  // namespace veld::server
