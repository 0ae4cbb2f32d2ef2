// Counting at the end of one game, as the server follows it. After the third pass in a row the
// players settle the count between themselves with peer "PG" letters that the relay passes on;
// the server sees each of them and keeps its own account: who counts, the dead groups the
// counter marked (taken off a copy of the game's board), and its own count of each side's
// latest round. A result the players then report is checked against that account, never taken
// on their word.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "go/model/board.h"
#include "protocol/points.h"
#include "server/game/match.h"

namespace veld::server {

class CountInProgress {
  public:
    enum class Stage {
        Marking,     // the counter marks dead groups
        Confirming,  // the counter has counted; the other side accepts or objects
        Accepted,    // the other side accepted: the counter reports the result
    };

    // White counts first, on the position the match has reached.
    explicit CountInProgress(const Match& match);

    int counter() const { return counter_; }
    Stage stage() const { return stage_; }

    // A dead mark ("G") sent by `from` on that point: taken only from the counter while he
    // marks, and only on a stone.
    void mark(int from, BoardPoint point);
    // Another letter sent by `from` in `match` (the game this count belongs to): "E" undo the last
    // mark, "J" remove every mark, "C" the marking is done (the server counts), all three from the
    // counter while he marks; "D" the count is accepted, "F" it is objected to (the objector counts
    // next), both from the other side while he confirms. Anything else changes nothing.
    void signal(const Match& match, int from, char letter);

    // The server's count ("B+6.5", "W+0.5", "B+0") of the round `colour` counted last; empty
    // when that side has not counted.
    const std::string& countOf(int colour) const { return counts_[colour == kBlack ? 0 : 1]; }
    // Both sides have counted and the latest count waits for its confirmation: the confirmer
    // may end the counting by comparing the two counts rather than object again.
    bool disputed() const;
    // The one count the players are held to: the latest round's once it was accepted, or that
    // of both rounds when a dispute compares two equal counts. nullopt otherwise.
    std::optional<std::string> agreedCount() const;
    // Who may report a counted result now: the counter after the acceptance, the confirmer
    // when the count is disputed; 0 for nobody.
    int reporter() const;

  private:
    int counter_ = kWhite;
    Stage stage_ = Stage::Marking;
    Tboard board_;
    std::vector<Tcapture> dead_;
    std::array<std::string, 2> counts_;
};

}  // namespace veld::server
