/*
 * Turns a combo box into an editable phrase picker: fill reloads the phrases while keeping the
 * typed text, a listener refills on every change, and picking index 0 clears the text and calls
 * openEditor.
 */
#include "desktop/talk/phrase_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "desktop/app/text.h"
#include "talk/phrase_list.h"

namespace veld::desktop {

namespace {

void fill(QComboBox* box, const PhraseList& phrases) {
    const QString typed = box->currentText();
    box->clear();
    for (const std::u16string& item : phrases.items()) box->addItem(qs(item));
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

}  // namespace

void usePhraseList(QComboBox* box, PhraseList& phrases, std::function<void()> openEditor) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    fill(box, phrases);
    // The listener holds a QPointer, so once the box is destroyed a phrase change refills nothing.
    QPointer<QComboBox> guarded(box);
    phrases.addListener([guarded, &phrases] {
        if (guarded) fill(guarded, phrases);
    });
    QObject::connect(box, &QComboBox::activated, box, [box, openEditor](int index) {
        if (index != 0) return;
        box->setEditText({});
        openEditor();
    });
}

}  // namespace veld::desktop
