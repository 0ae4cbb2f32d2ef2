// The games the pattern search's tests look in: the 500 games of tests/data/pattern-games.sgf,
// as SGF and as the list the pattern search reads.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "patterns/pattern_list.h"

namespace veld::testing {

inline std::string patternGamesSgf() {
    std::ifstream in(VELD_TEST_DATA "/pattern-games.sgf", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string patternGamesList() {
    PatternListBuilder builder;
    builder.addCollection(patternGamesSgf(), {});
    return builder.text();
}

}  // namespace veld::testing
