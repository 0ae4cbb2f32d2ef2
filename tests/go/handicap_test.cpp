/*
 * Checks the two handicap tables: recordHandicapPoints, which takes only a stone count, and
 * windowHandicapPoints, which also takes a board size. The tests compare point lists written as
 * two letters per point. They check that larger window counts extend smaller ones and agree with
 * the record table up to nine. Both tables are expected to give empty lists outside the counts
 * they cover.
 */
#include "go/model/handicap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "go/diagram.h"

namespace veld {
namespace {

using test::pointList;

TEST(Handicap, RecordTableGivesTwoToNineStonesOnAnySize) {
    struct Case {
        int stones;
        const char* points;
    };
    // Counts 0, 1, 10 and negatives give no points; the counts 4 and 7 are checked against the
    // window table in the next test.
    const Case cases[] = {
        {0, ""},
        {1, ""},
        {2, "pd dp"},
        {3, "pd dp dd"},
        {5, "pd dp dd pp jj"},
        {6, "pd dp dd pp dj pj"},
        {8, "pd dp dd pp dj pj jd jp"},
        {9, "pd dp dd pp dj pj jd jp jj"},
        {10, ""},
        {-3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointList(recordHandicapPoints(c.stones)), c.points) << c.stones;
    // The point pd is x 16, y 4, so the first letter of each point is x.
    const auto nine = recordHandicapPoints(9);
    EXPECT_EQ(nine[0].x, 16);
    EXPECT_EQ(nine[0].y, 4);
    EXPECT_EQ(nine[0].colour, kEmpty);  // x and y only, as setup lists hold them
}

TEST(Handicap, WindowTableBuildsLargerCountsOnSmallerOnes) {
    struct Case {
        int stones;
        const char* points;
    };
    // From 10 stones on, side points are added and then inner points; 25 stones fill the whole
    // grid formed by columns d, g, j, m, p and rows d, g, j, m, p.
    const Case cases[] = {
        {4, "pd dp dd pp"},
        {10, "pd dp dd pp dj pj dg dm pg pm"},
        {12, "pd dp dd pp dj pj dg dm pg pm jd jp"},
        {16, "pd dp dd pp dj pj dg dm pg pm jd jp gd md gp mp"},
        {18, "pd dp dd pp dj pj dg dm pg pm jd jp gd gj gp md mj mp"},
        {24, "pd dp dd pp dj pj dg dm pg pm jd jp gd gj gp md mj mp gg mm gm mg jg jm"},
        {25, "pd dp dd pp dj pj dg dm pg pm jd jp gd gj gp md mj mp gg mm gm mg jg jm jj"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointList(windowHandicapPoints(c.stones, 19)), c.points) << c.stones;

    // For every count from 2 to 25 the table gives that many distinct points, it matches the
    // record table up to 9, and each odd count from 5 is the count below it plus the centre jj.
    for (int n = 2; n <= 25; ++n) {
        SCOPED_TRACE(n);
        const auto points = windowHandicapPoints(n, 19);
        ASSERT_EQ(static_cast<int>(points.size()), n);
        const std::string list = pointList(points);
        std::set<std::pair<int, int>> distinct;
        for (const Tgp& p : points) distinct.insert({p.x, p.y});
        EXPECT_EQ(static_cast<int>(distinct.size()), n);
        if (n <= 9) {
            EXPECT_EQ(list, pointList(recordHandicapPoints(n)));
        }
        if (n >= 5 && n % 2 == 1) {
            EXPECT_EQ(list, pointList(windowHandicapPoints(n - 1, 19)) + " jj");
        }
    }
}

// Sizes 13 and 9 get no points, and neither do counts 0, 1 and 26.
TEST(Handicap, WindowTablePlacesNothingOutsideItsRange) {
    EXPECT_TRUE(windowHandicapPoints(1, 19).empty());
    EXPECT_TRUE(windowHandicapPoints(26, 19).empty());
    EXPECT_TRUE(windowHandicapPoints(0, 19).empty());
    EXPECT_TRUE(windowHandicapPoints(4, 13).empty());
    EXPECT_TRUE(windowHandicapPoints(9, 9).empty());
}

}  // namespace
}  // namespace veld
