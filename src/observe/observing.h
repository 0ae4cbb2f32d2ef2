// Watching other people's games. The user opens a game of the game list or of a player (after the
// checks of gameobfilter); a public game is asked of the server at once ("OX"), a private one of
// its players first (peer "OK", relayed between the players, friends only). The server's "OX"
// opens the game on a tab of the observation room (觀戰室) with its position, both clocks and the
// chat state; GamePlay moves it on with the "PG" notices as it does the user's own games. Every
// game window keeps the list of its observers ("PG" "Q", "G6", "G5"), shown in the observer list
// of its room. Also the observer counts of the game list ("GN"), broadcast games ("GX", a record
// that replays by itself) and the start of one from a study record ("GXB"), and the refusals
// other clients answer with (peer "HI").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "go/window/go_browser.h"
#include "go/window/rooms.h"
#include "lobby/game.h"
#include "lobby/user.h"
#include "ports/ports.h"

namespace veld {

class Client;
class ClockPanel;
class GamePlay;
class TextTable;

struct PeerMessage;

namespace wire {
struct GameObservers;
}  // namespace wire

// One row of an observer list: "OB" (the name), "RK", "FROM" and "RESP" (the answer cell).
struct ObserverRow {
    std::u16string name;
    std::u16string rank;
    std::u16string region;
    std::u16string answer;

    bool operator==(const ObserverRow&) const = default;
};

// The observer list of a room: the game room's for the user's own games, the observation room's
// for the games he watches. Rows are in the order the core adds them.
class ObserverListView {
  public:
    virtual ~ObserverListView() = default;
    virtual void clearRows() = 0;
    virtual void addRow(const ObserverRow& row) = 0;
    virtual void removeRow(int index) = 0;
    // The caption of the first column: "OB: " and the number of rows.
    virtual void setCaption(std::u16string_view caption) = 0;
};

// The observation room's controls beyond the views every room has.
class ObservationControls {
  public:
    virtual ~ObservationControls() = default;
    // "播放/停止": only a record that replays by itself (a broadcast game) can be stopped.
    virtual void setPlayStopEnabled(bool enabled) = 0;
};

class Observing {
  public:
    // Open observation windows that have not ended, at most.
    static constexpr int kMaxOpenWatches = 10;
    // How often a user of an ordinary privilege may open the same game.
    static constexpr int kMaxWatchesPerGame = 3;
    // Above this privilege a user may start broadcast games.
    static constexpr int kBroadcastAbovePrivilege = 12;

    // Registers "OX", "G5", "G6", "GN", "GX" and the peer sub-codes "OK" and "HI", and takes the
    // observers of a game ("PG" "Q") from GamePlay.
    Observing(Client& client, Dialogs& dialogs, Shell& shell, GamePlay& play);
    Observing(const Observing&) = delete;
    Observing& operator=(const Observing&) = delete;

    // The rooms' controls (any may be null: nothing is shown there). They must outlive the
    // component or be detached first.
    void attachGameRoom(ObserverListView* observers);
    void attachObservationRoom(ObserverListView* observers, ObservationControls* controls,
                               ClockPanel* clocks);
    // Opens a record text on a new tab of the observation room (the study room's
    // scanAndShowSGFstring); null when the text holds no record. Without one, broadcast games
    // are not shown.
    void setRecordOpener(std::function<GoBrowser*(std::string_view record)> open) {
        openRecord_ = std::move(open);
    }

    // ----- the user -----
    // A double click on a game of the game list, or its pop-up item "觀戰".
    void observeSelectedGame();
    // The player list's pop-up item "觀戰": the game of the selected player.
    void observeSelectedPlayer();
    // "關閉" of the observation room: a watched game is left ("G5"), and the tab closes. False
    // when nothing is shown there.
    bool closeShown();
    // The observation room's chat box: true when the box is to be emptied.
    bool sendChat(std::u16string_view text);
    // "複製單譜As廣播" of a study record: the record becomes a broadcast game ("GXB") and the
    // lobby is shown. Nothing for a user of privilege 12 or below, or a record without both
    // players' names and ranks.
    void broadcastRecord(const GoBrowser& window);

    // ----- checks -----
    // May the user open this game now; a refusal is told (or only beeped), and a game already
    // open is shown instead.
    bool gameobfilter(const GameRef& game);
    // A window of the game open and not ended, in the observation room or the game room: it is
    // shown and true returned.
    bool duplicateob(std::uint16_t gid);
    // The observation room's windows that have not ended.
    int activeWatchnumber() const;

    // ----- observer lists -----
    void addoblist(GoBrowser& window, const UserRef& player);
    void removeoblist(GoBrowser& window, const UserRef& player);
    // The room's list shows the window's observers (nothing when the window is not shown).
    void showoblist(GoBrowser& window);
    // The observers of a window, in the order they came.
    std::vector<UserRef> observersOf(const GoBrowser& window) const;

  private:
    // What the component keeps of a game window beyond the window itself. Game room windows are
    // GamePlay's; their entries are dropped once they have closed.
    struct Watched {
        std::string gameId;  // the window's game, to tell a new window at the same address
        std::vector<UserRef> observers;
    };

    // Asks to watch the game: the server for a public game, else the player `asked` for his
    // permission, passing it on to `other` (who may be the same player).
    void observe(const Tgame& game, const UserRef& asked, const UserRef& other);
    void processOX(std::string_view frame);
    void processObserverChange(std::string_view frame);
    void processObservers(const wire::GameObservers& observers);
    void processGN(std::string_view frame);
    // The client's second: while the lobby is in front, the game list's observer counts are
    // asked for now and then ("GN").
    void tick();
    void processGX(std::string_view frame);
    void processOK(const PeerMessage& message);
    void processHI(const PeerMessage& message);
    // The window came to the front of its room.
    void windowShown(GoBrowser& window, Room room);

    Watched& watched(const GoBrowser& window);
    // Forgets the windows that are in no room any more.
    void prune();
    // The list view of the room the window is shown in; null when it is shown in neither.
    ObserverListView* listOf(const GoBrowser& window) const;
    static std::u16string caption(std::size_t rows);
    static ObserverRow rowOf(const Tuser& user);
    std::uint16_t myUid() const;

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    GamePlay& play_;
    Rooms& rooms_;
    const TextTable& texts_;
    ObserverListView* gameRoomList_ = nullptr;
    ObserverListView* observationList_ = nullptr;
    ObservationControls* controls_ = nullptr;
    ClockPanel* clocks_ = nullptr;
    std::function<GoBrowser*(std::string_view)> openRecord_;
    std::map<const GoBrowser*, Watched> watched_;
    // Private games whose players the user asked to let him watch: only their permission opens
    // a game, never one a client sends unasked.
    std::set<std::uint16_t> permissionsAsked_;
    // Seconds since the observer counts were last asked for.
    int secondsSinceCounts_ = 0;
};

}  // namespace veld
