// What happens to the client as a whole, for the components that follow it: they subscribe when
// they register their handlers, and the component that sees the event happen emits it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "ports/ports.h"

namespace veld {

struct Tuser;

// Listeners of one kind of event, told in the order they subscribed. A listener may subscribe
// others while it is told; those are told from the next event on.
template <class... Args>
class Signal {
  public:
    using Listener = std::function<void(Args...)>;

    void subscribe(Listener listener) { listeners_.push_back(std::move(listener)); }

    void notify(Args... args) const {
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Listener listener = listeners_[i];
            listener(args...);
        }
    }

  private:
    std::vector<Listener> listeners_;
};

// The listeners belong to the client's components, or to pages that live as long as the client.
struct ClientEvents {
    // The community server accepted the login.
    Signal<> loggedIn;
    // A game server accepted the join; its player and game lists follow.
    Signal<> joinedServer;
    // The own privilege level was set (at the join, or changed by the server); the level is
    // stored already.
    Signal<int> privilegeChanged;
    // The game server was left (or lost).
    Signal<> leftServer;
    // The community server was left.
    Signal<> leftCommunity;
    // A player left the game server ("WX"); his record is still on the player list.
    Signal<const Tuser&> playerLeft;
    // A link went down (closed by the peer, or by us after unrecoverable framing).
    Signal<Link> disconnected;
    // Once a second, from the one timer of the program.
    Signal<> tick;
};

}  // namespace veld
