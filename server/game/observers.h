// Who watches what: the observers of each running game (a teaching room can keep its own the
// same way), by gid, in the order they came, with what they were granted and how often each
// account opened the game. It sends nothing but what it is asked to fan out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "server/game/game_session.h"

namespace veld::server {

class Observers {
  public:
    // False when the session watches the game already.
    bool add(std::uint16_t gid, GameSession& session);
    // False when it did not watch it.
    bool remove(std::uint16_t gid, const GameSession& session);
    bool watches(std::uint16_t gid, const GameSession& session) const;
    // The game's observers, in the order they came.
    const std::vector<GameSession*>& of(std::uint16_t gid) const;
    // The games the session watches.
    std::vector<std::uint16_t> watchedBy(const GameSession& session) const;
    // Queues the message for every observer of the game.
    void tell(std::uint16_t gid, std::string_view message) const;

    // The players of a private game let this uid watch it, once.
    void grant(std::uint16_t gid, std::uint16_t uid);
    // Uses up the grant; false when there was none.
    bool takeGrant(std::uint16_t gid, std::uint16_t uid);
    // How often the account opened the game; countOpen adds one.
    int opens(std::uint16_t gid, std::int64_t accountId) const;
    void countOpen(std::uint16_t gid, std::int64_t accountId);

    // The game ended: its observers, grants and counts are forgotten.
    void end(std::uint16_t gid) { games_.erase(gid); }

  private:
    struct Audience {
        std::vector<GameSession*> sessions;
        std::set<std::uint16_t> grants;
        std::map<std::int64_t, int> opens;
    };
    std::map<std::uint16_t, Audience> games_;
};

}  // namespace veld::server
