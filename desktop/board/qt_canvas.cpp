/*
 * Implements the board drawing surface with Qt's painter, either over a QImage the canvas owns or
 * over a printer's painter for pages. Every drawing call goes through paint(), which picks the
 * target, resets the painter to the canvas defaults, runs the drawing and then calls changed.
 * Stone, texture and background pictures are kept as QImages in pictures_, indexed by PictureId,
 * and resize drops only the background snapshot. Straight lines and rectangles are filled as whole
 * pixels, while circles, polygons, stones and text turn antialiasing on within their own paint
 * call.
 */
#include "desktop/board/qt_canvas.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "desktop/app/text.h"
#include "go/drawing/board_look.h"

namespace veld::desktop {

namespace {

// The alpha byte is forced to opaque and only the low 24 bits of the Rgb are kept, so 0x12345678
// becomes 0xFF345678.
QColor qcolour(Rgb colour) {
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (colour & 0xFFFFFFu)));
}

// PixelRect and QRect both take left, top, width and height in that order, so the fields map
// straight across.
QRect qrect(PixelRect r) {
    return {r.left, r.top, r.width, r.height};
}

// Centre, and any value outside the three listed, falls through to horizontal centring.
Qt::Alignment alignment(TextAlign align) {
    switch (align) {
        case TextAlign::Left:
            return Qt::AlignLeft;
        case TextAlign::Right:
            return Qt::AlignRight;
        case TextAlign::Centre:
            break;
    }
    return Qt::AlignHCenter;
}

// These are the defaults paint() sets before every draw: hard pixel edges for fills and scaled
// images, and smoothed text. There is neither pen nor brush, so each drawing call sets only what
// it uses.
void setDefaults(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
}

// The size is set in pixels, not points, so text height follows the device pixels of whatever
// surface is drawn on.
QFont fontOf(const TextStyle& style) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(style.pixelHeight);
    font.setBold(style.bold);
    return font;
}

// Only the two stone pictures are drawn as discs. Every other picture is copied as a rectangle.
bool isStone(PictureId id) {
    return id == PictureId::BlackStone || id == PictureId::WhiteStone;
}

}  // namespace

QtCanvas::QtCanvas(int width, int height) {
    resize(width, height);
}

QtCanvas::QtCanvas(QPainter& painter, int width, int height) : page_(&painter) {
    resize(width, height);
}

// Negative sizes clamp to 0. For a page, only the recorded size changes. For an owned picture, the
// background snapshot is cleared and the image is replaced: a fresh one filled with the plain
// board colour, or a null image when either side is 0, which makes paint() draw nothing.
void QtCanvas::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    if (page_) return;
    picture(PictureId::Background) = QImage();
    if (width_ == 0 || height_ == 0) {
        image_ = QImage();
        return;
    }
    image_ = QImage(width_, height_, QImage::Format_RGB32);
    image_.fill(qcolour(kPlainBoardColour));
}

template <typename Draw>
void QtCanvas::paint(Draw&& draw) {
    // On a page, nothing is drawn while the printer's painter is inactive. save and restore keep
    // the defaults and any hints a draw sets from leaking into later drawing on the shared
    // painter.
    if (page_) {
        if (!page_->isActive()) return;
        page_->save();
        setDefaults(*page_);
        draw(*page_);
        page_->restore();
    } else {
        // On an owned picture, a painter is made for each call and ends when it goes out of scope,
        // so the image is complete before changed runs. changed runs only when something was
        // drawn.
        if (image_.isNull()) return;
        QPainter painter(&image_);
        setDefaults(painter);
        draw(painter);
    }
    if (changed) changed();
}

void QtCanvas::drawLine(PixelPoint from, PixelPoint to, Rgb colour, int penWidth) {
    const int width = std::max(1, penWidth);
    // A thick line grows by (width - 1) / 2 pixels before the line's own pixels and the rest
    // after them; its ends stay where they are.
    const int before = (width - 1) / 2;
    paint([&](QPainter& p) {
        // Horizontal and vertical lines are filled rectangles covering both end pixels. For
        // example, from (2,5) to (8,5) with width 3 gives before = 1 and fills x 2..8 and y 4..6,
        // a 7 by 3 rectangle.
        if (from.y == to.y) {
            const int left = std::min(from.x, to.x);
            p.fillRect(left, from.y - before, std::abs(to.x - from.x) + 1, width, qcolour(colour));
        } else if (from.x == to.x) {
            const int top = std::min(from.y, to.y);
            p.fillRect(from.x - before, top, width, std::abs(to.y - from.y) + 1, qcolour(colour));
        } else {
            // A slanted line falls back to Qt's pen with flat caps, drawn without antialiasing
            // under the defaults.
            p.setPen(QPen(qcolour(colour), width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(from.x, from.y, to.x, to.y);
        }
    });
}

void QtCanvas::drawCircle(PixelPoint centre, int radius, Rgb fill, Rgb outline, int penWidth) {
    if (radius <= 0) return;
    paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // The outline runs inside the square, not half out of it.
        const double inset = penWidth > 0 ? std::min(penWidth / 2.0, radius / 2.0) : 0.0;
        // With radius 10 and pen 3, inset is 1.5 and side is 17. The ellipse's edge runs from
        // centre-8.5 to centre+8.5, and the pen's outer half reaches centre-10 and centre+10. The
        // inset is capped at half the radius for pens wider than the radius.
        const double side = 2.0 * radius - 2 * inset;
        p.setBrush(qcolour(fill));
        // With a pen width of 0 or less, the default NoPen stays and only the fill is drawn.
        if (penWidth > 0) p.setPen(QPen(qcolour(outline), penWidth));
        p.drawEllipse(QRectF(centre.x - radius + inset, centre.y - radius + inset, side, side));
    });
}

void QtCanvas::fillRect(PixelRect rect, Rgb colour) {
    // Empty or negative rectangles return before paint(), so changed does not run for them.
    if (rect.width <= 0 || rect.height <= 0) return;
    paint([&](QPainter& p) { p.fillRect(qrect(rect), qcolour(colour)); });
}

void QtCanvas::fillPolygon(std::span<const PixelPoint> corners, Rgb colour) {
    if (corners.empty()) return;
    QPolygonF polygon;
    // Through the middle of each corner pixel, the outline covering the corner pixels.
    for (const PixelPoint& c : corners) polygon << QPointF(c.x + 0.5, c.y + 0.5);
    paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // A one-pixel pen in the fill colour strokes the edge, so the border pixels are covered
        // too, not just the inside.
        p.setPen(QPen(qcolour(colour), 1));
        p.setBrush(qcolour(colour));
        p.drawPolygon(polygon);
    });
}

// An invalid bitmap clears the stored picture, so later drawPicture calls for that id draw
// nothing. Otherwise each pixel is copied row by row into an RGB32 image with the alpha byte
// forced to opaque; source rows are read width pixels apart, with no padding.
void QtCanvas::setPicture(PictureId id, const Bitmap32& pixels) {
    QImage& target = picture(id);
    if (!pixels.isValid()) {
        target = QImage();
        return;
    }
    QImage converted(pixels.width, pixels.height, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(converted.scanLine(y));
        const std::uint32_t* row =
            pixels.pixels.data() + static_cast<std::size_t>(y) * pixels.width;
        for (int x = 0; x < pixels.width; ++x) line[x] = 0xFF000000u | row[x];
    }
    target = std::move(converted);
}

void QtCanvas::capturePicture(PictureId id) {
    // Snapshots the owned picture as it stands into the given slot, such as the Background slot
    // drawPicture uses behind stones. On a page nothing is kept, so the slot keeps what it had.
    if (!page_) picture(id) = image_.copy();
}

void QtCanvas::drawPicture(PictureId id, PixelRect source, PixelRect dest) {
    const QImage& shown = picture(id);
    // Nothing is drawn for an unset picture or an empty source or destination. When the sizes
    // differ, smooth filtering is turned on for the scaling.
    if (shown.isNull() || source.width <= 0 || source.height <= 0 || dest.width <= 0 ||
        dest.height <= 0)
        return;
    const QRect from = qrect(source);
    const QRect to = qrect(dest);
    paint([&](QPainter& p) {
        if (from.size() != to.size()) p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!isStone(id)) {
            p.drawImage(to, shown, from);
            return;
        }
        // A stone is round: the empty board shows in the corners of its square.
        const QImage& background = picture(PictureId::Background);
        // The background is read at the destination's own coordinates, so it lines up only if the
        // snapshot is the surface's present size.
        if (!background.isNull()) p.drawImage(to, background, to);
        // The brush transform maps the source rectangle onto the destination. For source
        // (40,0,20,20) into destination (100,200,30,30), the point is moved by -40,0, scaled by
        // 1.5 and placed at 100,200, so source x 40 lands at 100 and x 60 at 130. The disc then
        // clips the stone to a circle.
        QTransform place;
        place.translate(to.x(), to.y());
        place.scale(static_cast<double>(to.width()) / from.width(),
                    static_cast<double>(to.height()) / from.height());
        place.translate(-from.x(), -from.y());
        QBrush brush(shown);
        brush.setTransform(place);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(brush);
        p.drawEllipse(QRectF(to));
    });
}

void QtCanvas::drawText(std::u16string_view text, PixelRect box, const TextStyle& style) {
    if (text.empty() || style.pixelHeight < 1) return;
    paint([&](QPainter& p) {
        p.setFont(fontOf(style));
        p.setPen(qcolour(style.colour));
        // Text is centred vertically in the box and aligned horizontally by the style. It may
        // spill past the box and never wraps; empty text or a height below 1 draws nothing.
        p.drawText(qrect(box),
                   static_cast<int>(alignment(style.align) | Qt::AlignVCenter) | Qt::TextDontClip |
                       Qt::TextSingleLine,
                   qs(text));
    });
}

int QtCanvas::textWidth(std::u16string_view text, const TextStyle& style) const {
    if (text.empty() || style.pixelHeight < 1) return 0;
    // Measured on the device drawn on: a printer's fonts are laid out at its resolution.
    QPaintDevice* device = page_ && page_->isActive() ? page_->device() : nullptr;
    const QFontMetricsF metrics =
        device ? QFontMetricsF(fontOf(style), device) : QFontMetricsF(fontOf(style));
    // When there is no active page, the default screen metrics are used. The advance is rounded up
    // to whole pixels, so 41.2 reports 42.
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(qs(text))));
}

}  // namespace veld::desktop
