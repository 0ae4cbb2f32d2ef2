// The TCP transport on its own, under a service made for the test: what a client sees of a
// connection that is closed after a last message.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "harness.h"
#include "server/net/tcp_server.h"

namespace veld::server::testing {
namespace {

// Answers the first bytes of a connection with `before`, then closes it after `last`.
class RefusingService final : public Service {
  public:
    RefusingService(std::vector<std::string> before, std::string last)
        : before_(std::move(before)), last_(std::move(last)) {}

    std::shared_ptr<ConnectionHandler> open(std::shared_ptr<ClientLink> link) override {
        return std::make_shared<Handler>(*this, std::move(link));
    }

    std::atomic<int> ended = 0;
    std::atomic<int> bytesAfterTheRefusal = 0;

  private:
    struct Handler final : ConnectionHandler {
        Handler(RefusingService& s, std::shared_ptr<ClientLink> l)
            : service(s), link(std::move(l)) {}
        void onBytes(std::string_view) override {
            if (refused) {
                ++service.bytesAfterTheRefusal;
                return;
            }
            refused = true;
            for (const std::string& message : service.before_) link->send(message);
            link->closeAfter(service.last_);
            link->send("XXafter the last");
        }
        void onClosed() override { ++service.ended; }

        RefusingService& service;
        std::shared_ptr<ClientLink> link;
        bool refused = false;
    };

    std::vector<std::string> before_;
    std::string last_;
};

class Transport : public ::testing::Test {
  protected:
    ~Transport() override {
        if (!thread_.joinable()) return;
        asio::post(io_, [this] { server_->stop(); });
        guard_.reset();
        thread_.join();
    }

    std::uint16_t start(RefusingService& service, const TransportLimits& limits) {
        server_ = std::make_unique<TcpServer>(io_, service, limits);
        std::string error;
        if (!server_->listen("127.0.0.1", 0, error)) throw std::runtime_error(error);
        server_->start();
        thread_ = std::thread([this] { io_.run(); });
        return server_->localEndpoint().port();
    }

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_ = asio::make_work_guard(io_);
    std::unique_ptr<TcpServer> server_;
    std::thread thread_;
};

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The client reads what was queued before, the last message whole (larger than the socket's
// buffer, so it takes several writes), then the end; nothing sent after it arrives, and what the
// client sends meanwhile is not handled. The protocol side hears of the end once, at once.
TEST_F(Transport, AClientReadsTheLastMessageWholeThenTheEnd) {
    const std::string last = "ZZ" + std::string(60000, 'r');
    RefusingService service({"AAfirst"}, last);
    TransportLimits limits;
    limits.socketSendBuffer = 8 * 1024;
    TestClient client(start(service, limits), "127.0.0.1", 4096);
    client.send("HI");
    EXPECT_TRUE(eventually([&] { return service.ended == 1; }));
    client.send("HImore");

    EXPECT_EQ(client.next(), packFrame("AAfirst"));
    EXPECT_EQ(client.next(), packFrame(last));
    EXPECT_TRUE(client.waitClosed());
    EXPECT_EQ(service.bytesAfterTheRefusal, 0);
    EXPECT_EQ(service.ended, 1);
}

// A client that does not read what is queued before its last message is cut off once a write
// stalls for the limit: the last message never reaches it.
TEST_F(Transport, TheLastMessageIsWrittenWithinTheStallLimit) {
    std::vector<std::string> before(8, "AA" + std::string(60000, 'b'));
    RefusingService service(before, "ZZrefused");
    TransportLimits limits;
    limits.socketSendBuffer = 8 * 1024;
    limits.writeStall = std::chrono::milliseconds(200);
    TestClient client(start(service, limits), "127.0.0.1", 4096);
    client.send("HI");
    std::this_thread::sleep_for(std::chrono::seconds(1));

    int frames = 0;
    bool refusalRead = false;
    while (const auto frame = client.next(std::chrono::milliseconds(500))) {
        ++frames;
        refusalRead = refusalRead || codeOf(frame) == "ZZ";
    }
    EXPECT_FALSE(refusalRead);
    EXPECT_LT(frames, 8);
    EXPECT_TRUE(client.waitClosed());
}

}  // namespace
}  // namespace veld::server::testing
