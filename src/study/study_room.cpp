/*
 * Connects the study room's parts and routes its save, close, mouse, menu and undo commands
 * through them. The name lists are built over the program folder's doc folder and loaded before
 * the file commands use them. Save and save-as mark the current window saved only when the file
 * commands report success, so a cancelled or failed write still counts as changed. Left clicks and
 * menu items run inside the edit history so they can be taken back.
 */
#include "study/study_room.h"

namespace veld {

StudyRoom::StudyRoom(const StudyRoomParts& parts)
    : rooms_(parts.rooms),
      dialogs_(parts.dialogs),
      lists_(parts.programFolder / "doc", parts.texts),
      files_(parts.rooms, parts.fileDialogs, parts.dialogs, parts.shell, parts.language,
             parts.sounds, lists_, parts.texts, parts.settings, parts.programFolder),
      autoplay_(parts.rooms, parts.settings, parts.hooks, parts.menus),
      mouse_(parts.mouseHost),
      unsaved_(parts.rooms) {
    lists_.load();
    // The first showing gives a window its baseline, so a record just opened or made does not
    // count as changed; later showings keep that baseline.
    rooms_.addShownListener([this](GoBrowser& window, Room room) {
        if (room == Room::Study && !unsaved_.isKnown(window)) unsaved_.markSaved(window);
    });
}

bool StudyRoom::save() {
    if (!files_.save(SgfWriteMode::WithVoice)) return false;
    markCurrentSaved();
    return true;
}

bool StudyRoom::saveAs() {
    if (!files_.saveAs()) return false;
    markCurrentSaved();
    return true;
}

std::optional<int> StudyRoom::closeShown() {
    // Noted before the close, because afterwards it is no longer the shown window, so its history
    // can be forgotten once the close succeeds.
    const GoBrowser* shown = rooms_.shownWindow(Room::Study);
    const auto closed =
        unsaved_.closeShown(dialogs_, [this] { return files_.save(SgfWriteMode::WithVoice); });
    if (closed) history_.forget(shown);
    return closed;
}

void StudyRoom::mouseDown(const BoardGeometry& geometry, MouseButton button, PixelPoint at) {
    GoBrowser* window = rooms_.shownWindow(Room::Study);
    const auto press = [&] { mouse_.mouseDown(window, Room::Study, geometry, button, at); };
    // Only a left click on a shown window becomes an undoable edit; other buttons, or no window,
    // go straight to the board mouse.
    if (window && button == MouseButton::Left) {
        history_.edit(*window, press);
    } else {
        press();
    }
}

void StudyRoom::runMenuItem(GoBrowser& window, StudyMenuItem item) {
    history_.edit(window, [&] { runStudyMenuItem(window, item, dialogs_); });
}

bool StudyRoom::undo() {
    GoBrowser* window = rooms_.shownWindow(Room::Study);
    return window && history_.undo(*window);
}

void StudyRoom::markCurrentSaved() {
    if (GoBrowser* window = rooms_.currentgobrowser()) unsaved_.markSaved(*window);
}

}  // namespace veld
