// The user's own games on the game server: "G9" opens a game window on a tab of the game room
// (對局室), the server's "PG" notices move it on (moves, passes, chat, pictures, a player back,
// the result), the user's clicks, passes, chat and pictures go out, both clocks run on the
// client's one-second tick, and "PC" changes the players' attributes. The end of a game: the
// count after three passes and adjournment, settled with the other player through peer "PG"
// messages; an opponent who leaves the server ("WX") and comes back ("PG" "T", "OY" for the
// user himself); the result ("PG" "R") and the end of any game ("G0"). The desktop's game room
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
#include "wire/messages/play.h"

namespace veld {

class Client;

struct PeerMessage;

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
    // The caption of the count button: "點空" while marking, "確定" while confirming.
    virtual void setCountCaption(std::u16string_view caption) = 0;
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
    // Registers the handlers of "G9", "PG", "PC", "GA", "G0" and "OY" and the peer sub-codes
    // "PG" and "GK", and follows the client's tick and the players who leave.
    GamePlay(Client& client, Dialogs& dialogs, Shell& shell);
    GamePlay(const GamePlay&) = delete;
    GamePlay& operator=(const GamePlay&) = delete;
    ~GamePlay() override;

    // The game room's controls (both may be null: nothing is shown); they must outlive the
    // component or be detached first.
    void attach(GameRoomControls* controls, ClockPanel* clocks);
    // Decides whether a game begins with its sound (true half of the time by default).
    void setCoinToss(std::function<bool()> toss) { coinToss_ = std::move(toss); }
    // Saves an ended game's window into the folder of finished games; none: nothing is saved.
    void setGameSaver(std::function<void(GoBrowser&)> save) { saveGame_ = std::move(save); }

    // ----- the user -----
    // A mouse button on the game room's board picture, over the window shown there.
    void mouseDown(const BoardGeometry& geometry, MouseButton button, PixelPoint at);
    // "虛手": the shown game's pass, when the user may act in it.
    void pass();
    // "投降": after the user's Yes, the shown game's loss by resignation is sent.
    void resign();
    // "打掛": after the user's Yes, the shown game's adjournment is asked of the opponent; in a
    // game too short for it, and the opponent away, the offer to end it without a result.
    void adjourn();
    // "點空" while marking dead stones: the count, and after the user's Yes it goes to the other
    // player. "確定" while confirming the other's count: the count is accepted.
    void count();
    // "復原" while marking: the last dead mark undone. While confirming: an objection, or once
    // both have counted, the agreed result, the count handed to judgement or the game ended.
    void undo();
    // The chat box of the game room: true when the line went out and the box is to be emptied.
    bool sendChat(std::u16string_view text);
    // A chat line of the window's game from the user (localUid), checked as the game room's.
    bool sendChat(const GoBrowser& window, std::u16string_view text);
    // "允許發言": observers of the shown game may chat or not.
    void allowChat(bool allowed);
    // "顯示對話": the shown game's chat is shown or hidden.
    void showChat(bool shown);
    // "表情": a picture for the shown game; false when nothing was sent.
    bool sendEmoticon(int picture);
    // "關閉": the shown window closes once its game has ended; false when it did not.
    bool closeShown();
    // The timer's second: both clocks of every game window of the game room, and the clock of
    // the side to move in every ordinary game ("R") watched in the observation room.
    void tick();

    // ----- windows -----
    void enterState(GoBrowser& window, Role role);
    void enterStatex(GoBrowser& window, Phase phase);
    // The clocks of a game window; null for any other window.
    GameClock* clockOf(const GoBrowser& window) const;
    // The game window of the game room or the observation room with this game id that has not
    // ended (findGobrowserxBygid), or ended too (findGbBygid); null when none.
    GoBrowser* findGame(std::uint16_t gid, bool endedToo = false) const;

    // ----- games watched (the observation room keeps them) -----
    // A watched game's window, its record played up to the position received, follows its game
    // from now on: its clocks (shown on the panel) and the side to move, which the last stone
    // gives. The window must be forgotten before it is destroyed.
    GameClock& watchGame(GoBrowser& window, const UserRef& black, const UserRef& white,
                         ClockPanel* panel);
    // The component lets go of a window that is about to close.
    void forget(const GoBrowser& window) { games_.erase(&window); }
    // Whoever keeps the observer lists receives the observers of a game ("PG" "Q").
    void setObserversListener(std::function<void(const wire::GameObservers&)> listener) {
        observersListener_ = std::move(listener);
    }

    // ----- teaching rooms (the teaching component keeps them) -----
    // "G9" naming the user as both black and white: his teaching room has opened. The window is
    // made (an empty 19 x 19 record, the user on both sides and to move, the teaching event) and
    // put on a tab of the game room; the listener does the rest.
    void setRoomListener(std::function<void(GoBrowser&)> listener) {
        roomListener_ = std::move(listener);
    }
    // A move of a teaching board ("XY02") received: played as the game room plays received
    // moves, without clocks. False when the point cannot take it.
    bool playBoardMove(GoBrowser& window, int x, int y, int colour) {
        return processPlayAt(window, x, y, colour, 0, 0);
    }
    // A left click on the observation room's board: only a teaching board, handed to the user or
    // played on by him, takes it.
    void observationMouseDown(const BoardGeometry& geometry, PixelPoint at);

  private:
    // The peer message that refuses an adjournment; it carries nothing more.
    static constexpr std::string_view kAdjournmentRefused = "GK";

    // What the component keeps of each game window it opened.
    struct GameSession {
        std::unique_ptr<GameClock> clock;
        // The players. One who left the server stays here; one who comes back takes his place.
        UserRef black, white;
        int countRounds = 0;      // how often the user has counted or objected
        int adjournRequests = 0;  // adjournments the user asked for
        int awayCount = 0;        // how often a player of the game left the server
        // Black's and white's count of the game, result codes padded to 7 bytes.
        std::string blackCount, whiteCount;
        bool countSent = false;       // the user's count waits for the other's answer
        bool adjournPending = false;  // the user's adjournment request waits for its answer
        // In a watched game: the side to move, whose clock runs. (The window's toPlay follows
        // the position the observer looks at.)
        int toMove = kBlack;
    };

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
    // A teaching board's edit goes to the rest of its room ("YZ").
    void teachBroadcast(GoBrowser& window, std::string_view command) override;

    // game_start.cpp
    void processG9(std::string_view frame);
    void openTeachingRoom(std::uint16_t gid, const UserRef& me);
    // Who moves first and with which colour the user plays.
    void setPlayers(GoBrowser& window, const Tuser& black);
    UserRef localPlayerOf(const UserRef& black, const UserRef& white) const;
    // The players, the names and ranks, komi and handicap of a new game window, and its clocks.
    GameSession& setUpGame(GoBrowser& window, std::uint16_t gid, char kind, const UserRef& black,
                           const UserRef& white, const UserRef& local, int komiDigit, int handicap);
    // The tab caption of a game: the opponent's name.
    std::u16string captionOf(const GoBrowser& window) const;
    // game_messages.cpp
    void processPG(std::string_view frame);
    void receiveMove(std::string_view message);
    bool processPlayAt(GoBrowser& window, int x, int y, int colour, int mainSeconds, int period);
    void processGP(GoBrowser& window, std::uint16_t uid);
    void playerBack(GoBrowser& window, std::uint16_t uid);
    void chatLine(std::string_view message);
    // "PG" "R".
    void gameEnded(GoBrowser& window, const wire::GameResult& result);
    // The third pass in a row: white's client counts, black's waits; an observer is told.
    void countingBegins(GoBrowser& window);
    // game_counting.cpp
    // The notice of the user's part in counting: to mark the dead stones, or to wait.
    void countingNotice(GoBrowser& window);
    // The user objects to the other's count and counts himself.
    void object(GoBrowser& window, GameSession& game);
    // Peer "PG" from the other player of a game of the user's.
    void processPeerPG(const PeerMessage& message);
    void countReceived(GoBrowser& window, GameSession& game);
    void objectionReceived(GoBrowser& window, GameSession& game);
    // A move while counting: the count is given up and the game goes on.
    void countAbandoned(GoBrowser& window);
    // game_ending.cpp
    void adjournmentAsked(GoBrowser& window);
    void adjournmentRefused(const PeerMessage& message);
    void processG0(std::string_view frame);
    // The players' records after a decided result that counts for them.
    void countResult(const Tgame& game, const wire::GameEnded::Decided& decided);
    // opponent_away.cpp
    // "WX": the games of a player who left the server.
    void playerLeft(const Tuser& user);
    void opponentAway(GoBrowser& window, GameSession& game, const Tuser& user);
    // A player of the game back on the server under a new uid takes his place in it again.
    void playerRejoined(GoBrowser& window, GameSession& game, const UserRef& player);
    void processOY(std::string_view frame);
    void resumeGame(GoBrowser& window, GameSession& game, const wire::GamePosition& position);
    // player_changes.cpp
    void processPC(std::string_view frame);
    void assessRank(const UserRef& user, std::string_view data);
    void changePrivilege(std::uint16_t privilege);

    void setButton(PlayButton button, bool enabled);
    GameSession* sessionOf(const GoBrowser& window);
    static std::uint16_t gidOf(const GoBrowser& window);
    // The user's colour in a game window.
    static int ownColour(const GoBrowser& window);
    // The peer message to the other player of the window's game: "PG" + letter + gid.
    void signalOpponent(const GoBrowser& window, char letter);
    // The loss on time of a colour claimed, again on every tick until the game ends.
    void timeout(GoBrowser& window, int colour);
    void sendResult(GoBrowser& window, std::string_view result);
    void sendGameEnd(const GoBrowser& window);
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
    std::function<void(GoBrowser&)> saveGame_;
    std::function<void(const wire::GameObservers&)> observersListener_;
    std::function<void(GoBrowser&)> roomListener_;
    // The game windows this component opened, and the windows of games watched.
    std::map<const GoBrowser*, GameSession> games_;
};

}  // namespace veld
