// The players joined to one game server, by uid and by account name: who is on line, the uids
// handed out, and the messages every joined player is sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/game/game_session.h"

namespace veld::server {

class Roster {
  public:
    explicit Roster(std::size_t maxPlayers) : maxPlayers_(maxPlayers) {}

    std::size_t size() const { return players_.size(); }
    bool isOnLine(std::string_view accountName) const;
    // A uid no joined player holds, handed out in turn so that a freed uid is not reused at
    // once; nullopt when the server is full.
    std::optional<std::uint16_t> freeUid();
    // Adds a session whose join was accepted (its player is set).
    void add(const std::shared_ptr<GameSession>& session);
    // Removes a joined session; nothing when its uid belongs to another session.
    void remove(const GameSession& session);
    GameSession* find(std::uint16_t uid) const;
    // Every joined session, in uid order.
    const std::map<std::uint16_t, std::shared_ptr<GameSession>>& players() const {
        return players_;
    }
    // Queues the message for every joined player.
    void sendToAll(std::string_view message) const;

  private:
    std::size_t maxPlayers_;
    std::map<std::uint16_t, std::shared_ptr<GameSession>> players_;
    std::unordered_map<std::string, std::uint16_t> byName_;
    std::uint16_t lastUid_ = 0;
};

}  // namespace veld::server
