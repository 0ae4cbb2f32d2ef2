/*
 * Keeps, for each room, its attached controls, the windows it owns in tab order and the one it
 * shows, plus the single window that is current across all rooms. Showing a window always goes
 * through leave, then show, then the shown listeners. leave saves the old window's pane text and
 * marks it not shown; show hands the new window the room's controls and makes it current.
 * createGoTab and selectTab both run this sequence. closeTab removes a window from whichever room
 * holds it and clears any shown or current pointer that named it.
 */
#include "go/window/rooms.h"

#include <algorithm>
#include <utility>

#include "protocol/text_table.h"

namespace veld {

Rooms::Rooms(Shell& shell, const TextTable& texts) : shell_(shell), texts_(texts) {}

Rooms::Rooms(Shell& shell) : Rooms(shell, TextTable::builtIn()) {}

// Replaces the room's controls. A window already shown keeps the views it was given at show time
// until it is shown again.
void Rooms::attachRoom(Room room, RoomViews views, RoomTabs* tabs, std::optional<Page> page) {
    RoomState& st = state(room);
    st.views = views;
    st.tabs = tabs;
    st.page = page;
}

void Rooms::addShownListener(ShownListener listener) {
    shownListeners_.push_back(std::move(listener));
}

std::unique_ptr<GoBrowser> Rooms::newWindow() const {
    return std::make_unique<GoBrowser>(drawing_, texts_);
}

void Rooms::notifyShown(GoBrowser& window, Room room) {
    for (const ShownListener& listener : shownListeners_) listener(window, room);
}

// The window shown in the room stops being shown; it keeps what its text pane holds.
void Rooms::leave(Room room) {
    RoomState& st = state(room);
    GoBrowser* w = st.shown;
    if (!w) return;
    // The pane belongs to the room, and the next window shown will clear or overwrite it, so its
    // text is saved into the window first.
    if (w->view.views.textPane) w->view.chatText = w->view.views.textPane->text();
    w->view.isShown = false;
    st.shown = nullptr;
}

void Rooms::show(GoBrowser& window, Room room) {
    RoomState& st = state(room);
    // The window draws through these copied pointers, which is how its output reaches this room's
    // controls.
    window.view.views = st.views;
    window.view.isShown = true;
    st.shown = &window;
    current_ = &window;
}

// The window's board drawn as it stands, its player list, and a cleared comment pane.
void Rooms::refresh(GoBrowser& window) {
    if (window.view.views.board) {
        window.view.views.board->setupBoard(window.boardSize());
        for (const Tgp& p : window.board().occupiedPoints())
            window.view.views.board->drawStone(p.x, p.y, p.colour);
    }
    window.refreshPlayers();
    // The pane is cleared only for windows that show comments.
    if (window.view.showComments && window.view.views.textPane) window.view.views.textPane->clear();
}

GoBrowser& Rooms::createGoTab(std::unique_ptr<GoBrowser> window, std::u16string_view caption,
                              TabKind kind, Role role, Room room) {
    RoomState& st = state(room);
    GoBrowser& w = *window;
    // A study window in autoplay that gives way to the new tab gets mayAct back before it leaves.
    if (st.shown && st.shown->role == Role::Study && st.shown->autoplay.on)
        st.shown->online.mayAct = true;
    leave(room);
    // current_ is reset before clear(), which destroys the old windows, so it never points at a
    // freed window.
    if (!st.tabs) {
        // A page without tabs shows one window: the one before is closed.
        for (const auto& old : st.windows)
            if (current_ == old.get()) current_ = nullptr;
        st.windows.clear();
    }
    w.view.blackIcon = kBlackPlayerIcon;
    w.view.whiteIcon = kWhitePlayerIcon;
    // The window's autoplay, tool and role are reset whatever state it arrived with.
    w.autoplay.on = false;
    w.autoplay.ended = false;
    w.tool = Tool::Play;
    w.role = role;
    // w stays valid after the push_back below, because only the owning pointer moves, not the
    // window.
    show(w, room);
    if (st.views.moveNumber) st.views.moveNumber->setCaption(u"");
    if (st.views.textPane) st.views.textPane->clear();
    st.windows.push_back(std::move(window));
    if (st.tabs) {
        st.tabs->addTab(caption, w.view.tabIcon);
        // The new tab is the last one, so its index is size - 1.
        st.tabs->selectTab(static_cast<int>(st.windows.size()) - 1);
    }
    if (st.page) {
        shell_.setPageVisible(*st.page, true);
        // The page is brought forward when it is not in front, or when this is its only window.
        if (!shell_.isPageActive(*st.page) || st.windows.size() == 1) shell_.showPage(*st.page);
    }
    // Only newIgame keeps the mayAct the window came with, and uses it to pick the icon. obgame
    // redraws with redrawAll instead of refresh and then forbids acting. oldSGF also moves to the
    // record's start.
    switch (kind) {
        case TabKind::newIgame:
            refresh(w);
            updateTabicon(w, w.online.mayAct ? kTabIconActive : kTabIconWaiting);
            break;
        case TabKind::obgame:
            w.redrawAll();
            w.online.mayAct = false;
            updateTabicon(w, kTabIconActive);
            w.updateToPlay();
            break;
        case TabKind::newSGF:
            refresh(w);
            w.online.mayAct = true;
            w.view.showComments = true;
            w.toPlay = kBlack;
            w.online.phase = Phase::None;
            break;
        case TabKind::oldSGF:
            refresh(w);
            w.online.mayAct = true;
            w.online.phase = Phase::None;
            w.view.showComments = true;
            w.goToStart();
            w.refreshPlayers();
            w.updateToPlay();
            break;
        case TabKind::marksgf:
            refresh(w);
            w.online.phase = Phase::None;
            w.online.mayAct = false;
            w.view.showComments = true;
            break;
        case TabKind::other:
            refresh(w);
            w.online.mayAct = true;
            break;
    }
    notifyShown(w, room);
    return w;
}

void Rooms::selectTab(Room room, int index) {
    RoomState& st = state(room);
    // An index out of range is ignored.
    if (index < 0 || index >= static_cast<int>(st.windows.size())) return;
    GoBrowser& w = *st.windows[static_cast<std::size_t>(index)];
    // The tab bar follows a choice the core makes (one the user made is there already).
    if (st.tabs) st.tabs->selectTab(index);
    // If the window is already shown, it only becomes current again: there is no redraw and no
    // listener call.
    if (st.shown == &w) {
        current_ = &w;
        return;
    }
    // In the study room, the window that leaves gets mayAct back.
    if (st.shown && room == Room::Study) st.shown->online.mayAct = true;
    leave(room);
    show(w, room);
    notifyShown(w, room);
    w.redrawAll();
    // A watched game that has not finished goes back to the waiting icon and black player text.
    if (room == Room::Observation && w.role != Role::Finished) {
        updateTabicon(w, kTabIconWaiting);
        if (st.views.players) st.views.players->setTextColour(kTextBlack);
    }
}

std::unique_ptr<GoBrowser> Rooms::closeTab(const GoBrowser& window) {
    // Every room is searched, and the window is removed from the first room that holds it.
    for (std::size_t r = 0; r < kRoomCount; ++r) {
        RoomState& st = rooms_[r];
        const auto found =
            std::ranges::find_if(st.windows, [&](const auto& w) { return w.get() == &window; });
        if (found == st.windows.end()) continue;
        // The index is taken before the erase, so removeTab gets the tab's old position.
        const int index = static_cast<int>(found - st.windows.begin());
        std::unique_ptr<GoBrowser> closed = std::move(*found);
        st.windows.erase(found);
        if (st.tabs) st.tabs->removeTab(index);
        if (st.shown == closed.get()) st.shown = nullptr;
        if (current_ == closed.get()) current_ = nullptr;
        closed->view.isShown = false;
        // The views are emptied so that the closed window draws to no control.
        closed->view.views = {};
        return closed;
    }
    return nullptr;
}

void Rooms::showRoom(Room room) {
    // current_ becomes null when the room shows no window.
    current_ = state(room).shown;
}

int Rooms::findTabIndex(const GoBrowser& window, Room room) const {
    const auto& windows = state(room).windows;
    const auto found =
        std::ranges::find_if(windows, [&](const auto& w) { return w.get() == &window; });
    return found == windows.end() ? -1 : static_cast<int>(found - windows.begin());
}

void Rooms::updateTabicon(GoBrowser& window, int icon) {
    // An unchanged icon costs nothing. Only the game and observation tab bars are redrawn;
    // elsewhere the icon is kept on the window and used by addTab.
    if (icon == window.view.tabIcon) return;
    window.view.tabIcon = icon;
    for (const Room room : {Room::Game, Room::Observation}) {
        const int index = findTabIndex(window, room);
        if (index >= 0 && state(room).tabs) state(room).tabs->setTabIcon(index, icon);
    }
}

void Rooms::setTabCaption(const GoBrowser& window, std::u16string_view caption) {
    const std::optional<Room> room = roomOf(window);
    if (!room || !state(*room).tabs) return;
    // roomOf found the window in this room, so the index passed here is not -1.
    state(*room).tabs->setTabCaption(findTabIndex(window, *room), caption);
}

int Rooms::windowCount(Room room) const {
    return static_cast<int>(state(room).windows.size());
}

GoBrowser* Rooms::windowAt(Room room, int index) const {
    const auto& windows = state(room).windows;
    if (index < 0 || index >= static_cast<int>(windows.size())) return nullptr;
    return windows[static_cast<std::size_t>(index)].get();
}

GoBrowser* Rooms::shownWindow(Room room) const {
    return state(room).shown;
}

std::optional<Room> Rooms::roomOf(const GoBrowser& window) const {
    // The casts rely on the Room values being 0 to 6, matching kRoomCount.
    for (std::size_t r = 0; r < kRoomCount; ++r) {
        const Room room = static_cast<Room>(r);
        if (findTabIndex(window, room) >= 0) return room;
    }
    return std::nullopt;
}

}  // namespace veld
