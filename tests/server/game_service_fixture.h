// One game server's protocol logic without sockets: an in-memory store, players joined through
// their real "UG" frames, and every message the server queues for each of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "server/auth/login_registry.h"
#include "server/game/game_service.h"
#include "server/store/sqlite_storage.h"
#include "wire/messages/invitations.h"

namespace veld::server::testing {

// A link that keeps what it is sent (messages, without the length prefix).
class RecordingLink final : public ClientLink {
  public:
    explicit RecordingLink(std::string address) : address_(std::move(address)) {}
    void send(std::string_view message) override {
        if (open_) sent.emplace_back(message);
    }
    bool offer(std::string_view message) override {
        if (!open_ || !roomForRelayed) return false;
        sent.emplace_back(message);
        return true;
    }
    void close() override { open_ = false; }
    void closeAfter(std::string_view lastMessage) override {
        send(lastMessage);
        close();
    }
    bool isOpen() const override { return open_; }
    const std::string& address() const override { return address_; }

    // False: the queue is full as far as relayed messages go.
    bool roomForRelayed = true;

    // The messages with this code, in order; they stay in `sent`.
    std::vector<std::string> with(std::string_view code) const {
        std::vector<std::string> found;
        for (const std::string& m : sent)
            if (m.substr(0, 2) == code) found.push_back(m);
        return found;
    }

    std::deque<std::string> sent;

  private:
    std::string address_;
    bool open_ = true;
};

// Time stands still; deferred work runs at once.
class StillScheduler final : public Scheduler {
  public:
    TimePoint now() const override { return {}; }
    TimerId after(std::chrono::milliseconds, Task) override { return 0; }
    void cancel(TimerId) override {}
    void offload(Task work, Task done) override {
        work();
        done();
    }
    void offloadStorage(Task work, Task done) override {
        work();
        done();
    }
};

// Time moves only when the test says so. Offloaded work (hashing, storage) runs at once or,
// when `queueWork`, waits in one queue in the order it was given until run().
class ManualScheduler final : public Scheduler {
  public:
    explicit ManualScheduler(bool queueWork = false) : queueWork_(queueWork) {}

    TimePoint now() const override { return clock_; }
    TimerId after(std::chrono::milliseconds delay, Task task) override {
        timers_.emplace(++last_, std::pair{clock_ + delay, std::move(task)});
        return last_;
    }
    void cancel(TimerId id) override { timers_.erase(id); }
    void offload(Task work, Task done) override { give(std::move(work), std::move(done)); }
    void offloadStorage(Task work, Task done) override { give(std::move(work), std::move(done)); }

    // Runs the queued work and the timers that are due until none is left.
    void run() {
        for (;;) {
            if (!jobs_.empty()) {
                auto [work, done] = std::move(jobs_.front());
                jobs_.pop_front();
                work();
                done();
                continue;
            }
            const auto due = std::find_if(timers_.begin(), timers_.end(),
                                          [&](const auto& t) { return t.second.first <= clock_; });
            if (due == timers_.end()) return;
            const Task task = std::move(due->second.second);
            timers_.erase(due);
            task();
        }
    }
    void advance(std::chrono::milliseconds by) {
        clock_ += by;
        run();
    }
    // Moves the clock without running what became due: a frame that arrives before a timer of
    // the same moment has run.
    void advanceWithoutRunning(std::chrono::milliseconds by) { clock_ += by; }
    std::size_t waiting() const { return timers_.size(); }

  private:
    void give(Task work, Task done) {
        if (!queueWork_) {
            work();
            done();
            return;
        }
        jobs_.emplace_back(std::move(work), std::move(done));
    }

    bool queueWork_;
    TimePoint clock_{};
    TimerId last_ = 0;
    std::map<TimerId, std::pair<TimePoint, Task>> timers_;
    std::deque<std::pair<Task, Task>> jobs_;
};

// Over the scheduler the test needs: time standing still, or moved by hand.
template <class TestScheduler>
class BasicGameServiceFixture : public ::testing::Test {
  protected:
    struct Joined {
        std::shared_ptr<RecordingLink> link;
        std::shared_ptr<ConnectionHandler> handler;
        std::uint16_t uid = 0;
    };

    explicit BasicGameServiceFixture(GameConfig config = {}) {
        std::string error;
        storage_ = SqliteStorage::open(":memory:", error);
        if (!storage_) throw std::runtime_error(error);
        service_ =
            std::make_unique<GameService>(*storage_, registry_, scheduler_, std::move(config));
    }

    // Creates the account when it is new (`adjust` may change it first), logs it in from its
    // own address and joins it; its link is emptied after the join unless `keepJoin`.
    Joined join(const std::string& name, bool keepJoin = false,
                const std::function<void(Account&)>& adjust = nullptr) {
        if (!storage_->findAccount(name)) {
            Account a;
            a.name = name;
            a.passwordHash = "$argon2id$x";
            if (adjust) adjust(a);
            EXPECT_TRUE(storage_->createAccount(a));
        }
        const std::string address = "10.0.0." + std::to_string(++addresses_);
        EXPECT_TRUE(registry_.tryAdd(name, address));
        Joined j;
        j.link = std::make_shared<RecordingLink>(address);
        j.handler = service_->open(j.link);
        j.handler->onBytes(packFrame("UG" + padRight(name, 10) + wordToBytes(1028) + "A"));
        const auto ok = j.link->with("OK");
        EXPECT_TRUE(!ok.empty() && ok[0][2] == '0') << name << " was not joined";
        if (!ok.empty()) j.uid = bytesToWord(ok[0].substr(3, 2));
        if (!keepJoin) j.link->sent.clear();
        return j;
    }

    // One frame from the player.
    static void send(const Joined& p, const std::string& message) {
        p.handler->onBytes(packFrame(message));
    }
    // Black `b` and white `w` start an even rated game of 30 minutes (proposal, then acceptance);
    // its gid, 0 when it did not start.
    static std::uint16_t start(const Joined& b, const Joined& w, bool publicGame = true) {
        wire::Terms t;
        t.blackUid = b.uid;
        t.whiteUid = w.uid;
        t.publicGame = publicGame;
        const std::string body = wire::GameProposal{t, wire::kRatedGame}.body();
        send(w, "PP" + wordToBytes(b.uid) + wordToBytes(w.uid) + "GF" + body);
        send(b, "G1" + body);
        const auto started = b.link->with("G9");
        EXPECT_FALSE(started.empty());
        return started.empty() ? 0 : wire::GameStart::tryDecode(started.back())->gid;
    }

    // A new connection of the player from the address he joined from, joining again; what it
    // gets is kept, and its uid is set when the join is accepted.
    Joined rejoin(const Joined& before, const std::string& name) {
        Joined j;
        j.link = std::make_shared<RecordingLink>(before.link->address());
        j.handler = service_->open(j.link);
        j.handler->onBytes(packFrame("UG" + padRight(name, 10) + wordToBytes(1028) + "A"));
        const auto ok = j.link->with("OK");
        if (!ok.empty() && ok[0][2] == '0') j.uid = bytesToWord(ok[0].substr(3, 2));
        return j;
    }

    InMemoryLoginRegistry registry_;
    TestScheduler scheduler_;
    std::unique_ptr<SqliteStorage> storage_;
    std::unique_ptr<GameService> service_;

  private:
    int addresses_ = 0;
};

using GameServiceFixture = BasicGameServiceFixture<StillScheduler>;

}  // namespace veld::server::testing
