// A veld-server with one game server, "Veld 1", on free ports and with a data folder of its own,
// for the desktop tests that log in for real.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "headless/server_process.h"

namespace veld::desktop {

class LocalServer {
  public:
    // False with the reason in error when the server did not come up.
    bool start(std::string& error) {
        using namespace std::chrono_literals;
        return process_.start(
            VELD_SERVER_PROGRAM,
            {"--data", data_.path().string(), "--community-port", "0", "--game-ports", "0",
             "--server-name", "Veld 1", "--password-hash-cost", "minimal"},
            1, 10s, error);
    }
    std::uint16_t communityPort() const { return process_.communityPort(); }
    // Where the server keeps its store; the store may be written before the server starts.
    const std::filesystem::path& dataFolder() const { return data_.path(); }

  private:
    headless::TemporaryFolder data_;
    headless::ServerProcess process_;
};

}  // namespace veld::desktop
