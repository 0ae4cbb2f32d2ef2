// Everything a veld-server process is told at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "server/auth/login_throttle.h"
#include "server/auth/passwords.h"
#include "server/community/community_config.h"
#include "server/core/frame_session.h"
#include "server/game/game_config.h"
#include "server/net/tcp_server.h"

namespace veld::server {

struct GameServerSettings {
    std::uint16_t port = 0;  // 0: an ephemeral port
    std::u16string name;
    std::u16string description;
};

// A player the server keeps on line, played by a Go engine (a command line speaking GTP).
struct BotSetting {
    std::string name;  // code page 950; the account is created when missing
    std::string command;
};

// A rank code (0-255; above 100 an established rank) given to an existing account at start-up.
struct RankSetting {
    std::string name;  // code page 950
    int rankCode = 0;
};

struct ServerConfig {
    // Folder of the server's data; created when missing.
    std::filesystem::path dataDir;
    // The store, as openStorage() reads it ("sqlite:PATH"); empty: the SQLite file veld.db in
    // the data folder.
    std::string database;
    std::string listenAddress = "127.0.0.1";
    // The address the game-server list announces; empty: the listen address, or 127.0.0.1
    // when listening on every address.
    std::string announceAddress;
    std::uint16_t communityPort = 0;
    std::vector<GameServerSettings> gameServers;
    std::vector<RankSetting> ranks;
    // A poll opened at start-up (its votes start again): the question, then the options, code
    // page 950; empty for none (the stored poll stays).
    std::vector<std::string> poll;
    // Bots join the first game server.
    std::vector<BotSetting> bots;

    CommunityPolicy community;
    GamePolicy game;
    SessionLimits session;
    TransportLimits transport;
    PasswordLimits passwords = PasswordLimits::interactive();
    ThrottlePolicy throttle;
    // Threads that check and hash passwords; 0: one per processor.
    unsigned hashThreads = 0;
};

}  // namespace veld::server
