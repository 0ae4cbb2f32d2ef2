/*
 * Checks TGoImage's drawing by recording the calls it makes on a fake canvas. setupBoard fits the
 * board to the canvas, tiles the texture, draws the grid, the star points and optionally the
 * coordinates, captures the empty board as the background, and only after that hands over the
 * stone pictures scaled to the spacing. drawStone, drawLabel and drawLastMoveCross each redraw one
 * point afterwards, restoring empty points from the saved background. Positions are checked in
 * pixels on a 400 x 380 canvas, where 19 lines get spacing 20. The file also covers reading the
 * look settings, the stone cache of BoardPictures, and the layered redraw done by the game window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/fake_ports.h"
#include "fakes/recording_canvas.h"
#include "go/board_view_helpers.h"
#include "go/drawing/board_look.h"
#include "go/drawing/go_show.h"
#include "go/window/go_browser.h"
#include "go/window/go_image.h"

namespace veld {
namespace {

using testing::DrawCall;
using testing::RecordingCanvas;
using Kind = DrawCall::Kind;

// width * height pixels of one colour.
Bitmap32 filled(int width, int height, std::uint32_t colour) {
    return {width, height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), colour)};
}

// A 400 x 380 board picture (spacing 20, radius 10, line 1 at (20, 10)) with a 50 x 40 texture
// and 40 x 40 stone pictures.
struct BoardPicture : ::testing::Test {
    RecordingCanvas canvas{400, 380};
    BoardPictures pictures;
    BoardLook look;
    // image holds the three members above, and members are built in declaration order, so it must
    // stay declared last.
    TGoImage image{canvas, pictures, look};

    BoardPicture() {
        // Put in before any layout, so setupBoard scales these 40-pixel stones down to the
        // spacing.
        pictures.usePictures(filled(50, 40, 0xC09050), filled(40, 40, 0x101010),
                             filled(40, 40, 0xF0F0F0));
    }
    void setup(int n = 19) {
        image.setupBoard(n);
        // The calls made by the layout are dropped, leaving only what each test draws afterwards.
        canvas.clear();
    }
    const BoardGeometry& g() const { return image.geometry(); }
    int first(Kind kind) const {
        const auto calls = canvas.all(kind);
        // -1 when no call of that kind was recorded.
        return calls.empty() ? -1 : canvas.indexOf(calls.front());
    }
    int last(Kind kind) const {
        const auto calls = canvas.all(kind);
        return calls.empty() ? -1 : canvas.indexOf(calls.back());
    }
};

bool hasLine(const RecordingCanvas& canvas, PixelPoint from, PixelPoint to) {
    return std::ranges::any_of(canvas.calls, [&](const DrawCall& c) {
        // Both ends must match exactly; a reversed line does not count.
        return c.kind == Kind::Line && c.from == from && c.to == to;
    });
}

TEST_F(BoardPicture, SetupDrawsTextureGridAndStarsThenSnapshotsThenHandsOverTheStones) {
    image.setupBoard(19);
    // The texture tiled with one pixel of overlap: 9 columns (step 49) by 10 rows (step 39).
    std::vector<const DrawCall*> tiles;
    for (const DrawCall* c : canvas.all(Kind::Picture))
        if (c->picture == PictureId::BoardTexture) tiles.push_back(c);
    // With overlap the tiles start every 49 pixels across, at 0 to 392, which gives 9, and every
    // 39 down, at 0 to 351, which gives 10.
    ASSERT_EQ(tiles.size(), 90u) << canvas.log();
    EXPECT_EQ(tiles[0]->rect, (PixelRect{0, 0, 50, 40}));
    EXPECT_EQ(tiles[1]->rect, (PixelRect{49, 0, 50, 40}));
    EXPECT_EQ(tiles[9]->rect, (PixelRect{0, 39, 50, 40}));

    // 19 lines each way plus the doubled frame, black, one pixel wide.
    const auto lines = canvas.all(Kind::Line);
    // 19 + 19 grid lines and 4 frame lines; the grid spans 20 to 380 across and 10 to 370 down,
    // and the frame sits one pixel outside it.
    EXPECT_EQ(lines.size(), 42u);
    EXPECT_TRUE(std::ranges::all_of(
        lines, [](const DrawCall* c) { return c->colour == kRgbBlack && c->penWidth == 1; }));
    EXPECT_TRUE(hasLine(canvas, {20, 10}, {20, 370}));
    EXPECT_TRUE(hasLine(canvas, {19, 9}, {19, 371}));    // left of the first line
    EXPECT_TRUE(hasLine(canvas, {381, 9}, {381, 371}));  // right of the last
    EXPECT_TRUE(hasLine(canvas, {19, 9}, {381, 9}));     // above the first row
    EXPECT_TRUE(hasLine(canvas, {19, 371}, {381, 371}));

    const auto stars = canvas.all(Kind::Circle);
    ASSERT_EQ(stars.size(), 9u);
    for (int x : {4, 10, 16})
        for (int y : {4, 10, 16}) {
            const DrawCall* star = canvas.circleAt(g().pointToPixel(x, y));
            ASSERT_NE(star, nullptr) << x << "," << y;
            EXPECT_EQ(star->radius, 3);
            EXPECT_EQ(star->colour, kRgbBlack);
        }

    const int snapshot = first(Kind::Capture);
    EXPECT_LT(canvas.indexOf(tiles.back()), first(Kind::Line));
    EXPECT_LT(last(Kind::Line), first(Kind::Circle));
    EXPECT_LT(last(Kind::Circle), snapshot);
    const auto handed = canvas.all(Kind::SetPicture);
    ASSERT_EQ(handed.size(), 3u);  // texture, then the stones scaled to the spacing
    EXPECT_EQ(handed[0]->picture, PictureId::BoardTexture);
    // The stones are handed over only after the snapshot, so erasing a point never brings a stone
    // back.
    EXPECT_LT(snapshot, canvas.indexOf(handed[1]));
    EXPECT_EQ(handed[1]->picture, PictureId::BlackStone);
    EXPECT_EQ(handed[2]->picture, PictureId::WhiteStone);
    for (int i : {1, 2}) {
        EXPECT_EQ(handed[i]->pixels.width, 20);
        EXPECT_EQ(handed[i]->pixels.height, 20);
    }
    EXPECT_TRUE(canvas.texts().empty());  // coordinates are off
}

TEST_F(BoardPicture, StarPointsOnNineteenLinesAndWhenAskedOnThirteenAndNine) {
    struct Case {
        bool smallBoards;
        int side, n;
        std::vector<BoardPoint> stars;
        int radius;
    };
    const std::vector<BoardPoint> nineteen{{4, 4},   {10, 4}, {16, 4},  {4, 10}, {10, 10},
                                           {16, 10}, {4, 16}, {10, 16}, {16, 16}};
    const std::vector<BoardPoint> thirteen{{4, 4}, {10, 4}, {7, 7}, {4, 10}, {10, 10}};
    const std::vector<BoardPoint> nine{{3, 3}, {7, 3}, {5, 5}, {3, 7}, {7, 7}};
    // The star radius follows the spacing: 8 gives 1, 10 to 19 give 2 (and so does 12), 20 and
    // above give 3; 13 and 9 lines get stars only when asked, 15 and 7 lines never.
    const Case cases[] = {
        {false, 19 * 8, 19, nineteen, 1},  {false, 19 * 10, 19, nineteen, 2},
        {false, 19 * 19, 19, nineteen, 2}, {true, 19 * 20, 19, nineteen, 3},
        {false, 13 * 20, 13, {}, 0},       {true, 13 * 20, 13, thirteen, 3},
        {true, 13 * 12, 13, thirteen, 2},  {false, 9 * 40, 9, {}, 0},
        {true, 9 * 40, 9, nine, 3},        {true, 9 * 8, 9, nine, 1},
        {true, 15 * 20, 15, {}, 0},        {true, 7 * 20, 7, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " lines in " + std::to_string(c.side) +
                     (c.smallBoards ? ", asked on small boards" : ""));
        look.smallBoardStars = c.smallBoards;
        canvas.resize(c.side, c.side);
        canvas.clear();
        image.setupBoard(c.n);
        ASSERT_EQ(canvas.all(Kind::Circle).size(), c.stars.size());
        for (const BoardPoint& p : c.stars) {
            const DrawCall* star = canvas.circleAt(g().pointToPixel(p.x, p.y));
            ASSERT_NE(star, nullptr) << p.x << "," << p.y;
            EXPECT_EQ(star->radius, c.radius);
        }
    }
}

TEST_F(BoardPicture, OneTexelWideTextureStillCoversThePicture) {
    pictures.usePictures(filled(1, 1, 0x808080), {}, {});
    canvas.resize(30, 20);
    image.setupBoard(3);
    std::size_t tiles = 0;
    for (const DrawCall* c : canvas.all(Kind::Picture))
        if (c->picture == PictureId::BoardTexture) ++tiles;
    // A one-pixel texture cannot overlap its neighbours, so the 30 x 20 canvas gets one tile per
    // pixel, 600 in all.
    EXPECT_EQ(tiles, 600u);
}

TEST_F(BoardPicture, StonesArePicturesOrPlainDiscsAndErasingRestoresTheBackground) {
    setup();
    image.drawStone(4, 4, kBlack);
    image.drawStone(5, 4, kWhite);
    image.drawStone(6, 4, kEmpty);
    image.drawStone(7, 4, kRedDisc);
    const DrawCall* black = test::stonePictureAt(canvas, g(), kBlack, 4, 4);
    ASSERT_NE(black, nullptr) << canvas.log();
    // Point (4, 4) is centred at 20 + 3 * 20 = 80 and 10 + 3 * 20 = 70, and its square is one
    // spacing wide.
    EXPECT_EQ(black->rect, (PixelRect{70, 60, 20, 20}));
    EXPECT_EQ(black->source, (PixelRect{0, 0, 20, 20}));
    EXPECT_NE(test::stonePictureAt(canvas, g(), kWhite, 5, 4), nullptr);
    const DrawCall* erased = test::erasedAt(canvas, g(), 6, 4);
    ASSERT_NE(erased, nullptr);
    // Erasing copies the background from the same place it is drawn to.
    EXPECT_EQ(erased->source, erased->rect);
    const DrawCall* red = canvas.circleAt(g().pointToPixel(7, 4));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->colour, kRgbRed);
    EXPECT_EQ(red->radius, 10);
    // One call per point, with no extra work around them.
    EXPECT_EQ(canvas.calls.size(), 4u);

    // Points off the board and unknown colours draw nothing.
    canvas.clear();
    for (auto [x, y] : {std::pair{0, 4}, {4, 0}, {20, 4}, {4, 20}, {-1, -1}})
        image.drawStone(x, y, kBlack);
    // 3 is not a known colour.
    image.drawStone(4, 4, 3);
    EXPECT_TRUE(canvas.calls.empty()) << canvas.log();

    pictures.usePlainColour(0x336699);
    setup();
    // With a plain colour no stone pictures are handed over and stones become discs, the white one
    // outlined in black.
    EXPECT_TRUE(canvas.all(Kind::SetPicture).empty());
    image.drawStone(4, 4, kBlack);
    image.drawStone(5, 4, kWhite);
    const DrawCall* plainBlack = canvas.circleAt(g().pointToPixel(4, 4));
    const DrawCall* plainWhite = canvas.circleAt(g().pointToPixel(5, 4));
    ASSERT_TRUE(plainBlack && plainWhite);
    EXPECT_EQ(plainBlack->colour, kRgbBlack);
    EXPECT_EQ(plainWhite->colour, kRgbWhite);
    EXPECT_EQ(plainWhite->outline, kRgbBlack);
    EXPECT_EQ(plainWhite->radius, 10);
}

TEST_F(BoardPicture, MarksRedrawThePointThenDrawInTheContrastingColour) {
    setup();
    const std::u16string triangle(1, kTriangleMark), square(1, kSquareMark);
    image.drawLabel(4, 4, triangle, kBlack);
    ASSERT_EQ(canvas.calls.size(), 2u) << canvas.log();
    EXPECT_EQ(canvas.calls[0].picture, PictureId::BlackStone);
    EXPECT_EQ(canvas.calls[1].kind, Kind::Polygon);
    EXPECT_EQ(canvas.calls[1].colour, kRgbWhite);
    // Apex radius - 2 above the centre (80, 70); base corners 7 to each side, radius / 2 below.
    EXPECT_EQ(canvas.calls[1].corners, (std::vector<PixelPoint>{{80, 62}, {73, 75}, {87, 75}}));

    canvas.clear();
    image.drawLabel(4, 4, triangle, kEmpty);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0].picture, PictureId::Background);
    EXPECT_EQ(canvas.calls[1].colour, kRgbBlack);

    canvas.clear();
    image.drawLabel(4, 4, square, kWhite);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0].picture, PictureId::WhiteStone);
    EXPECT_EQ(canvas.calls[1].kind, Kind::Rect);
    EXPECT_EQ(canvas.calls[1].rect, (PixelRect{75, 65, 10, 10}));  // half side 10 * 2 / 3 - 1
    EXPECT_EQ(canvas.calls[1].colour, kRgbBlack);

    canvas.clear();
    // An empty label draws nothing, nor does any label off the board.
    image.drawLabel(4, 4, u"", kBlack);
    image.drawLabel(0, 4, u"A", kBlack);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(BoardPicture, TextLabelsSitCentredOverTheStoneOrOverTexture) {
    setup();
    struct Case {
        std::u16string label;
        int colour;
        PixelRect box;
        Rgb ink;
        PictureId under;
    };
    const PixelRect centred{70, 60, 20, 20};
    const PixelRect nudged{71, 60, 20, 20};
    const Case cases[] = {
        {u"7", kEmpty, centred, kRgbBlack, PictureId::BoardTexture},
        {u"12", kEmpty, nudged, kRgbBlack, PictureId::BoardTexture},  // two digits: one right
        {u"99", kBlack, nudged, kRgbWhite, PictureId::BlackStone},
        {u"100", kWhite, centred, kRgbBlack, PictureId::WhiteStone},
        {u"05", kEmpty, centred, kRgbBlack, PictureId::BoardTexture},
        {u"A", kBlack, centred, kRgbWhite, PictureId::BlackStone},
    };
    for (const Case& c : cases) {
        canvas.clear();
        image.drawLabel(4, 4, c.label, c.colour);
        ASSERT_EQ(canvas.calls.size(), 2u) << canvas.log();
        EXPECT_EQ(canvas.calls[0].picture, c.under);
        EXPECT_EQ(canvas.calls[0].rect, centred);
        const DrawCall& text = canvas.calls[1];
        EXPECT_EQ(text.text, c.label);
        EXPECT_EQ(text.rect, c.box) << text.describe();
        EXPECT_EQ(text.style.colour, c.ink);
        // spacing * 2 / 3, but smaller for three digits (MoveNumbersStayWithinTheirStones)
        if (c.label.size() < 3) {
            // 13 is 20 * 2 / 3.
            EXPECT_EQ(text.style.pixelHeight, 13);
        }
    }
    // The texture piece under (70, 60): where the tiling put it (step 49 x 39), kept inside the
    // 50 x 40 texture.
    canvas.clear();
    image.drawLabel(4, 4, u"7", kEmpty);
    EXPECT_EQ(canvas.calls[0].source, (PixelRect{21, 20, 20, 20}));
}

TEST_F(BoardPicture, LastMoveCrossFollowsTheCrossColourSetting) {
    struct Case {
        CrossColour setting;
        int stone;
        Rgb ink;
    };
    const Case cases[] = {
        {CrossColour::Contrast, kBlack, kRgbWhite},
        {CrossColour::Contrast, kWhite, kRgbBlack},
        {CrossColour::Red, kBlack, kRgbRed},
        {CrossColour::Red, kWhite, kRgbRed},
    };
    for (const Case& c : cases) {
        look.cross = c.setting;
        setup();
        image.drawLastMoveCross(4, 4, c.stone);
        ASSERT_EQ(canvas.calls.size(), 2u);
        const DrawCall& across = canvas.calls[0];
        const DrawCall& down = canvas.calls[1];
        // Across runs from the left edge of the point's square to one pixel short of its right
        // edge, 70 to 89, and down from 60 to 79.
        EXPECT_EQ(across.from, (PixelPoint{70, 70}));
        EXPECT_EQ(across.to, (PixelPoint{89, 70}));
        EXPECT_EQ(down.from, (PixelPoint{80, 60}));
        EXPECT_EQ(down.to, (PixelPoint{80, 79}));
        for (const DrawCall* line : {&across, &down}) {
            EXPECT_EQ(line->colour, c.ink);
            EXPECT_EQ(line->penWidth, 2);
        }
    }
    canvas.clear();
    image.drawLastMoveCross(0, 0, kBlack);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(BoardPicture, CoordinatesAroundTheBoardWhenOn) {
    look.coordinates = true;
    image.setupBoard(19);
    const int snapshot = first(Kind::Capture);
    const auto texts = canvas.all(Kind::Text);
    // One letter per column and one number per row: 2 * 19.
    ASSERT_EQ(texts.size(), 38u);
    EXPECT_GT(canvas.indexOf(texts.front()), snapshot);  // not part of the erasing background
    // The board made room: a strip of 18 pixels for the numbers ("19" is 16 wide) on the left
    // and one of 16 for the letters at the bottom; 19 lines in 382 x 364 take spacing 18.
    EXPECT_EQ(g().spacing, 18);
    // 382 is 400 - 18 and 364 is 380 - 16, so this is 18 + 29 = 47 across and 20 down.
    EXPECT_EQ(g().originX, 18 + (382 - 18 * 18) / 2);
    EXPECT_EQ(g().originY, (364 - 18 * 18) / 2);
    const int x1 = g().originX;
    const int y1 = g().originY;
    // Letters A.. S (I included) centred under the columns, below the stones of the last row.
    const int letters = y1 + 18 * 18 + 9 + 2 + 7;
    EXPECT_NE(canvas.textNear(u"A", {x1, letters}), nullptr) << canvas.log();
    EXPECT_NE(canvas.textNear(u"I", {x1 + 8 * 18, letters}), nullptr);
    EXPECT_NE(canvas.textNear(u"S", {x1 + 18 * 18, letters}), nullptr);
    // Numbers from 19 at the top, right-aligned two pixels before the stones of line 1.
    const DrawCall* top = canvas.textNear(u"19", {(x1 - 11) / 2, y1}, 1);
    ASSERT_NE(top, nullptr) << canvas.log();
    EXPECT_EQ(top->rect.right(), x1 - 9 - 2);
    EXPECT_EQ(top->style.align, TextAlign::Right);
    EXPECT_EQ(top->style.pixelHeight, 14);
    EXPECT_NE(canvas.textNear(u"1", {(x1 - 11) / 2, y1 + 18 * 18}, 1), nullptr);

    // Labels drawn afterwards are back at the label font.
    canvas.clear();
    image.drawLabel(4, 4, u"A", kEmpty);
    // 12 is 18 * 2 / 3, the label font at the new spacing.
    EXPECT_EQ(canvas.all(Kind::Text).front()->style.pixelHeight, 12);
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    // Rectangles are half-open, so two that only share an edge do not overlap.
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

std::string text(const DrawCall& c) {
    return std::string(c.text.begin(), c.text.end());
}

// At every picture size the coordinates stay inside the picture, clear of each other and of the
// board (its lines and the stones on its outer lines), shrinking with the board, and are left out
// only when the board is too small for the smallest font; off, nothing is written.
TEST_F(BoardPicture, CoordinatesFitWithoutOverlapAtEverySize) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{180, 180}, {240, 240}, {400, 400}, {800, 800},
                          {600, 180}, {180, 600}, {918, 386}, {60, 60}};
    for (const Size size : sizes) {
        for (int n : {9, 13, 19}) {
            for (bool on : {true, false}) {
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
                             std::to_string(n) + " lines, coordinates " + (on ? "on" : "off"));
                look.coordinates = on;
                canvas.resize(size.width, size.height);
                canvas.clear();
                image.setupBoard(n);
                const auto texts = canvas.all(Kind::Text);
                if (!on) {
                    EXPECT_TRUE(texts.empty());
                    continue;
                }
                const BoardGeometry& b = g();
                // Small boards of few lines still get their coordinates.
                if (size.width >= 180 && size.height >= 180) {
                    // Below 180 pixels the coordinates may be left out entirely; in that case the
                    // next check requires the plain full-picture layout.
                    EXPECT_EQ(texts.size(), 2u * n);
                }
                if (texts.empty()) {
                    // Left out: the board takes the whole picture.
                    EXPECT_EQ(b, BoardGeometry::layout(size.width, n, size.height));
                    continue;
                }
                ASSERT_EQ(texts.size(), 2u * n);
                // The board's box reaches one radius beyond the outer lines so as to cover the
                // stones on them.
                const PixelRect board{b.originX - b.radius, b.originY - b.radius,
                                      b.span() + 2 * b.radius, b.span() + 2 * b.radius};
                const PixelRect picture{0, 0, size.width, size.height};
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    const PixelRect ink = canvas.inkOf(*texts[i]);
                    EXPECT_GE(texts[i]->style.pixelHeight, 8);
                    EXPECT_LE(texts[i]->style.pixelHeight, 14);
                    EXPECT_FALSE(overlap(ink, board)) << text(*texts[i]);
                    EXPECT_TRUE(ink.left >= 0 && ink.top >= 0 && ink.right() <= picture.right() &&
                                ink.bottom() <= picture.bottom())
                        << text(*texts[i]) << " " << texts[i]->describe();
                    for (std::size_t j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(overlap(ink, canvas.inkOf(*texts[j])))
                            << text(*texts[i]) << " and " << text(*texts[j]);
                }
            }
        }
    }
}

// Move numbers up to 999 stay within their stones at every spacing: the longer ones in a
// smaller font, the short ones at the label font (unless the stones are tiny).
TEST_F(BoardPicture, MoveNumbersStayWithinTheirStones) {
    for (int side : {120, 180, 240, 400, 800}) {
        canvas.resize(side, side);
        image.setupBoard(19);
        const int labelFont = g().spacing * 2 / 3;
        for (std::u16string number : {u"7", u"42", u"100", u"188", u"555", u"999"}) {
            SCOPED_TRACE(std::to_string(side) + " " + std::string(number.begin(), number.end()));
            canvas.clear();
            image.drawLabel(10, 10, number, kBlack);
            const auto texts = canvas.all(Kind::Text);
            ASSERT_EQ(texts.size(), 1u);
            const PixelRect ink = canvas.inkOf(*texts[0]);
            const PixelRect stone = g().pointSquare(10, 10);
            EXPECT_GE(ink.left, stone.left);
            EXPECT_LE(ink.right(), stone.right());
            // Below 180 pixels the spacing is small enough that even short numbers may need a
            // smaller font.
            if (number.size() < 3 && side >= 180) {
                EXPECT_EQ(texts[0]->style.pixelHeight, labelFont);
            }
            if (number.size() == 3) {
                EXPECT_LT(texts[0]->style.pixelHeight, labelFont);
                EXPECT_GE(texts[0]->style.pixelHeight, labelFont * 2 / 3);
            }
        }
    }
}

TEST_F(BoardPicture, CoordinatesOffClearTheirStripsFromTheBackground) {
    image.setupBoard(19);
    EXPECT_TRUE(canvas.texts().empty());
    // Even with coordinates off, the bottom strip from 364 and the left strip up to 19 are covered
    // by background, so nothing left over from an earlier layout survives.
    EXPECT_NE(canvas.pictureInto(PictureId::Background, {0, 364, 400, 16}), nullptr);
    EXPECT_NE(canvas.pictureInto(PictureId::Background, {0, 0, 19, 380}), nullptr);
}

TEST(BoardLookSettings, StoredValuesAsStartUpReadsThem) {
    const std::pair<const char*, BoardSet> sets[] = {
        {"A", BoardSet::A}, {"B", BoardSet::B}, {"C", BoardSet::C}, {"D", BoardSet::D},
        {"E", BoardSet::B}, {"", BoardSet::B},  {"a", BoardSet::B},
    };
    // Any stored value other than "A" to "D", including "E", empty or lowercase, starts with set
    // B.
    for (auto [stored, set] : sets) EXPECT_EQ(boardSetAtStartup(stored), set) << stored;
    EXPECT_EQ(boardSetLetter(BoardSet::OwnColour), "E");

    testing::FakeSettingsStore settings;
    EXPECT_EQ(BoardLook::fromSettings(settings).cross, CrossColour::Contrast);
    EXPECT_FALSE(BoardLook::fromSettings(settings).coordinates);
    const std::pair<const char*, CrossColour> crosses[] = {
        {"N", CrossColour::Contrast}, {"R", CrossColour::Red}, {"x", CrossColour::Red}};
    for (auto [stored, cross] : crosses) {
        settings.values["gocrosscolor"] = stored;
        // Only "N" keeps the contrasting cross; any other stored value, even "x", gives red.
        EXPECT_EQ(BoardLook::fromSettings(settings).cross, cross) << stored;
    }
    settings.values["boardindex"] = "1";
    EXPECT_TRUE(BoardLook::fromSettings(settings).coordinates);
    EXPECT_FALSE(BoardLook::fromSettings(settings).smallBoardStars);
    settings.values["smallstars"] = "1";
    EXPECT_TRUE(BoardLook::fromSettings(settings).smallBoardStars);
    settings.values["boardindex"] = "2";
    // Coordinates are on only for "1"; smallstars is read separately from boardindex.
    EXPECT_FALSE(BoardLook::fromSettings(settings).coordinates);
}

TEST(BoardPicturesCache, StonesAreScaledOncePerSpacing) {
    BoardPictures pictures;
    EXPECT_TRUE(pictures.plainStones());
    pictures.usePictures(filled(8, 8, 0x404040), filled(40, 40, 0x000000),
                         filled(40, 40, 0xFFFFFF));
    ASSERT_FALSE(pictures.plainStones());
    const Bitmap32* first = &pictures.scaledStone(kBlack, 20);
    EXPECT_EQ(first->width, 20);
    EXPECT_EQ(first->pixels.front(), 0x000000u);
    EXPECT_EQ(pictures.scaledStone(kWhite, 20).pixels.front(), 0xFFFFFFu);
    // Asking again at the same spacing returns the same cached bitmap.
    EXPECT_EQ(&pictures.scaledStone(kBlack, 20), first);  // the same copy, not scaled again
    // A zero spacing yields an empty bitmap.
    EXPECT_EQ(pictures.scaledStone(kBlack, 0).width, 0);
    pictures.usePictures(filled(8, 8, 0), filled(40, 40, 0), {});
    EXPECT_TRUE(pictures.plainStones());  // a missing stone picture
}

// The game window drives the picture: the empty board, stones, markup over them, then the cross.
TEST_F(BoardPicture, WindowRedrawsInLayers) {
    DrawingSettings drawing;
    GoBrowser window(drawing);
    // Game text in SGF: a black stone set up at cc, B at ee, W at dc with label A on cc.
    ASSERT_TRUE(window.loadFromText("(;SZ[9]AB[cc];B[ee];W[dc]LB[cc:A])"));
    // Far past the end, so the last move, W at dc, is the one crossed.
    window.moveBy(999);
    window.view.views.board = &image;
    window.view.isShown = true;
    window.redrawAll();
    const int snapshot = first(Kind::Capture);
    const int stone = canvas.indexOf(test::stonePictureAt(canvas, g(), kBlack, 3, 3));
    const int label = canvas.indexOf(test::textOn(canvas, g(), u"A", 3, 3));
    const auto lines = canvas.all(Kind::Line);
    const int cross = canvas.indexOf(lines.back());
    EXPECT_EQ(g().n, 9);
    // The stone lies above the snapshot, the label above the stone and the cross over everything,
    // with the cross on dc, which is (4, 3).
    EXPECT_LT(snapshot, stone) << canvas.log();
    EXPECT_LT(stone, label);
    EXPECT_LT(label, cross);
    EXPECT_EQ(lines.back()->penWidth, 2);
    EXPECT_EQ(lines.back()->from.x, g().pointToPixel(4, 3).x);

    // A resized picture is laid out again on the next redraw.
    canvas.resize(190, 190);
    canvas.clear();
    window.redrawAll();
    // The geometry is worked out again from the new canvas size before drawing.
    EXPECT_EQ(g().spacing, 20);
    EXPECT_NE(test::stonePictureAt(canvas, g(), kWhite, 4, 3), nullptr);
}

}  // namespace
}  // namespace veld
