/*
 * Turns a mouse press on a board picture into action: mouseDown drops presses by window, role,
 * phase and page, then sends right presses to a menu and left presses to the window's clickPoint.
 * A left click that changed an on-line board becomes a message: a dead-group mark to the opponent,
 * a move to the game server, or a board command (built by boardCommand) broadcast to a teaching
 * room. The one-host constructor leaves game_ and sender_ null; mouseDown turns away every
 * non-study window in that case, and those pointers are used only for non-study windows.
 */
#include "go/window/board_mouse.h"

#include "protocol/codepage.h"
#include "protocol/points.h"
#include "protocol/text_ids.h"
#include "protocol/text_table.h"

namespace veld {

namespace {

std::string colourLetter(int c) {
    return c > 0 ? "B" : "W";
}

// The digits are ASCII, so each char widens to the same char16_t: -12 gives u"-12".
std::u16string decimal(int n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

}  // namespace

std::string boardCommand(const BoardClick& click) {
    const std::string point = pointCode(click.x, click.y);
    switch (click.kind) {
        case BoardClick::Kind::Move:
            // The clock's report is appended whole here, while sendClick cuts it to three
            // characters for a game server.
            return "XY02" + point + colourLetter(click.colour) + click.clockReport;
        case BoardClick::Kind::SetupStone:
            return "XY03" + point + colourLetter(click.colour);
        case BoardClick::Kind::Label:
            // The label is sent in the code page 950 bytes the teaching room reads, not as UTF-16.
            return "XY04" + point + wideToBig5(click.label);
        case BoardClick::Kind::Mark:
            return "XY08" + point;
        case BoardClick::Kind::Erase:
            return "XY09" + point;
        default:
            return {};
    }
}

std::string roomCommandMessage(const GoBrowser& window, std::string_view command) {
    // Only a teaching board (room letter "T") carries room commands; any other window, or an empty
    // command, gives an empty message.
    if (window.online.roomLetter != "T" || command.empty()) return {};
    std::string message = "YZ" + window.online.gameId;
    message += command;
    return message;
}

std::vector<std::u16string> BoardMouse::gameMenuInformation(const GoBrowser& window,
                                                            ByoYomiTerms terms) {
    const TextTable& t = window.texts();
    return {
        t.uiText(text::kBlackCapturedCount) + decimal(window.capturedBy(kWhite)),
        t.uiText(text::kWhiteCapturedCount) + decimal(window.capturedBy(kBlack)),
        t.uiText(text::kResult) + window.info.resultText,
        t.uiText(text::kPeriodLength) + decimal(terms.periodSeconds) + t.uiText(text::kSeconds),
        t.uiText(text::kPeriodCount) + decimal(terms.periodCount),
        t.uiText(text::kHandicap) + decimal(window.info.handicap),
        t.uiText(text::kKomi) + big5ToWide(window.info.komi),
    };
}

void BoardMouse::mouseDown(GoBrowser* window, Room page, const BoardGeometry& geometry,
                           MouseButton button, PixelPoint at) {
    if (!window) return;
    // A room without on-line play has nothing to do with an on-line window.
    if (window->role != Role::Study && !game_) return;
    // While the user waits for the count or the game is paused, neither button does anything.
    if (window->online.phase == Phase::AwaitingCount || window->online.phase == Phase::OpponentAway)
        return;
    // The record and mark pages ignore board presses entirely.
    if (page == Room::GameRecords || page == Room::GameMarks) return;
    if (button == MouseButton::Right) {
        rightButton(*window, page, at);
    } else if (button == MouseButton::Left) {
        leftButton(*window, geometry, at);
    }
}

void BoardMouse::rightButton(GoBrowser& window, Room page, PixelPoint at) {
    if (page == Room::PatternSearch) return;
    if (window.role != Role::Study) {
        const std::vector<std::u16string> information =
            gameMenuInformation(window, game_->byoYomi(window));
        // The menu opens kGameMenuDrop pixels below the click: a click at y 100 opens it at y 140.
        game_->showGameMenu(window, {at.x, at.y + kGameMenuDrop}, information);
    } else if (window.online.phase != Phase::ConfirmingCount) {
        host_.showStudyMenu(window, at);
    }
}

void BoardMouse::leftButton(GoBrowser& window, const BoardGeometry& geometry, PixelPoint at) {
    // This test comes before the click sound, so a watched board or autoplay stays silent.
    if (window.online.phase == Phase::Watching || window.autoplay.on) return;
    host_.playClickSound();
    const std::optional<BoardPoint> point = geometry.pixelToPoint(at.x, at.y);
    // A pixel between the points is no click at all: the window is not asked.
    if (!point) return;
    const BoardClick click = window.clickPoint(point->x, point->y);
    using Kind = BoardClick::Kind;
    if (click.kind == Kind::Nothing || click.kind == Kind::NotAllowed) return;
    const TextTable& t = window.texts();
    if (click.kind == Kind::Ko) {
        window.appendMessage(kTextBlack, t.uiText(text::kKo));
        return;
    }
    if (click.kind == Kind::Suicide) {
        window.appendMessage(kTextBlack, t.uiText(text::kNoSuicide));
        return;
    }
    // In a study window the click has done its edit already.
    if (window.role == Role::Study) return;
    // While counting, the click has already marked the group in the window; only a MarkedDead
    // result is sent on, every other kind stops here.
    if (window.online.phase == Phase::MarkingDead) {
        // Only a group marked dead goes to the other player.
        if (click.kind == Kind::MarkedDead)
            sender_->sendToOpponent(window,
                                    "PGG" + window.online.gameId + pointCode(click.x, click.y));
        return;
    }
    sendClick(window, click);
}

void BoardMouse::sendClick(GoBrowser& window, const BoardClick& click) {
    // A click after passes means play goes on: the notice is shown, the pass count cleared, the
    // counting countdown stopped and the pass button disabled, before the click itself is sent.
    if (window.online.passCount > 0) {
        window.appendMessage(kTextBlack,
                             u"> " + game_->ownName() + window.texts().uiText(text::kPlayResumes));
        window.online.passCount = 0;
        game_->stopCountdown(window);
        game_->setPassEnabled(window, false);
    }
    if (window.online.roomLetter != "T") {
        // A game server takes moves only; other board commands stay in the window.
        if (click.kind == BoardClick::Kind::Move) {
            sender_->sendToServer(
                "PGA" + window.online.gameId +
                stoneCode(pointCode(click.x, click.y) + colourLetter(click.colour)) +
                click.clockReport.substr(0, 3));
        }
    } else {
        sender_->teachBroadcast(window, boardCommand(click));
    }
    // Unless the user owns the board, the tab shows that the window now waits for the other side.
    if (window.online.phase != Phase::OwnsBoard) host_.setTabIcon(window, kTabIconWaiting);
    if (window.online.phase == Phase::Playing) game_->setPassEnabled(window, false);
}

}  // namespace veld
