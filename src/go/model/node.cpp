/*
 * Owns and edits the game tree. The destructor tears a subtree down without recursion, hangBelow
 * attaches new move nodes at the end of a child chain, and unlinkNode detaches one. Small helpers
 * add markup and setup stones and pick the next label letter. Each owning link is set together
 * with its back link (parent, prevSibling), so the walks in the tree functions stay consistent.
 */
#include "go/model/node.h"

namespace veld {

// The nodes to destroy are kept on one list threaded through nextSibling. Each node taken off
// the list has its children spliced onto the front of it first, so it dies with no links left
// and its own destructor does nothing more.
Node::~Node() {
    // Starts with the siblings after this node, which this node owns through nextSibling.
    std::unique_ptr<Node> pending = std::move(nextSibling);
    auto pushChain = [&pending](std::unique_ptr<Node> chain) {
        // Splices a whole sibling chain in front of pending by hanging pending after the chain's
        // last member.
        Node* last = chain.get();
        while (last->nextSibling) last = last->nextSibling.get();
        last->nextSibling = std::move(pending);
        pending = std::move(chain);
    };
    if (firstChild) pushChain(std::move(firstChild));
    while (pending) {
        // Head loses its nextSibling and firstChild before it is destroyed, so its own destructor
        // finds nothing to free and the stack never deepens.
        std::unique_ptr<Node> head = std::move(pending);
        pending = std::move(head->nextSibling);
        if (head->firstChild) pushChain(std::move(head->firstChild));
    }
}

namespace {

Node& hangBelow(Node& parent, std::unique_ptr<Node> child) {
    // The reference is taken before child is moved from.
    Node& added = *child;
    child->parent = &parent;
    if (!parent.firstChild) {
        parent.firstChild = std::move(child);
        return added;
    }
    // Walks to the last child, so a new move becomes the last variation; the cost grows with the
    // number of siblings.
    Node* last = parent.firstChild.get();
    while (last->nextSibling) last = last->nextSibling.get();
    child->prevSibling = last;
    last->nextSibling = std::move(child);
    return added;
}

std::unique_ptr<Node> moveNode(int colour, int x, int y) {
    auto n = std::make_unique<Node>();
    n->colour = colour;
    n->x = x;
    n->y = y;
    return n;
}

}  // namespace

Node& addMove(Node& current, int colour, int x, int y, std::span<const Tgp> captures) {
    auto n = moveNode(colour, x, y);
    n->captures.assign(captures.begin(), captures.end());
    return hangBelow(current, std::move(n));
}

Node& appendToMainLine(Node& from, int colour, int x, int y) {
    Node* leaf = &from;
    while (leaf->firstChild) leaf = leaf->firstChild.get();
    return hangBelow(*leaf, moveNode(colour, x, y));
}

std::unique_ptr<Node> unlinkNode(Node& n) {
    // A root has no owning link inside the tree to clear.
    if (!n.parent && !n.prevSibling) return nullptr;
    // The owning pointer is the previous sibling's nextSibling, or the parent's firstChild when n
    // is a first child.
    std::unique_ptr<Node>& owner =
        n.prevSibling ? n.prevSibling->nextSibling : n.parent->firstChild;
    std::unique_ptr<Node> self = std::move(owner);
    // The following sibling takes n's place, and its back link moves to n's previous sibling (null
    // when n was first).
    owner = std::move(self->nextSibling);
    if (owner) owner->prevSibling = self->prevSibling;
    self->parent = nullptr;
    self->prevSibling = nullptr;
    return self;
}

bool deleteNode(Node& n) {
    return unlinkNode(n) != nullptr;
}

void addMarkup(Node& n, std::string key, std::u16string text) {
    n.markup.push_back(Tasso{std::move(key), std::move(text)});
}

void addSetupStone(Node& n, int colour, int x, int y) {
    // colour is left at kEmpty in the point; the list it lands in carries the colour.
    Tgp& p = (colour > 0 ? n.blackSetup : n.whiteSetup).emplace_back();
    p.x = x;
    p.y = y;
}

char16_t nextLabelLetter(const Node& n) {
    // Scans backward, so the most recent text label decides. Example: a last label "C7" gives 'D',
    // since only the first character counts.
    for (auto it = n.markup.rbegin(); it != n.markup.rend(); ++it) {
        if (it->text.empty()) continue;
        const char16_t first = it->text.front();
        if (first == kTriangleMark || first == kSquareMark) continue;
        if (first == u'Z') return u'a';
        if (first == u'z') return u'A';
        return static_cast<char16_t>(first + 1);
    }
    return u'A';
}

}  // namespace veld
