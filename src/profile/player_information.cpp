/*
 * Answers the server's player frames and turns them into the information dialog's report. The
 * constructor registers handlers for "QI", "QR" and "QD", and the request methods send a name only
 * when it is not empty. "QI" and "QR" write the decoded counts into a record, which is the listed
 * player's or a fresh one from recordFor, and showuserinfo renders that record into report_. "QD"
 * renders the connection log straight into report_. Every path ends in showsyncreport, which may
 * skip showing, yet report_ keeps the text for the next showing.
 */
#include "profile/player_information.h"

#include <algorithm>
#include <memory>

#include "client/client.h"
#include "lobby/list_sort.h"
#include "lobby/user_fields.h"
#include "protocol/codepage.h"
#include "protocol/datetime.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"
#include "wire/messages/player_info.h"
#include "wire/messages/records.h"

namespace veld {

namespace {

// A count of the wire as the record keeps it: no more than a record's sums can hold.
int countOf(std::uint32_t n) {
    // Caps the wire count so the cast to int stays non-negative: 3,000,000,000 becomes
    // 1,000,000,000, and 42 stays 42.
    constexpr std::uint32_t kMaxCount = 1'000'000'000;
    return static_cast<int>(std::min(n, kMaxCount));
}

// One space between label and value: "Wins" and "12" give "Wins 12".
std::u16string line(std::u16string_view label, std::u16string_view value) {
    std::u16string s(label);
    s += u' ';
    s += value;
    return s;
}

}  // namespace

// No lines give an empty text; otherwise each line, blank ones included, is followed by CR LF.
std::u16string InfoReportModel::text() const {
    std::u16string all;
    for (const std::u16string& l : lines) {
        all += l;
        all += u"\r\n";
    }
    return all;
}

PlayerInformation::PlayerInformation(Client& client) : client_(client), texts_(client.texts()) {
    Dispatcher& dispatcher = client.dispatcher();
    // Each handler captures this and ignores the Link.
    dispatcher.add("QI", [this](std::string_view frame, Link) { processQI(frame); });
    dispatcher.add("QR", [this](std::string_view frame, Link) { processQR(frame); });
    dispatcher.add("QD", [this](std::string_view frame, Link) { processQD(frame); });
}

std::u16string PlayerInformation::text(int row) const {
    return texts_.uiText(row);
}

void PlayerInformation::sendInfoRequest(std::string_view rawName) {
    // An empty name sends nothing, so an empty answer from queryusername ends
    // requestAskedInformation without a request.
    if (!rawName.empty()) client_.sendToServer(wire::InfoRequest{std::string(rawName)}.encode());
}

void PlayerInformation::sendLogRequest(std::string_view rawName) {
    if (!rawName.empty())
        client_.sendToServer(wire::ConnectionLogRequest{std::string(rawName)}.encode());
}

void PlayerInformation::requestOwnInformation() {
    if (const UserRef& me = client_.players().myEntry()) sendInfoRequest(me->rawName);
}

void PlayerInformation::requestSelectedInformation() {
    Players& players = client_.players();
    // userSelected is checked first because selectedUser is dereferenced at once.
    if (players.userSelected()) sendInfoRequest(players.list().selectedUser()->rawName);
}

void PlayerInformation::requestAskedInformation() {
    sendInfoRequest(client_.players().queryusername());
}

void PlayerInformation::queryuserInfo(const UserRef& user) {
    if (!user) {
        requestAskedInformation();
        return;
    }
    // A record with a non-zero login count is shown from what it already holds, without a request;
    // the user's own record is always asked for again.
    if (user->loginCount != 0 && user != client_.players().myEntry()) {
        showuserinfo(*user);
        return;
    }
    sendInfoRequest(user->rawName);
}

void PlayerInformation::requestOwnConnectionLog() {
    if (const UserRef& me = client_.players().myEntry()) sendLogRequest(me->rawName);
}

void PlayerInformation::requestSelectedConnectionLog() {
    Players& players = client_.players();
    if (players.userSelected()) sendLogRequest(players.list().selectedUser()->rawName);
}

// A name not in the list gets a record that is never added to it: the raw name is padded to 10,
// the name trimmed, and the display name decoded from Big5. `listed` tells the caller whether the
// list must be updated.
UserRef PlayerInformation::recordFor(std::string_view rawName, bool& listed) const {
    UserRef user = client_.players().findUserByName(rawName);
    listed = user != nullptr;
    if (listed) return user;
    user = std::make_shared<Tuser>();
    user->rawName = padRight(rawName, 10);
    user->name = std::string(trimSpaces(rawName));
    user->displayName = big5ToWide(user->name);
    return user;
}

void PlayerInformation::processQI(std::string_view frame) {
    const auto info = wire::PlayerInfo::tryDecode(frameRest(frame, 3));
    if (!info) return;
    bool listed = false;
    const UserRef user = recordFor(info->name, listed);
    // Only a record made for the report takes its rank from the frame; a listed player keeps the
    // rank the list holds.
    if (!listed) {
        user->rankCode = info->rankCode;
        user->rankText = rankCodeToLabel(info->rankCode);
        user->rankValue = rankCodeToValue(info->rankCode);
    }
    user->loginCount = countOf(info->loginCount);
    user->onlineTime = countOf(info->onlineSeconds);
    user->registeredOn = dateTimeToBytes(info->registeredOn);
    user->lastLoginAt = dateTimeToBytes(info->lastLoginAt);
    user->wins = countOf(info->wins);
    user->losses = countOf(info->losses);
    user->promotionIndex = info->promotionIndex;
    user->ranking = info->ranking;
    // Kept in the system's 8-bit text, which is UTF-8 here.
    user->infoText = wideToUtf8(big5ToWide(info->text));
    // Integer division: 7200 seconds over 3 logins gives 2400. Zero logins give 0 rather than
    // dividing by zero.
    user->averageOnlineTime = user->loginCount != 0 ? user->onlineTime / user->loginCount : 0;
    updatewinrate(*user);
    // Only a listed player is pushed back to the list; a made record serves this report alone.
    if (listed) client_.players().list().updateuser(user);
    showuserinfo(*user);
}

void PlayerInformation::processQR(std::string_view frame) {
    const auto rise = wire::RiseAndFall::tryDecode(frameRest(frame, 3));
    if (!rise) return;
    bool listed = false;
    const UserRef user = recordFor(rise->name, listed);
    // "QR" carries no rank, dates, ranking or text, so those fields keep what the record held, or
    // a fresh record's defaults.
    user->loginCount = countOf(rise->loginCount);
    user->onlineTime = countOf(rise->onlineSeconds);
    user->averageOnlineTime = user->loginCount != 0 ? user->onlineTime / user->loginCount : 0;
    user->wins = countOf(rise->wins);
    user->losses = countOf(rise->losses);
    user->promotionIndex = rise->promotionIndex;
    if (listed) client_.players().list().updateuser(user);
    showuserinfo(*user);
}

void PlayerInformation::processQD(std::string_view frame) {
    const auto log = wire::ConnectionLog::tryDecode(frameRest(frame, 3));
    if (!log) return;
    // The caption is the trimmed, decoded name followed by the log caption's text.
    report_.caption = big5ToWide(trimSpaces(log->name)) + text(text::kConnectionLogCaption);
    report_.lines.clear();
    for (const wire::ConnectionEvent& event : log->events) {
        std::u16string kind;
        // 'I' and 'O' get their texts; any other kind byte is shown as that one character decoded
        // from Big5.
        if (event.kind == 'I') {
            kind = text(text::kPlayerLoggedIn);
        } else if (event.kind == 'O') {
            kind = text(text::kLoggedOut);
        } else {
            kind = big5ToWide(std::string(1, event.kind));
        }
        // Each event becomes one line: the formatted time, a space, then the kind.
        report_.lines.push_back(line(latin(showDateTime(event.at)), kind));
    }
    showsyncreport();
}

void PlayerInformation::showuserinfo(Tuser& user) {
    // The caption is the display name, a space, the rank label and " Information".
    report_.caption = user.displayName;
    report_.caption += u' ';
    report_.caption += latin(rankCodeToLabel(user.rankCode));
    report_.caption += u" Information";
    std::vector<std::u16string>& lines = report_.lines;
    lines.clear();
    // The introduction comes first only when there is one. Two lines of a single space then
    // separate it from the dates.
    if (!user.introduction.empty()) lines.push_back(user.introduction);
    lines.insert(lines.end(), {u" ", u" "});
    lines.push_back(
        line(text(text::kRegisteredOn), latin(showDateTime(bytesToDateTime(user.registeredOn)))));
    lines.push_back(
        line(text(text::kLastLoginAt), latin(showDateTime(bytesToDateTime(user.lastLoginAt)))));
    lines.push_back(line(text(text::kLoginCount), decimal(user.loginCount)));
    lines.push_back(
        line(text(text::kAverageOnlineTime), latin(secondsToClock(user.averageOnlineTime))));
    lines.insert(lines.end(), {u"", u""});
    lines.push_back(line(text(text::kWins), decimal(user.wins)));
    lines.push_back(line(text(text::kLosses), decimal(user.losses)));
    // The rate from the wins and losses just shown, not from an older count.
    updatewinrate(user);
    // The rate line appears only when gameCount is non-zero.
    if (user.gameCount != 0) lines.push_back(line(text(text::kWinRate), latin(user.winRateText)));
    std::u16string index = decimal(user.promotionIndex);
    // A positive index gets a plus sign: 3 shows "+3", 0 shows "0" and -2 shows "-2".
    if (user.promotionIndex > 0) index.insert(index.begin(), u'+');
    lines.push_back(line(text(text::kPromotionIndex), index));
    // A ranking of 0 shows as "NA".
    lines.push_back(line(text(text::kRanking), user.ranking != 0 ? decimal(user.ranking) : u"NA"));
    lines.emplace_back();
    // After an empty line comes the info text, decoded from UTF-8 the way processQI stored it.
    lines.push_back(utf8ToWide(user.infoText));
    showsyncreport();
}

void PlayerInformation::showinfo(std::u16string_view text) {
    // Only the lines are replaced, so the caption of the last report stays.
    report_.lines = {std::u16string(text)};
    showsyncreport();
}

void PlayerInformation::showReport(std::u16string caption, std::vector<std::u16string> lines) {
    report_.caption = std::move(caption);
    report_.lines = std::move(lines);
    showsyncreport();
}

void PlayerInformation::showsyncreport() {
    // showReport is modal, and a frame handled meanwhile calls this again. showing_ makes that
    // call return, leaving the new content in report_. The busy flag keeps other modal pop-ups
    // from stacking and is cleared once the dialog closes.
    if (!dialog_ || showing_ || client_.dialogBusy()) return;
    showing_ = true;
    client_.setDialogBusy(true);
    dialog_->showReport(report_);
    client_.setDialogBusy(false);
    showing_ = false;
}

}  // namespace veld
