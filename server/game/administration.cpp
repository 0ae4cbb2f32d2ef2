/*
 * Registers the administrators' and moderators' message handlers in the game server's dispatch
 * table and checks privileges before dispatch. admit() refuses a bound player whose privilege is
 * below requiredPrivilege() for the frame's code. Each handler gets the message without its 2-byte
 * length prefix. Handlers that read or write the store call store_.call with work for the storage
 * thread and a reply callback. The callback reaches the requesting session through a weak_ptr, so
 * a connection that closed meanwhile gets nothing. Handlers that must reply in request order call
 * holdFrames() first and releaseFrames() once the reply is sent.
 */
#include "server/game/administration.h"

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include "protocol/codepage.h"
#include "protocol/datetime.h"
#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/rank_code.h"
#include "server/auth/account_names.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "server/core/wall_clock.h"
#include "wire/messages/admin.h"
#include "wire/messages/players.h"
#include "wire/messages/topics.h"

namespace veld::server {

namespace {

// The codes that stop the server and stop it for a restart; the chief administrator's client
// sends them after its own confirmation.
constexpr std::string_view kTerminateCode = "kem3185qz";
// Compared against the text after "XQ" in onServer.
constexpr std::string_view kRestartCode = "dorel5937qm";
// The code the activity monitor ("CC") is asked with.
constexpr std::string_view kMonitorCode = "kem3185qz";

// The stored names of the lobby's list colours.
constexpr std::string_view kPlayerListColour = "colour.players";
// Keys of server values read by welcome and written by onColours.
constexpr std::string_view kGameListColour = "colour.games";

// The languages a chief administrator may set.
constexpr std::uint16_t kLanguages[] = {1028, 1041, 1042, 2052, 1033};

// Codes that only the chief administrator sends; topic administration among them.
constexpr std::string_view kChiefCodes[] = {"SE", "SB", "RT", "LX", "PS", "XX", "DX", "XQ", "CC",
                                            "AA", "WC", "DG", "TE", "TF", "TZ", "TR", "TQ", "TX",
                                            "TL", "TS", "TW", "TO", "AG", "AF", "AP"};
// The reports a moderator reads.
constexpr std::string_view kModeratorCodes[] = {"QE", "QA", "QB"};

// Seconds since 1970 at the last local midnight.
std::int64_t startOfToday() {
    // Local time is used, so "today" follows the server's time zone.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // mktime reads the zeroed fields as local time and returns seconds since 1970 for that
    // midnight.
    return static_cast<std::int64_t>(std::mktime(&local));
}

// The lines that fit one message after the code, the latest kept: `lines` oldest first.
std::string latestLines(const std::vector<std::string>& lines) {
    std::vector<const std::string*> kept;
    // Starts at 2 for the message code. Each line after the first adds 2 for its CRLF separator: a
    // newest line of 10 bytes makes 12, and a 20-byte line before it makes 34.
    std::size_t bytes = 2;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::size_t more = it->size() + (kept.empty() ? 0 : 2);
        // The walk stops at the first line that does not fit, so older lines are never used to
        // fill the gap.
        if (bytes + more > kMaxMessageBytes) break;
        bytes += more;
        kept.push_back(&*it);
    }
    std::string text;
    // kept runs newest first; walking it backwards restores oldest-first order in the text.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (!text.empty()) text += "\r\n";
        text += **it;
    }
    return text;
}

}  // namespace

std::optional<int> requiredPrivilege(std::string_view message) {
    // The message starts with its 2-byte code; anything shorter needs no privilege here.
    if (message.size() < 2) return std::nullopt;
    const std::string_view code = message.substr(0, 2);
    if (std::find(std::begin(kChiefCodes), std::end(kChiefCodes), code) != std::end(kChiefCodes))
        return kChiefPrivilege;
    if (std::find(std::begin(kModeratorCodes), std::end(kModeratorCodes), code) !=
        std::end(kModeratorCodes))
        return kModeratorPrivilege;
    // Codes in neither list need no privilege here.
    return std::nullopt;
}

std::optional<std::uint8_t> lowerRankCode(int rankCode) {
    // Only values that fit one byte are rank codes.
    if (rankCode < 0 || rankCode > 0xFF) return std::nullopt;
    const auto code = static_cast<std::uint8_t>(rankCode);
    // A code that isEstablished accepts is looked up 100 lower and re-encoded below with the same
    // flag.
    const bool established = isEstablished(code);
    const std::string text =
        rankCodeToText(static_cast<std::uint8_t>(established ? code - 100 : code));
    const std::vector<std::string> choices = rankChoices();
    const auto it = std::find(choices.begin(), choices.end(), text);
    // An unknown text, or the last of rankChoices, has no next choice, so no lower code.
    if (it == choices.end() || it + 1 == choices.end()) return std::nullopt;
    // The next entry of rankChoices is taken as the lower rank.
    return rankTextToCode(*(it + 1), established);
}

Administration::Administration(DispatchTable<GameSession>& table, Roster& roster,
                               const Lobby& lobby, StorageQueue& store, Statistics& statistics,
                               Topics& topics, PlayerChanges& playerChanges)
    : roster_(roster),
      lobby_(lobby),
      store_(store),
      statistics_(statistics),
      topics_(topics),
      playerChanges_(playerChanges) {
    // Every handler is registered for bound sessions only. minLength counts the length prefix, and
    // the handler gets the frame without it.
    const auto add = [&table](std::string_view code, std::size_t minLength, auto handler) {
        table.add(code, Binding::Bound, minLength,
                  [handler](GameSession& s, std::string_view f) { handler(s, f.substr(2)); });
    };
    add("SE", 4, [this](GameSession& s, std::string_view) { onReport(s); });
    add("SB", 4, [this](GameSession&, std::string_view m) { onSystemBroadcast(m); });
    add("LX", 2 + wire::LanguageChange::kBytes,
        [this](GameSession& s, std::string_view m) { onLanguage(s, m); });
    add("WC", 2 + wire::ListColours::kBytes,
        [this](GameSession& s, std::string_view m) { onColours(s, m); });
    add("RT", 4, [this](GameSession&, std::string_view m) { onPoll(m); });
    add("AA", 4, [this](GameSession& s, std::string_view m) { onActivity(s, m); });
    add("CC", 4, [this](GameSession& s, std::string_view m) { onActivity(s, m); });
    add("DX", 2 + wire::DummyExit::kBytes,
        [this](GameSession& s, std::string_view m) { onDummyExit(s, m); });
    // 2 prefix bytes, 2 code bytes and a 10-byte name field; the name is cut out after the code.
    add("PS", 2 + 2 + 10,
        [this](GameSession& s, std::string_view m) { onDerank(s, m.substr(2, 10)); });
    // The name as typed, unpadded.
    add("XX", 4, [this](GameSession& s, std::string_view m) {
        // A name longer than 10 bytes is dropped without a log line.
        const std::string name = trimRight(m.substr(2));
        if (name.size() <= 10) onDerank(s, padRight(name, 10));
    });
    add("DG", 2 + wire::DeleteGame::kBytes,
        [this](GameSession& s, std::string_view m) { onDeleteGame(s, m); });
    add("XQ", 4, [this](GameSession& s, std::string_view m) { onServer(s, m); });
    add("TO", 4, [this](GameSession& s, std::string_view m) { onMailBox(s, m); });
    add("QA", 4, [this](GameSession& s, std::string_view) { onNotes(s, "QA", kAssessmentNote); });
    add("QB", 4, [this](GameSession& s, std::string_view) { onNotes(s, "QB", kPromotionNote); });
    add("QE", 4, [this](GameSession& s, std::string_view) { onPlayerReports(s); });
    // These codes need the chief's privilege via admit() but are only logged here.
    for (const char* code : {"TX", "TL", "TS", "AP"})
        add(code, 4, [](GameSession& s, std::string_view m) {
            logEvent("topic administration not kept by this server", s.address(), m.substr(0, 2));
        });
}

bool Administration::admit(GameSession& session, std::string_view frame) {
    // Unbound sessions and frames too short for a code pass; the dispatch table decides on them.
    if (!session.player() || frame.size() < 4) return true;
    const auto needed = requiredPrivilege(frame.substr(2));
    // A code in neither list, or enough privilege, is admitted.
    if (!needed || session.player()->account.privilege >= *needed) return true;
    // Counted in the statistics and logged with the code, then the frame is dropped.
    statistics_.refused();
    logEvent("privileged message refused", session.address(), frame.substr(2, 2));
    return false;
}

void Administration::welcome(GameSession& session) {
    // Sends the stored list colours only when both values exist; nothing is sent for a lobby never
    // coloured.
    store_.call(
        [](Storage& storage) {
            const auto players = storage.serverValue(kPlayerListColour);
            const auto games = storage.serverValue(kGameListColour);
            return players && games
                       ? std::optional(wire::ListColours{static_cast<std::uint32_t>(*players),
                                                         static_cast<std::uint32_t>(*games)})
                       : std::nullopt;
        },
        [weak = std::weak_ptr(session.self())](std::optional<wire::ListColours> colours) {
            const auto s = weak.lock();
            // The session may have closed while the store worked.
            if (colours && s && s->isOpen()) s->send(colours->encode());
        });
}

void Administration::onReport(GameSession& session) {
    // Holding makes the report's reply come before those of any later request from the same
    // client.
    session.holdFrames();
    store_.call(
        [since = statistics_.startedAt()](Storage& storage) {
            // Counters never stored count as 0.
            return std::array{storage.serverValue(kTotalLoginsName).value_or(0),
                              storage.serverValue(kTotalGamesName).value_or(0),
                              storage.accountsCreatedSince(since)};
        },
        [this, weak = std::weak_ptr(session.self())](std::array<std::int64_t, 3> stored) {
            const auto s = weak.lock();
            // A closed session is not released; onClosed has cleared its held frames.
            if (!s || !s->isOpen()) return;
            s->send(statistics_.report(stored[0], stored[1], stored[2]).encode());
            s->releaseFrames();
        });
}

void Administration::onSystemBroadcast(std::string_view message) {
    // Only a message that decodes with its code is broadcast, as it came.
    if (!wire::CodeUnits::tryDecode(message, "SB")) return;
    roster_.sendToAll(message);
}

void Administration::onLanguage(GameSession& session, std::string_view message) {
    const auto change = wire::LanguageChange::tryDecode(message);
    // The language must be one of kLanguages; anything else is logged and dropped.
    if (!change || std::find(std::begin(kLanguages), std::end(kLanguages), change->language) ==
                       std::end(kLanguages))
        return logEvent("language change dropped", session.address());
    GameSession* target = roster_.find(change->uid);
    // The target must be online; its account id is copied for the storage thread.
    if (!target) return;
    store_.call([id = target->player()->account.id, language = change->language](
                    Storage& storage) { return storage.setLanguageId(id, language); },
                [this, weak = std::weak_ptr(target->self()), change = *change](bool stored) {
                    const auto s = weak.lock();
                    // Memory and the other players change only after the store accepted the
                    // change.
                    if (!stored || !s || !s->isOpen()) return;
                    s->player()->languageId = change.language;
                    s->player()->account.languageId = change.language;
                    roster_.sendToAll(change.encode());
                });
}

void Administration::onColours(GameSession& session, std::string_view message) {
    const auto colours = wire::ListColours::tryDecode(message);
    if (!colours) return logEvent("list colours dropped", session.address());
    store_.call(
        [colours = *colours](Storage& storage) {
            // With && the games colour is not written when the players colour failed; stored is
            // false then.
            return storage.setServerValue(kPlayerListColour, colours.players) &&
                   storage.setServerValue(kGameListColour, colours.games);
        },
        [this, colours = *colours](bool stored) {
            // Every player sees new colours only if both were stored.
            if (stored) roster_.sendToAll(colours.encode());
        });
}

void Administration::onPoll(std::string_view message) {
    const auto question = wire::CodeUnits::tryDecode(message, "RT");
    // An undecodable or empty question opens no poll.
    if (!question || question->text.empty()) return;
    StoredPoll poll;
    poll.question = wideToBig5(question->text);
    // The three fixed options are converted by wideToBig5, each with a count of 0.
    for (const char16_t* option : {u"贊成", u"反對", u"沒意見"})
        poll.options.emplace_back(wideToBig5(option), 0);
    topics_.openPoll(std::move(poll));
}

// One line of what runs now, and the players by the games they run, the busiest first.
void Administration::onActivity(GameSession& session, std::string_view message) {
    const std::string_view code = message.substr(0, 2);
    // "CC" must carry kMonitorCode after the code; "AA" is answered without one.
    if (code == "CC" && message.substr(2) != kMonitorCode)
        return logEvent("activity monitor asked with a wrong code", session.address());
    const std::vector<const GameEntry*> games = lobby_.gameList();
    std::string line = "players ";
    line += std::to_string(roster_.size());
    line += ", games ";
    line += std::to_string(games.size());
    line += ", most players ";
    line += std::to_string(statistics_.value(Stat::MostPlayers));
    line += ", most games ";
    line += std::to_string(statistics_.value(Stat::MostGames));
    session.send(wire::CodeText{std::string(code), line}.encode());

    wire::ActivityCounts counts;
    for (const auto& [uid, player] : roster_.players()) {
        // A player runs a game when their uid is its black or white seat.
        const std::uint16_t who = uid;
        const auto running = std::count_if(games.begin(), games.end(), [who](const GameEntry* g) {
            return g->blackUid == who || g->whiteUid == who;
        });
        counts.entries.push_back(
            {padRight(player->player()->account.name, 10), static_cast<std::uint16_t>(running)});
    }
    // stable_sort keeps roster order among players with equal counts.
    std::stable_sort(counts.entries.begin(), counts.entries.end(),
                     [](const auto& a, const auto& b) { return a.number > b.number; });
    // Each entry takes 12 bytes (a 10-byte padded name and a 2-byte count), so the list is cut to
    // what fits after the 2-byte code, busiest kept.
    counts.entries.resize(std::min(counts.entries.size(), (kMaxMessageBytes - 2) / 12));
    session.send(counts.encode());
}

void Administration::onDummyExit(GameSession& session, std::string_view message) {
    const auto exit = wire::DummyExit::tryDecode(message);
    if (!exit) return;
    GameSession* target = roster_.find(exit->uid);
    // Only an online account of kDummyUserType may be removed this way; others are refused and
    // logged.
    if (!target || target->player()->account.userType != kDummyUserType)
        return logEvent("removal of a player who is no dummy refused", session.address());
    // Leaving tells everybody ("WX").
    target->disconnect("dummy user removed by an administrator");
}

void Administration::onDerank(GameSession& session, std::string_view name) {
    // An invalid name field ends the request before frames are held.
    const auto account = accountNameFromField(name);
    if (!account) return;
    session.holdFrames();
    store_.call(
        [name = *account](Storage& storage) -> std::optional<std::pair<std::int64_t, int>> {
            const auto found = storage.findAccount(name);
            // Dummy accounts, unknown names and the lowest rank all give nullopt and change
            // nothing.
            if (!found || found->userType == kDummyUserType) return std::nullopt;
            const auto lower = lowerRankCode(found->rankCode);
            if (!lower) return std::nullopt;
            return std::pair{found->id, static_cast<int>(*lower)};
        },
        [this, weak = std::weak_ptr(session.self())](
            std::optional<std::pair<std::int64_t, int>> lowered) {
            const auto s = weak.lock();
            if (!lowered) {
                if (s && s->isOpen()) logEvent("derank of nobody with a rank", s->address());
            } else {
                // The demotion is counted even if the requester closed meanwhile.
                statistics_.count(Stat::Demotions);
                const std::int64_t id = lowered->first;
                const int code = lowered->second;
                GameSession* onLine = nullptr;
                // Matches by account id, so an online player is found whichever uid they have.
                for (const auto& [uid, player] : roster_.players())
                    if (player->player()->account.id == id) onLine = player.get();
                if (onLine) {
                    // An online player's rank changes through playerChanges_; an offline one's is
                    // written to the store directly.
                    playerChanges_.changeRank(onLine->player()->uid, code);
                } else {
                    store_.write(
                        [id, code](Storage& storage) { return storage.setRank(id, code, 0); });
                }
            }
            // Frames are released whatever the outcome, so a failed derank does not stall the
            // requester.
            if (s && s->isOpen()) s->releaseFrames();
        });
}

void Administration::onDeleteGame(GameSession& session, std::string_view message) {
    const auto request = wire::DeleteGame::tryDecode(message);
    if (!request) return;
    session.holdFrames();
    // The outcome is only logged, with the record key; the client gets no reply.
    store_.call([key = request->key](Storage& storage) { return storage.deleteGameRecord(key); },
                [weak = std::weak_ptr(session.self()), key = request->key](bool deleted) {
                    const auto s = weak.lock();
                    if (!s || !s->isOpen()) return;
                    logEvent(deleted ? "stored game deleted" : "no stored game to delete",
                             s->address(), std::to_string(key));
                    s->releaseFrames();
                });
}

void Administration::onServer(GameSession& session, std::string_view message) {
    const std::string_view what = message.substr(2);
    // Either code is logged with the administrator's name and passed to stop_, if one was set.
    if (what == kTerminateCode || what == kRestartCode) {
        const StopKind kind = what == kTerminateCode ? StopKind::Terminate : StopKind::Restart;
        logEvent(kind == StopKind::Terminate ? "stop asked by an administrator"
                                             : "restart asked by an administrator",
                 session.address(), session.player()->account.name);
        if (stop_) stop_(kind);
        return;
    }
    // "XQ" alone: what the store keeps to write later (topic views) is written now. No
    // process window exists to show or hide.
    if (what.empty()) {
        store_.write([](Storage& storage) { storage.flush(); });
        return logEvent("store brought up to date by an administrator", session.address());
    }
    // Any other text is logged and ignored.
    logEvent("server command taken, nothing to do", session.address(), what);
}

void Administration::onMailBox(GameSession& session, std::string_view message) {
    // The owner's name is the 10-byte field after the code; an invalid one ends the request.
    const auto name = accountNameFromField(message.substr(2, 10));
    if (!name) return;
    // A copy of the requester's name, privilege and uid goes to the storage thread, which cannot
    // reach the session safely.
    TopicActor actor;
    actor.name = session.player()->account.name;
    actor.privilege = session.player()->account.privilege;
    actor.uid = session.player()->uid;
    session.holdFrames();
    store_.call(
        [actor, name = *name](Storage& storage) {
            const auto owner = storage.findAccount(name);
            // An unknown owner gives an empty outcome: nothing is sent, frames are still released.
            if (!owner) return TopicOutcome{};
            // Reads the owner's home topic as if the requester had sent "TA" with its id.
            return readTopicContents(storage, actor,
                                     wire::TopicIdMessage{"TA", owner->homeTopicId}.encode());
        },
        [weak = std::weak_ptr(session.self())](TopicOutcome outcome) {
            const auto s = weak.lock();
            if (!s || !s->isOpen()) return;
            for (const std::string& reply : outcome.replies) s->send(reply);
            s->releaseFrames();
        });
}

void Administration::onNotes(GameSession& session, std::string_view code, char kind) {
    session.holdFrames();
    // startOfToday is computed on the storage thread when the work runs, not when the request
    // came.
    store_.call([kind](Storage& storage) { return storage.dailyNotes(kind, startOfToday()); },
                [weak = std::weak_ptr(session.self()),
                 code = std::string(code)](std::vector<std::string> notes) {
                    const auto s = weak.lock();
                    if (!s || !s->isOpen()) return;
                    // Only the newest notes that fit one message are sent, oldest first.
                    s->send(wire::CodeText{code, latestLines(notes)}.encode());
                    s->releaseFrames();
                });
}

void Administration::onPlayerReports(GameSession& session) {
    session.holdFrames();
    store_.call(
        [](Storage& storage) {
            std::vector<std::string> lines;
            for (const Report& report : storage.reports()) {
                // Each line is the report's time stamp, the reported name and the reason,
                // space-separated.
                std::string line = stampNow(fromUnixSeconds(report.at));
                line += " ";
                line += report.name;
                line += " ";
                line += report.reason;
                lines.push_back(std::move(line));
            }
            return lines;
        },
        [weak = std::weak_ptr(session.self())](std::vector<std::string> lines) {
            const auto s = weak.lock();
            if (!s || !s->isOpen()) return;
            // Like the notes, cut to the latest lines that fit one message.
            s->send(wire::CodeText{"QE", latestLines(lines)}.encode());
            s->releaseFrames();
        });
}

}  // namespace veld::server
