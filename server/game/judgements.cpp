/*
 * Serves the judgement list and the actions taken on its entries. A "JX" frame is decoded either
 * as a list request or as an action. A list request is answered from storage with the newest rows
 * that fit one message. An action is checked by mayJudge and written by setJudgementPerson in one
 * storage task, then answered to the sender. Each entry keeps three texts per person, the name
 * first and the result third, and stageOf reads the stage from which persons have a result.
 */
#include "server/game/judgements.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "protocol/frame.h"
#include "protocol/rank_code.h"
#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "server/game/standings.h"

namespace veld::server {

namespace {

// A player of a privilege above kJudgingStaff judges and gives verdicts whatever his rank; above
// kJudgingMember he needs an established rank of at least kJudgeRankValue, and above
// kVerdictRankValue for a verdict.
constexpr int kJudgingStaff = 9;
constexpr int kJudgingMember = 6;
constexpr int kJudgeRankValue = 20;
constexpr int kVerdictRankValue = 25;

// Each person owns three consecutive texts; for example, the person of index 2 starts at text 6.
std::size_t first(JudgementPersonIndex p) {
    return 3 * static_cast<std::size_t>(p);
}

const std::string& nameOf(const JudgementRow& row, JudgementPersonIndex p) {
    return row.texts[first(p)];
}

const std::string& resultOf(const JudgementRow& row, JudgementPersonIndex p) {
    return row.texts[first(p) + 2];
}

bool isJudgedResult(std::string_view r) {
    // Length 4 to 7 leaves 0 to 3 characters between "B+" or "W+" and ".5". For example, "W+12.5"
    // has size 6, so the digits are the two characters from index 2.
    if (r.size() < 4 || r.size() > 7 || (r[0] != 'B' && r[0] != 'W') || r[1] != '+') return false;
    const std::string_view digits = r.substr(2, r.size() - 4);
    return r.substr(r.size() - 2) == ".5" && std::all_of(digits.begin(), digits.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c));
           });
}

// Any action other than 'A' or 'B' maps to the verdict; mayJudge has already refused actions other
// than 'A', 'B' and 'C'.
JudgementPersonIndex personOf(char action) {
    return action == 'A'   ? JudgementPersonIndex::Judge
           : action == 'B' ? JudgementPersonIndex::Objector
                           : JudgementPersonIndex::Verdict;
}

wire::JudgementEntry wireEntry(const JudgementRow& row) {
    wire::JudgementEntry e{row.id, row.key, {}};
    std::copy(row.texts.begin(), row.texts.end(), e.texts.begin());
    return e;
}

}  // namespace

// The checks run from the latest stage back, so an entry with a verdict is Settled whatever else
// is filled.
JudgementStage stageOf(const JudgementRow& row) {
    if (!resultOf(row, JudgementPersonIndex::Verdict).empty()) return JudgementStage::Settled;
    if (!resultOf(row, JudgementPersonIndex::Objector).empty()) return JudgementStage::Objected;
    if (!resultOf(row, JudgementPersonIndex::Judge).empty()) return JudgementStage::Judged;
    return JudgementStage::Waiting;
}

bool mayJudge(char action, const JudgementRow& row, std::string_view name, int privilege,
              int rankCode, std::string_view result) {
    if (!isJudgedResult(result)) return false;
    // The rank code is clamped into a byte first, so -3 reads as 0 and 300 as 255.
    const auto code = static_cast<std::uint8_t>(std::clamp(rankCode, 0, 0xFF));
    // A verdict needs a rank value of at least 26; a judgement or an objection needs at least 20.
    const int needed = action == 'C' ? kVerdictRankValue + 1 : kJudgeRankValue;
    const bool qualified =
        privilege > kJudgingStaff ||
        (privilege > kJudgingMember && isEstablished(code) && rankCodeToValue(code) >= needed);
    if (!qualified) return false;
    // The game's players and the judge never act on the entry. The objector is excluded from every
    // action except an objection, which stageOf only allows while no objection result is set.
    std::vector<JudgementPersonIndex> excluded{
        JudgementPersonIndex::Black, JudgementPersonIndex::White, JudgementPersonIndex::Judge};
    if (action != 'B') excluded.push_back(JudgementPersonIndex::Objector);
    for (const JudgementPersonIndex p : excluded)
        if (nameOf(row, p) == name) return false;
    const JudgementStage stage = stageOf(row);
    switch (action) {
        case 'A':
            return stage == JudgementStage::Waiting;
        case 'B':
            // An objection must propose a result different from the judge's.
            return stage == JudgementStage::Judged &&
                   result != resultOf(row, JudgementPersonIndex::Judge);
        case 'C':
            // A verdict may come at any stage before Settled, even before any judgement.
            return stage != JudgementStage::Settled;
        default:
            return false;
    }
}

Judgements::Judgements(DispatchTable<GameSession>& table, Roster& roster, StorageQueue& store)
    : roster_(roster), store_(store) {
    // The frame must carry at least three bytes after "JX"; the list request is tried before the
    // action.
    table.add("JX", Binding::Bound, 2 + 3, [this](GameSession& s, std::string_view f) {
        const std::string_view message = f.substr(2);
        if (wire::JudgementListRequest::tryDecode(message)) return onList(s);
        if (const auto action = wire::JudgementAction::tryDecode(message)) onAction(s, *action);
    });
}

// The newest entries that fit one frame.
void Judgements::onList(GameSession& session) {
    // Paired with releaseFrames in the storage reply once the answer is sent.
    session.holdFrames();
    store_.call([](Storage& storage) { return storage.judgements(); },
                [weak = std::weak_ptr(session.self())](std::vector<JudgementRow> rows) {
                    const auto s = weak.lock();
                    if (!s || !s->isOpen()) return;
                    wire::JudgementList list;
                    // The rows are walked from last to first, and the size counts 2 bytes of
                    // header before the entries. The walk stops at the first entry that would
                    // overflow kMaxMessageBytes, and inserting at the front keeps the kept rows in
                    // stored order.
                    std::size_t bytes = 2;
                    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                        wire::JudgementEntry entry = wireEntry(*it);
                        bytes += wire::JudgementList::recordBytes(entry);
                        if (bytes > kMaxMessageBytes) break;
                        list.entries.insert(list.entries.begin(), std::move(entry));
                    }
                    s->send(list.encode());
                    s->releaseFrames();
                });
}

void Judgements::onAction(GameSession& session, const wire::JudgementAction& action) {
    const Account& account = session.player()->account;
    session.holdFrames();
    // The entry is read and filled on the storage thread in turn, so two judges cannot both
    // take the same stage.
    store_.call(
        [action, name = account.name, privilege = account.privilege,
         rank = account.rankCode](Storage& storage) -> std::optional<JudgementOutcome> {
            const auto row = storage.judgement(action.id);
            if (!row || !mayJudge(action.kind, *row, name, privilege, rank, action.result))
                return std::nullopt;
            return storage.setJudgementPerson(
                action.id, personOf(action.kind), name,
                rankCodeToText(static_cast<std::uint8_t>(std::clamp(rank, 0, 0xFF))),
                action.result);
        },
        [this, weak = std::weak_ptr(session.self())](std::optional<JudgementOutcome> outcome) {
            const auto s = weak.lock();
            // Counting and the standings announcement happen even if the sender has gone, because
            // they come before the session check.
            if (outcome && outcome->settled) {
                if (statistics_) statistics_->count(Stat::Judged);
                announceStandings(roster_, *outcome->settled);
            }
            if (!s || !s->isOpen()) return;
            if (!outcome) {
                // A refused action gets no answer; it is only logged.
                logEvent("judgement refused", s->address(), "JX");
            } else {
                // The changed entry goes to the sender alone.
                wire::JudgementChanged changed{outcome->row.key, {}};
                std::copy(outcome->row.texts.begin(), outcome->row.texts.end(),
                          changed.texts.begin());
                s->send(changed.encode());
            }
            s->releaseFrames();
        });
}

}  // namespace veld::server
