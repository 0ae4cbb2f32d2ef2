/*
 * Turns the own privilege level into visible controls and carries out the administrators' menu
 * commands as frames to the game server (sendToServer), the community server (sendToCom) or a
 * peer's client (ptop). The constructor registers one handler per report code on the client's
 * dispatcher and follows privilegeChanged. setPrivilege and enterAccessCode update level_ and
 * chiefShown_, and each change reaches the view through showControls, which does nothing until
 * setView supplies one. Incoming reports are decoded by the matching wire message's tryDecode and
 * dropped when that fails. Commands on a player act on the list's selection at the moment of the
 * call.
 */
#include "admin/administration.h"

#include <charconv>
#include <cmath>

#include "client/client.h"
#include "lobby/user_fields.h"
#include "profile/player_information.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/language.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/admin.h"
#include "wire/messages/join.h"
#include "wire/messages/peer.h"
#include "wire/messages/play.h"
#include "wire/messages/players.h"

namespace veld {

namespace {

// Levels at which the controls open.
constexpr int kClassControlsAbove = 7;
// Both thresholds are compared with ">", so the class controls open from level 8 and the
// simplified save only from level 13.
constexpr int kSimplifiedSaveAbove = 12;
// The community server is shut down only by a chief administrator.
constexpr int kComServerTerminateAbove = 12;
// The award of an entry whose caption is no number.
constexpr int kDefaultAward = 6;
// Names and passwords are 10 bytes on the wire.
constexpr std::size_t kNameBytes = 10;

// The words the servers take as the order to stop or restart.
constexpr std::string_view kComServerStop = "kem3185qza";
constexpr std::string_view kGoServerStop = "kem3185qz";
constexpr std::string_view kGoServerRestart = "dorel5937qm";
constexpr std::string_view kMonitorCode = "kem3185qz";

// Decimal text of a count, e.g. 42 gives u"42".
std::u16string numberText(long long n) {
    return utf8ToWide(std::to_string(n));
}

std::u16string labelled(std::u16string_view label, long long n) {
    std::u16string line(label);
    line += numberText(n);
    return line;
}

// A decimal number at the start of the text; nullopt when it starts with none.
std::optional<int> leadingNumber(std::u16string_view text) {
    int n = 0;
    std::size_t digits = 0;
    for (const char16_t c : text) {
        // Reading stops at the first non-digit, or once n exceeds 100000, which keeps n below
        // 1000000 * 10 and so inside int. "123abc" gives 123; "99999999" stops after seven digits
        // and gives 9999999.
        if (c < u'0' || c > u'9' || n > 100'000) break;
        n = n * 10 + (c - u'0');
        ++digits;
    }
    // Only a text that starts with no digit at all is rejected; "0" gives 0, not nullopt.
    if (digits == 0) return std::nullopt;
    return n;
}

}  // namespace

// now_ defaults to the machine's clock and can be swapped with setNow. level_ starts from the own
// record at construction and afterwards follows privilegeChanged.
Administration::Administration(Client& client, Dialogs& dialogs, Shell& shell,
                               PlayerInformation& reports)
    : client_(client),
      dialogs_(dialogs),
      shell_(shell),
      texts_(client.texts()),
      reports_(reports),
      now_([] { return nowDateTime(); }),
      level_(client.myRecord().privilege) {
    // Each handler captures this, so these report codes reach this object for as long as the
    // dispatcher keeps the handlers.
    Dispatcher& d = client_.dispatcher();
    d.add("SE", [this](std::string_view frame, Link) { processSE(frame); });
    d.add("QA", [this](std::string_view frame, Link) {
        processSimpleReport(texts_.uiText(text::kTodaysAssessmentsTitle), frame, "QA");
    });
    d.add("QB", [this](std::string_view frame, Link) {
        processSimpleReport(texts_.uiText(text::kTodaysPromotionsTitle), frame, "QB");
    });
    d.add("QE", [this](std::string_view frame, Link) {
        processSimpleReport(texts_.uiText(text::kReportLogTitle), frame, "QE");
    });
    d.add("UB", [this](std::string_view frame, Link) { processUB(frame); });
    d.add("UQ", [this](std::string_view frame, Link) { processUQ(frame); });
    d.add("WC", [this](std::string_view frame, Link) { processWC(frame); });
    d.add("S3", [this](std::string_view frame, Link) { processS3(frame); });
    d.add("LX", [this](std::string_view frame, Link) { processLX(frame); });
    client_.events().privilegeChanged.subscribe([this](int level) { setPrivilege(level); });
}

void Administration::setView(AdminView* view) {
    view_ = view;
    showControls();
}

PrivilegeControls Administration::controls() const {
    // chiefShown_ swaps "管理" for "總管": at level 13 before the access code, manageButton is true
    // and chiefButton false; after it, the reverse.
    const bool chief = level_ == kChiefLevel;
    PrivilegeControls c;
    c.manageButton = level_ >= kModeratorLevel && !chiefShown_;
    c.chiefButton = chiefShown_;
    c.publicBroadcast = level_ >= kModeratorLevel;
    c.accessCode = chief;
    c.systemReport = chief;
    c.classControls = level_ > kClassControlsAbove;
    c.simplifiedSave = level_ > kSimplifiedSaveAbove;
    c.classRecords = chief;
    // Records deletion opens at level 13 or once the access code was accepted.
    c.recordsDelete = chief || chiefShown_;
    c.adminTopicMenus = chief;
    c.broadcastUpperRight = chief;
    c.editorWebRow = chief;
    return c;
}

void Administration::showControls() {
    if (view_) view_->showControls(controls());
}

// A new level always hides "總管" again until the code is entered anew, closes the activity page and
// shows the broadcast page only at level 13.
void Administration::setPrivilege(int level) {
    level_ = level;
    chiefShown_ = false;
    shell_.setPageVisible(Page::OnLineActivity, false);
    shell_.setPageVisible(Page::BroadcastAdmin, level == kChiefLevel);
    showControls();
}

void Administration::enterAccessCode() {
    // Checks the privilege in the own record, not level_.
    if (client_.myRecord().privilege != kChiefLevel) return;
    const auto answer = ask(texts_.uiText(text::kEnterAccessCode), u"");
    // A cancelled box counts as the empty answer, so cancelling ends the program just as a wrong
    // code does.
    if (answer.value_or(u"") != kAccessCode) {
        client_.gameServers().exitVeldnet();
        shell_.terminate();
        return;
    }
    // unlocked_ is never reset, whereas chiefShown_ is cleared by the next setPrivilege.
    unlocked_ = true;
    chiefShown_ = true;
    showControls();
    shell_.showPage(Page::Lobby);
}

void Administration::requestSystemReport() {
    if (!client_.gameServers().onLine()) return;
    client_.sendToServer(wire::BareCommand{"SE"}.encode());
}

std::optional<std::u16string> Administration::ask(std::u16string_view caption,
                                                  std::u16string_view prompt,
                                                  std::u16string_view initial) {
    // Without a view every question behaves as cancelled, so commands that ask return without
    // sending.
    if (!view_) return std::nullopt;
    return view_->inputBox(caption, prompt, initial);
}

UserRef Administration::selected() const {
    return client_.players().list().selectedUser();
}

UserRef Administration::selectedPerson() const {
    UserRef user = selected();
    // Players of user type "D" are left out, so commands that go through selectedPerson do nothing
    // on them; exitDummy accepts only those.
    if (!user || user->userType == "D") return nullptr;
    return user;
}

void Administration::expel(std::uint16_t days) {
    if (const UserRef user = selectedPerson())
        client_.sendToServer(wire::Expulsion{user->uid, days}.encode());
}

void Administration::setLevel(std::uint16_t level) {
    if (const UserRef user = selectedPerson())
        client_.sendToServer(wire::LevelChange{user->uid, level}.encode());
}

void Administration::setLanguage(std::u16string_view caption) {
    const UserRef user = selected();
    // Only the first four characters are read, so "12 x" gives 12, while a caption with no leading
    // digit sends nothing.
    const auto id = leadingNumber(caption.substr(0, 4));
    if (!user || !id) return;
    client_.sendToServer(wire::LanguageChange{user->uid, static_cast<std::uint16_t>(*id)}.encode());
}

void Administration::lowerLevel() {
    const UserRef user = selectedPerson();
    if (!user) return;
    // The box shows the player's raw name decoded from Big5; the trimmed answer is sent, padded to
    // the 10 name bytes.
    const auto answer = ask(u"", big5ToWide(user->rawName));
    if (!answer) return;
    client_.sendToServer(
        wire::CodeText{"PS", padRight(wideToBig5(trimSpacesW(*answer)), kNameBytes)}.encode());
}

void Administration::derank() {
    const UserRef user = selectedPerson();
    if (!user) return;
    std::u16string question(u"Sure to Derank on ");
    question += user->displayName;
    // Confirmation comes first, then the text; cancelling either one sends nothing.
    if (!dialogs_.confirm(question)) return;
    const auto answer = ask(big5ToWide(user->rawName), u"");
    if (!answer) return;
    client_.sendToServer(wire::CodeText{"XX", wideToBig5(trimSpacesW(*answer))}.encode());
}

void Administration::award(std::u16string_view caption) {
    // userSelected is checked first, and selected() then reads the same selection.
    if (!client_.players().userSelected()) return;
    const UserRef user = selected();
    // The low four bits of the number are kept, so "20" gives 4 and a caption with no leading
    // number gives 6.
    const int n = leadingNumber(caption).value_or(kDefaultAward) & 0xF;
    user->iconIndex = n;
    // Bits 16 to 19 of pxCode hold the award. With n = 3, pxCode 0x000A0001 becomes 0x00030001,
    // and the other bits stay. The list is updated locally before the change is sent.
    user->pxCode = (user->pxCode & ~0xF0000u) | (static_cast<std::uint32_t>(n) << 16);
    decodepxcode(*user);
    client_.players().list().updateuser(user);
    client_.sendToServer(wire::ProfileChange{true, user->uid, user->pxCode}.encode());
}

void Administration::lockAddress() {
    const UserRef user = selectedPerson();
    if (!user) return;
    std::u16string question(u"Sure to lock IP on ");
    question += user->displayName;
    if (!dialogs_.confirm(question)) return;
    client_.sendToCom(wire::CodeText{"BI", user->ipAddress}.encode());
}

// The typed text is sent as it stands, with no trimming and no check for an empty answer.
void Administration::lockAddressText() {
    const auto answer = ask(u"IP", u"");
    if (!answer) return;
    client_.sendToCom(wire::CodeText{"BI", wideToBig5(*answer)}.encode());
}

void Administration::lockBadName() {
    if (!selectedPerson()) return;
    // The name comes from the player list's own query; an empty result sends nothing.
    const std::string name = client_.players().queryusername();
    if (name.empty()) return;
    client_.sendToCom(wire::CodeText{"BN", name}.encode());
}

void Administration::disconnect() {
    if (!client_.players().userSelected()) return;
    client_.sendToServer(wire::Disconnection{selected()->uid}.encode());
}

void Administration::queryVersion() {
    if (!client_.players().userSelected()) return;
    // The answer arrives as a peer message and is not handled here.
    client_.ptop(selected()->uid, client_.myRecord().uid, "P6");
}

void Administration::queryPassword() {
    const std::string name = client_.players().queryusername();
    if (name.empty()) return;
    client_.sendToCom(wire::CodeText{"UQ", name}.encode());
}

void Administration::setPassword() {
    const UserRef user = selected();
    // The name box is prefilled with the selected player's raw name, or empty. A blank or
    // cancelled name stops before the password is asked.
    const auto name = ask(u"Set Password", u"Name", user ? big5ToWide(user->rawName) : u"");
    if (!name || trimSpacesW(*name).empty()) return;
    const auto password = ask(u"Password", u"");
    if (!password) return;
    // The name is trimmed and the password is not; each is padded to the 10 bytes.
    client_.sendToCom(wire::PasswordChange{padRight(wideToBig5(trimSpacesW(*name)), kNameBytes),
                                           padRight(wideToBig5(*password), kNameBytes)}
                          .encode());
}

void Administration::systemBroadcast() {
    const auto text = ask(u"System Brocast", u"");
    if (!text || text->empty()) return;
    client_.sendToServer(wire::CodeUnits{"SB", *text}.encode());
}

void Administration::userWarning() {
    const UserRef user = selectedPerson();
    const std::uint16_t me = client_.myRecord().uid;
    // No warning is sent when the selection is oneself.
    if (!user || user->uid == me) return;
    const auto text = ask(u"User Warning", user->displayName);
    if (!text || text->empty()) return;
    client_.ptop(user->uid, me, wire::PeerWarning{wideToUnits(*text)}.encode());
}

void Administration::livePoll() {
    const auto question = ask(u"即時民調", u"");
    if (!question || question->empty()) return;
    client_.sendToServer(wire::CodeUnits{"RT", *question}.encode());
}

namespace {

// How one server is told to stop or restart: the question asked first and the word sent; an
// empty word when the server has no such command.
struct ServerStops {
    // The questions are shown as they are; only the words go on the wire.
    std::u16string_view terminateQuestion;
    std::string_view terminateWord;
    std::u16string_view restartQuestion;
    std::string_view restartWord;
};

// What follows the server's code for the command; nullopt when it is declined or not offered.
std::optional<std::string> serverCommandText(ServerCommand command, const ServerStops& stops,
                                             Dialogs& dialogs) {
    const auto confirmed = [&](std::u16string_view question,
                               std::string_view word) -> std::optional<std::string> {
        // An empty word returns before any dialog, so an unoffered command asks nothing.
        if (word.empty() || !dialogs.confirm(question)) return std::nullopt;
        return std::string(word);
    };
    switch (command) {
        case ServerCommand::UpdateDatabase:
            // An empty string is still a value, so the bare server code is sent with nothing after
            // it.
            return std::string();
        case ServerCommand::Terminate:
            return confirmed(stops.terminateQuestion, stops.terminateWord);
        case ServerCommand::Restart:
            return confirmed(stops.restartQuestion, stops.restartWord);
        case ServerCommand::ShowProcess:
            return std::string("show");
        case ServerCommand::HideProcess:
            return std::string("hide");
    }
    return std::nullopt;
}

}  // namespace

void Administration::comServer(ServerCommand command) {
    // Terminating is refused to any privilege of 12 or less.
    if (command == ServerCommand::Terminate &&
        client_.myRecord().privilege <= kComServerTerminateAbove)
        return;
    if (const auto text = serverCommandText(
            command, {u"Terminate cpmserver ?", kComServerStop, {}, {}}, dialogs_))
        client_.sendToCom("UD" + *text);
}

void Administration::goServer(ServerCommand command) {
    // Only the game server takes Restart; unlike comServer, terminating it has no privilege check
    // here.
    if (const auto text = serverCommandText(
            command, {u"Terminate server ?", kGoServerStop, u"Restart server ?", kGoServerRestart},
            dialogs_))
        client_.sendToServer("XQ" + *text);
}

void Administration::exitDummy() {
    const UserRef user = selected();
    if (!user || user->userType != "D") return;
    client_.sendToServer(wire::DummyExit{user->uid}.encode());
}

void Administration::monitor() {
    // The same fixed word is sent on every call, with no question asked.
    client_.sendToServer(wire::CodeText{"CC", std::string(kMonitorCode)}.encode());
}

void Administration::activity() {
    // The counts arrive later as "S3" (processS3), which shows the page again.
    client_.sendToServer(wire::BareCommand{"AA"}.encode());
    shell_.showPage(Page::OnLineActivity);
}

void Administration::sendListColours() {
    // The colours the view shows now are sent; without a view nothing is sent.
    if (!view_) return;
    client_.sendToServer(
        wire::ListColours{view_->playerListColour(), view_->gameListColour()}.encode());
}

void Administration::endGame(GameStop stop) {
    const GameRef game = client_.games().list().selectedGame();
    if (!game) return;
    // An interrupted game is ended with no result; any other stop is decided as won on time by
    // black or by white.
    if (stop == GameStop::Interrupted)
        return client_.sendToServer(wire::GameEnded{game->gid, std::nullopt}.encode());
    client_.sendToServer(
        wire::GameDecision{game->gid, stop == GameStop::BlackWins ? "B+T" : "W+T"}.encode());
}

void Administration::deleteGame(std::string_view listOwner, std::uint32_t key) {
    // Checks the own record, as enterAccessCode does, not level_.
    if (client_.myRecord().privilege != kChiefLevel) return;
    client_.sendToServer(wire::DeleteGame{std::string(listOwner), key}.encode());
}

// ----- reports -----

std::vector<std::u16string> Administration::systemReportLines(
    const std::vector<std::uint16_t>& counters, DateTime start, DateTime now) {
    // The counters in the order they are sent, by their position in the frame.
    const auto at = [&counters](int position) -> long long {
        // Counters sit at odd positions starting at 13, two apart. Position 13 gives index 0, 35
        // gives 11 and 57 gives 22. An index past the received counters reads as 0.
        const std::size_t i = static_cast<std::size_t>((position - 13) / 2);
        return i < counters.size() ? counters[i] : 0;
    };
    std::vector<std::u16string> lines;
    std::u16string started(u"啟動: ");
    started += utf8ToWide(showDateTime(start, now));
    lines.push_back(std::move(started));

    // Whole days, then the rest to the second; a start in the future runs for no time.
    const double elapsed = std::isfinite(now - start) ? std::max(0.0, now - start) : 0.0;
    const long long seconds = std::llround(std::min(elapsed, 1e7) * 86400.0);
    std::u16string running(u"運轉: ");
    running += numberText(seconds / 86400);
    running += u"天 ";
    running += utf8ToWide(secondsToClock(seconds % 86400));
    lines.push_back(std::move(running));

    struct Row {
        std::u16string_view label;
        int position;
    };
    // Each group is preceded by a line holding a single space, which separates it from the
    // previous group.
    const auto add = [&](std::initializer_list<Row> rows) {
        lines.emplace_back(u" ");
        for (const Row& row : rows) lines.push_back(labelled(row.label, at(row.position)));
    };
    add({{u"登入: ", 13}, {u"登出: ", 15}, {u"斷線: ", 35}, {u"註冊: ", 17}});
    add({{u"最多線上人數: ", 19}, {u"最多線上棋局: ", 21}, {u"總登入人數: ", 43}});
    add({{u"打掛棋局: ", 23},
         {u"裁決棋局: ", 25},
         {u"斷線棋局: ", 33},
         {u"斷線回局: ", 49},
         {u"有效棋局: ", 31},
         {u"儲存棋局: ", 29},
         {u"總開局數: ", 27},
         {u"自動配對: ", 51},
         {u"主題區讀取次數: ", 53},
         {u"主題區寫入次數: ", 55},
         {u"電話次數: ", 57}});
    add({{u"信件: ", 37},
         {u"呼叫: ", 39},
         {u"自動評鑑: ", 41},
         {u"升級人數: ", 45},
         {u"降級人數: ", 47}});
    return lines;
}

void Administration::processSE(std::string_view frame) {
    const auto report = wire::SystemReport::tryDecode(frameRest(frame, 3));
    if (!report) return;
    // The decoded counters are copied into a vector so that systemReportLines stays static and can
    // be fed any counters and times.
    const std::vector<std::uint16_t> counters(report->counters.begin(), report->counters.end());
    reports_.showReport(u"System Report", systemReportLines(counters, report->startedAt, now_()));
}

void Administration::processSimpleReport(std::u16string title, std::string_view frame,
                                         std::string_view code) {
    const auto report = wire::CodeText::tryDecode(frameRest(frame, 3), code);
    // A report with empty text is dropped without opening the window.
    if (!report || report->text.empty()) return;
    reports_.showReport(std::move(title), {big5ToWide(report->text, &dialogs_)});
}

void Administration::processUB(std::string_view frame) {
    const auto notice = wire::CodeUnits::tryDecode(frameRest(frame, 3), "UB");
    if (notice && view_) view_->showServerNotice(notice->text);
}

void Administration::processUQ(std::string_view frame) {
    const auto answer = wire::CodeText::tryDecode(frameRest(frame, 3), "UQ");
    if (answer) dialogs_.showWarning(big5ToWide(answer->text, &dialogs_));
}

void Administration::processWC(std::string_view frame) {
    const auto colours = wire::ListColours::tryDecode(frameRest(frame, 3));
    if (colours && view_) view_->setListColours(colours->players, colours->games);
}

void Administration::processS3(std::string_view frame) {
    const auto counts = wire::ActivityCounts::tryDecode(frameRest(frame, 3));
    if (!counts) return;
    shell_.showPage(Page::OnLineActivity);
    // The empty line separates each batch of counts from the previous one on the page, which is
    // appended to, not cleared.
    shell_.appendActivityLine(u"");
    for (const auto& entry : counts->entries) {
        std::u16string line = big5ToWide(entry.name, &dialogs_);
        line += u"= ";
        line += numberText(entry.number);
        shell_.appendActivityLine(line);
    }
}

void Administration::processLX(std::string_view frame) {
    const auto change = wire::LanguageChange::tryDecode(frameRest(frame, 3));
    if (!change) return;
    const UserRef user = client_.players().findUserByuid(change->uid);
    if (!user) return;
    user->langId = change->language;
    // A language id with no known locale leaves the name empty, and the list is still refreshed
    // with the new id.
    user->languageName = localeOfLanguageId(change->language).empty()
                             ? std::string()
                             : languageNameOfId(change->language);
    client_.players().list().updateuser(user);
}

}  // namespace veld
