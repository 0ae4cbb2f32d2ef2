#include "server/community/community_service.h"

#include <algorithm>
#include <stdexcept>

#include "server/auth/account_names.h"
#include "server/community/server_list.h"

namespace veld::server {

CommunitySession::CommunitySession(CommunityService& service, std::shared_ptr<ClientLink> link)
    : FrameSession(std::move(link), service.scheduler(), service.sessionLimits()),
      service_(service) {}

void CommunitySession::bind(Account account, LoginTicket ticket) {
    account_ = std::move(account);
    ticket_ = ticket;
}

Binding CommunitySession::binding() const {
    return account_ ? Binding::Bound : Binding::Unbound;
}

DispatchOutcome CommunitySession::handleFrame(std::string_view frame) {
    return service_.table().dispatch(*this, frame, binding());
}

void CommunitySession::closed() {
    if (account_) service_.registry().remove(account_->name, ticket_);
}

CommunityService::CommunityService(Storage& storage, LoginRegistry& registry, Scheduler& scheduler,
                                   CommunityConfig config)
    : storage_(storage),
      registry_(registry),
      scheduler_(scheduler),
      config_(std::move(config)),
      hasher_(config_.passwords),
      throttle_(config_.throttle),
      registrationsByAddress_(config_.policy.registrationsPerAddressPerHour / 3600.0,
                              config_.policy.registrationsPerAddressPerHour),
      registrations_(config_.policy.registrationsPerMinute / 60.0,
                     std::min(config_.policy.registrationBurst,
                              config_.policy.registrationsPerMinute)),
      passwordChanges_(config_.policy.passwordChangesPerHour / 3600.0,
                       config_.policy.passwordChangesPerHour) {
    const auto list = buildServerList(config_.gameServers);
    if (!list) throw std::logic_error("the game-server list cannot be announced");
    serverList_ = *list;
    decoyHash_ = hasher_.hash("");
    for (const std::string& name : storage_.accountNames()) nameKeys_.insert(nameKey(name));
    addLoginHandlers(*this);
    addNameListHandlers(*this);
}

bool CommunityService::offloadHash(Scheduler::Task work, Scheduler::Task done,
                                   bool registration) {
    if (pendingHashes_ >= config_.policy.maxPendingHashes) return false;
    if (registration && pendingRegistrations_ >= config_.policy.maxPendingRegistrations)
        return false;
    ++pendingHashes_;
    pendingRegistrations_ += registration ? 1 : 0;
    scheduler_.offload(std::move(work), [this, registration, done = std::move(done)] {
        --pendingHashes_;
        pendingRegistrations_ -= registration ? 1 : 0;
        done();
    });
    return true;
}

bool CommunityService::admitRegistration(std::string_view address) {
    const TimePoint now = scheduler_.now();
    // The total's token is taken on a copy, kept only when the address has one too: a refused
    // registration costs neither allowance.
    RateLimiter total = registrations_;
    if (!total.tryTake(now) || !registrationsByAddress_.tryTake(address, now)) return false;
    registrations_ = total;
    return true;
}

bool CommunityService::nameKeyTaken(std::string_view name) const {
    return nameKeys_.contains(nameKey(name));
}

void CommunityService::accountCreated(std::string_view name) {
    nameKeys_.insert(nameKey(name));
}

bool CommunityService::admitPasswordChange(std::string_view account) {
    return passwordChanges_.tryTake(account, scheduler_.now());
}

std::shared_ptr<ConnectionHandler> CommunityService::open(std::shared_ptr<ClientLink> link) {
    auto session = std::make_shared<CommunitySession>(*this, std::move(link));
    session->start();
    return session;
}

}  // namespace veld::server
