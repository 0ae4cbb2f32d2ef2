// A client joined to server "乙" as "abc" (uid 7, mail box 9) with the topic board on recording
// fakes of the tree view, the contents tabs and the editor page.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "client/lobby_harness.h"
#include "fakes/topic_views.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "topics/topic_board.h"
#include "wire/messages/topics.h"

namespace veld::testing {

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
