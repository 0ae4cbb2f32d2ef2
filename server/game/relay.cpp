// Messages between clients. "PP" + addressee uid + sender uid + sub-code + body goes unchanged
// to the addressee; "BB" + sender uid + sub-code + body goes unchanged to every joined client.
// A client speaks only for itself: a sender uid other than the connection's own is dropped, as
// is a message to nobody. The one exception is the permission to observe a private game, which
// its players pass on in the name of the player who asked (see mayActForAsker). Some sub-codes
// are not relayed at all or only for administrators; every sub-code has a largest body, and a
// sub-code the clients do not know is not relayed. A muted player (privilege 3 or less) sends
// no private chat and no call. Messages that put a box on the addressee's screen unasked are
// limited per sending account (a burst, then one every couple of seconds): beyond that they
// are dropped, and the sender's other messages go on as before. A relayed message is queued
// for its addressee only while his queue has room for it (ClientLink::offer): a flood costs
// the flooder's messages, never the addressee's connection.
#include "server/game/relay.h"

#include <algorithm>
#include <array>
#include <string>

#include "protocol/frame.h"
#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "wire/messages/invitations.h"
#include "wire/messages/peer.h"
#include "wire/messages/talk.h"
#include "wire/messages/teaching.h"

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
// What a muted player may not say to another.
constexpr std::array<std::string_view, 3> kSpeech{"C1", "HJ", "UC"};
// Peer messages that open a box on the addressee's screen unasked: chat and game requests,
// calls, refusals and notices.
constexpr std::array<std::string_view, 7> kBoxes{"C1", "UC", "FG", "GF", "FF", "HI", "FM"};

// The largest body (what follows the sub-code) of each sub-code the clients handle.
struct PeerBody {
    std::string_view sub;
    std::size_t maxBytes;
};
constexpr std::size_t kTextBody = 2048;  // a line of text in two-byte units, with room to spare
constexpr std::array<PeerBody, 20> kPeerBodies{{
    {"FM", kTextBody},
    {"HI", kTextBody},
    {"SW", kTextBody},
    {"HJ", 4 + kTextBody},
    {"UC", 1000},
    {"GF", 10},
    {"PG", 16},
    {"OK", 4},
    {"OB", kMaxMessageBytes},
    {"FG", 0},
    {"FF", 0},
    {"QQ", 0},
    {"OR", 0},
    {"P6", 0},
    {"P7", 2},
    {"C0", 0},
    {"C1", 0},
    {"C2", 0},
    {"C3", 0},
    {"GK", 0},
}};

bool withinBodyLimit(const wire::PeerFrame& peer) {
    for (const PeerBody& body : kPeerBodies)
        if (body.sub == peer.subCode()) return peer.body().size() <= body.maxBytes;
    return false;
}

bool contains(const auto& list, std::string_view code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

bool isOwnUid(const GameSession& session, std::string_view field) {
    return field == wordToBytes(session.player()->uid);
}

}  // namespace

Relay::Relay(DispatchTable<GameSession>& table, const Roster& roster, const Lobby& lobby,
             Proposals& proposals, Scheduler& scheduler, const GamePolicy& policy)
    : roster_(roster),
      lobby_(lobby),
      proposals_(proposals),
      scheduler_(scheduler),
      boxes_(1000.0 / static_cast<double>(policy.boxInterval.count()), policy.boxBurst) {
    table.add("PP", Binding::Bound, wire::PeerFrame::kHeaderBytes + 2,
              [this](GameSession& s, std::string_view f) { onPeer(s, f); });
    table.add("BB", Binding::Bound, 8,
              [this](GameSession& s, std::string_view f) { onBroadcast(s, f); });
}

// "PP" + addressee + asker + "OK" + gid, sent by a player of that game: he passes the asker's
// request on to the game's other player, or grants it by sending it to the asker in the
// asker's own name (the asker's client turns that into its request to observe). Nothing else
// may name a foreign sender, nor may a permission with a second player's uid, which would
// pass the request on further.

bool Relay::mayActForAsker(const GameSession& session, const wire::PeerFrame& peer) const {
    const auto permission = wire::ObservePermission::tryDecode(peer.content);
    if (!permission || permission->secondUid) return false;
    const GameEntry* game = lobby_.games().find(permission->gid);
    const std::uint16_t self = session.player()->uid;
    if (!game || (self != game->blackUid && self != game->whiteUid)) return false;
    const std::uint16_t other = self == game->blackUid ? game->whiteUid : game->blackUid;
    return peer.addressee == peer.sender || peer.addressee == other;
}

bool Relay::mayShowBox(const GameSession& session, std::string_view what) {
    if (boxes_.tryTake(session.player()->account.name, scheduler_.now())) return true;
    ++boxesDropped_;
    logEvent("box dropped: too many", session.address(), what);
    return false;
}

void Relay::onPeer(GameSession& session, std::string_view frame) {
    // The table admits no frame shorter than the header.
    const auto peer = *wire::PeerFrame::tryDecode(frameRest(frame, 3));
    const std::uint16_t self = session.player()->uid;
    if (peer.sender != self && !mayActForAsker(session, peer)) return;
    const std::string_view sub = peer.subCode();
    if (contains(kUnrelayedPeer, sub) || !withinBodyLimit(peer)) return;
    if (contains(kChiefPeer, sub) && session.player()->account.privilege < kChiefPrivilege) {
        if (statistics_) statistics_->refused();
        return logEvent("privileged message refused", session.address(), "PP " + std::string(sub));
    }
    if (contains(kSpeech, sub) && session.player()->account.privilege <= kMutedPrivilege)
        return logEvent("muted player's message dropped", session.address(),
                        "PP " + std::string(sub));
    GameSession* addressee = roster_.find(peer.addressee);
    if (!addressee) return;
    if (contains(kBoxes, sub) && !mayShowBox(session, "PP " + std::string(sub))) return;
    // The bytes as they came. A whole proposal the addressee was given may be accepted.
    if (!addressee->offer(frame.substr(2))) return;
    if (sub == wire::GameProposal::kCode && peer.body().size() == wire::GameProposal::kBodyBytes)
        proposals_.remember(peer.sender, peer.addressee, peer.body());
    if (sub == "UC" && statistics_) statistics_->count(Stat::Calls);
    if (sub == "PG" && gameSignal_) gameSignal_(session, *addressee, peer.content);
    // A player of the game let the asker in: the asker's client asks the server next.
    if (sub == wire::ObservePermission::kCode && peer.sender != self &&
        peer.addressee == peer.sender && observeGrant_)
        observeGrant_(wire::ObservePermission::tryDecode(peer.content)->gid, peer.sender);
    // A teacher let the addressee into his room: the addressee's client asks the server next.
    if (sub == wire::RoomEntry::kCode && roomEntry_)
        if (const auto entry = wire::RoomEntry::tryDecode(peer.content))
            roomEntry_(session, entry->gid, peer.addressee);
}

// "CC" (clearing the chat room) is passed on as it came; the clients do nothing with it.
void Relay::onBroadcast(GameSession& session, std::string_view frame) {
    if (!isOwnUid(session, frameField(frame, 5, 2))) return;
    const std::string_view sub = frameField(frame, 7, 2);
    if (!contains(kModeratorBroadcast, sub)) return;
    if (frame.size() - kBroadcastHeader > kMaxBroadcastBody) return;
    if (session.player()->account.privilege < kModeratorPrivilege) {
        if (statistics_) statistics_->refused();
        return logEvent("privileged message refused", session.address(), "BB " + std::string(sub));
    }
    if (sub == wire::PublicBroadcast::kCode && !mayShowBox(session, "BB XB")) return;
    const std::string_view message = frame.substr(2);
    for (const auto& [uid, player] : roster_.players()) player->offer(message);
}

}  // namespace veld::server
