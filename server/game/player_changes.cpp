// A player speaks only for himself in "PC"; the sub-codes that act on other players (ranks,
// levels, awards) are the administrators'.
#include "server/game/player_changes.h"

#include <string_view>

#include "protocol/frame_fields.h"
#include "protocol/wire.h"

namespace veld::server {

namespace {

// The willingness markers a player may choose.
constexpr std::string_view kPlayWishMarkers = "!OX%=><+-";

}  // namespace

PlayerChanges::PlayerChanges(DispatchTable<GameSession>& table, Roster& roster, Storage& storage)
    : roster_(roster), storage_(storage) {
    table.add("PC", Binding::Bound, 5, [this](GameSession& s, std::string_view f) {
        if (f[4] == '3') onPlayWish(s, f);
    });
}

// "PC3" + own uid + marker: stored, then relayed unchanged to every joined player.
void PlayerChanges::onPlayWish(GameSession& session, std::string_view frame) {
    constexpr std::size_t kLength = 8;
    if (frame.size() != kLength) return;
    Player& player = *session.player();
    const char marker = frame[7];
    if (frameWord(frame, 6) != player.uid ||
        kPlayWishMarkers.find(marker) == std::string_view::npos)
        return;
    if (!storage_.setPlayWish(player.account.id, marker)) return;
    player.account.playWish = marker;
    roster_.sendToAll(frame.substr(2));
}

bool PlayerChanges::changeRank(std::uint16_t uid, int rankCode) {
    GameSession* session = roster_.find(uid);
    if (!session || rankCode < 0 || rankCode > 0xFF) return false;
    Player& player = *session->player();
    // Told only once it is stored: a rank the players saw change never reverts at a restart.
    if (!storage_.setRankCode(player.account.id, rankCode)) return false;
    player.account.rankCode = rankCode;
    roster_.sendToAll("VV" + wordToBytes(uid) + static_cast<char>(rankCode));
    return true;
}

}  // namespace veld::server
