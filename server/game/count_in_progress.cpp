#include "server/game/count_in_progress.h"

#include "go/model/counting.h"

namespace veld::server {

// Keeps the counter's marks on a private copy of the board, as a stack of dead groups, so "E" can
// restore the newest group. "C" counts that copy and stores the result in the counter's slot (0
// black, 1 white). "F" hands counting to the objector on a fresh copy but keeps the earlier slot,
// which is what lets `disputed` compare two rounds. Colours are signed, so `-counter_` is the
// other side.
CountInProgress::CountInProgress(const Match& match) : board_(match.board()) {}

void CountInProgress::mark(int from, BoardPoint point) {
    if (from != counter_ || stage_ != Stage::Marking) return;
    // Nothing is pushed when no group is taken at that point.
    if (auto dead = takeDeadGroup(board_, point.x, point.y)) dead_.push_back(std::move(*dead));
}

void CountInProgress::signal(const Match& match, int from, char letter) {
    const bool counting = from == counter_ && stage_ == Stage::Marking;
    const bool confirming = from == -counter_ && stage_ == Stage::Confirming;
    switch (letter) {
        case 'E':
            if (!counting || dead_.empty()) return;
            restoreDeadGroup(board_, dead_.back());
            dead_.pop_back();
            return;
        case 'J':
            if (!counting) return;
            // Copying the match's board again undoes every mark at once.
            board_ = match.board();
            dead_.clear();
            return;
        case 'C': {
            if (!counting) return;
            const ScoreCount count = countPosition(board_, dead_, match.captured(kBlack),
                                                   match.captured(kWhite), match.komiText());
            // A second round by the same side overwrites its earlier count.
            counts_[counter_ == kBlack ? 0 : 1] = resultCodeFor(count.score());
            stage_ = Stage::Confirming;
            return;
        }
        case 'D':
            if (confirming) stage_ = Stage::Accepted;
            return;
        case 'F':
            if (!confirming) return;
            // Example: white counts "B+6.5" and black objects, then counts "B+6.5" too. Both slots
            // are now filled in Confirming, so `agreedCount` gives "B+6.5" and `reporter` names
            // white.
            counter_ = from;
            board_ = match.board();
            dead_.clear();
            stage_ = Stage::Marking;
            return;
        default:
            return;
    }
}

bool CountInProgress::disputed() const {
    return stage_ == Stage::Confirming && !counts_[0].empty() && !counts_[1].empty();
}

std::optional<std::string> CountInProgress::agreedCount() const {
    // After acceptance only the latest counter's count is held, even if the other slot differs.
    if (stage_ == Stage::Accepted) return countOf(counter_);
    if (disputed() && counts_[0] == counts_[1]) return counts_[0];
    return std::nullopt;
}

int CountInProgress::reporter() const {
    if (stage_ == Stage::Accepted) return counter_;
    return disputed() ? -counter_ : 0;
}

}  // namespace veld::server
