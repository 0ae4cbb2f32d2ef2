// The server under attack, on loopback, bounded in time: the veld-server program of this build
// runs as a child process with its production settings (argon2id at its interactive cost, the
// default limits), and hostile clients try, one attack after another, what a player should not
// be able to do to the others. Meanwhile two honest players ping each other through the game
// server (peer messages, one each 20 ms) and an honest player logs in from time to time.
//
// For each attack it prints the honest round trips (p50/p99), the honest logins' times (worst),
// whether an honest player was disconnected, and the server's resident memory before the
// attack, at its end and a few seconds later.
//
//   bench_server_attacks [--seconds N] [--after N]
//       each attack runs N seconds (default 8); memory is read again N seconds after it (5)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "headless/server_process.h"
#include "process_use.h"
#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "wire/messages/join.h"

namespace {

using namespace veld;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string loginMessage(std::string_view name, std::string_view password) {
    return wire::LoginRequest{wire::kProtocolVersion, std::string(name), std::string(password),
                              1028, 0}
        .encode();
}

std::string joinMessage(std::string_view name) {
    return wire::JoinRequest{std::string(name), 1028, 'A'}.encode();
}

// A blocking client from a chosen loopback address.
class Client {
  public:
    Client(std::uint16_t port, const std::string& source) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        to.sin_port = htons(port);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            close();
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool ok() const { return fd_ >= 0 && !closed_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void sendBytes(std::string_view bytes) {
        while (fd_ >= 0 && !bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                closed_ = true;
                return;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void send(std::string_view message) { sendBytes(packFrame(message)); }
    // Sends what the socket takes now, without waiting.
    void sendSome(std::string_view bytes) {
        if (fd_ >= 0) (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // The next frame with this code (others skipped); nullopt on timeout or close.
    std::optional<std::string> nextWith(std::string_view code,
                                        std::chrono::milliseconds timeout = 10s) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            while (!frames_.empty()) {
                std::string frame = std::move(frames_.front());
                frames_.pop_front();
                if (frame.substr(2, 2) == code) return frame;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || !receive(left)) return std::nullopt;
        }
    }

  private:
    bool receive(std::chrono::milliseconds timeout) {
        if (fd_ < 0 || closed_) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        FrameReader::socketRead(context_, std::string_view(buffer, static_cast<std::size_t>(n)),
                                [this](std::string_view f) { frames_.emplace_back(f); });
        return true;
    }

    int fd_ = -1;
    bool closed_ = false;
    std::shared_ptr<ConnectionContext> context_ = std::make_shared<ConnectionContext>();
    std::deque<std::string> frames_;
};

struct Server {
    headless::ServerProcess process;
    std::uint16_t community = 0, game = 0;
};

// Registers the account (or finds it there), waiting for the server's allowance of new
// accounts (a few at once, then one a second) as an honest newcomer would.
bool registerAccount(const Server& s, const std::string& name, const std::string& address) {
    const auto deadline = Clock::now() + 60s;
    while (Clock::now() < deadline) {
        Client c(s.community, address);
        c.send(loginMessage(name, "secret"));
        const auto px = c.nextWith("PX", 30s);
        if (px && px->substr(4, 1) == "0") return true;
        std::this_thread::sleep_for(1s);
    }
    return false;
}

// A player on line: logged in and joined.
struct Player {
    std::unique_ptr<Client> community, game;
    std::string uid;  // two bytes
};

std::optional<Player> enter(Server& s, const std::string& name, const std::string& address) {
    Player p;
    p.community = std::make_unique<Client>(s.community, address);
    p.community->send(loginMessage(name, "secret"));
    const auto px = p.community->nextWith("PX", 20s);
    if (!px || px->substr(4, 1) != "0") return std::nullopt;
    p.game = std::make_unique<Client>(s.game, address);
    p.game->send(joinMessage(name));
    const auto ok = p.game->nextWith("OK", 20s);
    if (!ok || ok->substr(4, 1) != "0") return std::nullopt;
    p.uid = ok->substr(5, 2);
    return p;
}

long rssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}

// The honest side while an attack runs: round trips of one player's messages to himself
// through the server, and logins of honest accounts from an address of their own.
class Honest {
  public:
    Honest(Server& server, Player& pinger, std::vector<std::string> accounts)
        : server_(server), pinger_(pinger), accounts_(std::move(accounts)) {}

    void start() {
        stop_ = false;
        trips_.clear();
        logins_.clear();
        lost_ = false;
        pings_ = std::thread([this] { ping(); });
        logins_thread_ = std::thread([this] { login(); });
    }
    void finish() {
        stop_ = true;
        pings_.join();
        logins_thread_.join();
    }
    std::vector<double> trips() const { return trips_; }
    std::vector<double> logins() const { return logins_; }
    bool lost() const { return lost_; }

  private:
    void ping() {
        const std::string message = "PP" + pinger_.uid + pinger_.uid + "FMping";
        while (!stop_) {
            const auto start = Clock::now();
            pinger_.game->send(message);
            if (!pinger_.game->nextWith("PP", 5s)) {
                lost_ = true;
                return;
            }
            trips_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            std::this_thread::sleep_for(20ms);
        }
    }
    void login() {
        while (!stop_ && next_ < accounts_.size()) {
            Client c(server_.community, "127.0.9.1");
            const auto start = Clock::now();
            c.send(loginMessage(accounts_[next_++], "secret"));
            const auto px = c.nextWith("PX", 60s);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            logins_.push_back(px && px->substr(4, 1) == "0" ? ms : -1);
            for (int i = 0; i < 20 && !stop_; ++i) std::this_thread::sleep_for(50ms);
        }
    }

    Server& server_;
    Player& pinger_;
    std::vector<std::string> accounts_;
    std::size_t next_ = 0;
    std::atomic<bool> stop_{false};
    std::thread pings_, logins_thread_;
    std::vector<double> trips_, logins_;
    bool lost_ = false;
};

// prefix + n (built step by step: GCC 12 warns falsely about a literal + std::to_string).
std::string numbered(std::string_view prefix, long n) {
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

std::string address(int a, int b) {
    return numbered(numbered("127.0.", a) + ".", b);
}

}  // namespace

int main(int argc, char** argv) {
    auto seconds = std::chrono::seconds(8);
    auto settle = std::chrono::seconds(5);
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--seconds") seconds = std::chrono::seconds(std::atoi(argv[i + 1]));
        if (option == "--after") settle = std::chrono::seconds(std::atoi(argv[i + 1]));
    }

    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);

    headless::TemporaryFolder data;
    Server server;
    std::string error;
    // The server's log of refusals goes to a file: thousands of lines under attack.
    const std::string logPath = (data.path() / "server.log").string();
    const int savedError = ::dup(2);
    const int logFile = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(logFile, 2);
    const bool started = server.process.start(
        VELD_SERVER_PROGRAM,
        {"--data", (data.path() / "db").string(), "--community-port", "0", "--game-ports", "0,0",
         "--max-connections", "1000"},
        2, 30s, error);
    ::dup2(savedError, 2);
    ::close(logFile);
    if (!started) {
        std::fprintf(stderr, "veld-server did not start: %s\n", error.c_str());
        return 1;
    }
    server.community = server.process.communityPort();
    server.game = server.process.gamePorts().at(0);
    const pid_t pid = server.process.pid();

    // Honest accounts, registered from addresses of their own (an address registers 10 an hour).
    std::vector<std::string> honestAccounts;
    for (int i = 0; i < 28; ++i) {
        const std::string name = numbered("honest", i);
        if (registerAccount(server, name, address(8, i + 1))) honestAccounts.push_back(name);
    }
    const bool registered = registerAccount(server, "pinger", "127.0.0.1") &&
                            registerAccount(server, "sleeper", "127.0.0.2");
    std::this_thread::sleep_for(1s);  // the server learns that those logins ended
    auto pinger = enter(server, "pinger", "127.0.0.1");
    auto sleeper = enter(server, "sleeper", "127.0.0.2");
    if (!registered || !pinger || !sleeper) {
        std::fprintf(stderr, "the honest players could not join\n");
        return 1;
    }
    std::printf("veld-server under attack, %lld s each, argon2id at its interactive cost\n\n",
                static_cast<long long>(seconds.count()));
    std::printf("%-34s %9s %9s %10s %7s %9s %9s %9s\n", "attack", "rtt p50", "rtt p99",
                "login max", "honest", "rss KB", "at end", "after");

    std::size_t nextAccounts = 0;
    const auto run = [&](const char* name, const std::function<void(Clock::time_point)>& attack) {
        const long before = rssKb(pid);
        std::vector<std::string> accounts(honestAccounts.begin() + nextAccounts,
                                          honestAccounts.begin() +
                                              std::min(honestAccounts.size(), nextAccounts + 4));
        nextAccounts = std::min(honestAccounts.size(), nextAccounts + 4);
        Honest honest(server, *pinger, accounts);
        honest.start();
        attack(Clock::now() + seconds);
        const long atEnd = rssKb(pid);
        honest.finish();
        std::this_thread::sleep_for(settle);
        const long after = rssKb(pid);
        double worstLogin = 0;
        bool loginFailed = false;
        for (double ms : honest.logins()) {
            if (ms < 0) loginFailed = true;
            worstLogin = std::max(worstLogin, ms);
        }
        const auto trips = honest.trips();
        std::printf("%-34s %7.2fms %7.2fms %8.0fms %7s %9ld %9ld %9ld\n", name,
                    bench::percentile(trips, 0.5), bench::percentile(trips, 0.99), worstLogin,
                    honest.lost() || loginFailed ? "HURT" : "ok", before, atEnd, after);
        std::fflush(stdout);
    };

    run("none (baseline)", [](Clock::time_point end) { std::this_thread::sleep_until(end); });

    // 1. Records of 60 KB relayed to a player who reads nothing, from flooders that log in again
    //    whenever the byte budget closes them.
    run("relay flood to a sleeping reader", [&](Clock::time_point end) {
        int round = 0;
        while (Clock::now() < end) {
            auto flooder = enter(server, numbered("flood", round % 4), address(2, round % 4 + 1));
            ++round;
            if (!flooder) {
                std::this_thread::sleep_for(200ms);
                continue;
            }
            const std::string record = "PP" + sleeper->uid + flooder->uid + "OB" + std::string(60000, 'x');
            for (int i = 0; i < 40 && Clock::now() < end && flooder->game->ok(); ++i)
                flooder->game->send(record);
            flooder->game->close();
            flooder->community->close();
            std::this_thread::sleep_for(300ms);
        }
    });
    sleeper->game->send("PP" + sleeper->uid + sleeper->uid + "FMawake");
    const bool sleeperKept = sleeper->game->nextWith("PP", 20s).has_value();

    // 2. Password guessing on one account from 30 connections of one address.
    run("guessing one account (30 conns)", [&](Clock::time_point end) {
        std::vector<std::thread> guessers;
        for (int g = 0; g < 30; ++g)
            guessers.emplace_back([&, g] {
                for (int n = 0; Clock::now() < end; ++n) {
                    Client c(server.community, "127.0.3.1");
                    c.send(loginMessage("pinger", numbered("guess", g * 1000 + n)));
                    c.nextWith("PX", 30s);
                }
            });
        for (auto& t : guessers) t.join();
    });

    // 3. Registrations from 20 addresses, 16 connections each.
    run("registration flood (20 addresses)", [&](Clock::time_point end) {
        std::vector<std::thread> floods;
        for (int a = 0; a < 20; ++a)
            for (int k = 0; k < 16; ++k)
                floods.emplace_back([&, a, k] {
                    for (int n = 0; Clock::now() < end; ++n) {
                        Client c(server.community, address(4, a + 1));
                        c.send(loginMessage(numbered(numbered("r", a) + "x", k * 1000 + n), "secret"));
                        if (!c.nextWith("PX", 30s)) std::this_thread::sleep_for(100ms);
                    }
                });
        for (auto& t : floods) t.join();
    });

    // 4. Idle connections past the table's size (1,000 here) from 60 addresses, half of them
    //    with half of a 64 KB frame sent.
    const auto idleFlood = [&](Clock::time_point end) {
        std::vector<std::unique_ptr<Client>> idle;
        const std::string half = std::string("\xFF\xFD", 2) + std::string(32000, 'x');
        for (int i = 0; i < 1500 && Clock::now() < end; ++i) {
            idle.push_back(std::make_unique<Client>(i % 2 ? server.community : server.game,
                                                    address(5, i % 60 + 1)));
            if (i % 4 == 0) idle.back()->sendSome(half);
        }
        std::this_thread::sleep_until(end);
    };
    run("1,500 idle and half-sent conns", idleFlood);
    run("the same again", idleFlood);

    // 5. Join and leave in a loop.
    run("join churn", [&](Clock::time_point end) {
        Client community(server.community, "127.0.6.1");
        community.send(loginMessage("churner", "secret"));
        community.nextWith("PX", 30s);
        while (Clock::now() < end) {
            Client game(server.game, "127.0.6.1");
            game.send(joinMessage("churner"));
            game.nextWith("OK", 5s);
        }
    });

    // 6. Somebody sharing a playing user's address joins a second game server as him.
    Client impostor(server.process.gamePorts().at(1), "127.0.0.1");
    impostor.send(joinMessage("pinger"));
    const auto impostorAnswer = impostor.nextWith("OK", 10s);
    const bool impostorRefused =
        impostorAnswer && impostorAnswer->size() > 4 && (*impostorAnswer)[4] != '0';

    std::printf("\nthe sleeping reader was %s after the relay flood\n",
                sleeperKept ? "still connected" : "DISCONNECTED");
    std::printf("a join as a playing user from his own address to another server was %s\n",
                impostorRefused ? "refused" : "ACCEPTED");
    std::ifstream log(logPath);
    const auto lines = std::count(std::istreambuf_iterator<char>(log), {}, '\n');
    std::printf("the server logged %ld lines of refusals and disconnections\n",
                static_cast<long>(lines));
    server.process.stop(SIGTERM, 10s);
    return 0;
}
