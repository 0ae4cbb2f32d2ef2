// Time and deferred work as the protocol logic sees them. The server runs them on asio: one
// thread per server, a small pool that hashes passwords, and one thread for the store. Tests and
// fuzz targets run them by hand.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace veld::server {

using TimePoint = std::chrono::steady_clock::time_point;

class Scheduler {
  public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;
    virtual ~Scheduler() = default;
    virtual TimePoint now() const = 0;
    // Runs `task` on the service's thread once `delay` has passed. Tasks still waiting when the
    // server stops are dropped without running.
    virtual TimerId after(std::chrono::milliseconds delay, Task task) = 0;
    // Drops a waiting task, and what it holds, at once; nothing for one that ran or is unknown.
    virtual void cancel(TimerId id) = 0;
    // Runs `work` off the service's thread (CPU-heavy work such as password hashing), then `done`
    // on the service's thread. Both are dropped if the server stops first.
    virtual void offload(Task work, Task done) = 0;
    // Runs `work` on the storage thread, then `done` on the service's thread: every call of the
    // store goes this way, so that a slow disk never holds up a server's connections. One thread
    // serves every server of the process and runs the work one piece at a time in the order it
    // was given: a read sees every write given before it, whichever server gave it. It is apart
    // from offload()'s pool: a password hash takes a tenth of a second, and a call of the store
    // queued behind a few of them would wait as long. When the server stops, work already given
    // still runs (a write a client asked for is made), new work is refused and `done` dropped.
    virtual void offloadStorage(Task work, Task done) = 0;
};

}  // namespace veld::server
