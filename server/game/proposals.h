// The game proposals (peer "GF") the relay has delivered, newest per pair of players: a game
// starts only on the acceptance of one of them by its addressee, with its body unchanged.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace veld::server {

class Proposals {
  public:
    // `body` is what followed "GF": the terms and the game type.
    void remember(std::uint16_t from, std::uint16_t to, std::string_view body);
    // True, and the proposal is forgotten, when `from` proposed exactly `body` to `to`.
    bool take(std::uint16_t from, std::uint16_t to, std::string_view body);
    // The player left: nothing he proposed or was proposed stands.
    void forget(std::uint16_t uid);

  private:
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::string> bodies_;
};

}  // namespace veld::server
