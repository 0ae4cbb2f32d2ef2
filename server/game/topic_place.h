// Where a node of the topic board stands, and who may do what there. The game server decides
// every topic command on what the store holds, whatever the sender's menus offered: a place is
// the node with its ancestors (up to the root, or up to a mail box, whose tree hangs below no
// node) and the member lists of the private nodes among them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/storage.h"

namespace veld::server {

// Who sends a topic command.
struct TopicActor {
    // Code-page-950 account name without padding.
    std::string name;
    int privilege = 0;
    // Temporary accounts (class "Z", "W") read but write nothing and do not vote.
    bool temporary = false;
    std::uint16_t uid = 0;

    bool chief() const;
    // Above the muted level and not temporary: postings, mail and owners' changes.
    bool writes() const;
};

struct TopicPlace {
    // The node first, then its ancestors up to the top of its tree.
    std::vector<TopicNode> lineage;
    // The members of each private node of the lineage.
    std::map<std::uint32_t, std::vector<std::string>> members;

    // The place of a node as stored; nullopt when there is no such node.
    static std::optional<TopicPlace> load(Storage& storage, std::uint32_t id);

    const TopicNode& node() const { return lineage.front(); }
    bool isRoot() const { return node().id == kTopicRootId; }
    // The node is a mail box itself.
    bool isMailBox() const;
    // The owner of the mail box the node is in (or is); nullopt outside mail boxes.
    std::optional<std::string> mailBoxOwner() const;
    // The ids from the root down to the node, as a client's tree holds them: a mail box sits
    // below the root there.
    std::vector<std::uint32_t> path() const;
    // Owned by "sys", or the root.
    bool isSystem() const;
    // In a mail box or below (or at) a private node: told only to its readers.
    bool restricted() const;

    // Whether `name`, without administrator's rights, may read the node: mail only by the box's
    // owner, a private node (and what is below it) only by its owner and members.
    bool readableBy(std::string_view name) const;
    bool mayRead(const TopicActor& actor) const;
    // Postings, replies and moved or copied nodes below the node.
    bool mayPostBelow(const TopicActor& actor) const;
    bool ownedBy(const TopicActor& actor) const;
    // Some ancestor below the root (the node itself not counted) is the actor's.
    bool upperOwnedBy(const TopicActor& actor) const;
};

}  // namespace veld::server
