/*
 * Decides whether a game's result may count for two lobby players' ranks, and measures how far
 * apart two ranks are.
 */
#include "play/valid_game.h"

#include <algorithm>

#include "protocol/rank_code.h"

namespace veld {

bool isavalidgame(const Tuser& black, const Tuser& white, int handicap, int size) {
    return isValidGame({black.rankValue, isEstablished(black.rankCode)},
                       {white.rankValue, isEstablished(white.rankCode)}, handicap, size);
}

int levelDifference(int a, int b) {
    if (a == kUnratedRankValue || b == kUnratedRankValue) return 0;
    // Each side is capped at 32 before subtracting: 35 against 30 gives 32 - 30 = 2.
    return std::min(a, 32) - std::min(b, 32);
}

}  // namespace veld
