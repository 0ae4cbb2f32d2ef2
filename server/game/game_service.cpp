/*
 * Ties a game server together. Each GameSession passes its frames and its close to the GameService
 * that owns it. The service builds the subsystems around one dispatch table, roster, lobby and
 * store queue, then joins their hooks together, so a subsystem reaches another only through the
 * hooks set up here. dispatch checks admin privilege before the table routes a frame by the
 * session's binding.
 */
#include "server/game/game_service.h"

namespace veld::server {

GameSession::GameSession(GameService& service, std::shared_ptr<ClientLink> link)
    : FrameSession(std::move(link), service.scheduler(), service.sessionLimits()),
      service_(service) {}

// The table chooses among a code's handlers by binding; it changes to Bound once join has set
// player_.
Binding GameSession::binding() const {
    return player_ ? Binding::Bound : Binding::Unbound;
}

DispatchOutcome GameSession::handleFrame(std::string_view frame) {
    return service_.dispatch(*this, frame);
}

void GameSession::closed() {
    service_.closed(*this);
}

// Members are built in their declaration order, so config_ is filled before roster_ reads
// maxPlayers, and the table, roster, lobby and store exist before any subsystem takes them.
GameService::GameService(Storage& storage, LoginRegistry& registry, Scheduler& scheduler,
                         GameConfig config)
    : scheduler_(scheduler),
      config_(std::move(config)),
      store_(storage, scheduler),
      roster_(config_.policy.maxPlayers),
      lobby_(roster_),
      joining_(table_, roster_, lobby_, registry, store_, scheduler, config_.policy),
      relay_(table_, roster_, lobby_, proposals_, scheduler, config_.policy),
      matches_(table_, roster_, lobby_, proposals_, observers_, store_, scheduler, config_.policy),
      broadcasts_(table_, roster_, lobby_, observers_),
      teachingRooms_(table_, roster_, lobby_, observers_),
      watching_(table_, lobby_, observers_, matches_, broadcasts_, teachingRooms_),
      playerChanges_(table_, roster_, store_, scheduler),
      judgements_(table_, roster_, store_),
      bulletins_(table_, roster_, store_),
      reports_(table_, store_, scheduler, config_.policy),
      records_(table_, store_, scheduler),
      topics_(table_, roster_, store_),
      admin_(table_, roster_, lobby_, store_, statistics_, topics_, playerChanges_) {
    // Each total statistic adds 1 to the stored server value of that name through the store queue.
    // The name is copied because the view may not outlive the queued work.
    statistics_.onTotal([this](std::string_view name) {
        store_.write([name = std::string(name)](Storage& storage) {
            return storage.addToServerValue(name, 1).has_value();
        });
    });
    relay_.countInto(statistics_);
    broadcasts_.countInto(statistics_);
    bulletins_.countInto(statistics_);
    matches_.countInto(statistics_);
    playerChanges_.countInto(statistics_);
    judgements_.countInto(statistics_);
    topics_.countInto(statistics_);
    // Relay passes game signals to matches, observe grants to observers and room entries to
    // teaching rooms.
    relay_.onGameSignal(
        [this](const GameSession& from, const GameSession& to, std::string_view content) {
            matches_.peerRelayed(from, to, content);
        });
    relay_.onObserveGrant(
        [this](std::uint16_t gid, std::uint16_t uid) { observers_.grant(gid, uid); });
    relay_.onRoomEntry([this](const GameSession& from, std::uint16_t gid, std::uint16_t uid) {
        teachingRooms_.admit(from, gid, uid);
    });
    // A stop or chat for a gid goes on to broadcasts and teaching rooms, and a room opening to
    // teaching rooms.
    matches_.onOtherStop([this](GameSession& session, std::uint16_t gid) {
        broadcasts_.stop(session, gid);
        teachingRooms_.stop(session, gid);
    });
    matches_.onOtherChat([this](GameSession& session, std::uint16_t gid, std::string_view line) {
        teachingRooms_.chat(session, gid, line);
    });
    matches_.onRoomOpening([this](GameSession& session, const wire::Terms& terms) {
        teachingRooms_.open(session, terms);
    });
    // After the welcome, each subsystem sends its own part, and matches rejoins the player to his
    // games.
    joining_.onWelcomed([this](GameSession& session) {
        records_.welcome(session);
        bulletins_.welcome(session);
        topics_.welcome(session);
        admin_.welcome(session);
        matches_.rejoin(session);
        statistics_.count(Stat::Logins);
        statistics_.count(Stat::TotalLogins);
        // The roster already holds the joiner, so the peak counts him.
        statistics_.notePeak(Stat::MostPlayers, roster_.size());
        // A join that finds games still running for the player counts as a return.
        if (matches_.runningGamesOf(session) > 0) statistics_.count(Stat::Returns);
    });
}

std::shared_ptr<ConnectionHandler> GameService::open(std::shared_ptr<ClientLink> link) {
    auto session = std::make_shared<GameSession>(*this, std::move(link));
    // The session starts before it is handed back.
    session->start();
    return session;
}

void GameService::counted(const GameSession& session) {
    // A connection that never joined adds nothing.
    if (!session.player()) return;
    statistics_.count(Stat::Logouts);
    const std::size_t waiting = matches_.runningGamesOf(session);
    if (waiting == 0) return;
    statistics_.count(Stat::Disconnections);
    // A player leaving two waiting games adds 1 to Disconnections and 2 to DisconnectedGames.
    statistics_.count(Stat::DisconnectedGames, static_cast<std::uint32_t>(waiting));
}

DispatchOutcome GameService::dispatch(GameSession& session, std::string_view frame) {
    // A privileged command from a connection without the privilege is dropped here.
    if (session.isBound() && !admin_.admit(session, frame)) return DispatchOutcome::Handled;
    // Unbound sessions skip the privilege check and reach only the handlers registered for
    // Unbound.
    return table_.dispatch(session, frame, session.isBound() ? Binding::Bound : Binding::Unbound);
}

}  // namespace veld::server
