// The one-byte rank code that every rank on the wire uses. A code c above 100 is an established
// rank: the same rank as c - 100, shown with a "*" behind it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

// The code of an empty code string: "17k".
inline constexpr std::uint8_t kRankCodeOfEmpty = 9;

// The rank text: "26k" ... "1k", "1d" ... "9d", "1p" ... "9p", empty for 44-49, "31k" ... "26k"
// for 50-55, (b - 29) + "k" above; "*" behind it for an established code.
std::string rankCodeToText(std::uint8_t code);
// The first byte of `code` as above; an empty string counts as kRankCodeOfEmpty.
std::string rankCodeToText(std::string_view code);
// As rankCodeToText, except that a plain "31k" reads "NR" (not rated).
std::string rankCodeToLabel(std::uint8_t code);
// The rank number: larger is stronger; -5 ("31k") is the weakest valid rank.
int rankCodeToValue(std::uint8_t code);
bool isEstablished(std::uint8_t code);
bool isStronger(std::uint8_t a, std::uint8_t b);

// The weakest rank value: a player without a rank, never rated.
inline constexpr int kUnratedRankValue = -5;
// Ranks this far apart, or closer, may play a rated game.
inline constexpr int kMaxRatedRankGap = 2;

// What the rated-game rule reads of a player's rank.
struct RankStanding {
    int value = 0;
    bool established = false;
};
RankStanding rankStanding(std::uint8_t code);
// A 19 x 19 even game between two rated players at most kMaxRatedRankGap apart, at least one of
// them with an established rank: a game whose result may count for the players' ranks.
bool isValidGame(RankStanding black, RankStanding white, int handicap, int size);
// The code of a rank text such as "3d", "12k" or "NR" (read as "31k"); a text of at most one
// character, or one with an unknown last letter, gives 26 ("1d"); a number that is not all
// digits counts as 1.
std::uint8_t rankTextToCode(std::string_view text, bool established);
// The ranks offered for a choice, strongest first: "9p" ... "1p", "9d" ... "1d", "1k" ... "25k".
std::vector<std::string> rankChoices();

}  // namespace veld
