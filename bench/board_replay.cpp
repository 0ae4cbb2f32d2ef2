// Replays every main-line move of every game of the professional collection on a board, with
// legality, captures and ko (the path a user's move takes), and reports moves per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "go/model/board.h"
#include "go/sgf/sgf_reader.h"
#include "pro_games.h"

namespace {

using namespace veld;

// One game flattened for replay: its board size, the root's setup stones, and its main-line moves.
struct Game {
    int size = 19;
    std::vector<Tgp> black, white;           // setup stones of the root
    // Three bytes per move, so the replay steps by 3 and reads colour at i, x at i + 1 and y at i
    // + 2; a node with x 0 counts as a pass and is skipped when the list is filled.
    std::vector<std::int8_t> moves;          // colour, x, y for each move, passes left out
};

const std::vector<Game>& games() {
    // Built on the first call, which the benchmark makes before its timed loop, so SGF reading is
    // never timed.
    static const std::vector<Game> all = [] {
        std::vector<Game> out;
        for (const auto& file : bench::proGameFiles()) {
            forEachSgfGame(file.bytes, SgfReadOptions{}, [&](SgfReadResult& r, int) {
                // A record that fails to read is skipped, and returning true still moves on to the
                // file's next game.
                if (!r.ok()) return true;
                Game g;
                g.size = r.boardSize;
                g.black = r.root->blackSetup;
                g.white = r.root->whiteSetup;
                // Only firstChild is followed, so variations are ignored; the root itself is
                // checked too, in case it carries a move.
                for (const Node* n = r.root.get(); n; n = n->firstChild.get()) {
                    if (n->colour == 0 || n->x == 0) continue;
                    g.moves.insert(g.moves.end(), {static_cast<std::int8_t>(n->colour),
                                                   static_cast<std::int8_t>(n->x),
                                                   static_cast<std::int8_t>(n->y)});
                }
                out.push_back(std::move(g));
                return true;
            });
        }
        return out;
    }();
    return all;
}

void BM_ReplayMainLines(benchmark::State& state) {
    if (!bench::haveProGames(state)) return;
    const auto& all = games();
    std::size_t moves = 0, refused = 0, captured = 0;
    Tboard board;
    for (auto _ : state) {
        // Reset on each iteration so the reported counts describe one pass over the collection,
        // not a sum over iterations.
        moves = refused = captured = 0;
        for (const Game& g : all) {
            // The board is reset for each game, and the setup stones go down before any move: +1
            // for black, -1 for white.
            board.init(g.size);
            board.setColours(g.black, +1);
            board.setColours(g.white, -1);
            for (std::size_t i = 0; i < g.moves.size(); i += 3) {
                const MoveOutcome outcome = board.tryPlay(g.moves[i + 1], g.moves[i + 2], g.moves[i]);
                // A refused move adds to the count and the replay goes on with the next move of
                // the same game.
                refused += outcome.played() ? 0 : 1;
                captured += outcome.captures.size();
            }
            moves += g.moves.size() / 3;
        }
        // Keeps the capture sum alive so the replay loop cannot be dropped as unused.
        benchmark::DoNotOptimize(captured);
    }
    state.counters["games"] = static_cast<double>(all.size());
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["refused"] = static_cast<double>(refused);
    state.counters["captured"] = static_cast<double>(captured);
    // kIsRate divides by the total measured time, so one pass's moves are multiplied by the
    // iteration count: 200000 moves over 5 iterations in 2.5 s gives 400000 moves/s.
    state.counters["moves/s"] = benchmark::Counter(
        static_cast<double>(moves) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
// Iterations continue until at least 2 seconds have been measured.
BENCHMARK(BM_ReplayMainLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
