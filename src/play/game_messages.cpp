// The server's "PG" notices of a game: moves, passes, chat, log lines, titles, pictures, a player
// back, the chat opened or closed or cleared, and the result.
#include "client/client.h"
#include "play/game_play.h"
#include "protocol/codepage.h"
#include "protocol/frame_fields.h"
#include "protocol/language.h"
#include "protocol/result_text.h"
#include "protocol/text_ids.h"
#include "wire/messages/play.h"

namespace veld {

namespace {

// A colour of the wire (0x00BBGGRR) as the text pane takes it (0xRRGGBB).
std::uint32_t paneColour(std::uint32_t wire) {
    // Swaps the low and third bytes and drops the top one: wire 0x00112233 becomes 0x332211.
    return ((wire & 0xFF) << 16) | (wire & 0xFF00) | ((wire >> 16) & 0xFF);
}

// The point is on the board and free in the game's position: no stone there, marked dead or not.
bool isFree(const GoBrowser& window, int x, int y) {
    const int n = window.boardSize();
    // A point outside 1..n or holding a stone on the board is taken; otherwise every stone of
    // every dead group is checked in turn.
    if (x < 1 || y < 1 || x > n || y > n || window.board().colourAt(x, y) != kEmpty) return false;
    for (const Tcapture& dead : window.deadGroups())
        for (const Tgp& p : dead.stones)
            if (p.x == x && p.y == y) return false;
    return true;
}

}  // namespace

void GamePlay::processPG(std::string_view frame) {
    const std::string_view message = frameRest(frame, 3);
    // Past the three-character frame prefix, the third character of the message picks its kind;
    // shorter messages are dropped.
    if (message.size() < 3) return;
    switch (message[2]) {
        case 'A':
            receiveMove(message);
            break;
        case 'B':
            if (const auto pass = wire::GamePass::tryDecode(message))
                if (GoBrowser* w = findGame(pass->gid)) processGP(*w, pass->uid);
            break;
        case 'Q':
            // The observers list is decoded but passed on only when a listener is set.
            if (const auto observers = wire::GameObservers::tryDecode(message);
                observers && observersListener_)
                observersListener_(*observers);
            break;
        case 'H':
            chatLine(message);
            break;
        case 'I':
            if (const auto line = wire::GameLogLine::tryDecode(message))
                if (GoBrowser* w = findGame(line->gid))
                    w->appendMessage(paneColour(line->colour), big5ToWide(line->text));
            break;
        case 'M':
            if (const auto title = wire::GameTitle::tryDecode(message)) {
                GameList& games = client_.games().list();
                if (const GameRef game = games.findGameByGID(title->gid)) {
                    game->title = transtows(title->units);
                    // The title reaches the game list's row whether or not a window of the game is
                    // open.
                    games.updategame(game);
                }
            }
            break;
        case 'T':
            if (const auto back = wire::PlayerBack::tryDecode(message))
                if (GoBrowser* w = findGame(back->gid)) playerBack(*w, back->uid);
            break;
        case 'P':
            if (const auto picture = wire::PlayerPicture::tryDecode(message)) {
                GoBrowser* w = findGame(picture->gid);
                if (!w) break;
                (picture->uid == w->online.blackUid ? w->view.blackIcon : w->view.whiteIcon) =
                    picture->picture;
                w->refreshPlayers();
            }
            break;
        case 'F':
            if (const auto permission = wire::ChatPermission::tryDecode(message)) {
                GoBrowser* w = findGame(permission->gid);
                if (!w) break;
                w->online.chatOpen = permission->flag != 0;
                // Closing the chat also clears a shown text pane before the notice is written.
                if (w->online.chatOpen) {
                    w->appendMessage(kTextRed, texts_.uiText(text::kChatOpened));
                } else {
                    if (w->view.isShown && w->view.views.textPane) w->view.views.textPane->clear();
                    w->appendMessage(kTextRed, texts_.uiText(text::kChatClosed));
                }
            }
            break;
        case 'X':
            if (const auto cleared = wire::GameChatCleared::tryDecode(message)) {
                GoBrowser* w = findGame(cleared->gid);
                if (!w) break;
                if (w->view.isShown && w->view.views.textPane) w->view.views.textPane->clear();
                // Clearing reaches the shown pane, the current node's comment and the stored chat
                // text.
                w->current().comment.clear();
                w->view.chatText.clear();
            }
            break;
        case 'R':
            if (const auto result = wire::GameResult::tryDecode(message))
                if (GoBrowser* w = findGame(result->gid)) gameEnded(*w, *result);
            break;
        default:
            break;
    }
}

void GamePlay::receiveMove(std::string_view message) {
    const auto move = wire::GameMove::tryDecode(message);
    if (!move) return;
    GoBrowser* w = findGame(move->gid);
    if (!w) return;
    const int colour = move->stone.black ? kBlack : kWhite;
    // A move refused by processPlayAt leaves the panel and the tab icon unchanged.
    if (!processPlayAt(*w, move->stone.point.x, move->stone.point.y, colour,
                       move->clock.mainSeconds, move->clock.period))
        return;
    if (GameClock* clock = clockOf(*w)) clock->showClock(colour);
    rooms_.updateTabicon(*w, kTabIconActive);
}

bool GamePlay::processPlayAt(GoBrowser& window, int x, int y, int colour, int mainSeconds,
                             int period) {
    const Phase counting = window.online.phase;
    // Only a playing user in one of the three counting phases can have the count given up here.
    if (window.role == Role::Playing &&
        (counting == Phase::MarkingDead || counting == Phase::AwaitingCount ||
         counting == Phase::ConfirmingCount)) {
        // A stone played while counting: the count is given up and the game goes on. The board
        // lacks the stones marked dead, so the point is judged on the board as played.
        if (!isFree(window, x, y)) return false;
        countAbandoned(window);
    }
    // Any passes before this stone end: the notice names the mover and the count restarts from 0,
    // so three passes must again come in a row.
    if (window.online.passCount > 0) {
        window.appendMessage(kTextBlack,
                             u"> " + nameOf(window, colour) + texts_.uiText(text::kPlayResumes));
        window.online.passCount = 0;
    }
    GameClock* clock = clockOf(window);
    // Any stone stops a running countdown, whatever the room.
    if (clock) clock->startCountdown(0);
    // Outside room "T" the mover's clock takes the time sent with the move and, if in byo-yomi,
    // its period starts again in full.
    if (clock && window.online.roomLetter != "T") {
        clock->setClock(colour, mainSeconds, period);
        clock->restartPeriod(colour);
        clock->showClock(colour);
    }
    // The server sends the mover his own move too: its point is taken and nothing changes.
    const bool played = window.role == Role::Observing && window.online.roomLetter != "T"
                            ? window.receiveMove(pointCode(x, y), colour)
                            : window.playMove(x, y, colour);
    if (!played) return false;
    // An observed game's session keeps the side to move as the mover's opposite colour.
    if (GameSession* game = sessionOf(window); game && window.role == Role::Observing)
        game->toMove = -colour;
    // The stone sound plays only for the browser that is current.
    if (rooms_.currentgobrowser() == &window) client_.sounds().play(Sound::Stone);
    const Phase phase = window.online.phase;
    // After a move in a live phase the user may act again; an absent opponent's move puts the game
    // back to Playing.
    if (phase == Phase::Following || phase == Phase::Playing || phase == Phase::OpponentAway) {
        window.online.mayAct = true;
        if (phase == Phase::OpponentAway) window.online.phase = Phase::Playing;
        if (phase == Phase::Following || window.role == Role::Observing) window.toPlay = -colour;
        if (window.view.isShown && window.online.phase == Phase::Playing)
            setButton(PlayButton::Pass, true);
    }
    return true;
}

void GamePlay::processGP(GoBrowser& window, std::uint16_t uid) {
    // The user's own pass comes back from the server.
    if (uid == window.online.localUid) return;
    rooms_.updateTabicon(window, kTabIconActive);
    // The count of passes in a row grows with each of the other side's passes; a stone resets it
    // in processPlayAt.
    ++window.online.passCount;
    const int colour = uid == window.online.blackUid ? kBlack : kWhite;
    // A pass is a move: the passer's period starts again, as after a stone.
    if (GameSession* game = sessionOf(window)) {
        game->clock->restartPeriod(colour);
        if (window.role == Role::Observing) game->toMove = -colour;
    }
    window.appendMessage(kTextRed, u"> " + nameOf(window, colour) + texts_.uiText(text::kPasses));
    // A player starts counting at three or more passes in a row, an observer's window only at
    // exactly three.
    if (window.role == Role::Playing) {
        window.online.mayAct = true;
        if (window.view.isShown) setButton(PlayButton::Pass, true);
        // A pass that arrives while counting starts no second count.
        if (window.online.passCount >= 3 && window.online.phase == Phase::Playing)
            countingBegins(window);
    } else if (window.online.passCount == 3 && window.role == Role::Observing) {
        countingBegins(window);
    }
}

void GamePlay::countingBegins(GoBrowser& window) {
    GameClock* clock = clockOf(window);
    // Observers, and a window without a clock, only print the waiting notice and change no phase.
    if (window.role != Role::Playing || !clock) {
        window.appendMessage(kTextBlack, u"");
        window.appendMessage(kTextBlack, texts_.uiText(text::kWaitingForCount));
        window.appendMessage(kTextBlack, u"");
        return;
    }
    // White marks the dead stones and counts first, against the countdown.
    if (ownColour(window) == kWhite) {
        enterStatex(window, Phase::MarkingDead);
        clock->startCountdown(kWhite);
    } else {
        // Black waits in AwaitingCount for White's marks and count, which processPeerPG accepts
        // only in that phase.
        enterStatex(window, Phase::AwaitingCount);
    }
    countingNotice(window);
}

void GamePlay::playerBack(GoBrowser& window, std::uint16_t uid) {
    const UserRef player = client_.players().findUserByuid(uid);
    // A uid not among the known players is ignored, including the notice.
    if (!player) return;
    window.appendMessage(kTextRed, u"> " + client_.clock().timeOfDay() + u" " +
                                       player->displayName + texts_.uiText(text::kPlayerIsBack));
    window.appendMessage(kTextRed, u"> " + texts_.uiText(text::kGameGoesOn));
    if (GameSession* game = sessionOf(window)) playerRejoined(window, *game, player);
    if (window.role == Role::Playing) {
        stopCountdown(window);
        const int lastColour = window.current().colour;
        // The user may move when the last stone's colour is opposite to toPlay, e.g. lastColour -1
        // and toPlay 1 give -1; with no stone yet, only when the user is black.
        window.online.mayAct = lastColour != 0 ? lastColour * window.toPlay == -1
                                               : window.online.localUid == window.online.blackUid;
        enterState(window, Role::Playing);
        enterStatex(window, Phase::Playing);
        if (window.view.isShown) shell_.beep();
        if (window.online.mayAct) rooms_.updateTabicon(window, kTabIconActive);
    }
    // Passes before the absence are forgotten, so three new ones are needed to count.
    window.online.passCount = 0;
}

void GamePlay::chatLine(std::string_view message) {
    const auto chat = wire::GameChat::tryDecode(message);
    if (!chat) return;
    GoBrowser* w = findGame(chat->gid, true);
    if (!w || w->online.hideChat) return;
    const UserRef speaker = client_.players().findUserByuid(chat->uid);
    // Chat from an unknown uid or from a player whose friendMark is "X" is dropped.
    if (!speaker || speaker->friendMark == "X") return;
    // Observers see chat only while it is open; players see it either way.
    if (w->role == Role::Observing && !w->online.chatOpen) return;
    w->appendMessage(paneColour(chat->colour),
                     speaker->displayName + u"> " + transtows(chat->units));
}

// The result is told, logged with whether it counts for the players, and the window stays,
// ended, until the user closes it.
void GamePlay::gameEnded(GoBrowser& window, const wire::GameResult& result) {
    const std::string& code = result.result;
    const std::u16string sentence =
        resultSentence(window.info.blackName, window.info.whiteName, code, texts_);
    const UserRef& me = client_.players().myEntry();
    // The user counts as a player by display name against either name of the record; only players
    // get the dialog and the end sound.
    const bool players = me && (me->displayName == window.info.blackName ||
                                me->displayName == window.info.whiteName);
    if (players) dialogs_.showInformation(sentence);
    window.appendMessage(kTextRed, sentence);
    window.info.setResultCode(code, texts_);
    // A code like "B+S" has S third and is reported as adjourned; codes starting with E get no
    // line about what the result counts for.
    if (code.size() >= 3 && code[2] == 'S') {
        window.appendMessage(kTextRed, texts_.uiText(text::kGameAdjourned));
    } else if (!code.starts_with('E')) {
        // Flag '1' counts for both, 'B' or 'W' for one side, anything else for neither.
        const int counted = result.scoreFlag == '1'   ? text::kResultCountsForBoth
                            : result.scoreFlag == 'B' ? text::kResultCountsForBlack
                            : result.scoreFlag == 'W' ? text::kResultCountsForWhite
                                                      : text::kResultCountsForNeither;
        window.appendMessage(kTextRed, texts_.uiText(counted));
    }
    // Ending the game stops the countdown and clears the count and adjournment flags, so no late
    // peer answer finds them set.
    if (GameSession* game = sessionOf(window)) {
        game->clock->startCountdown(0);
        game->countSent = false;
        game->adjournPending = false;
    }
    enterState(window, Role::Finished);
    // The end sound is skipped while another sound is still playing.
    if (players && !client_.sounds().isPlaying()) client_.sounds().play(Sound::GameEnd);
}

}  // namespace veld
