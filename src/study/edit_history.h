// What Ctrl+Z takes back in the study room: each window's edits (a stone placed, a setup stone, a
// label, an erasure, a study-menu change), one at a time, back to the record and the node it was
// at before the edit.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace veld {

class GoBrowser;

class EditHistory {
  public:
    // Older edits beyond this many per window are forgotten.
    static constexpr std::size_t kMaxSteps = 100;

    // Runs the change; when it changed the window's record, the record as it was before can be
    // brought back by undo.
    void edit(GoBrowser& window, const std::function<void()>& change);
    // The window's last edit taken back: its record and current node as they were before it.
    // False when there is nothing to take back.
    bool undo(GoBrowser& window);
    bool canUndo(const GoBrowser& window) const;
    // The window closed (it may be gone already): its edits are forgotten.
    void forget(const GoBrowser* window) { steps_.erase(window); }

  private:
    struct Step {
        std::string record;
        int node = 0;  // sequence number of the current node in that record
    };
    std::map<const GoBrowser*, std::vector<Step>> steps_;
};

}  // namespace veld
