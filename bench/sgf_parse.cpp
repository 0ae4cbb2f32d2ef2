// Reads every game of the professional collection from memory, side by side in one run with the
// JavaScript reference parser @sabaki/sgf under node on the same files, and prints the ratio.
// Set VELD_BENCH_NO_PEER=1 to skip the peer (it needs about a minute).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

#include "go/sgf/sgf_reader.h"
#include "pro_games.h"

namespace {

using namespace veld;

// Fastest wall time of one pass over every file, kept across all iterations; it starts at infinity
// so the first pass always replaces it, and comparePeer reads it after the benchmarks have
// finished.
double bestSeconds = std::numeric_limits<double>::infinity();
// Games counted in the last pass. It stays 0 when the benchmark returns early or never runs, and
// comparePeer then skips the peer.
std::size_t gamesRead = 0;

void BM_ReadCollection(benchmark::State& state) {
    if (!bench::haveProGames(state)) return;
    const auto& files = bench::proGameFiles();
    std::size_t games = 0, failed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Reset at the start of each pass, so after the loop the counters hold one pass's figures
        // rather than a sum over iterations.
        games = failed = 0;
        for (const auto& file : files) {
            forEachSgfGame(file.bytes, SgfReadOptions{}, [&](SgfReadResult& r, int) {
                ++games;
                failed += r.ok() ? 0 : 1;
                // Keeps the compiler from discarding the parse, since nothing else uses the
                // result.
                benchmark::DoNotOptimize(r.root.get());
                return true;
            });
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Only the minimum survives: passes of 0.52, 0.48 and 0.50 s leave 0.48.
        bestSeconds = std::min(bestSeconds, took.count());
    }
    // Only the last pass's failures are checked.
    if (failed) state.SkipWithError("some games failed to read");
    gamesRead = games;
    const auto iterations = static_cast<double>(state.iterations());
    // Bytes of one pass times the iterations, from which the library derives a byte rate.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(bench::totalBytes(files) * state.iterations()));
    // kIsRate divides by the run's time: 50,000 games a pass, 4 iterations in 2 s gives 100,000
    // games/s.
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games) * iterations,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadCollection)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Runs the peer on the same files and prints both figures and their ratio.
void comparePeer() {
    const char* skip = std::getenv("VELD_BENCH_NO_PEER");
    // The peer runs when the variable is unset, empty or "0"; any other value skips it.
    if ((skip && *skip && std::string(skip) != "0") || gamesRead == 0) return;
    // VELD_TOOLS_JS must be a string literal, joined to its neighbours at compile time.
    std::string command = "node " VELD_TOOLS_JS "/parse_bench.js --passes 1";
    // Each path is quoted so that spaces keep it one shell argument.
    for (const auto& file : bench::proGameFiles()) command += " '" + file.path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return;
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    if (pclose(pipe) != 0) {
        std::cout << "peer @sabaki/sgf did not run (node and tools/js/node_modules needed)\n";
        return;
    }
    // Finds `"name":` in the output and parses the number after it; the offset name.size() + 3
    // skips the two quotes and the colon. From `{"seconds":12.5,"games":50000}`, field("games")
    // gives 50000, and an absent name gives 0.0.
    const auto field = [&](const std::string& name) {
        const auto at = output.find("\"" + name + "\":");
        return at == std::string::npos ? 0.0 : std::atof(output.c_str() + at + name.size() + 3);
    };
    const double peerSeconds = field("seconds");
    const double megabytes = static_cast<double>(bench::totalBytes(bench::proGameFiles())) / 1e6;
    std::printf("\nSide by side, %zu games, %.1f MB:\n", gamesRead, megabytes);
    std::printf("  veld           %8.3f s  %9.0f games/s  %7.1f MB/s\n", bestSeconds,
                static_cast<double>(gamesRead) / bestSeconds, megabytes / bestSeconds);
    std::printf("  @sabaki/sgf    %8.3f s  %9.0f games/s  %7.1f MB/s  (%.0f games)\n",
                peerSeconds, field("games") / peerSeconds, megabytes / peerSeconds,
                field("games"));
    // Peer time over veld time: 12 s against 0.5 s prints 24.0.
    std::printf("  ratio          veld is %.1f times as fast\n", peerSeconds / bestSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after Shutdown so the side-by-side table follows the benchmark report and sees
    // bestSeconds and gamesRead.
    comparePeer();
    return 0;
}
