// One game watched by many observers. The veld-server program of this build runs as a child
// process on 127.0.0.1; lightweight clients (raw asio, load_ramp.h) join it: two ask to be
// paired ("GPX") and play, every other one watches their game ("OX"). The players then move
// alternately, one move every half second; every move goes to both players and to each
// observer.
//
// Reports the time from a move sent to the move received by the last observer (p50/p99), and
// the bytes the server sent and the CPU time it used per move.
//
//   bench_observers [--observers N] [--moves N] [--window N]
#include <asio.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "count_options.h"
#include "headless/server_process.h"
#include "load_ramp.h"
#include "process_use.h"
#include "wire/messages/invitations.h"
#include "wire/messages/observe.h"
#include "wire/messages/play.h"

namespace {

using namespace veld;
using namespace veld::bench;

constexpr auto kMoveInterval = std::chrono::milliseconds(500);

struct Options {
    std::size_t observers = 2000;
    std::size_t moves = 60;
    // Logins under way at once: parallel logins from one address count against its throttle.
    std::size_t window = 8;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options o;
    const bool read = readCountOptions(argc, argv,
                                       {{"--observers", [&](std::size_t v) { o.observers = v; }},
                                        {"--moves", [&](std::size_t v) { o.moves = v; }},
                                        {"--window", [&](std::size_t v) { o.window = v; }}});
    if (!read) return std::nullopt;
    return o;
}

void send(LoadClient& c, std::string_view message) {
    auto bytes = std::make_shared<std::string>(packFrame(message));
    asio::async_write(c.game.socket, asio::buffer(*bytes),
                      [bytes](const std::error_code&, std::size_t) {});
}

// The game, its observers, and each move until the last observer has it.
class Watched {
  public:
    Watched(asio::io_context& io, Ramp& ramp, std::size_t observers)
        : timer_(io), ramp_(ramp), observers_(observers) {}

    void frame(LoadClient& c, std::string_view frame) {
        const std::string_view message = frame.substr(2);
        if (message.starts_with("G9")) return started(c, message);
        if (message.starts_with("OX")) {
            ++watching_;
            return;
        }
        if (!message.starts_with("PGA") || isPlayer(c)) return;
        const auto move = wire::GameMove::tryDecode(message);
        if (!move || move->gid != gid_ || moves_.empty()) return;
        Move& last = moves_.back();
        if (++last.received == observers_) last.done = bench::Clock::now();
    }

    bool started() const { return black_ && white_; }
    std::size_t watching() const { return watching_; }
    void observe() {
        for (std::size_t i = 2; i < ramp_.size(); ++i) {
            LoadClient& c = ramp_.client(i);
            send(c, wire::ObserveRequest{gid_, c.uid}.encode());
        }
    }
    // Moves one after the other, the next one only once the last observer has the one before.
    void play(std::size_t count, std::function<void()> finished) {
        count_ = count;
        finished_ = std::move(finished);
        next();
    }
    // Milliseconds from each move sent to its arrival at the last observer.
    std::vector<double> latencies() const {
        std::vector<double> l;
        for (const Move& m : moves_)
            if (m.received == observers_) l.push_back(Seconds(m.done - m.sent).count() * 1000);
        return l;
    }
    std::size_t moves() const { return moves_.size(); }

  private:
    struct Move {
        bench::Clock::time_point sent, done;
        std::size_t received = 0;
    };

    bool isPlayer(const LoadClient& c) const { return &c == black_ || &c == white_; }
    void started(LoadClient& c, std::string_view message) {
        const auto start = wire::GameStart::tryDecode(message);
        if (!start) return;
        gid_ = start->gid;
        (start->terms.blackUid == c.uid ? black_ : white_) = &c;
    }
    void next() {
        if (moves_.size() >= count_ || (!moves_.empty() && moves_.back().received < observers_))
            return finished_();
        timer_.expires_after(kMoveInterval);
        timer_.async_wait([this](const std::error_code& ec) {
            if (ec) return;
            // Black fills the upper half row by row, white the lower half: nothing is captured.
            const std::size_t n = moves_.size();
            const bool black = n % 2 == 0;
            const int k = static_cast<int>(n / 2);
            const int x = k % 19 + 1, y = black ? 1 + k / 19 : 19 - k / 19;
            moves_.push_back({bench::Clock::now(), {}, 0});
            send(black ? *black_ : *white_, wire::GameMove{gid_, {{x, y}, black}, {0, 0}}.encode());
            waitForLast();
        });
    }
    // Checks every millisecond whether the last observer has the move; a move not everywhere
    // after five seconds ends the run.
    void waitForLast() {
        timer_.expires_after(std::chrono::milliseconds(1));
        timer_.async_wait([this](const std::error_code& ec) {
            if (ec) return;
            const Move& last = moves_.back();
            if (last.received == observers_ ||
                bench::Clock::now() - last.sent > std::chrono::seconds(5))
                return next();
            waitForLast();
        });
    }

    asio::steady_timer timer_;
    Ramp& ramp_;
    std::size_t observers_;
    std::uint16_t gid_ = 0;
    LoadClient* black_ = nullptr;
    LoadClient* white_ = nullptr;
    std::size_t watching_ = 0;
    std::size_t count_ = 0;
    std::vector<Move> moves_;
    std::function<void()> finished_;
};

void runUntil(asio::io_context& io, const std::function<bool()>& done,
              bench::Clock::duration limit) {
    const auto until = bench::Clock::now() + limit;
    while (!done() && bench::Clock::now() < until) {
        if (io.stopped()) io.restart();
        io.run_for(std::chrono::milliseconds(20));
    }
}

std::uint64_t bytesReceived(Ramp& ramp) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < ramp.size(); ++i) n += ramp.client(i).game.bytesRead;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> parsed = parseOptions(argc, argv);
    if (!parsed) {
        std::fputs("usage: bench_observers [--observers N] [--moves N] [--window N]\n", stderr);
        return 2;
    }
    const Options& options = *parsed;
    std::signal(SIGPIPE, SIG_IGN);
    raiseFileLimit();
    const std::size_t clients = options.observers + 2;

    headless::TemporaryFolder data;
    headless::ServerProcess server;
    if (!startServer(server, VELD_SERVER_PROGRAM, data.path().string(), clients, false)) return 1;

    asio::io_context io;
    Ramp ramp(io, server.communityPort(), "ob", clients, options.window);
    Watched watched(io, ramp, options.observers);
    ramp.keepFraming([&](LoadClient& c, std::string_view frame) { watched.frame(c, frame); });
    runRamp(io, ramp, bench::Clock::now() + std::chrono::seconds(300));
    if (ramp.joined() != clients) {
        std::fprintf(stderr, "bench_observers: %zu of %zu clients joined: %s\n", ramp.joined(),
                     clients, ramp.failure().c_str());
        return 1;
    }
    std::printf("%zu clients joined\n", clients);

    send(ramp.client(0), "GPX");
    send(ramp.client(1), "GPX");
    runUntil(
        io, [&] { return watched.started(); }, std::chrono::seconds(10));
    if (!watched.started()) {
        std::fputs("bench_observers: the game did not start\n", stderr);
        return 1;
    }
    const auto observeStart = bench::Clock::now();
    watched.observe();
    runUntil(
        io, [&] { return watched.watching() == options.observers; }, std::chrono::seconds(120));
    std::printf("observers let in: %zu of %zu in %.2f s\n", watched.watching(), options.observers,
                Seconds(bench::Clock::now() - observeStart).count());
    // The observers' arrivals ("G6" to every earlier one) drain before the moves.
    runUntil(
        io, [] { return false; }, std::chrono::seconds(3));

    const std::string loadBefore = loadAverage();
    const ProcessUse before = childUse(server.pid());
    const std::uint64_t bytesBefore = bytesReceived(ramp);
    bool finished = false;
    watched.play(options.moves, [&] { finished = true; });
    runUntil(
        io, [&] { return finished; }, std::chrono::seconds(600));
    const double cpu = childUse(server.pid()).cpuSeconds - before.cpuSeconds;
    const std::uint64_t bytes = bytesReceived(ramp) - bytesBefore;

    const std::vector<double> l = watched.latencies();
    const double moves = static_cast<double>(watched.moves());
    std::printf(
        "%zu moves, one each %lld ms, watched by %zu observers: %zu reached every observer\n"
        "  move sent to move received by the last observer (ms): p50=%.3f  p99=%.3f  "
        "max=%.3f\n"
        "  per move: %.0f bytes sent by the server, %.2f ms of server CPU\n",
        watched.moves(), static_cast<long long>(kMoveInterval.count()), options.observers, l.size(),
        percentile(l, 0.5), percentile(l, 0.99), percentile(l, 1.0),
        moves > 0 ? static_cast<double>(bytes) / moves : 0.0, moves > 0 ? cpu * 1000 / moves : 0.0);
    std::printf("%u cores, load average %s before, %s after\n", std::thread::hardware_concurrency(),
                loadBefore.c_str(), loadAverage().c_str());
    if (ramp.lost() > 0) std::printf("clients the server disconnected: %zu\n", ramp.lost());

    ramp.closeAll();
    const std::optional<int> status = server.stop(SIGTERM, std::chrono::seconds(30));
    std::printf("server stopped with status %d\n", status.value_or(-1));
    return 0;
}
