/*
 * Stores players' reports of other players. "RX" frames arrive through the dispatch table and are
 * decoded. Each is then checked against a limiter keyed by the reporter's account name. An
 * accepted report is handed to the storage queue with the reporter's id and the current Unix time,
 * and the sender is never answered.
 */
#include "server/game/reports.h"

#include "server/core/server_log.h"
#include "server/core/wall_clock.h"
#include "wire/messages/talk.h"

namespace veld::server {

// The limiter's rate is 1000 divided by the box interval's count, with the box burst as its
// capacity. For example, an interval count of 250 gives a rate of 4 and a burst of 3 allows three
// reports in a row.
Reports::Reports(DispatchTable<GameSession>& table, StorageQueue& store, Scheduler& scheduler,
                 const GamePolicy& policy)
    : store_(store),
      scheduler_(scheduler),
      reports_(1000.0 / static_cast<double>(policy.boxInterval.count()), policy.boxBurst) {
    table.add("RX", Binding::Bound, 2 + 2 + 10,
              [this](GameSession& s, std::string_view f) { onReport(s, f.substr(2)); });
}

// A report that does not decode is dropped without a log entry. Only one that decodes but exceeds
// the limiter is logged.
void Reports::onReport(GameSession& session, std::string_view message) {
    const auto report = wire::Report::tryDecode(message);
    if (!report) return;
    // Keying by account name makes reconnecting sessions of the same account share one budget.
    if (!reports_.tryTake(session.player()->account.name, scheduler_.now()))
        return logEvent("report dropped: too many", session.address());
    // The record is built here and captured by value, so the storage job holds no reference to the
    // session or the decoded frame.
    Report stored{session.player()->account.id, report->name, report->reason, unixSecondsNow()};
    store_.write([stored](Storage& storage) { return storage.storeReport(stored); });
}

}  // namespace veld::server
