// Counting at the end of a game: groups taken off as dead, territory and the score.
#include "go/model/counting.h"
#include "go/window/go_browser.h"

namespace veld {

// Takes the whole group at (x, y) off the board only when the stone there is of colour c. Its
// stones are drawn as empty points and the group is kept on deadGroups_, so that undoLastDead can
// put groups back newest first.
void GoBrowser::markDead(int x, int y, int c) {
    if (c == kEmpty || board_.colourAt(x, y) != c) return;
    std::optional<Tcapture> dead = takeDeadGroup(board_, x, y);
    for (const Tgp& p : dead->stones) drawStone(p.x, p.y, kEmpty);
    deadGroups_.push_back(std::move(*dead));
}

void GoBrowser::undoLastDead() {
    if (deadGroups_.empty()) return;
    // The group is restored and redrawn while the reference into deadGroups_ still holds; pop_back
    // comes last because it would leave that reference dangling.
    const Tcapture& dead = deadGroups_.back();
    restoreDeadGroup(board_, dead);
    for (const Tgp& p : dead.stones) drawStone(p.x, p.y, dead.colour);
    deadGroups_.pop_back();
}

void GoBrowser::undoAllDead() {
    while (!deadGroups_.empty()) undoLastDead();
    clearCountMarks();
}

void GoBrowser::clearCountMarks() {
    if (!visible()) return;
    // Every empty point is drawn plain again, which removes the X labels that countScore puts on
    // owned territory.
    for (const Tgp& p : board_.emptyPoints()) drawStone(p.x, p.y, kEmpty);
}

std::u16string GoBrowser::countScore() {
    int blackCaptured = 0, whiteCaptured = 0;
    // Walks from the current node up to the root. A white move's captures are black stones, so two
    // white moves taking 3 and 1 stones make blackCaptured 4.
    for (const Node* n = current_; n; n = n->parent) {
        if (n->colour == kWhite) blackCaptured += static_cast<int>(n->captures.size());
        if (n->colour == kBlack) whiteCaptured += static_cast<int>(n->captures.size());
    }
    const ScoreCount count =
        countPosition(board_, deadGroups_, blackCaptured, whiteCaptured, info.komi);
    if (visible())
        for (const std::vector<Tgp>& region : board_.emptyRegions())
            if (board_.regionOwner(region) != kEmpty)
                for (const Tgp& p : region) view.views.board->drawLabel(p.x, p.y, u"X", kEmpty);
    // The score is kept on the window and also turned into the record's result code.
    score = count.score();
    info.setResultCode(resultCodeFor(score), *texts_);
    return scoreMessage(count, *texts_);
}

}  // namespace veld
