/*
 * Runs a real ServerApp inside the test process and talks to it over blocking loopback TCP.
 * TestServer builds the config with port 0 everywhere (so the OS picks free ports) and a temporary
 * data folder, then starts the app. TestClient owns one socket: receive reads raw bytes and lets
 * FrameReader cut them into frames, which queue in frames_ for next, nextWith and waitClosed to
 * consume. The free helpers build client messages and chain the usual flows: enter logs in on the
 * community port, waits for "CM", then joins a game server and gathers frames up to "W3";
 * loginOnceFree retries while the server still holds an older login.
 */
#include "harness.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/messages/join.h"

namespace veld::server::testing {

namespace {

// The port is given in host order and converted with htons; the dotted address is parsed into
// sin_addr by inet_pton.
sockaddr_in loopback(const std::string& address, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
}

}  // namespace

// Every port is 0 so the OS chooses; game server i is named by adding i to u'1', giving "Test 1",
// "Test 2" and so on. adjust runs after these defaults so a test can override any of them, and
// start throws when the app does not come up.
TestServer::TestServer(int gameServers, const std::function<void(ServerConfig&)>& adjust) {
    config_.dataDir = data_.path();
    config_.communityPort = 0;
    for (int i = 0; i < gameServers; ++i)
        config_.gameServers.push_back({0, u"Test " + std::u16string(1, u'1' + i), u"Testing"});
    config_.passwords = PasswordLimits::minimal();
    // Tests open a few dozen connections; a smaller table starts faster.
    config_.transport.maxConnections = 256;
    if (adjust) adjust(config_);
    start();
}

TestServer::~TestServer() {
    // app_ is reset explicitly; it is also declared after data_, so the data folder outlives the
    // server either way.
    app_.reset();
}

void TestServer::start() {
    std::string error;
    app_ = ServerApp::start(config_, error);
    if (!app_) throw std::runtime_error("server did not start: " + error);
}

// config_ still holds port 0, so the restarted app gets new ports on the same data folder.
void TestServer::restart() {
    app_.reset();
    start();
}

TestClient::TestClient(std::uint16_t port, const std::string& source, int receiveBuffer) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const sockaddr_in from = loopback(source, 0);
    const sockaddr_in to = loopback("127.0.0.1", port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        throw std::runtime_error("cannot connect to the test server");
}

TestClient::~TestClient() {
    close();
}

void TestClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TestClient::send(std::string_view message) {
    sendBytes(packFrame(message));
}

void TestClient::sendBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL keeps a send on a connection the server has closed from raising SIGPIPE.
        // Partial sends loop until every byte is written.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;  // the server closed the connection; the test sees it on reading
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Reads one chunk of at most 64 KiB per call. FrameReader may produce no frame, one frame or
// several, and keeps a partial frame in context_ for the next chunk. A zero or failed recv sets
// peerClosed_ permanently, so later calls return false at once.
bool TestClient::receive(std::chrono::milliseconds timeout) {
    if (peerClosed_ || fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
        peerClosed_ = true;
        return false;
    }
    const auto result =
        FrameReader::socketRead(context_, std::string_view(buffer, static_cast<std::size_t>(n)),
                                [this](std::string_view f) { frames_.emplace_back(f); });
    if (result != ReadResult::Ok) ADD_FAILURE() << "the server sent an unframeable length";
    return true;
}

// Frames already queued are returned even after the server has closed. nullopt comes only when the
// queue is empty and receive gives up through timeout or close.
std::optional<std::string> TestClient::next(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (frames_.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !receive(left)) {
            if (frames_.empty()) return std::nullopt;
        }
    }
    std::string frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
}

// Frames with other codes are consumed and lost. Because the deadline is shared across the loop,
// skipped frames eat into the same timeout.
std::optional<std::string> TestClient::nextWith(std::string_view code,
                                                std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto frame = next(left);
        if (!frame || codeOf(frame) == code) return frame;
    }
}

// Frames still arriving before the close go into frames_, but this call never looks at them.
bool TestClient::waitClosed(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!peerClosed_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        receive(left);
    }
    return true;
}

std::string loginMessage(std::string_view name, std::string_view password, std::uint16_t version) {
    return wire::LoginRequest{version, std::string(name), std::string(password), 1028, 0}.encode();
}

std::string joinMessage(std::string_view name) {
    return wire::JoinRequest{std::string(name), 1028, 'A'}.encode();
}

// Anything shorter than the two-byte length plus the two-byte code yields an empty string, and so
// does nullopt.
std::string codeOf(const std::optional<std::string>& frame) {
    return frame && frame->size() >= 4 ? frame->substr(2, 2) : std::string();
}

std::optional<std::string> login(TestClient& client, std::string_view name,
                                 std::string_view password) {
    client.send(loginMessage(name, password));
    return client.nextWith("PX");
}

// The "CM" frame must be the very next frame after "PX". The uid comes from whichever collected
// frame decodes as a JoinReply. If a frame fails to arrive, the test is marked failed and the
// partial Player is still returned.
Player enter(TestServer& server, const std::string& name, std::size_t index) {
    Player p;
    p.community = std::make_unique<TestClient>(server.communityPort());
    const auto px = login(*p.community, name, "secret");
    const auto accepted = wire::LoginReply::tryDecode(px.value_or("").substr(2));
    EXPECT_TRUE(accepted && accepted->result == '0') << name << " was not logged in";
    EXPECT_EQ(codeOf(p.community->next()), "CM");
    p.game = std::make_unique<TestClient>(server.gamePort(index));
    p.game->send(joinMessage(name));
    for (;;) {
        auto frame = p.game->next();
        if (!frame) {
            ADD_FAILURE() << name << " did not get the whole join";
            break;
        }
        p.joinFrames.push_back(*frame);
        if (const auto reply = wire::JoinReply::tryDecode(frame->substr(2))) {
            EXPECT_EQ(reply->result, '0') << name << " was not joined";
            p.uid = reply->uid;
        }
        if (codeOf(frame) == "W3") break;
    }
    return p;
}

// Each attempt uses a fresh connection. It retries only while the answer is exactly the "PX1"
// frame and kWait has not passed, then returns the last answer.
std::optional<std::string> loginOnceFree(TestServer& server, std::string_view name,
                                         std::string_view password) {
    std::optional<std::string> answer;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    do {
        TestClient client(server.communityPort());
        answer = login(client, name, password);
    } while (answer == packFrame("PX1") && std::chrono::steady_clock::now() < deadline);
    return answer;
}

}  // namespace veld::server::testing
