// Slows down password guessing without locking an account's owner out. Every failed login
// counts against the pair (account, client address) and against the address; past a few free
// failures each further attempt of that pair or from that address waits before its password
// is checked, twice as long per failure up to a ceiling. An attempt counts as a failure from
// the moment it is admitted (a success takes it back), so that attempts made in parallel see
// each other before any of them is checked. Attempts made in parallel take turns,
// one per wait, and an attempt whose turn would come later than the ceiling is refused at once:
// from one address guessing goes no faster than one attempt per wait however many connections
// it opens. The owner logging in from another address is not held up at all. Failures are
// forgotten after a quiet period; a successful login clears its pair's count and takes back its
// own attempt from the address's (only that one, so that a guesser cannot reset the address's
// count by logging into an account of his own).
//
// The wait is applied to the reply, whatever the outcome, so a quick answer never tells a
// guesser that he found the password. The event loop never blocks: the caller schedules the
// check after the returned wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/core/scheduler.h"

namespace veld::server {

struct ThrottlePolicy {
    int freeAccountFailures = 3;
    int freeAddressFailures = 10;
    std::chrono::milliseconds firstDelay{250};
    std::chrono::milliseconds maxDelay{std::chrono::seconds(30)};
    std::chrono::milliseconds forgetAfter{std::chrono::minutes(15)};
    // Keys remembered at most per table; beyond it new keys are not tracked until old ones are
    // forgotten, so a flood of addresses cannot grow memory.
    std::size_t maxEntries = 10000;
};

class LoginThrottle {
  public:
    explicit LoginThrottle(ThrottlePolicy policy) : policy_(policy) {}

    // The wait before the password of an attempt starting now is checked; nullopt when the
    // attempt is refused without a check (its turn would come past the ceiling). `account` is
    // empty when no such account exists (unknown names count only against the address).
    // An admitted attempt counts as failed until succeeded() says otherwise.
    std::optional<std::chrono::milliseconds> admit(std::string_view account,
                                                   std::string_view address, TimePoint now);
    void succeeded(std::string_view account, std::string_view address);

  private:
    struct Entry {
        int failures = 0;
        TimePoint lastFailure{};
        TimePoint nextSlot{};
    };
    using Table = std::unordered_map<std::string, Entry>;

    // The turn of an attempt of this key: its time, or nullopt past the ceiling. Nothing is
    // reserved yet.
    std::optional<TimePoint> turn(Table& table, const std::string& key, int freeFailures,
                                  TimePoint now);
    static std::string pairKey(std::string_view account, std::string_view address);
    void count(Table& table, std::string_view key, TimePoint now);
    void uncount(Table& table, std::string_view key);
    bool stale(const Entry& e, TimePoint now) const;
    void prune(Table& table, TimePoint now);

    ThrottlePolicy policy_;
    Table pairs_;
    Table addresses_;
};

}  // namespace veld::server
