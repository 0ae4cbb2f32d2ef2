// What the server accepts of the players, and what stays silent: a request that does not hold
// (a "G1" no proposal stands behind, a move out of turn or against the rules, a result the
// sender may not claim, chat in another's name) is dropped without an answer, as a client
// that keeps to the rules never sends it.
#include "server/game/matches.h"

#include <algorithm>

#include "protocol/wire.h"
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

int sideIndex(int colour) {
    return colour == kBlack ? 0 : 1;
}

std::uint8_t rankCodeOf(const GameSession& session) {
    return static_cast<std::uint8_t>(std::clamp(session.player()->account.rankCode, 0, 0xFF));
}

}  // namespace

Matches::Matches(DispatchTable<GameSession>& table, Roster& roster, Lobby& lobby,
                 Proposals& proposals, Scheduler& scheduler, const GamePolicy& policy)
    : roster_(roster),
      lobby_(lobby),
      proposals_(proposals),
      scheduler_(scheduler),
      policy_(policy) {
    // The shortest "G1" is the teaching room's, the terms alone.
    table.add("G1", Binding::Bound, 2 + 2 + wire::Terms::kBytes,
              [this](GameSession& s, std::string_view f) { onAcceptance(s, f.substr(2)); });
    table.add("GP", Binding::Bound, 2 + 3,
              [this](GameSession& s, std::string_view f) { onPairing(s, f.substr(2)); });
    table.add("PG", Binding::Bound, 2 + kPlayHeaderBytes,
              [this](GameSession& s, std::string_view f) { onPlay(s, f.substr(2)); });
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
        const auto& players = g.second.players;
        return players[0] == &session || players[1] == &session;
    }));
}

// "G1" + terms + game type: the sender accepts the proposal the other player sent him, with
// the same bytes. The teaching-room form (the terms alone) starts no game here.
void Matches::onAcceptance(GameSession& session, std::string_view message) {
    const auto acceptance = wire::GameAcceptance::tryDecode(message);
    if (!acceptance || !acceptance->gameType) return;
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
    start(black, white, terms, rated ? wire::kRatedGame : wire::kFriendlyGame);
}

void Matches::start(GameSession& black, GameSession& white, const wire::Terms& terms,
                    std::uint16_t gameType) {
    const auto termsByte = static_cast<std::uint8_t>(wire::encodeTerms(terms)[7]);
    GameEntry* entry = lobby_.games().start(terms.blackUid, terms.whiteUid, termsByte);
    if (!entry) return;
    const auto [it, added] = games_.try_emplace(
        entry->gid, Game{Match(terms, gameType, rankStanding(rankCodeOf(black)),
                               rankStanding(rankCodeOf(white)), scheduler_.now(), policy_.clockLag),
                         {&black, &white},
                         0,
                         {}});
    Game& game = it->second;
    const std::string startMessage =
        wire::GameStart{entry->number, entry->gid, terms, {}, gameType}.encode();
    tellPlayers(game, startMessage);
    black.player()->playStatus = 'P';
    white.player()->playStatus = 'P';
    lobby_.announceGame(*entry);
    arm(entry->gid, game);
}

Matches::Game* Matches::playedBy(const GameSession& session, std::uint16_t gid) {
    const auto it = games_.find(gid);
    if (it == games_.end()) return nullptr;
    const auto& players = it->second.players;
    return players[0] == &session || players[1] == &session ? &it->second : nullptr;
}

void Matches::tellPlayers(const Game& game, std::string_view message) {
    for (GameSession* player : game.players)
        if (player) player->send(message);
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
            if (const auto chat = wire::GameChat::tryDecode(message); chat && chat->uid == self) {
                if (const Game* game = playedBy(session, chat->gid)) tellPlayers(*game, message);
            }
            return;
        case 'F':
            if (const auto permission = wire::ChatPermission::tryDecode(message)) {
                if (const Game* game = playedBy(session, permission->gid))
                    tellPlayers(*game, permission->encode());
            }
            return;
        case 'P':
            if (const auto picture = wire::PictureChosen::tryDecode(message)) {
                if (const Game* game = playedBy(session, picture->gid))
                    tellPlayers(*game,
                                wire::PlayerPicture{picture->gid, self, picture->picture}.encode());
            }
            return;
        case 'R':
            if (const auto claim = wire::GameResult::tryDecode(message)) onResult(session, *claim);
            return;
        default:
            return;
    }
}

void Matches::onMove(GameSession& session, std::uint16_t gid, std::optional<StonePoint> stone) {
    Game* game = playedBy(session, gid);
    if (!game) return;
    Match& match = game->match;
    const int mover = match.toMove();
    if (game->players[sideIndex(mover)] != &session) return;
    switch (match.play(stone, scheduler_.now())) {
        case Match::Verdict::Refused:
            return;
        case Match::Verdict::OutOfTime:
            return endDecided(gid, mover == kBlack ? 'W' : 'B', 'T');
        case Match::Verdict::Played:
            break;
    }
    const std::uint16_t self = session.player()->uid;
    tellPlayers(*game, stone ? wire::GameMove{gid, *stone, match.report(mover)}.encode()
                             : wire::GamePass{gid, self}.encode());
    arm(gid, *game);
}

// "B+R"/"W+R" from the loser; "B+T"/"W+T" from the loser whose clock ran out by the server's
// count (at once, the lag not waited for). Counted results, adjournments and judgement are
// other rules and not taken here.
void Matches::onResult(GameSession& session, const wire::GameResult& claim) {
    Game* game = playedBy(session, claim.gid);
    if (!game || claim.result.size() != 3 || claim.result[1] != '+') return;
    const char winner = claim.result[0], reason = claim.result[2];
    if ((winner != 'B' && winner != 'W') || (reason != 'R' && reason != 'T')) return;
    const int loser = winner == 'B' ? kWhite : kBlack;
    if (game->players[sideIndex(loser)] != &session) return;
    if (reason == 'T' && !game->match.hasRunOut(loser, scheduler_.now())) return;
    endDecided(claim.gid, winner, reason);
}

void Matches::arm(std::uint16_t gid, Game& game) {
    const auto deadline = game.match.deadline();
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

void Matches::onTimer(std::uint16_t gid) {
    const auto it = games_.find(gid);
    if (it == games_.end()) return;
    Game& game = it->second;
    game.timer = 0;
    const auto deadline = game.match.deadline();
    if (deadline && scheduler_.now() >= *deadline)
        return endDecided(gid, game.match.toMove() == kBlack ? 'W' : 'B', 'T');
    arm(gid, game);
}

void Matches::endDecided(std::uint16_t gid, char winner, char reason) {
    const Game& game = games_.at(gid);
    const char flag = game.match.scoreFlag();
    const char loser = winner == 'B' ? 'W' : 'B';
    std::string result(1, winner);
    result += '+';
    result += reason;
    tellPlayers(game, wire::GameResult{gid, result, flag, std::nullopt}.encode());
    const wire::GameEnded::Decided decided{winner, flag == '1' || flag == winner,
                                           flag == '1' || flag == loser};
    roster_.sendToAll(wire::GameEnded{gid, decided}.encode());
    remove(gid);
}

void Matches::endUndecided(std::uint16_t gid) {
    roster_.sendToAll(wire::GameEnded{gid, std::nullopt}.encode());
    remove(gid);
}

void Matches::remove(std::uint16_t gid) {
    const auto it = games_.find(gid);
    const auto players = it->second.players;
    if (it->second.timer) scheduler_.cancel(it->second.timer);
    games_.erase(it);
    lobby_.games().end(gid);
    for (GameSession* player : players) {
        if (!player || gamesOf(*player) > 0) continue;
        player->player()->playStatus = 'N';
        roster_.sendToAll(wire::PlayStatusChange{player->player()->uid, 'N'}.encode());
    }
}

void Matches::leave(GameSession& session) {
    if (!session.player()) return;
    for (GameSession*& waiter : waiting_)
        if (waiter == &session) waiter = nullptr;
    proposals_.forget(session.player()->uid);
    std::vector<std::uint16_t> abandoned;
    for (auto& [gid, game] : games_) {
        auto& players = game.players;
        if (players[0] != &session && players[1] != &session) continue;
        (players[0] == &session ? players[0] : players[1]) = nullptr;
        if (!players[0] && !players[1]) {
            abandoned.push_back(gid);
            continue;
        }
        game.match.pause(scheduler_.now());
        arm(gid, game);
    }
    for (const std::uint16_t gid : abandoned) endUndecided(gid);
}

}  // namespace veld::server
