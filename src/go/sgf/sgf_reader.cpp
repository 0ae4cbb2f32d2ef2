/*
 * Reads one game tree or all of them from a record text, using the record-dialect reader when
 * isRecordDialect matches and the plain reader otherwise. readGames refuses text that is too
 * large. It then either reads the raw bytes with a RecordHandler, or decodes the text to UTF-16
 * and reads it with a PlainHandler. readTrees makes a fresh SyntaxReader and handler for each
 * tree, turns the outcome into an SgfReadResult and hands it to visit, going on after a failed
 * tree.
 */
#include "go/sgf/sgf_reader.h"

#include <algorithm>

#include "go/sgf/sgf_encoding.h"
#include "go/sgf/sgf_handlers.h"
#include "go/sgf/sgf_syntax.h"

namespace veld {

namespace {

using sgf::SyntaxReader;

// The end of the game tree that starts at the first "(" from start: just after the ")" that
// closes it, or the end of the text. Values are skipped whole (a backslash escapes the next
// character when escapes is set). Used to go on after a game that failed to read.
template <class Char>
std::size_t endOfTree(std::basic_string_view<Char> text, std::size_t start, bool escapes) {
    // With no "(" after start, i is npos, the loop never runs and the text's end is returned.
    // Example: "(;C[a)b])(;B[aa])" returns 9, just past the first ")", because the ")" inside the
    // value is skipped.
    std::size_t i = text.find(Char('('), start);
    int depth = 0;
    while (i < text.size()) {
        const Char c = text[i++];
        if (c == Char('[')) {
            while (i < text.size() && text[i] != Char(']'))
                i += escapes && text[i] == Char('\\') ? 2 : 1;
            ++i;
        } else if (c == Char('(')) {
            ++depth;
        } else if (c == Char(')') && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

template <class Char, class MakeHandler>
void readTrees(std::basic_string_view<Char> text, bool escapes, MakeHandler makeHandler,
               const std::function<bool(SgfReadResult&, int)>& visit) {
    // The first tree is read from offset 0 without searching for "(", so a text with no "(" still
    // yields one failed result.
    std::size_t pos = 0;
    for (int index = 0;; ++index) {
        if (index > 0) {
            // Anything between two game trees is passed over.
            pos = text.find(Char('('), pos);
            if (pos == std::basic_string_view<Char>::npos) return;
        }
        const std::size_t start = pos;
        SyntaxReader<Char> reader(text, start);
        // A new handler for each tree, so the board size and voice flag do not carry over from one
        // game to the next.
        auto handler = makeHandler();
        std::unique_ptr<Node> root = reader.readGameTree(handler);
        SgfReadResult result;
        result.boardSize = handler.boardSize;
        if constexpr (requires { handler.hasVoice; }) result.hasVoice = handler.hasVoice;
        if (reader.failed()) {
            result.error = reader.message();
            result.errorAt = sgf::positionOf(text, reader.errorOffset());
            // The max keeps pos past the error offset, so the next search for "(" cannot land on
            // the same failing text again.
            pos = std::max(endOfTree(text, start, escapes), reader.errorOffset() + 1);
        } else if (!root) {
            result.error = index == 0 ? "no game tree: no \"(\" followed by \";\""
                                      : "a game tree without a node";
            result.errorAt = sgf::positionOf(text, reader.position());
            // start + 1 guarantees progress even when the reader consumed nothing.
            pos = std::max(reader.position(), start + 1);
        } else {
            result.root = std::move(root);
            pos = reader.position();
        }
        if (!visit(result, index)) return;
    }
}

void readGames(std::string_view text, const SgfReadOptions& options, bool dialect,
               const std::function<bool(SgfReadResult&, int)>& visit) {
    // This result is the only one visited, so the return value of visit does not matter here.
    if (text.size() > sgf::kMaxTextBytes) {
        SgfReadResult tooLarge;
        tooLarge.error = "the text is larger than 256 MiB";
        tooLarge.errorAt = {1, 1};
        visit(tooLarge, 0);
        return;
    }
    if (dialect) {
        // Dialect text is read as bytes with no backslash escapes, so error columns count bytes.
        readTrees(
            text, false, [&] { return sgf::RecordHandler(options); }, visit);
        return;
    }
    // Plain text is decoded to UTF-16 first, and error positions are measured in that decoded
    // text.
    const DecodedSgfText decoded = decodePlainSgfText(text, options.systemCodePage);
    readTrees(
        std::u16string_view(decoded.text), true,
        [&] { return sgf::PlainHandler(options, !decoded.fromFile); }, visit);
}

SgfReadResult firstGame(std::string_view text, const SgfReadOptions& options, bool dialect) {
    SgfReadResult first;
    // Returning false stops after the first result, so later games are never parsed.
    readGames(text, options, dialect, [&](SgfReadResult& r, int) {
        first = std::move(r);
        return false;
    });
    return first;
}

}  // namespace

bool isRecordDialect(std::string_view text) {
    // Characters 0 and 1 are not checked: "(;UX[1]..." matches, and any text shorter than 7
    // characters does not.
    return text.size() >= 7 && text.substr(2, 5) == "UX[1]";
}

SgfReadResult readPlainSgf(std::string_view text, const SgfReadOptions& options) {
    return firstGame(text, options, false);
}

SgfReadResult readRecordSgf(std::string_view text, const SgfReadOptions& options) {
    return firstGame(text, options, true);
}

SgfReadResult readSgf(std::string_view text, const SgfReadOptions& options) {
    return firstGame(text, options, isRecordDialect(text));
}

void forEachSgfGame(std::string_view text, const SgfReadOptions& options,
                    const std::function<bool(SgfReadResult&, int)>& visit) {
    readGames(text, options, isRecordDialect(text), visit);
}

std::vector<SgfReadResult> readSgfCollection(std::string_view text, const SgfReadOptions& options) {
    std::vector<SgfReadResult> games;
    forEachSgfGame(text, options, [&](SgfReadResult& r, int) {
        games.push_back(std::move(r));
        return true;
    });
    return games;
}

}  // namespace veld
