// The operators' shell: "veld-server --data DIR admin ..." on the store, with or without the
// servers running (SQLite takes writes from both; a change reaches an account at its next
// login). It is the way to make the first chief administrator.
#pragma once

#include <memory>
#include <string>

#include "server/app/options.h"
#include "server/store/storage.h"

namespace veld::server {

// Opens the store the configuration names for an operator's command: unlike the servers, it
// creates no empty store where there is none. nullptr with a reason in `error`.
std::unique_ptr<Storage> openStoreForAdmin(const ServerConfig& config, std::string& error);

// Runs the command on the store. What it did, or why it did nothing, is written to `out` as
// UTF-8 lines. True when done.
bool runAdminCommand(const AdminCommand& command, Storage& storage, std::string& out);

}  // namespace veld::server
