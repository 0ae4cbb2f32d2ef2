// A player's records ("QJA") on a well-used server: a SQLite store of 1,000 players and 100,000
// finished games, and the work of one request on the store's thread, timed call by call: the
// account found by name, one page of his games read through Storage, and the reply built.
// Reports the median and the 99th percentile of a call (aim: p99 under 10 ms), for the first
// page and for his last page (the deepest offset a client can reach): in wall time, and in the
// thread's CPU time, which a busy machine does not stretch.
//
// The accounts are created through Storage; the games are written in one transaction straight
// into the same file, as a server's years of storeFinishedGame would have left them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless/server_process.h"
#include "process_use.h"
#include "server/game/records.h"
#include "server/store/sqlite_storage.h"
#include "wire/messages/records.h"

namespace {

using namespace veld;
using namespace veld::server;

constexpr int kPlayers = 1000;
constexpr int kGames = 100000;

std::string playerName(int i) {
    std::string name = "p";
    name += std::to_string(10000 + i);
    return name;
}

// About a 200-move game as the server writes it.
std::string recordText(std::mt19937& random) {
    std::uniform_int_distribution<int> letter('a', 's');
    std::string sgf = "(;GM[1]FF[4]SZ[19]KM[6.5]PB[black]PW[white]RE[B+R]";
    for (int move = 0; move < 200; ++move) {
        sgf += move % 2 == 0 ? ";B[" : ";W[";
        sgf += static_cast<char>(letter(random));
        sgf += static_cast<char>(letter(random));
        sgf += ']';
    }
    sgf += ')';
    return sgf;
}

void fillGames(const std::string& path, const std::vector<std::int64_t>& ids) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO game_records (number, black_id, white_id, black_name, "
                       "white_name, black_rank, white_rank, result, score_flag, terms, "
                       "game_type, record, clocks, ended_at) VALUES "
                       "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '1', zeroblob(8), 0, ?9, x'', ?10)",
                       -1, &insert, nullptr);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> player(0, kPlayers - 1), rank(101, 133), result(0, 9);
    const char* const results[] = {"B+R", "W+R", "B+5.5", "W+0.5", "B+T",
                                   "W+T", "B+S", "E+R",   "",      "W+12.5"};
    std::int64_t endedAt = 1600000000;
    for (int g = 0; g < kGames; ++g) {
        const int black = player(random);
        int white = player(random);
        if (white == black) white = (white + 1) % kPlayers;
        const std::string blackName = playerName(black), whiteName = playerName(white);
        const std::string record = recordText(random);
        const char* const r = results[result(random)];
        endedAt += std::uniform_int_distribution<int>(0, 600)(random);
        sqlite3_bind_int(insert, 1, g % 65536);
        sqlite3_bind_int64(insert, 2, ids[static_cast<std::size_t>(black)]);
        sqlite3_bind_int64(insert, 3, ids[static_cast<std::size_t>(white)]);
        sqlite3_bind_blob(insert, 4, blackName.data(), static_cast<int>(blackName.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 5, whiteName.data(), static_cast<int>(whiteName.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 6, rank(random));
        sqlite3_bind_int(insert, 7, rank(random));
        sqlite3_bind_text(insert, 8, r, -1, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 9, record.data(), static_cast<int>(record.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 10, endedAt);
        if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The store, built once for every benchmark of the run.
struct Store {
    headless::TemporaryFolder folder;
    std::unique_ptr<SqliteStorage> storage;

    Store() {
        const std::string path = (folder.path() / "veld.db").string();
        std::string error;
        storage = SqliteStorage::open(path, error);
        if (!storage) throw std::runtime_error(error);
        std::vector<std::int64_t> ids;
        for (int i = 0; i < kPlayers; ++i) {
            Account a;
            a.name = playerName(i);
            a.passwordHash = "$argon2id$x";
            ids.push_back(storage->createAccount(a)->id);
        }
        storage.reset();
        fillGames(path, ids);
        storage = SqliteStorage::open(path, error);
        if (!storage) throw std::runtime_error(error);
    }
};

Store& store() {
    static Store s;
    return s;
}

// What the "QJA" handler asks of the store for one page, and the reply it builds.
std::string recordsReply(Storage& storage, const std::string& name, std::uint32_t page) {
    const auto account = storage.findAccount(name);
    GamePage found;
    if (account)
        found = storage.playerGames(account->id, std::size_t{page - 1} * kRecordsPerPage,
                                    kRecordsPerPage);
    wire::RecordsPage reply;
    reply.totalBytes = static_cast<std::uint32_t>(found.total * wire::GameRow::kBytes);
    reply.perPage = kRecordsPerPage;
    reply.page = page;
    reply.owner = name;
    for (const GameListing& g : found.games) reply.rows.push_back(gameRow(g, RowList::Records));
    return reply.encode();
}

// range(0): 0 the first page, 1 the player's last page.
void BM_RecordsPage(benchmark::State& state) {
    Storage& storage = *store().storage;
    const bool lastPage = state.range(0) == 1;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> player(0, kPlayers - 1);
    std::vector<double> millis, cpuMillis;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string name = playerName(player(random));
        std::uint32_t page = 1;
        if (lastPage) {
            const auto account = storage.findAccount(name);
            const std::size_t total = storage.playerGames(account->id, 0, 0).total;
            page = static_cast<std::uint32_t>(
                std::max<std::size_t>(1, (total + kRecordsPerPage - 1) / kRecordsPerPage));
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = bench::threadCpuMillis();
        const std::string reply = recordsReply(storage, name, page);
        cpuMillis.push_back(bench::threadCpuMillis() - cpuStart);
        const auto took = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(reply.data());
        bytes += reply.size();
        millis.push_back(std::chrono::duration<double, std::milli>(took).count());
    }
    if (millis.empty()) return;
    state.counters["p50_ms"] = bench::percentile(millis, 0.50);
    state.counters["p99_ms"] = bench::percentile(millis, 0.99);
    state.counters["p50_cpu_ms"] = bench::percentile(cpuMillis, 0.50);
    state.counters["p99_cpu_ms"] = bench::percentile(cpuMillis, 0.99);
    state.counters["reply_bytes"] = static_cast<double>(bytes) / static_cast<double>(millis.size());
}

BENCHMARK(BM_RecordsPage)->Arg(0)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
