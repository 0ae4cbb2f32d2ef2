/*
 * Draws a room's board picture by handing layout and drawing to a TGoShow that works on the shared
 * canvas. setupBoard builds the empty board in a fixed order: it tiles the texture, lays out the
 * board, captures the canvas as the Background picture, then sets the stone pictures and draws or
 * clears the coordinates. Because the capture comes before the coordinates, the snapshot holds the
 * bare board, and clearCoordinateStrips copies from it. Stones, labels and the last-move cross
 * pass straight to the show.
 */
#include "go/window/go_image.h"

#include <algorithm>

#include "go/model/point.h"

namespace veld {

namespace {

// The strip along the bottom edge where the column letters go.
constexpr int kLetterStrip = 16;

}  // namespace

TGoImage::TGoImage(Canvas& canvas, BoardPictures& pictures, const BoardLook& look)
    : canvas_(canvas), pictures_(pictures), look_(look) {}

void TGoImage::setupBoard(int size) {
    const int width = canvas_.width();
    const int height = canvas_.height();
    // The texture goes down first, so the Background capture holds it together with whatever the
    // layout drew over it.
    tileTexture();
    show_.plainStones = pictures_.plainStones();
    show_.crossColour = look_.cross;
    show_.smallBoardStars = look_.smallBoardStars;
    if (look_.coordinates) {
        show_.layoutBoardWithCoordinates(canvas_, width, size, height, 1);
    } else {
        show_.layoutBoard(canvas_, width, size, height, 1);
    }
    show_.setFontHeight(show_.spacing() * 2 / 3);
    // Taken before any stone picture or coordinate is drawn, so the snapshot is the empty board
    // without coordinates.
    canvas_.capturePicture(PictureId::Background);
    if (!show_.plainStones) {
        // Each picture is handed over before the next is asked for: the shared scaled copies
        // may move when another size is scaled.
        canvas_.setPicture(PictureId::BlackStone, pictures_.scaledStone(kBlack, show_.spacing()));
        canvas_.setPicture(PictureId::WhiteStone, pictures_.scaledStone(kWhite, show_.spacing()));
    }
    if (look_.coordinates) {
        show_.drawCoordinates();
    } else {
        // With coordinates off, the strips where an earlier layout may have drawn them are painted
        // over from the snapshot.
        clearCoordinateStrips();
    }
}

void TGoImage::tileTexture() {
    const Bitmap32& texture = pictures_.texture();
    const int width = canvas_.width();
    const int height = canvas_.height();
    if (!texture.isValid()) {
        show_.textureWidth = show_.textureHeight = 0;
        // Without a valid texture, the texture sizes are reset to 0 and the whole canvas gets the
        // plain colour instead.
        canvas_.fillRect({0, 0, width, height}, kPlainBoardColour);
        return;
    }
    show_.textureWidth = texture.width;
    show_.textureHeight = texture.height;
    canvas_.setPicture(PictureId::BoardTexture, texture);
    // Each copy overlaps the one before by a pixel.
    const int stepX = std::max(1, texture.width - 1);
    const int stepY = std::max(1, texture.height - 1);
    const PixelRect whole{0, 0, texture.width, texture.height};
    for (int y = 0; y < height; y += stepY) {
        for (int x = 0; x < width; x += stepX)
            canvas_.drawPicture(PictureId::BoardTexture, whole,
                                {x, y, texture.width, texture.height});
    }
}

void TGoImage::clearCoordinateStrips() {
    const int width = canvas_.width();
    const int height = canvas_.height();
    const PixelRect bottom{0, height - kLetterStrip, width, kLetterStrip};
    // The left strip reaches one pixel short of the board's origin, with a floor of 0. For
    // example, originX 30 gives a 29-pixel strip, while the bottom strip is kLetterStrip (16)
    // pixels high.
    const PixelRect left{0, 0, std::max(0, show_.originX() - 1), height};
    canvas_.drawPicture(PictureId::Background, bottom, bottom);
    canvas_.drawPicture(PictureId::Background, left, left);
}

void TGoImage::drawStone(int x, int y, int colour) {
    show_.drawStone(x, y, colour);
}

void TGoImage::drawLabel(int x, int y, std::u16string_view label, int colour) {
    show_.drawLabel(x, y, label, colour);
}

void TGoImage::drawLastMoveCross(int x, int y, int colour) {
    show_.drawLastMoveCross(x, y, colour);
}

}  // namespace veld
