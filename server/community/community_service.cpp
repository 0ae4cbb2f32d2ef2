/*
 * Connects each client connection to the community server's subsystems: CommunitySession passes
 * every frame and its own closing to CommunityService, which dispatches frames through the table
 * with the session's binding and tells the logins subsystem when a connection ends.
 */
#include "server/community/community_service.h"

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
    return service_.dispatch(*this, frame);
}

void CommunitySession::closed() {
    service_.closed(*this);
}

// Members are built in declaration order, so store_ and table_ exist before the gate and the
// subsystems that register in table_; administration_ reads config_.requestStop because config has
// already been moved into config_.
CommunityService::CommunityService(Storage& storage, LoginRegistry& registry, Scheduler& scheduler,
                                   CommunityConfig config)
    : scheduler_(scheduler),
      config_(std::move(config)),
      store_(storage, scheduler),
      adminGate_(store_),
      logins_(table_, store_, storage.accountNames(), registry, scheduler, config_, adminGate_),
      nameLists_(table_, store_),
      introductions_(table_, store_),
      administration_(table_, store_, adminGate_, config_.requestStop) {}

std::shared_ptr<ConnectionHandler> CommunityService::open(std::shared_ptr<ClientLink> link) {
    auto session = std::make_shared<CommunitySession>(*this, std::move(link));
    session->start();
    return session;
}

DispatchOutcome CommunityService::dispatch(CommunitySession& session, std::string_view frame) {
    // The binding is read per frame, so the first frame after an accepted login is already
    // dispatched as bound.
    return table_.dispatch(session, frame, session.isBound() ? Binding::Bound : Binding::Unbound);
}

}  // namespace veld::server
