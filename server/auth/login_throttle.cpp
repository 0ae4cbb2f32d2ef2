/*
 * Keeps two tables of failure counts, one keyed by account and address, one by address alone.
 * admit works out each table's turn, takes the later one, counts the attempt in both tables and
 * moves both queues' next slot up to that turn; succeeded then undoes the attempt's count. An
 * entry goes stale once the quiet period has passed and its reserved slot is behind it, and is
 * then dropped when read or when a full table is pruned.
 */
#include "server/auth/login_throttle.h"

#include <algorithm>

namespace veld::server {

using std::chrono::milliseconds;

bool LoginThrottle::stale(const Entry& e, TimePoint now) const {
    // Both conditions are needed: an entry whose reserved slot is still ahead is kept past
    // forgetAfter, so queued turns are not lost.
    return e.lastFailure + policy_.forgetAfter <= now && e.nextSlot <= now;
}

void LoginThrottle::prune(Table& table, TimePoint now) {
    std::erase_if(table, [&](const auto& item) { return stale(item.second, now); });
}

std::string LoginThrottle::pairKey(std::string_view account, std::string_view address) {
    // An empty key means no wait to turn() and is ignored by count().
    if (account.empty()) return {};
    std::string key(account);
    key += '\n';  // never part of a name or an address
    key += address;
    return key;
}

std::optional<TimePoint> LoginThrottle::turn(Table& table, const std::string& key,
                                             int freeFailures, TimePoint now) {
    if (key.empty()) return now;
    const auto it = table.find(key);
    if (it == table.end()) return now;
    Entry& e = it->second;
    if (stale(e, now)) {
        table.erase(it);
        return now;
    }
    const int excess = e.failures - freeFailures;
    if (excess <= 0) return now;
    milliseconds delay = policy_.firstDelay;
    // With firstDelay 250 ms, 3 free failures and 6 failures, excess is 3 and the delay goes 250,
    // 500, 1000 ms; the loop stops once maxDelay is reached.
    for (int i = 1; i < excess && delay < policy_.maxDelay; ++i) delay *= 2;
    delay = std::min(delay, policy_.maxDelay);
    // If nextSlot is now+29 s and the delay is 2 s, the slot is now+31 s, past now+30 s, and the
    // attempt is refused.
    const TimePoint slot = std::max(now, e.nextSlot) + delay;
    if (slot > now + policy_.maxDelay) return std::nullopt;
    return slot;
}

std::optional<milliseconds> LoginThrottle::admit(std::string_view account,
                                                 std::string_view address, TimePoint now) {
    const std::string pair = pairKey(account, address);
    const std::string from(address);
    const auto pairTurn = turn(pairs_, pair, policy_.freeAccountFailures, now);
    const auto addressTurn = turn(addresses_, from, policy_.freeAddressFailures, now);
    if (!pairTurn || !addressTurn) return std::nullopt;
    const TimePoint slot = std::max(*pairTurn, *addressTurn);
    count(pairs_, pair, now);
    count(addresses_, from, now);
    // Both queues move on to the turn taken, so parallel attempts follow one another.
    for (auto [table, key] : {std::pair{&pairs_, &pair}, std::pair{&addresses_, &from}}) {
        const auto it = table->find(*key);
        if (it != table->end()) it->second.nextSlot = std::max(it->second.nextSlot, slot);
    }
    // Rounding up never shortens the wait.
    return std::chrono::ceil<milliseconds>(slot - now);
}

void LoginThrottle::uncount(Table& table, std::string_view key) {
    const auto it = table.find(std::string(key));
    // The count never goes below zero, and a key that count() did not track is left alone.
    if (it != table.end() && it->second.failures > 0) --it->second.failures;
}

void LoginThrottle::count(Table& table, std::string_view key, TimePoint now) {
    if (key.empty()) return;
    auto it = table.find(std::string(key));
    if (it == table.end()) {
        if (table.size() >= policy_.maxEntries) prune(table, now);
        // If the table is still full after pruning, the key goes untracked and its attempts get no
        // wait.
        if (table.size() >= policy_.maxEntries) return;
        it = table.emplace(std::string(key), Entry{}).first;
    } else if (stale(it->second, now)) {
        // A stale entry starts again from zero rather than adding to old failures.
        it->second = Entry{};
    }
    ++it->second.failures;
    it->second.lastFailure = now;
}

void LoginThrottle::succeeded(std::string_view account, std::string_view address) {
    // Erasing the pair entry also drops its reserved slot.
    pairs_.erase(pairKey(account, address));
    uncount(addresses_, address);
}

}  // namespace veld::server
