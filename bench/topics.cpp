// Reading the topic board ("TA") on a well-used server: a SQLite store whose board holds 100,000
// nodes (100 topics below the root, one of them with 1,000 replies, the others with threads of
// replies below replies), and the work of one request on the store's thread, timed call by call:
// the node's place and rights, the view counted, its contents and children read and the reply
// built. Reports the median and the 99th percentile of a call (aim: p99 under 10 ms) for the
// node with 1,000 children and for random nodes, in wall time and in the thread's CPU time, and
// the reply's size. The server keeps no copy of the board in memory: the process's resident
// memory before the store is opened, after, and after the reads (SQLite's page cache) is
// reported as rss_*_kb.
//
// The nodes are written in one transaction straight into the store's file, as years of postings
// would have left them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless/server_process.h"
#include "process_use.h"
#include "protocol/wire.h"
#include "server/game/topics.h"
#include "server/store/sqlite_storage.h"
#include "wire/messages/topics.h"

namespace {

using namespace veld;
using namespace veld::server;

constexpr std::uint32_t kNodes = 100000;
constexpr std::uint32_t kTopics = 100;
constexpr std::uint32_t kBigChildren = 1000;
// The first id the fill uses: above the root, the system branch and the accounts' mail boxes.
constexpr std::uint32_t kFirstId = 1000;

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Writes the board: ids kFirstId.. in order; the first topic has kBigChildren replies, every
// other node goes below a random earlier node of the other topics.
void fillBoard(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO topics (id, parent_id, position, owner, title, posted_at, "
                       "body, sgf) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                       -1, &insert, nullptr);
    std::mt19937 random(3);
    const std::string title = wideToUnits(u"關於這一手棋的討論");
    std::string body = "{\\rtf1\\ansi ";
    body.append(400, 'x');
    body += '}';
    const std::string sgf = "(;GM[1]SZ[19];B[pd];W[dp];B[pp];W[dd])";
    std::vector<std::uint32_t> parents(kNodes);
    std::vector<std::int64_t> lastPosition(kFirstId + kNodes, 0);
    for (std::uint32_t i = 0; i < kNodes; ++i) {
        const std::uint32_t id = kFirstId + i;
        std::uint32_t parent = kTopicRootId;
        if (i >= kTopics && i < kTopics + kBigChildren) {
            parent = kFirstId;
        } else if (i >= kTopics) {
            // Another topic or any node below one, not the big topic's.
            const std::uint32_t earlier =
                std::uniform_int_distribution<std::uint32_t>(1, i - 1)(random);
            parent = earlier >= kTopics && earlier < kTopics + kBigChildren ? kFirstId + 1
                                                                            : kFirstId + earlier;
        }
        std::string owner = "p";
        owner += std::to_string(10000 + i % 1000);
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_int64(insert, 2, parent);
        sqlite3_bind_int64(insert, 3, --lastPosition[parent]);
        sqlite3_bind_blob(insert, 4, owner.data(), static_cast<int>(owner.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 5, title.data(), static_cast<int>(title.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 6, 1600000000 + i * 60);
        sqlite3_bind_blob(insert, 7, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 8, sgf.data(), static_cast<int>(sgf.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "UPDATE counters SET next_value = 200000 WHERE name = 'topic'", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The store, built once for every benchmark of the run.
struct Store {
    headless::TemporaryFolder folder;
    std::unique_ptr<SqliteStorage> storage;
    long rssBefore = 0, rssOpened = 0;

    Store() {
        const std::string path = (folder.path() / "veld.db").string();
        std::string error;
        storage = SqliteStorage::open(path, error);
        if (!storage) throw std::runtime_error(error);
        storage.reset();
        fillBoard(path);
        rssBefore = residentKb();
        storage = SqliteStorage::open(path, error);
        if (!storage) throw std::runtime_error(error);
        rssOpened = residentKb();
    }
};

Store& store() {
    static Store s;
    return s;
}

// range(0): 0 the topic with 1,000 children, 1 a random node.
void BM_TopicContents(benchmark::State& state) {
    Store& s = store();
    Storage& storage = *s.storage;
    const bool big = state.range(0) == 0;
    std::mt19937 random(5);
    std::uniform_int_distribution<std::uint32_t> node(kFirstId, kFirstId + kNodes - 1);
    const TopicActor reader{"p10001", 9, false, 1};
    std::vector<double> millis, cpuMillis;
    std::size_t bytes = 0, children = 0;
    for (auto _ : state) {
        const std::string request = wire::TopicRequest{big ? kFirstId : node(random)}.encode();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = bench::threadCpuMillis();
        const TopicOutcome outcome = readTopicContents(storage, reader, request);
        cpuMillis.push_back(bench::threadCpuMillis() - cpuStart);
        const auto took = std::chrono::steady_clock::now() - start;
        millis.push_back(std::chrono::duration<double, std::milli>(took).count());
        if (outcome.replies.empty()) throw std::runtime_error("no reply");
        bytes += outcome.replies[0].size();
        if (big) children += wire::TopicContents::tryDecode(outcome.replies[0])->children.size();
    }
    if (millis.empty()) return;
    const auto n = static_cast<double>(millis.size());
    state.counters["p50_ms"] = bench::percentile(millis, 0.50);
    state.counters["p99_ms"] = bench::percentile(millis, 0.99);
    state.counters["p50_cpu_ms"] = bench::percentile(cpuMillis, 0.50);
    state.counters["p99_cpu_ms"] = bench::percentile(cpuMillis, 0.99);
    state.counters["reply_bytes"] = static_cast<double>(bytes) / n;
    if (big) state.counters["children"] = static_cast<double>(children) / n;
    state.counters["rss_before_kb"] = static_cast<double>(s.rssBefore);
    state.counters["rss_opened_kb"] = static_cast<double>(s.rssOpened);
    state.counters["rss_after_kb"] = static_cast<double>(residentKb());
}

BENCHMARK(BM_TopicContents)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
