/*
 * Counts a finished position. Dead groups are lifted off a board and can be put back. Every empty
 * region bordered by one colour alone scores for that colour, and captures and dead stones add to
 * each side's losses. The sums then become a result code and a UTF-16 explanation. takeDeadGroup
 * has to run before countPosition, so that the dead stones' points read as empty and join the
 * regions around them.
 */
#include "go/model/counting.h"

#include <charconv>

#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/text_ids.h"
#include "protocol/text_table.h"

namespace veld {

namespace {

// Widens each byte to one UTF-16 unit, so this only suits ASCII text such as the digits, sign and
// point from shortestDecimal or a result code; integer figures reach the double overload below.
std::u16string wide(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string wide(double n) {
    return wide(shortestDecimal(n));
}

}  // namespace

// A raw edit: no capture is counted and the ko point is untouched, and the returned Tcapture keeps
// stones and colour so restoreDeadGroup can undo it exactly.
std::optional<Tcapture> takeDeadGroup(Tboard& board, int x, int y) {
    const int colour = board.colourAt(x, y);
    if (colour == kEmpty) return std::nullopt;
    Tcapture dead{board.collectGroup(x, y, colour), colour};
    board.setColours(dead.stones, kEmpty);
    return dead;
}

void restoreDeadGroup(Tboard& board, const Tcapture& dead) {
    board.setColours(dead.stones, dead.colour);
}

ScoreCount countPosition(const Tboard& board, std::span<const Tcapture> dead, int blackCaptured,
                         int whiteCaptured, std::string_view komiText) {
    ScoreCount count;
    // Example: a 3-point region touching only black stones adds 3 to blackTerritory, while one
    // touching both colours or no stone is skipped.
    for (const std::vector<Tgp>& region : board.emptyRegions()) {
        const int owner = board.regionOwner(region);
        if (owner == kEmpty) continue;
        (owner == kBlack ? count.blackTerritory : count.whiteTerritory) +=
            static_cast<int>(region.size());
    }
    count.blackLost = blackCaptured;
    count.whiteLost = whiteCaptured;
    for (const Tcapture& group : dead)
        (group.colour == kBlack ? count.blackLost : count.whiteLost) +=
            static_cast<int>(group.stones.size());
    // The text is kept verbatim for the explanation and the number is used for the arithmetic.
    count.komiText = std::string(komiText);
    count.komi = toFloatDef(komiText, 0);
    return count;
}

std::string shortestDecimal(double n) {
    char text[32];
    // to_chars without a format gives the shortest form that reads back as n; if it fails to fit
    // in 32 characters the result is "0".
    const auto [end, error] = std::to_chars(text, text + sizeof text, n);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string resultCodeFor(double score) {
    // Tested first because a tie would otherwise fall to the W+ branch with a negated zero.
    if (score == 0) return "B+0";
    return score > 0 ? "B+" + shortestDecimal(score) : "W+" + shortestDecimal(-score);
}

std::u16string scoreMessage(const ScoreCount& count, const TextTable& texts) {
    const std::u16string crlf = u"\r\n";
    std::u16string text = texts.uiText(text::kBlackAreaFormula) + crlf +
                          texts.uiText(text::kWhiteAreaFormula) + crlf + crlf;
    // komiText goes through big5ToWide rather than wide, since it is record text and not digits
    // produced here.
    text += texts.uiText(text::kBlackArea) + u" = " + wide(count.blackTerritory) + u" - " +
            wide(count.blackLost) + u" - " + big5ToWide(count.komiText) + u" = " +
            wide(count.blackScore()) + crlf;
    text += texts.uiText(text::kWhiteArea) + u" = " + wide(count.whiteTerritory) + u" - " +
            wide(count.whiteLost) + u" = " + wide(count.whiteScore()) + crlf + crlf;
    return text + wide(resultCodeFor(count.score()));
}

}  // namespace veld
