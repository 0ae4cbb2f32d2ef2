#include "server/store/sqlite_storage.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "protocol/rank_code.h"
#include "protocol/wire.h"
#include "server/auth/account_names.h"
#include "server/core/wall_clock.h"
#include "server/store/migrations.h"

namespace veld::server {

namespace {

// One prepared statement; finalised when it goes out of scope.
class Statement {
  public:
    // If preparing fails, stmt_ stays null. Every bind then does nothing and step reports
    // SQLITE_ERROR, so callers only need to test the outcome of step or run.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    // sqlite3_finalize accepts a null statement, so a failed prepare needs no special case here.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // Binding returns *this, so the calls chain; parameter numbers are 1-based, as SQLite counts
    // them.
    Statement& bind(int i, std::int64_t v) {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // An empty value is bound as an empty blob or text, never as NULL: SQLite takes a null
    // pointer for NULL, and an empty string_view may well have one.
    Statement& bindBlob(int i, std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string_view only has to live until
        // the bind call returns.
        if (stmt_) sqlite3_bind_blob64(stmt_, i, nonNull(v), v.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindText(int i, std::string_view v) {
        if (stmt_)
            sqlite3_bind_text64(stmt_, i, nonNull(v), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // True only when the statement finished and changed at least one row. An UPDATE or DELETE
    // whose WHERE matches nothing therefore counts as failure. Callers that accept zero rows, such
    // as ON CONFLICT DO NOTHING, compare step() with SQLITE_DONE instead.
    bool run() { return step() == SQLITE_DONE && sqlite3_changes(db_) > 0; }
    // The column helpers read the current row, so they are only meaningful right after step()
    // returned SQLITE_ROW.
    std::int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string bytes(int col) {
        // sqlite3_column_blob gives a null pointer for NULL and for zero-length values; both
        // become an empty string here.
        const void* p = sqlite3_column_blob(stmt_, col);
        const int n = sqlite3_column_bytes(stmt_, col);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))
                 : std::string();
    }
    // Single-letter columns are stored as one-character text. An empty or NULL cell yields the
    // caller's fallback, and otherwise only the first byte is used.
    char letter(int col, char fallback) {
        const std::string s = bytes(col);
        return s.empty() ? fallback : s[0];
    }

  private:
    // Keeps an empty string_view with a null data() from being bound as SQL NULL.
    static const char* nonNull(std::string_view v) { return v.data() ? v.data() : ""; }

    // Kept for sqlite3_changes in run, which reads the connection's count of changes from its most
    // recent write.
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The order here fixes the column indices readAccount uses (0 for id … 15 for play_wish); the two
// lists must change together.
constexpr const char* kAccountColumns =
    "id, name, password_hash, account_class, language_id, privilege, rank_code, user_type, "
    "px_code, wins, losses, promotion_index, ranking, tag_number, home_topic_id, play_wish";

// Converts one row of kAccountColumns into an Account. Blank letter columns fall back to
// kMemberClass, 'N' and 'O'.
Account readAccount(Statement& s) {
    Account a;
    a.id = s.integer(0);
    a.name = s.bytes(1);
    a.passwordHash = s.bytes(2);
    a.accountClass = s.letter(3, kMemberClass);
    a.languageId = static_cast<std::uint32_t>(s.integer(4));
    a.privilege = static_cast<int>(s.integer(5));
    a.rankCode = static_cast<int>(s.integer(6));
    a.userType = s.letter(7, 'N');
    a.pxCode = static_cast<std::uint32_t>(s.integer(8));
    a.wins = static_cast<int>(s.integer(9));
    a.losses = static_cast<int>(s.integer(10));
    a.promotionIndex = static_cast<int>(s.integer(11));
    a.ranking = static_cast<int>(s.integer(12));
    a.tagNumber = static_cast<int>(s.integer(13));
    a.homeTopicId = static_cast<std::uint32_t>(s.integer(14));
    a.playWish = s.letter(15, 'O');
    return a;
}

// The texts of a judgement entry as stored: each with its 2-byte length in front.
std::string packTexts(const std::array<std::string, kJudgementTextCount>& texts) {
    // Each text gets a big-endian two-byte length and then its bytes. For example, "abc" becomes
    // 0x00 0x03 'a' 'b' 'c'.
    std::string out;
    for (const std::string& t : texts) {
        // The length field holds at most 0xFFFF, so a longer text is cut to its first 65535 bytes.
        const std::size_t n = std::min<std::size_t>(t.size(), 0xFFFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n & 0xFF);
        out.append(t, 0, n);
    }
    return out;
}

// Reads the layout packTexts writes, filling the texts in order.
std::array<std::string, kJudgementTextCount> unpackTexts(std::string_view packed) {
    std::array<std::string, kJudgementTextCount> texts;
    std::size_t at = 0;
    for (std::string& t : texts) {
        // If fewer than two bytes remain, the rest of the texts stay empty. The subtraction cannot
        // wrap because `at` is kept at most packed.size().
        if (packed.size() - at < 2) break;
        const std::size_t n = (static_cast<std::uint8_t>(packed[at]) << 8) |
                              static_cast<std::uint8_t>(packed[at + 1]);
        at += 2;
        // substr clamps a length that runs past the end, so a truncated blob yields a shortened
        // last text rather than an exception.
        t = std::string(packed.substr(at, n));
        at = std::min(packed.size(), at + n);
    }
    return texts;
}

// The winner's letter of a decided result ("B+..." or "W+..." other than an adjournment);
// 0 for any other.
char winnerOf(std::string_view result) {
    // result[1] and result[2] are read only after the length check. For example, "B+R" yields 'B',
    // while "W+S…", "B" or "" yield 0.
    if (result.size() < 3 || result[1] != '+' || result[2] == 'S') return 0;
    return result[0] == 'B' || result[0] == 'W' ? result[0] : 0;
}

// Reports a failure on stderr together with SQLite's latest error message for the connection.
void logError(sqlite3* db, const char* what) {
    std::fprintf(stderr, "storage: %s: %s\n", what, sqlite3_errmsg(db));
}

// The columns readListing reads, in its order, of game_records as `g`.
constexpr const char* kListingColumns =
    "g.key, g.black_name, g.white_name, g.black_rank, g.white_rank, g.result, g.ended_at";

// Indices follow kListingColumns; the queries that use it select exactly those columns first.
GameListing readListing(Statement& s) {
    GameListing g;
    g.key = static_cast<std::uint32_t>(s.integer(0));
    g.blackName = s.bytes(1);
    g.whiteName = s.bytes(2);
    g.blackRank = static_cast<int>(s.integer(3));
    g.whiteRank = static_cast<int>(s.integer(4));
    g.result = s.bytes(5);
    g.endedAt = s.integer(6);
    return g;
}

// A count or a limit as SQLite takes it.
std::int64_t boundCount(std::size_t n) {
    // Clamps a size_t to INT64_MAX so that a huge limit such as SIZE_MAX does not turn into a
    // negative LIMIT, which SQLite would read as no limit.
    return static_cast<std::int64_t>(std::min<std::size_t>(n, static_cast<std::size_t>(INT64_MAX)));
}

// A player's text kept in a table of its own, one row per account (table(account_id, column)):
// his introduction, his marks. The table and column are the program's, never a client's.
std::string accountText(sqlite3* db, const std::string& table, const std::string& column,
                        std::int64_t accountId) {
    // Only the table and column names are spliced into the SQL text; the account id is always a
    // bound parameter. With no row for the account the result is an empty string.
    std::string sql = "SELECT ";
    sql += column;
    sql += " FROM ";
    sql += table;
    sql += " WHERE account_id = ?1";
    Statement s(db, sql.c_str());
    s.bind(1, accountId);
    return s.step() == SQLITE_ROW ? s.bytes(0) : std::string();
}

// Upserts the one row per account: it inserts on first use and otherwise overwrites just that
// column. The text is stored as a blob.
bool setAccountText(sqlite3* db, const std::string& table, const std::string& column,
                    std::int64_t accountId, std::string_view text) {
    std::string sql = "INSERT INTO ";
    sql += table;
    sql += " (account_id, ";
    sql += column;
    sql += ") VALUES (?1, ?2) ON CONFLICT (account_id) DO UPDATE SET ";
    sql += column;
    sql += " = excluded.";
    sql += column;
    Statement s(db, sql.c_str());
    s.bind(1, accountId).bindBlob(2, text);
    if (s.run()) return true;
    std::string what = "store ";
    what += table;
    logError(db, what.c_str());
    return false;
}

}  // namespace

// Returns a ready store or nullptr with a reason in `error`.
std::unique_ptr<SqliteStorage> SqliteStorage::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    // SQLITE_OPEN_FULLMUTEX opens the connection in serialized mode. mutex_ still groups each
    // method's several statements and transactions.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 usually hands back a handle even when it fails, and its message is read
        // before the close. A null handle means SQLite could not allocate one at all.
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    // From here the unique_ptr owns db. Every early return below closes it through the destructor.
    std::unique_ptr<SqliteStorage> storage(new SqliteStorage(db));
    // A writer blocked by another connection retries for up to 5000 ms before reporting
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    // WAL lets readers go on while a write commits; FULL makes every commit durable.
    if (!storage->exec("PRAGMA journal_mode=WAL") || !storage->exec("PRAGMA synchronous=FULL") ||
        !storage->exec("PRAGMA foreign_keys=ON")) {
        // The message is taken while db is still open. Returning destroys storage and closes the
        // connection.
        error = path + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    // migrate runs before the pointer is handed out, so it can use the connection without the
    // lock.
    if (!storage->migrate(error)) return nullptr;
    return storage;
}

// Pending view counts are written before the connection closes; any that fail to write are lost
// with the object.
SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard lock(mutex_);
        flushViews();
    }
    sqlite3_close(db_);
}

// Writes the buffered topic view counts now, under the lock.
void SqliteStorage::flush() {
    std::lock_guard lock(mutex_);
    flushViews();
}

// SQLite's error text is freed at once. Callers that want a reason read sqlite3_errmsg right after
// the failure instead.
bool SqliteStorage::exec(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Reads the single row of schema_version; an empty table, as in a new database, counts as version
// 0.
int SqliteStorage::versionUnlocked() {
    Statement s(db_, "SELECT version FROM schema_version");
    return s.step() == SQLITE_ROW ? static_cast<int>(s.integer(0)) : 0;
}

int SqliteStorage::schemaVersion() {
    std::lock_guard lock(mutex_);
    return versionUnlocked();
}

// Brings the schema up to the number of migrations this build knows. Migration i, counting from 0,
// turns version i into version i+1. For example, a database at 2 with 4 migrations known runs
// entries 2 and 3 and records 3, then 4.
bool SqliteStorage::migrate(std::string& error) {
    if (!exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
        error = std::string("not a usable database: ") + sqlite3_errmsg(db_);
        return false;
    }
    const auto migrations = sqliteMigrations();
    const int known = static_cast<int>(migrations.size());
    int version = versionUnlocked();
    // A database written by a newer server is refused rather than opened with a schema this code
    // does not know.
    if (version > known) {
        error = "the database has schema version " + std::to_string(version) +
                ", newer than this server's " + std::to_string(known);
        return false;
    }
    for (; version < known; ++version) {
        const std::string sql = std::string(migrations[static_cast<std::size_t>(version)]);
        // Replaces the one version row rather than updating it, so it also works when the table
        // starts empty.
        const std::string record =
            "DELETE FROM schema_version; INSERT INTO schema_version "
            "VALUES (" +
            std::to_string(version + 1) + ");";
        // Each migration and its version record share one transaction. After a failure the
        // recorded version still matches the SQL applied, and the next start resumes at the failed
        // step.
        if (!exec("BEGIN IMMEDIATE")) {
            error = std::string("cannot start migration: ") + sqlite3_errmsg(db_);
            return false;
        }
        if (!exec(sql.c_str()) || !exec(record.c_str()) || !exec("COMMIT")) {
            // The error text is taken before ROLLBACK, which would replace SQLite's latest
            // message.
            error = "migration " + std::to_string(version + 1) + " failed: " + sqlite3_errmsg(db_);
            exec("ROLLBACK");
            return false;
        }
    }
    return true;
}

// Empty when no account has exactly this name. The name is bound as a blob here and in
// createAccount, and SQLite never compares a TEXT value equal to a BLOB, so both must keep the
// same kind.
std::optional<Account> SqliteStorage::findAccount(std::string_view name) {
    std::lock_guard lock(mutex_);
    const std::string sql =
        std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE name = ?1";
    Statement s(db_, sql.c_str());
    s.bindBlob(1, name);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return readAccount(s);
}

// Every stored name, in no particular order.
std::vector<std::string> SqliteStorage::accountNames() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT name FROM accounts");
    std::vector<std::string> names;
    while (s.step() == SQLITE_ROW) names.push_back(s.bytes(0));
    return names;
}

// Creates the account and its mail box topic together. The returned copy carries the new id and
// homeTopicId.
std::optional<Account> SqliteStorage::createAccount(const Account& account) {
    std::lock_guard lock(mutex_);
    if (!exec("BEGIN IMMEDIATE")) return std::nullopt;
    Account created = account;
    {
        // Reserves a topic id from the 'topic' counter, the same one addTopic draws from, so mail
        // boxes and topics never share an id. If the counter row is missing, no row comes back and
        // the transaction is rolled back.
        Statement next(db_,
                       "UPDATE counters SET next_value = next_value + 1 WHERE name = 'topic' "
                       "RETURNING next_value - 1");
        if (next.step() != SQLITE_ROW) {
            exec("ROLLBACK");
            return std::nullopt;
        }
        // The block finalises the counter statement before the later statements and the COMMIT
        // run.
        created.homeTopicId = static_cast<std::uint32_t>(next.integer(0));
    }
    Statement insert(db_,
                     "INSERT INTO accounts (name, password_hash, account_class, language_id, "
                     "privilege, rank_code, user_type, px_code, wins, losses, promotion_index, "
                     "ranking, tag_number, home_topic_id, created_at, play_wish) VALUES "
                     "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
    insert.bindBlob(1, created.name)
        .bindText(2, created.passwordHash)
        .bindText(3, std::string(1, created.accountClass))
        .bind(4, created.languageId)
        .bind(5, created.privilege)
        .bind(6, created.rankCode)
        .bindText(7, std::string(1, created.userType))
        .bind(8, created.pxCode)
        .bind(9, created.wins)
        .bind(10, created.losses)
        .bind(11, created.promotionIndex)
        .bind(12, created.ranking)
        .bind(13, created.tagNumber)
        .bind(14, created.homeTopicId)
        .bind(15, unixSecondsNow())
        .bindText(16, std::string(1, created.playWish));
    // Fails, for example, when a constraint on accounts rejects the row. The counter increment is
    // rolled back with it.
    if (!insert.run()) {
        exec("ROLLBACK");
        return std::nullopt;
    }
    // Read right after the account insert, before the mail box insert changes the last rowid.
    created.id = sqlite3_last_insert_rowid(db_);
    // The account's mail box, "我的信箱" (units, high byte first).
    Statement box(db_,
                  "INSERT INTO topics (id, parent_id, position, owner, title, flags, posted_at) "
                  "VALUES (?1, 0, 0, ?2, X'621176844FE17BB1', ?3, ?4)");
    // The mail box is a topic with parent 0 and position 0, owned by the new name and marked with
    // kTopicMailFlag.
    box.bind(1, created.homeTopicId)
        .bindBlob(2, created.name)
        .bind(3, kTopicMailFlag)
        .bind(4, unixSecondsNow());
    if (!box.run()) {
        logError(db_, "create mail box");
        exec("ROLLBACK");
        return std::nullopt;
    }
    if (!exec("COMMIT")) {
        logError(db_, "create account");
        exec("ROLLBACK");
        return std::nullopt;
    }
    return created;
}

// Writes every field except id, name, home_topic_id and creation time. Returns false when no
// account has a.id.
bool SqliteStorage::updateAccount(const Account& a) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "UPDATE accounts SET password_hash = ?2, account_class = ?3, language_id = ?4, "
                "privilege = ?5, rank_code = ?6, user_type = ?7, px_code = ?8, wins = ?9, "
                "losses = ?10, promotion_index = ?11, ranking = ?12, tag_number = ?13, "
                "play_wish = ?14 WHERE id = ?1");
    s.bind(1, a.id)
        .bindText(2, a.passwordHash)
        .bindText(3, std::string(1, a.accountClass))
        .bind(4, a.languageId)
        .bind(5, a.privilege)
        .bind(6, a.rankCode)
        .bindText(7, std::string(1, a.userType))
        .bind(8, a.pxCode)
        .bind(9, a.wins)
        .bind(10, a.losses)
        .bind(11, a.promotionIndex)
        .bind(12, a.ranking)
        .bind(13, a.tagNumber)
        .bindText(14, std::string(1, a.playWish));
    if (s.run()) return true;
    logError(db_, "update account");
    return false;
}

// The setters below each change one column of one account and return false when the id matches no
// row.
bool SqliteStorage::setPasswordHash(std::int64_t accountId, std::string_view hash) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET password_hash = ?2 WHERE id = ?1");
    s.bind(1, accountId).bindText(2, hash);
    if (s.run()) return true;
    logError(db_, "set password");
    return false;
}

bool SqliteStorage::setLanguageId(std::int64_t accountId, std::uint32_t languageId) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET language_id = ?2 WHERE id = ?1");
    s.bind(1, accountId).bind(2, languageId);
    return s.run();
}

bool SqliteStorage::setRankCode(std::int64_t accountId, int rankCode) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET rank_code = ?2 WHERE id = ?1");
    s.bind(1, accountId).bind(2, rankCode);
    if (s.run()) return true;
    logError(db_, "set rank");
    return false;
}

bool SqliteStorage::setPlayWish(std::int64_t accountId, char playWish) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET play_wish = ?2 WHERE id = ?1");
    s.bind(1, accountId).bindText(2, std::string(1, playWish));
    if (s.run()) return true;
    logError(db_, "set willingness");
    return false;
}

bool SqliteStorage::setPrivilege(std::int64_t accountId, int privilege) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET privilege = ?2 WHERE id = ?1");
    s.bind(1, accountId).bind(2, privilege);
    if (s.run()) return true;
    logError(db_, "set privilege");
    return false;
}

// The list is returned as stored bytes; an account without one gets an empty string.
std::string SqliteStorage::nameList(std::int64_t accountId, NameList which) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT units FROM name_lists WHERE account_id = ?1 AND kind = ?2");
    s.bind(1, accountId).bind(2, static_cast<int>(which));
    return s.step() == SQLITE_ROW ? s.bytes(0) : std::string();
}

// Inserts the (account, kind) row or replaces its units.
bool SqliteStorage::setNameList(std::int64_t accountId, NameList which, std::string_view units) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO name_lists (account_id, kind, units) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (account_id, kind) DO UPDATE SET units = excluded.units");
    s.bind(1, accountId).bind(2, static_cast<int>(which)).bindBlob(3, units);
    if (s.run()) return true;
    logError(db_, "store name list");
    return false;
}

// Ranks, personal data, expulsions and introductions: what a player or an administrator
// changes of a record by a command of his own.

bool SqliteStorage::setRank(std::int64_t accountId, int rankCode, int promotionIndex) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET rank_code = ?2, promotion_index = ?3 WHERE id = ?1");
    s.bind(1, accountId).bind(2, rankCode).bind(3, promotionIndex);
    if (s.run()) return true;
    logError(db_, "set rank and promotion index");
    return false;
}

// Changes only the bits in mask and returns the new code. For example, px 1010, mask 0011 and bits
// 0001 give (1010 & ~0011) | 0001 = 1001.
std::optional<std::uint32_t> SqliteStorage::setPxCodeBits(std::int64_t accountId,
                                                          std::uint32_t mask, std::uint32_t bits) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "UPDATE accounts SET px_code = (px_code & ~?2) | ?3 WHERE id = ?1 "
                "RETURNING px_code");
    // bits is masked again here, so bits outside mask never reach the row.
    s.bind(1, accountId).bind(2, mask).bind(3, bits & mask);
    // No row back means no account with that id, or a failed statement.
    if (s.step() != SQLITE_ROW) {
        logError(db_, "set personal data");
        return std::nullopt;
    }
    const auto code = static_cast<std::uint32_t>(s.integer(0));
    // The row is written once the statement has run to its end.
    if (s.step() != SQLITE_DONE) {
        logError(db_, "set personal data");
        return std::nullopt;
    }
    return code;
}

// 0 when the account does not exist as well as when its stored value is 0.
std::int64_t SqliteStorage::barredUntil(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT barred_until FROM accounts WHERE id = ?1");
    s.bind(1, accountId);
    return s.step() == SQLITE_ROW ? s.integer(0) : 0;
}

// The value is stored as given; the caller decides what time it means.
bool SqliteStorage::setBarredUntil(std::int64_t accountId, std::int64_t secondsSince1970) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET barred_until = ?2 WHERE id = ?1");
    s.bind(1, accountId).bind(2, secondsSince1970);
    if (s.run()) return true;
    logError(db_, "set expulsion");
    return false;
}

// Bars on logins, by name and by address.

bool SqliteStorage::barName(std::string_view name) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO barred_names (name_key, name, barred_at) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (name_key) DO NOTHING");
    // The row is keyed by nameKey(name), so lookups and removal use the same key whatever form of
    // the name is passed. The name as given is kept for listing.
    s.bindBlob(1, nameKey(name)).bindBlob(2, name).bind(3, unixSecondsNow());
    if (s.step() == SQLITE_DONE) return true;
    logError(db_, "bar name");
    return false;
}

// False when the name was not barred.
bool SqliteStorage::unbarName(std::string_view name) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM barred_names WHERE name_key = ?1");
    s.bindBlob(1, nameKey(name));
    return s.run();
}

bool SqliteStorage::isNameBarred(std::string_view name) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT 1 FROM barred_names WHERE name_key = ?1");
    s.bindBlob(1, nameKey(name));
    return s.step() == SQLITE_ROW;
}

// Lists the names as they were given when barred, sorted by their bytes.
std::vector<std::string> SqliteStorage::barredNames() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT name FROM barred_names ORDER BY name");
    std::vector<std::string> names;
    while (s.step() == SQLITE_ROW) names.push_back(s.bytes(0));
    return names;
}

// Addresses are kept as text exactly as given; no form of normalising is applied here.
bool SqliteStorage::barAddress(std::string_view address) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO barred_addresses (address, barred_at) VALUES (?1, ?2) "
                "ON CONFLICT (address) DO NOTHING");
    s.bindText(1, address).bind(2, unixSecondsNow());
    if (s.step() == SQLITE_DONE) return true;
    logError(db_, "bar address");
    return false;
}

bool SqliteStorage::unbarAddress(std::string_view address) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM barred_addresses WHERE address = ?1");
    s.bindText(1, address);
    return s.run();
}

bool SqliteStorage::isAddressBarred(std::string_view address) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT 1 FROM barred_addresses WHERE address = ?1");
    s.bindText(1, address);
    return s.step() == SQLITE_ROW;
}

std::vector<std::string> SqliteStorage::barredAddresses() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT address FROM barred_addresses ORDER BY address");
    std::vector<std::string> addresses;
    while (s.step() == SQLITE_ROW) addresses.push_back(s.bytes(0));
    return addresses;
}

// Buffered views are written first, so the checkpoint carries them into the main file. TRUNCATE
// then empties the write-ahead log. The result is true only when both the checkpoint and the view
// flush succeeded.
bool SqliteStorage::checkpoint() {
    std::lock_guard lock(mutex_);
    flushViews();
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) logError(db_, "checkpoint");
    return rc == SQLITE_OK && unsavedViews_.empty();
}

// Introductions live in their own table, one row per account, with an empty string for none.
std::string SqliteStorage::introduction(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    return accountText(db_, "introductions", "units", accountId);
}

bool SqliteStorage::setIntroduction(std::int64_t accountId, std::string_view units) {
    std::lock_guard lock(mutex_);
    return setAccountText(db_, "introductions", "units", accountId, units);
}

// Counts a win or loss and moves the promotion index. Passing +6 or -6 resets the index to 0 and
// moves the rank one step within 101..133. For example, index 6 with rank 110 after a win gives
// index 0 and rank 111, while index -6 with rank 101 after a loss gives index 0 and rank 101.
Standing afterResult(Standing standing, bool won) {
    // Established amateur rank codes run from 101 (25k) to 133 (8d); 26k and the rest stay.
    constexpr int kLowestMovable = 101, kHighestReachable = 133;
    constexpr int kIndexLimit = 6;
    const int code = standing.rankCode;
    const bool movable = code >= kLowestMovable && code <= kHighestReachable;
    if (won) {
        ++standing.wins;
        if (++standing.promotionIndex <= kIndexLimit) return standing;
        // At the highest code a win keeps the index at the limit instead of wrapping to 0.
        if (code == kHighestReachable) {
            standing.promotionIndex = kIndexLimit;
            return standing;
        }
        standing.promotionIndex = 0;
        // Codes outside 101..133 still get their index reset but keep their rank.
        if (movable) ++standing.rankCode;
    } else {
        ++standing.losses;
        if (--standing.promotionIndex >= -kIndexLimit) return standing;
        standing.promotionIndex = 0;
        if (movable && code > kLowestMovable) --standing.rankCode;
    }
    return standing;
}

// Takes no lock; its callers hold mutex_ and an open transaction.
std::optional<Standing> SqliteStorage::readStanding(std::int64_t accountId) {
    Statement s(db_, "SELECT wins, losses, promotion_index, rank_code FROM accounts WHERE id = ?1");
    s.bind(1, accountId);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return Standing{static_cast<int>(s.integer(0)), static_cast<int>(s.integer(1)),
                    static_cast<int>(s.integer(2)), static_cast<int>(s.integer(3))};
}

// Reads, computes and writes in the caller's transaction, so no other write can come between the
// read and the update.
std::optional<Standing> SqliteStorage::applyResult(std::int64_t accountId, bool won) {
    const auto before = readStanding(accountId);
    if (!before) return std::nullopt;
    const Standing after = afterResult(*before, won);
    Statement s(db_,
                "UPDATE accounts SET wins = ?2, losses = ?3, promotion_index = ?4, "
                "rank_code = ?5 WHERE id = ?1");
    s.bind(1, accountId)
        .bind(2, after.wins)
        .bind(3, after.losses)
        .bind(4, after.promotionIndex)
        .bind(5, after.rankCode);
    if (!s.run()) return std::nullopt;
    return after;
}

// Updates both players for one result. For example, "B+R" with forWinner true and forLoser false
// applies a win to black and only reads white. A result without a winner, such as "B+S…" or "",
// only reads both. An unknown account makes the whole call fail.
std::optional<StoredGame> SqliteStorage::applyGameResult(std::int64_t blackId, std::int64_t whiteId,
                                                         std::string_view result, bool forWinner,
                                                         bool forLoser) {
    const char winner = winnerOf(result);
    StoredGame stored;
    stored.blackId = blackId;
    stored.whiteId = whiteId;
    for (const bool black : {true, false}) {
        const std::int64_t id = black ? blackId : whiteId;
        const bool won = winner == (black ? 'B' : 'W');
        const bool counts = winner != 0 && (won ? forWinner : forLoser);
        const auto standing = counts ? applyResult(id, won) : readStanding(id);
        if (!standing) return std::nullopt;
        (black ? stored.black : stored.white) = *standing;
    }
    return stored;
}

// Stores the finished game, links a resumed game to its earlier record, adds a judgement entry
// when the game carries counts, and applies the standings, all in one transaction.
std::optional<StoredGame> SqliteStorage::storeFinishedGame(const FinishedGame& game) {
    std::lock_guard lock(mutex_);
    if (!exec("BEGIN IMMEDIATE")) return std::nullopt;
    const auto fail = [this](const char* what) -> std::optional<StoredGame> {
        logError(db_, what);
        exec("ROLLBACK");
        return std::nullopt;
    };
    Statement insert(db_,
                     "INSERT INTO game_records (number, black_id, white_id, black_name, "
                     "white_name, black_rank, white_rank, result, score_flag, terms, game_type, "
                     "record, clocks, resumed_from, ended_at) VALUES "
                     "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    insert.bind(1, game.number)
        .bind(2, game.blackId)
        .bind(3, game.whiteId)
        .bindBlob(4, game.blackName)
        .bindBlob(5, game.whiteName)
        .bind(6, game.blackRank)
        .bind(7, game.whiteRank)
        .bindText(8, game.result)
        .bindText(9, std::string(1, game.scoreFlag))
        .bindBlob(10, game.terms)
        .bind(11, game.gameType)
        .bindBlob(12, game.record)
        .bindBlob(13, game.clocks)
        .bind(14, game.resumedFrom)
        .bind(15, game.endedAt);
    if (!insert.run()) return fail("store game record");
    // The record key is taken before any other insert changes the last rowid.
    const auto key = static_cast<std::uint32_t>(sqlite3_last_insert_rowid(db_));
    // A game resumed from an earlier record marks that record resumed. SQLITE_DONE rather than
    // run() lets a missing earlier record pass.
    if (game.resumedFrom != 0) {
        Statement mark(db_, "UPDATE game_records SET resumed = 1 WHERE key = ?1");
        mark.bind(1, game.resumedFrom);
        if (mark.step() != SQLITE_DONE) return fail("mark record resumed");
    }
    if (game.counts) {
        // The six texts are black's name, rank and count followed by white's. setJudgementPerson
        // later rewrites them three at a time.
        std::array<std::string, kJudgementTextCount> texts;
        texts[0] = game.blackName;
        texts[1] = rankCodeToText(static_cast<std::uint8_t>(game.blackRank));
        texts[2] = (*game.counts)[0];
        texts[3] = game.whiteName;
        texts[4] = rankCodeToText(static_cast<std::uint8_t>(game.whiteRank));
        texts[5] = (*game.counts)[1];
        Statement judgement(db_, "INSERT INTO judgements (record_key, texts) VALUES (?1, ?2)");
        judgement.bind(1, key).bindBlob(2, packTexts(texts));
        if (!judgement.run()) return fail("add judgement entry");
    }
    auto stored = applyGameResult(game.blackId, game.whiteId, game.result, game.countsForWinner,
                                  game.countsForLoser);
    if (!stored) return fail("apply game result");
    if (!exec("COMMIT")) return fail("commit game record");
    // The key is set after COMMIT; applyGameResult knows nothing of the record.
    stored->key = key;
    return stored;
}

// Returns up to limit record keys, newest first.
std::vector<std::uint32_t> SqliteStorage::latestDecidedGames(std::size_t limit) {
    std::lock_guard lock(mutex_);
    // Keys grow with every record stored: the newest come first along the key.
    Statement s(db_,
                "SELECT key FROM game_records WHERE result <> '' AND result NOT LIKE '_+S' "
                "ORDER BY key DESC LIMIT ?1");
    s.bind(1, boundCount(limit));
    std::vector<std::uint32_t> keys;
    while (s.step() == SQLITE_ROW) keys.push_back(static_cast<std::uint32_t>(s.integer(0)));
    return keys;
}

// Reads every stored column of one record; a blank score flag reads as '0'.
std::optional<FinishedGame> SqliteStorage::gameRecord(std::uint32_t key) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT number, black_id, white_id, black_name, white_name, black_rank, "
                "white_rank, result, score_flag, terms, game_type, record, clocks, "
                "resumed_from, resumed, ended_at FROM game_records WHERE key = ?1");
    s.bind(1, key);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    FinishedGame g;
    g.number = static_cast<std::uint16_t>(s.integer(0));
    g.blackId = s.integer(1);
    g.whiteId = s.integer(2);
    g.blackName = s.bytes(3);
    g.whiteName = s.bytes(4);
    g.blackRank = static_cast<int>(s.integer(5));
    g.whiteRank = static_cast<int>(s.integer(6));
    g.result = s.bytes(7);
    g.scoreFlag = s.letter(8, '0');
    g.terms = s.bytes(9);
    g.gameType = static_cast<std::uint16_t>(s.integer(10));
    g.record = s.bytes(11);
    g.clocks = s.bytes(12);
    g.resumedFrom = static_cast<std::uint32_t>(s.integer(13));
    g.resumed = s.integer(14) != 0;
    g.endedAt = s.integer(15);
    return g;
}

// Succeeds once only: the record must be unresumed and its result's second and third characters
// must be "+S". A second call, or a decided game, returns false.
bool SqliteStorage::markResumed(std::uint32_t key) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "UPDATE game_records SET resumed = 1 WHERE key = ?1 AND resumed = 0 AND "
                "substr(result, 2, 2) = '+S'");
    s.bind(1, key);
    return s.run();
}

// Every judgement entry in id order, with its texts unpacked.
std::vector<JudgementRow> SqliteStorage::judgements() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, record_key, texts FROM judgements ORDER BY id");
    std::vector<JudgementRow> rows;
    while (s.step() == SQLITE_ROW)
        rows.push_back(JudgementRow{static_cast<std::uint32_t>(s.integer(0)),
                                    static_cast<std::uint32_t>(s.integer(1)),
                                    unpackTexts(s.bytes(2))});
    return rows;
}

// Takes no lock, so setJudgementPerson can read inside its own transaction.
std::optional<JudgementRow> SqliteStorage::judgementUnlocked(std::uint32_t id) {
    Statement s(db_, "SELECT id, record_key, texts FROM judgements WHERE id = ?1");
    s.bind(1, id);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return JudgementRow{static_cast<std::uint32_t>(s.integer(0)),
                        static_cast<std::uint32_t>(s.integer(1)), unpackTexts(s.bytes(2))};
}

std::optional<JudgementRow> SqliteStorage::judgement(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    return judgementUnlocked(id);
}

// Rewrites one person's three texts of a judgement entry. For the verdict it also settles the game
// and applies the result to both players, all in one transaction.
std::optional<JudgementOutcome> SqliteStorage::setJudgementPerson(std::uint32_t id,
                                                                  JudgementPersonIndex person,
                                                                  std::string_view name,
                                                                  std::string_view rank,
                                                                  std::string_view result) {
    std::lock_guard lock(mutex_);
    if (!exec("BEGIN IMMEDIATE")) return std::nullopt;
    const auto fail = [this](const char* what) -> std::optional<JudgementOutcome> {
        logError(db_, what);
        exec("ROLLBACK");
        return std::nullopt;
    };
    auto row = judgementUnlocked(id);
    if (!row) {
        exec("ROLLBACK");
        return std::nullopt;
    }
    // Each person owns three consecutive texts, so person index 1 covers texts 3, 4 and 5. The
    // index times three plus two must stay below kJudgementTextCount.
    const auto first = static_cast<std::size_t>(3 * static_cast<int>(person));
    row->texts[first] = std::string(name);
    row->texts[first + 1] = std::string(rank);
    row->texts[first + 2] = std::string(result);
    Statement update(db_, "UPDATE judgements SET texts = ?2 WHERE id = ?1");
    update.bind(1, id).bindBlob(2, packTexts(row->texts));
    if (!update.run()) return fail("fill judgement");
    JudgementOutcome outcome{*row, std::nullopt};
    // The verdict overwrites the game record's result and counts for both winner and loser,
    // whatever the original game settings were.
    if (person == JudgementPersonIndex::Verdict) {
        Statement settle(db_,
                         "UPDATE game_records SET result = ?2 WHERE key = ?1 "
                         "RETURNING black_id, white_id");
        settle.bind(1, row->key).bindText(2, result);
        // RETURNING gives the players of the judged record. No row means the record is gone, and
        // the judgement change is rolled back.
        if (settle.step() != SQLITE_ROW) return fail("settle judged game");
        const std::int64_t blackId = settle.integer(0), whiteId = settle.integer(1);
        // As in setPxCodeBits, the statement must run to its end before its write is complete.
        if (settle.step() != SQLITE_DONE) return fail("settle judged game");
        outcome.settled = applyGameResult(blackId, whiteId, result, true, true);
        if (!outcome.settled) return fail("apply judged result");
        outcome.settled->key = row->key;
    }
    if (!exec("COMMIT")) return fail("commit judgement");
    return outcome;
}

std::optional<std::uint16_t> SqliteStorage::addBulletin(const Bulletin& bulletin) {
    std::lock_guard lock(mutex_);
    // The lowest free number: a deleted bulletin's number is used again, so that the numbers
    // stay within two bytes however often bulletins come and go.
    Statement free(db_,
                   "SELECT MIN(n) FROM (SELECT 1 AS n UNION ALL SELECT number + 1 FROM bulletins) "
                   "WHERE n NOT IN (SELECT number FROM bulletins)");
    if (free.step() != SQLITE_ROW) return std::nullopt;
    const std::int64_t number = free.integer(0);
    // Once 1..65535 are all taken the candidate is 65536 and the bulletin is refused.
    if (number > 0xFFFF) return std::nullopt;
    Statement s(db_,
                "INSERT INTO bulletins (number, kind, caption, address) VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, number)
        .bindText(2, std::string(1, bulletin.kind))
        .bindBlob(3, wideToUnits(bulletin.caption))
        .bindBlob(4, bulletin.address);
    if (!s.run()) {
        logError(db_, "add bulletin");
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(number);
}

// False when no bulletin has the number.
bool SqliteStorage::deleteBulletin(std::uint16_t number) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM bulletins WHERE number = ?1");
    s.bind(1, number);
    return s.run();
}

std::vector<Bulletin> SqliteStorage::bulletins() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT number, kind, caption, address FROM bulletins ORDER BY number");
    std::vector<Bulletin> found;
    while (s.step() == SQLITE_ROW)
        found.push_back(Bulletin{static_cast<std::uint16_t>(s.integer(0)), s.letter(1, ' '),
                                 unitsToWide(s.bytes(2)), s.bytes(3)});
    return found;
}

// The lobby message is a single row with id 1; empty when none was ever set.
std::string SqliteStorage::lobbyBulletin() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT message FROM lobby_bulletin WHERE id = 1");
    return s.step() == SQLITE_ROW ? s.bytes(0) : std::string();
}

bool SqliteStorage::setLobbyBulletin(std::string_view message) {
    std::lock_guard lock(mutex_);
    // INSERT OR REPLACE creates the row on first use and overwrites it afterwards.
    Statement s(db_, "INSERT OR REPLACE INTO lobby_bulletin (id, message) VALUES (1, ?1)");
    s.bindBlob(1, message);
    if (s.run()) return true;
    logError(db_, "set lobby bulletin");
    return false;
}

bool SqliteStorage::storeReport(const Report& report) {
    std::lock_guard lock(mutex_);
    Statement s(
        db_,
        "INSERT INTO reports (reporter_id, name, reason, reported_at) VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, report.reporterId)
        .bindBlob(2, report.name)
        .bindBlob(3, report.reason)
        .bind(4, report.at);
    if (s.run()) return true;
    logError(db_, "store report");
    return false;
}

// Every report in id order.
std::vector<Report> SqliteStorage::reports() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT reporter_id, name, reason, reported_at FROM reports ORDER BY id");
    std::vector<Report> found;
    while (s.step() == SQLITE_ROW)
        found.push_back(Report{s.integer(0), s.bytes(1), s.bytes(2), s.integer(3)});
    return found;
}

// Empty when the name has no row, which is distinct from a stored 0.
std::optional<std::int64_t> SqliteStorage::serverValue(std::string_view name) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT value FROM server_values WHERE name = ?1");
    s.bindText(1, name);
    if (s.step() == SQLITE_ROW) return s.integer(0);
    return std::nullopt;
}

bool SqliteStorage::setServerValue(std::string_view name, std::int64_t value) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT OR REPLACE INTO server_values (name, value) VALUES (?1, ?2)");
    s.bindText(1, name).bind(2, value);
    if (s.run()) return true;
    logError(db_, "set server value");
    return false;
}

// Adds delta and returns the new total. A missing name starts at delta: for example, 5 on a new
// name gives 5, then 3 more gives 8.
std::optional<std::int64_t> SqliteStorage::addToServerValue(std::string_view name,
                                                            std::int64_t delta) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "INSERT INTO server_values (name, value) VALUES (?1, ?2) ON CONFLICT(name) DO "
                "UPDATE SET value = value + ?2 RETURNING value");
    s.bindText(1, name).bind(2, delta);
    if (s.step() == SQLITE_ROW) return s.integer(0);
    logError(db_, "add to server value");
    return std::nullopt;
}

// Counts accounts whose creation time is at or after `at`.
std::int64_t SqliteStorage::accountsCreatedSince(std::int64_t at) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT count(*) FROM accounts WHERE created_at >= ?1");
    s.bind(1, at);
    return s.step() == SQLITE_ROW ? s.integer(0) : 0;
}

// Deletes the record and its judgement entries together, judgements first. A record with no
// judgement still goes, since only SQLITE_DONE is needed there. A missing record fails run() and
// rolls the judgement deletion back.
bool SqliteStorage::deleteGameRecord(std::uint32_t key) {
    std::lock_guard lock(mutex_);
    if (!exec("BEGIN IMMEDIATE")) return false;
    Statement judgement(db_, "DELETE FROM judgements WHERE record_key = ?1");
    judgement.bind(1, key);
    Statement game(db_, "DELETE FROM game_records WHERE key = ?1");
    game.bind(1, key);
    const bool judgementGone = judgement.step() == SQLITE_DONE;
    if (judgementGone && game.run() && exec("COMMIT")) return true;
    exec("ROLLBACK");
    return false;
}

// The kind is one character stored as text, and dailyNotes matches it the same way.
bool SqliteStorage::addDailyNote(char kind, std::int64_t at, std::string_view text) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO daily_notes (kind, at, text) VALUES (?1, ?2, ?3)");
    s.bindText(1, std::string_view(&kind, 1)).bind(2, at).bindBlob(3, text);
    if (s.run()) return true;
    logError(db_, "add daily note");
    return false;
}

// Notes of one kind at or after since, in insertion id order.
std::vector<std::string> SqliteStorage::dailyNotes(char kind, std::int64_t since) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT text FROM daily_notes WHERE kind = ?1 AND at >= ?2 ORDER BY id");
    s.bindText(1, std::string_view(&kind, 1)).bind(2, since);
    std::vector<std::string> found;
    while (s.step() == SQLITE_ROW) found.push_back(s.bytes(0));
    return found;
}

// A player's games come from the two indexes on (player, end): each side's keys in order, merged,
// without reading a table row until the page is chosen.
GamePage SqliteStorage::playerGames(std::int64_t accountId, std::size_t offset, std::size_t limit) {
    std::lock_guard lock(mutex_);
    GamePage page;
    {
        // UNION removes duplicates, so a game with the account on both sides counts once.
        Statement count(db_,
                        "SELECT count(*) FROM (SELECT key FROM game_records WHERE black_id = ?1 "
                        "UNION SELECT key FROM game_records WHERE white_id = ?1)");
        count.bind(1, accountId);
        if (count.step() != SQLITE_ROW) {
            logError(db_, "count games");
            return page;
        }
        // page.total is set even when the page itself stays empty.
        page.total = static_cast<std::size_t>(count.integer(0));
    }
    // An offset at or past the total returns the count with no games; a zero limit does the same.
    if (limit == 0 || offset >= page.total) return page;
    // The CTE picks the page from keys and end times alone. Only the chosen keys are joined back
    // for their columns. The key DESC tiebreak keeps paging stable among games with equal end
    // times.
    const std::string sql = std::string(
                                "WITH chosen(key, ended_at) AS ("
                                "SELECT key, ended_at FROM game_records WHERE black_id = ?1 "
                                "UNION SELECT key, ended_at FROM game_records WHERE white_id = ?1 "
                                "ORDER BY ended_at DESC, key DESC LIMIT ?2 OFFSET ?3) SELECT ") +
                            kListingColumns +
                            " FROM chosen JOIN game_records g ON g.key = chosen.key "
                            "ORDER BY chosen.ended_at DESC, chosen.key DESC";
    Statement s(db_, sql.c_str());
    s.bind(1, accountId).bind(2, boundCount(limit)).bind(3, boundCount(offset));
    while (s.step() == SQLITE_ROW) page.games.push_back(readListing(s));
    return page;
}

// Wins and losses against each opponent, counting only decided results ("B+" or "W+", not
// adjournments) and never games against oneself. For example, a black "B+R" and "W+5" plus a white
// "B+T" against the same opponent give 1 win and 2 losses. Opponents without an account row are
// dropped by the join.
std::vector<OpponentResults> SqliteStorage::opponentResults(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT a.name, a.rank_code, r.wins, r.losses FROM ("
                "SELECT opponent, sum(won) AS wins, count(*) - sum(won) AS losses FROM ("
                "SELECT white_id AS opponent, substr(result, 1, 1) = 'B' AS won, result "
                "FROM game_records WHERE black_id = ?1 AND white_id <> ?1 "
                "UNION ALL SELECT black_id, substr(result, 1, 1) = 'W', result "
                "FROM game_records WHERE white_id = ?1 AND black_id <> ?1) "
                "WHERE length(result) >= 3 AND substr(result, 1, 1) IN ('B', 'W') "
                "AND substr(result, 2, 1) = '+' AND substr(result, 3, 1) <> 'S' "
                "GROUP BY opponent) AS r JOIN accounts a ON a.id = r.opponent ORDER BY a.name");
    s.bind(1, accountId);
    std::vector<OpponentResults> found;
    while (s.step() == SQLITE_ROW)
        found.push_back(OpponentResults{s.bytes(0), static_cast<int>(s.integer(1)),
                                        static_cast<int>(s.integer(2)),
                                        static_cast<int>(s.integer(3))});
    return found;
}

// Games between the two accounts in either colour, newest first, at most limit.
std::vector<GameListing> SqliteStorage::gamesBetween(std::int64_t accountId,
                                                     std::int64_t opponentId, std::size_t limit) {
    std::lock_guard lock(mutex_);
    const std::string sql =
        std::string("SELECT ") + kListingColumns +
        " FROM game_records g WHERE (g.black_id = ?1 AND g.white_id = ?2) "
        "OR (g.black_id = ?2 AND g.white_id = ?1) ORDER BY g.ended_at DESC, g.key DESC LIMIT ?3";
    Statement s(db_, sql.c_str());
    s.bind(1, accountId).bind(2, opponentId).bind(3, boundCount(limit));
    std::vector<GameListing> found;
    while (s.step() == SQLITE_ROW) found.push_back(readListing(s));
    return found;
}

// Empty when the account does not exist.
std::optional<PlayerActivity> SqliteStorage::playerActivity(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT login_count, online_seconds, created_at, last_login_at FROM accounts "
                "WHERE id = ?1");
    s.bind(1, accountId);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return PlayerActivity{s.integer(0), s.integer(1), s.integer(2), s.integer(3)};
}

// Takes no lock and no transaction of its own; recordJoin and recordLeave call it inside theirs.
bool SqliteStorage::appendConnection(std::int64_t accountId, std::int64_t at, char kind) {
    Statement s(db_, "INSERT INTO connection_log (account_id, at, kind) VALUES (?1, ?2, ?3)");
    s.bind(1, accountId).bind(2, at).bindText(3, std::string(1, kind));
    return s.run();
}

// Counts the login, logs it and trims the account's connection log in one transaction.
bool SqliteStorage::recordJoin(std::int64_t accountId, std::int64_t at) {
    std::lock_guard lock(mutex_);
    if (!exec("BEGIN IMMEDIATE")) return false;
    Statement s(db_,
                "UPDATE accounts SET login_count = login_count + 1, last_login_at = ?2 "
                "WHERE id = ?1");
    s.bind(1, accountId).bind(2, at);
    // Reads the log's index from its newest end; fewer entries than kept delete nothing.
    Statement prune(db_,
                    "DELETE FROM connection_log WHERE account_id = ?1 AND id <= "
                    "(SELECT id FROM connection_log WHERE account_id = ?1 "
                    "ORDER BY id DESC LIMIT 1 OFFSET ?2)");
    prune.bind(1, accountId).bind(2, boundCount(kConnectionLogKept));
    // Pruning often deletes nothing: it succeeds when it runs to its end.
    if (!s.run() || !appendConnection(accountId, at, 'I') || prune.step() != SQLITE_DONE ||
        !exec("COMMIT")) {
        logError(db_, "record join");
        exec("ROLLBACK");
        return false;
    }
    return true;
}

bool SqliteStorage::recordLeave(std::int64_t accountId, std::int64_t at,
                                std::int64_t secondsOnLine) {
    std::lock_guard lock(mutex_);
    if (!exec("BEGIN IMMEDIATE")) return false;
    Statement s(db_, "UPDATE accounts SET online_seconds = online_seconds + ?2 WHERE id = ?1");
    // A negative duration is counted as 0, so online time never goes down.
    s.bind(1, accountId).bind(2, std::max<std::int64_t>(secondsOnLine, 0));
    if (!s.run() || !appendConnection(accountId, at, 'O') || !exec("COMMIT")) {
        logError(db_, "record leave");
        exec("ROLLBACK");
        return false;
    }
    return true;
}

// The newest `latest` entries are picked by id descending and then returned oldest first; a blank
// kind reads as '?'.
std::vector<ConnectionEntry> SqliteStorage::connectionLog(std::int64_t accountId,
                                                          std::size_t latest) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT at, kind FROM (SELECT id, at, kind FROM connection_log "
                "WHERE account_id = ?1 ORDER BY id DESC LIMIT ?2) ORDER BY id");
    s.bind(1, accountId).bind(2, boundCount(latest));
    std::vector<ConnectionEntry> found;
    while (s.step() == SQLITE_ROW) found.push_back(ConnectionEntry{s.integer(0), s.letter(1, '?')});
    return found;
}

// Marks use the same one-row-per-account scheme as introductions.
std::string SqliteStorage::marks(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    return accountText(db_, "marks", "marks", accountId);
}

bool SqliteStorage::setMarks(std::int64_t accountId, std::string_view marks) {
    std::lock_guard lock(mutex_);
    return setAccountText(db_, "marks", "marks", accountId, marks);
}

namespace {

// Column order for readTopicHeader, indices 0 to 6; topic() reads its extra columns from index 7.
constexpr const char* kTopicHeader = "id, parent_id, owner, title, flags, views, posted_at";

TopicNode readTopicHeader(Statement& s) {
    TopicNode n;
    n.id = static_cast<std::uint32_t>(s.integer(0));
    n.parentId = static_cast<std::uint32_t>(s.integer(1));
    n.owner = s.bytes(2);
    n.title = s.bytes(3);
    n.flags = static_cast<std::uint32_t>(s.integer(4));
    n.views = static_cast<std::uint32_t>(s.integer(5));
    n.postedAt = s.integer(6);
    return n;
}

// Takes no lock; used by locked methods to check that a node exists and to walk upward.
std::optional<TopicNode> topicHeader(sqlite3* db, std::uint32_t id) {
    Statement s(db, (std::string("SELECT ") + kTopicHeader + " FROM topics WHERE id = ?1").c_str());
    s.bind(1, id);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return readTopicHeader(s);
}

// Returns the node and its ancestors, nearest first. For example, 7 → 3 → 1 → 0 gives [7, 3, 1].
// The walk ends at parent 0 or a missing node, so a result whose last node has a nonzero parent
// points to a gap.
std::vector<TopicNode> lineageOf(sqlite3* db, std::uint32_t id) {
    std::vector<TopicNode> lineage;
    // Deeper than this the tree is broken (a loop); the walk stops there.
    constexpr std::size_t kDeepest = 100000;
    while (id != 0 && lineage.size() < kDeepest) {
        auto node = topicHeader(db, id);
        if (!node) break;
        id = node->parentId;
        lineage.push_back(std::move(*node));
    }
    return lineage;
}

// The position a new first child of the parent takes.
std::int64_t firstPosition(sqlite3* db, std::uint32_t parentId) {
    // One below the lowest sibling, so the new node sorts first. For example, positions {0, 1, 2}
    // give -1, and no children gives 0; positions may therefore be negative.
    Statement s(db, "SELECT COALESCE(MIN(position) - 1, 0) FROM topics WHERE parent_id = ?1");
    s.bind(1, parentId);
    return s.step() == SQLITE_ROW ? s.integer(0) : 0;
}

}  // namespace

// The whole node, including its body and attached texts; empty when the id is unknown.
std::optional<TopicNode> SqliteStorage::topic(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string("SELECT ") + kTopicHeader +
                      ", body, sgf, web, extra1, extra2 FROM topics WHERE id = ?1")
                         .c_str());
    s.bind(1, id);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    TopicNode n = readTopicHeader(s);
    n.body = s.bytes(7);
    n.sgf = s.bytes(8);
    n.web = s.bytes(9);
    n.extra1 = s.bytes(10);
    n.extra2 = s.bytes(11);
    return n;
}

std::vector<TopicNode> SqliteStorage::topicLineage(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    return lineageOf(db_, id);
}

// At most limit children of the node, in position order.
std::vector<TopicNode> SqliteStorage::topicChildren(std::uint32_t id, std::size_t limit) {
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string("SELECT ") + kTopicHeader +
                      " FROM topics WHERE parent_id = ?1 ORDER BY position LIMIT ?2")
                         .c_str());
    s.bind(1, id).bind(2, static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
    std::vector<TopicNode> children;
    // The root and the mail boxes have parent 0 but are nobody's children.
    if (id == 0) return children;
    while (s.step() == SQLITE_ROW) children.push_back(readTopicHeader(s));
    return children;
}

// Adds the node as the first child of an existing parent and returns its new id. Parent 0 is
// refused, so nothing new joins the mail boxes and root at that level.
std::optional<std::uint32_t> SqliteStorage::addTopic(const TopicNode& node) {
    std::lock_guard lock(mutex_);
    if (node.parentId == 0 || !exec("BEGIN IMMEDIATE")) return std::nullopt;
    auto fail = [this] {
        logError(db_, "add topic");
        exec("ROLLBACK");
        return std::nullopt;
    };
    if (!topicHeader(db_, node.parentId)) {
        exec("ROLLBACK");
        return std::nullopt;
    }
    std::uint32_t id = 0;
    {
        // The id comes from the same counter createAccount uses for mail boxes.
        Statement next(db_,
                       "UPDATE counters SET next_value = next_value + 1 WHERE name = 'topic' "
                       "RETURNING next_value - 1");
        if (next.step() != SQLITE_ROW) return fail();
        id = static_cast<std::uint32_t>(next.integer(0));
    }
    Statement insert(db_,
                     "INSERT INTO topics (id, parent_id, position, owner, title, flags, views, "
                     "posted_at, body, sgf, web, extra1, extra2) VALUES "
                     "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    insert.bind(1, id)
        .bind(2, node.parentId)
        .bind(3, firstPosition(db_, node.parentId))
        .bindBlob(4, node.owner)
        .bindBlob(5, node.title)
        .bind(6, node.flags)
        .bind(7, node.views)
        .bind(8, node.postedAt)
        .bindBlob(9, node.body)
        .bindBlob(10, node.sgf)
        .bindBlob(11, node.web)
        .bindBlob(12, node.extra1)
        .bindBlob(13, node.extra2);
    // The node's own id and position fields are ignored; the counter and firstPosition supply
    // them.
    if (!insert.run() || !exec("COMMIT")) return fail();
    return id;
}

namespace {

// Matches ?1 and every node below it, following parent_id downward. Callers prepend it to a DELETE
// or SELECT.
constexpr const char* kSubtree =
    "WITH RECURSIVE subtree(id) AS (SELECT ?1 UNION ALL "
    "SELECT t.id FROM topics t JOIN subtree ON t.parent_id = subtree.id) ";

}  // namespace

// Removes the node together with its whole subtree. False for id 0 or an id that matches nothing.
bool SqliteStorage::deleteTopic(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    if (id == 0) return false;
    Statement s(db_, (std::string(kSubtree) + "DELETE FROM topics WHERE id IN subtree").c_str());
    s.bind(1, id);
    if (s.run()) return true;
    logError(db_, "delete topic");
    return false;
}

// Empties the node's subtree but keeps the node. It returns the ids of the former direct children
// in position order, or an empty list when there were none.
std::optional<std::vector<std::uint32_t>> SqliteStorage::deleteTopicChildren(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    if (id == 0 || !exec("BEGIN IMMEDIATE")) return std::nullopt;
    if (!topicHeader(db_, id)) {
        exec("ROLLBACK");
        return std::nullopt;
    }
    std::vector<std::uint32_t> children;
    {
        Statement s(db_, "SELECT id FROM topics WHERE parent_id = ?1 ORDER BY position");
        s.bind(1, id);
        while (s.step() == SQLITE_ROW) children.push_back(static_cast<std::uint32_t>(s.integer(0)));
    }
    Statement s(
        db_,
        (std::string(kSubtree) + "DELETE FROM topics WHERE id IN subtree AND id != ?1").c_str());
    s.bind(1, id);
    if (s.step() != SQLITE_DONE || !exec("COMMIT")) {
        logError(db_, "clear topic");
        exec("ROLLBACK");
        return std::nullopt;
    }
    return children;
}

// True when any node strictly below id has at least one of the flag bits set; the node itself is
// not checked.
bool SqliteStorage::topicBelowHasMode(std::uint32_t id, std::uint32_t flags) {
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string(kSubtree) +
                      "SELECT 1 FROM topics WHERE id IN subtree AND id != ?1 AND (flags & ?2) != 0 "
                      "LIMIT 1")
                         .c_str());
    s.bind(1, id).bind(2, flags);
    return s.step() == SQLITE_ROW;
}

// Moves the node, with its subtree, under parentId: before sibling `before` when given, otherwise
// as the first child.
bool SqliteStorage::moveTopic(std::uint32_t id, std::uint32_t parentId,
                              std::optional<std::uint32_t> before) {
    std::lock_guard lock(mutex_);
    if (id == 0 || parentId == 0 || !exec("BEGIN IMMEDIATE")) return false;
    auto refuse = [this] {
        exec("ROLLBACK");
        return false;
    };
    const auto moved = topicHeader(db_, id);
    // An empty lineage means the parent does not exist.
    const std::vector<TopicNode> target = lineageOf(db_, parentId);
    if (!moved || target.empty()) return refuse();
    // Below itself the node would leave the tree.
    for (const TopicNode& n : target)
        if (n.id == id) return refuse();
    std::int64_t position = 0;
    if (before) {
        // `before` must already be a child of the new parent and not the node being moved.
        Statement at(db_, "SELECT position FROM topics WHERE id = ?1 AND parent_id = ?2");
        at.bind(1, *before).bind(2, parentId);
        if (*before == id || at.step() != SQLITE_ROW) return refuse();
        position = at.integer(0);
        // Makes room by moving the sibling and all later ones up by one. For example, A 0, B 1, C
        // 2 with D moved before B gives B 2, C 3 and D 1.
        Statement shift(db_,
                        "UPDATE topics SET position = position + 1 "
                        "WHERE parent_id = ?1 AND position >= ?2 AND id != ?3");
        shift.bind(1, parentId).bind(2, position).bind(3, id);
        if (shift.step() != SQLITE_DONE) return refuse();
    } else {
        position = firstPosition(db_, parentId);
    }
    // Fails through run() when the node vanished; refuse then rolls back the shift too.
    Statement move(db_, "UPDATE topics SET parent_id = ?2, position = ?3 WHERE id = ?1");
    move.bind(1, id).bind(2, parentId).bind(3, position);
    if (!move.run() || !exec("COMMIT")) {
        logError(db_, "move topic");
        return refuse();
    }
    return true;
}

// Rewrites the editable fields only. Parent, position, views, posting time and extra1/extra2 are
// left untouched.
bool SqliteStorage::updateTopic(const TopicNode& node) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "UPDATE topics SET owner = ?2, title = ?3, flags = ?4, body = ?5, sgf = ?6, "
                "web = ?7 WHERE id = ?1");
    s.bind(1, node.id)
        .bindBlob(2, node.owner)
        .bindBlob(3, node.title)
        .bind(4, node.flags)
        .bindBlob(5, node.body)
        .bindBlob(6, node.sgf)
        .bindBlob(7, node.web);
    return s.run();
}

// Empties the body of every node with exactly this title and returns how many changed. Bodies
// already empty are skipped, so they are not counted.
std::optional<std::size_t> SqliteStorage::clearTopicBodies(std::string_view titleUnits) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE topics SET body = X'' WHERE title = ?1 AND body <> X''");
    s.bindBlob(1, titleUnits);
    if (s.step() != SQLITE_DONE) return std::nullopt;
    return static_cast<std::size_t>(sqlite3_changes(db_));
}

// Counts one view in memory and returns the stored count plus the unsaved ones. For example, 10
// stored and 2 unsaved returns 12. An unknown id counts nothing.
std::optional<std::uint32_t> SqliteStorage::countTopicView(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT views FROM topics WHERE id = ?1");
    s.bind(1, id);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    const auto stored = static_cast<std::uint32_t>(s.integer(0));
    // Both values are read before any flush below. The sum stays correct even though the flush
    // moves the unsaved count into the row.
    const std::uint32_t unsaved = ++unsavedViews_[id];
    const auto now = std::chrono::steady_clock::now();
    // The timer starts when the first node enters an empty buffer, so kUnsavedViewTime is measured
    // from the oldest unsaved view.
    if (unsavedViews_.size() == 1) viewsSince_ = now;
    if (unsavedViews_.size() >= kUnsavedViewNodes || now - viewsSince_ >= kUnsavedViewTime)
        flushViews();
    return stored + unsaved;
}

// The caller holds mutex_. All counts are written in one transaction, and the buffer is cleared
// only after COMMIT. After any failure the counts stay buffered for the next flush.
void SqliteStorage::flushViews() {
    if (unsavedViews_.empty() || !exec("BEGIN IMMEDIATE")) return;
    for (const auto& [id, views] : unsavedViews_) {
        Statement add(db_, "UPDATE topics SET views = views + ?2 WHERE id = ?1");
        add.bind(1, id).bind(2, views);
        if (add.step() != SQLITE_DONE) {
            logError(db_, "count topic views");
            exec("ROLLBACK");
            return;
        }
    }
    if (!exec("COMMIT")) {
        logError(db_, "count topic views");
        exec("ROLLBACK");
        return;
    }
    unsavedViews_.clear();
}

// Sets the masked flag bits of every node strictly below id. It returns only the nodes whose flags
// actually changed. For example, flags 0110, mask 0011 and bits 0001 give 0101.
std::optional<std::vector<TopicModeChange>> SqliteStorage::resetTopicModes(std::uint32_t id,
                                                                           std::uint32_t mask,
                                                                           std::uint32_t bits) {
    std::lock_guard lock(mutex_);
    if (id == 0 || !exec("BEGIN IMMEDIATE")) return std::nullopt;
    if (!topicHeader(db_, id)) {
        exec("ROLLBACK");
        return std::nullopt;
    }
    std::vector<TopicModeChange> changes;
    {
        // The scan is finalised at the end of this block, before the updates rewrite the rows it
        // read.
        Statement s(db_, (std::string(kSubtree) +
                          "SELECT t.id, t.flags FROM topics t JOIN subtree ON t.id = subtree.id "
                          "WHERE t.id != ?1")
                             .c_str());
        s.bind(1, id);
        while (s.step() == SQLITE_ROW) {
            const auto flags = static_cast<std::uint32_t>(s.integer(1));
            const std::uint32_t now = (flags & ~mask) | (bits & mask);
            if (now != flags) changes.push_back({static_cast<std::uint32_t>(s.integer(0)), now});
        }
    }
    for (const TopicModeChange& c : changes) {
        Statement u(db_, "UPDATE topics SET flags = ?2 WHERE id = ?1");
        u.bind(1, c.id).bind(2, c.flags);
        if (!u.run()) {
            logError(db_, "reset topic modes");
            exec("ROLLBACK");
            return std::nullopt;
        }
    }
    if (!exec("COMMIT")) {
        exec("ROLLBACK");
        return std::nullopt;
    }
    return changes;
}

// Names in stored position order; empty for a topic with no members.
std::vector<std::string> SqliteStorage::topicMembers(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT name FROM topic_members WHERE topic_id = ?1 ORDER BY position");
    s.bind(1, id);
    std::vector<std::string> names;
    while (s.step() == SQLITE_ROW) names.push_back(s.bytes(0));
    return names;
}

// Replaces the whole member list of an existing topic, with each name's index as its position.
bool SqliteStorage::setTopicMembers(std::uint32_t id, const std::vector<std::string>& names) {
    std::lock_guard lock(mutex_);
    if (!exec("BEGIN IMMEDIATE")) return false;
    auto fail = [this] {
        logError(db_, "set topic members");
        exec("ROLLBACK");
        return false;
    };
    if (!topicHeader(db_, id)) {
        exec("ROLLBACK");
        return false;
    }
    Statement clear(db_, "DELETE FROM topic_members WHERE topic_id = ?1");
    clear.bind(1, id);
    if (clear.step() != SQLITE_DONE) return fail();
    for (std::size_t i = 0; i < names.size(); ++i) {
        Statement add(db_,
                      "INSERT INTO topic_members (topic_id, position, name) VALUES (?1, ?2, ?3)");
        add.bind(1, id).bind(2, static_cast<std::int64_t>(i)).bindBlob(3, names[i]);
        if (!add.run()) return fail();
    }
    return exec("COMMIT") || fail();
}

// Empty when no poll is open; options come in position order with their vote counts.
std::optional<StoredPoll> SqliteStorage::poll() {
    std::lock_guard lock(mutex_);
    Statement q(db_, "SELECT question FROM poll WHERE id = 1");
    if (q.step() != SQLITE_ROW) return std::nullopt;
    StoredPoll p;
    p.question = q.bytes(0);
    Statement o(db_, "SELECT text, votes FROM poll_options ORDER BY position");
    while (o.step() == SQLITE_ROW)
        p.options.emplace_back(o.bytes(0), static_cast<std::uint32_t>(o.integer(1)));
    return p;
}

// Replaces any earlier poll, its options and its votes. Every option starts at 0 votes whatever
// counts the argument holds.
bool SqliteStorage::openPoll(const StoredPoll& poll) {
    std::lock_guard lock(mutex_);
    if (!exec("BEGIN IMMEDIATE")) return false;
    auto fail = [this] {
        logError(db_, "open poll");
        exec("ROLLBACK");
        return false;
    };
    if (!exec("DELETE FROM poll") || !exec("DELETE FROM poll_options") ||
        !exec("DELETE FROM poll_votes"))
        return fail();
    Statement q(db_, "INSERT INTO poll (id, question) VALUES (1, ?1)");
    q.bindBlob(1, poll.question);
    if (!q.run()) return fail();
    for (std::size_t i = 0; i < poll.options.size(); ++i) {
        Statement o(db_, "INSERT INTO poll_options (position, text, votes) VALUES (?1, ?2, 0)");
        o.bind(1, static_cast<std::int64_t>(i)).bindBlob(2, poll.options[i].first);
        if (!o.run()) return fail();
    }
    // Clears kVotedBit on every account, so everyone may vote in the new poll.
    Statement voted(db_, "UPDATE accounts SET px_code = px_code & ~?1");
    voted.bind(1, kVotedBit);
    if (voted.step() != SQLITE_DONE) return fail();
    return exec("COMMIT") || fail();
}

// Checks run in order: the option must exist, then the account must not have voted already. Each
// refusal rolls the transaction back.
VoteOutcome SqliteStorage::castVote(std::int64_t accountId, std::size_t option) {
    std::lock_guard lock(mutex_);
    if (!exec("BEGIN IMMEDIATE")) return VoteOutcome::Failed;
    auto end = [this](VoteOutcome outcome) {
        exec("ROLLBACK");
        return outcome;
    };
    {
        Statement exists(db_, "SELECT 1 FROM poll_options WHERE position = ?1");
        exists.bind(1, static_cast<std::int64_t>(option));
        if (exists.step() != SQLITE_ROW) return end(VoteOutcome::NoSuchOption);
    }
    {
        // One vote row per account. DO NOTHING on a repeat leaves zero changes, which is how a
        // second vote is recognised.
        Statement vote(db_,
                       "INSERT INTO poll_votes (account_id, option) VALUES (?1, ?2) "
                       "ON CONFLICT (account_id) DO NOTHING");
        vote.bind(1, accountId).bind(2, static_cast<std::int64_t>(option));
        if (vote.step() != SQLITE_DONE) return end(VoteOutcome::Failed);
        if (sqlite3_changes(db_) == 0) return end(VoteOutcome::AlreadyVoted);
    }
    Statement count(db_, "UPDATE poll_options SET votes = votes + 1 WHERE position = ?1");
    count.bind(1, static_cast<std::int64_t>(option));
    // A counted vote raises the option's total and sets kVotedBit on the voter in the same
    // transaction as the vote row.
    Statement voted(db_, "UPDATE accounts SET px_code = px_code | ?2 WHERE id = ?1");
    voted.bind(1, accountId).bind(2, kVotedBit);
    if (!count.run() || !voted.run() || !exec("COMMIT")) {
        logError(db_, "vote");
        return end(VoteOutcome::Failed);
    }
    return VoteOutcome::Counted;
}

}  // namespace veld::server
