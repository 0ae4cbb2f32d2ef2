/*
 * Read-only queries that walk the game tree's links: move numbers, variation positions, ancestors,
 * the main line, a pre-order search by sequence number, paths to the root and root property
 * lookup. Each non-const overload calls the const one and casts the result back, which holds
 * because the caller passed a non-const node.
 */
#include "go/model/tree.h"

namespace veld {

int moveNumber(const Node& n) {
    int number = 0;
    // Counts nodes from n upward and stops at the first node whose x is 0. Example: root (x 0),
    // then two moves, gives 2 for the second move.
    for (const Node* m = &n; m && m->x != 0; m = m->parent) ++number;
    return number;
}

int variationIndex(const Node& n) {
    int index = 1;
    // One-based: a first child is variation 1.
    for (const Node* m = n.prevSibling; m; m = m->prevSibling) ++index;
    return index;
}

bool hasVariations(const Node& n) {
    return n.prevSibling || n.nextSibling;
}

const Node* ancestor(const Node& n, int k) {
    // A k of 0 or less gives null rather than n, and a k reaching past the root also gives null.
    if (k <= 0) return nullptr;
    const Node* m = &n;
    for (int i = 0; i < k && m; ++i) m = m->parent;
    return m;
}

Node* ancestor(Node& n, int k) {
    return const_cast<Node*>(ancestor(static_cast<const Node&>(n), k));
}

const Node& followMainLine(const Node& n, int k) {
    const Node* m = &n;
    // Stops early at a leaf, so a k beyond the line's end returns that leaf.
    for (int i = 0; i < k && m->firstChild; ++i) m = m->firstChild.get();
    return *m;
}

Node& followMainLine(Node& n, int k) {
    return const_cast<Node&>(followMainLine(static_cast<const Node&>(n), k));
}

const Node* lastChild(const Node& n) {
    const Node* m = n.firstChild.get();
    while (m && m->nextSibling) m = m->nextSibling.get();
    return m;
}

Node* lastChild(Node& n) {
    return const_cast<Node*>(lastChild(static_cast<const Node&>(n)));
}

int mainLineLength(const Node& root) {
    int length = 0;
    // The root itself is not counted.
    for (const Node* m = root.firstChild.get(); m; m = m->firstChild.get()) ++length;
    return length;
}

// Pre-order walk by links alone: down to the first child, else on to the next sibling of the
// nearest node that has one, never climbing above n's own level.
const Node* findBySequence(const Node& n, int s) {
    // top is n's parent, so the walk covers n's subtree and also every later sibling of n with its
    // subtree; for a root, top is null and the climb ends at null.
    const Node* const top = n.parent;
    const Node* m = &n;
    while (true) {
        if (m->sequenceNumber == s) return m;
        if (m->firstChild) {
            m = m->firstChild.get();
            continue;
        }
        while (m != top && !m->nextSibling) m = m->parent;
        if (m == top) return nullptr;
        m = m->nextSibling.get();
    }
}

Node* findBySequence(Node& n, int s) {
    return const_cast<Node*>(findBySequence(static_cast<const Node&>(n), s));
}

std::vector<const Node*> pathToRoot(const Node& n) {
    std::vector<const Node*> path;
    // Ordered from n up to the root, n first.
    for (const Node* m = &n; m; m = m->parent) path.push_back(m);
    return path;
}

std::vector<Node*> pathToRoot(Node& n) {
    std::vector<Node*> path;
    for (Node* m = &n; m; m = m->parent) path.push_back(m);
    return path;
}

std::u16string lookupProperty(const Node& root, std::string_view id) {
    // The lookup is made on the node passed, normally the root; labelForPoint serves as a plain
    // key lookup here.
    return labelForPoint(root.properties, id);
}

}  // namespace veld
