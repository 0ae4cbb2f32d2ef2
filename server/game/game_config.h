// What a game server is told at start-up.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "server/core/frame_session.h"

namespace veld::server {

struct GamePolicy {
    // "IX" text (code page 950) sent to every joining player; empty: none is sent.
    std::string notice;
    std::size_t maxPlayers = 500;
    // Player records per "W2"/"W3" message (capped to what fits in one frame).
    std::size_t playersPerMessage = 1000;
    // Joins one account, and one address, may make per minute; a join beyond is refused for
    // now ("OK" "4"). Each join sends every player a change of his list.
    double joinsPerAccountPerMinute = 6;
    double joinsPerAddressPerMinute = 60;
    // A login is on one game server at a time. A join while another game session of the same
    // login is still open waits this long for it to end (a client moving to another server
    // closes the old connection first, and that server may learn of it a moment later).
    std::chrono::milliseconds joinWait{std::chrono::seconds(2)};
    // What a player's clock is granted beyond zero for the way of his move over the network:
    // the server ends a game on time only this long after the clock ran out by its count.
    std::chrono::milliseconds clockLag{std::chrono::seconds(3)};
    // How long a player who left a game has to come back before he loses it on time (the lag
    // granted beyond it).
    std::chrono::milliseconds returnTime{std::chrono::seconds(180)};
    // How long each stage of a count may take (marking, confirming, reporting the accepted
    // result) before the player who has to act loses on time (the lag granted beyond it).
    std::chrono::milliseconds countingTime{std::chrono::seconds(180)};
    // Messages that put a box on another player's screen unasked (chat and game requests,
    // calls, refusals, notices, public broadcasts), and reports: each account may send a burst
    // of this many, then one per interval. A person answering or inviting a few players sends
    // no faster; a box a second could not be closed as fast as it came.
    double boxBurst = 5;
    std::chrono::milliseconds boxInterval{std::chrono::seconds(2)};
};

struct GameConfig {
    GamePolicy policy;
    SessionLimits session;
};

}  // namespace veld::server
