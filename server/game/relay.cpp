// Messages between clients. "PP" + addressee uid + sender uid + sub-code + body goes unchanged
// to the addressee; "BB" + sender uid + sub-code + body goes unchanged to every joined client.
// A client speaks only for itself: a sender uid other than the connection's own is dropped, as
// is a message to nobody. The one exception is the permission to observe a private game, which
// its players pass on in the name of the player who asked (see mayActForAsker). Some sub-codes
// are not relayed at all or only for administrators; every sub-code has a largest body, and a
// sub-code the clients do not know is not relayed. A relayed message is queued for its
// addressee only while his queue has room for it (ClientLink::offer): a flood costs the
// flooder's messages, never the addressee's connection.
#include "server/game/relay.h"

#include <algorithm>
#include <array>
#include <string>

#include "protocol/frame.h"
#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"

namespace veld::server {

namespace {

// No client command sends these: "VS" makes the receiver play any file name it carries, and
// "P8" is answered with "P8", so one injected frame would bounce between two clients for ever.
constexpr std::array<std::string_view, 3> kUnrelayedPeer{"GY", "VS", "P8"};
// Warning boxes and the version query of the chief administrator.
constexpr std::array<std::string_view, 2> kChiefPeer{"SW", "P6"};
// Public broadcasts and clearing the chat room are the moderators'. A broadcast is at most 2000
// two-byte units after its header (length, "BB", sender, sub-code).
constexpr std::size_t kBroadcastHeader = 8;
constexpr std::size_t kMaxBroadcastBody = 4000;
constexpr std::array<std::string_view, 2> kModeratorBroadcast{"XB", "CC"};

// The largest body (frame positions 11 on) of each sub-code the clients handle.
struct PeerBody {
    std::string_view sub;
    std::size_t maxBytes;
};
constexpr std::size_t kTextBody = 2048;  // a line of text in two-byte units, with room to spare
constexpr std::array<PeerBody, 20> kPeerBodies{{
    {"FM", kTextBody}, {"HI", kTextBody}, {"SW", kTextBody}, {"HJ", 4 + kTextBody},
    {"UC", 1000},      {"GF", 10},        {"PG", 16},        {"OK", 4},
    {"OB", kMaxMessageBytes},             {"FG", 0},         {"FF", 0},
    {"QQ", 0},         {"OR", 0},         {"P6", 0},         {"P7", 2},
    {"C0", 0},         {"C1", 0},         {"C2", 0},         {"C3", 0},
    {"GK", 0},
}};
constexpr std::size_t kPeerHeader = 10;  // length, "PP", addressee, sender, sub-code

bool withinBodyLimit(std::string_view sub, std::size_t frameSize) {
    for (const PeerBody& body : kPeerBodies)
        if (body.sub == sub) return frameSize - kPeerHeader <= body.maxBytes;
    return false;
}

bool contains(const auto& list, std::string_view code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

bool isOwnUid(const GameSession& session, std::string_view field) {
    return field == wordToBytes(session.player()->uid);
}

}  // namespace

Relay::Relay(DispatchTable<GameSession>& table, const Roster& roster, const Lobby& lobby)
    : roster_(roster), lobby_(lobby) {
    table.add("PP", Binding::Bound, 10,
              [this](GameSession& s, std::string_view f) { onPeer(s, f); });
    table.add("BB", Binding::Bound, 8,
              [this](GameSession& s, std::string_view f) { onBroadcast(s, f); });
}

// "PP" + addressee + asker + "OK" + gid, sent by a player of that game: he passes the asker's
// request on to the game's other player, or grants it by sending it to the asker in the
// asker's own name (the asker's client turns that into its request to observe). Nothing else
// may name a foreign sender: the exact length keeps out a second player's uid, which would
// pass the request on further.

bool Relay::mayActForAsker(const GameSession& session, std::string_view frame) const {
    constexpr std::size_t kPermissionLength = 12;
    if (frameField(frame, 9, 2) != "OK" || frame.size() != kPermissionLength) return false;
    const GameEntry* game = lobby_.games().find(frameWord(frame, 11));
    const std::uint16_t self = session.player()->uid;
    if (!game || (self != game->blackUid && self != game->whiteUid)) return false;
    const std::uint16_t addressee = frameWord(frame, 5);
    const std::uint16_t other = self == game->blackUid ? game->whiteUid : game->blackUid;
    return addressee == frameWord(frame, 7) || addressee == other;
}

void Relay::onPeer(GameSession& session, std::string_view frame) const {
    if (!isOwnUid(session, frameField(frame, 7, 2)) && !mayActForAsker(session, frame))
        return;
    const std::string_view sub = frameField(frame, 9, 2);
    if (contains(kUnrelayedPeer, sub) || !withinBodyLimit(sub, frame.size())) return;
    if (contains(kChiefPeer, sub) && session.player()->account.privilege < kChiefPrivilege)
        return logEvent("privileged message refused", session.address(), "PP " + std::string(sub));
    if (GameSession* addressee = roster_.find(frameWord(frame, 5)))
        addressee->offer(frame.substr(2));
}

void Relay::onBroadcast(GameSession& session, std::string_view frame) const {
    if (!isOwnUid(session, frameField(frame, 5, 2))) return;
    const std::string_view sub = frameField(frame, 7, 2);
    if (!contains(kModeratorBroadcast, sub)) return;
    if (frame.size() - kBroadcastHeader > kMaxBroadcastBody) return;
    if (session.player()->account.privilege < kModeratorPrivilege)
        return logEvent("privileged message refused", session.address(), "BB " + std::string(sub));
    const std::string_view message = frame.substr(2);
    for (const auto& [uid, player] : roster_.players()) player->offer(message);
}

}  // namespace veld::server
