// One accepted connection: the ClientLink of the protocol logic over a TCP socket. A connection
// closed after a last message drains first: the handler hears of its end at once, the queue is
// written out (the write-stall limit still applies), the sending side is shut so that the
// client reads the message and then the end, and what the client still sends is read and
// dropped (unread bytes would turn the close into a reset, which can destroy the message
// before the client reads it) until the client closes or the stall limit passes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "server/core/client_link.h"
#include "server/net/asio.h"
#include "server/net/tcp_server.h"

namespace veld::server {

class TcpSession final : public ClientLink, public std::enable_shared_from_this<TcpSession> {
  public:
    TcpSession(asio::ip::tcp::socket socket, std::string address, TcpServer& server,
               const TransportLimits& limits, std::uint64_t serial);

    void start(std::shared_ptr<ConnectionHandler> handler);
    // The server is going away: the session no longer reports its end to it.
    void detach() { server_ = nullptr; }
    // The order in which the server accepted its connections.
    std::uint64_t serial() const { return serial_; }
    // The protocol side has bound the connection to an account.
    bool isBound() const { return handler_ && handler_->isBound(); }

    void send(std::string_view message) override;
    bool offer(std::string_view message) override;
    void close() override;
    void closeAfter(std::string_view lastMessage) override;
    bool isOpen() const override { return state_ == State::Open; }
    const std::string& address() const override { return address_; }

  private:
    enum class State {
        Open,
        Draining,  // closed to the protocol logic; the last message is being written
        Closed,
    };

    void read();
    void write();
    // The queue is written out: the client is sent the end and has the stall limit to close.
    void shutSending();
    // The handler hears of the end, once.
    void tellHandler();
    void finish();

    asio::ip::tcp::socket socket_;
    asio::steady_timer stallTimer_;
    std::string address_;
    TcpServer* server_;
    const TransportLimits& limits_;
    std::shared_ptr<ConnectionHandler> handler_;
    std::array<char, 16 * 1024> readBuffer_;
    std::deque<std::string> queue_;
    std::size_t queuedBytes_ = 0;
    std::uint64_t serial_;
    bool writing_ = false;
    State state_ = State::Open;
};

}  // namespace veld::server
