// What the server accepts of the players, and what stays silent: a request that does not hold
// (a "G1" no proposal stands behind, a move out of turn or against the rules, a result the
// sender may not claim, chat in another's name) is dropped without an answer, as a client
// that keeps to the rules never sends it.
#include "server/game/matches.h"

#include <algorithm>

#include "protocol/wire.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "wire/messages/invitations.h"
#include "wire/messages/players.h"

namespace veld::server {

namespace {

// The largest board a move code can carry.
constexpr int kLargestBoard = 19;
// "G1", the terms and the game type.
constexpr std::size_t kAcceptanceBytes = 2 + wire::GameProposal::kBodyBytes;
// "PG", the sub-letter and the gid: every command of a game carries them.
constexpr std::size_t kPlayHeaderBytes = 5;

std::uint8_t rankCodeOf(const GameSession& session) {
    return static_cast<std::uint8_t>(std::clamp(session.player()->account.rankCode, 0, 0xFF));
}

}  // namespace

Matches::Matches(DispatchTable<GameSession>& table, Roster& roster, Lobby& lobby,
                 Proposals& proposals, Observers& observers, StorageQueue& store,
                 Scheduler& scheduler, const GamePolicy& policy)
    : roster_(roster),
      lobby_(lobby),
      proposals_(proposals),
      observers_(observers),
      store_(store),
      scheduler_(scheduler),
      policy_(policy) {
    // The shortest "G1" is the teaching room's, the terms alone.
    table.add("G1", Binding::Bound, 2 + 2 + wire::Terms::kBytes,
              [this](GameSession& s, std::string_view f) { onAcceptance(s, f.substr(2)); });
    table.add("GP", Binding::Bound, 2 + 3,
              [this](GameSession& s, std::string_view f) { onPairing(s, f.substr(2)); });
    table.add("PG", Binding::Bound, 2 + kPlayHeaderBytes,
              [this](GameSession& s, std::string_view f) { onPlay(s, f.substr(2)); });
    table.add("G0", Binding::Bound, 2 + 4,
              [this](GameSession& s, std::string_view f) { onStop(s, f.substr(2)); });
    table.add("GJ", Binding::Bound, 2 + 6,
              [this](GameSession& s, std::string_view f) { onResume(s, f.substr(2)); });
}

Matches::~Matches() {
    for (const auto& [gid, game] : games_)
        if (game.timer) scheduler_.cancel(game.timer);
}

bool Matches::mayStartGame(const GameSession& session) const {
    return session.isOpen() && session.player()->playStatus != 'T' &&
           gamesOf(session) < kMaxGamesPerPlayer;
}

std::size_t Matches::gamesOf(const GameSession& session) const {
    return static_cast<std::size_t>(std::count_if(games_.begin(), games_.end(), [&](const auto& g) {
        return colourOf(g.second, session) != kEmpty;
    }));
}

// "G1" + terms + game type: the sender accepts the proposal the other player sent him, with
// the same bytes. The teaching-room form (the terms alone) starts no game: it opens the room
// of a player who plays none.
void Matches::onAcceptance(GameSession& session, std::string_view message) {
    const auto acceptance = wire::GameAcceptance::tryDecode(message);
    if (!acceptance) return;
    if (!acceptance->gameType) {
        if (gamesOf(session) == 0 && roomOpening_) roomOpening_(session, acceptance->terms);
        return;
    }
    const wire::Terms& terms = acceptance->terms;
    const std::uint16_t self = session.player()->uid;
    if (terms.blackUid == terms.whiteUid || (self != terms.blackUid && self != terms.whiteUid))
        return;
    if (terms.kind != 'R' || terms.size > kLargestBoard) return;
    const std::uint16_t other = self == terms.blackUid ? terms.whiteUid : terms.blackUid;
    GameSession* opponent = roster_.find(other);
    if (!opponent || !mayStartGame(session) || !mayStartGame(*opponent)) return;
    if (!proposals_.take(other, self, message.substr(2, kAcceptanceBytes - 2))) return;
    GameSession& black = self == terms.blackUid ? session : *opponent;
    GameSession& white = self == terms.blackUid ? *opponent : session;
    start(black, white, terms, *acceptance->gameType);
}

// "GPV" (a rated game wanted) or "GPX": the sender waits for a partner of the same wish; a
// second request replaces the first. The weaker player takes black (equal ranks: by lot); a
// rated wish gives a rated game only when the ranks allow one.
void Matches::onPairing(GameSession& session, std::string_view message) {
    const auto request = wire::PairingRequest::tryDecode(message);
    if (!request || !mayStartGame(session)) return;
    for (GameSession*& waiter : waiting_)
        if (waiter == &session) waiter = nullptr;
    GameSession*& waiter = waiting_[request->rated ? 0 : 1];
    if (!waiter || !mayStartGame(*waiter)) {
        waiter = &session;
        return;
    }
    GameSession& partner = *std::exchange(waiter, nullptr);
    const std::uint8_t mine = rankCodeOf(session), theirs = rankCodeOf(partner);
    const int difference = rankCodeToValue(mine) - rankCodeToValue(theirs);
    const bool iAmBlack =
        difference == 0 ? std::bernoulli_distribution(0.5)(coin_) : difference < 0;
    GameSession& black = iAmBlack ? session : partner;
    GameSession& white = iAmBlack ? partner : session;
    const wire::Terms terms = wire::serverChosenTerms(black.player()->uid, white.player()->uid);
    const bool rated =
        request->rated && isValidGame(rankStanding(rankCodeOf(black)),
                                      rankStanding(rankCodeOf(white)), terms.handicap, terms.size);
    if (statistics_) statistics_->count(Stat::Pairings);
    start(black, white, terms, rated ? wire::kRatedGame : wire::kFriendlyGame);
}

void Matches::start(GameSession& black, GameSession& white, const wire::Terms& terms,
                    std::uint16_t gameType) {
    const auto gid =
        open(black, white, terms,
             Match(terms, gameType, rankStanding(rankCodeOf(black)),
                   rankStanding(rankCodeOf(white)), scheduler_.now(), policy_.clockLag));
    if (!gid) return;
    Game& game = games_.at(*gid);
    tellPlayers(game, wire::GameStart{game.number, *gid, terms, {}, gameType}.encode());
    launch(*gid, game);
}

std::optional<std::uint16_t> Matches::open(GameSession& black, GameSession& white,
                                           const wire::Terms& terms, Match match) {
    const auto termsByte = static_cast<std::uint8_t>(wire::encodeTerms(terms)[7]);
    GameEntry* entry = lobby_.games().start(terms.blackUid, terms.whiteUid, termsByte);
    if (!entry) return std::nullopt;
    const auto seat = [](GameSession& session) {
        Seat s;
        s.session = &session;
        s.accountId = session.player()->account.id;
        s.name = session.player()->account.name;
        s.rankCode = rankCodeOf(session);
        return s;
    };
    games_.try_emplace(entry->gid, Game{std::move(match),
                                        entry->number,
                                        {seat(black), seat(white)},
                                        std::nullopt,
                                        {},
                                        kEmpty,
                                        0,
                                        0,
                                        {},
                                        true});
    black.player()->playStatus = 'P';
    white.player()->playStatus = 'P';
    return entry->gid;
}

void Matches::launch(std::uint16_t gid, Game& game) {
    lobby_.announceGame(*lobby_.games().find(gid));
    if (statistics_) {
        statistics_->count(Stat::GamesStarted);
        statistics_->notePeak(Stat::MostGames, games_.size());
    }
    arm(gid, game);
}

Matches::Game* Matches::playedBy(const GameSession& session, std::uint16_t gid) {
    const auto it = games_.find(gid);
    if (it == games_.end()) return nullptr;
    return colourOf(it->second, session) != kEmpty ? &it->second : nullptr;
}

int Matches::colourOf(const Game& game, const GameSession& session) {
    if (game.seats[0].session == &session) return kBlack;
    if (game.seats[1].session == &session) return kWhite;
    return kEmpty;
}

void Matches::tellPlayers(const Game& game, std::string_view message) {
    for (const Seat& seat : game.seats)
        if (seat.session) seat.session->send(message);
}

void Matches::tell(std::uint16_t gid, const Game& game, std::string_view message) const {
    tellPlayers(game, message);
    observers_.tell(gid, message);
}

void Matches::tellGame(std::uint16_t gid, std::string_view message,
                       const GameSession* except) const {
    const auto it = games_.find(gid);
    if (it == games_.end()) return;
    for (const Seat& seat : it->second.seats)
        if (seat.session && seat.session != except) seat.session->send(message);
    for (GameSession* observer : observers_.of(gid))
        if (observer != except) observer->send(message);
}

bool Matches::plays(std::uint16_t gid, const GameSession& session) const {
    const auto it = games_.find(gid);
    if (it == games_.end()) return false;
    const std::int64_t id = session.player()->account.id;
    return it->second.seats[0].accountId == id || it->second.seats[1].accountId == id;
}

wire::GamePosition Matches::positionOf(std::uint16_t gid, const Game& game) const {
    const Match& match = game.match;
    const wire::Terms& terms = match.terms();
    wire::GamePosition position;
    position.kind = terms.kind;
    position.gid = gid;
    position.size = static_cast<std::uint16_t>(terms.size);
    position.komiDigit = static_cast<std::uint16_t>(terms.komiDigit);
    position.handicap = static_cast<std::uint16_t>(terms.handicap);
    const TimePoint now = scheduler_.now();
    position.black = match.reportAt(kBlack, now);
    position.white = match.reportAt(kWhite, now);
    position.periodSeconds = static_cast<std::uint16_t>(terms.periodSeconds);
    position.periods = static_cast<std::uint16_t>(terms.periods);
    for (const Match::Played& played : match.moves())
        if (played.stone) position.stones.push_back(*played.stone);
    return position;
}

std::optional<wire::GamePosition> Matches::position(std::uint16_t gid) const {
    const auto it = games_.find(gid);
    if (it == games_.end()) return std::nullopt;
    wire::GamePosition position = positionOf(gid, it->second);
    position.chatOpen = it->second.chatOpen ? 1 : 0;
    return position;
}

// "PGH" + gid + colour + own uid + line: from a player of the game, or from an observer while
// the players let observers chat; never from a muted player. It goes back to the speaker too,
// whose client shows his line only then.
void Matches::onChat(GameSession& session, std::string_view message) {
    const auto chat = wire::GameChat::tryDecode(message);
    if (!chat || chat->uid != session.player()->uid) return;
    const auto it = games_.find(chat->gid);
    const Game* game = it == games_.end() ? nullptr : &it->second;
    if (game) {
        const bool player = colourOf(*game, session) != kEmpty;
        if (!player && !(game->chatOpen && observers_.watches(chat->gid, session))) return;
    } else if (!otherChat_) {
        return;
    }
    if (session.player()->account.privilege <= kMutedPrivilege)
        return logEvent("muted player's chat dropped", session.address(), "PGH");
    if (game)
        tell(chat->gid, *game, message);
    else
        otherChat_(session, chat->gid, message);
}

void Matches::onPlay(GameSession& session, std::string_view message) {
    const std::uint16_t self = session.player()->uid;
    switch (message[2]) {
        case 'A':
            if (const auto move = wire::GameMove::tryDecode(message))
                onMove(session, move->gid, move->stone);
            return;
        case 'B':
            if (const auto pass = wire::GamePass::tryDecode(message); pass && pass->uid == self)
                onMove(session, pass->gid, std::nullopt);
            return;
        case 'H':
            return onChat(session, message);
        case 'F':
            if (const auto permission = wire::ChatPermission::tryDecode(message)) {
                if (Game* game = playedBy(session, permission->gid)) {
                    game->chatOpen = permission->flag != 0;
                    tell(permission->gid, *game, permission->encode());
                }
            }
            return;
        case 'P':
            if (const auto picture = wire::PictureChosen::tryDecode(message)) {
                if (const Game* game = playedBy(session, picture->gid))
                    tell(picture->gid, *game,
                         wire::PlayerPicture{picture->gid, self, picture->picture}.encode());
            }
            return;
        case 'R':
            if (const auto claim = wire::GameResult::tryDecode(message)) onResult(session, *claim);
            return;
        case 'X':
            return onDecision(session, message);
        default:
            return;
    }
}

void Matches::onMove(GameSession& session, std::uint16_t gid, std::optional<StonePoint> stone) {
    Game* game = playedBy(session, gid);
    if (!game) return;
    Match& match = game->match;
    const int mover = match.toMove();
    if (colourOf(*game, session) != mover) return;
    const TimePoint now = scheduler_.now();
    // While the players count, a stone (not a pass) gives the count up and the game goes on,
    // the mover's clock running from now.
    const bool counting = game->count.has_value();
    if (counting && !stone) return;
    if (counting) match.resume(now);
    const Match::Verdict verdict = match.play(stone, now);
    if (counting && verdict == Match::Verdict::Refused) match.pause(now);
    switch (verdict) {
        case Match::Verdict::Refused:
            return;
        case Match::Verdict::OutOfTime:
            return finish(gid, onTime(*game, mover));
        case Match::Verdict::Played:
            break;
    }
    const std::uint16_t self = session.player()->uid;
    tell(gid, *game,
         stone ? wire::GameMove{gid, *stone, match.report(mover)}.encode()
               : wire::GamePass{gid, self}.encode());
    game->adjournmentAskedBy = kEmpty;
    game->count.reset();
    // The third pass in a row: the players count, with the clocks stopped.
    if (match.passes() >= 3) {
        match.pause(now);
        game->count.emplace(match);
        game->countStageSince = now;
    }
    arm(gid, *game);
}

void Matches::arm(std::uint16_t gid, Game& game) {
    const auto deadline = nextDeadline(game);
    if (game.timer && (!deadline || game.timerAt > *deadline)) {
        scheduler_.cancel(game.timer);
        game.timer = 0;
    }
    // A timer that fires before the deadline only arms the next one.
    if (!deadline || game.timer) return;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - scheduler_.now());
    game.timerAt = *deadline;
    game.timer = scheduler_.after(std::max(wait, std::chrono::milliseconds::zero()),
                                  [this, gid] { onTimer(gid); });
}

std::optional<TimePoint> Matches::nextDeadline(const Game& game) const {
    std::optional<TimePoint> next = game.match.deadline();
    const auto earlier = [&next](TimePoint t) {
        if (!next || t < *next) next = t;
    };
    for (const Seat& seat : game.seats)
        if (seat.returnBy) earlier(*seat.returnBy);
    if (game.count) earlier(countDeadline(game));
    return next;
}

// Whoever's time is over loses on time: the side to move by its clock, a player away past his
// return time, the player who has to act in the count.
void Matches::onTimer(std::uint16_t gid) {
    const auto it = games_.find(gid);
    if (it == games_.end()) return;
    Game& game = it->second;
    game.timer = 0;
    const TimePoint now = scheduler_.now();
    const auto deadline = game.match.deadline();
    if (deadline && now >= *deadline) return finish(gid, onTime(game, game.match.toMove()));
    for (int colour : {kBlack, kWhite}) {
        const auto& returnBy = game.seats[seatOf(colour)].returnBy;
        if (returnBy && now >= *returnBy) return finish(gid, onTime(game, colour));
    }
    if (game.count && now >= countDeadline(game))
        return finish(gid, onTime(game, countActor(*game.count)));
    arm(gid, game);
}

}  // namespace veld::server
