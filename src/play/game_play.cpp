/*
 * Runs the user's own games and the watched games on the game server. The constructor hooks member
 * functions to server frames, peer sub-codes, the client's tick, departing players and the room's
 * shown-tab listener. games_ keys each window by address to a GameSession that owns its clock and
 * keeps its players, and a window counts as a game window only while it has an entry there.
 * enterState and enterStatex record role and phase on the window and redraw the play bar only for
 * a window shown on a game-room tab. The user's commands act on shownGame() and go out as encoded
 * wire messages through the client.
 */
#include "play/game_play.h"

#include <cstdlib>
#include <random>

#include "client/client.h"
#include "client/word_filter.h"
#include "go/model/tree.h"
#include "play/valid_game.h"
#include "protocol/codepage.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/play.h"

namespace veld {

namespace {

// Results need at least this many moves to count for the players' ranks.
constexpr int kMovesForScore = 40;

// The default coin toss. The engine is seeded once from random_device on the first call, and each
// call gives true with probability one half.
bool fairCoin() {
    static std::mt19937 engine{std::random_device{}()};
    return std::bernoulli_distribution(0.5)(engine);
}

}  // namespace

// The game id travels as two bytes in online.gameId. findGame turns a gid back into bytes with
// wordToBytes so that it can compare the stored strings.
std::uint16_t GamePlay::gidOf(const GoBrowser& window) {
    return bytesToWord(window.online.gameId);
}

// Each handler lambda captures this, so every frame, peer message or event the client delivers
// lands on this object's members.
GamePlay::GamePlay(Client& client, Dialogs& dialogs, Shell& shell)
    : client_(client),
      dialogs_(dialogs),
      shell_(shell),
      rooms_(client.rooms()),
      texts_(client.texts()),
      mouse_(*this, *this, *this),
      coinToss_(fairCoin) {
    Dispatcher& dispatcher = client.dispatcher();
    dispatcher.add("G9", [this](std::string_view frame, Link) { processG9(frame); });
    dispatcher.add("PG", [this](std::string_view frame, Link) { processPG(frame); });
    dispatcher.add("PC", [this](std::string_view frame, Link) { processPC(frame); });
    // Accepted, and of no consequence to the client.
    dispatcher.add("GA", [](std::string_view, Link) {});
    dispatcher.add("G0", [this](std::string_view frame, Link) { processG0(frame); });
    dispatcher.add("OY", [this](std::string_view frame, Link) { processOY(frame); });
    PeerMessages& peers = client.peerMessages();
    peers.route("PG", [this](const PeerMessage& m) { processPeerPG(m); });
    peers.route(kAdjournmentRefused, [this](const PeerMessage& m) { adjournmentRefused(m); });
    client.events().tick.subscribe([this] { tick(); });
    client.events().playerLeft.subscribe([this](const Tuser& user) { playerLeft(user); });
    // When a game tab comes to the front, its saved role and phase are applied again so that the
    // shared play bar matches that window. The phase is not reapplied to an ended game.
    rooms_.addShownListener([this](GoBrowser& window, Room room) {
        if (room != Room::Game || !clockOf(window)) return;
        enterState(window, window.role);
        if (window.role != Role::Finished) enterStatex(window, window.online.phase);
        clockOf(window)->showClock(0);
    });
}

GamePlay::~GamePlay() = default;

void GamePlay::attach(GameRoomControls* controls, ClockPanel* clocks) {
    controls_ = controls;
    clockPanel_ = clocks;
}

// Null is the test for "not a game window of this component", which shownGame, tick and the shown
// listener rely on.
GameClock* GamePlay::clockOf(const GoBrowser& window) const {
    const auto found = games_.find(&window);
    return found == games_.end() ? nullptr : found->second.clock.get();
}

GamePlay::GameSession* GamePlay::sessionOf(const GoBrowser& window) {
    const auto found = games_.find(&window);
    return found == games_.end() ? nullptr : &found->second;
}

// Only the black uid is compared, so a local uid that is not black, even one belonging to neither
// player, is treated as white.
int GamePlay::ownColour(const GoBrowser& window) {
    return window.online.localUid == window.online.blackUid ? kBlack : kWhite;
}

void GamePlay::signalOpponent(const GoBrowser& window, char letter) {
    sendToOpponent(window, wire::CountingSignal{letter, gidOf(window)}.encode());
}

// The game room is searched before the observation room, and the first window whose byte id
// matches is returned. With endedToo false, Finished windows are passed over.
GoBrowser* GamePlay::findGame(std::uint16_t gid, bool endedToo) const {
    const std::string id = wordToBytes(gid);
    for (const Room room : {Room::Game, Room::Observation}) {
        for (int i = 0; i < rooms_.windowCount(room); ++i) {
            GoBrowser* w = rooms_.windowAt(room, i);
            if (w->online.gameId == id && (endedToo || w->role != Role::Finished)) return w;
        }
    }
    return nullptr;
}

// Null when no game tab is shown or when the shown window has no session. Callers may therefore
// use clockOf on the result without checking it.
GoBrowser* GamePlay::shownGame() const {
    GoBrowser* w = rooms_.shownWindow(Room::Game);
    return w && clockOf(*w) ? w : nullptr;
}

// Any non-positive colour gives white's name.
std::u16string GamePlay::nameOf(const GoBrowser& window, int colour) const {
    return colour > 0 ? window.info.blackName : window.info.whiteName;
}

// With no controls attached, button changes are dropped.
void GamePlay::setButton(PlayButton button, bool enabled) {
    if (controls_) controls_->setButtonEnabled(button, enabled);
}

// ----- states -----

void GamePlay::enterState(GoBrowser& window, Role role) {
    // The role, the ended tab icon and the cleared mayAct apply to every window. The play bar is
    // touched only when the window is shown and sits on a game-room tab (findTabIndex gives -1
    // otherwise).
    window.role = role;
    // An ended game is no longer the user's to play, shown or not.
    if (role == Role::Finished) {
        rooms_.updateTabicon(window, kTabIconEnded);
        window.online.mayAct = false;
    }
    if (!window.view.isShown || rooms_.findTabIndex(window, Room::Game) < 0) return;
    if (role == Role::Finished) {
        if (controls_) controls_->setNavigationVisible(true);
        for (const PlayButton b : {PlayButton::Pass, PlayButton::Adjourn, PlayButton::Resign,
                                   PlayButton::Count, PlayButton::Undo, PlayButton::Emoticon})
            setButton(b, false);
        setButton(PlayButton::Close, true);
    } else if (role == Role::Playing) {
        setButton(PlayButton::Close, false);
        setButton(PlayButton::Adjourn, true);
        setButton(PlayButton::Resign, true);
        setButton(PlayButton::Count, false);
        setButton(PlayButton::Undo, false);
        if (controls_) controls_->setNavigationVisible(false);
        // Pass is enabled only if it is the user's turn.
        setButton(PlayButton::Pass, window.online.mayAct);
        setButton(PlayButton::Emoticon, true);
    }
}

// Who may act follows the phase whether the window is shown or not; the play bar only while it is.
void GamePlay::enterStatex(GoBrowser& window, Phase phase) {
    // The phase is stored before the Finished check, so an ended window keeps its last phase. Only
    // the marking and waiting phases set mayAct (true and false respectively). Playing and other
    // phases leave it as it was.
    window.online.phase = phase;
    if (window.role == Role::Finished) return;
    const bool marking = phase == Phase::MarkingDead || phase == Phase::ConfirmingCount;
    const bool waiting = phase == Phase::AwaitingCount || phase == Phase::OpponentAway;
    if (marking || waiting) {
        window.online.mayAct = marking;
        rooms_.updateTabicon(window, marking ? kTabIconActive : kTabIconWaiting);
    }
    if (!window.view.isShown || rooms_.findTabIndex(window, Room::Game) < 0) return;
    if (phase == Phase::Playing && controls_) controls_->setNavigationVisible(false);
    if (marking) {
        if (controls_)
            controls_->setCountCaption(texts_.uiText(
                phase == Phase::MarkingDead ? text::kCountCaption : text::kConfirmCaption));
        setButton(PlayButton::Pass, false);
        setButton(PlayButton::Count, true);
        setButton(PlayButton::Undo, true);
    } else if (waiting) {
        for (const PlayButton b : {PlayButton::Pass, PlayButton::Count, PlayButton::Undo})
            setButton(b, false);
    }
}

// ----- the clock's second -----

void GamePlay::tick() {
    // The ticking side is the side to play if the user may act, otherwise its negation. For
    // example, with toPlay black and mayAct false, the clock of -black runs. Windows with room
    // letter "T" have no running clock.
    for (int i = 0; i < rooms_.windowCount(Room::Game); ++i) {
        GoBrowser& w = *rooms_.windowAt(Room::Game, i);
        GameClock* clock = clockOf(w);
        if (!clock || w.role == Role::Finished || w.online.roomLetter == "T") continue;
        const int side = w.online.mayAct ? w.toPlay : -w.toPlay;
        clock->clockTick(side);
        // While the phase is TimedOut, the loss of the colour the clock reports is sent again on
        // every tick.
        if (w.online.phase == Phase::TimedOut) timeout(w, clock->timedOut());
        clock->showClock(side);
    }
    // Watched games tick by the session's toMove, not the window's toPlay, and only in ordinary
    // "R" games.
    for (int i = 0; i < rooms_.windowCount(Room::Observation); ++i) {
        GoBrowser& w = *rooms_.windowAt(Room::Observation, i);
        GameSession* game = sessionOf(w);
        if (!game || w.role == Role::Finished || w.online.roomLetter != "R") continue;
        game->clock->clockTick(game->toMove);
        game->clock->showClock(game->toMove);
    }
}

GameClock& GamePlay::watchGame(GoBrowser& window, const UserRef& black, const UserRef& white,
                               ClockPanel* panel) {
    // operator[] makes the session or reuses an existing one. An existing clock is replaced, which
    // destroys the old one that window.online.clock pointed to.
    GameSession& game = games_[&window];
    game.clock = std::make_unique<GameClock>(window, client_.sounds(), panel);
    game.black = black;
    game.white = white;
    // Follows first children to the last node of the main line received.
    const Node* last = &window.root();
    while (last->firstChild) last = last->firstChild.get();
    // Before the first stone white moves first in a handicap game.
    const bool whiteFirst = window.boardSize() == 19 && window.info.handicap > 1;
    // For example, on an empty 19 x 19 record with handicap 2, white moves; with handicap 1 or on
    // a smaller board, black moves. After a stone, the other colour moves.
    game.toMove = last->colour != kEmpty ? -last->colour : whiteFirst ? kWhite : kBlack;
    window.online.clock = game.clock.get();
    return *game.clock;
}

// The winner is the opponent of the colour that ran out: black's timeout sends "W+T".
void GamePlay::timeout(GoBrowser& window, int colour) {
    sendResult(window, colour == kBlack ? "W+T" : "B+T");
}

// The result is recorded on the window before the message goes out. The score flag is computed
// from the same window at the moment of sending.
void GamePlay::sendResult(GoBrowser& window, std::string_view result) {
    window.info.setResultCode(std::string(result), texts_);
    wire::GameResult message;
    message.gid = gidOf(window);
    message.result = std::string(result);
    message.scoreFlag = scoreFlag(window);
    client_.sendToServer(message.encode());
}

void GamePlay::sendGameEnd(const GoBrowser& window) {
    client_.sendToServer(wire::GameEnded{gidOf(window), std::nullopt}.encode());
}

// "X" for a short game; "0" for a game that cannot count (small board, handicap, friendly, an
// unrated player, ranks too far apart); else by who has an established rank: both "1", only black
// "W", only white "B", neither "0".
char GamePlay::scoreFlag(const GoBrowser& window) const {
    if (mainLineLength(window.root()) < kMovesForScore) return 'X';
    const auto game = games_.find(&window);
    // A window without a session has no players to rate, so the game cannot count.
    if (game == games_.end()) return '0';
    const UserRef& black = game->second.black;
    const UserRef& white = game->second.white;
    if (window.boardSize() != 19 || window.info.handicap > 0 || window.info.freeGame == 1 ||
        black->rankValue == kUnratedRankValue || white->rankValue == kUnratedRankValue ||
        std::abs(black->rankValue - white->rankValue) > kMaxRatedRankGap)
        return '0';
    const bool b = isEstablished(black->rankCode), w = isEstablished(white->rankCode);
    return b && w ? '1' : b ? 'W' : w ? 'B' : '0';
}

// ----- the user's commands -----

void GamePlay::mouseDown(const BoardGeometry& geometry, MouseButton button, PixelPoint at) {
    // The shown window may be null; BoardMouse receives it as it is.
    GoBrowser* shown = rooms_.shownWindow(Room::Game);
    // While confirming a count the board is only looked at: a stone played there would stand on
    // a board that has the dead stones taken off.
    if (shown && shown->online.phase == Phase::ConfirmingCount && button == MouseButton::Left)
        return;
    mouse_.mouseDown(shown, Room::Game, geometry, button, at);
}

void GamePlay::observationMouseDown(const BoardGeometry& geometry, PixelPoint at) {
    GoBrowser* shown = rooms_.shownWindow(Room::Observation);
    // Only a teaching board ("T") on which the user may act takes clicks in the observation room.
    if (!shown || shown->online.roomLetter != "T" || !shown->online.mayAct) return;
    mouse_.mouseDown(shown, Room::Observation, geometry, MouseButton::Left, at);
}

void GamePlay::pass() {
    GoBrowser* w = shownGame();
    // Counting, the user may mark and confirm but not pass.
    if (!w || w->role != Role::Playing || !w->online.mayAct || w->online.phase != Phase::Playing)
        return;
    // mayAct is cleared and the pass button disabled at once, so a second pass cannot be sent
    // before the opponent answers.
    w->online.mayAct = false;
    rooms_.updateTabicon(*w, kTabIconWaiting);
    ++w->online.passCount;
    setButton(PlayButton::Pass, false);
    // A pass is a move: the period the user was in starts again, as after a stone.
    clockOf(*w)->restartPeriod(w->toPlay);
    client_.sendToServer(wire::GamePass{gidOf(*w), w->online.localUid}.encode());
    if (w->view.views.chatInput) w->view.views.chatInput->focus();
    w->appendMessage(kTextRed, u"> " + ownName() + texts_.uiText(text::kPasses));
    // When this pass brings passCount to 3 or more, counting starts on this client.
    if (w->online.passCount >= 3) countingBegins(*w);
}

void GamePlay::resign() {
    GoBrowser* w = shownGame();
    if (!w || w->role == Role::Finished) return;
    if (!dialogs_.confirm(texts_.uiText(text::kConfirmResign))) return;
    // The winner is written as the side not to play: "W+R" when black is to play.
    sendResult(*w, w->toPlay == kBlack ? "W+R" : "B+R");
}

bool GamePlay::sendChat(std::u16string_view text) {
    GoBrowser* w = shownGame();
    return w && sendChat(*w, text);
}

bool GamePlay::sendChat(const GoBrowser& window, std::u16string_view text) {
    // The checks run in this order: an ended game or empty text, the phrase-list command, the mute
    // level (privilege 3 or less), then the word filter. Any of them refuses the line without
    // sending it.
    if (window.role == Role::Finished || text.empty()) return false;
    // "編輯" alone is the command of the phrase list, never a line of chat.
    if (text == texts_.uiText(text::kEditList)) return false;
    const OwnRecord& me = client_.myRecord();
    if (me.privilege <= kMutedPrivilege) return false;
    if (processbadmsg(text, me.rawName, texts_, dialogs_, shell_)) return false;
    wire::GameChat chat;
    chat.gid = gidOf(window);
    chat.uid = window.online.localUid;
    // The text goes out converted to wire units by wideToUnits.
    chat.units = wideToUnits(text);
    client_.sendToServer(chat.encode());
    return true;
}

void GamePlay::allowChat(bool allowed) {
    GoBrowser* w = shownGame();
    if (!w || w->role == Role::Finished) return;
    w->online.chatOpen = allowed;
    // The permission travels as 1 or 0.
    client_.sendToServer(
        wire::ChatPermission{gidOf(*w), static_cast<std::uint16_t>(allowed ? 1 : 0)}.encode());
}

void GamePlay::showChat(bool shown) {
    if (GoBrowser* w = shownGame()) w->online.hideChat = !shown;
}

bool GamePlay::sendEmoticon(int picture) {
    GoBrowser* w = shownGame();
    // The range check keeps the picture within the 16-bit field it is cast to.
    if (!w || w->role == Role::Finished || picture < 0 || picture > 0xFFFF) return false;
    wire::PictureChosen chosen;
    chosen.gid = gidOf(*w);
    chosen.account = client_.myRecord().rawName;
    chosen.picture = static_cast<std::uint16_t>(picture);
    client_.sendToServer(chosen.encode());
    return true;
}

bool GamePlay::closeShown() {
    GoBrowser* w = shownGame();
    if (!w || w->role != Role::Finished) return false;
    // The index is read before the tab closes, because the window is gone afterwards.
    const int index = rooms_.findTabIndex(*w, Room::Game);
    const std::unique_ptr<GoBrowser> closed = rooms_.closeTab(*w);
    // The session is erased under the closed window's address. Its clock is destroyed with it,
    // before the unique_ptr releases the window.
    games_.erase(closed.get());
    const int count = rooms_.windowCount(Room::Game);
    // The tab in the same place is selected, or the last tab if the closed one was last. For
    // example, closing index 2 of 3 tabs leaves 2 tabs and selects index 1.
    if (count > 0) rooms_.selectTab(Room::Game, std::min(index, count - 1));
    return true;
}

// ----- the board mouse's hosts -----

void GamePlay::playClickSound() {
    client_.sounds().play(Sound::Click);
}

void GamePlay::setTabIcon(GoBrowser& window, int icon) {
    rooms_.updateTabicon(window, icon);
}

void GamePlay::showGameMenu(GoBrowser& window, PixelPoint at,
                            std::span<const std::u16string> information) {
    if (controls_) controls_->showGameMenu(window, at, information);
}

ByoYomiTerms GamePlay::byoYomi(const GoBrowser& window) const {
    const GameClock* clock = clockOf(window);
    // A window without a clock reports default-constructed byo-yomi terms.
    if (!clock) return {};
    return {clock->periodSeconds(), clock->periodCount()};
}

std::u16string GamePlay::ownName() const {
    // The stored name is Big5 and is widened for display.
    return big5ToWide(client_.myRecord().name);
}

void GamePlay::stopCountdown(GoBrowser& window) {
    // A countdown of 0 seconds stops it.
    if (GameClock* clock = clockOf(window)) clock->startCountdown(0);
}

void GamePlay::setPassEnabled(GoBrowser& window, bool enabled) {
    // The play bar belongs to the shown window, so a hidden window's pass state is not shown.
    if (window.view.isShown) setButton(PlayButton::Pass, enabled);
}

void GamePlay::sendToServer(std::string_view text) {
    client_.sendToServer(text);
}

void GamePlay::teachBroadcast(GoBrowser& window, std::string_view command) {
    // An empty message from roomCommandMessage is not sent.
    if (const std::string message = roomCommandMessage(window, command); !message.empty())
        client_.sendToServer(message);
}

void GamePlay::sendToOpponent(const GoBrowser& window, std::string_view body) {
    // Peer messages are addressed from the user's own uid to the opponent's uid.
    client_.ptop(window.online.opponentUid, client_.myRecord().uid, body);
}

}  // namespace veld
