// The seam between a server's protocol logic and its transport. The TCP transport implements
// ClientLink and drives a ConnectionHandler per connection; the tests and the fuzz targets do
// the same without sockets, bytes in and messages out.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace veld::server {

// One client connection as the protocol logic sees it.
class ClientLink {
  public:
    virtual ~ClientLink() = default;
    // Queues one message (code and fields, without the length prefix) for the client. Nothing
    // happens on a closed link. A message longer than kMaxMessageBytes is a programming error:
    // it is not sent and the link is closed.
    virtual void send(std::string_view message) = 0;
    // Queues a message relayed from another client only while the link's queue keeps room for
    // the link's own traffic (its relay share); false, with nothing queued, otherwise. A client
    // that floods another so costs its own messages, never the addressee's connection.
    virtual bool offer(std::string_view message) = 0;
    // Ends the connection at once; queued messages are dropped. Idempotent.
    virtual void close() = 0;
    // Queues one last message and ends the connection once it is written: a refusal the client
    // reads before the connection closes. From the call on the link is closed to the protocol
    // logic (nothing more is sent or handled, and the handler hears of the end as after
    // close()); the transport still writes what is queued, within the same queue and write-stall
    // limits as ever, then closes. Nothing happens on a closed link.
    virtual void closeAfter(std::string_view lastMessage) = 0;
    virtual bool isOpen() const = 0;
    // The peer's address as text: dotted IPv4 for IPv4 peers and IPv4-mapped IPv6 peers.
    virtual const std::string& address() const = 0;
};

// The protocol side of one connection.
class ConnectionHandler {
  public:
    virtual ~ConnectionHandler() = default;
    // Bytes arrived, in order.
    virtual void onBytes(std::string_view bytes) = 0;
    // The connection ended, whichever side closed it. Called once, and never from inside
    // onBytes or a ClientLink call, so a handler may close links freely.
    virtual void onClosed() = 0;
    // True once the connection is bound to an account (logged in or joined): a full server
    // makes room by closing the oldest connection that is not.
    virtual bool isBound() const { return false; }
};

// A server's protocol logic: one handler per accepted connection.
class Service {
  public:
    virtual ~Service() = default;
    virtual std::shared_ptr<ConnectionHandler> open(std::shared_ptr<ClientLink> link) = 0;
    // The server stops: its connections are about to close, and the store takes no work once
    // this returns. What the end of a connection writes is given to the store here.
    virtual void stopping() {}
};

}  // namespace veld::server
