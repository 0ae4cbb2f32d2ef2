/*
 * Checks the game tree functions on Node: linking moves and variations, move and variation
 * numbers, walks along the main line and to the root, and search by sequence number. It also
 * covers deleting and unlinking, setup stones, markup, properties and the next label letter. Most
 * tests build Record, a fixed tree numbered in document order, and compare pointers and numbers
 * against it. The last test builds a line of 100000 moves and a node with 10000 variations, and
 * checks that walking, searching, deleting and destroying work on trees that deep or wide.
 */
#include "go/model/node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "go/diagram.h"
#include "go/model/tree.h"

namespace veld {
namespace {

using test::pointList;

// Turns a two-letter point such as pd into x 16, y 4, and adds the move after any children that at
// already has.
Node& play(Node& at, int colour, std::string_view point) {
    return addMove(at, colour, point[0] - 'a' + 1, point[1] - 'a' + 1);
}

// Numbers every node below n in document order, as a record reader does.
void numberInDocumentOrder(Node& root) {
    // An explicit stack replaces recursion; children are pushed in reverse so the first child is
    // popped first, giving each node, then its whole first subtree, then its later siblings,
    // numbered from 1.
    int next = 1;
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->sequenceNumber = next++;
        std::vector<Node*> children;
        for (Node* c = n->firstChild.get(); c; c = c->nextSibling.get()) children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

// root
//  +- a: B pd - b: W dp - c: setup only - d: B dd - e: W pp
//  +- v2: B dd
//  +- v3: B pp - v3a: W jj
struct Record {
    std::unique_ptr<Node> root = std::make_unique<Node>();
    Node& a = play(*root, kBlack, "pd");
    Node& b = play(a, kWhite, "dp");
    // The node c has colour kEmpty and point 0, 0, so move numbers restart below it.
    Node& c = addMove(b, kEmpty, 0, 0);
    Node& d = play(c, kBlack, "dd");
    Node& e = play(d, kWhite, "pp");
    Node& v2 = play(*root, kBlack, "dd");
    Node& v3 = play(*root, kBlack, "pp");
    Node& v3a = play(v3, kWhite, "jj");

    // Numbering runs in the body because members are built in declaration order, and the tree is
    // complete only once v3a exists.
    Record() { numberInDocumentOrder(*root); }
};

TEST(GameTree, VariationsAtTheRoot) {
    Record r;
    // variationIndex counts from 1 among siblings; hasVariations holds for a node that has
    // siblings, and not for b, an only child, nor for the root.
    EXPECT_EQ(variationIndex(r.a), 1);
    EXPECT_EQ(variationIndex(r.v2), 2);
    EXPECT_EQ(variationIndex(r.v3), 3);
    for (Node* n : {&r.a, &r.v2, &r.v3}) EXPECT_TRUE(hasVariations(*n));
    EXPECT_FALSE(hasVariations(r.b));
    EXPECT_FALSE(hasVariations(*r.root));
    EXPECT_EQ(&followMainLine(*r.root, 1), &r.a);
    EXPECT_EQ(lastChild(*r.root), &r.v3);
    EXPECT_EQ(lastChild(r.e), nullptr);
    EXPECT_EQ(r.v3.prevSibling, &r.v2);
    EXPECT_EQ(r.v2.prevSibling, &r.a);
    EXPECT_EQ(r.a.prevSibling, nullptr);
    for (Node* n : {&r.a, &r.v2, &r.v3}) EXPECT_EQ(n->parent, r.root.get());
}

TEST(GameTree, MoveNumbersRestartAfterANodeWithoutMove) {
    Record r;
    // Since c has no move, it counts 0, and d and e start again at 1 and 2; v2 and v3a count from
    // the root, as a and b do.
    const std::pair<const Node*, int> cases[] = {
        {r.root.get(), 0}, {&r.a, 1}, {&r.b, 2},  {&r.c, 0},
        {&r.d, 1},         {&r.e, 2}, {&r.v2, 1}, {&r.v3a, 2},
    };
    for (const auto& [n, number] : cases) EXPECT_EQ(moveNumber(*n), number) << n->sequenceNumber;
}

TEST(GameTree, WalksAlongTheMainLine) {
    auto root = std::make_unique<Node>();
    Node* last = root.get();
    for (int i = 1; i <= 50; ++i) last = &addMove(*last, i % 2 ? kBlack : kWhite, 1 + i % 19, 1);
    EXPECT_EQ(mainLineLength(*root), 50);
    // followMainLine stops at the end of the line when asked for more steps than there are, and
    // stays at the root for zero or negative counts.
    EXPECT_EQ(&followMainLine(*root, 1000), last);
    EXPECT_EQ(moveNumber(*last), 50);
    EXPECT_EQ(&followMainLine(*root, 0), root.get());
    EXPECT_EQ(&followMainLine(*root, -5), root.get());
    // mainLineLength counts the moves below the given node, so a leaf gives 0.
    EXPECT_EQ(mainLineLength(*last), 0);

    Record r;
    EXPECT_EQ(mainLineLength(*r.root), 5);
    // ancestor(e, k) walks k parents; e has five nodes above it, so 6, 0 and negatives all give
    // null.
    EXPECT_EQ(ancestor(r.e, 1), &r.d);
    EXPECT_EQ(ancestor(r.e, 5), r.root.get());
    EXPECT_EQ(ancestor(r.e, 6), nullptr);
    EXPECT_EQ(ancestor(r.e, 0), nullptr);
    EXPECT_EQ(ancestor(r.e, -1), nullptr);
    // pathToRoot lists the start node first and the root last.
    EXPECT_EQ(pathToRoot(r.e), (std::vector<Node*>{&r.e, &r.d, &r.c, &r.b, &r.a, r.root.get()}));
    EXPECT_EQ(pathToRoot(*r.root), std::vector<Node*>{r.root.get()});
}

TEST(GameTree, FindBySequenceSearchesTheSubtreeThenLaterSiblings) {
    Record r;
    // Document order: root 1, a 2, b 3, c 4, d 5, e 6, v2 7, v3 8, v3a 9.
    for (Node* n : {r.root.get(), &r.a, &r.c, &r.e, &r.v2, &r.v3a})
        EXPECT_EQ(findBySequence(*r.root, n->sequenceNumber), n);
    EXPECT_EQ(r.v3a.sequenceNumber, 9);
    // 10 is past the last number and 0 is never given, so both find nothing.
    EXPECT_EQ(findBySequence(*r.root, 10), nullptr);
    EXPECT_EQ(findBySequence(*r.root, 0), nullptr);
    EXPECT_EQ(findBySequence(r.a, 9), &r.v3a);    // a later sibling's subtree
    EXPECT_EQ(findBySequence(r.v2, 2), nullptr);  // an earlier sibling is not searched
    EXPECT_EQ(findBySequence(r.b, 7), nullptr);   // nor anything above the start's level
    EXPECT_EQ(findBySequence(r.d, 6), &r.e);
    const Node& constRoot = *r.root;
    // The const overload finds the same node.
    EXPECT_EQ(findBySequence(constRoot, 5), &r.d);
}

TEST(GameTree, DeletingAVariationRelinksItsNeighbours) {
    {
        Record r;  // the first of three
        // Deleting the first child moves firstChild on to the next sibling and clears its
        // prevSibling; the main line then runs through v2 only, a length of 1.
        EXPECT_TRUE(deleteNode(r.a));
        EXPECT_EQ(r.root->firstChild.get(), &r.v2);
        EXPECT_EQ(r.v2.prevSibling, nullptr);
        EXPECT_EQ(variationIndex(r.v2), 1);
        EXPECT_EQ(mainLineLength(*r.root), 1);
    }
    {
        Record r;  // the middle one
        EXPECT_TRUE(deleteNode(r.v2));
        EXPECT_EQ(r.a.nextSibling.get(), &r.v3);
        EXPECT_EQ(r.v3.prevSibling, &r.a);
        EXPECT_EQ(variationIndex(r.v3), 2);
    }
    {
        Record r;  // the last one, then the only child left below b
        EXPECT_TRUE(deleteNode(r.v3));
        EXPECT_EQ(r.v2.nextSibling, nullptr);
        EXPECT_EQ(lastChild(*r.root), &r.v2);
        // c is b's only child, so deleting it takes d and e too and leaves b a leaf; the main line
        // is then a and b, a length of 2.
        EXPECT_TRUE(deleteNode(r.c));
        EXPECT_EQ(r.b.firstChild, nullptr);
        EXPECT_EQ(mainLineLength(*r.root), 2);
    }
    {
        Record r;  // a root belongs to its owner, not to the tree
        // deleteNode and unlinkNode both refuse the root, and the tree stays whole.
        EXPECT_FALSE(deleteNode(*r.root));
        EXPECT_EQ(unlinkNode(*r.root), nullptr);
        EXPECT_EQ(lastChild(*r.root), &r.v3);
    }
}

TEST(GameTree, UnlinkHandsOverTheDetachedSubtree) {
    Record r;
    // unlinkNode returns ownership of v3 with its subtree intact and its parent and sibling links
    // cleared.
    std::unique_ptr<Node> taken = unlinkNode(r.v3);
    ASSERT_EQ(taken.get(), &r.v3);
    EXPECT_EQ(taken->parent, nullptr);
    EXPECT_EQ(taken->prevSibling, nullptr);
    EXPECT_EQ(taken->nextSibling, nullptr);
    EXPECT_EQ(taken->firstChild.get(), &r.v3a);
    EXPECT_EQ(r.v3a.parent, taken.get());
    EXPECT_EQ(lastChild(*r.root), &r.v2);
}

TEST(GameTree, AddingMovesAndAppendingToTheMainLine) {
    Record r;
    Tgp captured;
    captured.x = 3;
    captured.y = 4;
    // The span of captured points is stored on the new node; a new node is not applied and has
    // sequence number 0 until the tree is renumbered.
    Node& v4 = addMove(*r.root, kWhite, 5, 6, std::span(&captured, 1));
    EXPECT_EQ(v4.prevSibling, &r.v3);
    EXPECT_EQ(variationIndex(v4), 4);
    EXPECT_EQ(pointList(v4.captures), "cd");
    EXPECT_FALSE(v4.applied);
    EXPECT_EQ(v4.sequenceNumber, 0);

    // appendToMainLine from b follows first children down to e and adds there, so its move number
    // counts on from the restart after c: d 1, e 2, tail 3.
    Node& tail = appendToMainLine(r.b, kBlack, 10, 10);
    EXPECT_EQ(tail.parent, &r.e);
    EXPECT_EQ(r.e.firstChild.get(), &tail);
    EXPECT_EQ(mainLineLength(*r.root), 6);
    EXPECT_EQ(moveNumber(tail), 3);
    Node& next = appendToMainLine(tail, kWhite, 1, 1);
    EXPECT_EQ(tail.firstChild.get(), &next);
}

TEST(GameTree, SetupStonesMarkupAndProperties) {
    Node n;
    // Setup stones go into the list of their colour, in the order they are added.
    addSetupStone(n, kBlack, 4, 4);
    addSetupStone(n, kWhite, 16, 16);
    addSetupStone(n, kBlack, 16, 4);
    EXPECT_EQ(pointList(n.blackSetup), "dd pd");
    EXPECT_EQ(pointList(n.whiteSetup), "pp");
    addMarkup(n, "dd", u"A");
    addMarkup(n, "pd", std::u16string(1, kTriangleMark));
    addMarkup(n, "dd", u"B");
    EXPECT_EQ(labelForPoint(n.markup, "dd"), u"A");  // the first entry wins
    EXPECT_EQ(labelForPoint(n.markup, "pd"), std::u16string(1, kTriangleMark));
    EXPECT_EQ(labelForPoint(n.markup, "qq"), u"");
    EXPECT_EQ(labelForPoint({}, "dd"), u"");

    // lookupProperty returns the first of several equal identifiers, matches the identifier only
    // as a whole, and gives an empty string when it finds nothing.
    n.properties = {{"PB", u"黑"}, {"KM", u"6.5"}, {"PB", u"second"}};
    EXPECT_EQ(lookupProperty(n, "PB"), u"黑");
    EXPECT_EQ(lookupProperty(n, "KM"), u"6.5");
    EXPECT_EQ(lookupProperty(n, "pb"), u"");  // identifiers are case-sensitive
    EXPECT_EQ(lookupProperty(n, "P"), u"");
}

TEST(GameTree, NextLabelLetter) {
    const std::u16string triangle(1, kTriangleMark);
    const std::u16string square(1, kSquareMark);
    struct Case {
        std::vector<std::u16string> labels;
        char16_t next;
    };
    // The cases show the rule: the last label starting with a letter gives the next letter, Z goes
    // on to a and z back to A, triangles, squares and empty labels are passed over, and with no
    // letter at all the result is A.
    const Case cases[] = {
        {{}, u'A'},
        {{u"A"}, u'B'},
        {{u"C", u"A"}, u'B'},  // the last label counts, not the highest
        {{u"Z"}, u'a'},
        {{u"z"}, u'A'},
        {{u"Mx"}, u'N'},  // first character only
        {{u"D", triangle}, u'E'},
        {{u"D", square, triangle}, u'E'},
        {{triangle, square}, u'A'},
        {{u"F", u""}, u'G'},
    };
    for (const Case& c : cases) {
        Node n;
        for (const auto& label : c.labels) addMarkup(n, "aa", label);
        EXPECT_EQ(nextLabelLetter(n), c.next) << c.labels.size();
    }
}

TEST(GameTree, VeryLongLinesAndVeryManyVariationsNeedNoDeepStack) {
    constexpr int kLength = 100000;
    auto root = std::make_unique<Node>();
    Node* last = root.get();
    for (int i = 1; i <= kLength; ++i) {
        last = &addMove(*last, i % 2 ? kBlack : kWhite, 1 + i % 19, 1 + i / 19 % 19);
        // Each move i gets sequence number i + 1 by hand, and the root keeps its default.
        last->sequenceNumber = i + 1;
    }
    EXPECT_EQ(findBySequence(*root, kLength + 1), last);
    EXPECT_EQ(findBySequence(*root, kLength + 2), nullptr);
    EXPECT_EQ(mainLineLength(*root), kLength);
    EXPECT_EQ(moveNumber(*last), kLength);
    EXPECT_EQ(pathToRoot(*last).size(), static_cast<std::size_t>(kLength) + 1);

    // Deleting a node deep in the line frees the rest of the line below it.
    Node& middle = followMainLine(*root, kLength / 2);
    Node* parent = middle.parent;
    // Deleting move 50000 frees everything below it and leaves 49999 moves.
    EXPECT_TRUE(deleteNode(middle));
    EXPECT_EQ(parent->firstChild, nullptr);
    EXPECT_EQ(mainLineLength(*root), kLength / 2 - 1);

    constexpr int kVariations = 10000;
    Node* wide = &followMainLine(*root, 10);
    for (int i = 1; i <= kVariations; ++i) {
        Node& v = addMove(*wide, kBlack, 1 + i % 19, 1);
        // Negative numbers keep the variations apart from the main line's numbers; -2 *
        // kVariations belongs to the reply below the last variation, which is found only after the
        // search has passed all the other branches.
        v.sequenceNumber = -i;
        addMove(v, kWhite, 2, 2).sequenceNumber = -i - kVariations;
    }
    // The wide node already had its main-line child, so the last variation added has index 10001.
    EXPECT_EQ(variationIndex(*lastChild(*wide)), kVariations + 1);  // after the main line's child
    EXPECT_EQ(findBySequence(*root, -kVariations - kVariations), &*lastChild(*wide)->firstChild);
    root.reset();  // destroys the lot
}

}  // namespace
}  // namespace veld
