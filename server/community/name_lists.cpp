// The friend and blocked lists: "QFQ"/"QXQ" ask for a list ("QF"/"QX" + the stored hex-unit
// text), "QFS"/"QXS" store one (no reply). Temporary accounts keep no lists: they get empty
// ones and their stores are dropped. A list longer than a client can use is not stored.
// The lists are read and written on the storage thread.
#include "server/community/name_lists.h"

#include <string>

#include "protocol/frame_fields.h"
#include "server/core/server_log.h"
#include "wire/messages/friends.h"

namespace veld::server {

namespace {

// 500 names of 10 characters, each with its line end, in two-byte units.
constexpr std::size_t kMaxListBytes = 500 * (10 + 2) * 2;

NameList storedList(wire::NameListKind list) {
    return list == wire::NameListKind::Friends ? NameList::Friends : NameList::Blocked;
}

}  // namespace

NameLists::NameLists(DispatchTable<CommunitySession>& table, StorageQueue& store) : store_(store) {
    for (const std::string_view code : {"QF", "QX"})
        table.add(code, Binding::Bound, wire::kNameListRequestBytes + 2,
                  [this](CommunitySession& s, std::string_view f) { onNameList(s, f); });
}

void NameLists::onNameList(CommunitySession& session, std::string_view frame) {
    const Account& account = *session.account();
    const bool temporary = isTemporaryClass(account.accountClass);
    const std::string_view message = frameRest(frame, 3);
    if (const auto query = wire::NameListQuery::tryDecode(message)) {
        if (temporary) return session.send(wire::NameListReply{query->list, ""}.encode());
        // Later frames wait for the reply: a list asked for is answered before them.
        session.holdFrames();
        store_.call([id = account.id, which = storedList(query->list)](
                        Storage& storage) { return storage.nameList(id, which); },
                    [weak = session.weak(), list = query->list](const std::string& units) {
                        const auto s = weak.lock();
                        if (!s || !s->isOpen()) return;
                        s->send(wire::NameListReply{list, units}.encode());
                        s->releaseFrames();
                    });
    } else if (const auto stored = wire::NameListStore::tryDecode(message)) {
        if (temporary) return;
        std::string_view units = stored->units;
        // Whole code units only: a last odd byte carries nothing.
        units = units.substr(0, units.size() & ~std::size_t{1});
        if (units.size() > kMaxListBytes)
            return logEvent("name list refused", session.address(),
                            std::to_string(units.size()) + " bytes");
        // Nobody waits for the write; a list asked for later is read after it.
        store_.write([id = account.id, which = storedList(stored->list),
                      units = std::string(units)](Storage& storage) {
            return storage.setNameList(id, which, units);
        });
    }
}

}  // namespace veld::server
