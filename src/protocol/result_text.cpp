/*
 * Turns a game's result code into one announcing sentence that names the loser or the winner, with
 * the fixed wording taken from the text table. The names come in as wide text, while the free
 * margin text after "+" is converted from Big5.
 */
#include "protocol/result_text.h"

#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "protocol/text_table.h"

namespace veld {

namespace {

// Trims control characters and spaces from both ends.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::u16string resultSentence(std::u16string_view blackName, std::u16string_view whiteName,
                              std::string_view r, const TextTable& texts) {
    if (r.size() < 2 || r[1] != '+') return {};
    if (r[0] == 'E') return u"\r\n" + texts.uiText(text::kGoesToRuling);

    const std::string_view rest = trimmed(r.substr(2));
    const bool blackWins = r[0] == 'B';
    const std::u16string winner(blackWins ? blackName : whiteName);
    const std::u16string loser(blackWins ? whiteName : blackName);
    // A code with nothing after "+", such as "W+", takes the default branch and ends with the
    // kWins text.
    switch (rest.empty() ? '\0' : rest.front()) {
        case 'R':
            return loser + texts.uiText(text::kResigns);
        case 'T':
            return loser + texts.uiText(text::kLosesByTimeOrRuling);
        case 'S':
            return winner + texts.uiText(text::kAdjourned);
        default:
            return winner + u" " + texts.uiText(text::kWins) + big5ToWide(rest);
    }
}

}  // namespace veld
