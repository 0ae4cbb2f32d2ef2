// Checks shared by the SGF fuzz targets: a record that was read is written and read again, and
// the second tree must be the first, up to what the writing is meant to change.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "go/sgf/record_info.h"
#include "go/sgf/sgf_reader.h"
#include "go/sgf/sgf_standard.h"
#include "go/sgf/sgf_syntax.h"
#include "go/sgf/sgf_writer.h"
#include "go/sgf_tree_text.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"

namespace veld::fuzz {

template <class F>
void forEachNode(Node& root, F f) {
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        f(*n);
        if (n->nextSibling && n != &root) stack.push_back(n->nextSibling.get());
        if (n->firstChild) stack.push_back(n->firstChild.get());
    }
}

// What a reader makes of coordinates once the board size is known from the start: moves off the
// board at (N, N), setup coordinates off the board at N.
inline void clampToBoard(Node& n, int size) {
    const auto off = [size](int v) { return v < 1 || v > size; };
    if (n.x != 0 && n.y != 0 && (off(n.x) || off(n.y))) n.x = n.y = size;
    for (auto* list : {&n.blackSetup, &n.whiteSetup}) {
        for (Tgp& p : *list) {
            if (off(p.x)) p.x = size;
            if (off(p.y)) p.y = size;
        }
    }
}

inline bool anyVoice(Node& root) {
    bool found = false;
    forEachNode(root, [&](Node& n) { found = found || !n.voice.empty(); });
    return found;
}

// The root properties a writer keeps, as they read back: those that keep is true for, with the
// value as value gives it.
template <class Keep, class Value>
std::vector<Tasso> keptAsWritten(const Node& root, Keep keep, Value value) {
    std::vector<Tasso> list;
    for (const Tasso& p : keptRootProperties(root))
        if (keep(p)) list.push_back(Tasso{p.key, value(p.text)});
    return list;
}

inline std::string recordText(Node& root, int size, bool hasVoice) {
    const RecordInfo info = RecordInfo::fromRoot(root, size, hasVoice);
    return writeRecordSgf(root, SgfWriteMode::WithVoice, info.rootProperties());
}

// Record dialect: the same tree, except that blank comments are not written and labels pass
// through the system code page.
inline void checkRecordRoundTrip(SgfReadResult& first) {
    Node& root = *first.root;
    const std::string text = recordText(root, first.boardSize, first.hasVoice);
    SgfReadResult second = readSgf(text);
    FUZZ_CHECK(second.ok());
    FUZZ_CHECK(second.boardSize == first.boardSize);
    FUZZ_CHECK(second.hasVoice == anyVoice(root));
    forEachNode(root, [&](Node& n) {
        clampToBoard(n, first.boardSize);
        if (trimSpacesW(n.comment).empty()) n.comment.clear();
        for (Tasso& m : n.markup) m.text = ansiToWide(wideToAnsi(m.text, 950), 950);
    });
    const test::TreeTextOptions numbered{.withSequenceNumbers = true};
    FUZZ_CHECK(test::treeText(*second.root, numbered) == test::treeText(root, numbered));

    // The root's other properties come back, in the code page, trimmed and without "]"; voice
    // and a handicap count without stones are not written.
    const auto dialectValue = [](const std::u16string& text) {
        const std::string ansi = wideToAnsi(text, 950);
        std::string bytes;
        for (char c : sgf::trimBlanks(std::string_view(ansi)))
            if (c != ']') bytes += c;
        return ansiToWide(bytes, 950);
    };
    const auto written = [&root](const Tasso& p) {
        return p.key != "VC" && (p.key != "HA" || !root.blackSetup.empty());
    };
    FUZZ_CHECK(keptAsWritten(
                   *second.root, [](const Tasso&) { return true; },
                   [](const std::u16string& t) { return t; }) ==
               keptAsWritten(root, written, dialectValue));

    // Written and read once more, the tree stays as it is.
    const SgfReadResult third =
        readSgf(recordText(*second.root, second.boardSize, second.hasVoice));
    FUZZ_CHECK(third.ok());
    FUZZ_CHECK(test::treeText(*third.root, numbered) == test::treeText(*second.root, numbered));
}

// Standard SGF: the same structure, moves, setup stones and comments (markup is written in
// standard forms that keep less, and setup lists may change order).
inline void checkStandardRoundTrip(SgfReadResult& first) {
    Node& root = *first.root;
    const RecordInfo info = RecordInfo::fromRoot(root, first.boardSize, first.hasVoice);
    const std::string text = writeStandardSgf(root, info);
    SgfReadResult second = readPlainSgf(text);
    FUZZ_CHECK(second.ok());
    FUZZ_CHECK(second.boardSize == first.boardSize);
    const auto strip = [](Node& n) {
        n.markup.clear();
        n.voice.clear();
    };
    forEachNode(root, [&](Node& n) {
        clampToBoard(n, first.boardSize);
        n.comment = utf8ToWide(wideToUtf8(n.comment));
        strip(n);
    });
    forEachNode(*second.root, strip);
    const test::TreeTextOptions sorted{.sortSetup = true};
    FUZZ_CHECK(test::treeText(*second.root, sorted) == test::treeText(root, sorted));

    // The root's other properties come back as they were, but for the handicap count, which is
    // the record information's, and identifiers other programs do not read.
    const auto standard = [](const Tasso& p) {
        return p.key != "HA" && !p.key.empty() &&
               std::all_of(p.key.begin(), p.key.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    };
    const auto utf8 = [](const std::u16string& t) { return utf8ToWide(wideToUtf8(t)); };
    FUZZ_CHECK(keptAsWritten(*second.root, standard, utf8) == keptAsWritten(root, standard, utf8));
}

}  // namespace veld::fuzz
