// A player speaks only for himself in "PC"; the sub-codes that act on other players (ranks,
// levels, expulsions, awards, disconnections) are the administrators'. What fails its check is
// dropped and, when it acts on another player, logged.
#include "server/game/player_changes.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "protocol/frame_fields.h"
#include "protocol/rank_code.h"
#include "protocol/wire.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "server/core/wall_clock.h"
#include "wire/messages/players.h"

namespace veld::server {

namespace {

// The willingness markers a player may choose.
constexpr std::string_view kPlayWishMarkers = "!OX%=><+-";
// The levels a moderator may give: muted and speaking again.
constexpr int kMuted = 3;
constexpr int kUnmuted = 7;
// The highest level the chief administrator gives: a moderator's.
constexpr int kHighestGivenLevel = 10;
// The lengths of an expulsion, in days; 0 only disconnects.
constexpr std::array<int, 6> kExpulsionDays{0, 1, 7, 30, 90, 180};
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
// Personal data a player sets himself: age, sex, region and occupation.
constexpr std::uint32_t kOwnPxBits = 0x7FFF;
// The award icon, the chief administrator's.
constexpr std::uint32_t kAwardPxBits = 0xF0000;

void refused(const GameSession& session, std::string_view code, Statistics* statistics) {
    logEvent("privileged message refused", session.address(), code);
    if (statistics) statistics->refused();
}

// Whether `code` is the rank "n" + letter for an n in [from, to].
bool isRankAmong(std::uint8_t code, bool established, char letter, int from, int to) {
    for (int n = from; n <= to; ++n) {
        std::string text = std::to_string(n);
        text += letter;
        if (rankTextToCode(text, established) == code) return true;
    }
    return false;
}

// The ranks a player declares himself: "1d"-"4d", "1k"-"20k" or "NR".
bool isDeclarableRank(std::uint8_t code) {
    return isRankAmong(code, false, 'd', 1, 4) || isRankAmong(code, false, 'k', 1, 20) ||
           code == rankTextToCode("NR", false);
}

// The ranks a moderator gives: "1k"-"20k", established.
bool isModeratorsRank(std::uint8_t code) {
    return isRankAmong(code, true, 'k', 1, 20);
}

// The chief administrator's: "1p"-"9p", "1d"-"9d", "1k"-"30k", established.
bool isChiefsRank(std::uint8_t code) {
    return isRankAmong(code, true, 'p', 1, 9) || isRankAmong(code, true, 'd', 1, 9) ||
           isRankAmong(code, true, 'k', 1, 30);
}

bool mayGiveLevel(const Account& by, const Account& to, int level) {
    if (by.privilege >= kChiefPrivilege) return level >= 1 && level <= kHighestGivenLevel;
    return by.privilege >= kModeratorPrivilege && to.privilege < kModeratorPrivilege &&
           (level == kMuted || level == kUnmuted);
}

// A moderator assesses from his own rank's height and only upwards, a player who has played;
// above the lowest moderators' level only the ranks offered are checked.
bool mayAssess(const Player& by, const Player& of, const wire::RankAssessment& assessment) {
    const Account& assessor = by.account;
    const Account& assessed = of.account;
    const std::uint8_t code = assessment.rankCode;
    if (assessor.privilege < kModeratorPrivilege) return false;
    if (assessment.friendAssessor && *assessment.friendAssessor != by.uid) return false;
    const bool offered =
        isModeratorsRank(code) || (assessor.privilege >= kChiefPrivilege && isChiefsRank(code));
    if (!offered) return false;
    if (assessor.privilege > kModeratorPrivilege) return true;
    const auto value = [](int rankCode) {
        return rankCodeToValue(static_cast<std::uint8_t>(std::clamp(rankCode, 0, 0xFF)));
    };
    return by.uid != of.uid && value(assessor.rankCode) >= value(assessed.rankCode) &&
           rankCodeToValue(code) > value(assessed.rankCode) && assessed.wins + assessed.losses >= 2;
}

// Tells the player alone that he is disconnected, then closes his connection; everybody else
// learns of it as of any departure ("WX"). A "PC" "X" ends every client that receives it,
// whoever it names, so it never goes to anybody else.
void disconnectPlayer(GameSession& target) {
    target.disconnectWith(wire::Disconnection{target.player()->uid}.encode(),
                          "disconnected by an administrator");
}

}  // namespace

PlayerChanges::PlayerChanges(DispatchTable<GameSession>& table, Roster& roster, StorageQueue& store,
                             Scheduler& scheduler)
    : roster_(roster), store_(store), scheduler_(scheduler) {
    refreshTimer_ = scheduler_.after(kPrivilegeRefresh, [this] { refreshPrivileges(); });
    table.add("PC", Binding::Bound, wire::kPlayerChangeHeaderBytes + 2,
              [this](GameSession& s, std::string_view f) {
                  const std::string_view message = frameRest(f, 3);
                  if (const auto level = wire::LevelChange::tryDecode(message))
                      return onLevel(s, *level);
                  if (const auto wish = wire::PlayWishChange::tryDecode(message))
                      return onPlayWish(s, *wish);
                  if (const auto rank = wire::SelfRank::tryDecode(message))
                      return onSelfRank(s, *rank);
                  if (const auto assessment = wire::RankAssessment::tryDecode(message))
                      return onAssessment(s, *assessment);
                  if (const auto expulsion = wire::Expulsion::tryDecode(message))
                      return onExpulsion(s, *expulsion);
                  if (const auto profile = wire::ProfileChange::tryDecode(message))
                      return onProfile(s, *profile);
                  if (const auto disconnection = wire::Disconnection::tryDecode(message))
                      onDisconnection(s, *disconnection);
              });
}

PlayerChanges::~PlayerChanges() {
    scheduler_.cancel(refreshTimer_);
}

void PlayerChanges::refreshPrivileges() {
    struct OnLine {
        std::uint16_t uid = 0;
        std::int64_t accountId = 0;
        std::string name;
        int privilege = 0;
    };
    std::vector<OnLine> players;
    for (const auto& [uid, session] : roster_.players()) {
        const Account& account = session->player()->account;
        players.push_back({uid, account.id, account.name, account.privilege});
    }
    store_.call(
        [players = std::move(players)](Storage& storage) mutable {
            for (OnLine& player : players) {
                if (const auto account = storage.findAccount(player.name))
                    player.privilege = account->privilege;
            }
            return players;
        },
        [this](const std::vector<OnLine>& stored) {
            for (const OnLine& player : stored) {
                GameSession* session = roster_.find(player.uid);
                // Gone, or the uid went to somebody else meanwhile.
                if (!session || session->player()->account.id != player.accountId) continue;
                int& privilege = session->player()->account.privilege;
                if (privilege == player.privilege) continue;
                logEvent("privilege read again", session->address(),
                         player.name + ": " + std::to_string(privilege) + " -> " +
                             std::to_string(player.privilege));
                privilege = player.privilege;
                session->send(wire::LevelChange{
                    player.uid, static_cast<std::uint16_t>(std::max(player.privilege, 0))}
                                  .encode());
            }
            refreshTimer_ = scheduler_.after(kPrivilegeRefresh, [this] { refreshPrivileges(); });
        });
}

// "PC3" + own uid + marker: stored, then relayed unchanged to every joined player.
void PlayerChanges::onPlayWish(GameSession& session, const wire::PlayWishChange& wish) {
    Player& player = *session.player();
    const char marker = wish.marker;
    if (wish.uid != player.uid || kPlayWishMarkers.find(marker) == std::string_view::npos) return;
    session.holdFrames();
    store_.call(
        [id = player.account.id, marker](Storage& storage) {
            return storage.setPlayWish(id, marker);
        },
        [this, weak = std::weak_ptr(session.self()), marker, message = wish.encode()](bool stored) {
            const auto s = weak.lock();
            if (!s || !s->isOpen()) return;
            if (stored) {
                s->player()->account.playWish = marker;
                roster_.sendToAll(message);
            }
            s->releaseFrames();
        });
}

// "PC6" + uid + W(level): an administrator sets a joined player's level. A moderator (10-12)
// may only mute (3) or let speak again (7) a player below the moderators; the chief
// administrator gives any level from 1 to 10. Once stored, the same bytes go to the player, whose
// client takes it.
void PlayerChanges::onLevel(GameSession& session, const wire::LevelChange& change) {
    const int level = change.level;
    GameSession* target = roster_.find(change.uid);
    if (!target) return;
    if (!mayGiveLevel(session.player()->account, target->player()->account, level))
        return refused(session, "PC6", statistics_);
    store_.call(
        [id = target->player()->account.id, level](Storage& storage) {
            return storage.setPrivilege(id, level);
        },
        [weak = std::weak_ptr(target->self()), level, message = change.encode()](bool stored) {
            const auto s = weak.lock();
            if (!stored || !s || !s->isOpen()) return;
            s->player()->account.privilege = level;
            s->send(message);
        });
}

// "PC1" + own uid + rank code: a player without an established rank declares one of the ranks
// his menu offers; everybody, the player included, gets the same bytes once it is stored.
void PlayerChanges::onSelfRank(GameSession& session, const wire::SelfRank& rank) {
    const Player& player = *session.player();
    if (rank.uid != player.uid || player.account.rankCode > 100 ||
        !isDeclarableRank(rank.rankCode)) {
        return logEvent("player change refused", session.address(), "PC1");
    }
    session.holdFrames();
    storeRank(session, rank.rankCode, rank.encode(), &session);
}

// "PC5" + uid + established rank code [+ "X" + assessor's uid]: a moderator assesses a joined
// player's rank. Ranks outside "1k"-"20k" are the chief administrator's; a moderator of the
// lowest level also keeps the rules his client applies (see mayAssess). The same bytes go to
// everybody once the rank is stored.
void PlayerChanges::onAssessment(GameSession& session, const wire::RankAssessment& assessment) {
    GameSession* target = roster_.find(assessment.uid);
    if (!target) return;
    if (!mayAssess(*session.player(), *target->player(), assessment))
        return refused(session, "PC5", statistics_);
    std::string note = session.player()->account.name;
    note += " ";
    note += target->player()->account.name;
    note += " ";
    note += rankCodeToText(static_cast<std::uint8_t>(target->player()->account.rankCode));
    note += " -> ";
    note += rankCodeToText(assessment.rankCode);
    storeRank(*target, assessment.rankCode, assessment.encode(), nullptr, std::move(note));
}

// "PC7" + uid + W(days): the chief administrator bars a player's account for that many days
// and disconnects him as with "PCX"; 0 days only disconnects. A dummy user is never expelled.
void PlayerChanges::onExpulsion(GameSession& session, const wire::Expulsion& expulsion) {
    GameSession* target = roster_.find(expulsion.uid);
    if (!target) return;
    const int days = expulsion.days;
    if (session.player()->account.privilege < kChiefPrivilege ||
        target->player()->account.userType == kDummyUserType ||
        std::find(kExpulsionDays.begin(), kExpulsionDays.end(), days) == kExpulsionDays.end()) {
        return refused(session, "PC7", statistics_);
    }
    if (days == 0) return disconnectPlayer(*target);
    store_.call(
        [id = target->player()->account.id, days](Storage& storage) {
            return storage.setBarredUntil(id, unixSecondsNow() + days * kSecondsPerDay);
        },
        [weak = std::weak_ptr(target->self())](bool stored) {
            const auto s = weak.lock();
            if (!stored || !s || !s->isOpen()) return;
            disconnectPlayer(*s);
        });
}

// "PCP" + own uid + L(code): a player publishes his personal data (bits 0-14; the award icon
// and the voted bit are not his to set). "PCW" + uid + L(code): the chief administrator sets a
// player's award icon (bits 16-19). Either way the other stored bits stay, and everybody gets
// "PCW" with the code as stored: clients read a code only from "PC" "W".
void PlayerChanges::onProfile(GameSession& session, const wire::ProfileChange& change) {
    if (!change.award) {
        if (change.uid != session.player()->uid)
            return logEvent("player change refused", session.address(), "PCP");
        session.holdFrames();
        return storePxCode(session, kOwnPxBits, change.pxCode, &session);
    }
    GameSession* target = roster_.find(change.uid);
    if (!target) return;
    if (session.player()->account.privilege < kChiefPrivilege)
        return refused(session, "PCW", statistics_);
    storePxCode(*target, kAwardPxBits, change.pxCode, nullptr);
}

// "PCX" + uid: the chief administrator disconnects a joined player.
void PlayerChanges::onDisconnection(GameSession& session,
                                    const wire::Disconnection& disconnection) {
    GameSession* target = roster_.find(disconnection.uid);
    if (!target) return;
    if (session.player()->account.privilege < kChiefPrivilege)
        return refused(session, "PCX", statistics_);
    disconnectPlayer(*target);
}

void PlayerChanges::storeRank(GameSession& target, std::uint8_t rankCode, std::string message,
                              GameSession* holder, std::string note) {
    const bool assessed = !note.empty();
    store_.call(
        [id = target.player()->account.id, rankCode, note = std::move(note)](Storage& storage) {
            if (!storage.setRank(id, rankCode, 0)) return false;
            if (!note.empty()) storage.addDailyNote(kAssessmentNote, unixSecondsNow(), note);
            return true;
        },
        [this, weak = std::weak_ptr(target.self()),
         holder = holder ? std::weak_ptr(holder->self()) : std::weak_ptr<GameSession>(), rankCode,
         message = std::move(message), assessed](bool stored) {
            if (stored && assessed && statistics_) statistics_->count(Stat::Assessments);
            const auto s = weak.lock();
            if (stored && s && s->isOpen()) {
                s->player()->account.rankCode = rankCode;
                s->player()->account.promotionIndex = 0;
                roster_.sendToAll(message);
            }
            if (const auto h = holder.lock(); h && h->isOpen()) h->releaseFrames();
        });
}

void PlayerChanges::storePxCode(GameSession& target, std::uint32_t mask, std::uint32_t bits,
                                GameSession* holder) {
    store_.call(
        [id = target.player()->account.id, mask, bits](Storage& storage) {
            return storage.setPxCodeBits(id, mask, bits);
        },
        [this, weak = std::weak_ptr(target.self()),
         holder = holder ? std::weak_ptr(holder->self())
                         : std::weak_ptr<GameSession>()](std::optional<std::uint32_t> stored) {
            const auto s = weak.lock();
            if (stored && s && s->isOpen()) {
                s->player()->account.pxCode = *stored;
                roster_.sendToAll(wire::ProfileChange{true, s->player()->uid, *stored}.encode());
            }
            if (const auto h = holder.lock(); h && h->isOpen()) h->releaseFrames();
        });
}

bool PlayerChanges::changeRank(std::uint16_t uid, int rankCode) {
    GameSession* session = roster_.find(uid);
    if (!session || rankCode < 0 || rankCode > 0xFF) return false;
    // Told only once it is stored: a rank the players saw change never reverts at a restart.
    store_.call(
        [id = session->player()->account.id, rankCode](Storage& storage) {
            return storage.setRankCode(id, rankCode);
        },
        [this, weak = std::weak_ptr(session->self()), uid, rankCode](bool stored) {
            const auto s = weak.lock();
            if (!stored || !s || !s->isOpen()) return;
            s->player()->account.rankCode = rankCode;
            roster_.sendToAll(wire::RankChanged{uid, static_cast<std::uint8_t>(rankCode)}.encode());
        });
    return true;
}

}  // namespace veld::server
