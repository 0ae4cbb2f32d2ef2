#include "server/game/game_record.h"

#include <chrono>

#include "go/model/handicap.h"
#include "go/model/node.h"
#include "go/sgf/record_info.h"
#include "go/sgf/sgf_reader.h"
#include "go/sgf/sgf_writer.h"
#include "protocol/codepage.h"
#include "protocol/rank_code.h"

namespace veld::server {

namespace {

// Builds a game's record from a match and reads the main line back from such a record.
// `gameRecordText` fills the record information: names and ranks go from code page 950 to wide
// text, and the end time becomes a zero-padded YYYY/MM/DD date. It then hangs the moves off a root
// node in alternating colours and writes them without comments. `recordMoves` walks the
// first-child chain and turns coordinate zero back into a pass, so a pass written here reads back
// as one.
std::string dateOf(std::int64_t secondsSince1970) {
    using namespace std::chrono;
    // Flooring by whole days sends negative seconds to the previous day; 86399 still gives
    // "1970/01/01".
    const year_month_day day{floor<days>(sys_seconds{seconds{secondsSince1970}})};
    const auto digits = [](unsigned value, std::size_t width) {
        std::string text = std::to_string(value);
        // Pads to the width but never cuts, so a five-digit year stays whole.
        return std::string(text.size() < width ? width - text.size() : 0, '0') + text;
    };
    std::string date = digits(static_cast<unsigned>(static_cast<int>(day.year())), 4);
    date += '/';
    date += digits(static_cast<unsigned>(day.month()), 2);
    date += '/';
    date += digits(static_cast<unsigned>(day.day()), 2);
    return date;
}

std::u16string rankOf(int code) {
    return big5ToWide(rankCodeToLabel(static_cast<std::uint8_t>(code)));
}

}  // namespace

std::string gameRecordText(const Match& match, const RecordPlayers& players,
                           std::string_view result, std::int64_t endedAt) {
    const wire::Terms& terms = match.terms();
    RecordInfo info;
    info.setBlackName(big5ToWide(players.blackName));
    info.setWhiteName(big5ToWide(players.whiteName));
    info.setBlackRank(rankOf(players.blackRank));
    info.setWhiteRank(rankOf(players.whiteRank));
    info.resultCode = std::string(result);
    info.date = dateOf(endedAt);
    info.komi = match.komiText();
    info.boardSize = terms.size;
    info.blackMainLeft = match.report(kBlack).mainSeconds;
    info.whiteMainLeft = match.report(kWhite).mainSeconds;

    Node root;
    // Only a 19 board with more than one handicap stone gets setup stones on the root, and then
    // white moves first.
    if (terms.size == 19 && terms.handicap > 1)
        for (const Tgp& p : windowHandicapPoints(terms.handicap, terms.size))
            addSetupStone(root, kBlack, p.x, p.y);
    Node* last = &root;
    int colour = terms.size == 19 && terms.handicap > 1 ? kWhite : kBlack;
    for (const Match::Played& played : match.moves()) {
        // Colours alternate strictly, so a pass also takes a turn; it is written at (0, 0).
        last = played.stone ? &addMove(*last, colour, played.stone->point.x, played.stone->point.y)
                            : &addMove(*last, colour, 0, 0);
        colour = -colour;
    }
    const std::vector<Tassox> properties = info.rootProperties();
    return writeRecordSgf(root, SgfWriteMode::WithoutComments, properties);
}

std::optional<std::vector<std::optional<StonePoint>>> recordMoves(std::string_view text) {
    const SgfReadResult read = readSgf(text);
    if (!read.ok()) return std::nullopt;
    std::vector<std::optional<StonePoint>> moves;
    // Starting at the root's first child leaves setup stones out; only first children are
    // followed.
    for (const Node* n = read.root->firstChild.get(); n; n = n->firstChild.get()) {
        // A zero in either coordinate is read as a pass.
        if (n->x == 0 || n->y == 0) {
            moves.emplace_back(std::nullopt);
        } else {
            moves.emplace_back(StonePoint{{n->x, n->y}, n->colour == kBlack});
        }
    }
    return moves;
}

}  // namespace veld::server
