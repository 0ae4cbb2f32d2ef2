// The limits every connection keeps, without sockets: its deadlines and what it may buffer
// before it is bound to an account.
#include <gtest/gtest.h>

#include <map>

#include "game_service_fixture.h"
#include "server/core/frame_session.h"

namespace veld::server::testing {
namespace {

using namespace std::chrono_literals;

// Keeps the waiting tasks; time moves when the test says so.
class PendingScheduler final : public Scheduler {
  public:
    TimePoint now() const override { return clock_; }
    TimerId after(std::chrono::milliseconds delay, Task task) override {
        timers_.emplace(++last_, std::pair{clock_ + delay, std::move(task)});
        return last_;
    }
    void cancel(TimerId id) override { timers_.erase(id); }
    void offload(Task work, Task done) override {
        work();
        done();
    }
    void offloadStorage(Task work, Task done) override {
        work();
        done();
    }
    void advance(std::chrono::milliseconds by) {
        clock_ += by;
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (it->second.first > clock_) {
                ++it;
                continue;
            }
            const Task task = std::move(it->second.second);
            it = timers_.erase(it);
            task();
        }
    }
    std::size_t waiting() const { return timers_.size(); }

  private:
    TimePoint clock_{};
    TimerId last_ = 0;
    std::map<TimerId, std::pair<TimePoint, Task>> timers_;
};

// A connection that is never bound and takes every frame.
class OpenSession final : public FrameSession {
  public:
    using FrameSession::FrameSession;
    int frames = 0;

  private:
    Binding binding() const override { return Binding::Unbound; }
    DispatchOutcome handleFrame(std::string_view) override {
        ++frames;
        return DispatchOutcome::Handled;
    }
    void closed() override {}
};

struct FrameSessionTest : ::testing::Test {
    PendingScheduler scheduler;
    SessionLimits limits;
    std::shared_ptr<RecordingLink> link = std::make_shared<RecordingLink>("10.0.0.1");
    std::shared_ptr<OpenSession> open() {
        auto session = std::make_shared<OpenSession>(link, scheduler, limits);
        session->start();
        return session;
    }
};

TEST_F(FrameSessionTest, AConnectionThatSendsNothingIsClosedEarly) {
    auto session = open();
    scheduler.advance(limits.silentDeadline);
    EXPECT_FALSE(link->isOpen());

    link = std::make_shared<RecordingLink>("10.0.0.2");
    auto talking = open();
    talking->onBytes(packFrame("QQ"));
    scheduler.advance(limits.silentDeadline);
    EXPECT_TRUE(link->isOpen()) << "it spoke: it has until the login deadline";
    scheduler.advance(limits.bindDeadline);
    EXPECT_FALSE(link->isOpen());
}

TEST_F(FrameSessionTest, ClosingGivesTheDeadlinesBackAtOnce) {
    auto session = open();
    EXPECT_EQ(scheduler.waiting(), 2u);
    link->close();
    session->onClosed();
    EXPECT_EQ(scheduler.waiting(), 0u);
}

TEST_F(FrameSessionTest, BeforeTheLoginOnlyAFewBytesMayWait) {
    auto session = open();
    // Half of a large frame: more than a login could ever need.
    session->onBytes(std::string("\xFF\xFD", 2) + std::string(limits.maxUnboundBytes, 'x'));
    EXPECT_FALSE(link->isOpen());

    link = std::make_shared<RecordingLink>("10.0.0.2");
    auto small = open();
    small->onBytes(packFrame("UG" + std::string(28, 'x')) + std::string("\0\x20UG", 4));
    EXPECT_TRUE(link->isOpen());
    EXPECT_EQ(small->frames, 1);
}

}  // namespace
}  // namespace veld::server::testing
