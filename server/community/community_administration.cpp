// The chief administrator's requests on the community server. None is answered but "UQ":
//   "UQ" + name     "UQ" + one code-page-950 line: the account, its registration and last
//                   login, privilege, class and bars; or that there is no such account
//   "BI" + A.B.C.D  logins from that address are refused from now on
//   "BN" + name10   logins of that name (whatever the case of its letters) are refused
//   "UD"            the store writes out what it holds back and folds its journal in
//   "UD" + code     with the stop code: the whole server stops as on SIGTERM
//   "UDshow", "UDhide"  logged only: the server has no window to show
#include "server/community/community_administration.h"

#include <cstdio>
#include <ctime>

#include "protocol/codepage.h"
#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "server/auth/account_names.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "server/core/wall_clock.h"
#include "wire/messages/admin.h"

namespace veld::server {

namespace {

// What the chief administrator's client sends, after a confirmation, to stop the community
// server.
constexpr std::string_view kStopCode = "kem3185qza";
// Account names have at most 10 bytes; a longer text names no account.
constexpr std::size_t kMaxNameBytes = 10;

}  // namespace

void AdminGate::admit(CommunitySession& session, std::string_view code, Granted granted) {
    // What the login read can only have been lowered since: below it, nothing to ask.
    if (!session.account() || session.account()->privilege < kChiefPrivilege)
        return refuse(session, code);
    session.holdFrames();
    store_.call(
        [name = session.account()->name](Storage& storage) {
            const auto account = storage.findAccount(name);
            return account ? account->privilege : 0;
        },
        [this, weak = session.weak(), code = std::string(code),
         granted = std::move(granted)](int privilege) {
            const auto s = weak.lock();
            if (!s || !s->isOpen()) return;
            if (privilege < kChiefPrivilege) {
                refuse(*s, code);
                return s->releaseFrames();
            }
            if (!granted(*s)) s->releaseFrames();
        });
}

void AdminGate::refuse(const CommunitySession& session, std::string_view code) {
    ++refusals_;
    logEvent("privileged message refused", session.address(), code);
}

CommunityAdministration::CommunityAdministration(DispatchTable<CommunitySession>& table,
                                                 StorageQueue& store, AdminGate& gate,
                                                 std::function<void()> requestStop)
    : store_(store), gate_(gate), requestStop_(std::move(requestStop)) {
    // Each handler keeps its own copy of the frame: it runs once the gate has asked the store.
    const auto gated = [this](std::string_view code, bool (CommunityAdministration::*run)(
                                                         CommunitySession&, std::string_view)) {
        return [this, code, run](CommunitySession& s, std::string_view f) {
            gate_.admit(s, code, [this, run, frame = std::string(f)](CommunitySession& admitted) {
                return (this->*run)(admitted, frame);
            });
        };
    };
    table.add("UQ", Binding::Bound, 4, gated("UQ", &CommunityAdministration::query));
    table.add("BI", Binding::Bound, 4, gated("BI", &CommunityAdministration::barAddress));
    table.add("BN", Binding::Bound, 4 + kMaxNameBytes,
              gated("BN", &CommunityAdministration::barName));
    table.add("UD", Binding::Bound, 4, gated("UD", &CommunityAdministration::database));
}

bool CommunityAdministration::query(CommunitySession& session, std::string_view frame) {
    // The client sends the name as typed: its width is its own.
    const std::string name(trimSpaces(frameRest(frame, 5)));
    if (name.empty() || name.size() > kMaxNameBytes) {
        session.send(wire::CodeText{
            "UQ", accountFactsLine(std::nullopt, name.substr(0, kMaxNameBytes), unixSecondsNow())}
                         .encode());
        return false;
    }
    // Later frames wait for the answer.
    session.holdFrames();
    store_.call(
        [name](Storage& storage) { return readAccountFacts(storage, name); },
        [weak = session.weak(), name](const std::optional<AccountFacts>& facts) {
            const auto s = weak.lock();
            if (!s || !s->isOpen()) return;
            s->send(wire::CodeText{"UQ", accountFactsLine(facts, name, unixSecondsNow())}.encode());
            s->releaseFrames();
        });
    return true;
}

bool CommunityAdministration::barAddress(CommunitySession& session, std::string_view frame) {
    const auto address = barrableAddress(frameRest(frame, 5));
    if (!address) {
        logEvent("bar refused: not an IPv4 address", session.address());
        return false;
    }
    logEvent("address barred", session.address(), *address);
    store_.write([address = *address](Storage& storage) { return storage.barAddress(address); });
    return false;
}

bool CommunityAdministration::barName(CommunitySession& session, std::string_view frame) {
    const auto name = accountNameFromField(frameField(frame, 5, kMaxNameBytes));
    if (!name) {
        logEvent("bar refused: not a name", session.address());
        return false;
    }
    logEvent("name barred", session.address(), *name);
    store_.write([name = *name](Storage& storage) { return storage.barName(name); });
    return false;
}

bool CommunityAdministration::database(CommunitySession& session, std::string_view frame) {
    const std::string_view request = frameRest(frame, 5);
    if (request.empty()) {
        store_.call([](Storage& storage) { return storage.checkpoint(); },
                    [address = session.address()](bool done) {
                        logEvent(done ? "store checkpoint" : "store checkpoint failed", address);
                    });
    } else if (request == kStopCode) {
        logEvent("stop asked by an administrator", session.address());
        if (requestStop_) requestStop_();
    } else if (request == "show" || request == "hide") {
        logEvent("process window request ignored", session.address(), request);
    } else {
        logEvent("unknown database request ignored", session.address());
    }
    return false;
}

std::optional<AccountFacts> readAccountFacts(Storage& storage, std::string_view name) {
    auto account = storage.findAccount(name);
    if (!account) return std::nullopt;
    AccountFacts facts;
    if (const auto activity = storage.playerActivity(account->id)) {
        facts.registeredAt = activity->registeredAt;
        facts.lastLoginAt = activity->lastLoginAt;
    }
    facts.expelledUntil = storage.barredUntil(account->id);
    facts.nameBarred = storage.isNameBarred(account->name);
    // The hash is nobody's business outside the store.
    account->passwordHash.clear();
    facts.account = std::move(*account);
    return facts;
}

std::string accountFactsLine(const std::optional<AccountFacts>& facts, std::string_view name,
                             std::int64_t now) {
    std::string line;
    if (!facts) {
        line = wideToBig5(u"查無帳號: ");
        line += name;
        return line;
    }
    const AccountFacts& f = *facts;
    line = wideToBig5(u"帳號 ");
    line += f.account.name;
    line += wideToBig5(u", 註冊 ");
    line += utcMinuteText(f.registeredAt);
    line += wideToBig5(u", 最後登入 ");
    line += f.lastLoginAt > 0 ? utcMinuteText(f.lastLoginAt) : wideToBig5(u"從未");
    line += wideToBig5(u", 等級 ");
    line += std::to_string(f.account.privilege);
    line += wideToBig5(u", 類別 ");
    line += f.account.accountClass;
    line += wideToBig5(f.nameBarred ? u", 禁名" : u", 未禁名");
    if (f.expelledUntil > now) {
        line += wideToBig5(u", 逐出至 ");
        line += utcMinuteText(f.expelledUntil);
    } else {
        line += wideToBig5(u", 未逐出");
    }
    return line;
}

std::string utcMinuteText(std::int64_t secondsSince1970) {
    const auto time = static_cast<std::time_t>(secondsSince1970);
    std::tm utc{};
    if (!gmtime_r(&time, &utc)) return "?";
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d UTC", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min);
    return text;
}

std::optional<std::string> barrableAddress(std::string_view text) {
    const auto bytes = tryAddressToBytes(trimSpaces(text));
    if (!bytes) return std::nullopt;
    return bytesToAddress(*bytes);
}

}  // namespace veld::server
