// The one place that turns the --database option into a store. The option names the kind of
// database by its scheme, "SCHEME:REST"; the protocol logic sees only the Storage interface, so
// another kind of database is one more scheme here and nothing else.
//
//   sqlite:PATH   an SQLite file, created when missing (PATH may be ":memory:" for a private
//                 in-memory database). The file and its journals hold password hashes: they are
//                 made readable by the server's user only, and a missing folder is created so.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "server/store/storage.h"

namespace veld::server {

// Opens the store at `location` and brings its schema up to date. nullptr with a reason in
// `error` for a scheme this server does not know or a store that cannot be opened.
std::unique_ptr<Storage> openStorage(std::string_view location, std::string& error);

}  // namespace veld::server
