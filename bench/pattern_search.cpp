// The pattern search over the whole professional collection: loading the list of games (the
// file read and the index built), and searches of a corner, a side, the whole board and the area
// around a move at the centre, each with the index and with the plain scan of every game in four
// orientations, side by side. The list is built once from the collection into a temporary file.
// Prints a table of median and worst times, the answers' sizes and the memory of list and index.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "patterns/pattern_search.h"
#include "pro_games.h"

namespace {

using namespace veld;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;

const fs::path& listFile() {
    static const fs::path file = [] {
        PatternListBuilder builder;
        for (const auto& f : bench::proGameFiles()) builder.addCollection(f.bytes, {});
        const fs::path path = fs::temp_directory_path() / "veld-bench-vdpatternlist3";
        std::ofstream(path, std::ios::binary) << builder.text();
        std::printf("list: %d games of %d, %zu bytes\n", builder.report().written,
                    builder.report().gamesRead, builder.text().size());
        return path;
    }();
    return file;
}

const PatternSearch& search() {
    static const PatternSearch s = [] {
        std::string error;
        auto list = PatternList::load(listFile(), error);
        return PatternSearch(std::move(*list));
    }();
    return s;
}

Tboard replay(std::string_view moves, std::size_t count) {
    Tboard b(19);
    for (std::size_t k = 0; k < count && k * 2 + 1 < moves.size(); ++k)
        b.playStone(moves[k * 2] - 'a' + 1, moves[k * 2 + 1] - 'a' + 1, k % 2 ? kWhite : kBlack);
    return b;
}

// The position most often reached in the collection when `stones` moves have been played in r
// (the first `stones` moves inside it, nothing taken): a well-known joseki for a corner.
Tboard mostCommon(PatternRect r, int stones) {
    const PatternList& list = search().list();
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string_view m = list.line(i).moves();
        std::string key;
        for (std::size_t k = 0; k + 1 < m.size() && static_cast<int>(key.size()) < 3 * stones;
             k += 2) {
            if (!r.contains(m[k] - 'a' + 1, m[k + 1] - 'a' + 1)) continue;
            key += m.substr(k, 2);
            key += k % 4 == 0 ? 'B' : 'W';
        }
        if (static_cast<int>(key.size()) == 3 * stones) {
            // The same stones in another order are the same position.
            std::vector<std::string> parts;
            for (std::size_t p = 0; p < key.size(); p += 3) parts.push_back(key.substr(p, 3));
            std::sort(parts.begin(), parts.end());
            std::string sorted;
            for (const auto& p : parts) sorted += p;
            ++seen[sorted];
        }
    }
    const auto best = std::max_element(
        seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    Tboard b(19);
    for (std::size_t p = 0; p < best->first.size(); p += 3) {
        b.setColour(best->first[p] - 'a' + 1, best->first[p + 1] - 'a' + 1,
                    best->first[p + 2] == 'B' ? kBlack : kWhite);
    }
    return b;
}

struct Probe {
    std::string name;
    Tboard board;
    std::vector<PatternRect> rects;
};

const std::vector<Probe>& probes() {
    static const std::vector<Probe> all = [] {
        std::vector<Probe> p;
        const PatternList& list = search().list();
        p.push_back({"corner 右上 (10-stone joseki)", mostCommon({10, 1, 19, 10}, 10),
                     patternRects(PatternArea::TopRight)});
        p.push_back({"side 上 (12 stones)", mostCommon({1, 1, 19, 10}, 12),
                     patternRects(PatternArea::Top)});
        p.push_back({"whole board at move 20", replay(list.line(list.size() / 2).moves(), 20),
                     patternRects(PatternArea::Whole)});
        // The first game that plays the centre point after the opening, at that move.
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string_view m = list.line(i).moves();
            for (std::size_t k = 30; k + 1 < m.size() && k < 120; k += 2) {
                if (m.substr(k, 2) != "jj") continue;
                p.push_back({"目前之一手 at the centre (move " + std::to_string(k / 2 + 1) + ")",
                             replay(m, k / 2 + 1), patternRects(PatternArea::Current, 10, 10)});
                return p;
            }
        }
        return p;
    }();
    return all;
}

struct Row {
    std::vector<double> indexed, scanned;
    std::size_t results = 0;
    bool same = true;
};
std::map<std::string, Row> rows;
std::vector<double> loads;
std::vector<double> firstSearches;
std::size_t memory = 0;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_LoadList(benchmark::State& state) {
    if (!bench::haveProGames(state)) return;
    probes();  // made before the clock runs
    for (auto _ : state) {
        const auto start = Clock::now();
        std::string error;
        auto list = PatternList::load(listFile(), error);
        const PatternSearch s(std::move(*list));
        loads.push_back(millisecondsSince(start));
        // The first search of a run: the list loaded, then a corner searched.
        const auto hits = s.find(probes().front().board, probes().front().rects);
        firstSearches.push_back(millisecondsSince(start));
        memory = s.memoryBytes();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["list_and_index_MB"] = static_cast<double>(memory) / 1e6;
}
BENCHMARK(BM_LoadList)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Searches(benchmark::State& state) {
    if (!bench::haveProGames(state)) return;
    const PatternSearch& s = search();
    for (auto _ : state) {
        for (const Probe& p : probes()) {
            Row& row = rows[p.name];
            for (int run = 0; run < kRuns; ++run) {
                auto start = Clock::now();
                const std::vector<PatternHit> fast = s.find(p.board, p.rects);
                row.indexed.push_back(millisecondsSince(start));
                start = Clock::now();
                std::vector<PatternHit> slow;
                for (const PatternRect& r : p.rects) {
                    const auto more = s.findByScan(p.board, r);
                    slow.insert(slow.end(), more.begin(), more.end());
                }
                row.scanned.push_back(millisecondsSince(start));
                row.results = fast.size();
                row.same = row.same && fast == slow;
            }
        }
    }
}
BENCHMARK(BM_Searches)->Iterations(1)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double worst(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (loads.empty()) return 0;
    std::printf("\n%-44s %10s %10s %10s %10s %8s %s\n", "pattern search (one core)", "median ms",
                "worst ms", "scan med", "scan worst", "results", "same");
    std::printf("%-44s %10.1f %10.1f\n", "list load (read + index)", median(loads), worst(loads));
    std::printf("%-44s %10.1f %10.1f\n", "first search (load + corner)", median(firstSearches),
                worst(firstSearches));
    for (const auto& [name, row] : rows) {
        std::printf("%-44s %10.2f %10.2f %10.1f %10.1f %8zu %s\n", name.c_str(),
                    median(row.indexed), worst(row.indexed), median(row.scanned),
                    worst(row.scanned), row.results, row.same ? "yes" : "NO");
    }
    std::printf("list and index in memory: %.1f MB\n", static_cast<double>(memory) / 1e6);
    benchmark::Shutdown();
    return 0;
}
