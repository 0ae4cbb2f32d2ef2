// Changing the record from the game window: moves played or received, setup stones, labels and
// marks, deletions, and the board click that chooses among them.
#include <algorithm>
#include <string>
#include <vector>

#include "go/window/go_browser.h"
#include "protocol/codepage.h"
#include "protocol/points.h"

namespace veld {

namespace {

bool hasPoint(const Node& n) {
    return n.x != 0 && n.y != 0;
}

// BoardClick::Kind selects the outcome of a click; colour stays 0 unless the caller passes one.
BoardClick clickAt(BoardClick::Kind kind, int x, int y, int colour = 0) {
    BoardClick click;
    click.kind = kind;
    click.x = x;
    click.y = y;
    click.colour = colour;
    return click;
}

// Any positive value maps to kBlack and zero or a negative value to kWhite, so each caller gets
// one of the two stone colours from whatever sign convention it uses.
int sign(int c) {
    return c > 0 ? kBlack : kWhite;
}

}  // namespace

// applied is set because playing the stone on board_ already found the captures; enterChild will
// replay them later instead of searching again. setCurrent runs after addMove, so the new node's
// parent is still current_ and its number becomes currentNumber_ + 1.
void GoBrowser::addPlayedMove(int x, int y, int c, std::span<const Tgp> captures) {
    Node& played = addMove(*current_, c, x, y, captures);
    played.applied = true;
    setCurrent(played);
    showCurrentNode();
}

bool GoBrowser::playMove(int x, int y, int c) {
    const int n = board_.size();
    // Coordinates run from 0 to the board size, and a 0 in either one means a pass. On a 19 board,
    // (0, 5) is a pass and (20, 1) is refused.
    if (c == kEmpty || x < 0 || y < 0 || x > n || y > n) return false;
    const bool pass = x == 0 || y == 0;
    if (!pass && board_.colourAt(x, y) != kEmpty) return false;
    redrawMarkupPoints(*current_);
    if (pass) {
        addPlayedMove(0, 0, sign(c), {});
        return true;
    }
    const std::span<const Tgp> captured = board_.playStone(x, y, sign(c));
    ++captureSearches_;
    addPlayedMove(x, y, sign(c), captured);
    return true;
}

bool GoBrowser::playMoveAt(std::string_view point, int c) {
    const BoardPoint p = pointOf(point);
    return playMove(p.x, p.y, c);
}

bool GoBrowser::receiveMove(std::string_view point, int c) {
    // A move is played on the board only when the current node ends the line. Otherwise it is
    // added to the main line and the board is left as it is.
    if (!current_->firstChild) return playMoveAt(point, c);
    BoardPoint p = pointOf(point);
    const int n = board_.size();
    if (c == kEmpty || p.x < 0 || p.y < 0 || p.x > n || p.y > n) return false;
    // A pass given by either coordinate is stored as BoardPoint{}.
    if (p.x == 0 || p.y == 0) p = {};
    appendToMainLine(*current_, sign(c), p.x, p.y);
    return true;
}

bool GoBrowser::addSetupStone(int x, int y, int c) {
    if (!board_.isOnBoard(x, y)) return false;
    board_.setColour(x, y, sign(c));
    drawStone(x, y, sign(c));
    ::veld::addSetupStone(*root_, sign(c), x, y);
    return true;
}

bool GoBrowser::addSetupStone(int x, int y, std::string_view colourLetter) {
    // Any letter but "B" gives a white stone.
    return addSetupStone(x, y, colourLetter == "B" ? kBlack : kWhite);
}

bool GoBrowser::addLabel(int x, int y, std::u16string_view label) {
    if (!board_.isOnBoard(x, y)) return false;
    addMarkup(*current_, pointCode(x, y), std::u16string(label));
    if (visible()) view.views.board->drawLabel(x, y, label, board_.colourAt(x, y));
    return true;
}

bool GoBrowser::addMark(int x, int y) {
    return addLabel(x, y, std::u16string(1, kTriangleMark));
}

// One item is removed per call, tried in this order: the current node's markup at the point, then
// a root setup stone (black before white), then the current move itself.
bool GoBrowser::deleteAt(int x, int y) {
    if (!board_.isOnBoard(x, y)) return false;
    const std::string key = pointCode(x, y);
    auto& markup = current_->markup;
    if (auto m = std::ranges::find(markup, key, &Tasso::key); m != markup.end()) {
        markup.erase(m);
        drawStone(x, y, board_.colourAt(x, y));
        return true;
    }
    for (const int colour : {kBlack, kWhite}) {
        auto& setup = colour == kBlack ? root_->blackSetup : root_->whiteSetup;
        auto s = std::ranges::find_if(setup, [&](const Tgp& p) { return p.x == x && p.y == y; });
        if (s == setup.end()) continue;
        setup.erase(s);
        // A stone that has since been taken and replaced by another is not the setup stone.
        if (board_.colourAt(x, y) == colour) board_.setColour(x, y, kEmpty);
        drawStone(x, y, board_.colourAt(x, y));
        return true;
    }
    Node* doomed = current_;
    if (!doomed->parent || !hasPoint(*doomed) || doomed->x != x || doomed->y != y) return false;
    // The cursor steps back first so that current_ no longer points at the node about to be
    // deleted.
    stepped(-1);
    forget(*doomed);
    deleteNode(*doomed);
    updateToPlay();
    return true;
}

BoardClick GoBrowser::clickPoint(int x, int y) {
    using Kind = BoardClick::Kind;
    if (!online.mayAct) return clickAt(Kind::NotAllowed, x, y);
    if (!board_.isOnBoard(x, y)) return {};
    const int a = board_.colourAt(x, y);
    // On an occupied point, Mark adds a mark and Erase deletes. Every other tool only marks a
    // group dead, and only while dead stones are being marked.
    if (a != kEmpty) {
        switch (tool) {
            case Tool::Mark:
                if (current_->x == x && current_->y == y) return {};
                addMark(x, y);
                return clickAt(Kind::Mark, x, y);
            case Tool::Erase:
                deleteAt(x, y);
                return clickAt(Kind::Erase, x, y);
            default:
                if (online.phase != Phase::MarkingDead) return {};
                markDead(x, y, a);
                return clickAt(Kind::MarkedDead, x, y);
        }
    }
    // While dead stones are being marked, a click on an empty point does nothing.
    if (online.phase == Phase::MarkingDead) return {};
    switch (tool) {
        case Tool::BlackStone:
        case Tool::WhiteStone: {
            // The tool's own colour: the colour to play would make both tools put down the same
            // stones.
            const int colour = tool == Tool::BlackStone ? kBlack : kWhite;
            addSetupStone(x, y, colour);
            return clickAt(Kind::SetupStone, x, y, colour);
        }
        case Tool::Mark: {
            const std::u16string label(1, nextLabelLetter(*current_));
            addLabel(x, y, label);
            BoardClick click = clickAt(Kind::Label, x, y);
            click.label = label;
            return click;
        }
        case Tool::Erase:
            deleteAt(x, y);
            return clickAt(Kind::Erase, x, y);
        case Tool::Play:
            break;
    }
    // The ko point is checked before tryPlay, so a ko click is reported without touching the
    // board.
    if (board_.isKo(x, y, toPlay)) return clickAt(Kind::Ko, x, y);
    if (role == Role::Study) saveCommentEdit();
    const MoveOutcome outcome = board_.tryPlay(x, y, sign(toPlay));
    if (outcome.refusal == MoveRefusal::Suicide) return clickAt(Kind::Suicide, x, y);
    if (!outcome.played()) return {};
    ++captureSearches_;
    const std::vector<Tgp> captured(outcome.captures.begin(), outcome.captures.end());
    // The marks of the node being left are cleared before the new move becomes current.
    redrawMarkupPoints(*current_);
    addPlayedMove(x, y, sign(toPlay), captured);
    if (role == Role::Study && view.isShown && view.views.textPane) view.views.textPane->clear();
    BoardClick move = clickAt(Kind::Move, x, y, sign(toPlay));
    // After a move in a live game, the mover's clock period restarts and its time goes with the
    // click. The window may not act again until mayAct is set elsewhere.
    if (online.phase == Phase::Playing) {
        if (online.clock) {
            online.clock->restartPeriod(toPlay);
            move.clockReport = online.clock->timeReport(toPlay);
        }
        online.mayAct = false;
    }
    if (online.phase == Phase::Following) online.mayAct = false;
    // toPlay changes only when studying or when the window owns the board; otherwise it stays as
    // it is.
    if (role == Role::Study || online.phase == Phase::OwnsBoard) updateToPlay();
    return move;
}

}  // namespace veld
