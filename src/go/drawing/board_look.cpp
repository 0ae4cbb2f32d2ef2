/*
 * Turns stored board settings into enum values and letters, and keeps the board texture and stone
 * pictures that boards share. BoardPictures holds either a set's pictures or a plain texture, and
 * both calls empty the cache of scaled stones. scaledStone refills that cache when a side is asked
 * for, keeping up to four sides with the most recently used last.
 */
#include "go/drawing/board_look.h"

#include <algorithm>
#include <utility>

namespace veld {

namespace {

// A plain texture is small but not tiny, so that tiling it takes few draws.
constexpr int kPlainTextureSide = 32;

}  // namespace

BoardSet boardSetAtStartup(std::string_view stored) {
    if (stored == "A") return BoardSet::A;
    if (stored == "C") return BoardSet::C;
    if (stored == "D") return BoardSet::D;
    return BoardSet::B;
}

std::string boardSetLetter(BoardSet set) {
    switch (set) {
        case BoardSet::A:
            return "A";
        case BoardSet::B:
            return "B";
        case BoardSet::C:
            return "C";
        case BoardSet::D:
            return "D";
        case BoardSet::OwnColour:
            return "E";
    }
    // Reached only for a value outside the enum's members; it falls back to the letter of the
    // default set.
    return "B";
}

CrossColour crossColourFromSetting(std::string_view stored) {
    return stored.empty() || stored == "N" ? CrossColour::Contrast : CrossColour::Red;
}

BoardLook BoardLook::fromSettings(const SettingsStore& settings) {
    BoardLook look;
    look.cross = crossColourFromSetting(settings.readString("gocrosscolor"));
    look.coordinates = settings.readString("boardindex") == "1";
    look.smallBoardStars = settings.readString("smallstars") == "1";
    return look;
}

BoardPictures::BoardPictures() {
    usePlainColour(kPlainBoardColour);
}

void BoardPictures::usePictures(Bitmap32 texture, Bitmap32 blackStone, Bitmap32 whiteStone) {
    texture_ = std::move(texture);
    blackStone_ = std::move(blackStone);
    whiteStone_ = std::move(whiteStone);
    plainStones_ = !blackStone_.isValid() || !whiteStone_.isValid();
    scaled_.clear();
}

void BoardPictures::usePlainColour(Rgb colour) {
    texture_.width = kPlainTextureSide;
    texture_.height = kPlainTextureSide;
    // The top byte of the colour is masked off so the pixels stay 0x00RRGGBB.
    texture_.pixels.assign(kPlainTextureSide * kPlainTextureSide, colour & 0xFFFFFFu);
    blackStone_ = {};
    whiteStone_ = {};
    plainStones_ = true;
    scaled_.clear();
}

const Bitmap32& BoardPictures::scaledStone(int colour, int side) {
    if (plainStones_ || side < 1) return none_;
    auto found = std::find_if(scaled_.begin(), scaled_.end(),
                              [side](const Scaled& s) { return s.side == side; });
    if (found == scaled_.end()) {
        // The cache is full, so the front entry, the least recently used, is dropped: with sides
        // 20, 24, 28 and 32 cached, asking for 36 leaves 24, 28, 32 and 36.
        if (scaled_.size() == kScaledSides) scaled_.erase(scaled_.begin());
        Scaled s;
        s.side = side;
        s.black = {side, side, {}};
        s.white = {side, side, {}};
        resampleBitmap(blackStone_, s.black);
        resampleBitmap(whiteStone_, s.white);
        scaled_.push_back(std::move(s));
        found = scaled_.end() - 1;
    } else {
        // A hit moves its entry to the back and shifts the later entries forward by one, so the
        // order of use is kept.
        std::rotate(found, found + 1, scaled_.end());
        found = scaled_.end() - 1;
    }
    return colour > 0 ? found->black : found->white;
}

}  // namespace veld
