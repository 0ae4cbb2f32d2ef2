/*
 * Each drawing call is stored as a DrawCall in calls, with only the fields its kind uses filled
 * in. The queries then search that list; the ones that return a single call search from the end,
 * so the latest match wins. describe and log turn each call into one line of text for failure
 * messages, using the local helpers that format points, boxes, colours and text. textWidth is a
 * fixed width model, so the layout code under test and inkOf get repeatable numbers without a real
 * font.
 */
#include "fakes/recording_canvas.h"

#include <cstdlib>
#include <sstream>

namespace veld::testing {

namespace {

// Streams rather than string concatenation: GCC 12 at -O3 reports a false -Wrestrict on
// "literal" + std::string.
std::string point(PixelPoint p) {
    std::ostringstream out;
    out << '(' << p.x << ',' << p.y << ')';
    return out.str();
}

std::string box(PixelRect r) {
    std::ostringstream out;
    out << '(' << r.left << ',' << r.top << ',' << r.width << ',' << r.height << ')';
    return out.str();
}

std::string hex(Rgb colour) {
    std::ostringstream out;
    // Colours come out in lower-case hex without leading zeros, so 0x00FF00 reads ff00.
    out << std::hex << colour;
    return out.str();
}

std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            std::ostringstream u;
            u << "\\u" << std::hex << static_cast<int>(c);
            out += u.str();
        }
    }
    return out;
}

}  // namespace

std::string pictureName(PictureId id) {
    switch (id) {
        case PictureId::BoardTexture:
            return "boardTexture";
        case PictureId::BlackStone:
            return "blackStone";
        case PictureId::WhiteStone:
            return "whiteStone";
        case PictureId::Background:
            return "background";
    }
    // Reached only for a value outside the four named ids.
    return "?";
}

std::string DrawCall::describe() const {
    std::ostringstream out;
    switch (kind) {
        case Kind::Line:
            out << "line " << point(from) << '-' << point(to) << " #" << hex(colour) << " w"
                << penWidth;
            break;
        case Kind::Circle:
            out << "circle " << point(from) << " r" << radius << " fill #" << hex(colour)
                << " outline #" << hex(outline);
            break;
        case Kind::Rect:
            out << "rect " << box(rect) << " #" << hex(colour);
            break;
        case Kind::Polygon:
            out << "polygon";
            for (PixelPoint p : corners) out << ' ' << point(p);
            out << " #" << hex(colour);
            break;
        case Kind::SetPicture:
            out << "setPicture " << pictureName(picture) << ' ' << pixels.width << 'x'
                << pixels.height;
            break;
        case Kind::Capture:
            out << "capture " << pictureName(picture);
            break;
        case Kind::Picture:
            out << "picture " << pictureName(picture) << ' ' << box(source) << " -> " << box(rect);
            break;
        case Kind::Text:
            out << "text '" << narrow(text) << "' " << box(rect) << " h" << style.pixelHeight
                << " #" << hex(style.colour) << (style.bold ? " bold" : "");
            break;
    }
    return out.str();
}

void RecordingCanvas::drawLine(PixelPoint from, PixelPoint to, Rgb colour, int penWidth) {
    // Each recorder fills only the fields of its kind; the others keep DrawCall's defaults, which
    // describe does not print for that kind.
    DrawCall c;
    c.kind = Kind::Line;
    c.from = from;
    c.to = to;
    c.colour = colour;
    c.penWidth = penWidth;
    calls.push_back(std::move(c));
}

void RecordingCanvas::drawCircle(PixelPoint centre, int radius, Rgb fill, Rgb outline,
                                 int penWidth) {
    DrawCall c;
    c.kind = Kind::Circle;
    // A circle's centre goes into from, the field circleAt matches on.
    c.from = centre;
    c.radius = radius;
    c.colour = fill;
    c.outline = outline;
    c.penWidth = penWidth;
    calls.push_back(std::move(c));
}

void RecordingCanvas::fillRect(PixelRect r, Rgb colour) {
    DrawCall c;
    c.kind = Kind::Rect;
    c.rect = r;
    c.colour = colour;
    calls.push_back(std::move(c));
}

void RecordingCanvas::fillPolygon(std::span<const PixelPoint> corners, Rgb colour) {
    DrawCall c;
    c.kind = Kind::Polygon;
    c.corners.assign(corners.begin(), corners.end());
    c.colour = colour;
    calls.push_back(std::move(c));
}

void RecordingCanvas::setPicture(PictureId id, const Bitmap32& pixels) {
    DrawCall c;
    c.kind = Kind::SetPicture;
    c.picture = id;
    c.pixels = pixels;
    calls.push_back(std::move(c));
}

void RecordingCanvas::capturePicture(PictureId id) {
    DrawCall c;
    c.kind = Kind::Capture;
    c.picture = id;
    calls.push_back(std::move(c));
}

void RecordingCanvas::drawPicture(PictureId id, PixelRect source, PixelRect dest) {
    DrawCall c;
    c.kind = Kind::Picture;
    c.picture = id;
    c.source = source;
    // The destination goes into rect, the field pictureInto compares.
    c.rect = dest;
    calls.push_back(std::move(c));
}

void RecordingCanvas::drawText(std::u16string_view text, PixelRect box, const TextStyle& style) {
    DrawCall c;
    c.kind = Kind::Text;
    c.text = text;
    c.rect = box;
    c.style = style;
    calls.push_back(std::move(c));
}

int RecordingCanvas::textWidth(std::u16string_view text, const TextStyle& style) const {
    // In 180ths of the height, so that every width is a whole number before rounding up.
    long long units = 0;
    // Each digit or space counts 100 units and any other unit 153, in 180ths of the height. E.g.
    // "12" at height 18 is 200 units, and (200*18+179)/180 = 20 pixels. Bold makes it 220 units,
    // which gives 22 pixels after rounding up.
    for (char16_t c : text) units += (c == u' ' || (c >= u'0' && c <= u'9')) ? 100 : 153;
    if (style.bold) units = units * 11 / 10;
    return static_cast<int>((units * style.pixelHeight + 179) / 180);
}

PixelRect RecordingCanvas::inkOf(const DrawCall& text) const {
    const PixelRect box = text.rect;
    const int width = textWidth(text.text, text.style);
    int left = box.left;
    switch (text.style.align) {
        case TextAlign::Left:
            break;
        case TextAlign::Right:
            // Right-aligned ink ends at the box's right edge. Centred ink splits the spare width:
            // a box with left 10 and width 50 and a text 20 wide gives left 25. A text wider than
            // its box gets a left before the box's left.
            left = box.right() - width;
            break;
        case TextAlign::Centre:
            left = box.left + (box.width - width) / 2;
            break;
    }
    return {left, box.top, width, box.height};
}

std::vector<const DrawCall*> RecordingCanvas::all(Kind kind) const {
    std::vector<const DrawCall*> out;
    for (const DrawCall& c : calls) {
        if (c.kind == kind) out.push_back(&c);
    }
    return out;
}

int RecordingCanvas::indexOf(const DrawCall* call) const {
    if (!call) return -1;
    // Pointer difference holds only for pointers into calls, such as those that all() and the
    // finders return, and only until calls is changed.
    return static_cast<int>(call - calls.data());
}

const DrawCall* RecordingCanvas::pictureInto(PictureId id, PixelRect dest) const {
    // Searches backwards, so a point redrawn later reports its latest picture; rect must equal
    // dest exactly.
    for (auto c = calls.rbegin(); c != calls.rend(); ++c) {
        if (c->kind == Kind::Picture && c->picture == id && c->rect == dest) return &*c;
    }
    return nullptr;
}

const DrawCall* RecordingCanvas::circleAt(PixelPoint centre) const {
    for (auto c = calls.rbegin(); c != calls.rend(); ++c) {
        if (c->kind == Kind::Circle && c->from == centre) return &*c;
    }
    return nullptr;
}

const DrawCall* RecordingCanvas::textNear(std::u16string_view text, PixelPoint at,
                                          int tolerance) const {
    for (auto c = calls.rbegin(); c != calls.rend(); ++c) {
        if (c->kind != Kind::Text || c->text != text) continue;
        // Only the box centre is compared, each axis on its own, so with tolerance 2 a box centred
        // at (52,49) matches (50,50).
        const PixelPoint centre = c->rect.centre();
        if (std::abs(centre.x - at.x) <= tolerance && std::abs(centre.y - at.y) <= tolerance)
            return &*c;
    }
    return nullptr;
}

std::vector<std::u16string> RecordingCanvas::texts() const {
    std::vector<std::u16string> out;
    for (const DrawCall& c : calls) {
        if (c.kind == Kind::Text) out.push_back(c.text);
    }
    return out;
}

std::string RecordingCanvas::log() const {
    std::string out;
    // Every call is followed by a newline, the last one too; an empty list gives an empty string.
    for (const DrawCall& c : calls) out += c.describe() + "\n";
    return out;
}

}  // namespace veld::testing
