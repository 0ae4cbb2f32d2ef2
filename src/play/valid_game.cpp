#include "play/valid_game.h"

#include <algorithm>
#include <cstdlib>

#include "protocol/rank_code.h"

namespace veld {

bool isavalidgame(const Tuser& black, const Tuser& white, int handicap, int size) {
    if (size != 19 || handicap != 0) return false;
    if (black.rankValue == kUnratedRankValue || white.rankValue == kUnratedRankValue) return false;
    if (!isEstablished(black.rankCode) && !isEstablished(white.rankCode)) return false;
    return std::abs(black.rankValue - white.rankValue) <= kMaxRatedRankGap;
}

int levelDifference(int a, int b) {
    if (a == kUnratedRankValue || b == kUnratedRankValue) return 0;
    return std::min(a, 32) - std::min(b, 32);
}

}  // namespace veld
