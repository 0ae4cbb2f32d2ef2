/*
 * Checks the bitmap resampler. spanWeights maps a destination index to the source pixels it
 * covers, giving the first and last pixel and the fraction of each that lies inside.
 * resampleBitmap averages each channel of the source by those covered areas into a destination
 * whose width and height are already set. The tests build pixels with red in the low byte and
 * start destinations with no pixels. They check rounding, upscaling, the dropped fourth byte and
 * what empty or mismatched sizes return.
 */
#include "go/drawing/resample.h"

#include <gtest/gtest.h>

namespace veld {
namespace {

// Red in the low byte, then green, then blue; the fourth byte stays 0.
std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | g << 8 | b << 16;
}

// A destination of the given size with no pixels yet; resampleBitmap fills them.
Bitmap32 sized(int width, int height) {
    return {width, height, {}};
}

TEST(SpanWeights, CoverTheSourceSpanOfEachIndex) {
    struct Case {
        int dest, source, i;
        SpanWeights span;
    };
    // For 3 from 4, index 1 covers source [4/3, 8/3): 2/3 of pixel 1 and 2/3 of pixel 2.
    const Case cases[] = {
        {2, 4, 0, {0, 1.0, 1, 1.0}},  // whole end: last is the pixel before it
        {2, 4, 1, {2, 1.0, 3, 1.0}},         {3, 4, 0, {0, 1.0, 1, 1.0 / 3}},  // [0, 4/3)
        {3, 4, 1, {1, 2.0 / 3, 2, 2.0 / 3}}, {3, 4, 2, {2, 1.0 / 3, 3, 1.0}},
        {4, 2, 1, {0, 0.5, 0, 0.5}},  // inside one pixel: the covered fraction
        {4, 2, 2, {1, 0.5, 1, 0.5}},         {3, 1, 1, {0, 1.0 / 3, 0, 1.0 / 3}},
        {1, 1, 0, {0, 1.0, 0, 1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dest << " from " << c.source << " at " << c.i);
        const auto span = spanWeights(c.dest, c.source, c.i);
        ASSERT_TRUE(span);
        EXPECT_EQ(span->first, c.span.first);
        EXPECT_EQ(span->last, c.span.last);
        EXPECT_DOUBLE_EQ(span->firstWeight, c.span.firstWeight);
        EXPECT_DOUBLE_EQ(span->lastWeight, c.span.lastWeight);
    }
    // A zero size on either side, or an index outside [0, dest), has no span.
    EXPECT_EQ(spanWeights(0, 4, 0), std::nullopt);
    EXPECT_EQ(spanWeights(4, 0, 0), std::nullopt);
    EXPECT_EQ(spanWeights(4, 4, 4), std::nullopt);
    EXPECT_EQ(spanWeights(4, 4, -1), std::nullopt);
}

TEST(ResampleBitmap, AveragesByCoveredAreaAndRoundsTiesToEven) {
    // One row of four pixels down to two: each output is the mean of a pair.
    const Bitmap32 row{4, 1, {rgb(0, 10, 255), rgb(1, 20, 255), rgb(2, 0, 0), rgb(3, 0, 1)}};
    Bitmap32 half = sized(2, 1);
    ASSERT_TRUE(resampleBitmap(row, half));
    // 0.5 -> 0 and 2.5 -> 2 (ties to even), 15, 255, 0, 0.5 -> 0.
    EXPECT_EQ(half.pixels, (std::vector<std::uint32_t>{rgb(0, 15, 255), rgb(2, 0, 0)}));

    // Three to two: weights 1 and 1/2, then 1/2 and 1.
    const Bitmap32 three{3, 1, {rgb(30, 0, 0), rgb(90, 0, 0), rgb(60, 0, 0)}};
    Bitmap32 two = sized(2, 1);
    ASSERT_TRUE(resampleBitmap(three, two));
    // Red (30 + 45) / 1.5 = 50 and (45 + 60) / 1.5 = 70.
    EXPECT_EQ(two.pixels, (std::vector<std::uint32_t>{rgb(50, 0, 0), rgb(70, 0, 0)}));

    // 2 x 2 down to 1 x 1 weighs rows and columns alike.
    const Bitmap32 square{2, 2, {rgb(0, 0, 0), rgb(100, 0, 0), rgb(200, 0, 0), rgb(100, 4, 0)}};
    Bitmap32 one = sized(1, 1);
    ASSERT_TRUE(resampleBitmap(square, one));
    // Red (0 + 100 + 200 + 100) / 4 = 100, green 4 / 4 = 1.
    EXPECT_EQ(one.pixels, (std::vector<std::uint32_t>{rgb(100, 1, 0)}));
}

TEST(ResampleBitmap, UpscalingRepeatsPixelsAndClearsTheFourthByte) {
    const Bitmap32 source{2, 1, {0xFF112233u, 0x80445566u}};
    Bitmap32 wide = sized(4, 2);
    ASSERT_TRUE(resampleBitmap(source, wide));
    // Each source pixel covers two columns in both rows, and the 0xFF and 0x80 top bytes are
    // dropped.
    EXPECT_EQ(wide.pixels, (std::vector<std::uint32_t>{0x112233, 0x112233, 0x445566, 0x445566,
                                                       0x112233, 0x112233, 0x445566, 0x445566}));
    // Three from two: the middle pixel straddles both halves equally.
    Bitmap32 odd = sized(3, 1);
    const Bitmap32 pair{2, 1, {rgb(10, 0, 0), rgb(20, 0, 0)}};
    ASSERT_TRUE(resampleBitmap(pair, odd));
    EXPECT_EQ(odd.pixels,
              (std::vector<std::uint32_t>{rgb(10, 0, 0), rgb(15, 0, 0), rgb(20, 0, 0)}));
}

TEST(ResampleBitmap, EmptyOrInconsistentSizesAreSafe) {
    Bitmap32 destination{2, 2, {1, 2, 3, 4}};
    // A source with no area fails, yet the destination still gets width times height zeros.
    EXPECT_FALSE(resampleBitmap(sized(0, 5), destination));
    EXPECT_EQ(destination.pixels, (std::vector<std::uint32_t>(4, 0)));
    EXPECT_FALSE(resampleBitmap(Bitmap32{2, 2, {1, 2, 3}}, destination));  // too few pixels

    Bitmap32 empty{0, 3, {7, 7}};
    // A destination with no area succeeds with no pixels, dropping what it held, even for a
    // negative width.
    EXPECT_TRUE(resampleBitmap(Bitmap32{1, 1, {5}}, empty));
    EXPECT_TRUE(empty.pixels.empty());
    Bitmap32 negative{-2, 3, {}};
    EXPECT_TRUE(resampleBitmap(Bitmap32{1, 1, {5}}, negative));
    EXPECT_TRUE(negative.pixels.empty());
}

}  // namespace
}  // namespace veld
