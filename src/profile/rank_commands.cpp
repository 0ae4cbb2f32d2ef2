/*
 * Builds the items of the rank menus and turns a chosen caption into a request to the server.
 * declareRank changes the own record at once, setting the rank code, the label and a promotion
 * index of zero, then sends SelfRank. assessRank checks the assessor's privilege and the assessing
 * rules, shows a warning when one fails, and otherwise sends RankAssessment. Below moderator the
 * assessment carries the assessor's uid.
 */
#include "profile/rank_commands.h"

#include <algorithm>

#include "client/client.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"
#include "wire/messages/players.h"

namespace veld {

namespace {

// Both ends are included: (1, 4, 'd') gives "1d", "2d", "3d", "4d", and from greater than to gives
// no items.
std::vector<std::string> numbered(int from, int to, char letter) {
    std::vector<std::string> items;
    for (int n = from; n <= to; ++n) {
        std::string item = std::to_string(n);
        item += letter;
        items.push_back(std::move(item));
    }
    return items;
}

// "NR" (not rated) is the weakest rank.
std::string rankOfCaption(std::string_view caption) {
    return caption == "NR" ? std::string("31k") : std::string(caption);
}

}  // namespace

std::vector<std::string> selfRankDanItems() {
    return numbered(1, 4, 'd');
}

std::vector<std::string> selfRankKyuItems() {
    return numbered(1, 20, 'k');
}

std::vector<std::string> assessmentItems() {
    return numbered(1, 20, 'k');
}

RankCommands::RankCommands(Client& client, Dialogs& dialogs) : client_(client), dialogs_(dialogs) {}

void RankCommands::declareRank(std::string_view caption) {
    const UserRef& me = client_.players().myEntry();
    // Nothing happens without an own entry or once the own rank is established.
    if (!me || isEstablished(me->rankCode)) return;
    const std::string rank = rankOfCaption(caption);
    if (me->rankText == rank) return;
    me->rankCode = rankTextToCode(rank, false);
    me->rankText = rankCodeToLabel(me->rankCode);
    // A declared rank starts its promotion index again at 0.
    me->promotionIndex = 0;
    // The row follows when the server passes the change back.
    client_.sendToServer(wire::SelfRank{me->uid, me->rankCode}.encode());
}

bool RankCommands::assessRank(std::string_view caption) {
    Players& players = client_.players();
    if (!players.userSelected()) return false;
    const UserRef target = players.list().selectedUser();
    const UserRef& me = players.myEntry();
    if (!me) return false;
    const std::string rank = rankOfCaption(caption);
    const std::uint8_t code = rankTextToCode(rank, true);
    const int privilege = client_.myRecord().privilege;
    // At privilege 11 or above, every rule below is skipped. Otherwise the rules are checked in
    // order, and the first that fails shows its warning.
    if (privilege < kFreeAssessor) {
        const TextTable& texts = client_.texts();
        const auto refuse = [&](int row) {
            dialogs_.showWarning(texts.uiText(row));
            return false;
        };
        if (target == me) return refuse(text::kCannotAssessSelf);
        // Refused when the assessor's rankValue is below the target's.
        if (me->rankValue < target->rankValue) return refuse(text::kAssessWeakerOnly);
        // The new rank's value must exceed the target's current one.
        if (rankCodeToValue(code) <= target->rankValue) return refuse(text::kAssessUpOnly);
        // The target needs at least two games counted in wins plus losses.
        if (target->wins + target->losses < 2) return refuse(text::kTwoGamesNeeded);
        const auto& friends = players.friendNames().friendNames;
        if (privilege < kModerator &&
            std::find(friends.begin(), friends.end(), target->displayName) == friends.end())
            return refuse(text::kAssessFriendsOnly);
    }
    wire::RankAssessment assessment{target->uid, code, std::nullopt};
    // Privileges 10 and 11 and above send no assessor. Privilege 10 still meets every rule except
    // the friend one.
    if (privilege < kModerator) assessment.friendAssessor = me->uid;
    client_.sendToServer(assessment.encode());
    return true;
}

}  // namespace veld
