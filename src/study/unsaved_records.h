// Which records of the study room changed since they were opened or saved last: the text each
// window's record had then, compared with the text it has now. "關閉" and quitting ask before a
// changed record is lost.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "go/window/rooms.h"
#include "ports/ports.h"

namespace veld {

class UnsavedRecords {
  public:
    // rooms must outlive the records.
    explicit UnsavedRecords(Rooms& rooms) : rooms_(rooms) {}

    // The window's record as it is now counts as saved.
    void markSaved(GoBrowser& window);
    bool isKnown(const GoBrowser& window) const { return saved_.contains(&window); }
    // The record changed since it was marked (a comment being typed counts: it is taken into the
    // record first). A window never marked counts as changed.
    bool changed(GoBrowser& window);
    // The study room's windows whose records changed.
    int count();
    // "關閉" of the study room's shown window: a changed record is offered for saving first, and
    // stays open when the user wants it saved and `save` fails. The index its tab had once it is
    // closed; nullopt when nothing was closed.
    std::optional<int> closeShown(Dialogs& dialogs, const std::function<bool()>& save);

  private:
    Rooms& rooms_;
    std::map<const GoBrowser*, std::string> saved_;
};

}  // namespace veld
