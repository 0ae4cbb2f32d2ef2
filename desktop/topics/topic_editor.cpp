/*
 * Adapts the editor page to the topic board's editor view. open starts a posting on the page and
 * brings its Edit page forward, close hides that page again, and content gathers the fields the
 * board posts.
 */
#include "desktop/topics/topic_editor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextEdit>

#include "desktop/app/editor_page.h"
#include "desktop/app/text.h"
#include "desktop/topics/topic_body.h"
#include "ports/ports.h"

namespace veld::desktop {

void QtTopicEditor::open(const TopicEditorSetup& setup) {
    page_.startPosting(setup.mail, setup.addressee, setup.webRowVisible);
    shell_.setPageVisible(Page::Edit, true);
    shell_.showPage(Page::Edit);
}

void QtTopicEditor::close() {
    shell_.setPageVisible(Page::Edit, false);
}

TopicEditorContent QtTopicEditor::content() const {
    TopicEditorContent content;
    // Only the addressee is trimmed; the subject and the web address go as typed.
    content.addressee = u16(page_.addressee()->text().trimmed());
    content.subject = u16(page_.subject()->text());
    BodyText body = bodyOf(*page_.body()->document());
    content.bodyChars = body.chars;
    // A body with zero characters leaves bodyRtf as it was, rather than carrying RTF that holds no
    // text.
    if (content.bodyChars > 0) content.bodyRtf = std::move(body.rtf);
    content.recordChecked = page_.recordBox()->isChecked();
    content.recordFile = page_.recordFile();
    content.webChecked = page_.webBox()->isChecked();
    content.webAddress = u16(page_.webAddress()->text());
    return content;
}

void QtTopicEditor::uncheckRecord() {
    page_.recordBox()->setChecked(false);
}

}  // namespace veld::desktop
