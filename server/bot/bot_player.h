// A player kept on line by the server itself and played by a Go engine, so that a lone user
// always has an opponent. The bot is an ordinary client of its game server: it joins over TCP
// like anyone, answers a game request with terms, accepts proposals on the board sizes it plays,
// and plays each of its games with an engine process of its own. Everything runs on the game
// server's io_context; nothing waits for the engine.
#pragma once

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "go/model/board.h"
#include "protocol/frame.h"
#include "server/app/server_config.h"
#include "server/bot/gtp_engine.h"
#include "wire/messages/invitations.h"

namespace veld::server {

class BotPlayer : public std::enable_shared_from_this<BotPlayer> {
  public:
    // Games the bot plays at once; further proposals are declined.
    static constexpr std::size_t kMaxGames = 4;

    // The server must already hold a live login of the account from `address` (the address the
    // game server will see for this connection).
    BotPlayer(asio::io_context& io, BotSetting setting, asio::ip::tcp::endpoint server);
    void start();
    void stop();

  private:
    struct Game {
        std::uint16_t gid = 0;
        wire::Terms terms;
        int colour = 0;  // the bot's: 1 black, -1 white
        int toPlay = 1;
        std::shared_ptr<GtpEngine> engine;
        // The bot's clock by its own count; the server keeps the one that counts.
        int mainLeft = 0, period = 0, periodLeft = 0;
        std::chrono::steady_clock::time_point askedAt;
        // The position as the server relayed it, and the stones each side lost to captures.
        Tboard board;
        int lostBlack = 0, lostWhite = 0;
        int passesInARow = 0;
        // Counting after three passes: the bot marks the dead stones and waits for the
        // opponent's acceptance, or waits for the opponent's marks and answers them.
        enum class Count { None, Marked, Waiting } count = Count::None;
        // The groups the counter of this round marked dead, in order, and the board without
        // them.
        std::vector<Tcapture> dead;
        Tboard marked;
        // Counts made and objections raised by the bot, as a player's client keeps them.
        int countRounds = 0;
        std::string ownCount, opponentCount;
    };

    void connect();
    void retryLater();
    void dropGames();
    void readFrames();
    void send(std::string_view message);
    void onMessage(std::string_view message);
    void onPeer(std::string_view message);
    void onGameStart(std::string_view message);
    void onPlay(std::string_view message);
    void startEngine(Game& game);
    void engineMove(std::uint16_t gid);
    void played(std::uint16_t gid, std::optional<std::string> answer);
    void resign(Game& game);
    void endGame(std::uint16_t gid);
    void spendClock(Game& game);
    std::chrono::milliseconds moveTime(const Game& game) const;
    // bot_counting.cpp
    void recordMove(Game& game, int colour, int x, int y);
    void countingBegins(Game& game);
    void onCountingSignal(std::uint16_t opponent, std::string_view content);
    void markAndCount(std::uint16_t gid);
    void answerCount(std::uint16_t gid, const std::vector<std::pair<int, int>>& engineDead);
    void toOpponent(const Game& game, std::string content);
    static void markGroup(Game& game, int x, int y);
    static std::string countOf(const Game& game);

    asio::io_context& io_;
    BotSetting settings_;
    asio::ip::tcp::endpoint server_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer retry_;
    std::array<char, 4096> readBuffer_{};
    std::shared_ptr<ConnectionContext> context_;
    std::deque<std::string> writes_;
    std::uint16_t uid_ = 0;
    std::map<std::uint16_t, Game> games_;
    bool stopped_ = false;
};

}  // namespace veld::server
