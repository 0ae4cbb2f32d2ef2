#include "server/store/open_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "server/store/sqlite_storage.h"

namespace veld::server {

namespace {

// Only the server's own user may read the database. A folder made here is 0700 (one that exists
// is left as its owner set it); the database and its journal files are 0600, and a new database
// is created so before SQLite opens it (SQLite gives its journal files the database's
// permissions).
bool prepareSqliteFiles(const std::filesystem::path& database, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = database.parent_path();
    if (!folder.empty()) {
        const bool existed = fs::exists(folder, ec);
        fs::create_directories(folder, ec);
        if (ec) {
            error = "cannot create " + folder.string() + ": " + ec.message();
            return false;
        }
        if (!existed) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    if (!fs::exists(database, ec)) {
        const int fd = ::open(database.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) ::close(fd);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path file = database;
        file += suffix;
        if (fs::exists(file, ec))
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::replace, ec);
    }
    return true;
}

std::unique_ptr<Storage> openSqlite(std::string_view path, std::string& error) {
    if (path.empty()) {
        error = "--database sqlite: needs the path of the database file";
        return nullptr;
    }
    const std::string file(path);
    if (file != ":memory:" && !prepareSqliteFiles(file, error)) return nullptr;
    return SqliteStorage::open(file, error);
}

}  // namespace

std::unique_ptr<Storage> openStorage(std::string_view location, std::string& error) {
    const std::size_t colon = location.find(':');
    const std::string_view scheme =
        colon == std::string_view::npos ? std::string_view() : location.substr(0, colon);
    if (scheme == "sqlite") return openSqlite(location.substr(colon + 1), error);
    error = "--database: unknown kind of database \"";
    error += scheme.empty() ? location : scheme;
    error += "\" (this server knows sqlite:PATH)";
    return nullptr;
}

}  // namespace veld::server
