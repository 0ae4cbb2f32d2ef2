// "GJ" + the key of an adjourned record: one of its players plays it on. The record must be an
// adjournment of the sender's (by account), not resumed before, and his opponent on line and
// free. The game is rebuilt from the record's moves, its clocks go on from where the server
// stopped them at the adjournment, and both players get "G9" with the record so far (each
// with his own main time left in the terms, the only clock a client reads from it); everybody
// gets "G1". The record is marked resumed before the game starts, so that it is played on
// once; when the game ends it is stored as a new record that names the one it continued.
#include <algorithm>

#include "server/core/server_log.h"
#include "server/game/game_record.h"
#include "server/game/matches.h"
#include "wire/messages/invitations.h"

namespace veld::server {

namespace {

constexpr int kMaxMainMinutes = 0xFF;

}  // namespace

void Matches::onResume(GameSession& session, std::string_view message) {
    const auto request = wire::ResumeRequest::tryDecode(message);
    if (!request) return;
    const std::uint32_t key = request->key;
    store_.call(
        [key](Storage& storage) { return storage.gameRecord(key); },
        [this, weak = std::weak_ptr(session.self()), key](std::optional<FinishedGame> record) {
            const auto s = weak.lock();
            if (!s || !s->isOpen() || !record || !resumableBy(*s, *record)) return;
            store_.call([key](Storage& storage) { return storage.markResumed(key); },
                        [this, weak, key, record = std::move(*record)](bool marked) {
                            const auto s = weak.lock();
                            if (!marked || !s || !s->isOpen() || !resumableBy(*s, record)) return;
                            resume(*s, record, key);
                        });
        });
}

int Matches::resumableBy(const GameSession& session, const FinishedGame& record) const {
    if (record.resumed || (record.result != "B+S" && record.result != "W+S")) return kEmpty;
    const std::int64_t self = session.player()->account.id;
    const int colour = self == record.blackId ? kBlack : self == record.whiteId ? kWhite : kEmpty;
    if (colour == kEmpty) return kEmpty;
    const GameSession* other = onLine(colour == kBlack ? record.whiteId : record.blackId);
    if (!other || other->player()->playStatus != 'N' || !mayStartGame(session) ||
        !mayStartGame(*other))
        return kEmpty;
    return colour;
}

void Matches::resume(GameSession& session, const FinishedGame& record, std::uint32_t key) {
    const int colour = resumableBy(session, record);
    GameSession& other = *onLine(colour == kBlack ? record.whiteId : record.blackId);
    GameSession& black = colour == kBlack ? session : other;
    GameSession& white = colour == kBlack ? other : session;
    auto terms = wire::decodeTerms(record.terms);
    const auto moves = recordMoves(record.record);
    const auto blackClock = wire::TimeReport::tryDecode(record.clocks);
    const auto whiteClock = wire::TimeReport::tryDecode(
        std::string_view(record.clocks).substr(std::min<std::size_t>(record.clocks.size(), 3)));
    if (!terms || !moves || !blackClock || !whiteClock)
        return logEvent("adjourned record unreadable", session.address(), std::to_string(key));
    terms->blackUid = black.player()->uid;
    terms->whiteUid = white.player()->uid;
    const auto rank = [](const GameSession& s) {
        return rankStanding(
            static_cast<std::uint8_t>(std::clamp(s.player()->account.rankCode, 0, 0xFF)));
    };
    Match match(*terms, record.gameType, rank(black), rank(white), scheduler_.now(),
                policy_.clockLag);
    for (const auto& move : *moves)
        if (!match.replay(move))
            return logEvent("adjourned record unreadable", session.address(), std::to_string(key));
    match.restoreClocks(*blackClock, *whiteClock, scheduler_.now());

    const auto gid = open(black, white, *terms, std::move(match));
    if (!gid) return;
    Game& game = games_.at(*gid);
    game.resumedFrom = key;
    const std::string text = gameRecordText(
        game.match,
        {game.seats[0].name, game.seats[1].name, game.seats[0].rankCode, game.seats[1].rankCode},
        "", record.endedAt);
    for (int side : {kBlack, kWhite}) {
        wire::Terms own = *terms;
        own.mainMinutes =
            std::min(kMaxMainMinutes, (game.match.report(side).mainSeconds + 59) / 60);
        game.seats[seatOf(side)].session->send(
            wire::GameStart{game.number, *gid, own, text, record.gameType}.encode());
    }
    launch(*gid, game);
}

}  // namespace veld::server
