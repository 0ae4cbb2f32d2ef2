#include "patterns/pattern_search.h"

#include <gtest/gtest.h>


#include "fakes/pattern_games.h"
#include "go/sgf/sgf_reader.h"

namespace veld {
namespace {

const PatternSearch& fixtureSearch() {
    static const PatternSearch search = [] {
        PatternListBuilder builder;
        builder.addCollection(testing::patternGamesSgf(), {});
        return PatternSearch(PatternList::fromText(builder.text()));
    }();
    return search;
}

// The search written the other way round and without the index: instead of turning the board,
// each game's moves are turned back onto the board as it stands.
std::vector<PatternHit> plainSearch(const PatternList& list, const Tboard& board, PatternRect r) {
    int count = 0;
    for (int x = r.x1; x <= r.x2; ++x) {
        for (int y = r.y1; y <= r.y2; ++y) count += board.colourAt(x, y) != kEmpty;
    }
    std::vector<PatternHit> hits;
    if (count == 0) return hits;
    for (int orientation = 1; orientation <= 4; ++orientation) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string_view moves = list.line(i).moves().substr(0, 500);
            int inside = 0;
            for (std::size_t k = 0; k + 1 < moves.size(); k += 2) {
                int x = moves[k] - 'a' + 1, y = moves[k + 1] - 'a' + 1;
                for (int turn = 1; turn < orientation; ++turn) {  // a quarter turn back
                    const int back = y;
                    y = 20 - x;
                    x = back;
                }
                if (x < r.x1 || x > r.x2 || y < r.y1 || y > r.y2) continue;
                const int colour = k % 4 == 0 ? kBlack : kWhite;
                if (board.colourAt(x, y) != colour) break;
                if (++inside == count) {
                    hits.push_back({static_cast<int>(i), orientation, static_cast<int>(k / 2) + 1});
                    break;
                }
            }
        }
    }
    return hits;
}

// The position of the list's game after `moves` moves.
Tboard positionOfLine(const PatternList& list, std::size_t line, int moves) {
    const std::string m(list.line(line).moves());
    std::string sgf = "(;";
    for (std::size_t k = 0; k + 1 < m.size(); k += 2) {
        sgf += k % 4 == 0 ? ";B[" : ";W[";
        sgf += m.substr(k, 2);
        sgf += "]";
    }
    sgf += ")";
    const SgfReadResult r = readSgf(sgf);
    return positionAfter(*r.root, 19, moves).board;
}

Tboard turnedOnce(const Tboard& b) {
    return b.rotatedCopy();
}

struct Case {
    const char* what;
    std::size_t line;
    int moves;
    int turns;  // quarter turns of the position before the search
    PatternArea area;
    int x = 0, y = 0;  // the current move, for PatternArea::Current
    // The game the position came from is among the answers (not so when a stone of the area
    // was taken and its point played again).
    bool findsItself = true;
};

TEST(PatternSearch, FindsWhatThePlainScanFinds) {
    const PatternSearch& search = fixtureSearch();
    const PatternList& list = search.list();
    const Case cases[] = {
        {"corner joseki", 10, 14, 0, PatternArea::TopRight},
        {"corner after 30 moves", 57, 30, 0, PatternArea::BottomLeft},
        {"corner in another orientation", 57, 30, 1, PatternArea::BottomLeft},
        {"corner turned three times", 200, 24, 3, PatternArea::TopLeft},
        {"side", 120, 20, 0, PatternArea::Top},
        {"side turned", 120, 20, 1, PatternArea::Right},
        {"bottom side", 300, 40, 2, PatternArea::Bottom},
        {"left side", 33, 16, 0, PatternArea::Left},
        {"whole board at move 20", 77, 20, 0, PatternArea::Whole},
        {"whole board at move 4", 5, 4, 0, PatternArea::Whole},
        {"whole board turned", 77, 12, 1, PatternArea::Whole},
        {"current at the centre", 90, 20, 0, PatternArea::Current, 10, 10},
        {"current on the top half of line 10", 90, 20, 0, PatternArea::Current, 10, 4},
        {"current on the bottom half of line 10", 90, 20, 0, PatternArea::Current, 10, 16},
        {"current on the left of row 10", 140, 18, 0, PatternArea::Current, 3, 10},
        {"current on the right of row 10", 140, 18, 0, PatternArea::Current, 17, 10},
        {"current in a quadrant", 140, 18, 0, PatternArea::Current, 16, 16},
        {"nothing in the area", 1, 0, 0, PatternArea::TopRight},
        {"one stone", 250, 1, 0, PatternArea::Whole},
        {"late position", 399, 120, 0, PatternArea::BottomRight, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tboard board = positionOfLine(list, c.line, c.moves);
        for (int t = 0; t < c.turns; ++t) board = turnedOnce(board);
        const std::vector<PatternRect> rects = patternRects(c.area, c.x, c.y);
        std::vector<PatternHit> expected;
        for (const PatternRect& r : rects) {
            const auto more = plainSearch(list, board, r);
            expected.insert(expected.end(), more.begin(), more.end());
        }
        EXPECT_EQ(search.find(board, rects), expected);
        std::vector<PatternHit> scanned;
        for (const PatternRect& r : rects) {
            const auto more = search.findByScan(board, r);
            scanned.insert(scanned.end(), more.begin(), more.end());
        }
        EXPECT_EQ(scanned, expected);
        if (c.findsItself && c.moves > 0 && c.area != PatternArea::Current) {
            // In the orientation that turns the position back.
            const int orientation = (4 - c.turns) % 4 + 1;
            EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const PatternHit& h) {
                return h.line == static_cast<int>(c.line) && h.orientation == orientation;
            }));
        }
    }
}

PatternList handMadeList(const std::vector<std::string>& moves) {
    std::string text;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        PatternGame g;
        g.id = static_cast<int>(i) + 1;
        g.result = i % 2 ? "W+R" : "B+3.5";
        g.moves = moves[i];
        text += patternListLine(g);
        text += '\n';
    }
    return PatternList::fromText(text);
}

Tboard boardOf(std::initializer_list<std::pair<const char*, int>> stones) {
    Tboard b(19);
    for (const auto& [point, colour] : stones)
        b.setColour(point[0] - 'a' + 1, point[1] - 'a' + 1, colour);
    return b;
}

TEST(PatternSearch, MatchesTheFirstMovesInTheAreaInAnyOrderWithTheirColours) {
    const Tboard board = boardOf({{"dd", kBlack}, {"cc", kWhite}, {"cf", kBlack}});
    const PatternSearch search(handMadeList({
        "ddcccf",      // the three stones in order: complete at move 3
        "cfppddcc",    // another order, a move outside between: complete at move 4
        "ccddcf",      // colours swapped: white's stone played by black
        "ddpp",        // ends before the pattern is complete
        "ddppcfccqq",  // complete at move 4
        "ddccfcxx",    // the third move in the corner is not a stone of the board
        "ddcc",        // two of three
        "ddccppdd",    // dd taken and filled again by white
        "pp",          // nothing in the corner
        "",            // no moves at all
    }));
    const std::vector<PatternHit> hits = search.find(board, patternRects(PatternArea::TopLeft));
    EXPECT_EQ(hits, (std::vector<PatternHit>{{0, 1, 3}, {1, 1, 4}, {4, 1, 4}}));
    EXPECT_EQ(search.findByScan(board, patternRects(PatternArea::TopLeft)[0]), hits);
    EXPECT_EQ(patternWinRate(search.list(), hits, true), "0.67");
    EXPECT_EQ(patternWinRate(search.list(), hits, false), "0.33");
}

TEST(PatternSearch, FindsTheSameGameWithThePositionTurned) {
    const PatternSearch search(handMadeList({"pdqfqcpc", "ddpp"}));
    Tboard board = boardOf({{"pd", kBlack}, {"qf", kWhite}, {"qc", kBlack}});
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        // The top right corner is where the stones went: turned t times, the stones are in the
        // corner t steps clockwise from it.
        const PatternArea corners[] = {PatternArea::TopRight, PatternArea::BottomRight,
                                       PatternArea::BottomLeft, PatternArea::TopLeft};
        const std::vector<PatternHit> hits = search.find(board, patternRects(corners[turns]));
        EXPECT_EQ(hits, (std::vector<PatternHit>{{0, (4 - turns) % 4 + 1, 3}}));
        // A side holding the corner finds it too, in the same orientation.
        const PatternArea sides[] = {PatternArea::Right, PatternArea::Bottom, PatternArea::Left,
                                     PatternArea::Top};
        EXPECT_EQ(search.find(board, patternRects(sides[turns])), hits);
        board = board.rotatedCopy();
    }
}

TEST(PatternSearch, RectanglesTurnWithTheBoard) {
    const PatternRect quadrants[] = {
        {1, 1, 10, 10}, {10, 1, 19, 10}, {10, 10, 19, 19}, {1, 10, 10, 19}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rotate90rec(quadrants[i]), quadrants[(i + 1) % 4]);
    EXPECT_EQ(rotate90rec({1, 1, 19, 19}), (PatternRect{1, 1, 19, 19}));
    EXPECT_EQ(rotate90rec({1, 1, 19, 10}), (PatternRect{10, 1, 19, 19}));  // top to right
    EXPECT_EQ(rotate90rec({1, 1, 11, 10}), (PatternRect{10, 1, 19, 11}));
}

TEST(PatternSearch, ContinuationsAreTurnedBackAndCounted) {
    // Three games reach the corner's two stones; two go on at the same point.
    const PatternSearch search(handMadeList({"pdqfqc", "pdqfqcpc", "pdqfpf", "rpoq"}));
    Tboard board = boardOf({{"pd", kBlack}, {"qf", kWhite}});
    std::vector<PatternHit> hits = search.find(board, patternRects(PatternArea::TopRight));
    ASSERT_EQ(hits.size(), 3u);
    std::vector<PatternContinuation> next = patternContinuations(search.list(), hits);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].x, 17);
    EXPECT_EQ(next[0].y, 3);
    EXPECT_EQ(next[0].colour, kBlack);
    EXPECT_EQ(next[0].games, 2);
    EXPECT_EQ(next[0].blackWins, 1);  // the first game; the second is white's
    EXPECT_EQ(next[1].x, 16);
    EXPECT_EQ(next[1].y, 6);

    // The same position turned: the games match in another orientation, and their next moves
    // come back onto the turned board.
    const Tboard turned = board.rotatedCopy();
    hits = search.find(turned, patternRects(PatternArea::BottomRight));
    next = patternContinuations(search.list(), hits);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].x, 20 - 3);  // (17, 3) turned: (20 - y, x)
    EXPECT_EQ(next[0].y, 17);
}

TEST(PatternSearch, ListsOfAnyShapeAreSafe) {
    // Short lines, odd move counts, letters off the board, blank lines.
    std::string text = "short\n\n";
    text += std::string(152, ' ') + "pdq\n";
    text += std::string(152, ' ') + "pdzz{{qf\r\n";
    text += std::string(152, ' ') + std::string(2000, 'p') + "\n";
    const PatternSearch search(PatternList::fromText(text));
    const Tboard board = boardOf({{"pd", kBlack}, {"qf", kWhite}});
    for (PatternArea a : {PatternArea::Whole, PatternArea::TopRight, PatternArea::Right}) {
        const auto rects = patternRects(a);
        EXPECT_EQ(search.find(board, rects), plainSearch(search.list(), board, rects[0]));
    }
    EXPECT_EQ(search.find(board, patternRects(PatternArea::TopRight)),
              (std::vector<PatternHit>{{3, 1, 4}}));
}

TEST(PatternSearch, PositionAfterAMoveOfARecord) {
    const SgfReadResult r = readSgf("(;AB[aa][ca];B[dd];W[pp];B[];W[ba];B[bb])");
    ASSERT_TRUE(r.ok());
    RecordPosition p = positionAfter(*r.root, 19, 2);
    EXPECT_EQ(p.movesPlayed, 2);
    EXPECT_EQ(p.colour, kWhite);
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.board.colourAt(1, 1), kBlack);
    p = positionAfter(*r.root, 19, 3);  // a pass
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.colour, kBlack);
    p = positionAfter(*r.root, 19, -1);  // the end: white's stone on ba is taken
    EXPECT_EQ(p.movesPlayed, 5);
    EXPECT_EQ(p.board.colourAt(2, 1), kEmpty);
    EXPECT_EQ(p.board.colourAt(2, 2), kBlack);
}

}  // namespace
}  // namespace veld
