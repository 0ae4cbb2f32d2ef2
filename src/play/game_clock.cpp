/*
 * Keeps each side's main time and byo-yomi period in a Side, spends one second of the named side
 * per clockTick, and writes hh:mm:ss texts to the optional ClockPanel. setTimeControl comes first,
 * since period refills and the step to the next period read the terms it sets. While a countdown
 * runs, every tick goes to it instead of to either side, and once the phase is TimedOut ticks
 * change nothing.
 */
#include "play/game_clock.h"

#include <algorithm>
#include <cstdio>

#include "go/window/go_browser.h"
#include "sound/sound_effects.h"
#include "wire/messages/play.h"

namespace veld {

namespace {

std::u16string decimal(int n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

// The sound of the first three periods as each begins; later periods have none.
void playPeriodStart(SoundEffects& sounds, int period) {
    static constexpr Sound kPeriodSounds[] = {Sound::Period1, Sound::Period2, Sound::Period3};
    if (period >= 1 && period <= 3) sounds.play(kPeriodSounds[period - 1]);
}

// The spoken count of the last seconds of a period: from 5 in a 10-second period, from 9 in a
// longer one.
void playSecondsLeft(SoundEffects& sounds, int periodSeconds, int left) {
    // In a 10-second period the count starts at 5, in a longer one at 9, and a shorter one speaks
    // nothing; with 30-second periods, left 3 plays the sound two places after Count1.
    const int from = periodSeconds == 10 ? 5 : periodSeconds > 10 ? 9 : 0;
    if (left < 1 || left > from) return;
    sounds.play(static_cast<Sound>(static_cast<int>(Sound::Count1) + left - 1));
}

}  // namespace

std::u16string clockText(int seconds) {
    const int s = std::max(seconds, 0);
    char text[32];
    // Negative seconds show as zero; 3725 gives 01:02:05, and hours past 99 simply print more
    // digits.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return {text, text + std::char_traits<char>::length(text)};
}

GameClock::GameClock(GoBrowser& window, SoundEffects& sounds, ClockPanel* panel)
    : window_(window), sounds_(sounds), panel_(panel) {}

void GameClock::setTimeControl(int mainMinutes, int periodSeconds, int periods) {
    periodSeconds_ = periodSeconds;
    periodCount_ = periods;
    // With main time, or with no periods at all, both sides start in main time; setTimeControl(0,
    // 30, 3) instead starts each side at Side{0, 1, 30}, and with neither main time nor periods
    // clockTick changes nothing.
    const Side start =
        mainMinutes > 0 || periods == 0 ? Side{mainMinutes * 60, 0, 0} : Side{0, 1, periodSeconds};
    black_ = white_ = start;
}

void GameClock::setClock(int side, int mainSeconds, int period) {
    sideOf(side) = {mainSeconds, period, periodSeconds_};
}

void GameClock::restartPeriod(int side) {
    Side& s = sideOf(side);
    if (s.period > 0) s.periodLeft = periodSeconds_;
}

std::string GameClock::timeReport(int side) {
    const Side& s = sideOf(side);
    wire::TimeReport report;
    // Values are clamped into the report's field widths: 70000 seconds travels as 65535, a
    // negative count as 0.
    report.mainSeconds = static_cast<std::uint16_t>(std::clamp(s.mainLeft, 0, 0xFFFF));
    report.period = static_cast<std::uint8_t>(std::clamp(s.period, 0, 0xFF));
    return report.encode();
}

void GameClock::startCountdown(int colour) {
    countdownColour_ = colour;
    if (colour != 0) {
        countdownLeft_ = kCountdownSeconds;
    } else if (window_.view.isShown && panel_) {
        panel_->setClockText(1, u"");
    }
}

// The user's own time is up: the loss is claimed from the next tick on.
void GameClock::runOut() {
    // Only the user's own clock claims a loss; an opponent's clock that runs out here changes
    // nothing.
    if (!window_.online.mayAct) return;
    timedOutColour_ = window_.toPlay;
    window_.online.phase = Phase::TimedOut;
}

void GameClock::clockTick(int side) {
    if (window_.online.phase == Phase::TimedOut) return;
    if (countdownColour_ != 0) {
        if (--countdownLeft_ <= 0) {
            timedOutColour_ = countdownColour_;
            countdownColour_ = 0;
            window_.online.phase = Phase::TimedOut;
        }
        return;
    }
    const bool mine = window_.online.mayAct && window_.view.isShown;
    Side& s = sideOf(side);
    if (s.period > 0) {
        if (mine && s.periodLeft == periodSeconds_) playPeriodStart(sounds_, s.period);
        if (--s.periodLeft <= 0) {
            // With 3 periods, running out of period 3 ends the time; earlier periods pass to the
            // next one, refilled.
            if (s.period < periodCount_) {
                ++s.period;
                s.periodLeft = periodSeconds_;
            } else {
                runOut();
            }
        } else if (mine) {
            playSecondsLeft(sounds_, periodSeconds_, s.periodLeft);
        }
    } else if (s.mainLeft > 0) {
        if (--s.mainLeft == 0) {
            if (periodCount_ != 0) {
                s.period = 1;
                s.periodLeft = periodSeconds_;
            } else {
                runOut();
            }
        }
    }
}

std::u16string GameClock::sideText(const Side& s) const {
    if (s.period == 0) return clockText(s.mainLeft);
    // The bracket counts the periods left including this one: period 1 of 3 with 25 seconds shows
    // 00:00:25(3).
    return clockText(s.periodLeft) + u"(" + decimal(periodCount_ - s.period + 1) + u")";
}

void GameClock::showClock(int side) {
    if (!window_.view.isShown || !panel_) return;
    panel_->setClockColour(black_.period > 0 || white_.period > 0 ? kTextRed : kTextBlack);
    if (window_.online.phase == Phase::SearchRecord) return;
    if (countdownColour_ != 0 && countdownLeft_ >= 0) {
        panel_->setClockText(1, clockText(countdownLeft_));
        return;
    }
    if (side >= 0) panel_->setClockText(0, sideText(black_));
    if (side <= 0) panel_->setClockText(2, sideText(white_));
}

}  // namespace veld
