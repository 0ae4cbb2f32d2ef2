/*
 * Handles calls between players, the public broadcast, reports and moderator mutes through the
 * client. Outgoing calls and answers to incoming "UC" messages share one dialog model, call_,
 * which keeps its addressee list and memo from one use to the next. brocastToAll shows the modal
 * dialog again until a name is given, then refuses, warns or sends. Broadcasts arrive as "BB"
 * frames from the dispatcher and are shown as information boxes. Report and mute confirm with the
 * user before sending to the server, and broadcast, mute and clear return early below
 * kModeratorPrivilege.
 */
#include "talk/calls.h"

#include <algorithm>

#include "client/client.h"
#include "client/word_filter.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/players.h"
#include "wire/messages/talk.h"

namespace veld {

namespace {

constexpr std::uint16_t kMutedLevel = 3;
constexpr std::uint16_t kUnmutedLevel = 7;
// A report's reason takes this many bytes (code page 950).
constexpr std::size_t kReasonBytes = 10;

// Nothing to send: only spaces and control characters (line breaks).
bool isBlank(std::u16string_view text) {
    // Every code unit up to and including the space counts as blank, and all_of on an empty range
    // is true, so an empty memo is blank too.
    return std::ranges::all_of(text, [](char16_t c) { return c <= u' '; });
}

}  // namespace

Calls::Calls(Client& client, Dialogs& dialogs, Shell& shell, TalkDialogs& talkDialogs)
    : client_(client),
      dialogs_(dialogs),
      shell_(shell),
      talkDialogs_(talkDialogs),
      texts_(client.texts()) {
    client_.peerMessages().route(wire::Call::kCode, [this](const PeerMessage& m) { processUC(m); });
    client_.dispatcher().add(wire::BroadcastFrame::kCode,
                             [this](std::string_view frame, Link) { processBB(frame); });
}

std::u16string Calls::ownName() const {
    const UserRef& me = client_.players().myEntry();
    // Prefers the display name of the user's own list entry; before the user appears on the list,
    // the record's code page 950 name is converted.
    return me ? me->displayName : big5ToWide(client_.myRecord().name);
}

UserRef Calls::otherSelectedPlayer() const {
    const UserRef& user = client_.players().list().selectedUser();
    if (!user || user->uid == client_.myRecord().uid || user->userType == "D") return nullptr;
    return user;
}

void Calls::callCommand() {
    const UserRef user = otherSelectedPlayer();
    if (!user || !client_.gameServers().onLine()) return;
    bbcall(user->displayName);
}

void Calls::bbcall(std::u16string_view name) {
    // Checked before call_ is touched, so while a dialog is busy the previous memo and addressee
    // stay as they were.
    if (client_.dialogBusy()) return;
    call_.clearMemo();
    call_.address(std::u16string(name));
    call_.refuseEnabled = false;
    call_.caption = texts_.uiText(text::kCall);
    brocastToAll();
}

void Calls::brocastToAll() {
    if (client_.dialogBusy()) return;
    CallAnswer answer;
    std::u16string name;
    // Repeats until the user cancels or leaves a non-blank addressee. Example: with an empty name
    // and the memo "hi", the memo becomes "hi\r\n" followed by the enter-name prompt, and the
    // dialog opens again with that text.
    for (;;) {
        // The busy flag brackets the modal dialog, so incoming calls (processUC) and further
        // bbcall requests are dropped while it is open.
        client_.setDialogBusy(true);
        answer = talkDialogs_.showCall(call_);
        client_.setDialogBusy(false);
        if (answer == CallAnswer::Cancel) return;
        name = trimSpacesW(call_.addressee);
        if (!name.empty()) break;
        if (!call_.memo.empty() && !call_.memo.ends_with(u'\n')) call_.memo += u"\r\n";
        call_.memo += texts_.uiText(text::kEnterName);
    }
    const UserRef user = client_.players().findUserByName(wideToBig5(name));
    if (answer == CallAnswer::Refuse) {
        client_.friends().setbadfriend(user);
        return;
    }
    if (!user) {
        shell_.beep();
        dialogs_.showWarning(name + texts_.uiText(text::kNotOnLine));
        return;
    }
    if (isBlank(call_.memo)) return;
    if (processbadmsg(call_.memo, client_.myRecord().rawName, texts_, dialogs_, shell_)) return;
    client_.ptop(user->uid, client_.myRecord().uid, wire::Call{call_.memo}.encode());
}

void Calls::processUC(const PeerMessage& m) {
    const UserRef& sender = m.sender;
    // Players marked "X" are ignored outright, and a call that arrives while a dialog is busy is
    // dropped, not queued.
    if (sender->friendMark == "X" || client_.dialogBusy()) return;
    const auto call = wire::Call::tryDecode(m.content);
    if (!call) return;
    // Every accepted call is logged as an event, but only players marked "O" also get the beep and
    // the dialog.
    client_.addEvent(sender->displayName, big5ToWide(sender->rankText), call->text,
                     texts_.uiText(text::kCallEvent));
    if (sender->friendMark != "O") return;
    shell_.beep();
    call_.addressees = {sender->displayName};
    call_.addressee = sender->displayName;
    call_.refuseEnabled = true;
    call_.caption = sender->displayName + u" " + texts_.uiText(text::kCall) + u")))))";
    call_.memo = call->text;
    brocastToAll();
}

void Calls::publicBroadcastCommand() {
    if (client_.myRecord().privilege < kModeratorPrivilege) return;
    call_.caption = texts_.uiText(text::kBroadcast);
    call_.addressees = {u"All"};
    call_.addressee = u"All";
    call_.clearMemo();
    // Shown without the busy flag or the retry loop of brocastToAll; any answer but Send ends the
    // command.
    if (talkDialogs_.showCall(call_) != CallAnswer::Send) return;
    const wire::PublicBroadcast broadcast{call_.memo.substr(0, wire::PublicBroadcast::kMaxUnits)};
    if (broadcast.text.empty()) return;
    client_.ptoa(client_.myRecord().uid, broadcast.encode());
}

void Calls::processBB(std::string_view frame) {
    const auto broadcast = wire::BroadcastFrame::tryDecode(frameRest(frame, 3));
    if (!broadcast || broadcast->subCode() != wire::PublicBroadcast::kCode) return;
    const UserRef sender = client_.players().findUserByuid(broadcast->sender);
    const UserRef& me = client_.players().myEntry();
    // Senders missing from the player list are ignored, as are all broadcasts while the user's own
    // entry has play status "T".
    if (!sender || (me && me->playStatus == "T")) return;
    const auto text = wire::PublicBroadcast::tryDecode(broadcast->content);
    if (!text) return;
    dialogs_.showInformation(sender->displayName + texts_.uiText(text::kBroadcast) + u"\r\n\r\n" +
                             text->text);
}

void Calls::reportCommand() {
    if (!client_.gameServers().onLine()) return;
    std::u16string name;
    // The name box is refilled from the current selection on each pass, so a name typed before the
    // warning is replaced by the selection.
    for (;;) {
        std::string rawName;
        client_.players().selectedusername(rawName);
        report_.name = big5ToWide(rawName);
        if (!talkDialogs_.showReport(report_)) return;
        name = trimSpacesW(report_.name);
        if (!name.empty()) break;
        dialogs_.showWarning(texts_.uiText(text::kEnterPlayerName));
    }
    if (name == ownName()) {
        dialogs_.showWarning(texts_.uiText(text::kCannotReportSelf));
        return;
    }
    const std::string reason = wideToBig5(report_.reasonText());
    if (!dialogs_.confirm(texts_.uiText(text::kConfirmReport))) return;
    // The report goes to the server, with the reason padded to kReasonBytes.
    client_.sendToServer(wire::Report{wideToBig5(name), padRight(reason, kReasonBytes)}.encode());
}

void Calls::muteCommand(bool mute) {
    if (client_.myRecord().privilege < kModeratorPrivilege || !client_.players().userSelected())
        return;
    const UserRef user = otherSelectedPlayer();
    if (!user) return;
    const int question = mute ? text::kMuteQuestion : text::kUnmuteQuestion;
    if (!dialogs_.confirm(texts_.uiText(text::kConfirmSetPlayer) + user->displayName +
                          texts_.uiText(question)))
        return;
    // Two messages go out in order: the level change, then a report carrying the log text under
    // the target's raw name.
    client_.sendToServer(wire::LevelChange{user->uid, mute ? kMutedLevel : kUnmutedLevel}.encode());
    // Mute takes its log text from the text table; unmute uses a fixed text.
    const std::u16string log = mute ? texts_.uiText(text::kMute) : std::u16string(u"恢復發言");
    client_.sendToServer(wire::Report{user->rawName, wideToBig5(log)}.encode());
}

void Calls::clearChatRoomCommand() {
    if (client_.myRecord().privilege < kModeratorPrivilege) return;
    if (!dialogs_.confirm(texts_.uiText(text::kConfirmClearChatRoom))) return;
    client_.ptoa(client_.myRecord().uid, "CC");
}

}  // namespace veld
