/*
 * Checks writeRecordSgf, the dialect writer. It writes "(;UX[1]", then the given properties, then
 * the root's own properties that were not given, then a source in SO. Markup goes out as AM, setup
 * points run together, and comments go out as hex text. In WithVoice mode the voice goes out as VC
 * and VD. Record builds one fixed tree. The tests compare exact text, read it back through
 * readSgf, and check that writing renumbers the nodes.
 */
#include "go/sgf/sgf_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "go/sgf/sgf_reader.h"
#include "go/sgf_tree_text.h"
#include "protocol/text_ids.h"
#include "protocol/text_table.h"
#include "protocol/wire.h"

namespace veld {
namespace {

using test::treeText;

Node& play(Node& at, int colour, int x, int y) {
    return addMove(at, colour, x, y);
}

// root: mark and label, two black stones, a comment
//  └ B pd ─┬ W dp (blank comment) ─ B pass
//          └ W dd (voice)
struct Record {
    // Members initialise in declaration order, so root exists before b is played on it, and b
    // exists before its two children. w2 is b's second child and therefore a variation.
    std::unique_ptr<Node> root = std::make_unique<Node>();
    Node& b = play(*root, kBlack, 16, 4);
    Node& w1 = play(b, kWhite, 4, 16);
    Node& pass = play(w1, kBlack, 0, 0);
    Node& w2 = play(b, kWhite, 4, 4);

    Record() {
        addMarkup(*root, "pd", u"A");
        addMarkup(*root, "dd", std::u16string(1, kTriangleMark));
        addSetupStone(*root, kBlack, 1, 1);
        addSetupStone(*root, kBlack, 2, 2);
        addSetupStone(*root, kWhite, 3, 3);
        root->comment = u"hi";
        w1.comment = u"  ";
        w2.voice = "x]z";
    }
};

// The source text is expected in hex, after the other root properties.
std::string source() {
    return "SO[" + wideToHex(TextTable::builtIn().uiText(text::kRecordSource)) + "]";
}

TEST(RecordWriter, WritesEveryModeOnOneLine) {
    // Given values are trimmed (" 6.5\t" becomes 6.5) and lose any "]" ("20]09" becomes 2009). The
    // given C is not written, but the root's own comment is. w1's blank comment is left out, and
    // the voice "x]z" is written with count 3, so its "]" is read as a byte.
    const std::vector<Tassox> props = {
        {"PB", "0041"}, {"KM", " 6.5\t"}, {"C", "x"}, {"DT", "20]09"}};
    const std::string root =
        "(;UX[1]PB[0041]KM[6.5]DT[2009]" + source() + "AM[pdA]AM[dd\x01]AB[aabb]AW[cc]";
    const struct {
        SgfWriteMode mode;
        std::string text;
    } cases[] = {
        {SgfWriteMode::Normal, root + "C[00680069];B[pd](;W[dp];B[])(;W[dd]))"},
        {SgfWriteMode::WithVoice, root + "C[00680069];B[pd](;W[dp];B[])(;W[dd]VC[3]VD[x]z]))"},
        {SgfWriteMode::WithoutComments, root + ";B[pd](;W[dp];B[])(;W[dd]))"},
    };
    for (const auto& c : cases) {
        // A fresh Record for each mode.
        Record r;
        EXPECT_EQ(writeRecordSgf(*r.root, c.mode, props), c.text);
    }
}

TEST(RecordWriter, WritesTheRootsOwnPropertiesThatAreNotGiven) {
    auto root = std::make_unique<Node>();
    root->properties = {{"SZ", u"13"}, {"RO", u" 3 "}, {"XZ", u"a]"}, {"XZ", u"中"},
                        {"SO", u"x"},  {"VC", u"5"},   {"HA", u"2"},  {"YY", u""}};
    const std::vector<Tassox> given = {{"PB", "0041"}, {"SZ", "19"}};
    // Not written: what is given, voice ("VC"), and a handicap count without stones.
    EXPECT_EQ(writeRecordSgf(*root, SgfWriteMode::Normal, given),
              "(;UX[1]PB[0041]SZ[19]RO[3]XZ[a][\xA4\xA4]SO[x]YY[]" + source() + ")");
    addSetupStone(*root, kBlack, 4, 4);
    // Once a black setup stone exists, the root's HA[2] is written, in its place among the root
    // properties.
    EXPECT_NE(writeRecordSgf(*root, SgfWriteMode::Normal, given).find("SO[x]HA[2]YY[]"),
              std::string::npos);
}

TEST(RecordWriter, RenumbersNodesInDocumentOrder) {
    // Writing numbers the nodes depth-first: root 1, b 2, w1 3, pass 4, then the variation w2 5.
    Record r;
    writeRecordSgf(*r.root, SgfWriteMode::Normal, {});
    EXPECT_EQ(treeText(*r.root, {.withSequenceNumbers = true}).substr(0, 4), "(;#1");
    EXPECT_EQ(r.b.sequenceNumber, 2);
    EXPECT_EQ(r.w1.sequenceNumber, 3);
    EXPECT_EQ(r.pass.sequenceNumber, 4);
    EXPECT_EQ(r.w2.sequenceNumber, 5);
}

TEST(RecordWriter, ReadsBackTheSameTree) {
    Record r;
    // Markup with "]" and "\", a non-ASCII label and a comment with CRLF must all come back
    // unchanged.
    addMarkup(r.b, "qq", u"]\\x");
    addMarkup(r.b, "rr", u"中");
    r.b.comment = u"a]b\\c\r\nd";
    const std::vector<Tassox> props = {{"SZ", "19"}};
    const std::string text = writeRecordSgf(*r.root, SgfWriteMode::WithVoice, props);
    const SgfReadResult back = readSgf(text);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_TRUE(back.hasVoice);
    r.w1.comment.clear();  // blank comments are not written
    EXPECT_EQ(treeText(*back.root, {.withSequenceNumbers = true}),
              treeText(*r.root, {.withSequenceNumbers = true}));
}

TEST(RecordWriter, EscapesOnlyMarkupValues) {
    auto root = std::make_unique<Node>();
    // Only the AM value gets backslash escapes, and reading it back must give the same Tasso.
    addMarkup(*root, "pd", u"A]\\");
    const std::string text = writeRecordSgf(*root, SgfWriteMode::Normal, {});
    EXPECT_NE(text.find("AM[pdA\\]\\\\]"), std::string::npos) << text;
    const SgfReadResult back = readSgf(text);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.root->markup.size(), 1u);
    EXPECT_EQ(back.root->markup[0], (Tasso{"pd", u"A]\\"}));
}

TEST(RecordWriter, DeepVariationsNeedNoStack) {
    auto root = std::make_unique<Node>();
    Node* at = root.get();
    // Each level gives at a black child and then a white one, and the loop descends into the
    // white. Every one of the 100,000 levels therefore has two variations.
    for (int i = 0; i < 100'000; ++i) {
        play(*at, kBlack, 1, 1);
        at = &play(*at, kWhite, 2, 2);  // a second child: every level is a variation
    }
    const std::string text = writeRecordSgf(*root, SgfWriteMode::Normal, {});
    const SgfReadResult back = readSgf(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(treeText(*back.root), treeText(*root));
}

}  // namespace
}  // namespace veld
