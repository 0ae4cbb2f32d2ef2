// Standard SGF (FF[4], UTF-8) for other programs: game information, moves and passes, setup
// stones, comments, labels, triangle and square marks, variations, and the root's other
// properties as they were read.
#pragma once

#include <string>

#include "go/model/node.h"
#include "go/sgf/record_info.h"
#include "go/sgf/sgf_writer.h"

namespace veld {

// The record under root as one FF[4] game tree in UTF-8, ending with a line feed. Passes are
// written as B[] and W[]; "]", "\" (and ":" in labels) are escaped. The handicap count is
// written only with black setup stones at the root. The root's other properties
// (keptRootProperties) follow the game information, except those whose identifiers are not
// capital letters alone. WithoutComments leaves the comments out; voice is never written.
std::string writeStandardSgf(const Node& root, const RecordInfo& info,
                             SgfWriteMode mode = SgfWriteMode::Normal);

}  // namespace veld
