// A client joined to server "乙" as "abc" (uid 7, mail box 9) with the topic board on recording
// fakes of the tree view, the contents tabs and the editor page.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "client/lobby_harness.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "topics/topic_board.h"
#include "wire/messages/topics.h"

namespace veld::testing {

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
    std::optional<std::u16string> askWebAddress(std::u16string_view) override { return webAnswer; }
    std::optional<std::u16string> askBroadcastText() override { return broadcastAnswer; }
    std::optional<std::filesystem::path> chooseSgfFile() override { return chosenFile; }

    std::string body = "-", web = "-";
    bool recordTab = false, membersShown = false;
    std::vector<std::u16string> members;
    std::optional<std::u16string> webAnswer, broadcastAnswer;
    std::optional<std::filesystem::path> chosenFile;
};

class FakeTopicEditor : public TopicEditorView {
  public:
    void open(const TopicEditorSetup& s) override {
        setup = s;
        isOpen = true;
        ++opens;
    }
    void close() override { isOpen = false; }
    TopicEditorContent content() const override { return now; }
    void uncheckRecord() override { now.recordChecked = false; }

    TopicEditorSetup setup;
    TopicEditorContent now;
    bool isOpen = false;
    int opens = 0;
};

struct TopicHarness : LobbyHarness {
    FakeTopicTree view;
    FakeTopicContents contents;
    FakeTopicEditor editor;
    TopicBoard board{client, dialogs, shell};
    // Record files as the reader finds them, by name.
    std::map<std::string, PostedRecord> files;

    // The join reply of uid 7 with this privilege and mail box 9.
    static std::string joinReply(std::uint16_t privilege) {
        std::string reply = "0";
        reply += wordToBytes(7);
        reply += wordToBytes(privilege);
        reply += std::string(4, '\0');
        reply += longToBytes(9);
        return reply;
    }

    explicit TopicHarness(std::uint16_t privilege = 5) {
        board.attachTree(&view);
        board.attachContents(&contents);
        board.attachEditor(&editor);
        board.setRecordReader([this](const std::filesystem::path& file) {
            const auto found = files.find(file.string());
            return found == files.end() ? std::nullopt : std::optional(found->second);
        });
        logIn(u"abc", "A");
        receiveTwoServers();
        join(1, joinReply(privilege));
        net.clearSent();
    }

    static wire::TopicChild child(std::uint32_t id, std::string owner, std::u16string title) {
        return wire::TopicChild{id, std::move(owner), std::move(title), 45000.5};
    }
    void contentsOf(std::uint32_t id, std::uint32_t parent, std::vector<wire::TopicChild> children,
                    std::uint32_t flags = 0, std::string body = "") {
        wire::TopicContents reply;
        reply.id = id;
        reply.parentId = parent;
        reply.flags = flags;
        reply.children = std::move(children);
        reply.body = std::move(body);
        receive(Link::Game, reply.encode());
    }
    // The root (1) holds 20 "sys" and 30 of "abc"; 20 holds 21 of "abc"; 21 holds 22 of "kim".
    void loadSample(std::uint32_t flags22 = 0) {
        contentsOf(1, 0, {child(20, "sys", u"公告"), child(30, "abc", u"我的")});
        select(20);
        contentsOf(20, 1, {child(21, "abc", u"討論")});
        select(21);
        contentsOf(21, 20, {child(22, "kim", u"問題")});
        select(22);
        contentsOf(22, 21, {}, flags22);
        net.clearSent();
    }

    Ttreenodedata* node(std::uint32_t id) const { return board.tree().findtreenode(id); }
    void select(std::uint32_t id) { board.select(node(id)); }
    std::vector<std::uint32_t> childIds(std::uint32_t id) const {
        std::vector<std::uint32_t> ids;
        for (const auto& c : node(id)->children) ids.push_back(c->topicId);
        return ids;
    }
    std::string sent() { return net.sent(Link::Game); }
};

}  // namespace veld::testing
