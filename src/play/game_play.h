// The user's own games on the game server: "G9" opens a game window on a tab of the game room
// (對局室), the server's "PG" notices move it on (moves, passes, chat, pictures, a player back,
// the result), the user's clicks, passes, chat and pictures go out, both clocks run on the
// client's one-second tick, and "PC" changes the players' attributes. The desktop's game room
// page gives the controls (GameRoomControls, ClockPanel) and shows the room's views.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "go/window/board_mouse.h"
#include "go/window/go_browser.h"
#include "go/window/rooms.h"
#include "lobby/user.h"
#include "play/game_clock.h"
#include "ports/ports.h"

namespace veld {

class Client;

namespace wire {
struct GameStart;
}  // namespace wire

// A user whose privilege is this or below may not speak.
inline constexpr std::uint16_t kMutedPrivilege = 3;

// The buttons of the game room's play bar.
enum class PlayButton : std::uint8_t {
    Pass,      // "虛手"
    Adjourn,   // "打掛"
    Resign,    // "投降"
    Count,     // "點空" (captioned "確定" while confirming a count)
    Undo,      // "復原"
    Emoticon,  // "表情"
    Close,     // "關閉"
};

// The game room's controls beyond the views every room has.
class GameRoomControls {
  public:
    virtual ~GameRoomControls() = default;
    virtual void setButtonEnabled(PlayButton button, bool enabled) = 0;
    // The navigation bar under the board: shown for an ended game, hidden while one is played.
    virtual void setNavigationVisible(bool visible) = 0;
    // The check mark of "允許發言" in the chat menu.
    virtual void checkChatAllowed(bool checked) = 0;
    // The menu of a game window at the pixel of the board picture, its information lines first.
    virtual void showGameMenu(GoBrowser& window, PixelPoint at,
                              std::span<const std::u16string> information) = 0;
};

class GamePlay final : private BoardMouseHost, private GameBoardHost, private BoardSender {
  public:
    // Registers the handlers of "G9", "PG", "PC" and "GA" and follows the client's tick.
    GamePlay(Client& client, Dialogs& dialogs, Shell& shell);
    GamePlay(const GamePlay&) = delete;
    GamePlay& operator=(const GamePlay&) = delete;
    ~GamePlay() override;

    // The game room's controls (both may be null: nothing is shown); they must outlive the
    // component or be detached first.
    void attach(GameRoomControls* controls, ClockPanel* clocks);
    // Decides whether a game begins with its sound (true half of the time by default).
    void setCoinToss(std::function<bool()> toss) { coinToss_ = std::move(toss); }

    // ----- the user -----
    // A mouse button on the game room's board picture, over the window shown there.
    void mouseDown(const BoardGeometry& geometry, MouseButton button, PixelPoint at);
    // "虛手": the shown game's pass, when the user may act in it.
    void pass();
    // "投降": after the user's Yes, the shown game's loss by resignation is sent.
    void resign();
    // The chat box of the game room: true when the line went out and the box is to be emptied.
    bool sendChat(std::u16string_view text);
    // "允許發言": observers of the shown game may chat or not.
    void allowChat(bool allowed);
    // "顯示對話": the shown game's chat is shown or hidden.
    void showChat(bool shown);
    // "表情": a picture for the shown game; false when nothing was sent.
    bool sendEmoticon(int picture);
    // "關閉": the shown window closes once its game has ended; false when it did not.
    bool closeShown();
    // The timer's second: both clocks of every game window of the game room.
    void tick();

    // ----- windows -----
    void enterState(GoBrowser& window, Role role);
    void enterStatex(GoBrowser& window, Phase phase);
    // The clocks of a game window; null for any other window.
    GameClock* clockOf(const GoBrowser& window) const;
    // The game window of the game room or the observation room with this game id that has not
    // ended (findGobrowserxBygid), or ended too (findGbBygid); null when none.
    GoBrowser* findGame(std::uint16_t gid, bool endedToo = false) const;

  private:
    // BoardMouseHost
    void playClickSound() override;
    void showStudyMenu(GoBrowser&, PixelPoint) override {}
    void setTabIcon(GoBrowser& window, int icon) override;
    // GameBoardHost
    void showGameMenu(GoBrowser& window, PixelPoint at,
                      std::span<const std::u16string> information) override;
    ByoYomiTerms byoYomi(const GoBrowser& window) const override;
    std::u16string ownName() const override;
    void stopCountdown(GoBrowser& window) override;
    void setPassEnabled(GoBrowser& window, bool enabled) override;
    // BoardSender
    void sendToServer(std::string_view text) override;
    void sendToOpponent(const GoBrowser& window, std::string_view body) override;
    // The windows of this component are games, never teaching rooms.
    void teachBroadcast(GoBrowser&, std::string_view) override {}

    // game_start.cpp
    void processG9(std::string_view frame);
    // Who moves first and with which colour the user plays.
    void setPlayers(GoBrowser& window, const Tuser& black);
    UserRef localPlayerOf(const UserRef& black, const UserRef& white) const;
    // game_messages.cpp
    void processPG(std::string_view frame);
    void receiveMove(std::string_view message);
    bool processPlayAt(GoBrowser& window, int x, int y, int colour, int mainSeconds, int period);
    void processGP(GoBrowser& window, std::uint16_t uid);
    void playerBack(GoBrowser& window, std::uint16_t uid);
    void chatLine(std::string_view message);
    void gameEnded(GoBrowser& window, std::string_view result);
    // The notice of a third pass in a row; counting itself follows it.
    void countingBegins(GoBrowser& window);
    // player_changes.cpp
    void processPC(std::string_view frame);
    void assessRank(const UserRef& user, std::string_view data);
    void changePrivilege(std::uint16_t privilege);

    void setButton(PlayButton button, bool enabled);
    // The loss on time of a colour claimed, again on every tick until the game ends.
    void timeout(GoBrowser& window, int colour);
    void sendResult(GoBrowser& window, std::string_view result);
    char scoreFlag(const GoBrowser& window) const;
    GoBrowser* shownGame() const;
    std::u16string nameOf(const GoBrowser& window, int colour) const;

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    Rooms& rooms_;
    const TextTable& texts_;
    GameRoomControls* controls_ = nullptr;
    ClockPanel* clockPanel_ = nullptr;
    BoardMouse mouse_;
    std::function<bool()> coinToss_;
    // The clocks of the game windows this component opened, by window.
    std::map<const GoBrowser*, std::unique_ptr<GameClock>> clocks_;
};

}  // namespace veld
