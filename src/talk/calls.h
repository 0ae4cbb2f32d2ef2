// Calls between players ("呼叫", peer "UC"), the public broadcast ("公開廣播", "BB" "XB"), reports
// about a player ("通報", "RX") and the administrators' moderation ("禁止發言", "恢復發言",
// "清除聊天室"). The call dialog and the report dialog keep their contents from one use to the
// next in the models here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/peer_messages.h"
#include "ports/ports.h"
#include "talk/talk_ports.h"

namespace veld {

class Client;
class TextTable;

// Broadcasts and moderation need at least this privilege.
inline constexpr std::uint16_t kModeratorPrivilege = 10;

class Calls {
  public:
    // Routes "UC" on the client's peer messages and handles "BB"; one per client.
    Calls(Client& client, Dialogs& dialogs, Shell& shell, TalkDialogs& talkDialogs);
    Calls(const Calls&) = delete;
    Calls& operator=(const Calls&) = delete;

    // "呼叫": calls the lobby's selected player (not the user, not a dummy) while the game
    // server is connected.
    void callCommand();
    // The call dialog addressed to the name, for an outgoing call. Nothing while a dialog that
    // must not stack is up.
    void bbcall(std::u16string_view name);
    // "公開廣播": the dialog as "廣播" to "All"; its text goes to every player ("XB").
    void publicBroadcastCommand();
    // "BB": a public broadcast of a player on the list is shown, except while the user teaches.
    void processBB(std::string_view frame);

    // "通報": the report dialog with the selected player's name when the lobby is in front.
    void reportCommand();
    // "禁止發言" (mute) and "恢復發言": after a confirmation the server sets the selected
    // player's privilege ("PC6" 3 or 7) and logs it ("RX").
    void muteCommand(bool mute);
    // "清除聊天室": after a confirmation, "CC" to every player.
    void clearChatRoomCommand();

    const CallDialogModel& callDialog() const { return call_; }
    const ReportDialogModel& reportDialog() const { return report_; }

  private:
    void processUC(const PeerMessage& m);
    // Shows the call dialog and carries out its answer.
    void brocastToAll();
    // The selected player when he may be acted on: not the user, not a dummy.
    UserRef otherSelectedPlayer() const;
    std::u16string ownName() const;

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    TalkDialogs& talkDialogs_;
    const TextTable& texts_;
    CallDialogModel call_;
    ReportDialogModel report_;
};

}  // namespace veld
