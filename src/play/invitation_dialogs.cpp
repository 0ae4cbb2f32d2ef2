/*
 * Fills the dialog lists from numbered texts and turns the controls' texts back into the numbers
 * of the terms. Each read takes a leading part of a text the user may have typed, parses it with
 * numberOf and falls back to a default when it is no number, so no typed text can fail a read. The
 * control rules in chooseSize and changeHandicap reset komi and handicap through the same fixed
 * lists the reads use.
 */
#include "play/invitation_dialogs.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "protocol/text_ids.h"

namespace veld {

namespace {

// The text as a decimal number: digits only, at least one; nullopt otherwise. Large numbers are
// held at a value above every field of the terms.
std::optional<int> numberOf(std::u16string_view text) {
    // Clamping at every step keeps value * 10 + 9 far from int overflow: "9999999" climbs 9, 99,
    // 999, 9999, 99999 and then stays at 100000.
    constexpr int kLarge = 100000;
    // Empty text is no number, so callers' fallbacks apply, as for a minutes text left empty once
    // its suffix is stripped.
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = std::min(kLarge, value * 10 + (c - u'0'));
    }
    return value;
}

// The sign of step picks the direction of the bound test: numbered(30, 10, -10, u"", u"秒") yields
// "30秒", "20秒", "10秒". The digits are ASCII, so each char widens to char16_t unchanged.
std::vector<std::u16string> numbered(int first, int last, int step, std::u16string_view before,
                                     std::u16string_view after) {
    std::vector<std::u16string> items;
    for (int n = first; step > 0 ? n <= last : n >= last; n += step) {
        const std::string digits = std::to_string(n);
        std::u16string item(before);
        item.append(digits.begin(), digits.end());
        item += after;
        items.push_back(std::move(item));
    }
    return items;
}

// Whole-text match only; a typed variant such as "讓3子 " with a trailing space gives -1.
int indexOf(const std::vector<std::u16string>& items, std::u16string_view text) {
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

}  // namespace

InviteGameDialogModel::InviteGameDialogModel(const TextTable& texts)
    : gameTypes_{texts.uiText(text::kRatedGame), texts.uiText(text::kFriendlyGame)} {
    // A new model proposes a friendly game until setvalid says otherwise.
    gameType = gameTypes_[1];
}

const std::vector<std::u16string>& InviteGameDialogModel::hourItems() {
    static const auto items = numbered(0, 3, 1, u"", u"時");
    return items;
}

const std::vector<std::u16string>& InviteGameDialogModel::minuteItems() {
    static const auto items = numbered(0, 55, 5, u"", u"分");
    return items;
}

const std::vector<std::u16string>& InviteGameDialogModel::periodLengthItems() {
    static const auto items = numbered(30, 10, -10, u"", u"秒");
    return items;
}

const std::vector<std::u16string>& InviteGameDialogModel::periodCountItems() {
    static const auto items = numbered(3, 0, -1, u"", u"次");
    return items;
}

const std::vector<std::u16string>& InviteGameDialogModel::komiItems() {
    static const auto items = numbered(0, 6, 1, u"", u".5");
    return items;
}

const std::vector<std::u16string>& InviteGameDialogModel::handicapItems() {
    static const auto items = [] {
        // There is no one-stone item, so the list holds 讓0子 and then 讓2子 .. 讓25子, 25 items; index
        // i above 0 is i + 1 stones, which handicapStones relies on.
        auto list = numbered(2, 25, 1, u"讓", u"子");
        list.insert(list.begin(), u"讓0子");
        return list;
    }();
    return items;
}

const std::vector<std::u16string>& InviteGameDialogModel::sizeItems() {
    // Items 0..7 are 19, 17, .. 5; sizeItem indexes this list.
    static const auto items = numbered(19, 5, -2, u"", u"");
    return items;
}

void InviteGameDialogModel::setvalid(bool valid) {
    validMode = valid;
    background = valid ? kRatedGameColour : kFriendlyGameColour;
    gameType = gameTypes_[valid ? 0 : 1];
}

void InviteGameDialogModel::chooseSize(int item) {
    sizeItem = item;
    // size() reads the new sizeItem, so it must be stored first.
    if (size() != 19) {
        komiItem = kHalfPointKomiItem;
        handicap = handicapItems()[0];
        if (validMode) background = kFriendlyGameColour;
    } else if (validMode) {
        background = kRatedGameColour;
    }
}

void InviteGameDialogModel::changeHandicap(std::u16string text) {
    handicap = std::move(text);
    // A typed text that is in no item gives -1, which also locks the komi at 0.5 although
    // handicapStones counts it as no stones.
    if (handicapItem() != 0) {
        komiItem = kHalfPointKomiItem;
        komiEnabled = false;
    } else {
        komiEnabled = true;
    }
}

int InviteGameDialogModel::handicapItem() const {
    return indexOf(handicapItems(), handicap);
}

int InviteGameDialogModel::handicapStones() const {
    const int item = handicapItem();
    // Item 3 is "讓4子": 3 + 1 = 4 stones; -1 and 0 both give 0.
    return item <= 0 ? 0 : item + 1;
}

int InviteGameDialogModel::mainMinutes() const {
    // E.g. "2時" and "45分" give 2 * 60 + 45 = 165; the list tops out at "3時" "55分" = 235, while a
    // typed "9時" gives 9 * 60 + 30 = 570, clamped to 255.
    const int hourValue = numberOf(std::u16string_view(hours).substr(0, 1)).value_or(0);
    const std::u16string_view minuteText =
        std::u16string_view(minutes).substr(0, minutes.empty() ? 0 : minutes.size() - 1);
    const int minuteValue = numberOf(minuteText).value_or(30);
    return std::clamp(hourValue * 60 + minuteValue, 0, 255);
}

int InviteGameDialogModel::periodSeconds() const {
    const int seconds = numberOf(std::u16string_view(periodLength).substr(0, 2)).value_or(30);
    // E.g. "65" gives 60 and "99" gives 70; "5秒" is no number over its first two characters and
    // falls back to 30.
    return std::min(seconds, 70) / 10 * 10;
}

int InviteGameDialogModel::periods() const {
    // Only one digit is read, so a typed "10次" gives 1.
    return numberOf(std::u16string_view(periodCount).substr(0, 1)).value_or(3);
}

int InviteGameDialogModel::size() const {
    const auto& items = sizeItems();
    // An out-of-range item falls back to a 19 board.
    if (sizeItem < 0 || sizeItem >= static_cast<int>(items.size())) return 19;
    return numberOf(items[static_cast<std::size_t>(sizeItem)]).value_or(19);
}

int InviteGameDialogModel::komiDigit() const {
    const auto& items = komiItems();
    if (komiItem < 0 || komiItem >= static_cast<int>(items.size())) return 6;
    // Only the digit before ".5" is read: "3.5" gives 3.
    return numberOf(std::u16string_view(items[static_cast<std::size_t>(komiItem)]).substr(0, 1))
        .value_or(6);
}

std::uint16_t InviteGameDialogModel::gameTypeWord() const {
    // Index -1 for a typed text also yields 1, the friendly word.
    return indexOf(gameTypes_, gameType) == 0 ? 0 : 1;
}

bool ReceivedInvitationModel::tick() {
    // After shown() the first 30 ticks count down and the 31st returns true; a model never shown
    // closes on its first tick.
    if (countdown > 0) {
        --countdown;
        return false;
    }
    return true;
}

}  // namespace veld
