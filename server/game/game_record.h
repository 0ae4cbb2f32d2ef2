// The record of a game the server keeps when it ends: the moves in the record dialect (a game
// with passes cannot be written any other way), the players with their names and ranks, the
// result, the date and both clocks; and the moves read back from such a record when an
// adjourned game resumes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/points.h"
#include "server/game/match.h"

namespace veld::server {

struct RecordPlayers {
    // Code-page-950 bytes without padding.
    std::string blackName, whiteName;
    int blackRank = 0, whiteRank = 0;
};

// The record of `match` as it stands. `result` is the result code ("B+R", "W+6.5"; empty for a
// game without a result) and `endedAt` seconds since 1970, written as the date.
std::string gameRecordText(const Match& match, const RecordPlayers& players,
                           std::string_view result, std::int64_t endedAt);

// The moves of a record's main line (a node without a stone is a pass); nullopt when the text
// is no readable record.
std::optional<std::vector<std::optional<StonePoint>>> recordMoves(std::string_view text);

}  // namespace veld::server
