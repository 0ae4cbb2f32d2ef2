// The phrase list in a chat input: an editable combo box whose items are "編輯" and the phrases,
// filled again whenever the phrases change.
#pragma once

#include <functional>

class QComboBox;

namespace veld {
class PhraseList;
}

namespace veld::desktop {

// Fills the box with the phrase list's items (the text being typed stays) and keeps it filled.
// Picking "編輯" calls openEditor; picking a phrase leaves it in the box for the input's owner,
// who hears of it through QComboBox::activated with an index above 0. The phrases must outlive
// the box.
void usePhraseList(QComboBox* box, PhraseList& phrases, std::function<void()> openEditor);

}  // namespace veld::desktop
