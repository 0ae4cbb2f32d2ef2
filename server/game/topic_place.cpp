/*
 * Answers the permission questions of the topic board for one stored node. load fetches the node's
 * lineage from the store and the member lists of its private nodes. The remaining methods read
 * only that snapshot and never touch storage again. TopicActor supplies the sender's name,
 * privilege and temporary flag, which the checks combine.
 */
#include "server/game/topic_place.h"

#include <algorithm>

#include "server/core/privileges.h"
#include "wire/messages/topics.h"

namespace veld::server {

bool TopicActor::chief() const {
    return privilege >= kChiefPrivilege;
}

bool TopicActor::writes() const {
    // A chief writes even when temporary or muted. Anyone else must be above the muted level and
    // have a permanent account.
    return chief() || (privilege > kMutedPrivilege && !temporary);
}

// An empty lineage means no such node, and nullopt is returned. Because of this, node() and
// lineage.back() are safe on every loaded place.
std::optional<TopicPlace> TopicPlace::load(Storage& storage, std::uint32_t id) {
    TopicPlace place;
    place.lineage = storage.topicLineage(id);
    if (place.lineage.empty()) return std::nullopt;
    for (const TopicNode& n : place.lineage)
        if (n.flags & wire::kTopicPrivate) place.members[n.id] = storage.topicMembers(n.id);
    return place;
}

bool TopicPlace::isMailBox() const {
    // A node is a mail box only if it is the top of its own tree. Nodes inside a box have a longer
    // lineage and are not boxes.
    return lineage.size() == 1 && mailBoxOwner().has_value();
}

std::optional<std::string> TopicPlace::mailBoxOwner() const {
    // Only mail boxes hang below no node; a box stays private whatever an administrator did to
    // its mode.
    const TopicNode& top = lineage.back();
    // A lineage that ends at the root is an ordinary tree; any other top is a mail box, and its
    // owner field is the box owner.
    if (top.id == kTopicRootId) return std::nullopt;
    return top.owner;
}

std::vector<std::uint32_t> TopicPlace::path() const {
    std::vector<std::uint32_t> ids;
    // For example, a posting 42 inside mail box 7 has lineage [42, 7], and the path becomes [root,
    // 7, 42].
    if (lineage.back().id != kTopicRootId) ids.push_back(kTopicRootId);
    for (auto it = lineage.rbegin(); it != lineage.rend(); ++it) ids.push_back(it->id);
    return ids;
}

bool TopicPlace::isSystem() const {
    return isRoot() || node().owner == kSystemOwner;
}

bool TopicPlace::restricted() const {
    // Any private node in the lineage gives a non-empty member map, so the place counts as
    // restricted.
    return mailBoxOwner() || !members.empty();
}

bool TopicPlace::readableBy(std::string_view name) const {
    if (const auto box = mailBoxOwner(); box && *box != name) return false;
    for (const TopicNode& n : lineage) {
        // Non-private nodes impose nothing. A private node the name owns is passed without
        // consulting its member list.
        if (!(n.flags & wire::kTopicPrivate) || n.owner == name) continue;
        const auto found = members.find(n.id);
        if (found == members.end() ||
            std::find(found->second.begin(), found->second.end(), name) == found->second.end())
            return false;
    }
    return true;
}

bool TopicPlace::mayRead(const TopicActor& actor) const {
    return actor.chief() || readableBy(actor.name);
}

bool TopicPlace::mayPostBelow(const TopicActor& actor) const {
    if (actor.chief()) return true;
    if (!actor.writes() || !readableBy(actor.name)) return false;
    // The no-write flag is checked on the node itself only; flags on ancestors do not stop
    // postings.
    return !(node().flags & wire::kTopicNoWrite);
}

bool TopicPlace::ownedBy(const TopicActor& actor) const {
    return node().owner == actor.name;
}

bool TopicPlace::upperOwnedBy(const TopicActor& actor) const {
    // begin() + 1 skips the node itself, and the root is excluded explicitly, so owning only the
    // node or the root does not count.
    return std::any_of(lineage.begin() + 1, lineage.end(), [&](const TopicNode& n) {
        return n.id != kTopicRootId && n.owner == actor.name;
    });
}

}  // namespace veld::server
