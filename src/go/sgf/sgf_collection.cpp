/*
 * Reads every game tree of a text with forEachSgfGame and reports per game. Checking counts every
 * game and records each failure without stopping, while conversion stops at the first failure and
 * empties the text built so far. For each game read correctly, conversion builds a RecordInfo from
 * the root with the reader's final board size and voice flag and appends the writer's output.
 */
#include "go/sgf/sgf_collection.h"

#include "go/sgf/record_info.h"
#include "go/sgf/sgf_standard.h"
#include "go/sgf/sgf_writer.h"

namespace veld {

namespace {

SgfGameFailure failureOf(const SgfReadResult& r, int index) {
    // index is 0-based, so the first game is reported as game 1.
    return {index + 1, r.errorAt, r.error};
}

template <class Write>
SgfConversion convert(std::string_view text, const SgfReadOptions& options, Write write) {
    SgfConversion c;
    forEachSgfGame(text, options, [&](SgfReadResult& r, int index) {
        ++c.games;
        if (!r.ok()) {
            c.failures.push_back(failureOf(r, index));
            // Games already converted are discarded, so a failed conversion never returns partial
            // text.
            c.text.clear();
            return false;
        }
        const RecordInfo info = RecordInfo::fromRoot(*r.root, r.boardSize, r.hasVoice);
        c.text += write(*r.root, info);
        return true;
    });
    return c;
}

}  // namespace

SgfCheck checkSgfText(std::string_view text, const SgfReadOptions& options) {
    SgfCheck check;
    forEachSgfGame(text, options, [&](SgfReadResult& r, int index) {
        ++check.games;
        if (!r.ok()) check.failures.push_back(failureOf(r, index));
        return true;
    });
    return check;
}

SgfConversion convertToStandardSgf(std::string_view text, const SgfReadOptions& options) {
    return convert(text, options,
                   [](Node& root, const RecordInfo& info) { return writeStandardSgf(root, info); });
}

SgfConversion convertToRecordSgf(std::string_view text, const SgfReadOptions& options) {
    return convert(text, options, [&](Node& root, const RecordInfo& info) {
        // Always writes with voice, using the system code page from the read options.
        return writeRecordSgf(root, SgfWriteMode::WithVoice, info.rootProperties(),
                              options.systemCodePage);
    });
}

}  // namespace veld
