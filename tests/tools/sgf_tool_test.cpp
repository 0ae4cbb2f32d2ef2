/*
 * Tests drive the command-line entry runSgfTool with argument vectors and check its status
 * (kUsage, kSuccess or kFailure) and the text it writes to its output and error streams. The
 * fixture writes input files into a temporary folder and keeps each run's output for the
 * assertions that follow. Checking, code pages and broken input are covered, as is conversion
 * between standard SGF and the record dialect, which must keep every game. Listing and extracting
 * voices is tested, as are building and searching a pattern list. A sample of professional games
 * from the test data must also survive the round trip.
 */
#include "veld_sgf/sgf_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/temp_folder.h"
#include "go/model/tree.h"
#include "go/sgf/record_info.h"
#include "go/sgf/sgf_collection.h"
#include "go/sgf/sgf_reader.h"
#include "go/sgf/sgf_writer.h"
#include "go/sgf_tree_text.h"
#include "protocol/fields.h"
#include "voice/wav49.h"

namespace veld::tool {
namespace {

namespace fs = std::filesystem;

class SgfTool : public ::testing::Test {
  protected:
    // The stream is a temporary that is flushed and closed at the end of the statement, so the
    // file is complete before its path is returned.
    std::string file(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string contents(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        // The whole file, byte for byte, or an empty string if it cannot be opened.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Each run replaces out_ and err_, so assertions on them always refer to the latest call.
    int run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status = runSgfTool(args, out, err);
        out_ = out.str();
        err_ = err.str();
        return status;
    }

    veld::testing::TempFolder scratch_;
    // A reference into scratch_. It is declared after scratch_, so it is initialised only once the
    // folder exists.
    const fs::path& dir_ = scratch_.path();
    std::string out_, err_;
};

TEST_F(SgfTool, UsageErrors) {
    // Missing or extra arguments, an unknown option, a code page the tool rejects, and
    // "--codepage" with no value.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"convert", "a"},
        {"check"},
        {"to-sgf", "a"},
        {"to-record", "a", "b", "c"},
        {"--bogus", "check", "a"},
        {"--codepage", "1252", "check", "a"},
        {"check", "a", "--codepage"},
    };
    for (const auto& args : cases) {
        // A usage error writes "usage:" to the error stream and nothing to standard output.
        EXPECT_EQ(run(args), kUsage) << ::testing::PrintToString(args);
        EXPECT_NE(err_.find("usage:"), std::string::npos);
        EXPECT_TRUE(out_.empty());
    }
    // Help is not an error: it succeeds and prints the usage, which names "to-record", on standard
    // output.
    EXPECT_EQ(run({"--help"}), kSuccess);
    EXPECT_NE(out_.find("to-record"), std::string::npos);
    EXPECT_TRUE(err_.empty());
}

TEST_F(SgfTool, CheckPrintsOneLinePerFailingFile) {
    const std::string good = file("good.sgf", "(;B[aa])\n(;W[]C[pass])\n");
    const std::string bad = file("bad.sgf", "(;B[aa])\n(;SZ[9]\n;B[abc])\n(;W[x])(;B[bb])\n");
    EXPECT_EQ(run({"check", good}), kSuccess);
    EXPECT_TRUE(out_.empty());
    EXPECT_TRUE(err_.empty());

    EXPECT_EQ(run({"check", good, bad, path("missing.sgf")}), kFailure);
    // Only the first failure of a file is printed, followed by the count of failing games. The
    // good file prints nothing.
    EXPECT_EQ(out_, bad +
                        ": game 2: 3:2: a move needs two letters, or none for a pass: B[abc] "
                        "(2 of 4 games fail)\n");
    // A missing file is reported on the error stream and makes the run fail.
    EXPECT_NE(err_.find("cannot read " + path("missing.sgf")), std::string::npos);
}

TEST_F(SgfTool, CheckReadsWithTheCodePageGiven) {
    // 0xA4 0x5D is one character in code page 950; read as code page 437 its "]" ends the value.
    const std::string f = file("big5.sgf", "(;PB[\xA4]];B[abc])");
    // Only the status is compared, and the two statuses differ only in the code page used to read
    // the file.
    EXPECT_EQ(run({"check", f}), kFailure);
    EXPECT_EQ(run({"--codepage", "437", "check", f}), kSuccess);
}

TEST_F(SgfTool, NeverCrashesOnBrokenFiles) {
    // The length 16 keeps the embedded NUL and the bytes after it in the file.
    const std::string f = file("junk.sgf", std::string("(;(;[]]]\\\xff\0(;B[a", 16));
    // Any status but kUsage shows the run finished and reported on the file instead of failing as
    // a usage error.
    EXPECT_NE(run({"check", f}), kUsage);
    EXPECT_NE(run({"to-sgf", f, path("out.sgf")}), kUsage);
    const std::string none = file("none.sgf", "no game here");
    EXPECT_EQ(run({"check", none}), kFailure);
    // The error points at column 13, one past the end of the 12-character text.
    EXPECT_NE(out_.find("game 1: 1:13: no game tree"), std::string::npos);
    EXPECT_EQ(run({"to-record", none, path("out.rec")}), kFailure);
    // A failed conversion leaves no output file behind.
    EXPECT_FALSE(fs::exists(path("out.rec")));
}

// Comments that are blank are not written to records; everything else must come back.
void clearBlankComments(Node& root) {
    // A depth-first walk with an explicit stack. It pushes every child through the sibling links,
    // so each variation is visited.
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (trimSpacesW(n->comment).empty()) n->comment.clear();
        for (Node* c = n->firstChild.get(); c; c = c->nextSibling.get()) stack.push_back(c);
    }
}

// Standard SGF -> record -> standard SGF keeps every move (passes included), variation, setup
// stone, comment, label and player name of every game.
void expectRoundTrip(const std::string& original, const std::string& final) {
    // before is not const because its blank comments are cleared so that it matches the result.
    std::vector<SgfReadResult> before = readSgfCollection(original);
    const std::vector<SgfReadResult> after = readSgfCollection(final);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE("game " + std::to_string(i + 1));
        ASSERT_TRUE(before[i].ok() && after[i].ok());
        clearBlankComments(*before[i].root);
        // Setup stones are sorted before comparison, so a change in their order alone is not a
        // difference.
        EXPECT_EQ(test::treeText(*after[i].root, {.sortSetup = true}),
                  test::treeText(*before[i].root, {.sortSetup = true}));
        // Player names must come back as they were, apart from spaces trimmed from the ends.
        for (const char* id : {"PB", "PW"}) {
            EXPECT_EQ(lookupProperty(*after[i].root, id),
                      trimSpacesW(lookupProperty(*before[i].root, id)));
        }
        EXPECT_EQ(after[i].boardSize, before[i].boardSize);
    }
}

TEST_F(SgfTool, StandardToRecordToStandardKeepsTheGames) {
    // The original has two games, with handicap stones, labels, triangle and square marks, passes,
    // an escaped "]" in a comment, variations, a comment of spaces only, a setup stone in a move
    // node and a point range.
    const std::string original =
        "(;GM[1]FF[4]SZ[13]PB[Kitani \xE5\x85\x89]PW[Go]HA[2]AB[dd][jj]C[start]\n"
        ";W[cc]LB[cc:A][dd:B]TR[ee]SQ[ff:gf];B[];W[tt]C[two passes\\]]\n"
        "(;B[aa]AW[mm];W[bb])(;B[ab]C[  ]))\n"
        "(;SZ[9]AddBlack[aa:bb];B[ee])\n";
    const std::string in = file("in.sgf", original);
    ASSERT_EQ(run({"to-record", in, path("mid.sgf")}), kSuccess) << err_;
    const std::string record = contents(path("mid.sgf"));
    // The intermediate file must really be in the record dialect and must pass check itself.
    EXPECT_TRUE(isRecordDialect(record));
    EXPECT_EQ(run({"check", path("mid.sgf")}), kSuccess) << out_;
    ASSERT_EQ(run({"to-sgf", path("mid.sgf"), path("out.sgf")}), kSuccess) << err_;
    expectRoundTrip(original, contents(path("out.sgf")));
}

TEST_F(SgfTool, WritesToStandardOutput) {
    const std::string in = file("in.sgf", "(;B[aa])");
    ASSERT_EQ(run({"to-sgf", in, "-"}), kSuccess);
    // "-" sends the converted text to standard output, with the default root properties added
    // before the move.
    EXPECT_EQ(out_, "(;FF[4]CA[UTF-8]GM[1]SZ[19]KM[0]\nB[aa])\n");
}

// n and the nodes below it, each before its variations.
void preorder(Node& n, std::vector<Node*>& out) {
    // The node is pushed before its children, so the main line comes before each variation, as in
    // the voice indices below.
    out.push_back(&n);
    for (Node* c = n.firstChild.get(); c; c = c->nextSibling.get()) preorder(*c, out);
}

// Two games in the record dialect: voices on move 2 of the first game's main line, on move 4 of
// its variation, and on the second game's root (0.5, 0.25 and one block of a second), and one
// voice that is not a recording on move 1 of the second game.
TEST_F(SgfTool, ListsAndExtractsTheVoices) {
    // A wave file built from blocks of 65 bytes each.
    auto recording = [](int blocks) { return wav49File(std::string(65 * blocks, '\x11')); };
    const std::vector<std::pair<std::string, std::vector<std::string>>> games = {
        {"(;UX[1]SZ[19];B[aa];W[bb](;B[cc])(;B[dd];W[ee]))",
         {"", "", recording(35), "", "", recording(18)}},
        {"(;UX[1]SZ[9];B[aa])", {recording(1), "RIFF?"}},
    };
    std::string text;
    for (const auto& [sgf, voices] : games) {
        SgfReadResult r = readSgf(sgf);
        ASSERT_TRUE(r.ok()) << r.error;
        std::vector<Node*> nodes;
        preorder(*r.root, nodes);
        for (std::size_t i = 0; i < voices.size(); ++i) nodes.at(i)->voice = voices[i];
        const RecordInfo info = RecordInfo::fromRoot(*r.root, r.boardSize, true);
        text += writeRecordSgf(*r.root, SgfWriteMode::WithVoice, info.rootProperties());
    }
    const std::string in = file("voices.sgf", text);
    ASSERT_EQ(run({"voices", in}), kSuccess) << err_;
    // Voices are numbered across the whole file. The total of 0.78 s is 0.51 + 0.26 + 0.01, and
    // the unreadable voice adds nothing.
    EXPECT_EQ(out_,
              "voice 1: game 1, move 2, 0.51 s\n"
              "voice 2: game 1, move 4, 0.26 s\n"
              "voice 3: game 2, move 0, 0.01 s\n"
              "voice 4: game 2, move 1, unreadable (not a RIFF WAVE file)\n"
              "4 voices, 0.78 s\n");

    ASSERT_EQ(run({"extract-voice", in, "2", path("2.wav")}), kSuccess) << err_;
    // Extraction writes back the exact bytes that were stored.
    EXPECT_EQ(contents(path("2.wav")), recording(18));
    EXPECT_EQ(run({"extract-voice", in, "4", path("4.wav")}), kFailure);
    EXPECT_EQ(err_, "veld-sgf: voice 4 of " + in + " is unreadable: not a RIFF WAVE file\n");
    EXPECT_EQ(run({"extract-voice", in, "5", path("5.wav")}), kFailure);
    EXPECT_EQ(err_, "veld-sgf: " + in + " has 4 voices, not 5\n");
    // Zero, negative and non-numeric indices are usage errors, not failures.
    for (const char* n : {"0", "-1", "x", "2x"}) {
        EXPECT_EQ(run({"extract-voice", in, n, path("n.wav")}), kUsage) << n;
    }
    EXPECT_EQ(run({"voices", file("none.sgf", "(;B[aa])")}), kSuccess);
    EXPECT_EQ(out_, "0 voices, 0.00 s\n");
    // A file that cannot be read as a record fails rather than reporting no voices.
    EXPECT_EQ(run({"voices", file("broken.sgf", "(;B[abc])")}), kFailure);
    EXPECT_FALSE(err_.empty());
}

TEST_F(SgfTool, BuildsAPatternListAndSearchesIt) {
    const std::string games =
        file("games.sgf",
             "(;PB[Honinbo Shusaku]PW[Ota Yuzo]RE[B+Resign];B[pd];W[dp];B[qf];"
             "W[pc];B[qc])\n(;AB[dd][pp];W[dp])\n");
    const std::string more = file("more.sgf", "(;RE[W+2.5];B[dd];W[pd];B[pp];W[qf])");
    ASSERT_EQ(run({"pattern-list", path("list"), games, more}), kSuccess) << err_;
    // The second game in games.sgf starts with setup stones and is skipped, so 3 games are read
    // and 2 are written, one line each.
    EXPECT_EQ(err_, "3 games read, 2 written\n  skipped: 1 (setup stones)\n");
    const std::string list = contents(path("list"));
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2);
    // The result is written in a fixed-width field padded with spaces.
    EXPECT_NE(list.find("B+R    "), std::string::npos);

    // After four moves the top right corner holds black's pd and qf and white's pc: the first
    // game reaches it at move 4. Its last move is white's, and black won.
    const std::string record = file("record.sgf", "(;;B[pd];W[dp];B[qf];W[pc];B[qc];W[dd])");
    ASSERT_EQ(run({"pattern-search", path("list"), record, "--move", "4", "top-right"}), kSuccess)
        << err_;
    // One line for each match, then a summary line.
    EXPECT_EQ(out_, "1 1 4\n搜尋到1個棋譜   勝率  0\n");
    ASSERT_EQ(run({"pattern-search", path("list"), record, "whole"}), kSuccess) << err_;
    EXPECT_EQ(out_, "搜尋到0個棋譜   勝率 \n");
    ASSERT_EQ(run({"pattern-search", path("list"), record, "--move", "1", "current"}), kSuccess);
    // Black's pd alone: the first game at once, and the second in two orientations (its black
    // pp and dd turned onto pd); black won one of the three.
    EXPECT_EQ(out_, "1 1 1\n2 2 3\n2 4 1\n搜尋到3個棋譜   勝率 0.33\n");

    // An unknown region, a non-numeric move, a missing region, and a list with no game files are
    // all usage errors.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"pattern-search", path("list"), record, "middle"},
          {"pattern-search", path("list"), record, "--move", "x", "whole"},
          {"pattern-search", path("list"), record},
          {"pattern-list", path("list")}}) {
        EXPECT_EQ(run(args), kUsage) << ::testing::PrintToString(args);
    }
    EXPECT_EQ(run({"pattern-search", path("missing"), record, "whole"}), kFailure);
    // Searching needs a 19 x 19 record. A 13 board fails, and the error says so.
    EXPECT_EQ(run({"pattern-search", path("list"), file("small.sgf", "(;SZ[13];B[dd])"), "whole"}),
              kFailure);
    EXPECT_NE(err_.find("19 x 19"), std::string::npos);
}

TEST(SgfToolData, ProGamesSampleSurvivesTheRoundTrip) {
    // The sample path comes from the build's test-data folder, and the test stops if the file is
    // missing.
    std::ifstream in(VELD_TEST_DATA "/pro-games-sample.sgf", std::ios::binary);
    ASSERT_TRUE(in) << "the professional games sample is missing";
    const std::string original{std::istreambuf_iterator<char>(in), {}};
    const SgfReadOptions options;
    const SgfConversion record = convertToRecordSgf(original, options);
    ASSERT_TRUE(record.ok());
    // Every game of the sample must be converted, and the round trip must keep each one.
    EXPECT_EQ(record.games, 124);
    const SgfConversion standard = convertToStandardSgf(record.text, options);
    ASSERT_TRUE(standard.ok());
    expectRoundTrip(original, standard.text);
}

}  // namespace
}  // namespace veld::tool
