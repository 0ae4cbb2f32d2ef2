// Both clocks of a game window on their own: main time, the byo-yomi periods with their sounds,
// the panel's texts, the report that travels with a move, and running out.
#include "play/game_clock.h"

#include <gtest/gtest.h>

#include "fakes/fake_files.h"
#include "fakes/fake_ports.h"
#include "go/window/go_browser.h"
#include "play/game_harness.h"
#include "protocol/wire.h"
#include "sound/sound_effects.h"

namespace veld {
namespace {

using testing::FakeClockPanel;

// Fixture whose members are built in declaration order, so the clock is made only after the
// window, sound effects and panel it is handed; the recorder captures the sound files the effects
// play.
struct GameClockTest : ::testing::Test {
    testing::FakeSettingsStore settings;
    SoundEffects sounds{settings};
    testing::SoundRecorder recorder{sounds};
    FakeClockPanel panel;
    GoBrowser window;
    GameClock clock{window, sounds, &panel};

    // A shown window, in play, where the user may act: the state in which the tests below expect
    // the user's clock to sound and to time out.
    GameClockTest() {
        window.view.isShown = true;
        window.online.phase = Phase::Playing;
        window.online.mayAct = true;
        window.toPlay = kBlack;
    }

    // Each clockTick stands for one second of the given side's clock, so ticks(30) uses up one
    // 30-second period.
    void ticks(int n, int side = kBlack) {
        for (int i = 0; i < n; ++i) clock.clockTick(side);
    }
};

TEST(ClockText, HoursMinutesSecondsAndNothingBelowZero) {
    EXPECT_EQ(clockText(330), u"00:05:30");
    // 3661 seconds is one hour, one minute and one second; negative input prints as zero.
    EXPECT_EQ(clockText(3661), u"01:01:01");
    EXPECT_EQ(clockText(0), u"00:00:00");
    EXPECT_EQ(clockText(-7), u"00:00:00");
}

TEST_F(GameClockTest, ThirtySecondPeriodsSoundTheirStartAndLastNineSeconds) {
    clock.setTimeControl(0, 30, 3);
    clock.showClock(0);
    // With no main time the row shows the period's seconds and, in brackets, the periods left
    // counting the current one, in red.
    EXPECT_EQ(panel.rows[0], u"00:00:30(3)");
    EXPECT_EQ(panel.colour, kTextRed);
    ticks(30);
    // The start sound plays on a period's first tick, then one sound for each of its last nine
    // seconds; the tick that ends the period moves into period 2 without a sound.
    const std::vector<std::string> firstPeriod = {"12.wav", "9.wav", "8.wav", "7.wav", "6.wav",
                                                  "5.wav",  "4.wav", "3.wav", "2.wav", "1.wav"};
    EXPECT_EQ(recorder.played(), firstPeriod);
    // The middle value is the period in use, not the periods left: period 2 with its full 30
    // seconds.
    EXPECT_EQ(clock.side(kBlack), (GameClock::Side{0, 2, 30}));
    ticks(30);
    clock.showClock(kBlack);
    EXPECT_EQ(panel.rows[0], u"00:00:30(1)");
    recorder.clear();
    // After 60 ticks the third and last period has begun, and its first tick plays a different
    // start sound.
    ticks(1);
    EXPECT_EQ(recorder.played(), std::vector<std::string>{"14.wav"});
}

TEST_F(GameClockTest, TenSecondPeriodsCountFromFive) {
    clock.setTimeControl(0, 10, 1);
    ticks(9);
    // Ten-second periods sound only their last five seconds.
    const std::vector<std::string> expected = {"12.wav", "5.wav", "4.wav",
                                               "3.wav",  "2.wav", "1.wav"};
    EXPECT_EQ(recorder.played(), expected);
}

TEST_F(GameClockTest, TheOpponentsClockAndAHiddenWindowStaySilent) {
    clock.setTimeControl(0, 30, 3);
    window.online.mayAct = false;
    ticks(30);
    window.online.mayAct = true;
    window.view.isShown = false;
    ticks(30);
    EXPECT_TRUE(recorder.played().empty());
}

TEST_F(GameClockTest, MainTimeRunsIntoTheFirstPeriod) {
    clock.setTimeControl(1, 30, 3);
    // showClock(0) refreshes both players' rows, 0 and 2; while main time is left the text is
    // black.
    clock.showClock(0);
    EXPECT_EQ(panel.rows[0], u"00:01:00");
    EXPECT_EQ(panel.rows[2], u"00:01:00");
    EXPECT_EQ(panel.colour, kTextBlack);
    ticks(59);
    EXPECT_EQ(clock.side(kBlack), (GameClock::Side{1, 0, 0}));
    // The report is the main seconds left as a word, then one byte for the period in use, 0 while
    // main time runs.
    EXPECT_EQ(clock.timeReport(kBlack), wordToBytes(1) + std::string(1, '\0'));
    ticks(1);
    // The end of main time enters period 1 with its full 30 seconds.
    EXPECT_EQ(clock.side(kBlack), (GameClock::Side{0, 1, 30}));
    EXPECT_EQ(clock.side(kWhite), (GameClock::Side{60, 0, 0}));  // white's clock stood
}

TEST_F(GameClockTest, AMoveRestartsThePeriodItWasMadeIn) {
    clock.setTimeControl(0, 30, 3);
    ticks(30 + 27);
    EXPECT_EQ(clock.side(kBlack), (GameClock::Side{0, 2, 3}));
    clock.restartPeriod(kBlack);
    EXPECT_EQ(clock.side(kBlack), (GameClock::Side{0, 2, 30}));
    // After the restart the report carries period 2.
    EXPECT_EQ(clock.timeReport(kBlack), wordToBytes(0) + std::string(1, '\2'));
}

TEST_F(GameClockTest, TheLastPeriodRunningOutTimesTheUserOut) {
    clock.setTimeControl(0, 10, 1);
    ticks(9);
    EXPECT_EQ(window.online.phase, Phase::Playing);
    ticks(1);
    EXPECT_EQ(window.online.phase, Phase::TimedOut);
    EXPECT_EQ(clock.timedOut(), kBlack);
}

TEST_F(GameClockTest, TheOpponentRunningOutIsNotClaimedFromHere) {
    clock.setTimeControl(0, 10, 1);
    window.online.mayAct = false;
    // White ticks past the end of its only period while the user may not act.
    ticks(15, kWhite);
    EXPECT_EQ(window.online.phase, Phase::Playing);
    clock.showClock(kWhite);
    // The opponent's clock stops at zero and keeps its period count instead of timing anyone out.
    EXPECT_EQ(panel.rows[2], u"00:00:00(1)");
}

TEST_F(GameClockTest, WithoutByoYomiTheEndOfMainTimeIsTheEnd) {
    clock.setTimeControl(1, 0, 0);
    ticks(60);
    EXPECT_EQ(window.online.phase, Phase::TimedOut);
}

TEST_F(GameClockTest, ACountdownStandsForBothClocksUntilItRunsOut) {
    clock.setTimeControl(1, 30, 3);
    clock.startCountdown(kWhite);
    // Black's ticks run the countdown shown in row 1 while black's main time stays at 60; the
    // 180th tick times out the side the countdown was started for.
    ticks(179);
    clock.showClock(0);
    EXPECT_EQ(panel.rows[1], u"00:00:01");
    EXPECT_EQ(clock.side(kBlack).mainLeft, 60);
    ticks(1);
    EXPECT_EQ(window.online.phase, Phase::TimedOut);
    EXPECT_EQ(clock.timedOut(), kWhite);
}

TEST_F(GameClockTest, AReceivedReportSetsTheMoverAndStartsHisPeriodInFull) {
    clock.setTimeControl(10, 20, 5);
    clock.setClock(kWhite, 0, 4);
    EXPECT_EQ(clock.side(kWhite), (GameClock::Side{0, 4, 20}));
    clock.showClock(kWhite);
    // Period 4 of 5 shows as 2 left: 5 - 4 + 1.
    EXPECT_EQ(panel.rows[2], u"00:00:20(2)");
}

}  // namespace
}  // namespace veld
