// Whether a game's result may count for the players' ranks, and how far apart two ranks are.
#pragma once

#include "lobby/user.h"
#include "protocol/rank_code.h"

namespace veld {

// isValidGame of the two players' ranks.
bool isavalidgame(const Tuser& black, const Tuser& white, int handicap, int size);

// a's rank value minus b's, each held at 32 (a professional counts as 9 dan); 0 when either has
// no rank.
int levelDifference(int a, int b);

}  // namespace veld
