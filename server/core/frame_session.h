// What every connection of both servers shares: cutting the byte stream into frames, the
// limits a client must keep (frame size, frames per second, a deadline to bind the connection
// to an account), and holding frames back while an asynchronous operation of the connection is
// under way so that replies keep the order of the requests.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/frame.h"
#include "server/core/client_link.h"
#include "server/core/dispatch_table.h"
#include "server/core/rate_limiter.h"
#include "server/core/scheduler.h"

namespace veld::server {

struct SessionLimits {
    // Frames a client may send per second on average, and in one burst; the same for their
    // bytes. A client beyond either is disconnected.
    double framesPerSecond = 50;
    double frameBurst = 200;
    double bytesPerSecond = 128 * 1024;
    double byteBurst = 1024 * 1024;
    // Frames (and their bytes) held back while an operation of the connection is under way.
    std::size_t maxHeldFrames = 16;
    std::size_t maxHeldBytes = 128 * 1024;
    // Time a new connection has to log in or join before it is closed, and to send its first
    // bytes (a client sends its login as soon as it is connected).
    std::chrono::milliseconds bindDeadline{std::chrono::seconds(60)};
    std::chrono::milliseconds silentDeadline{std::chrono::seconds(10)};
    // Bytes a connection may have buffered or held back before it is bound: a login or a join
    // is a few dozen bytes.
    std::size_t maxUnboundBytes = 4096;
};

class FrameSession : public ConnectionHandler, public std::enable_shared_from_this<FrameSession> {
  public:
    FrameSession(std::shared_ptr<ClientLink> link, Scheduler& scheduler,
                 const SessionLimits& limits);

    // Arms the deadlines; call once, right after construction.
    void start();

    bool isBound() const final { return binding() == Binding::Bound; }

    void onBytes(std::string_view bytes) final;
    void onClosed() final;

    ClientLink& link() { return *link_; }
    const std::string& address() const { return link_->address(); }
    void send(std::string_view message) { link_->send(message); }
    // A message relayed from another client: dropped when this client's queue has no room.
    bool offer(std::string_view message) { return link_->offer(message); }
    // Closes the connection (a protocol violation or a refusal that ends the conversation);
    // the reason, when given, is logged with the client's address.
    void disconnect(std::string_view reason = {});
    // The same, after sending `lastMessage` (ClientLink::closeAfter): a refusal the client sees.
    void disconnectWith(std::string_view lastMessage, std::string_view reason = {});
    bool isOpen() const { return link_->isOpen() && !closed_; }

    // An asynchronous operation of this connection started (a password hash, a call of the
    // store, a wait): frames that arrive meanwhile are held back (within the limits) until
    // releaseFrames().
    void holdFrames() { suspended_ = true; }
    // The operation ended: the held frames are handled in order, until one holds them again.
    void releaseFrames();

  protected:
    virtual Binding binding() const = 0;
    // One complete frame, length prefix included.
    virtual DispatchOutcome handleFrame(std::string_view frame) = 0;
    // The connection ended; called once.
    virtual void closed() = 0;

    Scheduler& scheduler() { return scheduler_; }

  private:
    void take(std::string_view frame);
    // Closes the connection over a frame the dispatch table refused.
    void refuse(std::string_view frame);
    void runHeld();

    std::shared_ptr<ClientLink> link_;
    Scheduler& scheduler_;
    SessionLimits limits_;
    RateLimiter rate_;
    RateLimiter byteRate_;
    std::shared_ptr<ConnectionContext> context_ = std::make_shared<ConnectionContext>();
    Scheduler::TimerId bindTimer_ = 0;
    Scheduler::TimerId silentTimer_ = 0;
    bool heardFrom_ = false;
    std::deque<std::string> held_;
    std::size_t heldBytes_ = 0;
    bool suspended_ = false;
    bool runningHeld_ = false;
    bool closed_ = false;
};

}  // namespace veld::server
