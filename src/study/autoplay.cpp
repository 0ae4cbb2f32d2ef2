/*
 * Drives automatic replay of Go records. playStop and toggleObserved switch a window's autoplay
 * flag, and onTick calls gbautoplay once a second for each autoplaying window. gbautoplay counts
 * the window's countdown down to a step, then resets it to speed_. The speed and the count of
 * numbered moves are read from settings at construction; each change writes them back and moves
 * the menus' check marks. paused_ is shared by all windows: while a node's voice plays, no window
 * steps until setPaused(false).
 */
#include "study/autoplay.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "go/window/rooms.h"
#include "ports/ports.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "study/navigation.h"
#include "study/study_hooks.h"

namespace veld {

namespace {

constexpr std::string_view kSpeedSetting = "autoplayspeed";
constexpr std::string_view kNumbersSetting = "shownodenumber";

// Zero or a negative reading becomes kDefaultSpeed (2).
int speedOrDefault(int seconds) {
    return seconds < 1 ? Autoplay::kDefaultSpeed : seconds;
}

int numbersWithinRange(int n) {
    return std::clamp(n, 0, DrawingSettings::kMaxNumberedMoves);
}

// Index of value among the menu's fixed items, or kCustomItem for any other value: a speed of 6
// seconds marks item 7, "自訂".
template <std::size_t N>
int itemFor(const std::array<int, N>& items, int value) {
    const auto found = std::ranges::find(items, value);
    return found == items.end() ? Autoplay::kCustomItem : static_cast<int>(found - items.begin());
}

// The number typed into the number input dialog; nullopt for cancel, empty or not a number.
std::optional<int> askedNumber(StudyMenus& menus) {
    const std::optional<std::u16string> typed = menus.askNumber();
    if (!typed) return std::nullopt;
    // INT_MIN is the default for text that is not a number, so it also serves as the failure mark.
    const int n = toIntDef(wideToBig5(*typed), INT_MIN);
    if (n == INT_MIN) return std::nullopt;
    return n;
}

}  // namespace

Autoplay::Autoplay(Rooms& rooms, SettingsStore& settings, StudyHooks& hooks, StudyMenus& menus)
    : rooms_(rooms), settings_(settings), hooks_(hooks), menus_(menus) {
    speed_ = speedOrDefault(settings_.readInt(kSpeedSetting));
    rooms_.drawing().shownodenumber = numbersWithinRange(settings_.readInt(kNumbersSetting));
    menus_.checkSpeedItem(speedItemFor(speed_));
    menus_.checkMoveNumberItem(moveNumberItemFor(rooms_.drawing().shownodenumber));
}

int Autoplay::speedItemFor(int seconds) {
    return itemFor(kSpeedItems, seconds);
}

int Autoplay::moveNumberItemFor(int n) {
    return itemFor(kMoveNumberItems, n);
}

void Autoplay::playStop() {
    GoBrowser* w = rooms_.currentgobrowser();
    if (!w) return;
    hooks_.stopVoicePlayer();
    hooks_.stopVoiceRecorder();
    paused_ = false;
    // Only the board owner of a teaching room switches the room's autoplay and broadcasts it.
    const bool teacher = w->online.phase == Phase::OwnsBoard;
    if (w->autoplay.on) {
        w->autoplay.on = false;
        w->online.mayAct = true;
        hooks_.endMultiRecordMode();
        if (teacher) {
            hooks_.setTeachingAutoplay(*w, false);
            w->view.showComments = false;
            teachBrocast(*w, "XY15", hooks_);
        }
        return;
    }
    // While autoplay runs the user may not act on the board; stopping gives that back.
    w->online.mayAct = false;
    if (teacher) {
        hooks_.setTeachingAutoplay(*w, true);
        // A countdown of 1 makes the next tick take the first step at once.
        w->autoplay.countdown = 1;
        w->view.showComments = true;
        teachBrocast(*w, "XY16", hooks_);
    }
    w->autoplay.on = true;
    w->autoplay.ended = false;
    hooks_.playVoice(w->current());
}

void Autoplay::toggleObserved() {
    GoBrowser* w = rooms_.currentgobrowser();
    if (!w) return;
    w->autoplay.on = !w->autoplay.on;
    if (w->autoplay.on) w->autoplay.ended = false;
}

void Autoplay::onTick() {
    if (hooks_.loggedIn()) {
        for (int i = 0; i < rooms_.windowCount(Room::Game); ++i) {
            GoBrowser& w = *rooms_.windowAt(Room::Game, i);
            // Game room windows autoplay only as teaching boards, room letter "T".
            if (w.autoplay.on && w.online.roomLetter == "T") gbautoplay(w);
        }
        for (int i = 0; i < rooms_.windowCount(Room::Observation); ++i) {
            GoBrowser& w = *rooms_.windowAt(Room::Observation, i);
            if (w.autoplay.on) gbautoplay(w);
        }
    }
    // Study records replay off line too.
    if (GoBrowser* w = rooms_.shownWindow(Room::Study); w && w->autoplay.on) gbautoplay(*w);
}

void Autoplay::gbautoplay(GoBrowser& w) {
    if (paused_ || w.autoplay.ended) return;
    // The countdown falls by one each tick, and a step comes when it reaches 0. With speed 2 it is
    // reset to 2, the next tick leaves 1, and the one after that steps.
    if (--w.autoplay.countdown >= 1) return;
    if (w.role == Role::Study) w.saveCommentEdit();
    // Only the window shown now makes a sound on a forward step.
    const bool shownNow = &w == rooms_.currentgobrowser();
    if (w.current().firstChild) {
        teachBrocast(w, "XY05" + countText(1), hooks_);
        w.step(+1);
        rooms_.updateTabicon(w, kTabIconActive);
        if (shownNow) stoneAndWaveplayback(w.current());
    } else {
        w.autoplay.on = false;
        teachBrocast(w, "XY11", hooks_);
        const bool branched = w.nextBranch();
        w.autoplay.on = true;
        // No sound when the next variation left the window at the root, which has no parent.
        if (w.current().parent) stoneAndWaveplayback(w.current());
        // Every variation has been played: the window rests at the root with autoplay on, unless
        // the teaching room goes on with its next record.
        if (!branched && !hooks_.loadNextRecord(w)) w.autoplay.ended = true;
    }
    // Reset also after the last variation; ended then keeps later ticks from stepping.
    w.autoplay.countdown = speed_;
}

// The sound of a step: the node's voice, which the replay waits for, or else the stone.
void Autoplay::stoneAndWaveplayback(const Node& node) {
    // A node with a voice pauses autoplay for every window until that voice ends.
    paused_ = !node.voice.empty();
    if (paused_) {
        hooks_.playVoice(node);
    } else {
        hooks_.playStoneSound();
    }
}

void Autoplay::setAutoplayspeed(int seconds) {
    speed_ = speedOrDefault(seconds);
    settings_.writeInt(kSpeedSetting, speed_);
    menus_.checkSpeedItem(speedItemFor(speed_));
    GoBrowser* w = rooms_.currentgobrowser();
    if (w && w->online.roomLetter == "B") w->autoplay.countdown = speed_;
}

void Autoplay::setshownum(int n) {
    n = numbersWithinRange(n);
    rooms_.drawing().shownodenumber = n;
    settings_.writeInt(kNumbersSetting, n);
    menus_.checkMoveNumberItem(moveNumberItemFor(n));
    if (GoBrowser* w = rooms_.currentgobrowser()) w->redrawAll();
    // The broadcast needs a login; the local setting and the redraw happen off line too.
    if (!hooks_.loggedIn()) return;
    if (GoBrowser* room = hooks_.teachingRoomWindow())
        teachBrocast(*room, "XY17" + countText(n), hooks_);
}

void Autoplay::chooseSpeedItem(int item) {
    // Items 0 to 6 pick a fixed value, kCustomItem asks for one, and any other item is ignored. A
    // typed value still goes through setAutoplayspeed, so 0 becomes 2.
    if (item >= 0 && item < static_cast<int>(kSpeedItems.size())) {
        setAutoplayspeed(kSpeedItems[item]);
    } else if (item == kCustomItem) {
        if (const std::optional<int> n = askedNumber(menus_)) setAutoplayspeed(*n);
    }
}

void Autoplay::chooseMoveNumberItem(int item) {
    if (item >= 0 && item < static_cast<int>(kMoveNumberItems.size())) {
        setshownum(kMoveNumberItems[item]);
    } else if (item == kCustomItem) {
        if (const std::optional<int> n = askedNumber(menus_)) setshownum(*n);
    }
}

}  // namespace veld
