/*
 * Keeps, per window, the WithVoice record text taken when it was last marked saved; a record
 * counts as changed when its present text differs or no text was kept.
 */
#include "study/unsaved_records.h"

#include "go/window/go_browser.h"

namespace veld {

void UnsavedRecords::markSaved(GoBrowser& window) {
    saved_[&window] = window.recordText(SgfWriteMode::WithVoice);
}

bool UnsavedRecords::changed(GoBrowser& window) {
    window.saveCommentEdit();
    const auto found = saved_.find(&window);
    return found == saved_.end() || found->second != window.recordText(SgfWriteMode::WithVoice);
}

int UnsavedRecords::count() {
    int count = 0;
    for (int i = 0; i < rooms_.windowCount(Room::Study); ++i)
        if (changed(*rooms_.windowAt(Room::Study, i))) ++count;
    return count;
}

std::optional<int> UnsavedRecords::closeShown(Dialogs& dialogs, const std::function<bool()>& save) {
    GoBrowser* window = rooms_.shownWindow(Room::Study);
    if (!window) return std::nullopt;
    // Declining the prompt closes without saving; accepting closes only if save succeeds.
    if (changed(*window) && dialogs.confirm(u"棋譜已修改，要先儲存嗎？") && !save())
        return std::nullopt;
    const int index = rooms_.findTabIndex(*window, Room::Study);
    saved_.erase(window);
    rooms_.closeTab(*window);
    return index;
}

}  // namespace veld
