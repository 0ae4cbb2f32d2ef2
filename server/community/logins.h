// Logins ("UG") and password changes ("US") on the community server, with everything that keeps
// them safe under attack: the password hashing off the event loop and the bound on hashes
// waiting for it, the login throttle, the registration allowances, the password-change
// allowance, the names taken regardless of case, and the bars on names, addresses and
// expelled accounts.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "server/auth/login_registry.h"
#include "server/auth/login_throttle.h"
#include "server/auth/passwords.h"
#include "server/community/community_administration.h"
#include "server/community/community_config.h"
#include "server/community/community_session.h"
#include "server/core/dispatch_table.h"
#include "server/core/keyed_rate_limiter.h"
#include "server/core/rate_limiter.h"
#include "server/core/scheduler.h"
#include "server/store/storage_queue.h"

namespace veld::server {

class Logins {
  public:
    // Registers "UG" and "US"; a "US" naming another account must pass `adminGate`. The
    // game-server list must be encodable (buildServerList); the caller checks it first.
    // `accountNames` are the names of every stored account.
    Logins(DispatchTable<CommunitySession>& table, StorageQueue& store,
           const std::vector<std::string>& accountNames, LoginRegistry& registry,
           Scheduler& scheduler, const CommunityConfig& config, AdminGate& adminGate);

    // The session ended: its login, if it had one, is over.
    void end(const CommunitySession& session);

  private:
    struct Attempt;

    // Each step of a login; from the first on, the connection's later frames are held back, and
    // every step that answers releases them.
    void onLogin(CommunitySession& session, std::string_view frame);
    void admit(CommunitySession& session, const std::shared_ptr<Attempt>& attempt, bool known);
    void checkPassword(const std::weak_ptr<CommunitySession>& weak,
                       const std::shared_ptr<Attempt>& attempt);
    void hashAndAnswer(CommunitySession& session, const std::shared_ptr<Attempt>& attempt);
    void finishKnown(CommunitySession& session, const std::shared_ptr<Attempt>& attempt);
    void finishNew(CommunitySession& session, const std::shared_ptr<Attempt>& attempt);
    void accept(CommunitySession& session, Account account);
    void onChangePassword(CommunitySession& session, std::string_view frame);
    // The chief administrator sets another account's password; he is answered with "UQ".
    // True when it holds the connection's frames on until the store has the new hash.
    bool changeOtherPassword(CommunitySession& session, std::string name, std::string password);

    // Runs a password check or hash off the event loop, then `done` on it; false, running
    // neither, when maxPendingHashes are waiting already (maxPendingRegistrations for the hash
    // of a new account).
    bool offloadHash(Scheduler::Task work, Scheduler::Task done, bool registration = false);
    // Takes a registration from the address's allowance and the total; false when either is
    // used up (nothing is taken then).
    bool admitRegistration(std::string_view address);
    // True when an account's name differs from `name` at most in case (nameKey).
    bool nameKeyTaken(std::string_view name) const;

    StorageQueue& store_;
    LoginRegistry& registry_;
    Scheduler& scheduler_;
    const CommunityPolicy& policy_;
    bool hasGameServers_;
    AdminGate& adminGate_;
    PasswordHasher hasher_;
    LoginThrottle throttle_;
    // The "CM" message announcing the game servers.
    std::string serverList_;
    // A hash of no password, checked against when a login names no account so that such an
    // answer takes as long as a wrong password.
    std::string decoyHash_;
    std::size_t pendingHashes_ = 0;
    std::size_t pendingRegistrations_ = 0;
    KeyedRateLimiter registrationsByAddress_;
    RateLimiter registrations_;
    KeyedRateLimiter passwordChanges_;
    std::unordered_set<std::string> nameKeys_;
};

}  // namespace veld::server
