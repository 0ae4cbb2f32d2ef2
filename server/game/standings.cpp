/*
 * Applies a stored standing to the joined player of one account. The player's in-memory wins,
 * losses, promotion index and rank are overwritten with the stored values. A "VV" rank-change
 * message goes to every joined player only when the rank code differs from the one held before.
 */
#include "server/game/standings.h"

#include "wire/messages/players.h"

namespace veld::server {

void announceStanding(Roster& roster, std::int64_t accountId, const Standing& standing) {
    for (const auto& [uid, session] : roster.players()) {
        Account& account = session->player()->account;
        // This is a linear scan of the roster by account id; an account that is not joined is
        // silently ignored.
        if (account.id != accountId) continue;
        // The old rank is read before it is overwritten, since the copy below would make the
        // comparison always equal.
        const bool rankMoved = account.rankCode != standing.rankCode;
        account.wins = standing.wins;
        account.losses = standing.losses;
        account.promotionIndex = standing.promotionIndex;
        account.rankCode = standing.rankCode;
        if (rankMoved)
            roster.sendToAll(
                wire::RankChanged{uid, static_cast<std::uint8_t>(standing.rankCode)}.encode());
        // The scan stops at the first session of the account in uid order.
        return;
    }
}

// Black is announced before white, so when both ranks move the two "VV" messages go out in that
// order.
void announceStandings(Roster& roster, const StoredGame& stored) {
    announceStanding(roster, stored.blackId, stored.black);
    announceStanding(roster, stored.whiteId, stored.white);
}

}  // namespace veld::server
