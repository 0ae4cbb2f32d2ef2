/*
 * Builds the judgement page's table from the server's "JX" list, patches single rows from "JO",
 * and runs a page command through the modal dialog before sending the result to the server. The
 * rows, the selection and the three enabled flags live here, and every change is pushed to the
 * attached port, if any. The commands stay disabled until a list has arrived, because only
 * processJX enables them, and leaving the server clears the rows and disables all three again.
 */
#include "play/judgements.h"

#include <algorithm>
#include <vector>

#include "client/client.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"

namespace veld {

namespace {

using wire::JudgementPerson;

// Above this privilege a user may give every judgement; above kJudgePrivilege he may judge and
// object with an established rank of kJudgeRankValue or more, and give verdicts above
// kVerdictRankValue.
constexpr std::uint16_t kAllJudgementsPrivilege = 9;
constexpr std::uint16_t kJudgePrivilege = 6;
constexpr int kJudgeRankValue = 20;
constexpr int kVerdictRankValue = 25;
// From this privilege on the page always asks the server for the list anew.
constexpr std::uint16_t kRefetchPrivilege = 10;

// What a command allows and what it sends.
struct CommandRule {
    char kind;  // "JX" + kind
    std::u16string caption;
    std::vector<JudgementPerson> excluded;
    // A plain function pointer; the captureless lambdas in ruleOf convert to it.
    bool (*stageAllows)(JudgementStage);
    // The result may not repeat the judge's.
    bool differsFromJudge;
};

// Judge needs a Waiting row, Object a Judged one, and Verdict any row not yet Decided. A row in
// the Objected stage therefore accepts only a verdict. Any value outside the first two cases falls
// through to the verdict rule.
CommandRule ruleOf(JudgementCommand command, const TextTable& texts) {
    using P = JudgementPerson;
    switch (command) {
        case JudgementCommand::Judge:
            return {'A',
                    u"Judgment",
                    {P::Black, P::White, P::Judge, P::Objector},
                    [](JudgementStage s) { return s == JudgementStage::Waiting; },
                    false};
        case JudgementCommand::Object:
            return {'B',
                    u"Objection",
                    {P::Black, P::White, P::Judge},
                    [](JudgementStage s) { return s == JudgementStage::Judged; },
                    true};
        case JudgementCommand::Verdict:
            break;
    }
    return {'C',
            texts.uiText(text::kVerdictCaption),
            {P::Black, P::White, P::Judge, P::Objector},
            [](JudgementStage s) { return s != JudgementStage::Decided; },
            false};
}

// Walked to reset or replay all three flags; enabled_ is indexed by the enum's value.
constexpr std::array kAllCommands = {JudgementCommand::Judge, JudgementCommand::Object,
                                     JudgementCommand::Verdict};

// The texts come three per person, matching the column captions, so an index's remainder mod 3 is
// its field within its person's group.
bool isName(std::size_t text) {
    return text % 3 == wire::kJudgementName;
}

// Each byte as the character of the same number.
std::u16string eightBit(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    // The byte goes through unsigned char first, so 0xE9 becomes U+00E9 and not a sign-extended
    // value.
    for (const char c : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

// Only the names are decoded from Big5; the other fields are widened byte by byte. The stage is
// recomputed from the same texts, so the row's picture follows them.
void fill(JudgementRow& row, const wire::JudgementTexts& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        row.texts[i] = isName(i) ? big5ToWide(texts[i]) : eightBit(texts[i]);
    row.stage = stageOf(texts);
}

}  // namespace

JudgementStage stageOf(const wire::JudgementTexts& texts) {
    const auto present = [&](JudgementPerson p) {
        return !texts[wire::textOf(p, wire::kJudgementResult)].empty();
    };
    if (present(JudgementPerson::Verdict)) return JudgementStage::Decided;
    if (present(JudgementPerson::Objector)) return JudgementStage::Objected;
    if (present(JudgementPerson::Judge)) return JudgementStage::Judged;
    return JudgementStage::Waiting;
}

// --- the table ---

const std::array<std::u16string, JudgementTable::kColumns>& JudgementTable::columnCaptions() {
    // Built once on first use. Person p fills columns 1+3p to 3+3p, so "裁決者" (p=3) sits at columns
    // 10, 11 and 12.
    static const std::array<std::u16string, kColumns> captions = [] {
        std::array<std::u16string, kColumns> c;
        c[0] = u"Game#";
        const std::u16string persons[] = {u"黑棋", u"白棋", u"判決者", u"裁決者", u"異議者"};
        for (std::size_t p = 0; p < std::size(persons); ++p) {
            c[1 + 3 * p] = persons[p];
            c[2 + 3 * p] = u"RK";
            c[3 + 3 * p] = u"點空";
        }
        return c;
    }();
    return captions;
}

const std::u16string& JudgementTable::cell(int row, int column) const {
    static const std::u16string none;
    // An out-of-range cell yields the shared empty string, so a view may ask for any cell without
    // checking bounds.
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= kColumns)
        return none;
    const JudgementRow& r = rows_[static_cast<std::size_t>(row)];
    return column == 0 ? r.caption : r.texts[static_cast<std::size_t>(column - 1)];
}

void JudgementTable::select(int row) {
    // Any row outside the list, including -1, clears the selection.
    selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

const JudgementRow* JudgementTable::selectedRow() const {
    // This relies on selected_ being -1 whenever rows_ is cleared, which processJX and the
    // leftServer handler both ensure.
    return selected_ < 0 ? nullptr : &rows_[static_cast<std::size_t>(selected_)];
}

// --- the dialog ---

std::optional<std::string> JudgementDialogModel::result() const {
    if (winner == Winner::None) return std::nullopt;
    std::string digits;
    for (const char16_t c : winner == Winner::Black ? blackPoints : whitePoints) {
        // Non-digits are skipped, and digits beyond the third are dropped: "1234" gives "123".
        if (c >= u'0' && c <= u'9' && digits.size() < kMaxDigits) digits += static_cast<char>(c);
    }
    if (digits.empty()) return std::nullopt;
    // This strips leading zeros but keeps one digit: "007" gives find 2, min(2, 2), so "7"; "000"
    // gives min(npos, 2) = 2, so "0" and "B+0.5".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    return std::string(winner == Winner::Black ? "B+" : "W+") + digits + ".5";
}

// --- the component ---

Judgements::Judgements(Client& client, Dialogs& dialogs, Shell& shell)
    : client_(client), dialogs_(dialogs), shell_(shell), texts_(client.texts()) {
    Dispatcher& dispatcher = client_.dispatcher();
    dispatcher.add("JX", [this](std::string_view frame, Link) { processJX(frame); });
    dispatcher.add("JO", [this](std::string_view frame, Link) { processJO(frame); });
    // The list belongs to the server it came from.
    client_.events().leftServer.subscribe([this] {
        // The list belongs to the server that was left, so the rows and flags are cleared before
        // anything else can act on them.
        table_.rows_.clear();
        table_.selected_ = -1;
        for (const JudgementCommand c : kAllCommands) setEnabled(c, false);
        if (port_) port_->rowsReset();
    });
}

void Judgements::attach(JudgementPagePort* port) {
    port_ = port;
    if (!port_) return;
    // setEnabled reaches only the port attached at that moment, so a newly attached page gets a
    // full redraw and a replay of the stored flags.
    port_->rowsReset();
    for (const JudgementCommand c : kAllCommands) port_->setCommandEnabled(c, commandEnabled(c));
}

void Judgements::setEnabled(JudgementCommand command, bool enabled) {
    enabled_[static_cast<std::size_t>(command)] = enabled;
    if (port_) port_->setCommandEnabled(command, enabled);
}

std::u16string Judgements::myName() const {
    // Falls back to the own record's Big5 name when the player list has no entry for the user; run
    // compares this against the rows' names.
    if (const UserRef& me = client_.players().myEntry()) return me->displayName;
    return big5ToWide(client_.myRecord().name);
}

void Judgements::refuse() {
    client_.sounds().play(Sound::Error);
}

void Judgements::openPage() {
    if (!client_.gameServers().onLine()) return;
    // From privilege 10 on, every opening refetches; otherwise a request is sent only while no
    // list is held. The page then appears in processJX, not here.
    if (client_.myRecord().privilege >= kRefetchPrivilege || table_.rows_.empty()) {
        client_.sendToServer(wire::JudgementListRequest{}.encode());
        return;
    }
    shell_.setPageVisible(Page::Rulings, true);
    shell_.showPage(Page::Rulings);
}

void Judgements::closePage() {
    shell_.setPageVisible(Page::Rulings, false);
    shell_.showPage(Page::Lobby);
}

void Judgements::processJX(std::string_view frame) {
    const auto list = wire::JudgementList::tryDecode(frameRest(frame, 3));
    // An undecodable frame leaves the previous list and flags untouched.
    if (!list) return;

    bool judge = false, verdict = false;
    const std::uint16_t privilege = client_.myRecord().privilege;
    const UserRef& me = client_.players().myEntry();
    // Example: privilege 7 with an established rank value of 25 may judge and object but gets no
    // verdict, since 25 is not above 25; a rank value of 26 enables the verdict too.
    if (privilege > kJudgePrivilege && me && isEstablished(me->rankCode) &&
        me->rankValue >= kJudgeRankValue) {
        judge = true;
        verdict = me->rankValue > kVerdictRankValue;
    }
    // This overrides the rank test, and it applies even without an entry in the player list.
    if (privilege > kAllJudgementsPrivilege) judge = verdict = true;
    setEnabled(JudgementCommand::Judge, judge);
    setEnabled(JudgementCommand::Object, judge);
    setEnabled(JudgementCommand::Verdict, verdict);

    table_.rows_.clear();
    table_.selected_ = -1;
    for (const wire::JudgementEntry& entry : list->entries) {
        JudgementRow& row = table_.rows_.emplace_back();
        row.id = entry.id;
        row.key = entry.key;
        row.caption = utf8ToWide(std::to_string(entry.key));
        fill(row, entry.texts);
    }
    if (port_) port_->rowsReset();
    shell_.setPageVisible(Page::Rulings, true);
    shell_.showPage(Page::Rulings);
}

void Judgements::processJO(std::string_view frame) {
    const auto changed = wire::JudgementChanged::tryDecode(frameRest(frame, 3));
    if (!changed) return;
    auto& rows = table_.rows_;
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const JudgementRow& r) { return r.key == changed->key; });
    if (found == rows.end()) return;
    fill(*found, changed->texts);
    if (port_) port_->rowChanged(static_cast<int>(found - rows.begin()));
    // The thanks show for any matched change, not only the user's own.
    dialogs_.showInformation(texts_.uiText(text::kThanksForHelp));
}

void Judgements::run(JudgementCommand command) {
    const CommandRule rule = ruleOf(command, texts_);
    const JudgementRow* row = table_.selectedRow();
    // A disabled command, a missing selection or a stage the rule forbids each plays the error
    // sound.
    if (!commandEnabled(command) || !row || !rule.stageAllows(row->stage)) return refuse();
    const std::u16string me = myName();
    // Example: a player may not judge his own game, and a judge may not object to his own
    // judgement.
    for (const JudgementPerson p : rule.excluded)
        if (row->text(p, wire::kJudgementName) == me) return refuse();
    // The dialog is modal: the list may come anew meanwhile, so keep what the command needs.
    const std::uint32_t id = row->id;
    const std::u16string judged =
        trimSpacesW(row->text(JudgementPerson::Judge, wire::kJudgementResult));

    JudgementDialogModel dialog;
    dialog.caption = rule.caption;
    // Without a port, or on Cancel, nothing is sent.
    if (!port_ || !port_->showJudgementDialog(dialog)) return;
    const auto result = dialog.result();
    // No side chosen, or no digits, ends silently, without the error sound.
    if (!result) return;
    const std::u16string shown = utf8ToWide(*result);
    // An objection repeating the judge's trimmed result, say "B+3.5" against "B+3.5", is refused.
    if (rule.differsFromJudge && shown == judged) return refuse();
    if (!dialogs_.confirm(shown + u"?")) return;
    // Sends the id captured before the dialog opened, together with the ASCII result.
    client_.sendToServer(wire::JudgementAction{rule.kind, id, *result}.encode());
}

}  // namespace veld
