// The study room as the core keeps it: its record windows in the rooms model, the name lists,
// the file commands, autoplay, the board mouse and the records changed since they were saved. The
// desktop's page gives the ports (file dialogs, the hooks and menus of navigation and autoplay,
// the board-mouse host) and shows the room.
#pragma once

#include <filesystem>
#include <optional>

#include "go/window/board_mouse.h"
#include "go/window/rooms.h"
#include "ports/ports.h"
#include "study/autoplay.h"
#include "study/edit_history.h"
#include "study/name_lists.h"
#include "study/study_files.h"
#include "study/study_hooks.h"
#include "study/study_menu.h"
#include "study/unsaved_records.h"

namespace veld {

struct Language;
class SoundEffects;
class TextTable;

// What the study room is made of outside it. Every reference must outlive the room.
struct StudyRoomParts {
    Rooms& rooms;
    Shell& shell;
    Dialogs& dialogs;
    Language& language;
    SoundEffects& sounds;
    const TextTable& texts;
    SettingsStore& settings;
    std::filesystem::path programFolder;
    StudyFileDialogs& fileDialogs;
    StudyHooks& hooks;
    StudyMenus& menus;
    BoardMouseHost& mouseHost;
};

class StudyRoom {
  public:
    // Reads the name lists of the doc folder. A study window shown for the first time counts as
    // saved as it is.
    explicit StudyRoom(const StudyRoomParts& parts);
    StudyRoom(const StudyRoom&) = delete;
    StudyRoom& operator=(const StudyRoom&) = delete;

    NameLists& nameLists() { return lists_; }
    StudyFiles& files() { return files_; }
    Autoplay& autoplay() { return autoplay_; }
    UnsavedRecords& unsaved() { return unsaved_; }

    // A mouse button on the board picture of the room, over the shown window: a left click's
    // edit can be taken back.
    void mouseDown(const BoardGeometry& geometry, MouseButton button, PixelPoint at);
    // A study-menu item on the window, whose change can be taken back.
    void runMenuItem(GoBrowser& window, StudyMenuItem item);
    // Ctrl+Z: the shown window's last edit taken back; false when there is none.
    bool undo();

    // "存檔": a record saved counts as unchanged from now on ("存簡" leaves out the comments, so
    // it does not).
    bool save();
    // "另存": the same under a name the user chooses.
    bool saveAs();
    // "關閉": the shown record closes, asking first to save one that was changed. The index its
    // tab had; nullopt when nothing closed.
    std::optional<int> closeShown();

  private:
    void markCurrentSaved();

    Rooms& rooms_;
    Dialogs& dialogs_;
    NameLists lists_;
    StudyFiles files_;
    Autoplay autoplay_;
    BoardMouse mouse_;
    UnsavedRecords unsaved_;
    EditHistory history_;
};

}  // namespace veld
