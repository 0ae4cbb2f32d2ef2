// Adjournment ("打掛", asked for with peer "PG" "H", refused with peer "GK") and the end of any
// game on the server ("G0"): the game list, the players' records, the finished game saved.
#include "client/client.h"
#include "go/model/tree.h"
#include "lobby/game.h"
#include "lobby/user_fields.h"
#include "play/game_play.h"
#include "protocol/frame_fields.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"

namespace veld {

namespace {

// A game is adjourned only after more moves than this.
constexpr int kMovesBeforeAdjourning = 40;
constexpr int kAdjournmentRequests = 3;
// The promotion index runs from -6 to 6; a step beyond either end starts it again at 0, except
// for the top rank, which stays at 6.
constexpr int kPromotionLimit = 6;
constexpr std::string_view kTopRank = "8d*";

}  // namespace

void GamePlay::adjourn() {
    GoBrowser* w = shownGame();
    if (!w || w->role == Role::Finished) return;
    GameSession& game = *sessionOf(*w);
    if (moveNumber(w->current()) <= kMovesBeforeAdjourning) {
        dialogs_.showWarning(texts_.uiText(text::kTooFewMovesToAdjourn));
        // With the opponent away, a short game may still be ended without a result.
        if (w->online.phase == Phase::OpponentAway &&
            dialogs_.confirm(texts_.uiText(text::kEndWithoutResult)) && w->role != Role::Finished)
            sendGameEnd(*w);
        return;
    }
    if (game.adjournRequests >= kAdjournmentRequests) {
        dialogs_.showWarning(texts_.uiText(text::kAdjournLimit));
        return;
    }
    if (!dialogs_.confirm(texts_.uiText(text::kConfirmAdjourn)) || w->role == Role::Finished)
        return;
    signalOpponent(*w, 'H');
    ++game.adjournRequests;
    game.adjournPending = true;
}

// The opponent asks to adjourn: on the user's Yes the game ends, adjourned at the opponent's
// request, with both clocks kept for the record.
void GamePlay::adjournmentAsked(GoBrowser& window) {
    const GameSession& game = *sessionOf(window);
    const int own = ownColour(window);
    const UserRef& requester = own == kBlack ? game.white : game.black;
    const bool yes = dialogs_.confirm(requester->displayName + texts_.uiText(text::kAsksToAdjourn));
    if (window.role != Role::Playing) return;
    if (!yes) {
        sendToOpponent(window, kAdjournmentRefused);
        return;
    }
    const std::string result = own == kBlack ? "W+S" : "B+S";
    window.info.setResultCode(result, texts_);
    window.appendMessage(kTextRed, texts_.uiText(text::kGameAdjourned));
    game.clock->startCountdown(0);
    enterState(window, Role::Finished);
    wire::GameClocks clocks;
    clocks.gid = gidOf(window);
    clocks.black = *wire::TimeReport::tryDecode(game.clock->timeReport(kBlack));
    clocks.white = *wire::TimeReport::tryDecode(game.clock->timeReport(kWhite));
    client_.sendToServer(clocks.encode());
    wire::GameResult adjourned;
    adjourned.gid = clocks.gid;
    adjourned.result = result;
    // An adjourned game counts for nobody.
    adjourned.scoreFlag = '0';
    client_.sendToServer(adjourned.encode());
}

// "GK" names no game: it answers the user's request to that opponent still waiting.
void GamePlay::adjournmentRefused(const PeerMessage& message) {
    for (int i = 0; i < rooms_.windowCount(Room::Game); ++i) {
        GoBrowser& w = *rooms_.windowAt(Room::Game, i);
        GameSession* game = sessionOf(w);
        if (!game || !game->adjournPending || w.role != Role::Playing ||
            w.online.opponentUid != message.sender->uid)
            continue;
        game->adjournPending = false;
        if (w.view.isShown) setButton(PlayButton::Adjourn, true);
        dialogs_.showWarning(message.sender->displayName + texts_.uiText(text::kRefusesToAdjourn));
        return;
    }
}

void GamePlay::processG0(std::string_view frame) {
    const auto ended = wire::GameEnded::tryDecode(frameRest(frame, 3));
    if (!ended) return;
    Games& games = client_.games();
    if (const GameRef game = games.findGameByGID(ended->gid)) {
        const UserRef& me = client_.players().myEntry();
        const auto isMe = [&](const UserRef& player) {
            return me && player && player->uid == me->uid;
        };
        if (isMe(game->black) || isMe(game->white)) client_.setRecordsStale(true);
        if (ended->decided) countResult(*game, *ended->decided);
        game->playStatus = std::string("X");
        games.removegame(game);
    }
    const std::string id = wordToBytes(ended->gid);
    for (int i = 0; i < rooms_.windowCount(Room::Game); ++i) {
        GoBrowser& w = *rooms_.windowAt(Room::Game, i);
        if (w.online.gameId != id) continue;
        if (saveGame_) saveGame_(w);
        break;
    }
    if (GoBrowser* w = findGame(ended->gid)) {
        w->appendMessage(kTextBlack, texts_.uiText(text::kGameStopped));
        if (GameSession* game = sessionOf(*w)) game->clock->startCountdown(0);
        enterState(*w, Role::Finished);
    }
}

void GamePlay::countResult(const Tgame& game, const wire::GameEnded::Decided& decided) {
    const bool blackWon = decided.winner == 'B';
    const UserRef& winner = blackWon ? game.black : game.white;
    const UserRef& loser = blackWon ? game.white : game.black;
    PlayerList& list = client_.players().list();
    const auto refresh = [&](const UserRef& player) {
        updatewinrate(*player);
        // A player who has left keeps his record but gets no row again.
        if (client_.players().findUserByuid(player->uid) == player) list.updateuser(player);
    };
    if (decided.countsForWinner && winner) {
        ++winner->wins;
        if (++winner->promotionIndex > kPromotionLimit)
            winner->promotionIndex = winner->rankText == kTopRank ? kPromotionLimit : 0;
        refresh(winner);
    }
    if (decided.countsForLoser && loser) {
        ++loser->losses;
        if (--loser->promotionIndex < -kPromotionLimit) loser->promotionIndex = 0;
        refresh(loser);
    }
}

}  // namespace veld
