/*
 * Connects to the game server as an ordinary client, keeps one Game per game it plays, and runs
 * each game's engine moves, clock and resignations. Everything runs on the io_context: connect
 * sends a join request and starts readFrames, which hands each frame to onMessage. onMessage
 * routes peer traffic to onPeer, game starts to onGameStart and moves, passes and results to
 * onPlay. Engine answers come back through weak-pointer callbacks that look the game up again by
 * gid, because it may have ended meanwhile. A lost connection closes the socket, drops every game
 * and retries after kRetry. Outgoing frames queue in writes_ and go out one at a time.
 */
#include "server/bot/bot_player.h"

#include <algorithm>
#include <cctype>

#include "go/model/handicap.h"
#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/messages/join.h"
#include "wire/messages/peer.h"
#include "wire/messages/play.h"

namespace veld::server {

namespace {

using namespace std::chrono_literals;

constexpr auto kRetry = 5s;
// Engine commands other than genmove answer at once; one that does not is hung.
constexpr auto kSetupTime = 10s;

const char* colourWord(int colour) {
    return colour > 0 ? "b" : "w";
}

// Lowercases byte by byte, so "D4" and "d4", or "PASS" and "pass", compare equal after it.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

BotPlayer::BotPlayer(asio::io_context& io, BotSetting setting, asio::ip::tcp::endpoint server)
    : io_(io), settings_(std::move(setting)), server_(server), socket_(io), retry_(io) {}

void BotPlayer::start() {
    // Posted rather than called, so connect always runs on the io_context's thread even when start
    // is called from elsewhere.
    asio::post(io_, [self = shared_from_this()] { self->connect(); });
}

void BotPlayer::stop() {
    // Every socket and timer callback checks stopped_ first, so handlers still pending after stop
    // return without reconnecting.
    stopped_ = true;
    retry_.cancel();
    asio::error_code ignored;
    socket_.close(ignored);
    dropGames();
}

void BotPlayer::dropGames() {
    for (auto& [gid, game] : games_)
        if (game.engine) game.engine->stop();
    games_.clear();
}

// Lost or refused: the games are the server's to end; the bot comes back after a while.
void BotPlayer::retryLater() {
    asio::error_code ignored;
    socket_.close(ignored);
    dropGames();
    // stop cancels this timer, and the handler then gets an error and does not connect.
    retry_.expires_after(kRetry);
    retry_.async_wait([self = shared_from_this()](const asio::error_code& e) {
        if (!e) self->connect();
    });
}

void BotPlayer::connect() {
    if (stopped_) return;
    // A fresh context for each connection, so half a frame left from the old socket is not joined
    // to the new stream.
    context_ = std::make_shared<ConnectionContext>();
    // Frames queued for the old socket are lost with it; clearing them also lets the next send
    // start a writer.
    writes_.clear();
    // Zero means not joined: onMessage accepts a join reply only then, and onPeer and onGameStart
    // ignore everything until it is set.
    uid_ = 0;
    socket_.async_connect(server_, [self = shared_from_this()](const asio::error_code& e) {
        if (self->stopped_) return;
        if (e) return self->retryLater();
        self->send(wire::JoinRequest{self->settings_.name, 1028, 'A'}.encode());
        self->readFrames();
    });
}

void BotPlayer::readFrames() {
    socket_.async_read_some(
        asio::buffer(readBuffer_),
        [self = shared_from_this()](const asio::error_code& e, std::size_t n) {
            if (self->stopped_) return;
            if (e) return self->retryLater();
            const ReadResult read = FrameReader::socketRead(
                self->context_, std::string_view(self->readBuffer_.data(), n),
                [&self](std::string_view frame) { self->onMessage(frame.substr(2)); });
            // A stream that cannot be framed is treated like a lost connection.
            if (read == ReadResult::Unframeable) return self->retryLater();
            self->readFrames();
        });
}

void BotPlayer::send(std::string_view message) {
    const bool idle = writes_.empty();
    // The frame stays at the front of writes_ until its write completes, which keeps the buffer
    // handed to async_write alive.
    writes_.push_back(packFrame(message));
    // A writer is already running and will reach this frame after the ones before it.
    if (!idle) return;
    // One write at a time, in order.
    struct Writer {
        std::shared_ptr<BotPlayer> self;
        void operator()() const {
            asio::async_write(self->socket_, asio::buffer(self->writes_.front()),
                              [self = self](const asio::error_code& e, std::size_t) {
                                  // On an error the queue is left as it is; reconnecting clears
                                  // it.
                                  if (e || self->writes_.empty()) return;
                                  self->writes_.pop_front();
                                  if (!self->writes_.empty()) Writer{self}();
                              });
        }
    };
    Writer{shared_from_this()}();
}

void BotPlayer::onMessage(std::string_view message) {
    const std::string_view code = message.substr(0, 2);
    // Only the first successful join reply sets uid_; later "OK" messages are ignored.
    if (code == "OK" && uid_ == 0) {
        const auto reply = wire::JoinReply::tryDecode(message);
        if (reply && reply->result == '0') uid_ = reply->uid;
    } else if (code == "PP") {
        onPeer(message);
    } else if (code == "G9") {
        onGameStart(message);
    } else if (code == "PG") {
        onPlay(message);
    } else if (code == "G0") {
        if (const auto ended = wire::GameEnded::tryDecode(message)) endGame(ended->gid);
    }
}

void BotPlayer::onPeer(std::string_view message) {
    const auto peer = wire::PeerFrame::tryDecode(message);
    // Drops frames that arrive before the join, are meant for another user, or are the bot's own
    // echoed back.
    if (!peer || uid_ == 0 || peer->addressee != uid_ || peer->sender == uid_) return;
    const auto answer = [&](std::string content) {
        send(wire::PeerFrame{peer->sender, uid_, std::move(content)}.encode());
    };
    // Asked for a game: the server's own terms, the asker black.
    if (peer->subCode() == "PG") return onCountingSignal(peer->sender, peer->content);
    if (peer->subCode() == wire::GameRequest::kCode) {
        answer(wire::GameProposal{wire::serverChosenTerms(peer->sender, uid_), wire::kFriendlyGame}
                   .encode());
        return;
    }
    if (peer->subCode() != wire::GameProposal::kCode) return;
    const auto proposal = wire::GameProposal::tryDecode(peer->content);
    if (!proposal) return;
    const wire::Terms& t = proposal->terms;
    // Only a proposal between the bot and this sender, with either of them black, is taken up.
    const bool mine = (t.blackUid == uid_ && t.whiteUid == peer->sender) ||
                      (t.whiteUid == uid_ && t.blackUid == peer->sender);
    if (!mine) return;
    if (t.size != 9 && t.size != 13 && t.size != 19) {
        answer(wire::PeerNotice{wideToUnits(u"只下9、13、19路棋盤")}.encode());
        return;
    }
    // Full at kMaxGames games; the asker gets a notice instead of a game.
    if (games_.size() >= kMaxGames) {
        answer(wire::PeerNotice{wideToUnits(u"對局已滿，請稍後再邀")}.encode());
        return;
    }
    // Accepts by sending the proposal's own body to the server under code G1.
    send("G1" + proposal->body());
}

void BotPlayer::onGameStart(std::string_view message) {
    const auto start = wire::GameStart::tryDecode(message);
    if (!start || uid_ == 0) return;
    const wire::Terms& t = start->terms;
    // A game counts only when the bot is exactly one of its two players.
    if (t.blackUid == t.whiteUid || (t.blackUid != uid_ && t.whiteUid != uid_)) return;
    Game& game = games_[start->gid];
    game.gid = start->gid;
    game.terms = t;
    game.colour = t.blackUid == uid_ ? 1 : -1;
    // On 19 lines with more than one handicap stone, white moves first; otherwise black does.
    game.toPlay = t.size == 19 && t.handicap > 1 ? -1 : 1;
    game.mainLeft = t.mainMinutes * 60;
    // Without main time the game starts in byo-yomi.
    game.period = game.mainLeft > 0 || t.periods == 0 ? 0 : 1;
    game.periodLeft = t.periodSeconds;
    game.board = Tboard(t.size);
    // Handicap stones are placed on the bot's own board as black (1), matching the
    // set_free_handicap sent to the engine.
    for (const Tgp& p : windowHandicapPoints(t.handicap, t.size)) game.board.setColour(p.x, p.y, 1);
    // A resumed game would need its record replayed into the engine; the bot does not resume.
    if (!start->record.empty()) return resign(game);
    startEngine(game);
}

void BotPlayer::startEngine(Game& game) {
    std::string error;
    game.engine = GtpEngine::start(io_, settings_.command, error);
    if (!game.engine) return resign(game);
    const wire::Terms& t = game.terms;
    GtpEngine& engine = *game.engine;
    const auto ignore = [](std::optional<std::string>) {};
    std::string size = "boardsize ";
    size += std::to_string(t.size);
    engine.send(size, kSetupTime, ignore);
    std::string komi = "komi ";
    komi += std::to_string(t.komiDigit);
    komi += ".5";
    engine.send(komi, kSetupTime, ignore);
    engine.send("clear_board", kSetupTime, ignore);
    const auto stones = windowHandicapPoints(t.handicap, t.size);
    if (!stones.empty()) {
        std::string command = "set_free_handicap";
        for (const Tgp& p : stones) {
            command += ' ';
            command += gtpVertex(p.x, p.y, t.size);
        }
        engine.send(command, kSetupTime, ignore);
    }
    // When it is not the bot's turn, the engine waits until onPlay relays the opponent's move.
    if (game.toPlay == game.colour) engineMove(game.gid);
}

std::chrono::milliseconds BotPlayer::moveTime(const Game& game) const {
    // A few seconds are kept back for the way to the server.
    if (game.period == 0 && game.mainLeft > 60) return 20s;
    // Example: no main time left, still before byo-yomi, 30-second periods and mainLeft 30 give
    // left 60 and a limit of 57 s. The floor is 2 s however little is left.
    const int left = game.period == 0 ? game.mainLeft + game.terms.periodSeconds : game.periodLeft;
    return std::chrono::seconds(std::max(2, left - 3));
}

void BotPlayer::engineMove(std::uint16_t gid) {
    const auto found = games_.find(gid);
    if (found == games_.end() || !found->second.engine) return;
    Game& game = found->second;
    game.askedAt = std::chrono::steady_clock::now();
    game.engine->send(std::string("genmove ") + colourWord(game.colour), moveTime(game),
                      [weak = weak_from_this(), gid](std::optional<std::string> answer) {
                          // A weak pointer, so a pending genmove does not keep a stopped bot
                          // alive.
                          if (const auto self = weak.lock()) self->played(gid, std::move(answer));
                      });
}

void BotPlayer::spendClock(Game& game) {
    const auto used = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::steady_clock::now() - game.askedAt)
                          .count();
    // Example: mainLeft 10, 45 s used, 30-second periods, 5 periods. Main time takes 10, spent
    // becomes 35, period becomes 1, and the loop uses up one period (spent 5, period 2) before
    // periodLeft is reset to 30.
    int spent = static_cast<int>(used);
    if (game.period == 0) {
        const int fromMain = std::min(spent, game.mainLeft);
        game.mainLeft -= fromMain;
        spent -= fromMain;
        // With no byo-yomi periods, main time simply runs down to zero and stays there.
        if (game.mainLeft > 0 || game.terms.periods == 0) return;
        game.period = 1;
        game.periodLeft = game.terms.periodSeconds;
    }
    // Japanese byo-yomi: a period that runs out is used up; a move within one restarts it.
    while (spent >= game.periodLeft && game.period < game.terms.periods) {
        spent -= game.periodLeft;
        ++game.period;
        game.periodLeft = game.terms.periodSeconds;
    }
    game.periodLeft = game.terms.periodSeconds;
}

void BotPlayer::played(std::uint16_t gid, std::optional<std::string> answer) {
    const auto found = games_.find(gid);
    if (found == games_.end()) return;
    Game& game = found->second;
    // A dead or hung engine loses the game; the next game starts a new one.
    if (!answer) return resign(game);
    const std::string move = lower(*answer);
    if (move == "resign") return resign(game);
    spendClock(game);
    // Set before the move goes out; the server's echo of the move is then skipped in onPlay.
    game.toPlay = -game.colour;
    if (move == "pass") {
        // A pass carries no clock report, unlike a move.
        send(wire::GamePass{gid, uid_}.encode());
        return;
    }
    const auto point = pointOfGtpVertex(move, game.terms.size);
    if (!point) return resign(game);
    const wire::TimeReport clock{static_cast<std::uint16_t>(game.mainLeft),
                                 static_cast<std::uint8_t>(game.period)};
    send(wire::GameMove{gid, {{point->first, point->second}, game.colour > 0}, clock}.encode());
}

void BotPlayer::onPlay(std::string_view message) {
    if (const auto move = wire::GameMove::tryDecode(message)) {
        const auto found = games_.find(move->gid);
        if (found == games_.end() || !found->second.engine) return;
        Game& game = found->second;
        const int colour = move->stone.black ? 1 : -1;
        // Applied before the colour check, so the server's echo of the bot's own move also reaches
        // the board and resets passesInARow.
        recordMove(game, colour, move->stone.point.x, move->stone.point.y);
        // The server's echo of the bot's own move.
        if (colour == game.colour) return;
        game.toPlay = game.colour;
        const std::string vertex =
            gtpVertex(move->stone.point.x, move->stone.point.y, game.terms.size);
        game.engine->send(std::string("play ") + colourWord(colour) + " " + vertex, kSetupTime,
                          [](std::optional<std::string>) {});
        engineMove(game.gid);
    } else if (const auto pass = wire::GamePass::tryDecode(message)) {
        const auto found = games_.find(pass->gid);
        if (found == games_.end() || !found->second.engine) return;
        Game& game = found->second;
        // Every pass the server relays, the bot's own included, adds to the run, and recordMove
        // resets it on any stone.
        const bool third = ++game.passesInARow == 3;
        if (pass->uid != uid_) {
            game.toPlay = game.colour;
            game.engine->send(std::string("play ") + colourWord(-game.colour) + " pass", kSetupTime,
                              [](std::optional<std::string>) {});
        }
        // On the third pass counting starts and no genmove follows, whoever passed.
        if (third) return countingBegins(game);
        // The echo of the bot's own pass asks for no move; the opponent is to play.
        if (pass->uid != uid_) engineMove(game.gid);
    } else if (const auto result = wire::GameResult::tryDecode(message)) {
        endGame(result->gid);
    }
}

void BotPlayer::resign(Game& game) {
    // The loss goes to the bot's colour: a black bot sends "W+R".
    const std::string loss = game.colour > 0 ? "W+R" : "B+R";
    send(wire::GameResult{game.gid, loss, '0', std::nullopt}.encode());
    endGame(game.gid);
}

void BotPlayer::endGame(std::uint16_t gid) {
    const auto found = games_.find(gid);
    if (found == games_.end()) return;
    // Unknown gids are ignored, so a result followed by G0 for the same game ends it only once.
    if (found->second.engine) found->second.engine->stop();
    games_.erase(found);
}

}  // namespace veld::server
