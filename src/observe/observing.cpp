/*
 * Lets the user watch other players' games and keeps each game window's observer list. The user's
 * commands pass gameobfilter, then observe asks the server or the players by peer message. The
 * answers arrive through the dispatcher, the peer router and GamePlay and open or update windows
 * in the rooms. watched_ keys the observer lists by window address and checks them against the
 * window's game id, so a reused address starts empty. prune drops entries whose window is in no
 * room. Rows added to a list view follow the order of the observers vector, so a vector index is
 * also a row index.
 */
#include "observe/observing.h"

#include <algorithm>
#include <unordered_set>

#include "client/client.h"
#include "play/game_clock.h"
#include "play/game_play.h"
#include "protocol/codepage.h"
#include "protocol/frame_fields.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/observe.h"
#include "wire/messages/peer.h"
#include "wire/messages/play.h"
#include "wire/messages/teaching.h"

namespace veld {

namespace {

// Above this privilege a user may open a game as often as he likes, and even one that has ended.
constexpr int kUnlimitedWatchingAbove = 9;
// The checks use <=, so privilege 10 may open a game without the per-game limit but not an ended
// one, while 11 and above may do both.
constexpr int kEndedGamesAbove = 10;
// The room letter of a broadcast game's window.
constexpr char kBroadcastRoom = 'B';

std::u16string ascii(std::string_view s) {
    return {s.begin(), s.end()};
}

// The uid is captured by value, and users are matched by uid, not by pointer.
auto sameUser(const Tuser& user) {
    return [uid = user.uid](const UserRef& other) { return other->uid == uid; };
}

// False for a null user or for empty seats.
bool plays(const Tgame& game, const UserRef& user) {
    return user && ((game.black && game.black->uid == user->uid) ||
                    (game.white && game.white->uid == user->uid));
}

}  // namespace

// The handlers capture this, which is why the component can't be copied. "G5" and "G6" share one
// handler, which reads from the frame whether the observer came or left.
Observing::Observing(Client& client, Dialogs& dialogs, Shell& shell, GamePlay& play)
    : client_(client),
      dialogs_(dialogs),
      shell_(shell),
      play_(play),
      rooms_(client.rooms()),
      texts_(client.texts()) {
    Dispatcher& dispatcher = client.dispatcher();
    dispatcher.add("OX", [this](std::string_view frame, Link) { processOX(frame); });
    dispatcher.add("G5", [this](std::string_view frame, Link) { processObserverChange(frame); });
    dispatcher.add("G6", [this](std::string_view frame, Link) { processObserverChange(frame); });
    dispatcher.add("GN", [this](std::string_view frame, Link) { processGN(frame); });
    dispatcher.add("GX", [this](std::string_view frame, Link) { processGX(frame); });
    PeerMessages& peers = client.peerMessages();
    peers.route(wire::ObservePermission::kCode, [this](const PeerMessage& m) { processOK(m); });
    peers.route(wire::PeerRefusal::kCode, [this](const PeerMessage& m) { processHI(m); });
    play_.setObserversListener(
        [this](const wire::GameObservers& observers) { processObservers(observers); });
    rooms_.addShownListener([this](GoBrowser& window, Room room) { windowShown(window, room); });
    client.events().tick.subscribe([this] { tick(); });
}

// The views are held, not owned, and may stay null.
void Observing::attachGameRoom(ObserverListView* observers) {
    gameRoomList_ = observers;
}

void Observing::attachObservationRoom(ObserverListView* observers, ObservationControls* controls,
                                      ClockPanel* clocks) {
    observationList_ = observers;
    controls_ = controls;
    clocks_ = clocks;
}

std::uint16_t Observing::myUid() const {
    return client_.myRecord().uid;
}

// ----- the user's commands -----

void Observing::observeSelectedGame() {
    const GameRef game = client_.games().list().selectedGame();
    if (!gameobfilter(game)) return;
    observe(*game, game->black, game->white);
}

void Observing::observeSelectedPlayer() {
    const UserRef& player = client_.players().list().selectedUser();
    if (!player) return;
    // Null when the player is in no game, and gameobfilter then refuses.
    const GameRef game = client_.games().findGameByName(player->rawName);
    if (!gameobfilter(game)) return;
    // The selected player is asked first, then the other player of his game.
    const bool black = game->black && game->black->uid == player->uid;
    // When the player is in neither seat, black is the one passed on to.
    observe(*game, player, black ? game->white : game->black);
}

void Observing::observe(const Tgame& game, const UserRef& asked, const UserRef& other) {
    // A teaching room is entered with its owner's admission (he answers "OB"), not watched as
    // a game.
    if (game.gameKind == "T") {
        // The request goes to the black seat as the room's owner. Nothing is put in
        // permissionsAsked_, since the answer is "OB", not "OK".
        if (game.black) client_.ptop(game.black->uid, myUid(), wire::RoomEntryRequest{}.encode());
        return;
    }
    if (game.publicGame != 0) {
        client_.sendToServer(wire::ObserveRequest{game.gid, myUid()}.encode());
        return;
    }
    // A private game needs both players' entries to be known, or nothing is sent.
    if (!asked || !other) return;
    // The gid is recorded before asking, so processOK later accepts a grant only for this game.
    permissionsAsked_.insert(game.gid);
    client_.ptop(asked->uid, myUid(), wire::ObservePermission{game.gid, other->uid}.encode());
}

bool Observing::closeShown() {
    GoBrowser* w = rooms_.shownWindow(Room::Observation);
    if (!w) return false;
    // Only a window still being watched tells the server it is left. Finished or study windows
    // just close.
    if (w->role == Role::Observing) {
        client_.sendToServer(wire::StopObserving{bytesToWord(w->online.gameId)}.encode());
        play_.enterState(*w, Role::Finished);
    }
    // The tab index is taken before closing so that a neighbour can be selected. Closing index 2
    // of three tabs leaves a count of 2, and min(2, 1) selects tab 1.
    const int index = rooms_.findTabIndex(*w, Room::Observation);
    // Both records of the window are dropped while w is still valid. After closeTab only the room
    // is queried.
    play_.forget(*w);
    watched_.erase(w);
    rooms_.closeTab(*w);
    const int count = rooms_.windowCount(Room::Observation);
    if (count > 0) {
        rooms_.selectTab(Room::Observation, std::min(index, count - 1));
    } else if (observationList_) {
        observationList_->clearRows();
        observationList_->setCaption(caption(0));
    }
    return true;
}

bool Observing::sendChat(std::u16string_view text) {
    GoBrowser* w = rooms_.shownWindow(Room::Observation);
    if (!w || w->role == Role::Finished || text.empty()) return false;
    // With the game's chat closed, a red notice is shown and true returned, so the box empties
    // though nothing was sent.
    if (!w->online.chatOpen) {
        w->appendMessage(kTextRed, texts_.uiText(text::kChatClosed));
        return true;
    }
    return play_.sendChat(*w, text);
}

void Observing::broadcastRecord(const GoBrowser& window) {
    if (client_.myRecord().privilege <= kBroadcastAbovePrivilege) return;
    const RecordInfo& info = window.info;
    // All five texts must be present, or nothing is sent and the lobby is not shown.
    if (window.loadedText.empty() || info.blackName.empty() || info.whiteName.empty() ||
        info.blackRank.empty() || info.whiteRank.empty())
        return;
    wire::BroadcastGame game;
    // The names and ranks are converted to 8-bit text. The title and the record go out as they
    // are.
    game.blackName = wideToBig5(info.blackName);
    game.blackRank = wideToBig5(info.blackRank);
    game.whiteName = wideToBig5(info.whiteName);
    game.whiteRank = wideToBig5(info.whiteRank);
    game.title = info.eventName;
    game.record = window.loadedText;
    client_.sendToServer(game.encode());
    shell_.showPage(Page::Lobby);
}

// ----- checks -----

bool Observing::gameobfilter(const GameRef& game) {
    if (!game) return false;
    const OwnRecord& me = client_.myRecord();
    // An ended game ("X") gives the warning "<game number label><number><already ended>".
    if (game->playStatus == "X" && me.privilege <= kEndedGamesAbove) {
        dialogs_.showWarning(texts_.uiText(text::kGameNumberLabel) +
                             ascii(gameNumberText(game->gameNumber)) +
                             texts_.uiText(text::kGameAlreadyEnded));
        return false;
    }
    const UserRef& myEntry = client_.players().myEntry();
    // Trying to enter a teaching room while the user's own entry is teaching only beeps.
    if (myEntry && myEntry->playStatus == "T" && game->gameKind == "T") {
        shell_.beep();
        return false;
    }
    // No warning here: for a game already open, duplicateob has already brought its window to the
    // front.
    if (plays(*game, myEntry) || duplicateob(game->gid)) return false;
    if (activeWatchnumber() >= kMaxOpenWatches) {
        dialogs_.showWarning(texts_.uiText(text::kWatchLimitOpen));
        return false;
    }
    // watchCount is raised by processOX and processGX each time this client opens the game, so
    // privileges up to 9 get three openings per game.
    if (me.privilege <= kUnlimitedWatchingAbove && game->watchCount >= kMaxWatchesPerGame) {
        dialogs_.showWarning(texts_.uiText(text::kWatchLimitPerGame));
        return false;
    }
    return true;
}

bool Observing::duplicateob(std::uint16_t gid) {
    // Window game ids are stored in the wire byte form, so the gid is converted once for the
    // comparison.
    const std::string id = wordToBytes(gid);
    // The observation room is searched before the game room. Finished windows are skipped so that
    // an ended game can be opened again.
    for (const Room room : {Room::Observation, Room::Game}) {
        for (int i = 0; i < rooms_.windowCount(room); ++i) {
            const GoBrowser& w = *rooms_.windowAt(room, i);
            if (w.online.gameId != id || w.role == Role::Finished) continue;
            shell_.showPage(room == Room::Observation ? Page::ObservationRoom : Page::GameRoom);
            rooms_.selectTab(room, i);
            return true;
        }
    }
    return false;
}

int Observing::activeWatchnumber() const {
    int open = 0;
    for (int i = 0; i < rooms_.windowCount(Room::Observation); ++i)
        if (rooms_.windowAt(Room::Observation, i)->role != Role::Finished) ++open;
    return open;
}

// ----- the server's messages -----

void Observing::processOX(std::string_view frame) {
    const auto position = wire::GamePosition::tryDecode(frameRest(frame, 3));
    // Positions marked as resumed are not handled here.
    if (!position || position->resume) return;
    const GameRef game = client_.games().findGameByGID(position->gid);
    if (!game) return;
    // A game watched already keeps its one window.
    if (play_.findGame(position->gid)) return;
    // The count is raised before the players are looked up, so an opening that fails below still
    // counts toward the limit.
    ++game->watchCount;
    const Players& players = client_.players();
    // The game list's names are trimmed of spaces before the lookup, and both players must be in
    // the player list.
    const UserRef black = players.findUserByName(trimSpaces(game->blackName));
    const UserRef white = players.findUserByName(trimSpaces(game->whiteName));
    if (!black || !white) return;

    // The window is filled in completely before createGoTab takes ownership of it.
    std::unique_ptr<GoBrowser> window = rooms_.newWindow();
    GoBrowser& w = *window;
    w.newRecord(position->size);
    const std::u16string event = texts_.uiText(text::kOnlineObserving);
    // The event name is the observing text, "#" and the game number. eventWritten holds the same
    // text without the number, in hex.
    w.info.setEventName(event + u"#" + ascii(gameNumberText(game->gameNumber)));
    w.info.eventWritten = wideToHex(event);
    w.info.setBlackName(game->blackDisplayName);
    w.info.setWhiteName(game->whiteDisplayName);
    w.info.setBlackRank(big5ToWide(game->blackRank));
    w.info.setWhiteRank(big5ToWide(game->whiteRank));
    // The komi is a digit plus a half point, for example 6 gives "6.5".
    w.info.komi = std::to_string(position->komiDigit) + ".5";
    w.info.handicap = position->handicap;
    // Handicap stones go down before the position's stones are replayed in message order.
    w.placeHandicap(position->handicap);
    OnlineState& online = w.online;
    online.gameId = wordToBytes(position->gid);
    online.roomLetter = std::string(1, position->kind);
    online.blackUid = black->uid;
    online.whiteUid = white->uid;
    online.localUid = myUid();
    online.chatOpen = position->chatOpen != 0;
    for (const StonePoint& s : position->stones)
        w.playMove(s.point.x, s.point.y, s.black ? kBlack : kWhite);

    // The clock is shown on the clocks_ panel, which may be null.
    GameClock& clock = play_.watchGame(w, black, white, clocks_);
    clock.setTimeControl(0, position->periodSeconds, position->periods);
    clock.setClock(kBlack, position->black.mainSeconds, position->black.period);
    clock.setClock(kWhite, position->white.mainSeconds, position->white.period);

    const std::u16string tab = game->blackDisplayName + u"-" + game->whiteDisplayName;
    GoBrowser& opened = rooms_.createGoTab(std::move(window), tab, TabKind::obgame, Role::Observing,
                                           Room::Observation);
    // The role is set before the phase, and the board is redrawn only after both.
    play_.enterState(opened, Role::Observing);
    play_.enterStatex(opened, Phase::Watching);
    opened.redrawAll();
    // The server sends the observers next ("PG" "Q").
    watched(opened).observers.clear();
    showoblist(opened);
    clock.showClock(0);
}

void Observing::processObserverChange(std::string_view frame) {
    const auto change = wire::ObserverChange::tryDecode(frameRest(frame, 3));
    if (!change) return;
    GoBrowser* w = play_.findGame(change->gid);
    const UserRef player = client_.players().findUserByuid(change->uid);
    // Notices for a window or a user that isn't known are ignored.
    if (!w || !player) return;
    if (change->joined) {
        addoblist(*w, player);
    } else {
        removeoblist(*w, player);
    }
}

void Observing::processObservers(const wire::GameObservers& observers) {
    GoBrowser* w = play_.findGame(observers.gid);
    if (!w) return;
    for (const std::uint16_t uid : observers.uids) {
        const UserRef user = client_.players().findUserByuid(uid);
        // Users with status "X" or of type "D" are left out. addoblist also skips any uid already
        // listed.
        if (user && user->playStatus != "X" && user->userType != "D") addoblist(*w, user);
    }
}

void Observing::tick() {
    // The counts change with every observer who comes or goes; the server tells them only
    // when asked, and they are shown only in the lobby's game list.
    constexpr int kCountsInterval = 10;
    // The counter is reset only when the request is sent. After ten ticks offline or away from the
    // lobby, the request goes out on the first tick the lobby is active again.
    if (++secondsSinceCounts_ < kCountsInterval) return;
    if (!client_.gameServers().onLine() || !shell_.isPageActive(Page::Lobby)) return;
    secondsSinceCounts_ = 0;
    client_.sendToServer(wire::ObserverCounts{}.encode());
}

void Observing::processGN(std::string_view frame) {
    // Counts that arrive while the lobby is not in front are dropped, not kept for later.
    if (!shell_.isPageActive(Page::Lobby)) return;
    const auto counts = wire::ObserverCounts::tryDecode(frameRest(frame, 3));
    if (!counts) return;
    GameList& games = client_.games().list();
    // Unknown gids are skipped. updategameob redraws the game's row with the new count.
    for (const wire::ObserverCounts::Entry& entry : counts->entries) {
        const GameRef game = games.findGameByGID(entry.gid);
        if (!game) continue;
        game->observerCount = entry.count;
        games.updategameob(game);
    }
}

void Observing::processGX(std::string_view frame) {
    const auto broadcast = wire::BroadcastRecord::tryDecode(frameRest(frame, 3));
    if (!broadcast) return;
    const GameRef game = client_.games().findGameByGID(broadcast->gid);
    // A broadcast already being watched is ignored entirely, including its record text.
    if (!game || play_.findGame(broadcast->gid)) return;
    // The text is stored and the count raised even when no window opens below.
    game->broadcastText = broadcast->record;
    ++game->watchCount;
    const Players& players = client_.players();
    const UserRef black = players.findUserByName(trimSpaces(game->blackName));
    const UserRef white = players.findUserByName(trimSpaces(game->whiteName));
    if (!black || !white || !openRecord_) return;
    GoBrowser* w = openRecord_(broadcast->record);
    if (!w) return;
    // The record replays by itself, and its room letter 'B' marks the window as a broadcast.
    w->autoplay.on = true;
    w->info.setBlackRank(big5ToWide(game->blackRank));
    w->info.setWhiteRank(big5ToWide(game->whiteRank));
    OnlineState& online = w->online;
    online.gameId = wordToBytes(broadcast->gid);
    online.roomLetter = std::string(1, kBroadcastRoom);
    online.blackUid = black->uid;
    online.whiteUid = white->uid;
    online.localUid = myUid();
    w->view.showComments = true;
    // The caption uses the player entries' display names, not the game list's.
    rooms_.setTabCaption(*w, black->displayName + u"-" + white->displayName);
    w->redrawAll();
    watched(*w).observers.clear();
    // Called directly so that the observer list, the play/stop control and the clock reflect the
    // new window.
    windowShown(*w, Room::Observation);
}

// ----- peer messages -----

void Observing::processOK(const PeerMessage& message) {
    const auto permission = wire::ObservePermission::tryDecode(message.content);
    if (!permission) return;
    const UserRef& sender = message.sender;
    const std::uint16_t gid = permission->gid;
    // Addressed to its own sender: the permission the user asked for, granted.
    if (sender->uid == message.addressee->uid) {
        // Erasing consumes the request, so a repeated or unasked grant is ignored.
        if (sender->uid != myUid() || permissionsAsked_.erase(gid) == 0) return;
        client_.sendToServer(wire::ObserveRequest{gid, myUid()}.encode());
        return;
    }
    // Only a player of the game gives the permission to watch it.
    const GameRef game = client_.games().findGameByGID(gid);
    if (!game || !plays(*game, client_.players().myEntry())) return;
    // Only a sender the player has marked as a friend ("O") is let through. Anyone else gets a
    // "HI" refusal with its text.
    if (sender->friendMark != "O") {
        client_.ptop(
            sender->uid, myUid(),
            wire::PeerRefusal{wideToUnits(texts_.uiText(text::kFriendsOnlyPrivateGame))}.encode());
        return;
    }
    // The other player is asked in the same way, in the asker's name.
    const wire::ObservePermission granted{gid, std::nullopt};
    if (permission->secondUid) {
        client_.ptop(*permission->secondUid, sender->uid, granted.encode());
        return;
    }
    client_.ptop(sender->uid, sender->uid, granted.encode());
}

void Observing::processHI(const PeerMessage& message) {
    const auto refusal = wire::PeerRefusal::tryDecode(message.content);
    if (!refusal) return;
    shell_.beep();
    dialogs_.showWarning(unitsToWide(refusal->text));
}

// ----- observer lists -----

void Observing::windowShown(GoBrowser& window, Room room) {
    // Other rooms have no observer list.
    if (room != Room::Game && room != Room::Observation) return;
    showoblist(window);
    if (room != Room::Observation) return;
    // Play/stop is enabled only while the window's phase is SearchRecord.
    if (controls_) controls_->setPlayStopEnabled(window.online.phase == Phase::SearchRecord);
    if (GameClock* clock = play_.clockOf(window)) clock->showClock(0);
}

void Observing::prune() {
    // The set holds the addresses of every window in the game and observation rooms. Entries for
    // any other address are erased.
    std::unordered_set<const GoBrowser*> open;
    for (const Room room : {Room::Game, Room::Observation})
        for (int i = 0; i < rooms_.windowCount(room); ++i) open.insert(rooms_.windowAt(room, i));
    std::erase_if(watched_, [&](const auto& entry) { return !open.contains(entry.first); });
}

Observing::Watched& Observing::watched(const GoBrowser& window) {
    // Pruning first ensures that a new window at the address of a closed one can't inherit its
    // observers, together with the game id check below.
    prune();
    Watched& entry = watched_[&window];
    if (entry.gameId != window.online.gameId) entry = Watched{window.online.gameId, {}};
    return entry;
}

// Const, so it doesn't prune. An entry whose game id differs from the window's counts as empty.
std::vector<UserRef> Observing::observersOf(const GoBrowser& window) const {
    const auto found = watched_.find(&window);
    if (found == watched_.end() || found->second.gameId != window.online.gameId) return {};
    return found->second.observers;
}

ObserverListView* Observing::listOf(const GoBrowser& window) const {
    // A hidden window has no list, and showoblist rebuilds the list when the window is shown.
    if (!window.view.isShown) return nullptr;
    const std::optional<Room> room = rooms_.roomOf(window);
    if (room == Room::Observation) return observationList_;
    if (room == Room::Game) return gameRoomList_;
    return nullptr;
}

std::u16string Observing::caption(std::size_t rows) {
    // For example, 3 rows give "OB: 3".
    return u"OB: " + ascii(std::to_string(rows));
}

ObserverRow Observing::rowOf(const Tuser& user) {
    // The rank is converted from 8-bit text, and the answer cell is a single space.
    return {user.displayName, big5ToWide(user.rankText), user.regionText, u" "};
}

void Observing::addoblist(GoBrowser& window, const UserRef& player) {
    // Finished windows keep their last observers but take no changes.
    if (window.role == Role::Finished) return;
    std::vector<UserRef>& observers = watched(window).observers;
    if (std::ranges::any_of(observers, sameUser(*player))) return;
    observers.push_back(player);
    if (ObserverListView* list = listOf(window)) {
        // The row is appended just as the player was appended to the vector, which keeps the row
        // and vector indexes equal.
        list->addRow(rowOf(*player));
        list->setCaption(caption(observers.size()));
    }
}

void Observing::removeoblist(GoBrowser& window, const UserRef& player) {
    if (window.role == Role::Finished) return;
    std::vector<UserRef>& observers = watched(window).observers;
    const auto found = std::ranges::find_if(observers, sameUser(*player));
    if (found == observers.end()) return;
    // The index is taken before erasing. It matches the list row because rows are added in vector
    // order.
    const int index = static_cast<int>(found - observers.begin());
    observers.erase(found);
    if (ObserverListView* list = listOf(window)) {
        list->removeRow(index);
        list->setCaption(caption(observers.size()));
    }
}

void Observing::showoblist(GoBrowser& window) {
    ObserverListView* list = listOf(window);
    if (!list) return;
    list->clearRows();
    // A finished window shows an empty list with "OB: 0", though its observers are kept.
    if (window.role == Role::Finished) {
        list->setCaption(caption(0));
        return;
    }
    const std::vector<UserRef>& observers = watched(window).observers;
    for (const UserRef& user : observers) list->addRow(rowOf(*user));
    list->setCaption(caption(observers.size()));
}

}  // namespace veld
