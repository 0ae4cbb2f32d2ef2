// A Go engine that speaks the Go Text Protocol, run as a child process and driven without ever
// blocking the server's thread: commands are queued and answered one at a time through
// callbacks on the io_context. A command that gets no answer within its time, or an engine that
// dies, fails every waiting command and leaves the engine dead; its owner starts a new one.
#pragma once

#include <sys/types.h>

#include <asio.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veld::server {

class GtpEngine : public std::enable_shared_from_this<GtpEngine> {
  public:
    // The text after "= " of a success; nullopt for an error answer ("? ...") or a failure.
    using Reply = std::function<void(std::optional<std::string> answer)>;

    // Starts the engine: the command line split at spaces (no shell), the program looked up in
    // PATH. Null, with the reason in error, when it cannot be started.
    static std::shared_ptr<GtpEngine> start(asio::io_context& io, const std::string& commandLine,
                                            std::string& error);
    ~GtpEngine();
    GtpEngine(const GtpEngine&) = delete;
    GtpEngine& operator=(const GtpEngine&) = delete;

    // Queues one command (a line without its newline); reply runs on the io_context with the
    // answer, or with nullopt when the engine refuses it, dies or takes longer than timeout (a
    // hung engine is killed).
    void send(std::string command, std::chrono::milliseconds timeout, Reply reply);
    // Kills the engine; waiting commands fail.
    void stop();
    bool alive() const { return pid_ > 0; }

  private:
    struct Pending {
        std::string command;
        std::chrono::milliseconds timeout;
        Reply reply;
    };

    GtpEngine(asio::io_context& io, int fd, pid_t pid);
    void next();
    void readAnswer();

    asio::local::stream_protocol::socket socket_;
    asio::steady_timer timer_;
    pid_t pid_;
    asio::streambuf input_;
    std::string output_;
    std::deque<Pending> queue_;
    bool busy_ = false;
};

// "D4" and the like for a point of an n x n board (columns skip "I"); x and y from 1, y from the
// top as the wire counts it.
std::string gtpVertex(int x, int y, int size);
// The point of a vertex; nullopt for "pass", "resign" or anything off the board.
std::optional<std::pair<int, int>> pointOfGtpVertex(std::string_view vertex, int size);

}  // namespace veld::server
