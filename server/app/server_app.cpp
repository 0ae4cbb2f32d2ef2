#include "server/app/server_app.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <list>
#include <mutex>
#include <thread>

#include "server/auth/login_registry.h"
#include "server/bot/bot_player.h"
#include "server/community/community_service.h"
#include "server/community/server_list.h"
#include "server/game/game_service.h"
#include "server/net/asio_scheduler.h"
#include "server/net/tcp_server.h"
#include "server/store/open_storage.h"

namespace veld::server {

namespace {

// One server on its own thread. Members are destroyed in reverse order: the transport (and the
// connections it holds) before the service their handlers refer to, the io_context last.
struct Unit {
    Unit(asio::thread_pool& workers, asio::thread_pool& storage)
        : scheduler(io, workers, storage) {}

    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    AsioScheduler scheduler;
    std::unique_ptr<Service> service;
    std::unique_ptr<TcpServer> tcp;
    std::thread thread;
    std::future<void> finished;

    void run() {
        std::promise<void> done;
        finished = done.get_future();
        thread = std::thread([this, done = std::move(done)]() mutable {
            io.run();
            done.set_value();
        });
    }
};

std::string endpointText(const asio::ip::tcp::endpoint& e) {
    const auto address = e.address();
    std::string text;
    if (address.is_v6()) text += '[';
    text += address.to_string();
    if (address.is_v6()) text += ']';
    text += ':';
    text += std::to_string(e.port());
    return text;
}

std::string announcedAddress(const ServerConfig& config) {
    if (!config.announceAddress.empty()) return config.announceAddress;
    std::error_code ec;
    const auto listen = asio::ip::make_address(config.listenAddress, ec);
    if (ec || listen.is_unspecified() || !listen.is_v4()) return "127.0.0.1";
    return config.listenAddress;
}

bool applyRanks(Storage& storage, const std::vector<RankSetting>& ranks, std::string& error) {
    for (const RankSetting& rank : ranks) {
        const auto account = storage.findAccount(rank.name);
        if (!account) {
            error = "--rank: no account named " + rank.name;
            return false;
        }
        if (!storage.setRankCode(account->id, rank.rankCode)) {
            error = "--rank: cannot store the rank of " + rank.name;
            return false;
        }
    }
    return true;
}

// No argon2id hash looks like this, so no password matches it.
constexpr char kNoPassword = '-';

// A bot's account exists (made when missing, with a password hash no password matches: nobody
// logs in as a bot) and is logged in from the address its connection will come from.
bool openPoll(Storage& storage, const std::vector<std::string>& poll, std::string& error) {
    if (poll.empty()) return true;
    StoredPoll opened;
    opened.question = poll[0];
    for (std::size_t i = 1; i < poll.size(); ++i)
        opened.options.emplace_back(poll[i].substr(0, 50), 0);
    if (storage.openPoll(opened)) return true;
    error = "the poll could not be stored";
    return false;
}

bool prepareBots(Storage& storage, LoginRegistry& registry, const std::vector<BotSetting>& bots,
                 const std::string& address, std::string& error) {
    for (const BotSetting& bot : bots) {
        if (!storage.findAccount(bot.name)) {
            Account account;
            account.name = bot.name;
            account.passwordHash.push_back(kNoPassword);
            if (!storage.createAccount(account)) {
                error = "--bot: cannot create the account ";
                error += bot.name;
                return false;
            }
        }
        if (!registry.tryAdd(bot.name, address)) {
            error = "--bot: ";
            error += bot.name;
            error += " is named twice";
            return false;
        }
    }
    return true;
}

// Memory freed when connections close is given back to the system now and then: after a flood
// of connections the allocator would otherwise keep it for good.
void giveMemoryBack(Scheduler& scheduler) {
    scheduler.after(std::chrono::seconds(4), [&scheduler] {
        ::malloc_trim(0);
        giveMemoryBack(scheduler);
    });
}

}  // namespace

std::string databaseLocation(const ServerConfig& config) {
    if (!config.database.empty()) return config.database;
    std::string location = "sqlite:";
    location += (config.dataDir / "veld.db").string();
    return location;
}

struct ServerApp::Impl {
    std::unique_ptr<Storage> storage;
    InMemoryLoginRegistry registry;
    asio::thread_pool workers;
    // One thread runs every call of the store, in the order the servers make them.
    asio::thread_pool storageThread{1};
    std::list<Unit> units;                         // game servers first, the community server last
    std::vector<std::shared_ptr<BotPlayer>> bots;  // on the first game server's thread
    bool stopped = false;
    // An administrator's stop: what the process exits with, and who is told.
    std::atomic<int> exitStatus{0};
    std::mutex stopHookMutex;
    std::function<void()> stopHook;

    void stopRequested(StopKind kind) {
        exitStatus = kind == StopKind::Restart ? kRestartExitStatus : 0;
        std::lock_guard lock(stopHookMutex);
        if (stopHook) stopHook();
    }

    explicit Impl(unsigned hashThreads)
        : workers(hashThreads != 0 ? hashThreads
                                   : std::max(1u, std::thread::hardware_concurrency())) {}

    bool listen(Unit& unit, const ServerConfig& config, std::uint16_t port, std::string& error) {
        unit.tcp = std::make_unique<TcpServer>(unit.io, *unit.service, config.transport);
        if (!unit.tcp->listen(config.listenAddress, port, error)) return false;
        unit.tcp->start();
        return true;
    }

    void stop() {
        if (stopped) return;
        stopped = true;
        // Each server closes its listener and its connections and takes no new work.
        std::vector<std::future<void>> quiet;
        for (Unit& unit : units) {
            std::promise<void> done;
            if (unit.thread.joinable()) quiet.push_back(done.get_future());
            asio::post(unit.io, [this, &unit, done = std::move(done)]() mutable {
                if (&unit == &units.front())
                    for (const auto& bot : bots) bot->stop();
                // What the end of a connection writes (a game in progress stored as adjourned)
                // is given to the store before the connections close.
                if (unit.service) unit.service->stopping();
                if (unit.tcp) unit.tcp->stop();
                unit.scheduler.stop();
                done.set_value();
            });
        }
        for (auto& server : quiet) server.wait_for(std::chrono::seconds(5));
        // Hashing under way finishes; queued hashing is dropped.
        workers.stop();
        workers.join();
        // Storage work already given finishes, so that every write a client asked for is made;
        // its results are not handled any more.
        storageThread.join();
        for (Unit& unit : units) unit.work.reset();
        for (Unit& unit : units) {
            if (!unit.thread.joinable()) continue;
            // Closing connections takes a few turns of the loop; a loop that does not come to
            // rest is stopped rather than waited for.
            if (unit.finished.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
                unit.io.stop();
            unit.thread.join();
        }
    }
};

ServerApp::ServerApp(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ServerApp::~ServerApp() {
    stop();
}

void ServerApp::stop() {
    impl_->stop();
}

void ServerApp::onStopRequest(std::function<void()> hook) {
    std::lock_guard lock(impl_->stopHookMutex);
    impl_->stopHook = std::move(hook);
}

int ServerApp::exitStatus() const {
    return impl_->exitStatus;
}

Storage& ServerApp::storage() {
    return *impl_->storage;
}

std::unique_ptr<ServerApp> ServerApp::start(const ServerConfig& config, std::string& error) {
    auto impl = std::make_unique<Impl>(config.hashThreads);
    impl->storage = openStorage(databaseLocation(config), error);
    if (!impl->storage || !applyRanks(*impl->storage, config.ranks, error) ||
        !openPoll(*impl->storage, config.poll, error))
        return nullptr;

    std::unique_ptr<ServerApp> app(new ServerApp(std::move(impl)));
    Impl& in = *app->impl_;
    const std::string announce = announcedAddress(config);
    // An administrator's stop on the community server takes the way of the game servers' stop.
    CommunityConfig community{
        config.community, config.session, config.passwords, config.throttle, {}, [&in] {
            in.stopRequested(StopKind::Terminate);
        }};
    std::vector<std::string> gameEndpoints;
    for (const GameServerSettings& settings : config.gameServers) {
        Unit& unit = in.units.emplace_back(in.workers, in.storageThread);
        auto game = std::make_unique<GameService>(*in.storage, in.registry, unit.scheduler,
                                                  GameConfig{config.game, config.session});
        game->onStopRequest([&in](StopKind kind) { in.stopRequested(kind); });
        unit.service = std::move(game);
        if (!in.listen(unit, config, settings.port, error)) return nullptr;
        const auto endpoint = unit.tcp->localEndpoint();
        app->gamePorts_.push_back(endpoint.port());
        gameEndpoints.push_back(endpointText(endpoint));
        community.gameServers.push_back(
            {announce, endpoint.port(), settings.name, settings.description});
    }
    if (!buildServerList(community.gameServers)) {
        error =
            "the game-server list cannot be announced: the announced address must be IPv4 "
            "and the names and descriptions short";
        return nullptr;
    }
    Unit& unit = in.units.emplace_back(in.workers, in.storageThread);
    unit.service = std::make_unique<CommunityService>(*in.storage, in.registry, unit.scheduler,
                                                      std::move(community));
    if (!in.listen(unit, config, config.communityPort, error)) return nullptr;
    app->communityPort_ = unit.tcp->localEndpoint().port();
    app->endpoints_.push_back(endpointText(unit.tcp->localEndpoint()));
    app->endpoints_.insert(app->endpoints_.end(), gameEndpoints.begin(), gameEndpoints.end());

    if (!config.bots.empty()) {
        // Bots connect to the first game server the way a client on this machine would.
        std::error_code ec;
        auto address = asio::ip::make_address(config.listenAddress, ec);
        if (ec || address.is_unspecified()) address = asio::ip::make_address_v4("127.0.0.1");
        if (config.gameServers.empty() || !address.is_v4()) {
            error = "--bot: bots need a game server on an IPv4 address";
            return nullptr;
        }
        if (!prepareBots(*in.storage, in.registry, config.bots, address.to_string(), error))
            return nullptr;
        for (const BotSetting& bot : config.bots) {
            in.bots.push_back(std::make_shared<BotPlayer>(
                in.units.front().io, bot,
                asio::ip::tcp::endpoint(address, app->gamePorts_.front())));
            in.bots.back()->start();
        }
    }
    giveMemoryBack(unit.scheduler);
    for (Unit& u : in.units) u.run();
    return app;
}

}  // namespace veld::server
