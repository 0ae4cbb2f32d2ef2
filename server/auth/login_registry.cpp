/*
 * Keeps live logins in one map from account name to address, ticket and join flag, with every
 * operation under one mutex. Tickets come from a counter that moves only when an add succeeds.
 * That gives each accepted login its own ticket, and remove and releaseJoin check it, so a caller
 * holding an old ticket cannot touch a newer login of the same account.
 */
#include "server/auth/login_registry.h"

namespace veld::server {

std::optional<LoginTicket> InMemoryLoginRegistry::tryAdd(std::string_view account,
                                                         std::string_view address) {
    std::lock_guard lock(mutex_);
    const LoginTicket ticket = next_;
    // try_emplace leaves an existing login untouched, and next_ advances only after it succeeds,
    // so a refused add uses up no ticket.
    if (!logins_.try_emplace(std::string(account), Login{std::string(address), ticket}).second)
        return std::nullopt;
    ++next_;
    return ticket;
}

void InMemoryLoginRegistry::remove(std::string_view account, LoginTicket ticket) {
    std::lock_guard lock(mutex_);
    const auto it = logins_.find(std::string(account));
    // If login 5 ended and the account logged in again as 6, a late remove with ticket 5 leaves
    // login 6 in place.
    if (it != logins_.end() && it->second.ticket == ticket) logins_.erase(it);
}

bool InMemoryLoginRegistry::isLive(std::string_view account) const {
    std::lock_guard lock(mutex_);
    return logins_.contains(std::string(account));
}

bool InMemoryLoginRegistry::isLiveFrom(std::string_view account, std::string_view address) const {
    std::lock_guard lock(mutex_);
    const auto it = logins_.find(std::string(account));
    return it != logins_.end() && it->second.address == address;
}

JoinClaim InMemoryLoginRegistry::claimJoin(std::string_view account, std::string_view address,
                                           LoginTicket& ticket) {
    std::lock_guard lock(mutex_);
    const auto it = logins_.find(std::string(account));
    // The address must match exactly. joined stays set until releaseJoin clears it or remove drops
    // the whole login.
    if (it == logins_.end() || it->second.address != address) return JoinClaim::NoLogin;
    if (it->second.joined) return JoinClaim::Held;
    it->second.joined = true;
    ticket = it->second.ticket;
    return JoinClaim::Granted;
}

void InMemoryLoginRegistry::releaseJoin(std::string_view account, LoginTicket ticket) {
    std::lock_guard lock(mutex_);
    const auto it = logins_.find(std::string(account));
    // After a re-login the ticket differs, so a game session of the old login cannot free the new
    // login's token.
    if (it != logins_.end() && it->second.ticket == ticket) it->second.joined = false;
}

}  // namespace veld::server
