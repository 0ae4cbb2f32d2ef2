// How a game ends. A client reports a result; the server takes it only when it holds by what
// the server itself saw:
//   "R"       from the loser;
//   "T"       from the loser whose clock ran out by the server's count, or who gives up in the
//             count; from the winner once the loser was away past his return time;
//   "S"       from the player asked for an adjournment by a relayed peer "PG" "H", after move
//             40; the letter is the asker's;
//   a margin  from the counter once the other side accepted the count (a relayed "D"), or from
//             the confirmer when both sides counted and the two counts are equal; and only
//             the margin the server counted on its own copy of the board with the dead groups
//             the counter marked. A margin the server does not find is never recorded: the
//             game goes to judgement with the server's counts when its result counts for both
//             players, and ends without a result otherwise;
//   "E+R"     from the confirmer when both sides counted, for a game whose result counts for
//             both; the judgement gets the server's counts, not the claimed ones.
// The score flag is always the server's. "G0" ends a game without a result: from a player
// while his opponent is away or when both sides counted, from an administrator for any game;
// "PGX" is the administrator's decision of a game on time. A player who leaves a game has the
// return time to come back (his clock stopped, a count in progress given up); he loses on time
// when he does not, or when he leaves the same game a second time. In a count, the player who
// has to act (mark and count, confirm or object, report the accepted result) has the counting
// time for it and loses on time without it. The server ends all of these itself; a claim that
// comes after it is ignored.
#include <algorithm>
#include <utility>
#include <vector>

#include "protocol/fields.h"
#include "protocol/rank_code.h"
#include "protocol/wire.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "server/core/wall_clock.h"
#include "server/game/game_record.h"
#include "server/game/matches.h"
#include "server/game/standings.h"
#include "wire/messages/invitations.h"
#include "wire/messages/players.h"

namespace veld::server {

namespace {

// Moves after which an adjournment may be agreed.
constexpr int kShortestAdjournedGame = 40;

bool isMargin(std::string_view rest) {
    return !rest.empty() && std::all_of(rest.begin(), rest.end(),
                                        [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

char letterOf(int colour) {
    return colour == kBlack ? 'B' : 'W';
}

bool isAdjournment(std::string_view result) {
    return result == "B+S" || result == "W+S";
}

// A result with a winner and a loser, and for whom it counts; nullopt for none, an
// adjournment and judgement.
std::optional<wire::GameEnded::Decided> decidedOf(const std::string& result, char flag) {
    if (result.empty() || result[0] == 'E' || isAdjournment(result)) return std::nullopt;
    const char winner = result[0];
    const char loser = winner == 'B' ? 'W' : 'B';
    return wire::GameEnded::Decided{winner, flag == '1' || flag == winner,
                                    flag == '1' || flag == loser};
}

}  // namespace

void Matches::onResult(GameSession& session, const wire::GameResult& claim) {
    Game* game = playedBy(session, claim.gid);
    if (!game) return;
    const int sender = colourOf(*game, session);
    const Match& match = game->match;
    const char flag = match.scoreFlag();
    const CountInProgress* count = game->count ? &*game->count : nullptr;
    if (claim.result == "E+R") {
        if (count && count->disputed() && sender == -count->counter() && flag == '1')
            finish(claim.gid, unverifiedCount(*game));
        return;
    }
    if (claim.result.size() < 3 || claim.result[1] != '+') return;
    const char winnerLetter = claim.result[0];
    if (winnerLetter != 'B' && winnerLetter != 'W') return;
    const int winner = winnerLetter == 'B' ? kBlack : kWhite;
    const std::string_view rest = std::string_view(claim.result).substr(2);
    const TimePoint now = scheduler_.now();
    if (rest == "R") {
        if (sender == -winner) finish(claim.gid, {claim.result, flag, std::nullopt});
        return;
    }
    if (rest == "T") {
        const auto& returnBy = game->seats[seatOf(-winner)].returnBy;
        const bool ownLoss = sender == -winner && (match.hasRunOut(sender, now) || count);
        const bool awayTooLong =
            sender == winner && returnBy && now + policy_.clockLag >= *returnBy;
        if (ownLoss || awayTooLong) finish(claim.gid, {claim.result, flag, std::nullopt});
        return;
    }
    if (rest == "S") {
        if (sender == -winner && game->adjournmentAskedBy == winner &&
            match.moveCount() > kShortestAdjournedGame)
            finish(claim.gid, {claim.result, '0', std::nullopt});
        return;
    }
    if (!isMargin(rest) || !count || count->reporter() != sender) return;
    const std::optional<std::string> agreed = count->agreedCount();
    finish(claim.gid, agreed && *agreed == claim.result ? Ending{claim.result, flag, std::nullopt}
                                                        : unverifiedCount(*game));
}

// "G0" + gid.
void Matches::onStop(GameSession& session, std::string_view message) {
    const auto stop = wire::GameEnded::tryDecode(message);
    if (!stop) return;
    const auto it = games_.find(stop->gid);
    if (it == games_.end()) {
        if (otherStop_) otherStop_(session, stop->gid);
        return;
    }
    const Game& game = it->second;
    const int sender = colourOf(game, session);
    bool allowed = session.player()->account.privilege >= kChiefPrivilege;
    if (sender != kEmpty) {
        const bool opponentAway = !game.seats[seatOf(-sender)].session;
        const bool disputed =
            game.count && game.count->disputed() && sender == -game.count->counter();
        allowed = allowed || opponentAway || disputed;
    }
    if (!allowed) {
        if (sender != kEmpty) return;
        logEvent("privileged message refused", session.address(), "G0");
        if (statistics_) statistics_->refused();
        return;
    }
    finish(stop->gid, {});
}

// "PGX" + gid + "B+T" or "W+T" padded: the administrator decides a game.
void Matches::onDecision(GameSession& session, std::string_view message) {
    if (session.player()->account.privilege < kChiefPrivilege) {
        if (statistics_) statistics_->refused();
        return logEvent("privileged message refused", session.address(), "PGX");
    }
    const auto decision = wire::GameDecision::tryDecode(message);
    if (!decision) return;
    const auto it = games_.find(decision->gid);
    if (it == games_.end() || (decision->result != "B+T" && decision->result != "W+T")) return;
    finish(decision->gid, {decision->result, it->second.match.scoreFlag(), std::nullopt});
}

void Matches::peerRelayed(const GameSession& from, const GameSession& to,
                          std::string_view content) {
    if (content.size() < 5) return;
    const std::uint16_t gid = bytesToWord(content.substr(3, 2));
    Game* game = playedBy(from, gid);
    if (!game || colourOf(*game, to) != -colourOf(*game, from)) return;
    const int sender = colourOf(*game, from);
    const char letter = content[2];
    if (letter == 'H') {
        game->adjournmentAskedBy = sender;
        return;
    }
    if (!game->count) return;
    CountInProgress& count = *game->count;
    if (letter == 'G') {
        if (const auto mark = wire::DeadStoneMark::tryDecode(content))
            count.mark(sender, mark->point);
        return;
    }
    const auto stage = count.stage();
    const int counter = count.counter();
    count.signal(game->match, sender, letter);
    if (count.stage() == stage && count.counter() == counter) return;
    game->countStageSince = scheduler_.now();
    arm(gid, *game);
}

void Matches::leave(GameSession& session) {
    if (!session.player()) return;
    for (GameSession*& waiter : waiting_)
        if (waiter == &session) waiter = nullptr;
    proposals_.forget(session.player()->uid);
    std::vector<std::pair<std::uint16_t, Ending>> ended;
    const TimePoint now = scheduler_.now();
    for (auto& [gid, game] : games_) {
        const int colour = colourOf(game, session);
        if (colour == kEmpty) continue;
        Seat& seat = game.seats[seatOf(colour)];
        seat.session = nullptr;
        if (!game.seats[seatOf(-colour)].session) {
            ended.emplace_back(gid, Ending{});
        } else if (++seat.departures > 1) {
            ended.emplace_back(gid, onTime(game, colour));
        } else {
            game.match.pause(now);
            game.match.forgetPasses();
            game.count.reset();
            game.adjournmentAskedBy = kEmpty;
            seat.returnBy = now + policy_.returnTime + policy_.clockLag;
            arm(gid, game);
        }
    }
    for (auto& [gid, ending] : ended) finish(gid, std::move(ending));
}

// The player is back under a new uid: "OY" tells him where his game stands, "PG" "T" tells his
// opponent, and "G1" gives the game back to the lists that dropped it when he left.
void Matches::rejoin(GameSession& session) {
    const Player& player = *session.player();
    const TimePoint now = scheduler_.now();
    for (auto& [gid, game] : games_) {
        for (int colour : {kBlack, kWhite}) {
            Seat& seat = game.seats[seatOf(colour)];
            if (seat.session || seat.accountId != player.account.id) continue;
            seat.session = &session;
            seat.returnBy.reset();
            Match& match = game.match;
            match.setUid(colour, player.uid);
            GameEntry* entry = lobby_.games().find(gid);
            (colour == kBlack ? entry->blackUid : entry->whiteUid) = player.uid;
            // His game list came with the game under his old uid, which his client cannot
            // place: the record under the new one goes first, so that "OY" finds the game.
            const std::string listed = gameChangedMessage(*entry);
            session.send(listed);
            wire::GamePosition position = positionOf(gid, game);
            position.resume = wire::GamePosition::Resume{
                match.periodSecondsLeft(kBlack), match.periodSecondsLeft(kWhite),
                static_cast<std::uint8_t>(std::min(match.passes(), 0xFF))};
            session.send(position.encode());
            tellGame(gid, wire::PlayerBack{gid, player.uid}.encode(), &session);
            for (const auto& [uid, other] : roster_.players())
                if (other.get() != &session) other->send(listed);
            if (game.seats[seatOf(-colour)].session) match.resume(now);
            arm(gid, game);
        }
    }
    if (gamesOf(session) == 0) return;
    // He arrived idle in everybody's list; he is playing again.
    session.player()->playStatus = 'P';
    roster_.sendToAll(wire::PlayStatusChange{player.uid, 'P'}.encode());
}

int Matches::countActor(const CountInProgress& count) {
    return count.stage() == CountInProgress::Stage::Confirming ? -count.counter() : count.counter();
}

TimePoint Matches::countDeadline(const Game& game) const {
    return game.countStageSince + policy_.countingTime + policy_.clockLag;
}

Matches::Ending Matches::unverifiedCount(const Game& game) const {
    if (game.match.scoreFlag() != '1') return {};
    const CountInProgress& count = *game.count;
    return {"E+R", '1', std::array{count.countOf(kBlack), count.countOf(kWhite)}};
}

Matches::Ending Matches::onTime(const Game& game, int loser) {
    std::string result(1, letterOf(-loser));
    result += "+T";
    return {result, game.match.scoreFlag(), std::nullopt};
}

GameSession* Matches::onLine(std::int64_t accountId) const {
    for (const auto& [uid, session] : roster_.players())
        if (session->player()->account.id == accountId) return session.get();
    return nullptr;
}

void Matches::finish(std::uint16_t gid, Ending ending) {
    auto node = games_.extract(gid);
    if (node.empty()) return;
    Game& game = node.mapped();
    if (game.timer) scheduler_.cancel(game.timer);
    lobby_.games().end(gid);
    const Match& match = game.match;
    const Seat &black = game.seats[0], &white = game.seats[1];
    FinishedGame record;
    record.number = game.number;
    record.blackId = black.accountId;
    record.whiteId = white.accountId;
    record.blackName = black.name;
    record.whiteName = white.name;
    record.blackRank = black.rankCode;
    record.whiteRank = white.rankCode;
    record.result = ending.result;
    record.scoreFlag = ending.scoreFlag;
    record.terms = wire::encodeTerms(match.terms());
    record.gameType = match.gameType();
    record.endedAt = unixSecondsNow();
    record.record = gameRecordText(match, {black.name, white.name, black.rankCode, white.rankCode},
                                   ending.result, record.endedAt);
    if (isAdjournment(ending.result))
        record.clocks = match.report(kBlack).encode() + match.report(kWhite).encode();
    if (const auto decided = decidedOf(ending.result, ending.scoreFlag)) {
        record.countsForWinner = decided->countsForWinner;
        record.countsForLoser = decided->countsForLoser;
    }
    record.counts = ending.counts;
    record.resumedFrom = game.resumedFrom;
    const std::array accountIds{black.accountId, white.accountId};
    const std::array ranksBefore{black.rankCode, white.rankCode};
    const std::array names{black.name, white.name};
    const bool adjourned = isAdjournment(ending.result);
    const bool rated = record.countsForWinner || record.countsForLoser;
    store_.call([record = std::move(record)](
                    Storage& storage) { return storage.storeFinishedGame(record); },
                [this, gid, accountIds, ending, ranksBefore, names, adjourned,
                 rated](std::optional<StoredGame> stored) {
                    if (!stored) {
                        // Nobody is told of a result that was not stored.
                        logEvent("game end not stored", "", std::to_string(gid));
                        return announce(gid, accountIds, {});
                    }
                    countStored(*stored, ranksBefore, names, adjourned, rated);
                    announceStandings(roster_, *stored);
                    announce(gid, accountIds, ending);
                });
}

void Matches::adjournAll() {
    std::vector<std::pair<std::uint16_t, Ending>> adjourned;
    for (const auto& [gid, game] : games_) {
        // The letter says who asked for the adjournment: here the player to move.
        std::string result(1, letterOf(game.match.toMove()));
        result += "+S";
        adjourned.emplace_back(gid, Ending{result, game.match.scoreFlag(), std::nullopt});
    }
    for (auto& [gid, ending] : adjourned) finish(gid, std::move(ending));
}

void Matches::countStored(const StoredGame& stored, const std::array<int, 2>& ranksBefore,
                          const std::array<std::string, 2>& names, bool adjourned, bool rated) {
    if (!statistics_) return;
    statistics_->count(Stat::Stored);
    if (adjourned) statistics_->count(Stat::Adjourned);
    if (rated) statistics_->count(Stat::Rated);
    const std::array standings{&stored.black, &stored.white};
    for (std::size_t i = 0; i < 2; ++i) {
        const int before = rankCodeToValue(static_cast<std::uint8_t>(ranksBefore[i]));
        const auto code = static_cast<std::uint8_t>(standings[i]->rankCode);
        const int after = rankCodeToValue(code);
        if (after == before) continue;
        statistics_->count(after > before ? Stat::Promotions : Stat::Demotions);
        if (after < before) continue;
        std::string note = names[i];
        note += " ";
        note += rankCodeToText(static_cast<std::uint8_t>(ranksBefore[i]));
        note += " -> ";
        note += rankCodeToText(code);
        store_.write([note = std::move(note)](Storage& storage) {
            return storage.addDailyNote(kPromotionNote, unixSecondsNow(), note);
        });
    }
}

// "PG" "R" to the players and observers for a result; "G0" to everybody, with the winner for a
// decided result, after which the observers are let go; "PC" "2" "N" for a player left without
// a game.
void Matches::announce(std::uint16_t gid, const std::array<std::int64_t, 2>& accountIds,
                       const Ending& ending) {
    const std::array players{onLine(accountIds[0]), onLine(accountIds[1])};
    if (!ending.result.empty()) {
        const wire::GameResult result{gid, ending.result, ending.scoreFlag, std::nullopt};
        for (GameSession* player : players)
            if (player) player->send(result.encode());
        observers_.tell(gid, result.encode());
    }
    roster_.sendToAll(wire::GameEnded{gid, decidedOf(ending.result, ending.scoreFlag)}.encode());
    observers_.end(gid);
    for (GameSession* player : players) {
        if (!player || gamesOf(*player) > 0) continue;
        player->player()->playStatus = 'N';
        roster_.sendToAll(wire::PlayStatusChange{player->player()->uid, 'N'}.encode());
    }
}

}  // namespace veld::server
