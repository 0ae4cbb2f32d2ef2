#include "server/net/asio_scheduler.h"

namespace veld::server {

Scheduler::TimerId AsioScheduler::after(std::chrono::milliseconds delay, Task task) {
    if (stopped_) return 0;
    const TimerId id = next_++;
    auto timer = std::make_shared<asio::steady_timer>(io_, delay);
    timers_.emplace(id, timer);
    // The handler holds the task; a cancelled timer runs it at once with an error, which frees
    // the task and what it holds.
    timer->async_wait([this, id, task = std::move(task)](std::error_code ec) {
        timers_.erase(id);
        if (!ec && !stopped_) task();
    });
    return id;
}

void AsioScheduler::cancel(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->cancel();
    timers_.erase(it);
}

namespace {

// Runs `work` on `executor`, then `done` on `io` unless the scheduler has stopped by then.
void runThenReturn(asio::thread_pool& executor, asio::io_context& io, const bool& stopped,
                   Scheduler::Task work, Scheduler::Task done) {
    asio::post(executor, [&io, &stopped, work = std::move(work), done = std::move(done)]() mutable {
        work();
        asio::post(io, [&stopped, done = std::move(done)] {
            if (!stopped) done();
        });
    });
}

}  // namespace

void AsioScheduler::offload(Task work, Task done) {
    if (stopped_) return;
    runThenReturn(workers_, io_, stopped_, std::move(work), std::move(done));
}

void AsioScheduler::offloadStorage(Task work, Task done) {
    if (stopped_) return;
    runThenReturn(storage_, io_, stopped_, std::move(work), std::move(done));
}

void AsioScheduler::stop() {
    stopped_ = true;
    for (const auto& [id, timer] : timers_) timer->cancel();
}

}  // namespace veld::server
