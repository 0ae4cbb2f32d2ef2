/*
 * Converts the one-byte rank code to display text and to a comparable number, converts rank text
 * back to a code, and applies the rated-game rule to two players' standings. Each of these reduces
 * a code to its base with baseOf first. An established code and its plain code therefore give the
 * same text, apart from the star, and the same value.
 */
#include "protocol/rank_code.h"

#include <algorithm>
#include <cstdlib>

namespace veld {

namespace {

// The code of "9p", the strongest rank.
constexpr int kStrongestChoice = 43;

int baseOf(std::uint8_t code) {
    return code > 100 ? code - 100 : code;
}

// Example: base 52 gives |52 - 55| + 26 = 29, so "29k"; base 56 gives 56 - 29 = 27, so "27k".
std::string plainRankText(int b) {
    if (b == 0) return "26k";
    if (b <= 25) return std::to_string(26 - b) + "k";
    if (b <= 34) return std::to_string(b - 25) + "d";
    if (b <= 43) return std::to_string(b - 34) + "p";
    if (b <= 49) return {};
    if (b <= 55) return std::to_string(std::abs(b - 55) + 26) + "k";
    return std::to_string(b - 29) + "k";
}

}  // namespace

std::string rankCodeToText(std::uint8_t code) {
    std::string text = plainRankText(baseOf(code));
    if (isEstablished(code)) text += '*';
    return text;
}

std::string rankCodeToText(std::string_view code) {
    return rankCodeToText(code.empty() ? kRankCodeOfEmpty : static_cast<std::uint8_t>(code[0]));
}

std::string rankCodeToLabel(std::uint8_t code) {
    std::string text = rankCodeToText(code);
    return text == "31k" ? std::string("NR") : text;
}

// Bases 50-55 become -5..0. So base 50 ("31k") equals kUnratedRankValue, and base 55 ("26k") ties
// with base 0; every other base is its own value.
int rankCodeToValue(std::uint8_t code) {
    const int b = baseOf(code);
    return b >= 50 && b <= 55 ? b - 55 : b;
}

bool isEstablished(std::uint8_t code) {
    return code > 100;
}

bool isStronger(std::uint8_t a, std::uint8_t b) {
    return rankCodeToValue(a) > rankCodeToValue(b);
}

RankStanding rankStanding(std::uint8_t code) {
    return {rankCodeToValue(code), isEstablished(code)};
}

bool isValidGame(RankStanding black, RankStanding white, int handicap, int size) {
    if (size != 19 || handicap != 0) return false;
    if (black.value == kUnratedRankValue || white.value == kUnratedRankValue) return false;
    if (!black.established && !white.established) return false;
    return std::abs(black.value - white.value) <= kMaxRatedRankGap;
}

// Example: "12k" gives 26 - 12 = 14; "3d" gives 3 + 25 = 28; "NR" is read as "31k", 26 - 31 = -5,
// which is then raised to 50.
std::uint8_t rankTextToCode(std::string_view text, bool established) {
    if (text == "NR") text = "31k";
    int v = 26;
    if (text.size() > 1) {
        const std::string_view digits = text.substr(0, text.size() - 1);
        int n = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') {
                n = 1;
                break;
            }
            // Capped: no rank has more than three digits, and a long text must not overflow.
            n = std::min(n * 10 + (c - '0'), 1000);
        }
        switch (text.back()) {
            case 'k':
                v = 26 - n;
                break;
            case 'd':
                v = n + 25;
                break;
            case 'p':
                v = n + 34;
                break;
            default:
                v = 26;
                break;
        }
        // Kyu ranks weaker than 25k come out zero or negative and are moved into the 50-55 band,
        // which rankCodeToText reads back the same way: "26k" gives 0 + 55 = 55.
        if (v <= 0) v += 55;
    }
    if (established) v += 100;
    return static_cast<std::uint8_t>(v);
}

// Codes 43 down to 1 are all below 100, so no choice carries a star.
std::vector<std::string> rankChoices() {
    std::vector<std::string> ranks;
    for (int code = kStrongestChoice; code >= 1; --code)
        ranks.push_back(rankCodeToText(static_cast<std::uint8_t>(code)));
    return ranks;
}

}  // namespace veld
