/*
 * Exercises the SGF readers: readPlainSgf for ordinary text, readRecordSgf for the dialect whose
 * game opens with "(;UX[1]", readSgf, which picks one of the two by that marker, and
 * readSgfCollection, which splits a text into games with one result each. Most cases compare the
 * treeText of the tree read with an expected line, so one string fixes moves, setup lists, markup,
 * comments, voice and branching at once. Failures are checked by a phrase of the error and by its
 * 1-based line and column. The per-game node and entry limits and 100,000-deep nesting are covered
 * as well.
 */
#include "go/sgf/sgf_reader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "go/sgf_tree_text.h"
#include "go/model/tree.h"

namespace veld {
namespace {

using test::treeText;

// One input and the treeText it must give. boardSize defaults to 19, the size expected when the
// text has no usable SZ.
struct TreeCase {
    std::string_view text;
    std::string_view tree;  // treeText of the record read
    int boardSize = 19;
};

// Every case must read without error and without voice data. The ASSERT returns from this helper,
// so the cases after a failing one are not run.
void expectTrees(std::initializer_list<TreeCase> cases) {
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.text);
        const SgfReadResult r = readPlainSgf(c.text);
        ASSERT_TRUE(r.ok()) << r.error << " at " << r.errorAt.line << ":" << r.errorAt.column;
        EXPECT_EQ(treeText(*r.root), c.tree);
        EXPECT_EQ(r.boardSize, c.boardSize);
        EXPECT_FALSE(r.hasVoice);
    }
}

TEST(PlainReading, Syntax) {
    // In the first case SZ[9] puts z off the board, so W[zz] lands on (9, 9) and prints as "ii",
    // while "tt" stays a pass even on 9 lines. SZ[25], SZ[2] and an empty SZ all leave the size at
    // 19, but SZ[13] is taken. SZ itself never shows in treeText.
    expectTrees({
        // Off-board moves go to (N, N); "tt" and an empty value are passes.
        {"(;SZ[9];B[ee];W[zz];B[tt];W[])", "(;;B[ee];W[ii];B[];W[])", 9},
        {"(;B[aa](;W[bb];B[cc])(;W[dd]))", "(;B[aa](;W[bb];B[cc])(;W[dd]))"},
        {" junk ( ; B [aa] \n ; W[bb] ) trailing", "(;B[aa];W[bb])"},
        // Properties after a node's closing special character are not read.
        {"(;B[aa]](;W[bb]))", "(;B[aa])"},
        // Truncated text: what was read stays.
        {"(;B[aa];W[bb", "(;B[aa];W[bb])"},
        {"(;SZ[25])", "(;)", 19},
        {"(;SZ[])", "(;)", 19},
        {"(;SZ[2])", "(;)", 19},
        {"(;SZ[13])", "(;)", 13},
    });
}

TEST(PlainReading, Escapes) {
    // A backslash makes the next character literal, and a backslash before LF or CRLF drops the
    // line break along with it. An unescaped line break stays in the text. GM[1] does not show in
    // treeText.
    expectTrees({
        {"(;GM[1]C[a\\]b])", "(;C[a]b])"},
        {"(;C[a\\\\b])", "(;C[a\\b])"},
        {"(;C[a\\xb\\:c])", "(;C[axb:c])"},
        {"(;C[a\\\nb\\\r\nc])", "(;C[abc])"},
        {"(;C[line\nbreak])", "(;C[line\nbreak])"},
        {"(;LB[a\\]:X])", "(;M[a]:X])"},
    });
}

TEST(PlainReading, PointLists) {
    // Ranges such as aa:bb expand to every point of the rectangle, whichever corner comes first.
    // Off-board letters are clamped: on 5 lines dd:zz stops at ee, and on 19 lines zz becomes ss.
    // A second AB replaces the first, long names map to the short ones, and TR and SQ become
    // markup carrying the triangle and square marks.
    expectTrees({
        // Further values first, the first value last.
        {"(;AB[pd][dp])", "(;AB[dp pd])"},
        {"(;AB[dppd])", "(;AB[dp pd])"},
        {"(;AB[pd]\n [dp]\t[dd])", "(;AB[dp dd pd])"},
        {"(;AB[aa:bb]AW[cc:cc])", "(;AB[aa ab ba bb]AW[cc])"},
        {"(;AB[bb:aa])", "(;AB[aa ab ba bb])"},
        {"(;SZ[5]AB[dd:zz])", "(;AB[dd de ed ee])", 5},
        {"(;AB[zz]AW[az])", "(;AB[ss]AW[as])"},
        {"(;AB[aa]AB[bb])", "(;AB[bb])"},
        {"(;AddBlack[aa]AddWhite[bb]Comment[c])", "(;AB[aa]AW[bb]C[c])"},
        {"(;TR[aa][bb]SQ[cc:dc])", "(;M[aa:^T]M[bb:^T]M[cc:^S]M[dc:^S])"},
    });
}

TEST(PlainReading, Labels) {
    // LB keeps only the first character of its text, so "Ab" gives "A". Another property ends a
    // value list, so [bb:B] after GN is dropped. AM joins point and text in one value, and L
    // labels its points A, B, C in order.
    expectTrees({
        {"(;LB[pd:Ab])", "(;M[pd:A])"},
        {"(;LB[aa:A][bb:B]\n[cc:C])", "(;M[aa:A]M[bb:B]M[cc:C])"},
        {"(;LB[aa:A]GN[x][bb:B])", "(;M[aa:A])"},
        {"(;AM[pdXY])", "(;M[pd:XY])"},
        {"(;L[aabbcc])", "(;M[aa:A]M[bb:B]M[cc:C])"},
    });
}

TEST(PlainReading, Handicap) {
    // HA[2] with no black setup stones places two of them, at pd and dp. An AB given after HA
    // replaces them, and a value that is not a number places nothing.
    expectTrees({
        {"(;HA[2])", "(;AB[pd dp])"},
        {"(;HA[2]AB[aa])", "(;AB[aa])"},
        // Stones set up before HA are kept.
        {"(;AB[aa]HA[2])", "(;AB[aa])"},
        {"(;HA[x])", "(;)"},
    });
}

TEST(PlainReading, KeepsOtherPropertiesOnTheirNode) {
    // Properties the tree has no field for stay on the node where they appear, so the PW of the
    // second node is absent from the root.
    const SgfReadResult r = readPlainSgf("(;GM[1]PB[Black]HA[2]SZ[19]XX[?];B[aa]PW[no])");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(lookupProperty(*r.root, "PB"), u"Black");
    EXPECT_EQ(lookupProperty(*r.root, "HA"), u"2");
    EXPECT_EQ(lookupProperty(*r.root, "XX"), u"?");
    EXPECT_EQ(lookupProperty(*r.root, "PW"), u"");
    EXPECT_EQ(lookupProperty(*r.root->firstChild, "PW"), u"no");
}

TEST(PlainReading, NumbersNodesInDocumentOrder) {
    // Numbering runs depth-first from 1: the first variation's two nodes get 2 and 3 before the
    // second variation's node gets 4.
    const SgfReadResult r = readPlainSgf("(;B[aa](;W[bb];B[cc])(;W[dd]))");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(treeText(*r.root, {.withSequenceNumbers = true}),
              "(;#1B[aa](;#2W[bb];#3B[cc])(;#4W[dd]))");
}

TEST(PlainReading, FailuresSayWhereAndWhy) {
    // Columns count characters from 1. "no tree here" has 12 characters, so 1:13 is just past its
    // end. A tab counts as one column, which puts W[b] at 16, and CRLF counts as one line break,
    // which puts W[a] at 3:3. The lowercase w[bb] raises no error of its own.
    const struct {
        std::string_view text;
        std::string_view reason;  // part of the error
        TextPosition at;
    } cases[] = {
        {"(;B[abc])", "B[abc]", {1, 3}},
        {"(;SZ[9]\r\n;B[aa]\n ;W[a])", "W[a]", {3, 3}},
        {"(;B[aa] w[bb] \tW[b])", "W[b]", {1, 16}},
        {"", "no game tree", {1, 1}},
        {"no tree here", "no game tree", {1, 13}},
        {"];(;B[aa])", "no game tree", {1, 1}},
        {"(B[aa])", "no game tree", {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SgfReadResult r = readPlainSgf(c.text);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(r.errorAt, c.at);
    }
}

// In the dialect a move value of any length but two gives a node without a move rather than a
// failure. Texts come as groups of four hex digits, so 00610062005D reads as "ab]". The UX node
// prints as a bare ";".
TEST(RecordReading, DialectProperties) {
    const struct {
        std::string_view text;
        std::string_view tree;
    } cases[] = {
        // A value of another length is no move, not an error; an empty one is a pass.
        {"(;UX[1];B[a];W[];B[tt];W[abc])", "(;;;W[];B[];)"},
        {"(;UX[1];C[00610062005D])", "(;;C[ab]])"},
        {"(;UX[1];AM[pdA\\]B]AM[pda\\b]AM[pd\\\\])", "(;;M[pd:A]B]M[pd:a\\b]M[pd:\\])"},
        {"(;UX[1];LB[pd:Ab]L[aabb])", "(;;M[pd:A]M[aa:A]M[bb:B])"},
        {"(;UX[1];AB[dppd]AW[aa][bb]TR[cc][dd])", "(;;AB[dp pd]AW[bb aa]M[cc:^T]M[dd:^T])"},
        // The first "]" ends every other value, backslash or not.
        {"(;UX[1];GC[a\\]B[cc])", "(;;B[cc])"},
    };
    // Unlike in expectTrees, a failing case here stops the whole test at its ASSERT.
    for (const auto& c : cases) {
        const SgfReadResult r = readRecordSgf(c.text);
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error;
        EXPECT_EQ(treeText(*r.root), c.tree) << c.text;
    }
}

TEST(RecordReading, HexTextsAndCodePageValues) {
    // EV, PB and PW hold hex texts, but BR holds raw code-page bytes; BR must still come out as
    // the same character as PB's hex value.
    const SgfReadResult r = readRecordSgf("(;UX[1]EV[0041]PB[4E2D]PW[0042]BR[\xA4\xA4]SZ[13])");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(lookupProperty(*r.root, "EV"), u"A");
    EXPECT_EQ(lookupProperty(*r.root, "PB"), u"中");
    EXPECT_EQ(lookupProperty(*r.root, "PW"), u"B");
    EXPECT_EQ(lookupProperty(*r.root, "BR"), u"中");
    EXPECT_EQ(r.boardSize, 13);
}

TEST(RecordReading, VoiceIsCountedBytes) {
    // The voice may hold any byte, "]" and ")" included.
    const std::string voice("a])\0]", 5);
    // VC gives the byte count of the VD value that follows, so its "]" and ")" end neither the
    // value nor the game. Reading then resumes at C[0063], and the next node is B[aa] at x 1.
    const std::string text = "(;UX[1];VC[5]VD[" + voice + "]C[0063];B[aa])";
    const SgfReadResult r = readRecordSgf(text);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.hasVoice);
    EXPECT_EQ(r.root->firstChild->voice, voice);
    // Only the start is compared, because treeText would print the raw voice bytes, NUL included.
    EXPECT_EQ(treeText(*r.root).substr(0, 3), "(;;");
    EXPECT_EQ(r.root->firstChild->comment, u"c");
    ASSERT_TRUE(r.root->firstChild->firstChild);
    EXPECT_EQ(r.root->firstChild->firstChild->x, 1);
}

TEST(RecordReading, VoiceCountBeyondTheEndTakesWhatIsThere) {
    // A count of 999999 runs past the end, and the reader takes the three bytes that are there
    // without failing. A negative count gives an empty voice, and reading goes on to B[aa].
    const SgfReadResult r = readRecordSgf("(;UX[1];VC[999999]VD[abc");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.root->firstChild->voice, "abc");
    const SgfReadResult negative = readRecordSgf("(;UX[1];VC[-5]VD[]B[aa])");
    ASSERT_TRUE(negative.ok());
    EXPECT_TRUE(negative.root->firstChild->voice.empty());
}

TEST(Reading, ChoosesTheReaderByTheMarker) {
    // The marker must be exactly "(;UX[1]" at the very start: a space after ";" or a missing "]"
    // does not count.
    EXPECT_TRUE(isRecordDialect("(;UX[1]"));
    EXPECT_FALSE(isRecordDialect("(; UX[1]"));
    EXPECT_FALSE(isRecordDialect("(;UX[1"));
    // The same node: a failure in the plain reader, no move in the dialect.
    EXPECT_FALSE(readSgf("(;GM[1];B[a])").ok());
    EXPECT_TRUE(readSgf("(;UX[1];B[a])").ok());
    EXPECT_EQ(readSgf("(;UX[1]C[0061])").root->comment, u"a");
    EXPECT_EQ(readSgf("(;GM[1]C[0061])").root->comment, u"0061");
}

TEST(Reading, DeepNestingNeedsNoStack) {
    // Each "(" opens one node nested in the one before, so the main line holds kDepth nodes.
    // mainLineLength gives kDepth − 1, the steps after the root.
    constexpr int kDepth = 100'000;
    std::string text;
    for (int i = 0; i < kDepth; ++i) text += i % 2 ? "(;W[bb]" : "(;B[aa]";
    text += std::string(kDepth, ')');
    // substr(2) drops the leading "(;", so the same tree is read a second time with UX[1] on its
    // root, through the dialect reader.
    for (const std::string& t : {text, "(;UX[1]" + text.substr(2)}) {
        const SgfReadResult r = readSgf(t);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(mainLineLength(*r.root), kDepth - 1);
    }
}

TEST(Reading, LimitsTheNodesOfOneGame) {
    std::string text = "(";
    // kMaxNodesPerTree + 1 semicolons make one node more than the limit.
    for (int i = 0; i <= sgf::kMaxNodesPerTree; ++i) text += ';';
    const SgfReadResult r = readPlainSgf(text + ")");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("too many nodes"), std::string::npos);
}

TEST(Reading, LimitsTheEntriesOfOneGame) {
    std::string text = "(;AB";
    // Each "[aa:ss]" expands to 19 × 19 = 361 points, so kMaxEntriesPerTree / 361 + 1 values go
    // past the entry limit.
    for (std::size_t i = 0; i <= sgf::kMaxEntriesPerTree / 361; ++i) text += "[aa:ss]";
    const SgfReadResult r = readPlainSgf(text + ")");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("too many"), std::string::npos);
}

TEST(Collection, ReadsEveryGameWithItsOwnResult) {
    // The second game fails at 2:3, its B on the line after "\n". The junk between games is
    // skipped, and each game keeps its own board size and numbers its nodes from 1.
    const auto games =
        readSgfCollection("(;SZ[9]B[aa])\n(;B[abc])\n(;W[bb](;B[cc])(;B[dd]))junk(;C[last])");
    ASSERT_EQ(games.size(), 4u);
    EXPECT_TRUE(games[0].ok());
    EXPECT_EQ(games[0].boardSize, 9);
    EXPECT_FALSE(games[1].ok());
    EXPECT_EQ(games[1].errorAt, (TextPosition{2, 3}));
    ASSERT_TRUE(games[2].ok());
    EXPECT_EQ(treeText(*games[2].root), "(;W[bb](;B[cc])(;B[dd]))");
    EXPECT_EQ(games[2].boardSize, 19);
    EXPECT_EQ(games[2].root->sequenceNumber, 1);
    ASSERT_TRUE(games[3].ok());
    EXPECT_EQ(games[3].root->comment, u"last");
}

TEST(Collection, AFailedGameEndsAtItsClosingParenthesis) {
    // W[b] fails inside the first game. Its nested parentheses are still matched, so reading
    // resumes after the game's own closing one.
    const auto games = readSgfCollection("(;B[aa](;W[b])(;W[cc]))(;B[dd])");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_FALSE(games[0].ok());
    ASSERT_TRUE(games[1].ok());
    EXPECT_EQ(treeText(*games[1].root), "(;B[dd])");
}

TEST(Collection, TextWithoutGamesGivesOneFailure) {
    // A text with no game gives one failed result rather than an empty list.
    const auto games = readSgfCollection("nothing");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_FALSE(games[0].ok());
}

TEST(Collection, RecordDialectGamesOneAfterAnother) {
    // VC[1] makes ")" a voice byte rather than the end of the game. hasVoice is set only on the
    // game that has voice.
    const auto games = readSgfCollection("(;UX[1];B[aa]C[0061])(;UX[1];VC[1]VD[)]W[bb])");
    ASSERT_EQ(games.size(), 2u);
    ASSERT_TRUE(games[1].ok());
    EXPECT_TRUE(games[1].hasVoice);
    EXPECT_FALSE(games[0].hasVoice);
    EXPECT_EQ(treeText(*games[1].root), "(;;W[bb]V[)])");
}

}  // namespace
}  // namespace veld
