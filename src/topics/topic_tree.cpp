/*
 * Keeps the client's topic tree as owned links: the tree owns the top node, each node owns its
 * children through unique_ptr, and each child points back to its parent with a plain pointer.
 * insert and detach keep that back pointer in step with the owning list, so contains, index and
 * gettreepath can walk upward. findtreenode searches downward in tree order.
 */
#include "topics/topic_tree.h"

#include <algorithm>
#include <functional>

#include "protocol/codepage.h"
#include "protocol/frame_fields.h"
#include "protocol/wire.h"

namespace veld {

bool Ttreenodedata::isSys() const {
    return trimmedOwner() == "sys";
}

std::string Ttreenodedata::trimmedOwner() const {
    return std::string(trimSpaces(topicOwner));
}

std::size_t Ttreenodedata::index() const {
    // Linear search of the parent's list; both the top node and a node missing from that list give
    // 0.
    if (!parent) return 0;
    const auto& siblings = parent->children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

bool Ttreenodedata::contains(const Ttreenodedata& node) const {
    // Walks upward from node, so the cost is node's depth, not the size of this subtree.
    for (const Ttreenodedata* n = &node; n; n = n->parent)
        if (n == this) return true;
    return false;
}

void setTreenodeText(Ttreenodedata& node) {
    std::u16string text = node.topicTitle;
    // An owner stored padded, such as "abc" followed by seven spaces, gives the title followed by
    // "(abc)"; "sys" adds nothing.
    if (!node.isSys()) {
        text += u"(";
        text += big5ToWide(node.trimmedOwner());
        text += u")";
    }
    node.treeText = std::move(text);
}

void TopicTree::clear() {
    top_.reset();
}

Ttreenodedata* TopicTree::setTop(std::unique_ptr<Ttreenodedata> node) {
    top_ = std::move(node);
    // The new top has no parent, whatever its data held.
    if (top_) top_->parent = nullptr;
    return top_.get();
}

Ttreenodedata* TopicTree::findtreenode(std::uint32_t id) const {
    if (!top_) return nullptr;
    // Tree order: a node, then its children's subtrees in turn. No recursion: a deep tree that
    // a server builds must not exhaust the stack.
    std::vector<Ttreenodedata*> stack{top_.get()};
    while (!stack.empty()) {
        Ttreenodedata* node = stack.back();
        stack.pop_back();
        if (node->topicId == id) return node;
        // Children are pushed last first, so the first child is popped first and the search keeps
        // tree order.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            stack.push_back(child->get());
    }
    return nullptr;
}

Ttreenodedata* TopicTree::insert(Ttreenodedata& parent, std::size_t index,
                                 std::unique_ptr<Ttreenodedata> node) {
    node->parent = &parent;
    // Clamping turns an index past the end into an append: index 7 among 3 children inserts at 3.
    index = std::min(index, parent.children.size());
    auto at = parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(index),
                                     std::move(node));
    return at->get();
}

std::unique_ptr<Ttreenodedata> TopicTree::detach(Ttreenodedata& node) {
    // The top node and a node missing from its parent's list both give null, and the tree is left
    // as it was.
    if (!node.parent) return nullptr;
    auto& siblings = node.parent->children;
    const auto at = std::find_if(siblings.begin(), siblings.end(),
                                 [&](const auto& child) { return child.get() == &node; });
    if (at == siblings.end()) return nullptr;
    std::unique_ptr<Ttreenodedata> taken = std::move(*at);
    siblings.erase(at);
    taken->parent = nullptr;
    return taken;
}

std::string gettreepath(const Ttreenodedata& node) {
    std::vector<std::uint32_t> ids;
    // Ids are gathered from the node upward, then written in reverse: top 1 with child 5 gives the
    // bytes of 1, then 5.
    for (const Ttreenodedata* n = &node; n; n = n->parent) ids.push_back(n->topicId);
    std::string path;
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) path += longToBytes(*id);
    return path;
}

}  // namespace veld
