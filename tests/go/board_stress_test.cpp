// Seeded random games on the board, checked move by move against the plain reference model and
// against the board's own invariants.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "go/model/board.h"
#include "go/diagram.h"
#include "go/reference_board.h"

namespace veld {
namespace {

using test::pointList;
using test::ReferenceBoard;

// Positions as one character per point, rows ended by a new line: cheap to compare every move.
std::string rowsOf(const Tboard& board) {
    // Rows run top to bottom and points left to right within a row, one character each, so the
    // board's string and the reference's string from the overload below line up character for
    // character.
    std::string text;
    for (int y = 1; y <= board.size(); ++y) {
        for (int x = 1; x <= board.size(); ++x) text += test::stoneChar(board.colourAt(x, y));
        text += '\n';
    }
    return text;
}

std::string rowsOf(ReferenceBoard& ref, int size) {
    std::string text;
    for (int y = 1; y <= size; ++y) {
        for (int x = 1; x <= size; ++x) text += test::stoneChar(ref.colourAt(x, y));
        text += '\n';
    }
    return text;
}

// Each pointer is dereferenced into a copy so that the reference's pointer lists are formatted by
// the same pointList as the board's value lists, and an empty input gives the same text as an
// empty board result.
std::string listOf(const std::vector<Tgp*>& points) {
    std::vector<Tgp> copies;
    for (const Tgp* p : points) copies.push_back(*p);
    return pointList(copies);
}

// Tallies over all games of one playRandomGames call; played also decides when the games stop, and
// the others let the tests check that captures, kos and both refusals really happened.
struct Counts {
    int played = 0;
    int captures = 0;
    int kosSet = 0;
    int koRefusals = 0;
    int suicides = 0;
};

// A user's move on the reference, in the calling order the game window uses.
MoveRefusal referenceMove(ReferenceBoard& ref, int x, int y, int c, std::vector<Tgp>& captured) {
    // Cleared first so that a refused move always reports no captures.
    captured.clear();
    if (ref.colourAt(x, y) != 0) return MoveRefusal::Occupied;
    if (ref.isKo(x, y, c)) return MoveRefusal::Ko;
    // Counted before the stone goes down: the count ignores captures, which is why a zero still
    // needs the captures check below before the move is called suicide.
    const int liberties = ref.libertiesAfterPlacing(x, y, c);
    // playStone can change the ko point, so it is saved here and put back when the stone is taken
    // off again.
    const Tgp savedKo = ref.ko;
    captured = ref.playStone(x, y, c);
    // A stone with no liberty stands only if it took something; for example a white stone into a
    // diamond of four black stones has 0 liberties and captures nothing, so it is lifted and the
    // move refused.
    if (liberties == 0 && captured.empty()) {
        ref.at(x, y).colour = 0;
        ref.ko = savedKo;
        return MoveRefusal::Suicide;
    }
    return MoveRefusal::None;
}

// The same calling order spelled out on the board's own operations.
MoveRefusal stepwiseMove(Tboard& board, int x, int y, int c, std::vector<Tgp>& captured,
                         int& liberties) {
    captured.clear();
    if (board.colourAt(x, y) != 0) return MoveRefusal::Occupied;
    if (board.isKo(x, y, c)) return MoveRefusal::Ko;
    // Written only once the occupied and ko checks pass, so the caller's -1 survives an early
    // refusal; playRandomGames computes its expected value under the same two conditions.
    liberties = board.libertiesAfterPlacing(x, y, c);
    const Tgp savedKo = board.koPoint();
    const auto out = board.playStone(x, y, c);
    captured.assign(out.begin(), out.end());
    if (liberties == 0 && captured.empty()) {
        // The stone is lifted before the saved ko point is written back.
        board.setColour(x, y, kEmpty);
        board.setKo(savedKo.x, savedKo.y, savedKo.colour);
        return MoveRefusal::Suicide;
    }
    return MoveRefusal::None;
}

// The searches of counting and pattern search agree with the reference on the position now.
void compareSearches(Tboard& board, ReferenceBoard& ref, std::mt19937& rng) {
    const int n = board.size();
    // Any point may be chosen, empty ones included, so group searches from empty starts are
    // compared as well.
    const int x = static_cast<int>(rng() % n) + 1;
    const int y = static_cast<int>(rng() % n) + 1;
    const int c = board.colourAt(x, y);
    auto group = ref.collectGroup(x, y, c);
    ReferenceBoard::clearMarks(group);
    ASSERT_EQ(pointList(board.collectGroup(x, y, c)), listOf(group));
    // Groups and their points are compared in the order found, so the board must find them in the
    // same order as the reference, not merely the same sets.
    for (int k : {kBlack, kWhite}) {
        const auto groups = board.adjacentGroups(x, y, k);
        const auto expected = ref.adjacentGroups(x, y, k);
        ASSERT_EQ(groups.size(), expected.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            ASSERT_EQ(pointList(groups[i]), listOf(expected[i]));
            ASSERT_EQ(board.countLiberties(groups[i]), ref.countLiberties(expected[i]));
        }
    }
    // Regions are compared in order together with their owner, which checks the scan and flood
    // orders too.
    const auto regions = board.emptyRegions();
    const auto expected = ref.emptyRegions();
    ASSERT_EQ(regions.size(), expected.size());
    for (std::size_t i = 0; i < regions.size(); ++i) {
        ASSERT_EQ(pointList(regions[i]), listOf(expected[i]));
        ASSERT_EQ(board.regionOwner(regions[i]), ref.regionOwner(expected[i]));
    }
}

void playRandomGames(int size, std::uint32_t seed, int moves, Counts& counts) {
    // One generator per call, seeded by the caller, so a failing run repeats exactly.
    std::mt19937 rng(seed);
    // On the smallest boards most moves are suicide: the number of games is bounded too.
    for (int game = 0; game < 1000 && counts.played < moves; ++game) {
        Tboard board(size);
        ReferenceBoard ref(size);
        int toPlay = kBlack;
        // The turn bound ends a game that keeps being refused: on 9 lines that is 243 attempts.
        for (int turn = 0; turn < size * size * 3 && counts.played < moves; ++turn) {
            // Mostly empty points; now and then any point, and now and then the same colour twice,
            // so that shapes and refusals vary.
            int x = static_cast<int>(rng() % size) + 1;
            int y = static_cast<int>(rng() % size) + 1;
            // Nine turns in ten use an empty point; the tenth keeps the random point, which may be
            // occupied and so tests the Occupied refusal.
            if (rng() % 10 != 0) {
                const auto empty = board.emptyPoints();
                // A full board ends the game, as on a single point once a stone stands there.
                if (empty.empty()) break;
                const Tgp& p = empty[rng() % empty.size()];
                x = p.x;
                y = p.y;
            }
            // Colours are signed, so -toPlay is the opponent; one move in eight plays the same
            // side again.
            int c = rng() % 8 == 0 ? -toPlay : toPlay;
            // A nonzero x means a ko point is set; half of those turns retake it with the
            // forbidden colour, which must be refused as Ko.
            if (board.koPoint().x != 0 && rng() % 2 == 0) {  // try the forbidden retake
                x = board.koPoint().x;
                y = board.koPoint().y;
                c = board.koPoint().colour;
            }
            const std::string before = rowsOf(board);
            // Streamed into a failed assertion only.
            const auto context = [&] {
                return before + "move " + std::to_string(x) + "," + std::to_string(y) + " colour " +
                       std::to_string(c);
            };

            std::vector<Tgp> expectedCaptures;
            // -1 stands for a move refused before liberties are counted, matching what
            // stepwiseMove leaves in its out parameter.
            const int expectedLiberties = ref.colourAt(x, y) == 0 && !ref.isKo(x, y, c)
                                              ? ref.libertiesAfterPlacing(x, y, c)
                                              : -1;
            const MoveRefusal expected = referenceMove(ref, x, y, c, expectedCaptures);

            MoveRefusal refusal;
            std::vector<Tgp> captured;
            // Half the moves go through the single call tryPlay and half through the separate
            // operations, so both paths are held to the reference.
            if (rng() % 2 == 0) {
                const MoveOutcome out = board.tryPlay(x, y, c);
                refusal = out.refusal;
                captured.assign(out.captures.begin(), out.captures.end());
            } else {
                int liberties = -1;
                refusal = stepwiseMove(board, x, y, c, captured, liberties);
                ASSERT_EQ(liberties, expectedLiberties) << context();
            }
            ASSERT_EQ(refusal, expected) << context();
            ASSERT_EQ(pointList(captured), pointList(expectedCaptures)) << context();
            ASSERT_EQ(rowsOf(board), rowsOf(ref, size)) << context();
            ASSERT_EQ(board.koPoint().x, ref.ko.x) << context();
            ASSERT_EQ(board.koPoint().y, ref.ko.y) << context();
            ASSERT_EQ(board.koPoint().colour, ref.ko.colour) << context();
            // checkInvariants returns an empty string when all holds and a description of the
            // first problem otherwise.
            ASSERT_EQ(board.checkInvariants(), "") << context();

            if (refusal == MoveRefusal::None) {
                ++counts.played;
                // The turn passes only on a played move; after a refusal the same side tries
                // again.
                toPlay = -c;
                counts.captures += !captured.empty();
                counts.kosSet += board.koPoint().x != 0;
            }
            counts.koRefusals += refusal == MoveRefusal::Ko;
            counts.suicides += refusal == MoveRefusal::Suicide;
            if (refusal == MoveRefusal::Occupied) {
                ASSERT_EQ(rowsOf(board), before);
            }
            // The full searches run every seventh turn only, as they cost more than a move.
            if (turn % 7 == 0) {
                compareSearches(board, ref, rng);
                // An ASSERT failing inside compareSearches returns only from that function, so the
                // games must be stopped here.
                if (testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

TEST(BoardStress, RandomGamesOnNineLinesMatchTheReference) {
    Counts counts;
    playRandomGames(9, 20240611u, 6000, counts);
    // Fatal failures inside playRandomGames end only that helper; this stops the test before the
    // tallies are checked.
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // The games must have reached the cases worth checking.
    EXPECT_GT(counts.captures, 400);
    EXPECT_GT(counts.kosSet, 40);
    EXPECT_GT(counts.koRefusals, 40);
    EXPECT_GT(counts.suicides, 400);
}

TEST(BoardStress, RandomGamesOnNineteenLinesMatchTheReference) {
    Counts counts;
    playRandomGames(19, 77u, 1500, counts);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    EXPECT_GT(counts.captures, 60);
    EXPECT_GT(counts.kosSet, 5);
    EXPECT_GT(counts.koRefusals, 5);
    EXPECT_GT(counts.suicides, 100);
}

TEST(BoardStress, SmallBoardsAndOddSizes) {
    // On one line every move is suicide, so nothing is ever played and the games end at the bound
    // of 1000, each after 3 attempts.
    for (int size : {1, 2, 3, 5}) {
        SCOPED_TRACE(size);
        Counts counts;
        playRandomGames(size, 1000u + static_cast<std::uint32_t>(size), 500, counts);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
    }
}

}  // namespace
}  // namespace veld
