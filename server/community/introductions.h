// The players' self-introductions, kept by the community server: "QSA" asks for one, "QSB"
// stores the logged-in account's own and "QSD" a dummy user's. They are kept in the store only.
#pragma once

#include <string_view>

#include "server/community/community_session.h"
#include "server/core/dispatch_table.h"
#include "server/store/storage_queue.h"

namespace veld::server {

class Introductions {
  public:
    // Registers "QS".
    Introductions(DispatchTable<CommunitySession>& table, StorageQueue& store);

  private:
    void onIntroduction(CommunitySession& session, std::string_view frame);

    StorageQueue& store_;
};

}  // namespace veld::server
