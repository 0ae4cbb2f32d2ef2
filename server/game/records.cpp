/*
 * Answers clients' questions about stored accounts, and logs each player's join and leave. The
 * constructor binds each request code to a handler, which decodes the message after its 2-byte
 * code and drops it if it does not decode. Handlers that need the store go through ask, which
 * holds the session's later frames until the answer is sent. If the session closed meanwhile, ask
 * drops the answer. welcome opens a Stay keyed by uid, and leave or stopping turns it into a
 * stored leave with the time on line. Stored numbers are clamped into their wire widths, and row
 * counts are capped to what one message holds.
 */
#include "server/game/records.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/datetime.h"
#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/frame_fields.h"
#include "server/auth/account_names.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "server/core/wall_clock.h"
#include "wire/messages/player_info.h"

namespace veld::server {

namespace {

// The games between two players that one "QZ" holds: its two names, then 41-byte rows.
constexpr std::size_t kMaxGamesBetween = (kMaxMessageBytes - 2 - 2 * 10) / wire::GameRow::kBytes;
// The opponents one "QY" holds.
constexpr std::size_t kMaxOpponents = (kMaxMessageBytes - 2 - 10) / wire::OpponentRow::kBytes;

// Rank codes are clamped rather than wrapped: 300 goes out as 255 and -1 as 0.
std::uint8_t rankByte(int rankCode) {
    return static_cast<std::uint8_t>(std::clamp(rankCode, 0, 0xFF));
}

// A stored number in the width of its wire field.
template <class T>
T clampTo(std::int64_t n) {
    // Negative counts become 0, and counts past T's range become its maximum: 70000 as a uint16_t
    // gives 65535.
    return static_cast<T>(
        std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(std::numeric_limits<T>::max())));
}

// The account a 10-byte name field names; nullopt for a field no account can have.
std::optional<std::string> nameOf(std::string_view field) {
    return accountNameFromField(field);
}

// An opponent's name as the client displays it: unpadded, perhaps with spaces around it.
std::optional<std::string> displayedNameOf(std::string_view text) {
    // The client's text is trimmed, then padded back to 10 bytes so it resolves like a name field.
    // More than 10 bytes left after trimming names no account.
    const std::string_view name = trimSpaces(text);
    if (name.size() > 10) return std::nullopt;
    return accountNameFromField(padRight(name, 10));
}

std::vector<wire::GameRow> gameRows(const std::vector<GameListing>& games, RowList list) {
    std::vector<wire::GameRow> rows;
    rows.reserve(games.size());
    for (const GameListing& g : games) rows.push_back(gameRow(g, list));
    return rows;
}

}  // namespace

wire::GameRow gameRow(const GameListing& game, RowList list) {
    // The empty check keeps result[0] from reading an empty string. An empty result has no lead
    // letter.
    const char lead = game.result.empty() ? '\0' : game.result[0];
    // A result beginning with 'B', or with 'E' in a player's records, puts black first. Anything
    // else, including an empty result, puts white first.
    const bool blackFirst = lead == 'B' || (list == RowList::Records && lead == 'E');
    wire::GameRow row;
    row.key = game.key;
    row.firstName = blackFirst ? game.blackName : game.whiteName;
    row.secondName = blackFirst ? game.whiteName : game.blackName;
    row.firstRank = rankByte(blackFirst ? game.blackRank : game.whiteRank);
    row.secondRank = rankByte(blackFirst ? game.whiteRank : game.blackRank);
    row.result = game.result;
    row.endedAt = fromUnixSeconds(game.endedAt);
    return row;
}

std::string_view keptMarks(std::string_view marks) {
    const std::size_t n = std::min(marks.size(), wire::MarksMessage::kMaxMarksBytes);
    // The text is first cut to the message limit, then down to whole entries: with 8-byte marks,
    // 13 bytes keep 8 and 7 bytes keep none.
    return marks.substr(0, n - n % wire::Mark::kBytes);
}

Records::Records(DispatchTable<GameSession>& table, StorageQueue& store, Scheduler& scheduler)
    : store_(store), scheduler_(scheduler) {
    // Each request is read by its message; one that does not decode is dropped.
    const auto route = [this, &table](std::string_view code,
                                      void (Records::*handler)(GameSession&, std::string_view)) {
        // The third argument, 2 + 2, is the shortest frame this binding takes. The handler sees
        // the frame without its first 2 bytes.
        table.add(code, Binding::Bound, 2 + 2, [this, handler](GameSession& s, std::string_view f) {
            (this->*handler)(s, f.substr(2));
        });
    };
    route("QJ", &Records::onRecords);
    route("QY", &Records::onWinRates);
    route("QZ", &Records::onOpponentGames);
    route("NR", &Records::onRecord);
    route("QI", &Records::onInfo);
    route("QD", &Records::onConnectionLog);
    route("QM", &Records::onMarks);
}

template <class Work, class Reply>
void Records::ask(GameSession& session, Work work, Reply reply) {
    // Frames are held before the store call, so a later request from the same session cannot be
    // handled ahead of this one. They are released only after the reply has run.
    session.holdFrames();
    // The callback keeps only a weak pointer, so a pending store job does not keep a finished
    // session alive.
    store_.call(std::move(work), [weak = std::weak_ptr(session.self()),
                                  reply = std::move(reply)](auto result) mutable {
        const auto s = weak.lock();
        if (!s || !s->isOpen()) return;
        reply(*s, std::move(result));
        s->releaseFrames();
    });
}

void Records::welcome(GameSession& session) {
    const Account& account = session.player()->account;
    // The Stay is timed on the scheduler's clock, which logLeave subtracts from later. The store
    // is given wall-clock Unix seconds instead.
    stays_[session.player()->uid] = Stay{account.id, scheduler_.now()};
    // The join is written and the marks are read in one store job. The marks are sent even when
    // empty, and this reply does not hold the session's frames as ask does.
    store_.call(
        [id = account.id, at = unixSecondsNow()](Storage& storage) {
            storage.recordJoin(id, at);
            return storage.marks(id);
        },
        [weak = std::weak_ptr(session.self()), name = account.name](std::string marks) {
            const auto s = weak.lock();
            if (s && s->isOpen()) s->send(wire::MarksMessage{name, std::move(marks)}.encode());
        });
}

void Records::leave(GameSession& session) {
    // A session that never got a player has nothing to log.
    if (!session.player()) return;
    const auto stay = stays_.find(session.player()->uid);
    // A uid without a Stay was never welcomed or is already logged, so a second leave logs
    // nothing.
    if (stay == stays_.end()) return;
    logLeave(stay->second);
    stays_.erase(stay);
}

void Records::stopping() {
    // Each remaining Stay is logged, then the map is cleared, so a later leave for one of these
    // sessions finds nothing.
    for (const auto& [uid, stay] : stays_) logLeave(stay);
    stays_.clear();
}

void Records::logLeave(const Stay& stay) {
    // Time on line is truncated to whole seconds: 90.9 s is stored as 90.
    const auto online =
        std::chrono::duration_cast<std::chrono::seconds>(scheduler_.now() - stay.since);
    store_.write([id = stay.accountId, at = unixSecondsNow(), seconds = online.count()](
                     Storage& storage) { return storage.recordLeave(id, at, seconds); });
}

void Records::onRecords(GameSession& session, std::string_view message) {
    const auto request = wire::RecordsRequest::tryDecode(message);
    if (!request) return;
    // Page 0 lies before the first: the header alone, like a page past the end.
    const std::size_t offset = request->page == 0
                                   ? std::numeric_limits<std::size_t>::max()
                                   : (std::size_t{request->page} - 1) * kRecordsPerPage;
    // Page 3 starts at (3 - 1) * 50 = 100. An unknown or unusable name yields an empty GamePage,
    // so the client still gets a header page with no rows.
    ask(
        session,
        [name = nameOf(request->name), offset](Storage& storage) -> GamePage {
            const auto account = name ? storage.findAccount(*name) : std::nullopt;
            if (!account) return {};
            return storage.playerGames(account->id, offset, kRecordsPerPage);
        },
        [request = *request](GameSession& s, GamePage found) {
            wire::RecordsPage page;
            // The size of the whole listing is its row count times the row size, clamped to 32
            // bits.
            page.totalBytes = clampTo<std::uint32_t>(
                static_cast<std::int64_t>(found.total * wire::GameRow::kBytes));
            page.perPage = kRecordsPerPage;
            page.page = request.page;
            page.recordLength = wire::GameRow::kBytes;
            // The name goes back as the client sent it, not as stored.
            page.owner = request.name;
            page.rows = gameRows(found.games, RowList::Records);
            s.send(page.encode());
        });
}

void Records::onWinRates(GameSession& session, std::string_view message) {
    const auto request = wire::WinRateRequest::tryDecode(message);
    if (!request) return;
    ask(
        session,
        [name = nameOf(request->name)](Storage& storage) -> std::vector<OpponentResults> {
            const auto account = name ? storage.findAccount(*name) : std::nullopt;
            if (!account) return {};
            return storage.opponentResults(account->id);
        },
        [asked = request->name](GameSession& s, std::vector<OpponentResults> found) {
            wire::WinRates rates{asked, {}};
            for (const OpponentResults& o : found) {
                // Rows beyond what one message holds are dropped, not split over further messages.
                if (rates.opponents.size() == kMaxOpponents) break;
                rates.opponents.push_back(wire::OpponentRow{o.name, rankByte(o.rankCode),
                                                            clampTo<std::uint16_t>(o.wins),
                                                            clampTo<std::uint16_t>(o.losses)});
            }
            s.send(rates.encode());
        });
}

void Records::onOpponentGames(GameSession& session, std::string_view message) {
    const auto request = wire::OpponentGamesRequest::tryDecode(message);
    if (!request) return;
    ask(
        session,
        [name = nameOf(request->name),
         opponent = displayedNameOf(request->opponent)](Storage& storage) {
            // If either name is unknown, the result is an empty list. The store is asked for no
            // more games than one reply holds.
            const auto account = name ? storage.findAccount(*name) : std::nullopt;
            const auto other = opponent ? storage.findAccount(*opponent) : std::nullopt;
            if (!account || !other) return std::vector<GameListing>{};
            return storage.gamesBetween(account->id, other->id, kMaxGamesBetween);
        },
        [asked = request->name, opponent = std::string(trimSpaces(request->opponent))](
            GameSession& s, std::vector<GameListing> found) {
            // The opponent is echoed trimmed, while the player's name goes back as sent.
            s.send(wire::OpponentGames{asked, opponent, gameRows(found, RowList::OpponentGames)}
                       .encode());
        });
}

void Records::onRecord(GameSession& session, std::string_view message) {
    const auto request = wire::RecordRequest::tryDecode(message);
    if (!request) return;
    ask(
        session,
        [key = request->key](Storage& storage) -> std::optional<std::string> {
            auto game = storage.gameRecord(key);
            // A missing game gives nullopt, and the reply below then sends nothing.
            if (!game) return std::nullopt;
            return std::move(game->record);
        },
        [request = *request](GameSession& s, std::optional<std::string> record) {
            if (!record) return;
            const std::string reply =
                wire::RecordReply{request.use, request.key, request.move, std::move(*record)}
                    .encode();
            // A record too long for one message is not sent: the connection would end over it.
            if (reply.size() > kMaxMessageBytes)
                return logEvent("record too long to send", s.address(),
                                std::to_string(request.key));
            s.send(reply);
        });
}

void Records::onInfo(GameSession& session, std::string_view message) {
    const auto request = wire::InfoRequest::tryDecode(message);
    if (!request) return;
    ask(
        session,
        [name = nameOf(request->name),
         asked = request->name](Storage& storage) -> std::optional<wire::PlayerInfo> {
            const auto account = name ? storage.findAccount(*name) : std::nullopt;
            if (!account) return std::nullopt;
            const auto activity = storage.playerActivity(account->id);
            // An account without activity data is treated like an unknown one: no reply.
            if (!activity) return std::nullopt;
            wire::PlayerInfo info;
            info.name = asked;
            info.loginCount = clampTo<std::uint32_t>(activity->loginCount);
            info.onlineSeconds = clampTo<std::uint32_t>(activity->onlineSeconds);
            info.registeredOn = fromUnixSeconds(activity->registeredAt);
            info.lastLoginAt = fromUnixSeconds(activity->lastLoginAt);
            info.wins = clampTo<std::uint32_t>(account->wins);
            info.losses = clampTo<std::uint32_t>(account->losses);
            info.promotionIndex = account->promotionIndex;
            info.ranking = clampTo<std::uint16_t>(account->ranking);
            info.rankCode = rankByte(account->rankCode);
            return info;
        },
        [](GameSession& s, std::optional<wire::PlayerInfo> info) {
            if (info) s.send(info->encode());
        });
}

void Records::onConnectionLog(GameSession& session, std::string_view message) {
    const auto request = wire::ConnectionLogRequest::tryDecode(message);
    if (!request) return;
    const Account& account = session.player()->account;
    const auto name = nameOf(request->name);
    // A name field no account can have gives nullopt, which never equals the own name. So only a
    // moderator gets past this check with it, and the store then finds nothing.
    if (name != account.name && account.privilege < kModeratorPrivilege)
        return logEvent("privileged message refused", session.address(), "QD");
    ask(
        session,
        [name](Storage& storage) -> std::optional<std::vector<ConnectionEntry>> {
            const auto account = name ? storage.findAccount(*name) : std::nullopt;
            if (!account) return std::nullopt;
            return storage.connectionLog(account->id, kConnectionLogEntries);
        },
        [asked = request->name](GameSession& s,
                                std::optional<std::vector<ConnectionEntry>> entries) {
            // An unknown account gets no reply at all, not an empty log.
            if (!entries) return;
            wire::ConnectionLog log{asked, {}};
            for (const ConnectionEntry& e : *entries)
                log.events.push_back(wire::ConnectionEvent{fromUnixSeconds(e.at), e.kind});
            s.send(log.encode());
        });
}

// The own name stores the marks that follow (none empties them), and is never answered;
// another player's name alone asks for his. Marks sent under another player's name are
// refused: nobody writes another's marks.
void Records::onMarks(GameSession& session, std::string_view message) {
    const auto marks = wire::MarksMessage::tryDecode(message);
    if (!marks) return;
    const Account& account = session.player()->account;
    const auto name = nameOf(marks->name);
    // An unusable name field gives nullopt and so never counts as the own name. With no marks it
    // falls through to the lookup, which finds nothing and sends nothing.
    if (name == account.name) {
        // The stored text is first cut by keptMarks: with 8-byte entries, 20 bytes keep 16.
        store_.write([id = account.id, kept = std::string(keptMarks(marks->marks))](
                         Storage& storage) { return storage.setMarks(id, kept); });
        return;
    }
    if (!marks->marks.empty())
        return logEvent("marks for another player refused", session.address(), "QM");
    ask(
        session,
        [name](Storage& storage) -> std::optional<std::string> {
            const auto account = name ? storage.findAccount(*name) : std::nullopt;
            if (!account) return std::nullopt;
            return storage.marks(account->id);
        },
        [asked = marks->name](GameSession& s, std::optional<std::string> found) {
            if (found) s.send(wire::MarksMessage{asked, std::move(*found)}.encode());
        });
}

}  // namespace veld::server
