/*
 * Keeps a stack for each window of record snapshots, each taken before an edit that changed the
 * record. undo reloads the record from a snapshot and goes back to the node that was current then.
 */
#include "study/edit_history.h"

#include "go/window/go_browser.h"

namespace veld {

void EditHistory::edit(GoBrowser& window, const std::function<void()>& change) {
    // The record text numbers the nodes in the order written, the current one among them.
    Step before{window.recordText(SgfWriteMode::WithVoice), 0};
    before.node = window.current().sequenceNumber;
    change();
    // An action that leaves the record text unchanged, such as moving through it, adds no step; at
    // kMaxSteps the oldest step is dropped.
    if (window.recordText(SgfWriteMode::WithVoice) == before.record) return;
    std::vector<Step>& steps = steps_[&window];
    if (steps.size() == kMaxSteps) steps.erase(steps.begin());
    steps.push_back(std::move(before));
}

bool EditHistory::undo(GoBrowser& window) {
    const auto found = steps_.find(&window);
    if (found == steps_.end() || found->second.empty()) return false;
    const Step step = std::move(found->second.back());
    found->second.pop_back();
    if (!window.loadAndGoto(step.record, step.node)) return false;
    window.redrawAll();
    return true;
}

bool EditHistory::canUndo(const GoBrowser& window) const {
    const auto found = steps_.find(&window);
    return found != steps_.end() && !found->second.empty();
}

}  // namespace veld
