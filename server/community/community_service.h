// The community server: the connections of its clients and the subsystems that serve them.
// Each subsystem registers the codes it handles and owns its state: logins and password
// changes (with the hashing, the throttle and the allowances that protect them), the friend
// and blocked lists, the players' introductions, and the chief administrator's requests.
// CommunityService only puts them together and hands each connection's frames to the table. The
// subsystems reach the store through one StorageQueue, never from the server's thread.
#pragma once

#include <memory>
#include <string_view>

#include "server/auth/login_registry.h"
#include "server/community/community_administration.h"
#include "server/community/community_config.h"
#include "server/community/community_session.h"
#include "server/community/introductions.h"
#include "server/community/logins.h"
#include "server/community/name_lists.h"
#include "server/core/dispatch_table.h"
#include "server/store/storage_queue.h"

namespace veld::server {

class CommunityService final : public Service {
  public:
    // The game-server list must be encodable (buildServerList); the caller checks it first.
    // Reads every account's name from the store here, before the server runs; after that the
    // store is called from the storage thread only.
    CommunityService(Storage& storage, LoginRegistry& registry, Scheduler& scheduler,
                     CommunityConfig config);

    std::shared_ptr<ConnectionHandler> open(std::shared_ptr<ClientLink> link) override;

    Scheduler& scheduler() { return scheduler_; }
    const SessionLimits& sessionLimits() const { return config_.session; }
    // Administrators' requests refused so far (logged each).
    std::uint64_t refusedRequests() const { return adminGate_.refusals(); }

    // From CommunitySession: one frame, and the end of the connection.
    DispatchOutcome dispatch(CommunitySession& session, std::string_view frame);
    void closed(const CommunitySession& session) { logins_.end(session); }

  private:
    Scheduler& scheduler_;
    CommunityConfig config_;
    StorageQueue store_;
    DispatchTable<CommunitySession> table_;
    AdminGate adminGate_;
    Logins logins_;
    NameLists nameLists_;
    Introductions introductions_;
    CommunityAdministration administration_;
};

}  // namespace veld::server
