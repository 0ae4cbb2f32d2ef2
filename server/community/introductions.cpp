// Introductions: "QSA" + name10 asks for a player's ("QS" + name10 + the stored hex-unit text,
// empty when he wrote none; nothing for a name that is no account). "QSB" + own name10 + units
// stores the logged-in account's own, cut to 500 units as the client cuts it; "QSD" the same
// for a dummy user, uncut. Neither is answered. Temporary accounts store nothing, and an
// introduction is only ever stored under the name the connection logged in with.
#include "server/community/introductions.h"

#include <optional>
#include <string>

#include "protocol/frame.h"
#include "protocol/frame_fields.h"
#include "server/auth/account_names.h"
#include "server/core/server_log.h"
#include "wire/messages/player_info.h"

namespace veld::server {

namespace {

// 500 units: what the client sends with "QSB".
constexpr std::size_t kMaxIntroductionBytes = 1000;
// A dummy user's is not cut, but must fit in the "QS" that carries it back (whole units).
constexpr std::size_t kMaxDummyIntroductionBytes = (kMaxMessageBytes - 12) & ~std::size_t{1};

}  // namespace

Introductions::Introductions(DispatchTable<CommunitySession>& table, StorageQueue& store)
    : store_(store) {
    table.add("QS", Binding::Bound, wire::IntroductionRequest::kBytes + 2,
              [this](CommunitySession& s, std::string_view f) { onIntroduction(s, f); });
}

void Introductions::onIntroduction(CommunitySession& session, std::string_view frame) {
    const Account& account = *session.account();
    const std::string_view message = frameRest(frame, 3);
    if (const auto request = wire::IntroductionRequest::tryDecode(message)) {
        const auto name = accountNameFromField(request->name);
        if (!name) return;
        // Later frames wait for the reply: an introduction asked for is answered before them.
        session.holdFrames();
        store_.call(
            [name = *name](Storage& storage) -> std::optional<std::string> {
                const auto found = storage.findAccount(name);
                if (!found) return std::nullopt;
                return storage.introduction(found->id);
            },
            [weak = session.weak(), name = *name](const std::optional<std::string>& units) {
                const auto s = weak.lock();
                if (!s || !s->isOpen()) return;
                if (units) s->send(wire::Introduction{name, *units}.encode());
                s->releaseFrames();
            });
        return;
    }
    const auto stored = wire::IntroductionStore::tryDecode(message);
    if (!stored || isTemporaryClass(account.accountClass)) return;
    const auto name = accountNameFromField(stored->name);
    if (!name || *name != account.name || (stored->dummy && account.userType != kDummyUserType))
        return logEvent("introduction refused", session.address(), stored->name);
    std::string_view units = stored->units;
    // Whole code units only: a last odd byte carries nothing.
    units = units.substr(0, units.size() & ~std::size_t{1});
    if (!stored->dummy) units = units.substr(0, kMaxIntroductionBytes);
    if (units.size() > kMaxDummyIntroductionBytes)
        return logEvent("introduction refused", session.address(),
                        std::to_string(units.size()) + " bytes");
    // Nobody waits for the write; an introduction asked for later is read after it.
    store_.write([id = account.id, units = std::string(units)](Storage& storage) {
        return storage.setIntroduction(id, units);
    });
}

}  // namespace veld::server
