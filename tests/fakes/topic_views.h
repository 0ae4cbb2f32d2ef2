// Recording fakes of the topic page's views: the tree, the contents tabs and the editor page.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "topics/topic_ports.h"
#include "topics/topic_tree.h"

namespace veld::testing {

// Counts or lists the tree events it receives, by topic id. selectNode keeps a pointer to the
// node, so that pointer is valid only while the node it was given still exists.
class FakeTopicTree : public TopicTreeView {
  public:
    void treeCleared() override { ++clears; }
    void nodeAdded(const Ttreenodedata& node) override { added.push_back(node.topicId); }
    void nodeRemoving(const Ttreenodedata& node) override { removed.push_back(node.topicId); }
    void nodeChanged(const Ttreenodedata&) override { ++changes; }
    void expandNode(const Ttreenodedata& node) override { expanded.push_back(node.topicId); }
    void selectNode(const Ttreenodedata& node) override { selected = &node; }
    void commandsChanged() override { ++commandChanges; }

    int clears = 0, changes = 0, commandChanges = 0;
    std::vector<std::uint32_t> added, removed, expanded;
    const Ttreenodedata* selected = nullptr;
};

// Records what the contents view was told and answers its prompts from fields set beforehand. body
// and web start as "-", so a show that was never called differs from one given empty text.
class FakeTopicContents : public TopicContentsView {
  public:
    void showBody(std::string_view rtf) override { body = rtf; }
    void showWeb(std::string_view address) override { web = address; }
    void showRecordTab(bool visible) override { recordTab = visible; }
    void showMembers(const std::vector<std::u16string>& names) override {
        members = names;
        membersShown = true;
    }
    void hideMembers() override { membersShown = false; }
    std::vector<std::u16string> memberLines() const override { return members; }
    // The web-address, broadcast, file and mode prompts return the same scripted answer every
    // time, while askText takes its answers from a queue.
    std::optional<std::u16string> askWebAddress(std::u16string_view) override { return webAnswer; }
    std::optional<std::u16string> askBroadcastText() override { return broadcastAnswer; }
    std::optional<std::filesystem::path> chooseSgfFile() override { return chosenFile; }
    std::optional<std::u16string> askText(std::u16string_view caption,
                                          std::u16string_view initial) override {
        // Caption and initial text are recorded before the answer is taken, so a prompt with no
        // queued answer, which counts as cancelled, still appears in asked.
        asked.emplace_back(caption);
        askedInitials.emplace_back(initial);
        if (textAnswers.empty()) return std::nullopt;
        auto answer = textAnswers.front();
        textAnswers.pop_front();
        return answer;
    }
    std::optional<std::uint32_t> askMode(std::uint32_t preset, bool reset) override {
        // Each call logs its preset and reset flag as a pair, in order.
        modePresets.emplace_back(preset, reset);
        return modeAnswer;
    }
    void newBody() override { ++newBodies; }
    std::string emptyBodyRtf() const override { return "{\\rtf1}"; }

    std::vector<std::u16string> asked, askedInitials;
    std::deque<std::optional<std::u16string>> textAnswers;
    std::vector<std::pair<std::uint32_t, bool>> modePresets;
    std::optional<std::uint32_t> modeAnswer;
    int newBodies = 0;

    std::string body = "-", web = "-";
    bool recordTab = false, membersShown = false;
    std::vector<std::u16string> members;
    std::optional<std::u16string> webAnswer, broadcastAnswer;
    std::optional<std::filesystem::path> chosenFile;
};

// Opening stores the setup and counts opens. content returns now, which stands for the user's
// edits, and uncheckRecord clears its record box.
class FakeTopicEditor : public TopicEditorView {
  public:
    void open(const TopicEditorSetup& s) override {
        setup = s;
        isOpen = true;
        ++opens;
    }
    // Closing only clears isOpen; setup keeps the last one shown.
    void close() override { isOpen = false; }
    TopicEditorContent content() const override { return now; }
    void uncheckRecord() override { now.recordChecked = false; }

    TopicEditorSetup setup;
    TopicEditorContent now;
    bool isOpen = false;
    int opens = 0;
};

}  // namespace veld::testing
