// Games at once on one game server. The veld-server program of this build runs as a child
// process on 127.0.0.1; lightweight clients (raw asio, load_ramp.h) join it, two per game,
// ask to be paired ("GPX") and play: each game one move a second, every move checked on the
// server's board and clock before it reaches the opponent. The moves never capture: black
// fills the upper half of the board row by row, white the lower half.
//
// Reports the time from a move sent to the move received by the opponent (p50/p99), the
// server's CPU time per 1,000 moves at that pace, and then, with every game moving as fast as
// the per-connection frame budget allows (a move each 25 ms per game), the moves per second
// reached and the moves one second of the server's busiest thread validates.
//
//   bench_server_games [--games N] [--seconds N] [--window N]
#include <asio.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "count_options.h"
#include "headless/server_process.h"
#include "load_ramp.h"
#include "process_use.h"
#include "wire/messages/invitations.h"
#include "wire/messages/play.h"

namespace {

using namespace veld;
using namespace veld::bench;

// The server allows a connection 50 frames a second; a player of a game moving each 25 ms
// sends 20.
constexpr auto kFastInterval = std::chrono::milliseconds(25);
constexpr auto kPaceInterval = std::chrono::seconds(1);
// Moves each side can make without a capture or a full half-board.
constexpr int kMovesPerSide = 9 * 19;

struct Options {
    std::size_t games = 1000;
    std::chrono::seconds paced{30};
    // Logins under way at once: parallel logins from one address count against its throttle.
    std::size_t window = 8;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options o;
    const bool read =
        readCountOptions(argc, argv,
                         {{"--games", [&](std::size_t v) { o.games = v; }},
                          {"--seconds", [&](std::size_t v) { o.paced = std::chrono::seconds(v); }},
                          {"--window", [&](std::size_t v) { o.window = v; }}});
    if (!read) return std::nullopt;
    return o;
}

enum class Phase { Warming, Paced, Fast, Done };

struct Game {
    explicit Game(asio::io_context& io) : timer(io) {}
    std::uint16_t gid = 0;
    LoadClient* black = nullptr;
    LoadClient* white = nullptr;
    int seatsKnown = 0;
    int moves = 0;  // made by both sides
    bench::Clock::time_point sentAt;
    bool awaited = false;  // the last move has not reached the opponent yet
    asio::steady_timer timer;
};

class Games {
  public:
    explicit Games(asio::io_context& io) : io_(io) {}

    void frame(LoadClient& c, std::string_view frame) {
        const std::string_view message = frame.substr(2);
        if (message.starts_with("G9")) return started(c, message);
        if (!message.starts_with("PGA")) return;
        const auto move = wire::GameMove::tryDecode(message);
        const auto it = games_.find(move ? move->gid : 0);
        if (it == games_.end()) return;
        Game& game = *it->second;
        LoadClient* mover = move->stone.black ? game.black : game.white;
        if (&c == mover) return;  // the mover's own copy
        game.awaited = false;
        ++received_[static_cast<int>(phase_)];
        if (phase_ == Phase::Paced)
            latencies_.push_back(Seconds(bench::Clock::now() - game.sentAt).count() * 1000);
        schedule(game, phase_ == Phase::Fast ? kFastInterval : kPaceInterval);
    }

    void setPhase(Phase phase) { phase_ = phase; }
    std::size_t ready() const { return ready_; }
    std::size_t received(Phase phase) const { return received_[static_cast<int>(phase)]; }
    const std::vector<double>& latencies() const { return latencies_; }
    // Games whose last move has not reached the opponent for a second: the server refused
    // it or lost it.
    std::size_t stalled() const {
        std::size_t n = 0;
        for (const auto& [gid, game] : games_)
            if (game->awaited && bench::Clock::now() - game->sentAt > std::chrono::seconds(1)) ++n;
        return n;
    }

  private:
    void started(LoadClient& c, std::string_view message) {
        const auto start = wire::GameStart::tryDecode(message);
        if (!start) return;
        auto& slot = games_[start->gid];
        if (!slot) slot = std::make_unique<Game>(io_);
        Game& game = *slot;
        game.gid = start->gid;
        (start->terms.blackUid == c.uid ? game.black : game.white) = &c;
        if (++game.seatsKnown < 2) return;
        ++ready_;
        // Games start spread over the first second.
        schedule(game, std::chrono::milliseconds(spread_(random_)));
    }

    void schedule(Game& game, bench::Clock::duration wait) {
        if (phase_ == Phase::Done || game.moves >= 2 * kMovesPerSide) return;
        game.timer.expires_after(wait);
        game.timer.async_wait([this, &game](const std::error_code& ec) {
            if (!ec) play(game);
        });
    }

    void play(Game& game) {
        const bool black = game.moves % 2 == 0;
        const int k = game.moves / 2;
        const int x = k % 19 + 1, y = black ? 1 + k / 19 : 19 - k / 19;
        ++game.moves;
        game.sentAt = bench::Clock::now();
        game.awaited = true;
        auto bytes = std::make_shared<std::string>(
            packFrame(wire::GameMove{game.gid, {{x, y}, black}, {0, 0}}.encode()));
        LoadClient& mover = *(black ? game.black : game.white);
        asio::async_write(mover.game.socket, asio::buffer(*bytes),
                          [bytes](const std::error_code&, std::size_t) {});
    }

    asio::io_context& io_;
    Phase phase_ = Phase::Warming;
    std::map<std::uint16_t, std::unique_ptr<Game>> games_;
    std::size_t ready_ = 0;
    std::size_t received_[4] = {};
    std::vector<double> latencies_;
    std::mt19937 random_{1};
    std::uniform_int_distribution<int> spread_{0, 999};
};

void runFor(asio::io_context& io, bench::Clock::duration span) {
    const auto until = bench::Clock::now() + span;
    while (bench::Clock::now() < until) {
        if (io.stopped()) io.restart();
        io.run_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> parsed = parseOptions(argc, argv);
    if (!parsed) {
        std::fputs("usage: bench_server_games [--games N] [--seconds N] [--window N]\n", stderr);
        return 2;
    }
    const Options& options = *parsed;
    std::signal(SIGPIPE, SIG_IGN);
    raiseFileLimit();
    const std::size_t players = 2 * options.games;

    headless::TemporaryFolder data;
    headless::ServerProcess server;
    if (!startServer(server, VELD_SERVER_PROGRAM, data.path().string(), players, false)) return 1;

    asio::io_context io;
    Ramp ramp(io, server.communityPort(), "gm", players, options.window);
    Games games(io);
    ramp.keepFraming([&](LoadClient& c, std::string_view frame) { games.frame(c, frame); });
    runRamp(io, ramp, bench::Clock::now() + std::chrono::seconds(300));
    if (ramp.joined() != players) {
        std::fprintf(stderr, "bench_server_games: %zu of %zu players joined: %s\n", ramp.joined(),
                     players, ramp.failure().c_str());
        return 1;
    }
    std::printf("%zu players joined\n", players);

    for (std::size_t i = 0; i < players; ++i) {
        auto bytes = std::make_shared<std::string>(packFrame("GPX"));
        asio::async_write(ramp.client(i).game.socket, asio::buffer(*bytes),
                          [bytes](const std::error_code&, std::size_t) {});
    }
    const auto pairingDeadline = bench::Clock::now() + std::chrono::seconds(60);
    while (games.ready() < options.games && bench::Clock::now() < pairingDeadline)
        runFor(io, std::chrono::milliseconds(100));
    std::printf("games paired and started: %zu of %zu\n", games.ready(), options.games);

    // A few seconds for every game to be under way, then the paced moves.
    runFor(io, std::chrono::seconds(3));
    games.setPhase(Phase::Paced);
    const std::string loadBefore = loadAverage();
    const ProcessUse pacedBefore = childUse(server.pid());
    const double pacedThreadBefore = busiestThreadSeconds(server.pid());
    const auto pacedStart = bench::Clock::now();
    runFor(io, options.paced);
    const double pacedSeconds = Seconds(bench::Clock::now() - pacedStart).count();
    const double pacedCpu = childUse(server.pid()).cpuSeconds - pacedBefore.cpuSeconds;
    const double pacedThread = busiestThreadSeconds(server.pid()) - pacedThreadBefore;
    const std::size_t pacedMoves = games.received(Phase::Paced);

    games.setPhase(Phase::Fast);
    const double fastThreadBefore = busiestThreadSeconds(server.pid());
    const double fastCpuBefore = childUse(server.pid()).cpuSeconds;
    const auto fastStart = bench::Clock::now();
    runFor(io, std::chrono::seconds(4));
    const double fastSeconds = Seconds(bench::Clock::now() - fastStart).count();
    const double fastThread = busiestThreadSeconds(server.pid()) - fastThreadBefore;
    const double fastCpu = childUse(server.pid()).cpuSeconds - fastCpuBefore;
    const std::size_t fastMoves = games.received(Phase::Fast);
    games.setPhase(Phase::Done);

    const std::vector<double>& l = games.latencies();
    std::printf(
        "paced, one move a second per game, %.0f s: %zu moves (%.0f/s)\n"
        "  move sent to move received by the opponent (ms): p50=%.3f  p99=%.3f  max=%.3f\n"
        "  server CPU %.2f s (busiest thread %.2f s): %.1f ms per 1,000 moves\n",
        pacedSeconds, pacedMoves, static_cast<double>(pacedMoves) / pacedSeconds,
        percentile(l, 0.5), percentile(l, 0.99), percentile(l, 1.0), pacedCpu, pacedThread,
        pacedMoves ? pacedCpu * 1e6 / static_cast<double>(pacedMoves) : 0.0);
    std::printf(
        "fast, a move each 25 ms per game, %.0f s: %zu moves (%.0f/s), server CPU %.2f s, "
        "busiest thread %.2f s\n"
        "  capacity: %.0f validated moves per second of the server's busiest thread\n",
        fastSeconds, fastMoves, static_cast<double>(fastMoves) / fastSeconds, fastCpu, fastThread,
        fastThread > 0 ? static_cast<double>(fastMoves) / fastThread : 0.0);
    std::printf("%u cores, load average %s before, %s after\n", std::thread::hardware_concurrency(),
                loadBefore.c_str(), loadAverage().c_str());
    if (ramp.lost() > 0) std::printf("players the server disconnected: %zu\n", ramp.lost());
    if (games.stalled() > 0)
        std::printf("moves that never reached the opponent: %zu\n", games.stalled());

    ramp.closeAll();
    const std::optional<int> status = server.stop(SIGTERM, std::chrono::seconds(30));
    std::printf("server stopped with status %d\n", status.value_or(-1));
    return 0;
}
