// The chief administrator's requests to the community server: "UQ" (what is known of an
// account), "BI" and "BN" (bar an address or a name from logging in), and "UD" (a checkpoint of
// the store, or a stop of the whole server). Each is taken only from a connection whose account
// holds the chief administrator's privilege in the store when the request comes; from any other
// it is dropped, logged and counted, and changes nothing. A password change for another account
// ("US") goes through the same gate (Logins).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/community/community_session.h"
#include "server/core/dispatch_table.h"
#include "server/store/storage_queue.h"

namespace veld::server {

class AdminGate {
  public:
    // What runs once a request is admitted: true when it holds the connection's frames on for
    // work of its own, which releases them when done.
    using Granted = std::function<bool(CommunitySession&)>;

    explicit AdminGate(StorageQueue& store) : store_(store) {}

    // Runs `granted` when the connection's account holds the chief administrator's privilege
    // as the store has it now: a privilege lowered since the login (by an administrator on a
    // game server, or with the operators' shell) counts at once. Frames that follow wait for the
    // answer. A refusal is logged with the code and counted.
    void admit(CommunitySession& session, std::string_view code, Granted granted);
    // Requests refused so far.
    std::uint64_t refusals() const { return refusals_.load(); }

  private:
    void refuse(const CommunitySession& session, std::string_view code);

    StorageQueue& store_;
    std::atomic<std::uint64_t> refusals_{0};
};

class CommunityAdministration {
  public:
    // Registers "UQ", "BI", "BN" and "UD". `requestStop` stops the whole server from outside
    // its threads (empty: a stop request is only logged).
    CommunityAdministration(DispatchTable<CommunitySession>& table, StorageQueue& store,
                            AdminGate& gate, std::function<void()> requestStop);

  private:
    // Each once admitted; true when it holds the frames on (AdminGate::Granted).
    bool query(CommunitySession& session, std::string_view frame);
    bool barAddress(CommunitySession& session, std::string_view frame);
    bool barName(CommunitySession& session, std::string_view frame);
    bool database(CommunitySession& session, std::string_view frame);

    StorageQueue& store_;
    AdminGate& gate_;
    std::function<void()> requestStop_;
};

// What an operator is told of an account: never its password, which only exists as a hash.
struct AccountFacts {
    Account account;
    // Seconds since 1970; lastLoginAt is 0 before the first join.
    std::int64_t registeredAt = 0;
    std::int64_t lastLoginAt = 0;
    // The end of an expulsion ("PC7"); 0, or a time past, when the account is not expelled.
    std::int64_t expelledUntil = 0;
    bool nameBarred = false;
};

// Reads them from the store; nullopt when there is no account of exactly this name.
std::optional<AccountFacts> readAccountFacts(Storage& storage, std::string_view name);
// The answer to "UQ" as one line of code page 950: the account's facts, or that there is no
// account of this name. `now` (seconds since 1970) tells whether an expulsion is over.
std::string accountFactsLine(const std::optional<AccountFacts>& facts, std::string_view name,
                             std::int64_t now);
// "YYYY-MM-DD HH:MM UTC" of seconds since 1970.
std::string utcMinuteText(std::int64_t secondsSince1970);
// The dotted IPv4 address a bar names, as connections show addresses (no leading zeros);
// nullopt for anything else. Spaces around it are dropped.
std::optional<std::string> barrableAddress(std::string_view text);

}  // namespace veld::server
