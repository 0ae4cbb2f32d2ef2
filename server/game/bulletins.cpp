#include "server/game/bulletins.h"

#include <utility>
#include <vector>

#include "protocol/frame.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "wire/messages/talk.h"

namespace veld::server {

namespace {

// As many of the stored bulletins as one message holds.
std::string listMessage(const std::vector<Bulletin>& stored) {
    // Encoding an empty list gives the head. Each bulletin is then encoded as a one-entry list
    // with that head cut off, so only its entry bytes are appended. The first entry that would
    // pass `kMaxMessageBytes` stops the loop, and the rest are left out in stored order.
    std::string message = wire::BulletinList{}.encode();
    const std::size_t head = message.size();
    for (const Bulletin& b : stored) {
        const std::string entry =
            wire::BulletinList{{{b.number, b.kind, b.caption, b.address}}}.encode().substr(head);
        if (message.size() + entry.size() > kMaxMessageBytes) break;
        message += entry;
    }
    return message;
}

}  // namespace

// Runs the chief administrator's "WE" commands and the bulletin part of each welcome. Every change
// goes through the storage queue first. Players hear of a change only in the reply callback, and
// only once the store reports success. Replies hold the session weakly, so a session that closed
// while the store worked gets nothing.
Bulletins::Bulletins(DispatchTable<GameSession>& table, const Roster& roster, StorageQueue& store)
    : roster_(roster), store_(store) {
    table.add("WE", Binding::Bound, 2 + 3,
              [this](GameSession& s, std::string_view f) { onBulletin(s, f.substr(2)); });
}

void Bulletins::welcome(GameSession& session) {
    // Privilege is read once at welcome; only a chief's store query also fetches the bulletin
    // list.
    const bool chief = session.player()->account.privilege >= kChiefPrivilege;
    store_.call(
        [chief](Storage& storage) {
            return std::pair{storage.lobbyBulletin(),
                             chief ? storage.bulletins() : std::vector<Bulletin>{}};
        },
        [weak = std::weak_ptr(session.self()),
         chief](std::pair<std::string, std::vector<Bulletin>> stored) {
            const auto s = weak.lock();
            if (!s || !s->isOpen()) return;
            if (!stored.first.empty()) s->send(stored.first);
            // A chief is always sent a list, which is just the head when nothing is stored.
            if (chief) s->send(listMessage(stored.second));
        });
}

void Bulletins::onBulletin(GameSession& session, std::string_view message) {
    // The table's minimum of five bytes leaves at least three here, so `message[2]` is in range.
    if (session.player()->account.privilege < kChiefPrivilege) {
        if (statistics_) statistics_->refused();
        return logEvent("privileged message refused", session.address(), message.substr(0, 3));
    }
    switch (message[2]) {
        case 'A':
            return add(session, message);
        case 'D':
            return remove(message);
        case 'B':
            // The frame is decoded only to check it; its raw bytes are what get stored and sent.
            if (wire::BulletinPage::tryDecode(message)) show(message);
            return;
        case 'C':
            if (wire::BulletinNotice::tryDecode(message)) show(message);
            return;
        default:
            return;
    }
}

void Bulletins::add(GameSession& session, std::string_view message) {
    const auto added = wire::BulletinAdd::tryDecode(message);
    if (!added) return;
    Bulletin bulletin{0, added->kind, added->caption, added->address};
    store_.call([bulletin](Storage& storage) { return storage.addBulletin(bulletin); },
                [weak = std::weak_ptr(session.self())](std::optional<std::uint16_t> number) {
                    // No number from the store means nothing was stored, and the sender gets no
                    // answer.
                    if (!number) return;
                    if (const auto s = weak.lock(); s && s->isOpen())
                        s->send(wire::BulletinStored{*number}.encode());
                });
}

void Bulletins::remove(std::string_view message) {
    const auto deleted = wire::BulletinDelete::tryDecode(message);
    if (!deleted) return;
    const std::uint16_t number = deleted->number;
    // Deleting sends nothing back to anyone.
    store_.write([number](Storage& storage) { return storage.deleteBulletin(number); });
}

// "WEB" is "WE" "B", and "WEC" "WE" "C": the same bytes go to everybody.
void Bulletins::show(std::string_view message) {
    // One copy of the bytes goes to the storage call and one to the reply. Everybody receives them
    // only after the store accepts them, so every later join is given the same bulletin.
    store_.call([bulletin = std::string(message)](
                    Storage& storage) { return storage.setLobbyBulletin(bulletin); },
                [this, bulletin = std::string(message)](bool stored) {
                    if (stored) roster_.sendToAll(bulletin);
                });
}

}  // namespace veld::server
