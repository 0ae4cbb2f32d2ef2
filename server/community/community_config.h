// What the community server is told at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/auth/login_throttle.h"
#include "server/auth/passwords.h"
#include "server/core/frame_session.h"

namespace veld::server {

enum class Registration {
    Off,        // unknown names are refused
    Members,    // an unknown name becomes a member account at its first login
    Temporary,  // ... a temporary account (class "Z")
};

struct CommunityPolicy {
    Registration registration = Registration::Members;
    bool maintenance = false;
    bool temporaryClosed = false;
    int newAccountPrivilege = 9;
    // New accounts one address may register per hour, and all addresses together per minute
    // (at most registrationBurst at once); a registration beyond is refused as an unusable name
    // ("PX" "3").
    double registrationsPerAddressPerHour = 10;
    double registrationsPerMinute = 60;
    double registrationBurst = 5;
    // Password changes one account may make per hour; more are dropped.
    double passwordChangesPerHour = 6;
    // Password checks and hashes waiting for a worker at most, and of them hashes of new
    // accounts; a login beyond is refused at once ("PX" "4", try later) instead of queueing
    // behind a flood, and registrations never take the room logins need.
    std::size_t maxPendingHashes = 64;
    std::size_t maxPendingRegistrations = 4;
};

// One entry of the game-server list.
struct GameServerEntry {
    std::string address;  // dotted IPv4
    std::uint16_t port = 0;
    std::u16string name;
    std::u16string description;
};

struct CommunityConfig {
    CommunityPolicy policy;
    SessionLimits session;
    PasswordLimits passwords = PasswordLimits::interactive();
    ThrottlePolicy throttle;
    std::vector<GameServerEntry> gameServers;
    // Stops the whole server, as SIGTERM does, when the chief administrator asks for it ("UD"
    // with the stop code); called on the community server's thread, so it must only start the
    // stop. Empty: the request is logged and nothing else happens.
    std::function<void()> requestStop;
};

}  // namespace veld::server
