// A player of a running game leaves the server ("WX"): the first time his opponent's client
// pauses the game and waits three minutes for him, the second time it claims the win on time.
// When he joins again the server tells his opponent ("PG" "T") and gives him his game back
// ("OY"), under the new uid the join gave him.
#include <algorithm>

#include "client/client.h"
#include "lobby/game.h"
#include "play/game_play.h"
#include "protocol/frame_fields.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"

namespace veld {

namespace {

std::uint8_t byteOf(int n) {
    return static_cast<std::uint8_t>(std::clamp(n, 0, 0xFF));
}

bool playsIn(const Tgame& game, const Tuser& user) {
    return (game.black && game.black->uid == user.uid) ||
           (game.white && game.white->uid == user.uid);
}

}  // namespace

void GamePlay::playerLeft(const Tuser& user) {
    for (int i = 0; i < rooms_.windowCount(Room::Game); ++i) {
        GoBrowser& w = *rooms_.windowAt(Room::Game, i);
        GameSession* game = sessionOf(w);
        if (!game || w.role != Role::Playing) continue;
        // Names, not uids: the opponent may have left and come back under another uid already.
        const UserRef& opponent = ownColour(w) == kBlack ? game->white : game->black;
        if (opponent->rawName == user.rawName) opponentAway(w, *game, user);
    }
    for (int i = 0; i < rooms_.windowCount(Room::Observation); ++i) {
        GoBrowser& w = *rooms_.windowAt(Room::Observation, i);
        if (w.role == Role::Finished || w.online.roomLetter == "T") continue;
        if (user.uid != w.online.blackUid && user.uid != w.online.whiteUid) continue;
        shell_.beep();
        w.appendMessage(kTextRed, u"> " + client_.clock().timeOfDay() + u" " + user.displayName +
                                      texts_.uiText(text::kDisconnected));
        w.appendMessage(kTextBlack, u"> " + texts_.uiText(text::kGamePaused));
    }
    Games& games = client_.games();
    std::vector<GameRef> his;
    for (const GameRef& game : games.list().games())
        if (playsIn(*game, user)) his.push_back(game);
    for (const GameRef& game : his) games.removegame(game);
}

void GamePlay::opponentAway(GoBrowser& window, GameSession& game, const Tuser& user) {
    // A loss on time already being claimed stays claimed.
    if (window.online.phase == Phase::TimedOut) return;
    const int absent = -ownColour(window);
    const std::u16string gone = u"> " + client_.clock().timeOfDay() + u" " + user.displayName +
                                texts_.uiText(text::kDisconnected);
    if (++game.awayCount > 1) {
        window.appendMessage(kTextRed, gone);
        window.appendMessage(kTextRed,
                             u"> " + user.displayName + texts_.uiText(text::kDisconnectedTwice));
        sendResult(window, absent == kWhite ? "B+T" : "W+T");
        return;
    }
    game.clock->startCountdown(absent);
    shell_.beep();
    window.appendMessage(kTextRed, gone);
    window.appendMessage(kTextBlack, u"> " + texts_.uiText(text::kGamePaused));
    // A count in progress is given up: the game goes on from before the passes.
    if (window.online.passCount > 0)
        window.appendMessage(kTextBlack, u"> " + texts_.uiText(text::kCountAbandoned));
    window.online.passCount = 0;
    game.countRounds = 0;
    game.countSent = false;
    window.appendMessage(kTextBlack, u"> " + texts_.uiText(text::kWaitingForReturn));
    window.undoAllDead();
    enterState(window, Role::Playing);
    enterStatex(window, Phase::OpponentAway);

    wire::GameClocks clocks;
    clocks.gid = gidOf(window);
    const GameClock::Side& black = game.clock->side(kBlack);
    const GameClock::Side& white = game.clock->side(kWhite);
    clocks.black = {static_cast<std::uint16_t>(std::clamp(black.mainLeft, 0, 0xFFFF)),
                    byteOf(black.period)};
    clocks.white = {static_cast<std::uint16_t>(std::clamp(white.mainLeft, 0, 0xFFFF)),
                    byteOf(white.period)};
    clocks.paused =
        wire::GameClocks::PeriodsLeft{byteOf(black.periodLeft), byteOf(white.periodLeft)};
    client_.sendToServer(clocks.encode());
}

void GamePlay::playerRejoined(GoBrowser& window, GameSession& game, const UserRef& player) {
    const int own = ownColour(window);
    if (player->rawName == game.black->rawName) {
        game.black = player;
        window.online.blackUid = player->uid;
    } else if (player->rawName == game.white->rawName) {
        game.white = player;
        window.online.whiteUid = player->uid;
    } else {
        return;
    }
    // An observer is neither player: his own uid stays.
    if (window.role == Role::Observing) return;
    window.online.localUid = own == kBlack ? window.online.blackUid : window.online.whiteUid;
    window.online.opponentUid = own == kBlack ? window.online.whiteUid : window.online.blackUid;
}

// The user is back in a game that was paused for him: its window opens again, or, still open
// from before, is brought up to date.
void GamePlay::processOY(std::string_view frame) {
    const auto position = wire::GamePosition::tryDecode(frameRest(frame, 3));
    if (!position || !position->resume) return;
    const GameRef game = client_.games().findGameByGID(position->gid);
    if (!game) return;
    Players& players = client_.players();
    const UserRef black = players.findUserByName(trimSpaces(game->blackName));
    const UserRef white = players.findUserByName(trimSpaces(game->whiteName));
    const UserRef& me = players.myEntry();
    if (!black || !white || black == white || !me || (me != black && me != white)) return;

    const std::string id = wordToBytes(position->gid);
    for (int i = 0; i < rooms_.windowCount(Room::Game); ++i) {
        GoBrowser& w = *rooms_.windowAt(Room::Game, i);
        GameSession* open = sessionOf(w);
        if (!open || w.online.gameId != id || w.role == Role::Finished) continue;
        playerRejoined(w, *open, black);
        playerRejoined(w, *open, white);
        resumeGame(w, *open, *position);
        return;
    }

    std::unique_ptr<GoBrowser> window = rooms_.newWindow();
    window->newRecord(position->size);
    GameSession& session = setUpGame(*window, position->gid, position->kind, black, white, me,
                                     position->komiDigit, position->handicap);
    session.clock->setTimeControl(0, position->periodSeconds, position->periods);
    const std::u16string caption = captionOf(*window);
    GoBrowser& opened = rooms_.createGoTab(std::move(window), caption, TabKind::newIgame,
                                           Role::Playing, Room::Game);
    opened.placeHandicap(position->handicap);
    resumeGame(opened, session, *position);
}

void GamePlay::resumeGame(GoBrowser& window, GameSession& game,
                          const wire::GamePosition& position) {
    const wire::GamePosition::Resume& resume = *position.resume;
    GameClock& clock = *game.clock;
    clock.startCountdown(0);
    clock.setClock(kBlack, position.black.mainSeconds, position.black.period);
    clock.setClock(kWhite, position.white.mainSeconds, position.white.period);
    clock.setPeriodLeft(kBlack, resume.blackPeriodLeft);
    clock.setPeriodLeft(kWhite, resume.whitePeriodLeft);
    window.online.passCount = resume.passCount;
    game.countRounds = 0;
    game.countSent = false;
    window.undoAllDead();

    // The stones the window does not have yet, in order after the ones it has.
    window.moveBy(999);
    std::size_t stones = 0;
    for (const Node* n = window.root().firstChild.get(); n; n = n->firstChild.get())
        if (n->x > 0) ++stones;
    for (std::size_t i = stones; i < position.stones.size(); ++i) {
        const StonePoint& s = position.stones[i];
        window.playMove(s.point.x, s.point.y, s.black ? kBlack : kWhite);
    }

    const int own = ownColour(window);
    window.toPlay = own;
    const int last = window.current().colour;
    // Before the first stone white moves first in a handicap game, as at the start.
    const bool whiteFirst = window.boardSize() == 19 && window.info.handicap > 1;
    window.online.mayAct = last != kEmpty ? last * own == -1 : (own == kWhite) == whiteFirst;
    if (window.online.mayAct) rooms_.updateTabicon(window, kTabIconActive);
    enterState(window, Role::Playing);
    enterStatex(window, Phase::Playing);
    window.appendMessage(kTextRed, u"> " + texts_.uiText(text::kGameGoesOn));
    clock.showClock(0);
}

}  // namespace veld
