/*
 * Holds the client's whole state: both links (game and community), the dispatch table, the
 * settings and every subsystem, which the constructor wires to the dispatcher. The desktop feeds
 * socket events into onConnected, onData, onError and onDisconnected, and onData cuts the bytes
 * into frames that go to the dispatcher's handlers. Outgoing text passes through sendMsg, which
 * frames it. A community message sent while that link is down is kept as the new context's pending
 * text and goes out from onConnected once the link is up.
 */
#include "client/client.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "client/session_settings.h"
#include "protocol/wire.h"
#include "wire/messages/peer.h"

namespace veld {

namespace {

// The picture of the page "事件" while it holds events not yet seen.
constexpr int kEventPageImage = 7;

// The machine's local time, for a client without a desktop.
class SystemClock final : public Clock {
  public:
    // Formats the local time as "HH:MM:SS" (for example "09:05:03"), and widens each ASCII byte to
    // one UTF-16 unit.
    std::u16string timeOfDay() const override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // localtime_r fills the caller's own struct, so no static buffer is shared with other
        // callers.
        localtime_r(&now, &local);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                      local.tm_sec);
        return std::u16string(text, text + std::strlen(text));
    }
    std::u16string longTimeOfDay() const override { return timeOfDay(); }
};

const Clock& systemClock() {
    // Built on first use and shared by every Client that has not been given the desktop's clock.
    static const SystemClock clock;
    return clock;
}

}  // namespace

Client::Client(Net& net, Dialogs& dialogs, Shell& shell, SettingsStore& settings,
               const TextTable& texts)
    : Client(net, dialogs, shell, &settings, texts) {}

Client::Client(Net& net, Dialogs& dialogs, Shell& shell, const TextTable& texts)
    : Client(net, dialogs, shell, nullptr, texts) {}

// The members are built in their declaration order, so ownSettings_ exists before settings_ binds
// to it, and myRecord_ and dispatcher_ exist before the subsystems that are given them.
Client::Client(Net& net, Dialogs& dialogs, Shell& shell, SettingsStore* settings,
               const TextTable& texts)
    : net_(net),
      dialogs_(dialogs),
      ownSettings_(settings ? nullptr : std::make_unique<SessionSettings>()),
      settings_(settings ? *settings : *ownSettings_),
      texts_(texts),
      dispatcher_(dialogs),
      sounds_(settings_),
      shell_(shell),
      clock_(&systemClock()),
      rooms_(shell, texts),
      systemNotices_(dialogs, shell, texts),
      login_(*this, net, dialogs, shell, settings_, texts, myRecord_),
      gameServers_(*this, net, dialogs, shell, texts, myRecord_),
      players_(*this, dialogs, shell, texts, myRecord_),
      games_(*this, shell, texts),
      friends_(*this, players_, net, dialogs, texts, myRecord_),
      peerMessages_(*this, dialogs, myRecord_) {
    // Each subsystem adds its frame handlers here, after every member is built, because the
    // handlers may reach any part of the client.
    systemNotices_.registerHandlers(dispatcher_);
    login_.registerHandlers(dispatcher_);
    gameServers_.registerHandlers(dispatcher_);
    players_.registerHandlers(dispatcher_);
    games_.registerHandlers(dispatcher_);
    friends_.registerHandlers(dispatcher_);
    peerMessages_.registerHandlers(dispatcher_);
    // A player counts as being in a game when the games list finds a game under his raw name.
    players_.setGameOfPlayer(
        [this](const std::string& rawName) { return games_.findGameByName(rawName) != nullptr; });
}

void Client::onConnected(Link link) {
    if (link == Link::Community) login_.comclientSocketConnect();
    ConnectionContext* ctx = context(link);
    if (ctx == nullptr || ctx->pendingText.empty()) return;
    // The moved-from string is cleared so that a second connect on the same context sends nothing
    // again.
    const std::string text = std::move(ctx->pendingText);
    ctx->pendingText.clear();
    sendMsg(text, link);
}

void Client::onData(Link link, std::string_view bytes) {
    std::shared_ptr<ConnectionContext>& slot = contexts_[index(link)];
    // Data can arrive before any newContext call for this link, so an empty context is made on
    // demand.
    if (!slot) slot = std::make_shared<ConnectionContext>();
    const ReadResult result = FrameReader::socketRead(
        slot, bytes, [&](std::string_view frame) { dispatcher_.processCommand(frame, link); });
    if (result == ReadResult::Unframeable) {
        // The peer broke the framing: nothing later on this stream can be trusted.
        net_.close(link);
        // Called here, after the close, so the game-link handling and the disconnected listeners
        // run for this stream as well.
        onDisconnected(link);
    }
}

void Client::onError(Link link, NetError error) {
    if (link == Link::Community)
        login_.comclientSocketError(error);
    else
        gameServers_.goclientsocketError();
}

void Client::onDisconnected(Link link) {
    // The community link has no reaction of its own: the next request reconnects.
    if (link == Link::Game) gameServers_.goclientsocketDisconnect();
    events_.disconnected.notify(link);
}

void Client::addEvent(std::u16string from, std::u16string rank, std::u16string message,
                      std::u16string event) {
    eventLog_.add(std::move(from), std::move(rank), std::move(message), std::move(event),
                  clock_->timeOfDay());
    // Each new event shows the page "事件" again and gives it the new-event picture.
    shell_.setPageVisible(Page::Events, true);
    shell_.setPageImage(Page::Events, kEventPageImage);
}

std::shared_ptr<ConnectionContext> Client::newContext(Link link, std::string pendingText) {
    auto ctx = std::make_shared<ConnectionContext>();
    ctx->pendingText = std::move(pendingText);
    // The slot's previous context is replaced, and with it any text still pending on it.
    contexts_[index(link)] = ctx;
    return ctx;
}

bool Client::refuseOversized(std::string_view text) {
    if (text.size() <= kMaxMessageBytes) return false;
    // Warns the user about the text and returns true, and the caller then sends nothing.
    dialogs_.showWarning(u"訊息過長（超過 65533 位元組），未送出。");
    return true;
}

bool Client::sendMsg(std::string_view text, Link link) {
    if (!net_.isConnected(link)) return false;
    if (refuseOversized(text)) return false;
    net_.send(link, packFrame(text));
    return true;
}

void Client::sendToServer(std::string_view text) {
    // The result is ignored, so a message sent while the game link is down is lost.
    sendMsg(text, Link::Game);
}

void Client::sendToCom(std::string_view text) {
    if (net_.isConnected(Link::Community)) {
        sendMsg(text, Link::Community);
        return;
    }
    // The size is checked before the text is kept, so a refused text neither waits nor triggers a
    // connection.
    if (refuseOversized(text)) return;
    newContext(Link::Community, std::string(text));
    // Connects with address choice 3 of Login::connectToCom; onConnected then sends the kept text.
    connectToCom(3);
}

void Client::ptop(std::uint16_t addressee, std::uint16_t sender, std::string_view body) {
    sendToServer(wire::PeerFrame{addressee, sender, std::string(body)}.encode());
}

void Client::ptoa(std::uint16_t sender, std::string_view body) {
    // The sender id goes after "BB" as the two bytes from wordToBytes, followed by the body
    // unchanged.
    std::string text = "BB" + wordToBytes(sender);
    text += body;
    sendToServer(text);
}

}  // namespace veld
