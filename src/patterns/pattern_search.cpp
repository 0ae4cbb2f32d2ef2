/*
 * Finds the games of a PatternList whose first moves inside a rectangle land, in order and colour,
 * on the stones a board shows there, in four orientations. The constructor builds a sorted index
 * for every rectangle searchableRects yields. For each line, the index packs the codes of its
 * first kKeyMoves moves inside the rectangle into one 64-bit key. find turns the board and
 * rectangle together. findInOrientation uses candidates to keep only lines whose key prefix is
 * made of the board's stones, then confirms each with matchpattern, or scans every line when the
 * rectangle has no index. The remaining functions turn hits into a win rate, a summary and next
 * moves, and rebuild a record's position.
 */
#include "patterns/pattern_search.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "protocol/text_ids.h"
#include "protocol/text_table.h"

namespace veld {

namespace {

constexpr int kSize = 19;
constexpr int kCodeBits = 10;  // a point and colour: 1 + 2 * point + (1 for white), 0 for none
// 1023 is the low ten bits, enough for the largest code, 1 + 2 * 360 + 1 = 722.
constexpr std::uint64_t kCodeMask = (1u << kCodeBits) - 1;
static_assert(PatternSearch::kKeyMoves * kCodeBits <= 64);

constexpr PatternRect kTopLeft{1, 1, 10, 10};
constexpr PatternRect kTopRight{10, 1, 19, 10};
constexpr PatternRect kBottomLeft{1, 10, 10, 19};
constexpr PatternRect kBottomRight{10, 10, 19, 19};

// Board letters to coordinates: "a" is 1; any other byte lands off the board.
int letterValue(char c) {
    // 'd' gives 4; 't' and later bytes give 20 or more, and bytes below 'a' give 0 or less.
    return static_cast<int>(static_cast<unsigned char>(c)) - 'a' + 1;
}
bool onBoard(int x, int y) {
    return x >= 1 && x <= kSize && y >= 1 && y <= kSize;
}

std::uint64_t codeOf(int x, int y, int colour) {
    // Black at (4, 16): 1 + 2 * (15 * 19 + 3) = 577, and white at the same point is 578. Zero is
    // left free to mean an empty slot in a key.
    return 1u + 2u * static_cast<unsigned>((y - 1) * kSize + (x - 1)) +
           (colour == kWhite ? 1u : 0u);
}

int keyShift(int level) {
    // The first code takes the highest bits, so sorting keys as numbers sorts them by their codes
    // in turn, which the narrowing in candidates depends on.
    return kCodeBits * (PatternSearch::kKeyMoves - 1 - level);
}

// Every rectangle a search can be asked for, in every orientation.
std::vector<PatternRect> searchableRects() {
    std::vector<PatternRect> rects;
    auto add = [&](PatternRect r) {
        // Each rectangle is added with its three turns, and the find keeps out repeats: the whole
        // board turns into itself, and Top's first turn is Right.
        for (int turn = 0; turn < 4; ++turn, r = rotate90rec(r)) {
            if (std::find(rects.begin(), rects.end(), r) == rects.end()) rects.push_back(r);
        }
    };
    for (PatternArea a :
         {PatternArea::Whole, PatternArea::Top, PatternArea::Bottom, PatternArea::Left,
          PatternArea::Right, PatternArea::TopRight, PatternArea::BottomRight, PatternArea::TopLeft,
          PatternArea::BottomLeft}) {
        for (const PatternRect& r : patternRects(a)) add(r);
    }
    // Current at each point adds the halves straddling the centre lines along with the quadrants.
    for (int x = 1; x <= kSize; ++x) {
        for (int y = 1; y <= kSize; ++y) {
            for (const PatternRect& r : patternRects(PatternArea::Current, x, y)) add(r);
        }
    }
    return rects;
}

}  // namespace

std::optional<PatternArea> patternAreaNamed(std::string_view word) {
    static constexpr std::pair<std::string_view, PatternArea> kWords[] = {
        {"whole", PatternArea::Whole},
        {"top", PatternArea::Top},
        {"bottom", PatternArea::Bottom},
        {"left", PatternArea::Left},
        {"right", PatternArea::Right},
        {"top-right", PatternArea::TopRight},
        {"bottom-right", PatternArea::BottomRight},
        {"top-left", PatternArea::TopLeft},
        {"bottom-left", PatternArea::BottomLeft},
        {"current", PatternArea::Current},
    };
    for (const auto& [w, area] : kWords) {
        // Only an exact match counts; any other word gives nullopt.
        if (w == word) return area;
    }
    return std::nullopt;
}

std::vector<PatternRect> patternRects(PatternArea area, int x, int y) {
    switch (area) {
        case PatternArea::Whole:
            return {{1, 1, 19, 19}};
        case PatternArea::Top:
            return {{1, 1, 19, 10}};
        case PatternArea::Bottom:
            return {{1, 10, 19, 19}};
        case PatternArea::Left:
            return {{1, 1, 10, 19}};
        case PatternArea::Right:
            return {{10, 1, 19, 19}};
        case PatternArea::TopRight:
            return {kTopRight};
        case PatternArea::BottomRight:
            return {kBottomRight};
        case PatternArea::TopLeft:
            return {kTopLeft};
        case PatternArea::BottomLeft:
            return {kBottomLeft};
        case PatternArea::Current:
            break;
    }
    // A point on the centre column takes two 11-wide halves overlapping on columns 9 to 11: (10,
    // 4) gives {1, 1, 11, 10} and {9, 1, 19, 10}. The centre row works the same way.
    if (x == 10 && y < 10) return {{1, 1, 11, 10}, {9, 1, 19, 10}};
    if (x == 10 && y > 10) return {{1, 10, 11, 19}, {9, 10, 19, 19}};
    if (x == 10 && y == 10) return {kTopLeft, kBottomLeft, kTopRight, kBottomRight};
    if (y == 10 && x < 10) return {{1, 1, 10, 11}, {1, 9, 10, 19}};
    if (y == 10 && x > 10) return {{10, 1, 19, 11}, {10, 9, 19, 19}};
    // Away from the centre lines a point takes its quadrant; (4, 16) gives kBottomLeft.
    if (x < 10) return {y < 10 ? kTopLeft : kBottomLeft};
    return {y < 10 ? kTopRight : kBottomRight};
}

// kTopLeft {1, 1, 10, 10} becomes {10, 1, 19, 10}, which is kTopRight.
PatternRect rotate90rec(PatternRect r) {
    // (x, y) -> (20 - y, x): the rows become the columns, read from the right.
    return {kSize + 1 - r.y2, r.x1, kSize + 1 - r.y1, r.x2};
}

int stonesInRect(const Tboard& board, PatternRect r) {
    int n = 0;
    for (int x = r.x1; x <= r.x2; ++x) {
        for (int y = r.y1; y <= r.y2; ++y) n += board.colourAt(x, y) != kEmpty;
    }
    return n;
}

// Moves are read in turn, black first, and only those inside r count. Each must sit on a board
// stone of its own colour, and the first that does not gives 0. When the count-th one matches, its
// 1-based move number is returned: count 2 with in-rect moves at the 1st and 3rd gives 3. Fewer
// than count such moves also gives 0.
int matchpattern(std::string_view moves, PatternRect r, int count, const Tboard& board) {
    if (count <= 0) return 0;
    int colour = kBlack;
    int inside = 0;
    for (std::size_t i = 0; i + 1 < moves.size(); i += 2, colour = -colour) {
        const int x = letterValue(moves[i]);
        const int y = letterValue(moves[i + 1]);
        if (!r.contains(x, y)) continue;
        if (board.colourAt(x, y) != colour) return 0;
        if (++inside == count) return static_cast<int>(i / 2) + 1;
    }
    return 0;
}

PatternSearch::PatternSearch(PatternList list) : list_(std::move(list)) {
    const std::vector<PatternRect> rects = searchableRects();
    // For each point, the rectangles that hold it.
    std::array<std::uint32_t, kSize * kSize> holders{};
    for (std::size_t k = 0; k < rects.size(); ++k) {
        for (int x = rects[k].x1; x <= rects[k].x2; ++x) {
            for (int y = rects[k].y1; y <= rects[k].y2; ++y)
                holders[static_cast<std::size_t>((y - 1) * kSize + x - 1)] |= 1u << k;
        }
    }
    // A bit for each rectangle: there are 17 (the whole board, 4 sides, 4 quadrants, 8 halves).
    if (rects.size() >= 32) throw std::logic_error("too many searchable rectangles");
    // all has one bit per rectangle. Each line starts with every bit open, and a bit closes once
    // that rectangle's key holds kKeyMoves codes.
    const std::uint32_t all = (1u << rects.size()) - 1;

    // Sorted by key, then by line, so equal keys keep list order.
    struct Entry {
        std::uint64_t key;
        std::uint32_t line;
        bool operator<(const Entry& o) const { return key != o.key ? key < o.key : line < o.line; }
    };
    std::vector<std::vector<Entry>> entries(rects.size());
    for (auto& e : entries) e.reserve(list_.size());
    std::vector<std::uint64_t> keys(rects.size());
    std::vector<int> filled(rects.size());
    for (std::size_t line = 0; line < list_.size(); ++line) {
        std::fill(keys.begin(), keys.end(), 0);
        std::fill(filled.begin(), filled.end(), 0);
        std::uint32_t open = all;
        const std::string_view moves = list_.line(line).searchedMoves();
        int colour = kBlack;
        // The walk stops early once every key is full. A game with fewer moves inside a rectangle
        // keeps zero slots at the end of its key, below every stone code.
        for (std::size_t i = 0; open && i + 1 < moves.size(); i += 2, colour = -colour) {
            const int x = letterValue(moves[i]);
            const int y = letterValue(moves[i + 1]);
            if (!onBoard(x, y)) continue;
            // in holds the rectangles that contain this point and still take codes; each gets the
            // code at its next level.
            std::uint32_t in = holders[static_cast<std::size_t>((y - 1) * kSize + x - 1)] & open;
            const std::uint64_t code = codeOf(x, y, colour);
            while (in) {
                const int k = __builtin_ctz(in);
                in &= in - 1;
                keys[k] |= code << keyShift(filled[k]);
                if (++filled[k] == kKeyMoves) open &= ~(1u << k);
            }
        }
        // Every line gets an entry in every index, even one with no move inside the rectangle (key
        // 0).
        for (std::size_t k = 0; k < rects.size(); ++k)
            entries[k].push_back({keys[k], static_cast<std::uint32_t>(line)});
    }
    indexes_.reserve(rects.size());
    for (std::size_t k = 0; k < rects.size(); ++k) {
        std::sort(entries[k].begin(), entries[k].end());
        Index index;
        index.rect = rects[k];
        index.keys.reserve(entries[k].size());
        index.lines.reserve(entries[k].size());
        for (const Entry& e : entries[k]) {
            index.keys.push_back(e.key);
            index.lines.push_back(e.line);
        }
        indexes_.push_back(std::move(index));
        // Swapping with an empty vector frees each rectangle's entries as soon as its index is
        // built.
        std::vector<Entry>().swap(entries[k]);
    }
}

std::vector<std::uint32_t> PatternSearch::candidates(const Index& index, const Tboard& board,
                                                     int count) const {
    // The board's stones inside the rectangle, as codes, ascending.
    std::vector<std::uint64_t> codes;
    for (int y = index.rect.y1; y <= index.rect.y2; ++y) {
        for (int x = index.rect.x1; x <= index.rect.x2; ++x) {
            if (const int c = board.colourAt(x, y); c != kEmpty) codes.push_back(codeOf(x, y, c));
        }
    }
    std::sort(codes.begin(), codes.end());
    // Keys hold at most kKeyMoves codes, and a search with fewer stones compares only count
    // levels. Every line reached has its first depth in-rect moves on board stones of the right
    // colour, as matchpattern requires. A line with fewer in-rect moves than depth has a 0 slot,
    // which no board code matches.
    const int depth = std::min(count, kKeyMoves);
    std::vector<std::uint32_t> out;
    // Narrows [lo, hi), whose keys share their first `level` codes, to the keys whose next code
    // is a stone of the board, down to `depth` codes.
    auto narrow = [&](auto& self, int level, std::size_t lo, std::size_t hi) -> void {
        if (level == depth) {
            out.insert(out.end(), index.lines.begin() + static_cast<std::ptrdiff_t>(lo),
                       index.lines.begin() + static_cast<std::ptrdiff_t>(hi));
            return;
        }
        const int shift = keyShift(level);
        auto codeAt = [&](std::size_t i) { return (index.keys[i] >> shift) & kCodeMask; };
        for (const std::uint64_t code : codes) {
            // First key in [lo, hi) whose code at this level is at least `code`.
            std::size_t a = lo, n = hi - lo;
            while (n > 0) {
                const std::size_t half = n / 2;
                if (codeAt(a + half) < code) {
                    a += half + 1;
                    n -= half + 1;
                } else {
                    n = half;
                }
            }
            // This is the upper bound; [a, b) holds the keys whose code here equals this stone's.
            std::size_t b = a;
            n = hi - a;
            while (n > 0) {
                const std::size_t half = n / 2;
                if (codeAt(b + half) <= code) {
                    b += half + 1;
                    n -= half + 1;
                } else {
                    n = half;
                }
            }
            if (a < b) self(self, level + 1, a, b);
            lo = b;  // the codes ascend, and so do the keys' codes in the range
            if (lo == hi) break;
        }
    };
    if (depth > 0) narrow(narrow, 0, 0, index.keys.size());
    // Ranges come out in key order; sorting returns the lines in list order.
    std::sort(out.begin(), out.end());
    return out;
}

void PatternSearch::findInOrientation(const Tboard& board, PatternRect r, int count,
                                      int orientation, std::vector<PatternHit>& hits) const {
    // The rectangle is looked up by equality; one not produced by searchableRects has no index and
    // is scanned in full.
    const auto index =
        std::find_if(indexes_.begin(), indexes_.end(), [&](const Index& i) { return i.rect == r; });
    auto compare = [&](std::size_t line) {
        const int m = matchpattern(list_.line(line).searchedMoves(), r, count, board);
        if (m != 0) hits.push_back({static_cast<int>(line), orientation, m});
    };
    if (index == indexes_.end()) {
        for (std::size_t line = 0; line < list_.size(); ++line) compare(line);
        return;
    }
    for (const std::uint32_t line : candidates(*index, board, count)) compare(line);
}

std::vector<PatternHit> PatternSearch::find(const Tboard& board, PatternRect r) const {
    std::vector<PatternHit> hits;
    const int count = stonesInRect(board, r);
    // A rectangle with no stones matches nothing.
    if (count == 0) return hits;
    Tboard b = board;
    // Orientation 1 is the board as given, and each later orientation turns board and rectangle
    // once more. The hit's orientation minus one is the number of turns.
    for (int orientation = 1; orientation <= 4; ++orientation) {
        if (orientation > 1) {
            b = b.rotatedCopy();
            r = rotate90rec(r);
        }
        findInOrientation(b, r, count, orientation, hits);
    }
    return hits;
}

// Uses the same turns as find but compares every line without the index. With no stone in r,
// matchpattern returns 0 for each line.
std::vector<PatternHit> PatternSearch::findByScan(const Tboard& board, PatternRect r) const {
    std::vector<PatternHit> hits;
    const int count = stonesInRect(board, r);
    Tboard b = board;
    for (int orientation = 1; orientation <= 4; ++orientation) {
        if (orientation > 1) {
            b = b.rotatedCopy();
            r = rotate90rec(r);
        }
        for (std::size_t line = 0; line < list_.size(); ++line) {
            const int m = matchpattern(list_.line(line).searchedMoves(), r, count, b);
            if (m != 0) hits.push_back({static_cast<int>(line), orientation, m});
        }
    }
    return hits;
}

std::vector<PatternHit> PatternSearch::find(const Tboard& board,
                                            std::span<const PatternRect> rects) const {
    std::vector<PatternHit> hits;
    for (const PatternRect& r : rects) {
        // Hits are appended rectangle by rectangle, so a game matching in two rectangles appears
        // once for each.
        const std::vector<PatternHit> more = find(board, r);
        hits.insert(hits.end(), more.begin(), more.end());
    }
    return hits;
}

std::size_t PatternSearch::memoryBytes() const {
    std::size_t n = list_.memoryBytes();
    for (const Index& i : indexes_)
        n += i.keys.capacity() * sizeof(std::uint64_t) + i.lines.capacity() * sizeof(std::uint32_t);
    return n;
}

std::string patternWinRate(const PatternList& list, std::span<const PatternHit> hits,
                           bool blackWins) {
    if (hits.empty()) return {};
    const char winner = blackWins ? 'B' : 'W';
    std::size_t won = 0;
    for (const PatternHit& h : hits)
        won += list.line(static_cast<std::size_t>(h.line)).result().starts_with(winner);
    char text[32];
    // The fraction is printed with two significant digits: 3 of 4 gives "0.75", 2 of 3 gives
    // "0.67", all gives "1".
    std::snprintf(text, sizeof text, "%2.2g",
                  static_cast<double>(won) / static_cast<double>(hits.size()));
    return text;
}

std::u16string patternSummary(const TextTable& texts, std::size_t results, std::string_view rate) {
    std::u16string line = texts.uiText(text::kPatternFound);
    // Each digit is widened to one UTF-16 unit.
    for (const char c : std::to_string(results)) line += static_cast<char16_t>(c);
    line += texts.uiText(text::kPatternGames);
    line += u"   ";
    line += texts.uiText(text::kWinRate);
    line += u' ';
    for (const char c : rate) line += static_cast<char16_t>(c);
    return line;
}

std::vector<PatternContinuation> patternContinuations(const PatternList& list,
                                                      std::span<const PatternHit> hits) {
    std::vector<PatternContinuation> next;
    for (const PatternHit& h : hits) {
        const PatternLine line = list.line(static_cast<std::size_t>(h.line));
        const std::string_view moves = line.moves();
        // h.move is the 1-based number of the matching move, so as a 0-based index it names the
        // move after it: h.move 3 reads letters 6 and 7, the fourth move.
        const std::size_t at = static_cast<std::size_t>(h.move) * 2;
        if (at + 1 >= moves.size()) continue;  // the game ends there
        int x = letterValue(moves[at]);
        int y = letterValue(moves[at + 1]);
        if (!onBoard(x, y)) continue;
        // Back through the turns: (x, y) came from (y, 20 - x).
        for (int turn = 1; turn < h.orientation; ++turn) {
            const int bx = y;
            y = kSize + 1 - x;
            x = bx;
        }
        auto it = std::find_if(next.begin(), next.end(),
                               [&](const PatternContinuation& c) { return c.x == x && c.y == y; });
        if (it == next.end()) {
            // Black plays the even 0-based indexes 0, 2 and on, so index h.move says whose move
            // follows.
            next.push_back({x, y, h.move % 2 == 0 ? kBlack : kWhite, 0, 0});
            it = next.end() - 1;
        }
        ++it->games;
        it->blackWins += line.result().starts_with('B');
    }
    // Most-played first; stable, so ties keep the order in which the hits met them.
    std::stable_sort(next.begin(), next.end(),
                     [](const PatternContinuation& a, const PatternContinuation& b) {
                         return a.games > b.games;
                     });
    return next;
}

// Replays the main line from the root, laying each node's setup stones and then its move; moves
// below 0 replays everything. With moves = 0 it stops at the first node that has a move, so the
// board holds only the earlier setup.
RecordPosition positionAfter(const Node& root, int boardSize, int moves) {
    RecordPosition p;
    p.board.init(boardSize);
    for (const Node* n = &root; n; n = n->firstChild.get()) {
        // The stop is tested before the node's setup stones are laid, so setup on the stopping
        // node is left out.
        if (n->colour != kEmpty && moves >= 0 && p.movesPlayed == moves) break;
        for (const Tgp& s : n->blackSetup) p.board.setColour(s.x, s.y, kBlack);
        for (const Tgp& s : n->whiteSetup) p.board.setColour(s.x, s.y, kWhite);
        if (n->colour == kEmpty) continue;
        ++p.movesPlayed;
        p.colour = n->colour;
        // A move off the board is kept as a pass: x and y are 0 and no stone is played, but it
        // still counts in movesPlayed and sets colour.
        p.x = p.board.isOnBoard(n->x, n->y) ? n->x : 0;
        p.y = p.x ? n->y : 0;
        if (p.x) p.board.playStone(n->x, n->y, n->colour);
    }
    return p;
}

}  // namespace veld
