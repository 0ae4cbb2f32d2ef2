// The join "UG" + name10 + W(language id) + class letter. The join carries no credential: it is
// accepted only for an account whose community login is live from the same address, and while
// no other game session of that login is open (one waiting to close is waited for). Reply
// "OK" + result + W(uid) + W(privilege) + 4 unused bytes + the mail-box topic id (4 bytes):
//   "0"  joined; then "IX" (the notice, when there is one), the player list in "W2" messages
//        ended by "W3" (the joiner included), the game list "G2" (after the players it names)
//        and "GM" with the games' titles when any has one; "W1" for the joiner to everybody
//        else
//   "3"  refused: no live community login from this address, or the account may not play
//        (no privilege, or expelled until a time still to come)
//   "4"  refused for now: the server is full, the account or address joined too often in the
//        last minute, or the login is on another game server
//   "5"  the account is on line on this server already
// The account is read from the store off the event loop; frames sent after the join wait until
// it is answered.
#include "server/game/joining.h"

#include <chrono>

#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "server/auth/account_names.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "server/core/wall_clock.h"
#include "wire/messages/join.h"
#include "wire/messages/players.h"

namespace veld::server {

namespace {

void refuse(GameSession& session, char result) {
    session.send(wire::JoinReply::refusal(result).encode());
}

bool seesAddresses(const Player& viewer) {
    return viewer.account.privilege >= kModeratorPrivilege;
}

}  // namespace

Joining::Joining(DispatchTable<GameSession>& table, Roster& roster, const Lobby& lobby,
                 LoginRegistry& registry, StorageQueue& store, Scheduler& scheduler,
                 const GamePolicy& policy)
    : roster_(roster),
      lobby_(lobby),
      registry_(registry),
      store_(store),
      scheduler_(scheduler),
      policy_(policy),
      joinsByAccount_(policy.joinsPerAccountPerMinute / 60.0, policy.joinsPerAccountPerMinute),
      joinsByAddress_(policy.joinsPerAddressPerMinute / 60.0, policy.joinsPerAddressPerMinute) {
    table.add("UG", Binding::Unbound, wire::JoinRequest::kBytes + 2,
              [this](GameSession& s, std::string_view f) { onJoin(s, f); });
}

void Joining::leave(GameSession& session) {
    if (!session.player()) return;
    const Player& player = *session.player();
    roster_.remove(session);
    registry_.releaseJoin(player.account.name, session.joinTicket());
    roster_.sendToAll(wire::PlayerLeft{player.uid}.encode());
}

bool Joining::admit(std::string_view account, std::string_view address) {
    // The address's allowance first: joins flooding from one address spend that address's
    // allowance, not the accounts' named in them.
    const TimePoint now = scheduler_.now();
    return joinsByAddress_.tryTake(address, now) && joinsByAccount_.tryTake(account, now);
}

void Joining::welcome(GameSession& session) {
    const Player& player = *session.player();
    session.send(wire::JoinReply{'0', player.uid,
                                 static_cast<std::uint16_t>(player.account.privilege),
                                 player.account.homeTopicId}
                     .encode());
    if (!policy_.notice.empty()) session.send(wire::ServerNotice{policy_.notice}.encode());

    std::vector<const Player*> list;
    list.reserve(roster_.size());
    for (const auto& [uid, other] : roster_.players()) list.push_back(&*other->player());
    for (const std::string& message :
         playerListMessages(list, seesAddresses(player), policy_.playersPerMessage))
        session.send(message);
    const std::vector<const GameEntry*> games = lobby_.gameList();
    for (const std::string& message : gameListMessages(games)) session.send(message);
    for (const std::string& message : gameTitleListMessages(games)) session.send(message);

    const std::string arrived = playerArrivedMessage(player, false);
    const std::string arrivedWithAddress = playerArrivedMessage(player, true);
    for (const auto& [uid, other] : roster_.players()) {
        if (other.get() == &session) continue;
        other->send(seesAddresses(*other->player()) ? arrivedWithAddress : arrived);
    }
    if (welcomed_) welcomed_(session);
}

// Takes the login's join token, reads the account and joins; while another game session of the
// login holds the token, tries again every tenth of a second until the request's wait is over.
void Joining::claimAndJoin(GameSession& session, const Request& request) {
    LoginTicket ticket = 0;
    switch (registry_.claimJoin(request.name, session.address(), ticket)) {
        case JoinClaim::NoLogin:
            refuse(session, '3');
            return session.releaseFrames();
        case JoinClaim::Held:
            if (scheduler_.now() >= request.waitUntil) {
                logEvent("join refused: the login is on a game server", session.address(),
                         request.name);
                refuse(session, roster_.isOnLine(request.name) ? '5' : '4');
                return session.releaseFrames();
            }
            scheduler_.after(std::chrono::milliseconds(100),
                             [this, weak = std::weak_ptr(session.self()), request] {
                                 const auto s = weak.lock();
                                 if (s && s->isOpen()) claimAndJoin(*s, request);
                             });
            return;
        case JoinClaim::Granted:
            break;
    }
    store_.call(
        [name = request.name](Storage& storage) {
            auto account = storage.findAccount(name);
            // An expelled account may not play until its expulsion ends.
            if (account && storage.barredUntil(account->id) > unixSecondsNow()) account.reset();
            return account;
        },
        [this, weak = std::weak_ptr(session.self()), request,
         ticket](std::optional<Account> account) {
            const auto s = weak.lock();
            // A connection gone meanwhile gives the token back at once.
            if (!s || !s->isOpen()) return registry_.releaseJoin(request.name, ticket);
            join(*s, request, ticket, std::move(account));
            s->releaseFrames();
        });
}

// Joins the account read for the request, or refuses with the login's token given back.
void Joining::join(GameSession& session, const Request& request, LoginTicket ticket,
                   std::optional<Account> account) {
    const auto giveUp = [&](char result) {
        registry_.releaseJoin(request.name, ticket);
        refuse(session, result);
    };
    if (!account || account->privilege <= 0) return giveUp('3');
    // Still on line here from an earlier login whose connection has not been seen to close.
    if (roster_.isOnLine(request.name)) return giveUp('5');
    const auto uid = roster_.freeUid();
    if (!uid) return giveUp('4');
    Player player;
    player.uid = *uid;
    if (auto bytes = tryAddressToBytes(session.address())) player.addressBytes = *bytes;
    player.languageId = request.languageId;
    player.account = std::move(*account);
    session.join(std::move(player), ticket);
    roster_.add(session.self());
    welcome(session);
}

void Joining::onJoin(GameSession& session, std::string_view frame) {
    // The table admits no frame shorter than the layout.
    const auto request = *wire::JoinRequest::tryDecode(frameRest(frame, 3));
    const auto name = accountNameFromField(request.name);
    if (!name || !registry_.isLiveFrom(*name, session.address())) return refuse(session, '3');
    if (!admit(*name, session.address())) {
        logEvent("join limited", session.address());
        return refuse(session, '4');
    }
    session.holdFrames();
    claimAndJoin(session, {*name, request.languageId, scheduler_.now() + policy_.joinWait});
}

}  // namespace veld::server
