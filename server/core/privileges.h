// Privilege levels (0-13) that the servers check. The client's menus hide what a level may not
// do, but only these checks decide.
#pragma once

namespace veld::server {

// The chief administrator: logs in during maintenance, sends the administrators' peer messages.
inline constexpr int kChiefPrivilege = 13;
// Muted: at this level or below a player says nothing to others (game chat, private chat,
// calls).
inline constexpr int kMutedPrivilege = 3;
// Up to this level an account may open the same game to watch only so often.
inline constexpr int kOrdinaryPrivilege = 9;
// Moderators: public broadcasts; they also see the players' addresses (to bar them).
inline constexpr int kModeratorPrivilege = 10;

}  // namespace veld::server
