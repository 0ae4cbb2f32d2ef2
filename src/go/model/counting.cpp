#include "go/model/counting.h"

#include <charconv>

#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "protocol/text_table.h"

namespace veld {

namespace {

std::u16string wide(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string wide(double n) {
    return wide(shortestDecimal(n));
}

}  // namespace

std::string shortestDecimal(double n) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, n);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string resultCodeFor(double score) {
    if (score == 0) return "B+0";
    return score > 0 ? "B+" + shortestDecimal(score) : "W+" + shortestDecimal(-score);
}

std::u16string scoreMessage(const ScoreCount& count, const TextTable& texts) {
    const std::u16string crlf = u"\r\n";
    std::u16string text = texts.uiText(text::kBlackAreaFormula) + crlf +
                          texts.uiText(text::kWhiteAreaFormula) + crlf + crlf;
    text += texts.uiText(text::kBlackArea) + u" = " + wide(count.blackTerritory) + u" - " +
            wide(count.blackLost) + u" - " + big5ToWide(count.komiText) + u" = " +
            wide(count.blackScore()) + crlf;
    text += texts.uiText(text::kWhiteArea) + u" = " + wide(count.whiteTerritory) + u" - " +
            wide(count.whiteLost) + u" = " + wide(count.whiteScore()) + crlf + crlf;
    return text + wide(resultCodeFor(count.score()));
}

}  // namespace veld
