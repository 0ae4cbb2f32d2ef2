// Hostile clients against both servers' protocol logic, driven without sockets: bytes in,
// messages out, time and deferred work (hashing, calls of the store) run by hand. A well-behaved
// client logged in and joined beside them must keep working whatever they send.
//
// Input: one byte of server policy, then operations: an operation byte, and for the ones that
// send, a 2-byte length and that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "server/auth/login_registry.h"
#include "server/community/community_service.h"
#include "server/core/privileges.h"
#include "server/game/game_service.h"
#include "server/store/sqlite_storage.h"
#include "wire/messages/join.h"

using namespace veld;
using namespace veld::server;

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    __builtin_trap();
}

class FakeLink final : public ClientLink {
  public:
    explicit FakeLink(std::string address, bool keep) : address_(std::move(address)), keep_(keep) {}
    void send(std::string_view message) override {
        check(message.size() <= kMaxMessageBytes, "message fits a frame");
        if (open_ && keep_) sent.emplace_back(message);
    }
    bool offer(std::string_view message) override {
        send(message);
        return open_;
    }
    void close() override { open_ = false; }
    void closeAfter(std::string_view lastMessage) override {
        send(lastMessage);
        close();
    }
    bool isOpen() const override { return open_; }
    const std::string& address() const override { return address_; }

    std::deque<std::string> sent;

  private:
    std::string address_;
    bool keep_;
    bool open_ = true;
};

class ManualScheduler final : public Scheduler {
  public:
    TimePoint now() const override { return clock_; }
    TimerId after(std::chrono::milliseconds delay, Task task) override {
        timers_.emplace(clock_ + delay, std::pair{++lastId_, std::move(task)});
        return lastId_;
    }
    void cancel(TimerId id) override {
        std::erase_if(timers_, [id](const auto& timer) { return timer.second.first == id; });
    }
    void offload(Task work, Task done) override {
        jobs_.emplace_back(std::move(work), std::move(done));
    }
    // Storage work waits its turn among the hashing, in the order it was given, as on the one
    // storage thread.
    void offloadStorage(Task work, Task done) override {
        jobs_.emplace_back(std::move(work), std::move(done));
    }

    void advance(std::chrono::milliseconds by) { clock_ += by; }
    // Runs the offloaded work and the timers that are due, until none is left.
    void run() {
        for (int round = 0; round < 10000; ++round) {
            if (!jobs_.empty()) {
                auto [work, done] = std::move(jobs_.front());
                jobs_.pop_front();
                work();
                done();
            } else if (!timers_.empty() && timers_.begin()->first <= clock_) {
                auto task = std::move(timers_.begin()->second.second);
                timers_.erase(timers_.begin());
                task();
            } else {
                return;
            }
        }
    }

  private:
    TimePoint clock_{};
    std::multimap<TimePoint, std::pair<TimerId, Task>> timers_;
    TimerId lastId_ = 0;
    std::deque<std::pair<Task, Task>> jobs_;
};

// One simulated connection: the transport's part (onClosed once, after the fact).
struct Connection {
    std::shared_ptr<FakeLink> link;
    std::shared_ptr<ConnectionHandler> handler;
    bool notified = false;

    Connection(Service& service, const std::string& address, bool keep)
        : link(std::make_shared<FakeLink>(address, keep)), handler(service.open(link)) {}
    void deliverClose() {
        if (!link->isOpen() && !notified) {
            notified = true;
            handler->onClosed();
        }
    }
    void close() {
        link->close();
        deliverClose();
    }
};

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string bytes() {
        const std::size_t n = std::min<std::size_t>((byte() << 8 | byte()) & 0x1FFF, size_ - pos_);
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// What the chief administrator may send to each server. A stop is only logged here (no stop hook
// is given).
constexpr const char* kChiefCommunityCodes[] = {"UQ", "BI", "BN", "US", "UD"};
constexpr const char* kChiefGameCodes[] = {"SE",  "SB", "RT", "LX", "PS", "XX", "DXD", "CC",
                                           "AA",  "WC", "DG", "QA", "QB", "QE", "TO",  "XQ",
                                           "PGX", "G0", "AG", "AF", "TW", "TX"};
// Shorter frames than a layout's are refused with a disconnection, which the good client must
// not earn: his requests are padded to the longest layout.
constexpr std::size_t kChiefMessageBytes = 24;

std::string loginMessage(std::string_view name, std::string_view password) {
    return wire::LoginRequest{wire::kProtocolVersion, std::string(name), std::string(password),
                              1028, 0}
        .encode();
}

// The well-behaved client: still answered on both servers. It sends at most one frame a second
// to each server, well inside the frame rate.
void checkGoodClient(ManualScheduler& scheduler, Connection& community, Connection& game,
                     std::uint16_t uid) {
    scheduler.advance(std::chrono::seconds(1));
    scheduler.run();
    check(community.link->isOpen(), "community link open");
    check(game.link->isOpen(), "game link open");
    community.link->sent.clear();
    game.link->sent.clear();
    community.handler->onBytes(packFrame("QXQ"));
    const std::string me = wordToBytes(uid);
    // A chat line: it opens no box, so however often the check runs it is never held back.
    const std::string ping = "PP" + me + me + "HJ" + longToBytes(0) + wideToUnits(u"ping");
    game.handler->onBytes(packFrame(ping));
    scheduler.run();
    check(!community.link->sent.empty() && community.link->sent.back().substr(0, 2) == "QX",
          "community answers");
    check(!game.link->sent.empty() && game.link->sent.back() == ping, "game relays");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t policyBits = input.byte();

    std::string error;
    auto storage = SqliteStorage::open(":memory:", error);
    check(storage != nullptr, "storage opens");
    InMemoryLoginRegistry registry;
    ManualScheduler scheduler;

    CommunityConfig cc;
    cc.passwords = PasswordLimits::minimal();
    cc.policy.maintenance = policyBits & 1;
    cc.policy.temporaryClosed = policyBits & 2;
    cc.policy.registration = static_cast<Registration>((policyBits >> 2) % 3);
    cc.gameServers.push_back({"127.0.0.1", 1, u"game", u"fuzz"});
    CommunityService community(*storage, registry, scheduler, cc);
    GameConfig gc;
    gc.policy.playersPerMessage = 2;
    gc.policy.notice = "notice";
    GameService game(*storage, registry, scheduler, gc);

    // The good client is a chief administrator, so that maintenance lets him in too.
    const std::string goodAddress = "10.0.0.1";
    Account good;
    good.name = "good";
    good.passwordHash = PasswordHasher(cc.passwords).hash("secret");
    good.privilege = kChiefPrivilege;
    check(storage->createAccount(good).has_value(), "good account");
    Connection goodCommunity(community, goodAddress, true);
    goodCommunity.handler->onBytes(packFrame(loginMessage("good", "secret")));
    scheduler.run();
    check(goodCommunity.link->sent.size() == 2 && goodCommunity.link->sent[0] == "PX0A",
          "good login");
    Connection goodGame(game, goodAddress, true);
    goodGame.handler->onBytes(packFrame(wire::JoinRequest{"good", 1028, 'A'}.encode()));
    scheduler.run();
    check(!goodGame.link->sent.empty() && goodGame.link->sent[0].substr(0, 3) == "OK0",
          "good join");
    const std::uint16_t goodUid = bytesToWord(goodGame.link->sent[0].substr(3, 2));

    const std::string hostileAddress = (policyBits & 0x10) ? goodAddress : "10.0.0.2";
    constexpr std::size_t kSlots = 3;
    std::unique_ptr<Connection> hostile[2][kSlots];
    auto slot = [&](int server, std::size_t k) -> Connection& {
        auto& c = hostile[server][k % kSlots];
        if (!c || c->notified) {
            if (c) c->close();
            Service& service = server == 0 ? static_cast<Service&>(community) : game;
            c = std::make_unique<Connection>(service, hostileAddress, false);
        }
        return *c;
    };

    for (int steps = 0; !input.empty() && steps < 2000; ++steps) {
        const std::uint8_t op = input.byte();
        switch (op % 6) {
            case 0:
            case 1: {
                Connection& c = slot(op % 2, input.byte());
                c.handler->onBytes(input.bytes());
                break;
            }
            case 2: {
                const int server = input.byte() % 2;
                slot(server, input.byte()).close();
                break;
            }
            case 3:
                scheduler.advance(std::chrono::milliseconds(100) * input.byte());
                break;
            case 4:
                checkGoodClient(scheduler, goodCommunity, goodGame, goodUid);
                break;
            default: {
                // The chief administrator's own requests with arbitrary fields, a second apart
                // so that his pace stays within the rate.
                const std::uint8_t pick = input.byte();
                const bool community = pick & 0x80;
                std::string message =
                    community ? kChiefCommunityCodes[pick % std::size(kChiefCommunityCodes)]
                              : kChiefGameCodes[pick % std::size(kChiefGameCodes)];
                message += input.bytes().substr(0, 200);
                if (message.size() < kChiefMessageBytes) message.resize(kChiefMessageBytes, ' ');
                scheduler.advance(std::chrono::seconds(1));
                (community ? goodCommunity : goodGame).handler->onBytes(packFrame(message));
                break;
            }
        }
        scheduler.run();
        for (auto& server : hostile)
            for (auto& c : server)
                if (c) c->deliverClose();
    }
    checkGoodClient(scheduler, goodCommunity, goodGame, goodUid);
    for (auto& server : hostile)
        for (auto& c : server)
            if (c) c->close();
    scheduler.advance(std::chrono::hours(1));
    scheduler.run();
    goodGame.close();
    goodCommunity.close();
    return 0;
}
