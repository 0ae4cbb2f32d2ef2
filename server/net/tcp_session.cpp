#include "server/net/tcp_session.h"

#include "protocol/frame.h"

namespace veld::server {

TcpSession::TcpSession(asio::ip::tcp::socket socket, std::string address, TcpServer& server,
                       const TransportLimits& limits, std::uint64_t serial)
    : socket_(std::move(socket)),
      stallTimer_(socket_.get_executor()),
      address_(std::move(address)),
      server_(&server),
      limits_(limits),
      serial_(serial) {}

void TcpSession::start(std::shared_ptr<ConnectionHandler> handler) {
    handler_ = std::move(handler);
    // send() writes on the spot and must never block; the asynchronous reads and writes work
    // the same either way.
    std::error_code ignored;
    socket_.non_blocking(true, ignored);
    read();
}

void TcpSession::read() {
    socket_.async_read_some(
        asio::buffer(readBuffer_), [self = shared_from_this()](std::error_code ec, std::size_t n) {
            if (self->state_ == State::Closed) return;
            if (ec) return self->close();
            if (self->state_ == State::Open)
                self->handler_->onBytes(std::string_view(self->readBuffer_.data(), n));
            if (self->state_ != State::Closed) self->read();
        });
}

void TcpSession::send(std::string_view message) {
    if (state_ != State::Open) return;
    if (message.size() > kMaxMessageBytes) return close();
    std::string frame = packFrame(message);
    // With no write in flight (and so nothing queued) the socket takes the frame on the spot,
    // as a rule whole: no queue, no stall timer, no completion to run. That is what keeps a
    // move fanned out to thousands of observers cheap. What the socket does not take waits for
    // the asynchronous write, and everything after it queues behind.
    if (!writing_) {
        std::error_code ec;
        const std::size_t written = socket_.write_some(asio::buffer(frame), ec);
        if (ec && ec != asio::error::would_block && ec != asio::error::try_again) return close();
        if (written == frame.size()) return;
        frame.erase(0, written);
    }
    queuedBytes_ += frame.size();
    if (queuedBytes_ > limits_.writeQueueLimit) return close();
    queue_.push_back(std::move(frame));
    if (!writing_) write();
}

bool TcpSession::offer(std::string_view message) {
    if (state_ != State::Open || message.size() > kMaxMessageBytes) return false;
    if (queuedBytes_ + message.size() + 2 > limits_.writeQueueLimit / 2) return false;
    send(message);
    return true;
}

void TcpSession::write() {
    writing_ = true;
    stallTimer_.expires_after(limits_.writeStall);
    stallTimer_.async_wait([weak = weak_from_this()](std::error_code ec) {
        if (ec) return;
        if (const auto self = weak.lock()) self->close();
    });
    // Every frame queued behind the one in flight goes out in one write (up to a batch size), so
    // a burst of messages to a client that reads slowly costs one system call, not one each. The
    // batch belongs to its write, which may finish after close() emptied the queue.
    constexpr std::size_t kBatchBytes = 64 * 1024;
    auto frame = std::make_shared<std::string>(std::move(queue_.front()));
    queue_.pop_front();
    while (!queue_.empty() && frame->size() + queue_.front().size() <= kBatchBytes) {
        *frame += queue_.front();
        queue_.pop_front();
    }
    asio::async_write(socket_, asio::buffer(*frame),
                      [self = shared_from_this(), frame](std::error_code ec, std::size_t) {
                          if (self->state_ == State::Closed) return;
                          self->stallTimer_.cancel();
                          if (ec) return self->close();
                          self->queuedBytes_ -= frame->size();
                          self->writing_ = false;
                          if (!self->queue_.empty())
                              self->write();
                          else if (self->state_ == State::Draining)
                              self->shutSending();
                      });
}

void TcpSession::closeAfter(std::string_view lastMessage) {
    if (state_ != State::Open) return;
    send(lastMessage);  // closes at once when the queue is past its limit
    if (state_ != State::Open) return;
    state_ = State::Draining;
    // Written out already: nothing is left to wait for.
    if (!writing_) shutSending();
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->tellHandler(); });
}

void TcpSession::shutSending() {
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    stallTimer_.expires_after(limits_.writeStall);
    stallTimer_.async_wait([weak = weak_from_this()](std::error_code ec) {
        if (ec) return;
        if (const auto self = weak.lock()) self->close();
    });
}

void TcpSession::close() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    stallTimer_.cancel();
    queue_.clear();
    queuedBytes_ = 0;
    // The handler hears of it from the loop, never from inside its own call.
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->finish(); });
}

void TcpSession::tellHandler() {
    if (!handler_) return;
    const auto handler = std::move(handler_);
    handler->onClosed();
}

void TcpSession::finish() {
    tellHandler();
    if (server_) server_->forget(this);
}

}  // namespace veld::server
