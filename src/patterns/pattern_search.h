// The pattern search: the games of a list whose moves produce the stones of a part of the board,
// in four orientations of the board, and what was played next in them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "go/model/board.h"
#include "patterns/pattern_list.h"

namespace veld {

class TextTable;

// An inclusive rectangle of a 19 x 19 board.
struct PatternRect {
    int x1 = 1, y1 = 1, x2 = 19, y2 = 19;

    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    bool operator==(const PatternRect&) const = default;
};

// The areas a search is asked for: the menu's commands (the whole board, a side, a corner) and
// the area around the current move.
enum class PatternArea {
    Whole,
    Top,
    Bottom,
    Left,
    Right,
    TopRight,
    BottomRight,
    TopLeft,
    BottomLeft,
    Current
};

// The area of a word of veld-sgf's command line ("whole", "top", ..., "bottom-right", "current").
std::optional<PatternArea> patternAreaNamed(std::string_view word);

// The rectangles searched for an area, in order. For Current, (x, y) is the current move's
// point: on line 10 the two (or, at the centre, four) rectangles around it, elsewhere the
// quadrant that holds it.
std::vector<PatternRect> patternRects(PatternArea area, int x = 0, int y = 0);

// The rectangle a quarter turn clockwise, as Tboard::rotatedCopy turns the board: (x, y) goes
// to (20 - y, x). Each quadrant goes to the next one clockwise and the whole board stays.
PatternRect rotate90rec(PatternRect r);

// The stones of the board inside r.
int stonesInRect(const Tboard& board, PatternRect r);

// The move number (from 1) at which the count-th move of `moves` inside r was played, when each
// move inside r up to it lands on a stone of its own colour on the board (black plays the first
// move, then the colours alternate); 0 when one does not, when the moves end first, or when count
// is 0. Moves outside r are passed over.
int matchpattern(std::string_view moves, PatternRect r, int count, const Tboard& board);

// A game of the list that holds the pattern.
struct PatternHit {
    int line = 0;         // 0-based line of the list
    int orientation = 1;  // 1..4: the board turned orientation - 1 quarter turns clockwise
    int move = 0;         // the move that completed the pattern, from 1

    bool operator==(const PatternHit&) const = default;
};

// A list with its index. The index holds, for each rectangle a search can use and each game,
// the game's first moves inside that rectangle (point and colour), sorted; a game is compared
// with matchpattern only when those first moves all land on stones of the board. It rules out
// only games that matchpattern would refuse, so the answers are those of the plain scan.
class PatternSearch {
  public:
    // The number of first moves inside a rectangle kept for each game.
    static constexpr int kKeyMoves = 6;

    explicit PatternSearch(PatternList list);

    const PatternList& list() const { return list_; }

    // The games holding the board's stones in r, in four orientations: for each orientation
    // (the board and r turned once more before orientations 2, 3 and 4), the games in the list's
    // order. The board must be 19 x 19.
    std::vector<PatternHit> find(const Tboard& board, PatternRect r) const;
    // The same answers, from comparing every game of the list.
    std::vector<PatternHit> findByScan(const Tboard& board, PatternRect r) const;
    // find for each rectangle in turn, the answers one after another.
    std::vector<PatternHit> find(const Tboard& board, std::span<const PatternRect> rects) const;

    // The bytes held: the list and the index.
    std::size_t memoryBytes() const;

  private:
    struct Index {
        PatternRect rect;
        std::vector<std::uint64_t> keys;   // sorted
        std::vector<std::uint32_t> lines;  // the line of each key
    };

    // The games of the list (in order) whose first moves inside index.rect are stones of board.
    std::vector<std::uint32_t> candidates(const Index& index, const Tboard& board, int count) const;
    void findInOrientation(const Tboard& board, PatternRect r, int count, int orientation,
                           std::vector<PatternHit>& hits) const;

    PatternList list_;
    std::vector<Index> indexes_;
};

// The rate of the results whose result code starts with "B" (blackWins) or "W", as "%2.2g";
// empty for no results.
std::string patternWinRate(const PatternList& list, std::span<const PatternHit> hits,
                           bool blackWins);

// The line under the results: "搜尋到" + the count + "個棋譜", three spaces, "勝率" and the rate.
std::u16string patternSummary(const TextTable& texts, std::size_t results, std::string_view rate);

// What the matching games played next: one entry a point of the searched board (the game's point
// turned back by the orientation), most played first, then in the order first met.
struct PatternContinuation {
    int x = 0, y = 0;
    int colour = kEmpty;  // the colour of the first game's move there
    int games = 0;
    int blackWins = 0;  // of those games, the ones whose result starts with "B"
};
std::vector<PatternContinuation> patternContinuations(const PatternList& list,
                                                      std::span<const PatternHit> hits);

// The board after the first `moves` moves of a record's main line (setup stones included, every
// capture made), and the last of those moves; moves < 0 plays the whole line.
struct RecordPosition {
    Tboard board{19};
    int x = 0, y = 0;     // the last move's point; 0 for a pass or no move
    int colour = kEmpty;  // the last move's colour; kEmpty when no move was played
    int movesPlayed = 0;
};
RecordPosition positionAfter(const Node& root, int boardSize, int moves);

}  // namespace veld
