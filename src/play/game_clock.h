// The two clocks of a game window: main time, then Japanese byo-yomi (a period starts again in
// full with every move; one that runs out is used up), and the countdown of 180 seconds that
// counting and an absent opponent run. The window drives them through GameClockHooks; the game
// room's one-second tick moves the side to play.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "go/window/room_ports.h"

namespace veld {

class GoBrowser;
class SoundEffects;

// The clock cells of the game room's player panel: row 0 black, row 1 the countdown, row 2 white.
class ClockPanel {
  public:
    virtual ~ClockPanel() = default;
    virtual void setClockText(int row, std::u16string_view text) = 0;
    // Red while either side is in byo-yomi, black otherwise.
    virtual void setClockColour(std::uint32_t colour) = 0;
};

// Seconds as "hh:mm:ss"; 0 and below as "00:00:00".
std::u16string clockText(int seconds);

class GameClock final : public GameClockHooks {
  public:
    static constexpr int kCountdownSeconds = 180;

    struct Side {
        int mainLeft = 0;    // seconds of main time left
        int period = 0;      // the byo-yomi period in progress, 1..periodCount; 0 in main time
        int periodLeft = 0;  // seconds left in that period

        bool operator==(const Side&) const = default;
    };

    // The window, the sounds and the panel (null: nothing shown) must outlive the clock.
    GameClock(GoBrowser& window, SoundEffects& sounds, ClockPanel* panel);

    // The terms of the game. With no main time both sides start in their first period at once:
    // players who agreed on byo-yomi expect the clock to run from the first move.
    void setTimeControl(int mainMinutes, int periodSeconds, int periods);
    // A side's clock from the time report of its move: its period starts in full.
    void setClock(int side, int mainSeconds, int period);
    // The seconds left in the side's period, as a game paused and resumed kept them.
    void setPeriodLeft(int side, int seconds) { sideOf(side).periodLeft = seconds; }
    // The side's period, if it is in one, starts again in full.
    void restartPeriod(int side) override;
    // The three bytes of the side's clock that travel with its move.
    std::string timeReport(int side) override;
    void refreshClocks() override { showClock(0); }

    // The countdown of counting or of an absent opponent for a colour; 0 stops it.
    void startCountdown(int colour);
    // One second of the side to play. The countdown, while it runs, stands for both clocks. When
    // the user's own last period runs out, the window's phase becomes TimedOut and timedOut()
    // names the colour that lost.
    void clockTick(int side);
    // The panel for side 1 (black), -1 (white) or 0 (both), when the window is shown.
    void showClock(int side);

    const Side& side(int colour) const { return colour > 0 ? black_ : white_; }
    int periodSeconds() const { return periodSeconds_; }
    int periodCount() const { return periodCount_; }
    int countdownColour() const { return countdownColour_; }
    int countdownLeft() const { return countdownLeft_; }
    int timedOut() const { return timedOutColour_; }

  private:
    Side& sideOf(int colour) { return colour > 0 ? black_ : white_; }
    void runOut();
    std::u16string sideText(const Side& s) const;

    GoBrowser& window_;
    SoundEffects& sounds_;
    ClockPanel* panel_;
    int periodSeconds_ = 0;
    int periodCount_ = 0;
    Side black_, white_;
    int countdownColour_ = 0;
    int countdownLeft_ = 0;
    int timedOutColour_ = 0;
};

}  // namespace veld
