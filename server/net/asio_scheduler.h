// The Scheduler of a server on asio: timers on the server's io_context; offloaded work on a
// shared worker pool, and storage work on the process's one storage thread, whose results come
// back to the io_context.
#pragma once

#include <memory>
#include <unordered_map>

#include "server/core/scheduler.h"
#include "server/net/asio.h"

namespace veld::server {

class AsioScheduler final : public Scheduler {
  public:
    // `storage` has one thread: storage work runs in the order it is given.
    AsioScheduler(asio::io_context& io, asio::thread_pool& workers, asio::thread_pool& storage)
        : io_(io), workers_(workers), storage_(storage) {}

    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    TimerId after(std::chrono::milliseconds delay, Task task) override;
    void cancel(TimerId id) override;
    void offload(Task work, Task done) override;
    void offloadStorage(Task work, Task done) override;
    // Cancels the waiting timers and refuses new tasks. On the io_context's thread.
    void stop();

  private:
    asio::io_context& io_;
    asio::thread_pool& workers_;
    asio::thread_pool& storage_;
    std::unordered_map<TimerId, std::shared_ptr<asio::steady_timer>> timers_;
    TimerId next_ = 1;
    bool stopped_ = false;
};

}  // namespace veld::server
