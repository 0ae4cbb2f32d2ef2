// "UG" (login) and "US" (password change) on the community server.
//
// A login is answered by "PX" with one result character at position 5:
//   "0" + class letter  accepted ("PX" 6 = the account class), followed by "CM"
//   "1"  the account is logged in already
//   "2"  wrong password, or no such account while registration is off
//   "3"  a name or password that cannot be used, or another protocol version; a barred name,
//        a login from a barred address, or an account expelled for some days ("PC7")
//   "4"  no game server to join, or too many password checks waiting (try later)
//   "7"  maintenance: only chief administrators get in
//   "C"  temporary accounts are closed
// The account is read from the store, and the password checked, off the event loop, after the
// throttle's wait; frames that arrive meanwhile are held so that "PX" and "CM" come before any
// other reply. Bars on the name and the address are read from the store at each login, so that
// the operators' shell may change them while the server runs; an expulsion is told only to the
// one who knows the password.
#include "server/community/logins.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "protocol/codepage.h"
#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "server/auth/account_names.h"
#include "server/community/server_list.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "server/core/wall_clock.h"
#include "wire/messages/admin.h"
#include "wire/messages/join.h"

namespace veld::server {

struct Logins::Attempt {
    std::string name;
    std::string password;
    std::uint32_t languageId = 0;
    std::optional<Account> account;
    // The end of the account's expulsion, seconds since 1970 (0: none).
    std::int64_t expelledUntil = 0;
    // Set off the event loop.
    bool verified = false;
    std::string newHash;

    ~Attempt() { sodium_memzero(password.data(), password.size()); }
};

namespace {

void reply(CommunitySession& session, char result) {
    const std::string message = wire::LoginReply::refusal(result).encode();
    logEvent("login refused", session.address(), message);
    session.send(message);
}

char classForNewAccounts(const CommunityPolicy& policy) {
    return policy.registration == Registration::Temporary ? kTemporaryClass : kMemberClass;
}

bool mayRegister(const CommunityPolicy& policy) {
    return policy.registration != Registration::Off && !policy.maintenance;
}

// Too many password checks are waiting: the login is refused at once rather than queued.
void refuseBusy(CommunitySession& session) {
    logEvent("password checks busy", session.address());
    reply(session, '4');
    session.releaseFrames();
}

}  // namespace

Logins::Logins(DispatchTable<CommunitySession>& table, StorageQueue& store,
               const std::vector<std::string>& accountNames, LoginRegistry& registry,
               Scheduler& scheduler, const CommunityConfig& config, AdminGate& adminGate)
    : store_(store),
      registry_(registry),
      scheduler_(scheduler),
      policy_(config.policy),
      hasGameServers_(!config.gameServers.empty()),
      adminGate_(adminGate),
      hasher_(config.passwords),
      throttle_(config.throttle),
      registrationsByAddress_(policy_.registrationsPerAddressPerHour / 3600.0,
                              policy_.registrationsPerAddressPerHour),
      registrations_(policy_.registrationsPerMinute / 60.0,
                     std::min(policy_.registrationBurst, policy_.registrationsPerMinute)),
      passwordChanges_(policy_.passwordChangesPerHour / 3600.0, policy_.passwordChangesPerHour) {
    const auto list = buildServerList(config.gameServers);
    if (!list) throw std::logic_error("the game-server list cannot be announced");
    serverList_ = *list;
    decoyHash_ = hasher_.hash("");
    for (const std::string& name : accountNames) nameKeys_.insert(nameKey(name));
    table.add("UG", Binding::Unbound, wire::LoginRequest::kBytes + 2,
              [this](CommunitySession& s, std::string_view f) { onLogin(s, f); });
    table.add("US", Binding::Bound, wire::PasswordChange::kBytes + 2,
              [this](CommunitySession& s, std::string_view f) { onChangePassword(s, f); });
}

void Logins::end(const CommunitySession& session) {
    if (session.account()) registry_.remove(session.account()->name, session.ticket());
}

bool Logins::offloadHash(Scheduler::Task work, Scheduler::Task done, bool registration) {
    if (pendingHashes_ >= policy_.maxPendingHashes) return false;
    if (registration && pendingRegistrations_ >= policy_.maxPendingRegistrations) return false;
    ++pendingHashes_;
    pendingRegistrations_ += registration ? 1 : 0;
    scheduler_.offload(std::move(work), [this, registration, done = std::move(done)] {
        --pendingHashes_;
        pendingRegistrations_ -= registration ? 1 : 0;
        done();
    });
    return true;
}

bool Logins::admitRegistration(std::string_view address) {
    const TimePoint now = scheduler_.now();
    // The total's token is taken on a copy, kept only when the address has one too: a refused
    // registration costs neither allowance.
    RateLimiter total = registrations_;
    if (!total.tryTake(now) || !registrationsByAddress_.tryTake(address, now)) return false;
    registrations_ = total;
    return true;
}

bool Logins::nameKeyTaken(std::string_view name) const {
    return nameKeys_.contains(nameKey(name));
}

// Accepts the login: the connection is bound to the account and gets "PX" and "CM".
void Logins::accept(CommunitySession& session, Account account) {
    const auto ticket = registry_.tryAdd(account.name, session.address());
    if (!ticket) return reply(session, '1');
    const char accountClass = account.accountClass;
    session.bind(std::move(account), *ticket);
    session.send(wire::LoginReply{'0', accountClass}.encode());
    session.send(serverList_);
}

void Logins::finishKnown(CommunitySession& session, const std::shared_ptr<Attempt>& attempt) {
    Account& account = *attempt->account;
    char refusal = 0;
    if (!attempt->verified) {
        // The throttle counted the attempt as failed when it admitted it. During maintenance
        // every refusal reads "7", so the answer does not tell which accounts may log in.
        refusal = policy_.maintenance ? '7' : '2';
    } else {
        throttle_.succeeded(account.name, session.address());
        if (attempt->expelledUntil > unixSecondsNow()) {
            logEvent("login refused: expelled", session.address(), account.name);
            refusal = '3';
        } else if (policy_.maintenance && account.privilege < kChiefPrivilege)
            refusal = '7';
        else if (policy_.temporaryClosed && isTemporaryClass(account.accountClass))
            refusal = 'C';
        else if (!hasGameServers_)
            refusal = '4';
    }
    if (refusal) {
        reply(session, refusal);
        return session.releaseFrames();
    }
    if (account.languageId == attempt->languageId) {
        accept(session, std::move(account));
        return session.releaseFrames();
    }
    store_.call([id = account.id, languageId = attempt->languageId](
                    Storage& storage) { return storage.setLanguageId(id, languageId); },
                [this, weak = session.weak(), attempt](bool stored) {
                    const auto s = weak.lock();
                    if (!s || !s->isOpen()) return;
                    if (stored) attempt->account->languageId = attempt->languageId;
                    accept(*s, std::move(*attempt->account));
                    s->releaseFrames();
                });
}

// Registration: the name is free and the policy allows it; newHash holds the password's hash.
void Logins::finishNew(CommunitySession& session, const std::shared_ptr<Attempt>& attempt) {
    // Another registration of the name in another case may have come first meanwhile.
    if (attempt->newHash.empty() || nameKeyTaken(attempt->name)) {
        reply(session, '3');
        return session.releaseFrames();
    }
    Account account;
    account.name = attempt->name;
    account.passwordHash = attempt->newHash;
    account.accountClass = classForNewAccounts(policy_);
    account.languageId = attempt->languageId;
    account.privilege = policy_.newAccountPrivilege;
    // The name is taken from here on: a registration of it in another case that comes while
    // this one is being stored is refused. A store that fails gives it back.
    std::string key = nameKey(account.name);
    nameKeys_.insert(key);
    store_.call([account](Storage& storage) { return storage.createAccount(account); },
                [this, weak = session.weak(), key](std::optional<Account> created) {
                    if (!created) nameKeys_.erase(key);
                    const auto s = weak.lock();
                    if (!s || !s->isOpen()) return;
                    if (!created) {
                        reply(*s, '3');
                        return s->releaseFrames();
                    }
                    throttle_.succeeded("", s->address());
                    accept(*s, std::move(*created));
                    s->releaseFrames();
                });
}

// Runs after the throttle's wait: reads the account as it is now, then hashes.
void Logins::checkPassword(const std::weak_ptr<CommunitySession>& weak,
                           const std::shared_ptr<Attempt>& attempt) {
    const auto session = weak.lock();
    if (!session || !session->isOpen()) return;
    store_.call(
        [name = attempt->name](Storage& storage) {
            auto account = storage.findAccount(name);
            const std::int64_t until = account ? storage.barredUntil(account->id) : 0;
            return std::pair{std::move(account), until};
        },
        [this, weak, attempt](std::pair<std::optional<Account>, std::int64_t> found) {
            const auto s = weak.lock();
            if (!s || !s->isOpen()) return;
            attempt->account = std::move(found.first);
            attempt->expelledUntil = found.second;
            hashAndAnswer(*s, attempt);
        });
}

// Decides what has to be hashed, hashes it off the loop, then answers on the loop.
void Logins::hashAndAnswer(CommunitySession& session, const std::shared_ptr<Attempt>& attempt) {
    const bool known = attempt->account.has_value();
    auto done = [this, weak = session.weak(), attempt, known] {
        const auto s = weak.lock();
        if (!s || !s->isOpen()) return;
        if (known)
            finishKnown(*s, attempt);
        else
            finishNew(*s, attempt);
    };
    if (known) {
        if (!offloadHash(
                [this, attempt] {
                    attempt->verified =
                        hasher_.verify(attempt->account->passwordHash, attempt->password);
                },
                std::move(done)))
            refuseBusy(session);
        return;
    }
    if (policy_.registration == Registration::Off) {
        // Answer as slowly as a wrong password would.
        if (!offloadHash([this] { hasher_.verify(decoyHash_, "-"); },
                         [this, weak = session.weak()] {
                             const auto s = weak.lock();
                             if (!s || !s->isOpen()) return;
                             reply(*s, policy_.maintenance ? '7' : '2');
                             s->releaseFrames();
                         }))
            refuseBusy(session);
        return;
    }
    char refusal = 0;
    if (!mayRegister(policy_))
        refusal = '7';
    else if (!isRegistrableName(attempt->name) || !isAcceptablePassword(attempt->password) ||
             nameKeyTaken(attempt->name))
        refusal = '3';
    else if (policy_.temporaryClosed && isTemporaryClass(classForNewAccounts(policy_)))
        refusal = 'C';
    else if (!hasGameServers_)
        refusal = '4';
    else if (!admitRegistration(session.address())) {
        logEvent("registration limited", session.address());
        refusal = '3';  // this address (or everybody together) registered enough for now
    }
    if (refusal) {
        reply(session, refusal);
        return session.releaseFrames();
    }
    if (!offloadHash([this, attempt] { attempt->newHash = hasher_.hash(attempt->password); },
                     std::move(done), true))
        refuseBusy(session);
}

void Logins::onLogin(CommunitySession& session, std::string_view frame) {
    // The table admits no frame shorter than the layout.
    auto request = *wire::LoginRequest::tryDecode(frameRest(frame, 3));
    const auto name = accountNameFromField(request.name);
    auto attempt = std::make_shared<Attempt>();
    attempt->password = std::string(passwordFromField(request.password));
    sodium_memzero(request.password.data(), request.password.size());
    if (request.version != wire::kProtocolVersion || !name) return reply(session, '3');
    attempt->name = *name;
    attempt->languageId = request.languageId;
    // The client's build (the last field) is not read.

    session.holdFrames();
    struct Found {
        bool known = false;
        bool barred = false;
    };
    store_.call(
        [name = *name, address = session.address()](Storage& storage) {
            return Found{storage.findAccount(name).has_value(),
                         storage.isNameBarred(name) || storage.isAddressBarred(address)};
        },
        [this, weak = session.weak(), attempt](Found found) {
            const auto s = weak.lock();
            if (!s || !s->isOpen()) return;
            if (found.barred) {
                // Refused before any password is checked: the bar is on the name or the
                // address, whoever asks.
                logEvent("login refused: barred", s->address(), attempt->name);
                reply(*s, '3');
                return s->releaseFrames();
            }
            admit(*s, attempt, found.known);
        });
}

// The throttle takes the attempt against the account (when it exists) and the address.
void Logins::admit(CommunitySession& session, const std::shared_ptr<Attempt>& attempt, bool known) {
    const auto wait = throttle_.admit(known ? std::string_view(attempt->name) : "",
                                      session.address(), scheduler_.now());
    // Guessing from this address is past its pace: refused unchecked, as a wrong password is.
    if (!wait) {
        logEvent("login throttled", session.address());
        reply(session, policy_.maintenance ? '7' : '2');
        return session.releaseFrames();
    }
    scheduler_.after(*wait,
                     [this, weak = session.weak(), attempt] { checkPassword(weak, attempt); });
}

// "US" + name10 + new password10: a new password for the logged-in account. An unusable
// password, a change beyond the account's hourly allowance or one while too many hashes wait is
// dropped without a reply. The reply repeats the request's fields once the new hash is stored.
// A name other than the connection's own is the chief administrator's (changeOtherPassword).
void Logins::onChangePassword(CommunitySession& session, std::string_view frame) {
    const Account& account = *session.account();
    // The table admits no frame shorter than the layout.
    const auto change = *wire::PasswordChange::tryDecode(frameRest(frame, 3));
    if (const std::string_view named = trimSpaces(change.name); named != account.name) {
        auto secret = std::make_shared<std::string>(passwordFromField(change.password));
        return adminGate_.admit(session, "US",
                                [this, name = std::string(named), secret](CommunitySession& s) {
                                    const bool held = changeOtherPassword(s, name, *secret);
                                    sodium_memzero(secret->data(), secret->size());
                                    return held;
                                });
    }
    auto password = std::make_shared<std::string>(passwordFromField(change.password));
    if (!isAcceptablePassword(*password)) return;
    if (!passwordChanges_.tryTake(account.name, scheduler_.now()))
        return logEvent("password change limited", session.address());

    auto hash = std::make_shared<std::string>();
    session.holdFrames();
    const bool queued = offloadHash(
        [this, password, hash] {
            *hash = hasher_.hash(*password);
            sodium_memzero(password->data(), password->size());
        },
        [this, weak = session.weak(), id = account.id, hash, reply = change.encode()] {
            // The change is stored even when the client has gone: it asked for it.
            store_.call(
                [id, hash](Storage& storage) {
                    return !hash->empty() && storage.setPasswordHash(id, *hash);
                },
                [weak, reply](bool stored) {
                    const auto s = weak.lock();
                    if (!s || !s->isOpen()) return;
                    if (stored) s->send(reply);
                    s->releaseFrames();
                });
        });
    if (!queued) session.releaseFrames();
}

// The administrator's client takes the password of a "US" reply for its own user's (and may save
// it), so he is answered with "UQ", which it only shows: the name and whether it was done.
bool Logins::changeOtherPassword(CommunitySession& session, std::string name,
                                 std::string password) {
    const auto answer = [](CommunitySession& s, std::string_view name, const char16_t* what) {
        std::string text(name);
        text += wideToBig5(what);
        s.send(wire::CodeText{"UQ", text}.encode());
    };
    if (!isAcceptablePassword(password)) {
        sodium_memzero(password.data(), password.size());
        answer(session, name, u": 密碼至少2個字最多10個字");
        return false;
    }
    if (!passwordChanges_.tryTake(session.account()->name, scheduler_.now())) {
        logEvent("password change limited", session.address());
        return false;
    }
    logEvent("password set by an administrator", session.address(), name);

    auto secret = std::make_shared<std::string>(password);
    sodium_memzero(password.data(), password.size());
    session.holdFrames();
    store_.call(
        [name](Storage& storage) { return storage.findAccount(name); },
        [this, weak = session.weak(), name, secret, answer](std::optional<Account> account) {
            const auto s = weak.lock();
            if (!s || !s->isOpen()) return;
            if (!account) {
                answer(*s, name, u": 查無帳號");
                return s->releaseFrames();
            }
            auto hash = std::make_shared<std::string>();
            const bool queued = offloadHash(
                [this, secret, hash] {
                    *hash = hasher_.hash(*secret);
                    sodium_memzero(secret->data(), secret->size());
                },
                [this, weak, id = account->id, name, hash, answer] {
                    store_.call(
                        [id, hash](Storage& storage) {
                            return !hash->empty() && storage.setPasswordHash(id, *hash);
                        },
                        [weak, name, answer](bool stored) {
                            const auto s = weak.lock();
                            if (!s || !s->isOpen()) return;
                            answer(*s, name, stored ? u": 密碼已修改!" : u": 密碼未能修改");
                            s->releaseFrames();
                        });
                });
            if (!queued) {
                answer(*s, name, u": 密碼未能修改");
                s->releaseFrames();
            }
        });
    return true;
}

}  // namespace veld::server
