// What the game window shows of itself in its room: the current node on the board picture, the
// numbers of the last moves, the move number, the text pane and the player list. Every call on a
// control is made only while the window is the one shown; what changes the board is done all the
// same.
#include <algorithm>
#include <string>

#include "go/model/tree.h"
#include "go/window/go_browser.h"
#include "protocol/points.h"

namespace veld {

namespace {

bool hasPoint(const Node& n) {
    return n.x != 0 && n.y != 0;
}

std::u16string decimal(int n) {
    std::u16string text;
    for (char c : std::to_string(n)) text += static_cast<char16_t>(c);
    return text;
}

}  // namespace

void GoBrowser::drawStone(int x, int y, int colour) {
    if (visible()) view.views.board->drawStone(x, y, colour);
}

void GoBrowser::drawNumber(const Node& n, int number) {
    if (visible()) view.views.board->drawLabel(n.x, n.y, decimal(number), n.colour);
}

// The points under a node's markup drawn again as the board has them, which takes the marks off.
void GoBrowser::redrawMarkupPoints(const Node& n) {
    if (!visible()) return;
    for (const Tasso& m : n.markup) {
        const BoardPoint p = pointOf(m.key);
        if (board_.isOnBoard(p.x, p.y)) drawStone(p.x, p.y, board_.colourAt(p.x, p.y));
    }
    if (n.firstChild && n.firstChild->nextSibling) {
        for (const Node* v = n.firstChild.get(); v; v = v->nextSibling.get())
            if (hasPoint(*v) && board_.isOnBoard(v->x, v->y))
                drawStone(v->x, v->y, board_.colourAt(v->x, v->y));
    }
}

// The board picture drawn again from the board: the empty board, then every stone.
void GoBrowser::redrawBoard() {
    if (!visible()) return;
    view.views.board->setupBoard(board_.size());
    for (const Tgp& p : board_.occupiedPoints()) view.views.board->drawStone(p.x, p.y, p.colour);
}

bool GoBrowser::stoneStands(const Node* n) const {
    return n && hasPoint(*n) && board_.colourAt(n->x, n->y) == n->colour;
}

void GoBrowser::showCurrentNode() {
    Node& n = *current_;
    if (hasPoint(n)) drawStone(n.x, n.y, n.colour);
    for (const Tgp& p : n.blackSetup) {
        board_.setColour(p.x, p.y, kBlack);
        drawStone(p.x, p.y, board_.colourAt(p.x, p.y));
    }
    for (const Tgp& p : n.whiteSetup) {
        board_.setColour(p.x, p.y, kWhite);
        drawStone(p.x, p.y, board_.colourAt(p.x, p.y));
    }
    for (const Tgp& p : n.captures) {
        board_.setColour(p.x, p.y, kEmpty);
        drawStone(p.x, p.y, kEmpty);
    }
    if (visible()) {
        for (const Tasso& m : n.markup) {
            const BoardPoint p = pointOf(m.key);
            if (board_.isOnBoard(p.x, p.y))
                view.views.board->drawLabel(p.x, p.y, m.text, board_.colourAt(p.x, p.y));
        }
    }
    showNextMoves(n);
    showLastMoves();
    showMoveNumber();
}

// Where the current node of a study record branches, the next move of each variation is marked
// on its empty point, so that the alternatives can be seen before one is chosen.
void GoBrowser::showNextMoves(const Node& n) {
    if (!visible() || role != Role::Study || !n.firstChild || !n.firstChild->nextSibling) return;
    for (const Node* v = n.firstChild.get(); v; v = v->nextSibling.get()) {
        if (!hasPoint(*v) || !board_.isOnBoard(v->x, v->y) ||
            board_.colourAt(v->x, v->y) != kEmpty ||
            !labelForPoint(n.markup, pointCode(v->x, v->y)).empty())
            continue;
        const char16_t mark = v->colour > 0 ? kNextBlackMark : kNextWhiteMark;
        view.views.board->drawLabel(v->x, v->y, std::u16string_view(&mark, 1), kEmpty);
    }
}

void GoBrowser::showMoveNumber() {
    if (!view.isShown) return;
    const Node& n = *current_;
    if (view.views.moveNumber) {
        std::u16string caption = decimal(currentNumber_);
        if (hasVariations(n)) caption.append(u"-").append(decimal(variationIndex(n)));
        view.views.moveNumber->setCaption(caption);
    }
    if (view.views.tree) view.views.tree->showTree(*root_, n);
    if (view.showComments && view.views.textPane) view.views.textPane->setText(n.comment);
}

int GoBrowser::numberedMoves() const {
    return std::clamp(drawing_->shownodenumber, 0, DrawingSettings::kMaxNumberedMoves);
}

void GoBrowser::showLastMoves() {
    const Node& n = *current_;
    if (!visible() || !hasPoint(n)) return;
    const int k = numberedMoves();
    // r is the oldest move that keeps its number (or, without numbers, the last move before the
    // current one); q the one whose number falls out.
    const Node* r = n.parent;
    int rNumber = parentNumber(r, currentNumber_);
    for (int i = 1; i < k - 1 && r; ++i) {
        r = r->parent;
        rNumber = parentNumber(r, rNumber);
    }
    const Node* q = k > 1 && r ? r->parent : nullptr;
    if (stoneStands(r)) {
        if (k < 2) {
            drawStone(r->x, r->y, r->colour);
        } else {
            drawNumber(*r, rNumber);
        }
    }
    if (stoneStands(q)) drawStone(q->x, q->y, q->colour);
    if (k != 0) {
        drawNumber(n, currentNumber_);
    } else {
        view.views.board->drawLastMoveCross(n.x, n.y, n.colour);
    }
}

void GoBrowser::redrawAll() {
    if (!view.isShown) return;
    if (view.views.textPane) view.views.textPane->clear();
    redrawBoard();
    showCurrentNode();
    const Node* m = current_;
    for (int i = numberedMoves(), number = currentNumber_; i > 0 && stoneStands(m); --i) {
        drawNumber(*m, number);
        number = parentNumber(m->parent, number);
        m = m->parent;
    }
    if (view.views.textPane) {
        if (isOnlineWindow()) {
            std::u16string_view text = view.chatText;
            if (text.ends_with(u"\r\n")) text.remove_suffix(2);
            view.views.textPane->setText(text);
            view.views.textPane->scrollToEnd();
            if (view.views.chatInput) view.views.chatInput->focus();
        } else {
            view.views.textPane->setText(view.chatText);
        }
    }
    refreshPlayers();
    if (online.clock && (online.phase == Phase::Playing ||
                         (role == Role::Observing && online.phase == Phase::Watching)))
        online.clock->refreshClocks();
}

void GoBrowser::refreshPlayers() {
    if (!view.isShown || !view.views.players) return;
    view.views.players->showPlayers({info.blackName, info.blackRank, view.blackIcon},
                                    {info.whiteName, info.whiteRank, view.whiteIcon});
}

void GoBrowser::saveCommentEdit() {
    if (!view.isShown || !view.views.textPane || !view.views.textPane->isEdited()) return;
    std::u16string text = view.views.textPane->text();
    if (!text.empty()) current_->comment = std::move(text);
    view.views.textPane->clearEdited();
}

void GoBrowser::appendMessage(std::uint32_t colour, std::u16string_view text) {
    if (view.isShown) {
        // The input keeps what the user is typing: a line that arrives meanwhile must not take
        // it away.
        if (view.views.chatInput) view.views.chatInput->focus();
        if (view.views.textPane) view.views.textPane->appendLine(text, colour);
    }
    current_->comment.append(text).append(u"\r\n");
    view.chatText.append(text).append(u"\r\n");
}

int GoBrowser::capturedBy(int c) const {
    int total = 0;
    for (const Node* n = root_.get(); n; n = n->firstChild.get())
        if (n->colour == c) total += static_cast<int>(n->captures.size());
    return total;
}

int GoBrowser::stonesInRect(int x1, int y1, int x2, int y2) const {
    int count = 0;
    for (int x = std::max(x1, 1); x <= std::min(x2, board_.size()); ++x)
        for (int y = std::max(y1, 1); y <= std::min(y2, board_.size()); ++y)
            if (board_.colourAt(x, y) != kEmpty) ++count;
    return count;
}

}  // namespace veld
