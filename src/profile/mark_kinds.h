// The kinds of a mark on a move of a stored game: what the user thinks of the move.
#pragma once

#include <array>
#include <string_view>

namespace veld {

inline constexpr std::array<std::u16string_view, 58> kMarkKinds{
    u"值得一記", u"攻擊要點", u"防守要點", u"怖局要點", u"形之要點", u"根據要點", u"大勢要點",
    u"騰挪手法", u"纏繞攻擊", u"好棋",     u"妙手",     u"新手",     u"強手",     u"本手",
    u"勝負手",   u"要點",     u"手筋",     u"急所",     u"大場",     u"見合",     u"調子",
    u"交換",     u"輕妙",     u"銳利",     u"味好",     u"緊湊",     u"氣合",     u"整形",
    u"有趣",     u"打入",     u"要補",     u"不好",     u"無理",     u"壞棋",     u"俗手",
    u"味惡",     u"錯著",     u"敗著",     u"緩著",     u"昏著",     u"不懂",     u"過強手",
    u"問應手",   u"嚴厲",     u"機警",     u"割打",     u"淺削",     u"時機恰好", u"不得貪勝",
    u"入界宜緩", u"攻彼顧我", u"棄子爭先", u"捨小就大", u"逢危須棄", u"慎勿輕速", u"動須相應",
    u"彼強自保", u"勢孤取和"};

// The index of the kind shown for a kind number: numbers past the list show its last kind.
constexpr int markKindIndex(int kind) {
    return kind < 0                                      ? 0
           : kind >= static_cast<int>(kMarkKinds.size()) ? static_cast<int>(kMarkKinds.size()) - 1
                                                         : kind;
}

}  // namespace veld
