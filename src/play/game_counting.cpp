// Counting after three passes in a row, settled between the two players with peer "PG"
// messages. White's client marks the dead stones first ("G" each group, "E" the last one undone,
// "J" all of them) and counts ("C"); the other side accepts ("D", and the counter reports the
// result) or objects ("F") and counts in turn. Once both have counted, a second objection reports
// the count both agree on, or hands a disputed count to judgement, or ends a game that cannot go
// to judgement without a result.
#include "client/client.h"
#include "play/game_play.h"
#include "protocol/fields.h"
#include "protocol/text_ids.h"

namespace veld {

namespace {

constexpr std::uint32_t kTextGreen = 0x008000;
// From this many counts or objections of the user's on, an objection compares the two counts.
constexpr int kRoundsBeforeComparing = 2;

std::string padded(std::string_view resultCode) {
    return padRight(resultCode, wire::GameResult::kResultBytes);
}

std::u16string decimal(int n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

}  // namespace

void GamePlay::countingNotice(GoBrowser& window) {
    window.appendMessage(kTextBlack, u"");
    if (window.online.phase != Phase::MarkingDead) {
        window.appendMessage(kTextBlack, texts_.uiText(text::kWaitingForOpponentCount));
        return;
    }
    const std::u16string lines[] = {texts_.uiText(text::kClearDeadStones),
                                    texts_.uiText(text::kAfterClearing),
                                    texts_.uiText(text::kThenPressCount)};
    dialogs_.showInformation(lines[0] + u"\r\n" + lines[1] + u"\r\n" + lines[2]);
    for (const std::u16string& line : lines) window.appendMessage(kTextBlack, line);
}

void GamePlay::count() {
    GoBrowser* w = shownGame();
    if (!w || w->role != Role::Playing) return;
    GameSession& game = *sessionOf(*w);
    if (w->online.phase == Phase::ConfirmingCount) {
        game.clock->startCountdown(0);
        signalOpponent(*w, 'D');
        w->undoAllDead();
        return;
    }
    if (w->online.phase != Phase::MarkingDead) return;
    const std::u16string explanation = w->countScore();
    ++game.countRounds;
    (ownColour(*w) == kWhite ? game.whiteCount : game.blackCount) = padded(w->info.resultCode);
    const bool sure = dialogs_.confirm(explanation);
    // The game may have ended while the user was reading.
    if (w->role != Role::Playing || w->online.phase != Phase::MarkingDead) return;
    if (!sure) {
        w->undoAllDead();
        signalOpponent(*w, 'J');
        return;
    }
    game.clock->startCountdown(0);
    enterStatex(*w, Phase::AwaitingCount);
    game.countSent = true;
    signalOpponent(*w, 'C');
    w->appendMessage(kTextBlack, u"");
    w->appendMessage(kTextRed, texts_.uiText(text::kWaitingForConfirmation));
}

void GamePlay::undo() {
    GoBrowser* w = shownGame();
    if (!w || w->role != Role::Playing) return;
    GameSession& game = *sessionOf(*w);
    if (w->online.phase == Phase::MarkingDead) {
        w->undoLastDead();
        signalOpponent(*w, 'E');
        return;
    }
    if (w->online.phase != Phase::ConfirmingCount) return;
    if (++game.countRounds < kRoundsBeforeComparing) {
        object(*w, game);
        return;
    }
    if (game.blackCount == game.whiteCount) {
        sendResult(*w, w->info.resultCode);
        return;
    }
    const std::u16string counted = texts_.uiText(text::kCountedAlready) +
                                   decimal(game.countRounds) + texts_.uiText(text::kTimesSoFar) +
                                   u"\r\n";
    if (scoreFlag(*w) == '1') {
        if (dialogs_.confirm(counted + texts_.uiText(text::kHandToRuling))) {
            if (w->role != Role::Playing) return;
            w->info.setResultCode("E+R", texts_);
            wire::GameResult ruling;
            ruling.gid = gidOf(*w);
            ruling.result = "E+R";
            ruling.scoreFlag = '1';
            ruling.counts = wire::GameResult::Counts{game.blackCount, game.whiteCount};
            client_.sendToServer(ruling.encode());
            return;
        }
    } else if (dialogs_.confirm(counted + u"\r\n" + texts_.uiText(text::kNoRulingForInvalidGame) +
                                u"\r\n" + texts_.uiText(text::kEndWithoutResult))) {
        if (w->role == Role::Playing) sendGameEnd(*w);
        return;
    }
    if (w->role == Role::Playing && w->online.phase == Phase::ConfirmingCount) object(*w, game);
}

void GamePlay::object(GoBrowser& window, GameSession& game) {
    signalOpponent(window, 'F');
    window.undoAllDead();
    enterState(window, window.role);
    enterStatex(window, Phase::MarkingDead);
    shell_.beep();
    game.clock->startCountdown(ownColour(window));
    window.appendMessage(kTextBlack, u"");
    window.appendMessage(kTextRed, texts_.uiText(text::kYourTurnToCount));
    countingNotice(window);
}

void GamePlay::processPeerPG(const PeerMessage& message) {
    std::uint16_t gid = 0;
    char letter = 0;
    BoardPoint point;
    if (const auto mark = wire::DeadStoneMark::tryDecode(message.content)) {
        gid = mark->gid;
        letter = 'G';
        point = mark->point;
    } else if (const auto signal = wire::CountingSignal::tryDecode(message.content)) {
        gid = signal->gid;
        letter = signal->letter;
    } else {
        return;
    }
    GoBrowser* w = findGame(gid);
    GameSession* game = w ? sessionOf(*w) : nullptr;
    // The end of a game is settled with its other player only.
    if (!game || w->role != Role::Playing || message.sender->uid != w->online.opponentUid) return;
    if (letter == 'H') {
        adjournmentAsked(*w);
        return;
    }
    // The other's marks, count and answer reach the user only while he waits for them: while
    // the other marks (before the user's own count was sent) or while the user's count is with
    // him.
    if (w->online.phase != Phase::AwaitingCount) return;
    const bool marking = !game->countSent;
    switch (letter) {
        case 'G':
            if (marking) w->markDead(point.x, point.y, w->board().colourAt(point.x, point.y));
            break;
        case 'E':
            if (marking) w->undoLastDead();
            break;
        case 'J':
            if (marking) w->undoAllDead();
            break;
        case 'C':
            if (marking) countReceived(*w, *game);
            break;
        case 'D':
            if (!marking) {
                game->countSent = false;
                sendResult(*w, w->info.resultCode);
                w->undoAllDead();
            }
            break;
        case 'F':
            if (!marking) objectionReceived(*w, *game);
            break;
        default:
            break;
    }
}

// The other has marked the dead stones on this board too: the user checks his count.
void GamePlay::countReceived(GoBrowser& window, GameSession& game) {
    window.countScore();
    (ownColour(window) == kBlack ? game.whiteCount : game.blackCount) =
        padded(window.info.resultCode);
    enterStatex(window, Phase::ConfirmingCount);
    window.appendMessage(kTextBlack, u"");
    window.appendMessage(kTextBlack, texts_.uiText(text::kOpponentCounted));
    window.appendMessage(kTextRed, texts_.uiText(text::kObjectWithUndo));
    window.appendMessage(kTextGreen, texts_.uiText(text::kAcceptWithConfirm));
    game.clock->startCountdown(ownColour(window));
}

// The other objects to the user's count and counts himself.
void GamePlay::objectionReceived(GoBrowser& window, GameSession& game) {
    game.countSent = false;
    window.undoAllDead();
    window.appendMessage(kTextBlack, u"");
    window.appendMessage(kTextBlack, texts_.uiText(text::kOpponentObjects));
    enterState(window, Role::Playing);
    enterStatex(window, Phase::AwaitingCount);
    game.clock->startCountdown(0);
    countingNotice(window);
}

void GamePlay::countAbandoned(GoBrowser& window) {
    window.undoAllDead();
    if (GameSession* game = sessionOf(window)) {
        game->clock->startCountdown(0);
        game->countSent = false;
        game->countRounds = 0;
    }
    enterState(window, Role::Playing);
    enterStatex(window, Phase::Playing);
}

}  // namespace veld
