// The editor page as the topic board writes postings and mail on it.
#pragma once

#include "topics/topic_ports.h"

namespace veld {
class Shell;
}

namespace veld::desktop {

class EditorPage;

class QtTopicEditor final : public TopicEditorView {
  public:
    QtTopicEditor(EditorPage& page, Shell& shell) : page_(page), shell_(shell) {}

    void open(const TopicEditorSetup& setup) override;
    void close() override;
    TopicEditorContent content() const override;
    void uncheckRecord() override;

  private:
    EditorPage& page_;
    Shell& shell_;
};

}  // namespace veld::desktop
