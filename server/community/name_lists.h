// The friend and blocked lists of the logged-in account: "QF" and "QX". The lists are kept in
// the store only.
#pragma once

#include <string_view>

#include "server/community/community_session.h"
#include "server/core/dispatch_table.h"
#include "server/store/storage.h"

namespace veld::server {

class NameLists {
  public:
    // Registers "QF" and "QX".
    NameLists(DispatchTable<CommunitySession>& table, Storage& storage);

  private:
    void onNameList(CommunitySession& session, std::string_view frame, NameList which);

    Storage& storage_;
};

}  // namespace veld::server
