// The asio scheduler: where offloaded work and storage work run, and in which order.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "server/net/asio_scheduler.h"

namespace veld::server {
namespace {

using namespace std::chrono_literals;

struct AsioSchedulerTest : ::testing::Test {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    asio::thread_pool workers{1};
    asio::thread_pool storage{1};
    AsioScheduler scheduler{io, workers, storage};
    std::thread ioThread{[this] { io.run(); }};

    ~AsioSchedulerTest() override {
        asio::post(io, [this] { scheduler.stop(); });
        workers.join();
        storage.join();
        guard.reset();
        ioThread.join();
    }
};

// Storage work runs on one thread that is neither the server's nor a hashing one, in the order
// it was given, and its results come back to the server's thread; a hash that has not finished
// holds none of it up.
TEST_F(AsioSchedulerTest, StorageWorkRunsInOrderOffTheServersThreadAndNotBehindHashing) {
    std::promise<void> hashMayEnd;
    std::shared_future<void> hashGate = hashMayEnd.get_future().share();
    std::promise<void> hashStarted;
    std::promise<void> allDone;
    std::mutex mutex;
    std::vector<int> order;
    std::set<std::thread::id> workThreads;
    std::set<std::thread::id> doneThreads;
    std::thread::id hashThread;
    constexpr int kCalls = 20;

    asio::post(io, [&] {
        scheduler.offload(
            [&, hashGate] {
                {
                    const std::lock_guard lock(mutex);
                    hashThread = std::this_thread::get_id();
                }
                hashStarted.set_value();
                hashGate.wait();
            },
            [] {});
    });
    // The storage work is given only once the hash is under way and blocked.
    if (hashStarted.get_future().wait_for(5s) != std::future_status::ready) {
        hashMayEnd.set_value();
        FAIL() << "the hash did not start";
    }
    asio::post(io, [&] {
        for (int i = 0; i < kCalls; ++i) {
            scheduler.offloadStorage(
                [&, i] {
                    const std::lock_guard lock(mutex);
                    order.push_back(i);
                    workThreads.insert(std::this_thread::get_id());
                },
                [&, i] {
                    doneThreads.insert(std::this_thread::get_id());
                    if (i == kCalls - 1) allDone.set_value();
                });
        }
    });
    const bool done = allDone.get_future().wait_for(5s) == std::future_status::ready;
    hashMayEnd.set_value();
    ASSERT_TRUE(done) << "storage work waited for the hash";

    std::vector<int> expected(kCalls);
    for (int i = 0; i < kCalls; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
    ASSERT_EQ(workThreads.size(), 1u);
    EXPECT_NE(*workThreads.begin(), ioThread.get_id());
    EXPECT_NE(*workThreads.begin(), hashThread);
    EXPECT_EQ(doneThreads, std::set{ioThread.get_id()});
}

// Once the server stops, storage work already given still runs (a write a client asked for is
// made), but its result is not handled, and new work is refused.
TEST_F(AsioSchedulerTest, AfterTheStopGivenWorkRunsButItsResultIsDropped) {
    std::promise<void> storageMayGo;
    std::shared_future<void> gate = storageMayGo.get_future().share();
    std::atomic<int> ran = 0;
    std::atomic<int> handled = 0;
    std::promise<void> stopped;
    asio::post(io, [&] {
        scheduler.offloadStorage([gate] { gate.wait(); }, [] {});
        scheduler.offloadStorage([&] { ++ran; }, [&] { ++handled; });
        scheduler.stop();
        scheduler.offloadStorage([&] { ++ran; }, [&] { ++handled; });
        stopped.set_value();
    });
    stopped.get_future().wait();
    storageMayGo.set_value();
    storage.join();
    std::promise<void> drained;
    asio::post(io, [&] { drained.set_value(); });
    drained.get_future().wait();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(handled, 0);
}

}  // namespace
}  // namespace veld::server
