// How the protocol logic reaches the store: never from a server's io thread. Each call's work
// runs on the storage thread (Scheduler::offloadStorage) with the store in hand, and its result
// comes back to the io thread, where `done` checks that what it acts on (a connection) is still
// there. The work uses only the store and what it captured by value. Calls run one at a time in
// the order they were made, so a write made before a read is seen by it; a connection whose
// reply waits for a call holds its later frames back (FrameSession::holdFrames) so that replies
// keep the order of the requests.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "server/core/scheduler.h"
#include "server/store/storage.h"

namespace veld::server {

class StorageQueue {
  public:
    StorageQueue(Storage& storage, Scheduler& scheduler)
        : storage_(storage), scheduler_(scheduler) {}

    // Runs `work(storage)` off the io thread, then `done(result)` on it (`done()` for work that
    // returns nothing). `done` is dropped when the server stops first.
    template <class Work, class Done>
    void call(Work work, Done done) {
        using Result = std::invoke_result_t<Work&, Storage&>;
        if constexpr (std::is_void_v<Result>) {
            scheduler_.offloadStorage(
                [&storage = storage_, work = std::move(work)]() mutable { work(storage); },
                std::move(done));
        } else {
            auto result = std::make_shared<std::optional<Result>>();
            scheduler_.offloadStorage(
                [&storage = storage_, work = std::move(work), result]() mutable {
                    result->emplace(work(storage));
                },
                [done = std::move(done), result]() mutable { done(std::move(**result)); });
        }
    }

    // A write nobody waits for. Later calls still see it.
    template <class Work>
    void write(Work work) {
        call(std::move(work), [](auto&&...) {});
    }

  private:
    Storage& storage_;
    Scheduler& scheduler_;
};

}  // namespace veld::server
