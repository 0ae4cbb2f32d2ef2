/*
 * Implements the dialog models' helpers: adding an addressee without duplicates and turning the
 * report's reason index into its text.
 */
#include "talk/talk_ports.h"

#include <algorithm>

namespace veld {

void CallDialogModel::address(std::u16string name) {
    if (std::ranges::find(addressees, name) == addressees.end()) addressees.push_back(name);
    addressee = std::move(name);
}

const std::array<std::u16string_view, ReportDialogModel::kReasonCount> ReportDialogModel::kReasons =
    {u"講髒話",   u"洗版面",       u"對局干擾", u"鬧場",     u"拉客",     u"廣告行銷", u"高棋低報",
     u"搬弄是非", u"違反善良風俗", u"棋品不好", u"呼叫干擾", u"邀局干擾", u"寫信干擾", u"通報干擾"};

std::u16string_view ReportDialogModel::reasonText() const {
    // Out-of-range indexes are clamped: -1 gives the first reason, 20 the last.
    return kReasons[static_cast<std::size_t>(std::clamp(reason, 0, kReasonCount - 1))];
}

}  // namespace veld
