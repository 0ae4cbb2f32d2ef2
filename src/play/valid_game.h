// Whether a game's result may count for the players' ranks, and how far apart two ranks are.
#pragma once

#include "lobby/user.h"

namespace veld {

// The weakest rank value: a player without a rank, never rated.
inline constexpr int kUnratedRankValue = -5;
// Ranks this far apart, or closer, may play a rated game.
inline constexpr int kMaxRatedRankGap = 2;

// A 19 x 19 even game between two rated players at most kMaxRatedRankGap apart, at least one of
// them with an established rank.
bool isavalidgame(const Tuser& black, const Tuser& white, int handicap, int size);

// a's rank value minus b's, each held at 32 (a professional counts as 9 dan); 0 when either has
// no rank.
int levelDifference(int a, int b);

}  // namespace veld
