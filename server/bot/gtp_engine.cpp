/*
 * Runs a Go Text Protocol engine as a child process and exchanges text with it over one socket.
 * start splits the command line into words, spawns the program with both ends of a socketpair as
 * its standard input and output, and wraps the parent's end in an asio socket. send queues
 * commands; next writes the front one, starts its timeout and hands over to readAnswer, which
 * reads up to the blank line, strips the answer and passes it to the reply. busy_ keeps one
 * command in flight at a time. stop, reached on a timeout, an I/O error or destruction, kills and
 * reaps the child and fails everything still queued.
 */
#include "server/bot/gtp_engine.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <sstream>

extern char** environ;

namespace veld::server {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Twenty-five letters without "I", so column x is kColumns[x - 1], and boards wider than 25 have
// no vertex.
constexpr std::string_view kColumns = "ABCDEFGHJKLMNOPQRSTUVWXYZ";

}  // namespace

std::shared_ptr<GtpEngine> GtpEngine::start(asio::io_context& io, const std::string& commandLine,
                                            std::string& error) {
    std::vector<std::string> args = words(commandLine);
    if (args.empty()) {
        error = "no engine command";
        return nullptr;
    }
    // One socket for both directions: writing to an engine that died is an error to handle,
    // not a SIGPIPE.
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's end becomes both stdin and stdout, and stderr goes to /dev/null, so diagnostics
    // never mix with answers.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's end, so the engine's death shows up as an error on reads and
    // writes.
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        error = args[0] + ": " + std::strerror(failed);
        return nullptr;
    }
    return std::shared_ptr<GtpEngine>(new GtpEngine(io, fds[0], pid));
}

GtpEngine::GtpEngine(asio::io_context& io, int fd, pid_t pid)
    : socket_(io, asio::local::stream_protocol(), fd), timer_(io), pid_(pid) {}

GtpEngine::~GtpEngine() {
    stop();
}

void GtpEngine::stop() {
    // pid_ is zero after the first call, so stop is idempotent, and the destructor's call after an
    // explicit stop does nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    asio::error_code ignored;
    socket_.close(ignored);
    timer_.cancel();
    std::deque<Pending> waiting;
    // Swapped out and busy_ cleared before any reply runs, so a reply that sends again sees a dead
    // engine and gets its nullopt posted.
    waiting.swap(queue_);
    busy_ = false;
    for (Pending& p : waiting) p.reply(std::nullopt);
}

void GtpEngine::send(std::string command, std::chrono::milliseconds timeout, Reply reply) {
    if (!alive()) {
        // Posted, so a reply never runs inside send itself.
        asio::post(socket_.get_executor(), [reply = std::move(reply)] { reply(std::nullopt); });
        return;
    }
    queue_.push_back({std::move(command), timeout, std::move(reply)});
    if (!busy_) next();
}

void GtpEngine::next() {
    if (queue_.empty() || !alive()) return;
    busy_ = true;
    // Kept in a member so the buffer outlives the async write.
    output_ = queue_.front().command + "\n";
    timer_.expires_after(queue_.front().timeout);
    timer_.async_wait([self = weak_from_this()](const asio::error_code& e) {
        const auto engine = self.lock();
        // Fires only while a command is still waiting; readAnswer cancels the timer once the
        // answer arrives.
        if (!e && engine && engine->busy_) engine->stop();
    });
    asio::async_write(socket_, asio::buffer(output_),
                      [self = weak_from_this()](const asio::error_code& e, std::size_t) {
                          const auto engine = self.lock();
                          if (!engine) return;
                          if (e) {
                              engine->stop();
                              return;
                          }
                          engine->readAnswer();
                      });
}

// An answer is "=" or "?", an optional id, the text, and an empty line.
void GtpEngine::readAnswer() {
    asio::async_read_until(
        socket_, input_, "\n\n",
        [self = weak_from_this()](const asio::error_code& e, std::size_t length) {
            const auto engine = self.lock();
            // After stop, busy_ is false and the already failed command is not answered twice.
            if (!engine || !engine->busy_) return;
            if (e) {
                engine->stop();
                return;
            }
            std::string answer(
                asio::buffers_begin(engine->input_.data()),
                asio::buffers_begin(engine->input_.data()) + static_cast<std::ptrdiff_t>(length));
            engine->input_.consume(length);
            engine->timer_.cancel();
            engine->busy_ = false;
            Pending done = std::move(engine->queue_.front());
            engine->queue_.pop_front();
            std::optional<std::string> text;
            if (!answer.empty() && answer[0] == '=') {
                std::size_t at = 1;
                // Example: "=12 D4\n\n" skips "=" and the id 12, then the space, giving "D4". An
                // answer starting "?" leaves text empty, a nullopt.
                while (at < answer.size() && std::isdigit(static_cast<unsigned char>(answer[at])))
                    ++at;
                const auto begin = answer.find_first_not_of(" \t", at);
                const auto end = answer.find_last_not_of("\r\n \t");
                text = begin == std::string::npos || end < begin
                           ? std::string()
                           : answer.substr(begin, end + 1 - begin);
            }
            // The next command starts before the reply runs; a command the reply sends then queues
            // behind the ones already waiting.
            engine->next();
            done.reply(std::move(text));
        });
}

std::string gtpVertex(int x, int y, int size) {
    if (x < 1 || y < 1 || x > size || y > size || x > static_cast<int>(kColumns.size()))
        return "pass";
    // Example: x 4, y 16 on 19 lines gives "D" and row 19 + 1 - 16 = 4, so "D4".
    return std::string(1, kColumns[static_cast<std::size_t>(x - 1)]) + std::to_string(size + 1 - y);
}

std::optional<std::pair<int, int>> pointOfGtpVertex(std::string_view vertex, int size) {
    if (vertex.size() < 2) return std::nullopt;
    const auto column =
        kColumns.find(static_cast<char>(std::toupper(static_cast<unsigned char>(vertex[0]))));
    if (column == std::string_view::npos) return std::nullopt;
    int row = 0;
    for (char c : vertex.substr(1)) {
        // "pass" and "resign" fail here, at their second letter, so they come back as nullopt.
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        row = row * 10 + (c - '0');
        // Checked after each digit, so a long run of digits stops before it can overflow.
        if (row > size) return std::nullopt;
    }
    const int x = static_cast<int>(column) + 1;
    if (x > size || row < 1) return std::nullopt;
    // Example: "d4" on 19 lines gives column 3, so x 4, and y 19 + 1 - 4 = 16.
    return std::pair{x, size + 1 - row};
}

}  // namespace veld::server
