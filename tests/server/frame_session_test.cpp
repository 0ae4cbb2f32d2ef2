// The limits every connection keeps, without sockets: its deadlines and what it may buffer
// before it is bound to an account.
#include <gtest/gtest.h>

#include <map>

#include "game_service_fixture.h"
#include "server/core/frame_session.h"

namespace veld::server::testing {
namespace {

using namespace std::chrono_literals;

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
    ManualScheduler scheduler;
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
