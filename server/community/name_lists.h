// The friend and blocked lists of the logged-in account: "QF" and "QX". The lists are kept in
// the store only.
#pragma once

#include <string_view>

#include "server/community/community_session.h"
#include "server/core/dispatch_table.h"
#include "server/store/storage_queue.h"

namespace veld::server {

class NameLists {
  public:
    // Registers "QF" and "QX".
    NameLists(DispatchTable<CommunitySession>& table, StorageQueue& store);

  private:
    void onNameList(CommunitySession& session, std::string_view frame);

    StorageQueue& store_;
};

}  // namespace veld::server
