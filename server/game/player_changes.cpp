// A player speaks only for himself in "PC"; the sub-codes that act on other players (ranks,
// levels, awards) are the administrators'.
#include "server/game/player_changes.h"

#include <string_view>

#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "wire/messages/players.h"

namespace veld::server {

namespace {

// The willingness markers a player may choose.
constexpr std::string_view kPlayWishMarkers = "!OX%=><+-";
// "PC6" + uid + W(level).
constexpr std::size_t kLevelBytes = 7;
// The levels a moderator may give: muted and speaking again.
constexpr int kMuted = 3;
constexpr int kUnmuted = 7;
// The highest level the chief administrator gives: a moderator's.
constexpr int kHighestGivenLevel = 10;

bool mayGiveLevel(const Account& by, const Account& to, int level) {
    if (by.privilege >= kChiefPrivilege) return level >= 1 && level <= kHighestGivenLevel;
    return by.privilege >= kModeratorPrivilege && to.privilege < kModeratorPrivilege &&
           (level == kMuted || level == kUnmuted);
}

}  // namespace

PlayerChanges::PlayerChanges(DispatchTable<GameSession>& table, Roster& roster, StorageQueue& store)
    : roster_(roster), store_(store) {
    table.add("PC", Binding::Bound, wire::kPlayerChangeHeaderBytes + 2,
              [this](GameSession& s, std::string_view f) {
                  const std::string_view message = frameRest(f, 3);
                  if (message[2] == '6') return onLevel(s, message);
                  if (const auto wish = wire::PlayWishChange::tryDecode(message))
                      onPlayWish(s, *wish);
              });
}

// "PC3" + own uid + marker: stored, then relayed unchanged to every joined player.
void PlayerChanges::onPlayWish(GameSession& session, const wire::PlayWishChange& wish) {
    Player& player = *session.player();
    const char marker = wish.marker;
    if (wish.uid != player.uid || kPlayWishMarkers.find(marker) == std::string_view::npos) return;
    session.holdFrames();
    store_.call(
        [id = player.account.id, marker](Storage& storage) {
            return storage.setPlayWish(id, marker);
        },
        [this, weak = std::weak_ptr(session.self()), marker, message = wish.encode()](bool stored) {
            const auto s = weak.lock();
            if (!s || !s->isOpen()) return;
            if (stored) {
                s->player()->account.playWish = marker;
                roster_.sendToAll(message);
            }
            s->releaseFrames();
        });
}

// "PC6" + uid + W(level): an administrator sets a joined player's level. A moderator (10-12)
// may only mute (3) or let speak again (7) a player below the moderators; the chief
// administrator gives any level from 1 to 10. Once stored, the same bytes go to the player, whose
// client takes it.
void PlayerChanges::onLevel(GameSession& session, std::string_view message) {
    if (message.size() != kLevelBytes) return;
    const std::uint16_t uid = bytesToWord(message.substr(3, 2));
    const int level = bytesToWord(message.substr(5, 2));
    GameSession* target = roster_.find(uid);
    if (!target) return;
    if (!mayGiveLevel(session.player()->account, target->player()->account, level))
        return logEvent("privileged message refused", session.address(), "PC6");
    store_.call(
        [id = target->player()->account.id, level](Storage& storage) {
            return storage.setPrivilege(id, level);
        },
        [weak = std::weak_ptr(target->self()), level, message = std::string(message)](bool stored) {
            const auto s = weak.lock();
            if (!stored || !s || !s->isOpen()) return;
            s->player()->account.privilege = level;
            s->send(message);
        });
}

bool PlayerChanges::changeRank(std::uint16_t uid, int rankCode) {
    GameSession* session = roster_.find(uid);
    if (!session || rankCode < 0 || rankCode > 0xFF) return false;
    // Told only once it is stored: a rank the players saw change never reverts at a restart.
    store_.call(
        [id = session->player()->account.id, rankCode](Storage& storage) {
            return storage.setRankCode(id, rankCode);
        },
        [this, weak = std::weak_ptr(session->self()), uid, rankCode](bool stored) {
            const auto s = weak.lock();
            if (!stored || !s || !s->isOpen()) return;
            s->player()->account.rankCode = rankCode;
            roster_.sendToAll(wire::RankChanged{uid, static_cast<std::uint8_t>(rankCode)}.encode());
        });
    return true;
}

}  // namespace veld::server
