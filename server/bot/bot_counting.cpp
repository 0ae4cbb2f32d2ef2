// The bot at the end of a game, as a careful player would be: after three passes in a row white
// marks the dead stones and black checks them. The bot marks what its engine calls dead
// ("final_status_list dead"); checking, it accepts marks that agree with its engine and objects
// to others, once. When the second round still disagrees, equal counts are the result, and
// different ones go to judgement (or end the game without a result where judgement cannot
// take it). It does not adjourn: it cannot resume a game.
#include <algorithm>
#include <set>
#include <sstream>

#include "go/model/counting.h"
#include "server/bot/bot_player.h"
#include "wire/messages/peer.h"
#include "wire/messages/play.h"

namespace veld::server {

namespace {

using namespace std::chrono_literals;

// Reading the whole board for the dead groups takes an engine a while.
constexpr auto kDeadListTime = 60s;
// Counts made and objections raised before the two counts are compared.
constexpr int kRoundsBeforeComparing = 2;

std::vector<std::pair<int, int>> pointsOf(const std::string& answer, int size) {
    std::vector<std::pair<int, int>> points;
    std::istringstream words(answer);
    std::string vertex;
    while (words >> vertex)
        if (const auto p = pointOfGtpVertex(vertex, size)) points.push_back(*p);
    return points;
}

}  // namespace

void BotPlayer::recordMove(Game& game, int colour, int x, int y) {
    if (game.board.colourAt(x, y) != 0) return;
    const auto captured = game.board.playStone(x, y, colour);
    (colour > 0 ? game.lostWhite : game.lostBlack) += static_cast<int>(captured.size());
    game.passesInARow = 0;
    game.count = Game::Count::None;
    game.dead.clear();
}

void BotPlayer::countingBegins(Game& game) {
    game.dead.clear();
    if (game.colour < 0) return markAndCount(game.gid);
    game.count = Game::Count::Waiting;
}

void BotPlayer::toOpponent(const Game& game, std::string content) {
    const std::uint16_t opponent = game.colour > 0 ? game.terms.whiteUid : game.terms.blackUid;
    send(wire::PeerFrame{opponent, uid_, std::move(content)}.encode());
}

void BotPlayer::markGroup(Game& game, int x, int y) {
    if (game.dead.empty()) game.marked = game.board;
    if (auto group = takeDeadGroup(game.marked, x, y)) game.dead.push_back(std::move(*group));
}

std::string BotPlayer::countOf(const Game& game) {
    const Tboard& left = game.dead.empty() ? game.board : game.marked;
    const std::string komi = std::to_string(game.terms.komiDigit) + ".5";
    return resultCodeFor(
        countPosition(left, game.dead, game.lostBlack, game.lostWhite, komi).score());
}

void BotPlayer::markAndCount(std::uint16_t gid) {
    const auto found = games_.find(gid);
    if (found == games_.end() || !found->second.engine) return;
    found->second.dead.clear();
    found->second.engine->send(
        "final_status_list dead", kDeadListTime,
        [weak = weak_from_this(), gid](std::optional<std::string> answer) {
            const auto self = weak.lock();
            if (!self) return;
            const auto it = self->games_.find(gid);
            if (it == self->games_.end()) return;
            Game& game = it->second;
            if (!answer) return self->resign(game);
            for (const auto& [x, y] : pointsOf(*answer, game.terms.size)) {
                const std::size_t before = game.dead.size();
                markGroup(game, x, y);
                if (game.dead.size() > before)
                    self->toOpponent(game, wire::DeadStoneMark{gid, {x, y}}.encode());
            }
            ++game.countRounds;
            game.ownCount = countOf(game);
            game.count = Game::Count::Marked;
            self->toOpponent(game, wire::CountingSignal{'C', gid}.encode());
        });
}

// The opponent's marks are final: they stand when they take the same stones as the engine's.
void BotPlayer::answerCount(std::uint16_t gid, const std::vector<std::pair<int, int>>& engineDead) {
    const auto found = games_.find(gid);
    if (found == games_.end()) return;
    Game& game = found->second;
    std::set<std::pair<int, int>> marked, listed;
    for (const Tcapture& group : game.dead)
        for (const Tgp& p : group.stones) marked.emplace(p.x, p.y);
    for (const auto& p : engineDead)
        if (game.board.colourAt(p.first, p.second) != 0) listed.insert(p);
    game.opponentCount = countOf(game);
    if (marked == listed) {
        game.count = Game::Count::None;
        return toOpponent(game, wire::CountingSignal{'D', gid}.encode());
    }
    if (++game.countRounds < kRoundsBeforeComparing) {
        toOpponent(game, wire::CountingSignal{'F', gid}.encode());
        return markAndCount(gid);
    }
    game.count = Game::Count::None;
    if (game.ownCount == game.opponentCount) {
        send(wire::GameResult{gid, game.ownCount, '1', std::nullopt}.encode());
        return;
    }
    // Judgement takes the counts of a game that counts for both players; the server refuses
    // the hand-over of any other, and then takes the end without a result.
    const bool botBlack = game.colour > 0;
    wire::GameResult::Counts counts{botBlack ? game.ownCount : game.opponentCount,
                                    botBlack ? game.opponentCount : game.ownCount};
    send(wire::GameResult{gid, "E+R", '1', counts}.encode());
    send(wire::GameEnded{gid, std::nullopt}.encode());
}

void BotPlayer::onCountingSignal(std::uint16_t opponent, std::string_view content) {
    const auto signal = wire::CountingSignal::tryDecode(content);
    const auto mark = wire::DeadStoneMark::tryDecode(content);
    const std::uint16_t gid = signal ? signal->gid : mark ? mark->gid : 0;
    const auto found = games_.find(gid);
    if (found == games_.end()) return;
    Game& game = found->second;
    const std::uint16_t expected = game.colour > 0 ? game.terms.whiteUid : game.terms.blackUid;
    if (opponent != expected) return;
    if (mark) {
        if (game.count == Game::Count::Waiting) markGroup(game, mark->point.x, mark->point.y);
        return;
    }
    switch (signal->letter) {
        case 'E':
            if (game.count != Game::Count::Waiting || game.dead.empty()) return;
            restoreDeadGroup(game.marked, game.dead.back());
            game.dead.pop_back();
            return;
        case 'J':
            if (game.count == Game::Count::Waiting) game.dead.clear();
            return;
        case 'C':
            if (game.count != Game::Count::Waiting || !game.engine) return;
            game.engine->send("final_status_list dead", kDeadListTime,
                              [weak = weak_from_this(), gid](std::optional<std::string> answer) {
                                  const auto self = weak.lock();
                                  if (!self) return;
                                  const auto it = self->games_.find(gid);
                                  if (it == self->games_.end()) return;
                                  if (!answer) return self->resign(it->second);
                                  self->answerCount(gid, pointsOf(*answer, it->second.terms.size));
                              });
            return;
        case 'D':
            if (game.count == Game::Count::Marked)
                send(wire::GameResult{gid, game.ownCount, '1', std::nullopt}.encode());
            return;
        case 'F':
            if (game.count != Game::Count::Marked) return;
            game.dead.clear();
            game.count = Game::Count::Waiting;
            return;
        case 'H':
            // An adjourned game would come back without the bot able to resume it.
            toOpponent(game, "GK");
            return;
        default:
            return;
    }
}

}  // namespace veld::server
