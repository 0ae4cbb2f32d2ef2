// The client core: owns both connections, the dispatch table and the ports. Subsystems add
// their handlers to the dispatch table; the desktop feeds socket events in and implements the
// ports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/client_events.h"
#include "client/event_log.h"
#include "client/friends.h"
#include "client/game_servers.h"
#include "client/games.h"
#include "client/login.h"
#include "client/own_record.h"
#include "client/peer_messages.h"
#include "client/players.h"
#include "client/system_notices.h"
#include "go/window/rooms.h"
#include "ports/ports.h"
#include "protocol/dispatcher.h"
#include "protocol/frame.h"
#include "protocol/language.h"
#include "protocol/text_table.h"
#include "sound/sound_effects.h"

namespace veld {

struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;
};

class Client {
  public:
    // The community server listens on this port unless the settings name another ("comport").
    static constexpr std::uint16_t kCommunityPort = Login::kDefaultPort;

    Client(Net& net, Dialogs& dialogs, Shell& shell, SettingsStore& settings,
           const TextTable& texts = TextTable::builtIn());
    // With settings that last for this run only.
    Client(Net& net, Dialogs& dialogs, Shell& shell, const TextTable& texts = TextTable::builtIn());
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Dispatcher& dispatcher() { return dispatcher_; }
    const TextTable& texts() const { return texts_; }
    Language& language() { return language_; }
    SettingsStore& settings() { return settings_; }

    // The community server: login, password change, the address being tried.
    Login& login() { return login_; }
    // The game servers: the list, joining, leaving.
    GameServers& gameServers() { return gameServers_; }
    // The own player's name, account class, and the ids the joined server gave.
    OwnRecord& myRecord() { return myRecord_; }
    // The players of the joined game server and the lobby's player list.
    Players& players() { return players_; }
    // The games of the joined game server and the lobby's game list.
    Games& games() { return games_; }
    // The friend and blocked lists, and friend requests.
    Friends& friends() { return friends_; }
    // The messages of other clients ("PP"), routed by sub-code to their owners.
    PeerMessages& peerMessages() { return peerMessages_; }

    // --- socket events, delivered by the owner of the Net port ---
    // The link is up: the context's pending message (login, join or a waiting community
    // request) goes out.
    void onConnected(Link link);
    // Bytes arrived: they are cut into frames and dispatched in order.
    void onData(Link link, std::string_view bytes);
    // Connecting failed or the connection broke (also when its host name was not found).
    void onError(Link link, NetError error);
    // The link went down (closed by the peer, or by us after unrecoverable framing).
    void onDisconnected(Link link);

    // --- connections ---
    // Attaches a fresh context to the link, with the message to send once connected.
    // The old context is dropped (a receive loop still running on it finishes its frames).
    std::shared_ptr<ConnectionContext> newContext(Link link, std::string pendingText);
    ConnectionContext* context(Link link) const { return contexts_[index(link)].get(); }
    // The community host name tried first when the settings name none ("comhost").
    void setCommunityHost(std::string host) { login_.setDefaultHostName(std::move(host)); }
    // Opens the community connection for the given address choice (Login::connectToCom).
    void connectToCom(int choice) { login_.connectToCom(choice); }

    // --- sending ---
    // Frames and sends the text if the link is connected; false otherwise. A text longer than a
    // frame can carry is refused with a warning and nothing is sent.
    bool sendMsg(std::string_view text, Link link);
    // To the game server; dropped without a word while it is not connected.
    void sendToServer(std::string_view text);
    // To the community server, connecting on demand. Only one message can wait for the
    // connection: a second call before it is up replaces the first.
    void sendToCom(std::string_view text);
    // To one other client through the game server ("PP" + addressee + sender + body).
    void ptop(std::uint16_t addressee, std::uint16_t sender, std::string_view body);
    // To every client through the game server ("BB" + sender + body).
    void ptoa(std::uint16_t sender, std::string_view body);

    // --- services every component shares ---
    // The sound effects; silent until the desktop attaches its player (and in a headless client).
    SoundEffects& sounds() { return sounds_; }
    // The open game windows of every room (game, observation, teaching, study).
    Rooms& rooms() { return rooms_; }
    // Joins, leaves, logins, lost links and the second's tick, for the components to follow.
    ClientEvents& events() { return events_; }
    // The time of day; the machine's own (in the core's format) until the desktop sets its clock.
    const Clock& clock() const { return *clock_; }
    void setClock(const Clock& clock) { clock_ = &clock; }
    // The program's one-second timer fired: tells every listener of the tick.
    void tick() { events_.tick.notify(); }
    // The event list of the page "事件": a row stamped with the time of day; the page is shown with
    // its new-event picture.
    EventLog& eventLog() { return eventLog_; }
    // Set while one of the modal dialogs that must not stack is up (the received invitation):
    // proposals arriving meanwhile are ignored.
    bool dialogBusy() const { return dialogBusy_; }
    void setDialogBusy(bool busy) { dialogBusy_ = busy; }
    // Set when a game of the user's ends: the game-records page then fetches the records again
    // instead of showing the ones it keeps.
    bool recordsStale() const { return recordsStale_; }
    void setRecordsStale(bool stale) { recordsStale_ = stale; }
    void addEvent(std::u16string from, std::u16string rank, std::u16string message,
                  std::u16string event);

  private:
    // `settings` null: the client keeps its own for this run.
    Client(Net& net, Dialogs& dialogs, Shell& shell, SettingsStore* settings,
           const TextTable& texts);
    static std::size_t index(Link link) { return link == Link::Game ? 0 : 1; }
    bool refuseOversized(std::string_view text);

    Net& net_;
    Dialogs& dialogs_;
    std::unique_ptr<SettingsStore> ownSettings_;
    SettingsStore& settings_;
    const TextTable& texts_;
    Dispatcher dispatcher_;
    Language language_;
    SoundEffects sounds_;
    std::shared_ptr<ConnectionContext> contexts_[2];
    Shell& shell_;
    ClientEvents events_;
    const Clock* clock_;
    EventLog eventLog_;
    Rooms rooms_;
    OwnRecord myRecord_;
    SystemNotices systemNotices_;
    Login login_;
    GameServers gameServers_;
    Players players_;
    Games games_;
    Friends friends_;
    PeerMessages peerMessages_;
    bool dialogBusy_ = false;
    bool recordsStale_ = false;
};

}  // namespace veld
