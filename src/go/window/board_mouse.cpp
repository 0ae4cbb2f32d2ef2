#include "go/window/board_mouse.h"

#include "protocol/codepage.h"
#include "protocol/points.h"
#include "protocol/text_ids.h"
#include "protocol/text_table.h"

namespace veld {

namespace {

// The board command of a move: "XY02" + point + colour letter [+ the mover's clock report].
constexpr std::string_view kMoveCommand = "XY02";
constexpr std::size_t kStoneAt = 4;  // point and colour letter
constexpr std::size_t kStoneLength = 3;
constexpr std::size_t kClockAt = 7;  // the three bytes of the clock report
constexpr std::size_t kClockLength = 3;

std::u16string decimal(int n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

// The part of s from pos, at most count bytes; empty past the end.
std::string_view slice(std::string_view s, std::size_t pos, std::size_t count) {
    return pos < s.size() ? s.substr(pos, count) : std::string_view{};
}

}  // namespace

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
    if (window->phase == Phase::AwaitingCount || window->phase == Phase::OpponentAway) return;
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
            gameMenuInformation(window, host_.byoYomi(window));
        host_.showGameMenu(window, {at.x, at.y + kGameMenuDrop}, information);
    } else if (window.phase != Phase::ConfirmingCount) {
        host_.showStudyMenu(window, at);
    }
}

void BoardMouse::leftButton(GoBrowser& window, const BoardGeometry& geometry, PixelPoint at) {
    if (window.phase == Phase::Watching || window.autoplaying) return;
    host_.playClickSound();
    const std::optional<BoardPoint> point = geometry.pixelToPoint(at.x, at.y);
    // A pixel between the points is no click at all: the window is not asked.
    if (!point) return;
    const std::string text = window.clickPoint(point->x, point->y);
    if (text.empty() || text == "x") return;
    const TextTable& t = window.texts();
    if (text == "k") {
        window.appendMessage(kTextBlack, t.uiText(text::kKo));
        return;
    }
    if (text == "s") {
        window.appendMessage(kTextBlack, t.uiText(text::kNoSuicide));
        return;
    }
    // In a study window the click has done its edit already.
    if (window.role == Role::Study) return;
    if (window.phase == Phase::MarkingDead) {
        // Only a group marked dead (the bare point) goes to the other player.
        if (text.size() == 2) sender_.sendToOpponent(window, "PGG" + window.gameId + text);
        return;
    }
    sendClick(window, text);
}

void BoardMouse::sendClick(GoBrowser& window, const std::string& text) {
    if (window.passCount > 0) {
        window.appendMessage(kTextBlack,
                             u"> " + host_.ownName() + window.texts().uiText(text::kPlayResumes));
        window.passCount = 0;
        host_.stopCountdown(window);
        host_.setPassEnabled(window, false);
    }
    if (window.roomLetter != "T") {
        // A game server takes moves only; other board commands stay in the window.
        if (text.starts_with(kMoveCommand)) {
            sender_.sendToServer("PGA" + window.gameId +
                                 stoneCode(slice(text, kStoneAt, kStoneLength)) +
                                 std::string(slice(text, kClockAt, kClockLength)));
        }
    } else {
        sender_.teachBroadcast(window, text);
    }
    if (window.phase != Phase::OwnsBoard) host_.setTabIcon(window, kTabIconWaiting);
    if (window.phase == Phase::Playing) host_.setPassEnabled(window, false);
}

}  // namespace veld
