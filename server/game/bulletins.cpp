#include "server/game/bulletins.h"

#include <algorithm>
#include <utility>

#include "protocol/frame.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "wire/messages/talk.h"

namespace veld::server {

Bulletins::Bulletins(DispatchTable<GameSession>& table, const Roster& roster, StorageQueue& store)
    : roster_(roster), store_(store) {
    table.add("WE", Binding::Bound, 2 + 3,
              [this](GameSession& s, std::string_view f) { onBulletin(s, f.substr(2)); });
    store_.call(
        [](Storage& storage) {
            return std::pair{storage.bulletins(), storage.lobbyBulletin()};
        },
        [this](std::pair<std::vector<Bulletin>, std::string> read) {
            stored_ = std::move(read.first);
            lobby_ = std::move(read.second);
        });
}

void Bulletins::welcome(GameSession& session) const {
    if (!lobby_.empty()) session.send(lobby_);
    if (session.player()->account.privilege >= kChiefPrivilege) session.send(listMessage());
}

void Bulletins::onBulletin(GameSession& session, std::string_view message) {
    if (session.player()->account.privilege < kChiefPrivilege)
        return logEvent("privileged message refused", session.address(), message.substr(0, 3));
    switch (message[2]) {
        case 'A':
            return add(session, message);
        case 'D':
            return remove(message);
        case 'B':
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
                [this, weak = std::weak_ptr(session.self()),
                 bulletin](std::optional<std::uint16_t> number) mutable {
                    if (!number) return;
                    bulletin.number = *number;
                    stored_.insert(std::upper_bound(stored_.begin(), stored_.end(), bulletin,
                                                    [](const Bulletin& a, const Bulletin& b) {
                                                        return a.number < b.number;
                                                    }),
                                   bulletin);
                    if (const auto s = weak.lock(); s && s->isOpen())
                        s->send(wire::BulletinStored{*number}.encode());
                });
}

void Bulletins::remove(std::string_view message) {
    const auto deleted = wire::BulletinDelete::tryDecode(message);
    if (!deleted) return;
    const std::uint16_t number = deleted->number;
    store_.call([number](Storage& storage) { return storage.deleteBulletin(number); },
                [this, number](bool done) {
                    if (!done) return;
                    std::erase_if(stored_,
                                  [number](const Bulletin& b) { return b.number == number; });
                });
}

// "WEB" is "WE" "B", and "WEC" "WE" "C": the same bytes go to everybody.
void Bulletins::show(std::string_view message) {
    store_.call([bulletin = std::string(message)](
                    Storage& storage) { return storage.setLobbyBulletin(bulletin); },
                [this, bulletin = std::string(message)](bool stored) {
                    if (!stored) return;
                    lobby_ = bulletin;
                    roster_.sendToAll(bulletin);
                });
}

// As many of the stored bulletins as one message holds.
std::string Bulletins::listMessage() const {
    std::string message = wire::BulletinList{}.encode();
    const std::size_t head = message.size();
    for (const Bulletin& b : stored_) {
        const std::string entry =
            wire::BulletinList{{{b.number, b.kind, b.caption, b.address}}}.encode().substr(head);
        if (message.size() + entry.size() > kMaxMessageBytes) break;
        message += entry;
    }
    return message;
}

}  // namespace veld::server
