// The private chat between two players of the joined game server, shown in the panel at the top
// of the lobby's player list: asking ("C1"), accepting ("C2"), confirming ("C3"), the lines
// ("HJ", and the red lines "GY") and the end ("C0"). The chat also ends when the partner leaves
// the server and when the lobby is entered again; the player list sees to those.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "client/peer_messages.h"
#include "ports/ports.h"
#include "talk/phrase_list.h"
#include "talk/talk_ports.h"

namespace veld {

class Client;
class TextTable;

class PrivateChat {
  public:
    // Which key sends the input's text: the settings' radio items "按Enter時送出整句" and
    // "按Ctrl + Enter時送出整句".
    enum class SendKey { Enter, CtrlEnter };
    // Opens the phrase list on the editor page: its text and the editor's hint.
    using EditorOpener = std::function<void(std::u16string_view text, std::string_view hint)>;

    static constexpr std::uint32_t kRed = 0x0000FF;

    // Routes "C0"–"C3", "HJ" and "GY" on the client's peer messages; one per client.
    PrivateChat(Client& client, Dialogs& dialogs, Shell& shell, TalkDialogs& talkDialogs,
                PhraseList& phrases, EditorOpener openEditor);
    PrivateChat(const PrivateChat&) = delete;
    PrivateChat& operator=(const PrivateChat&) = delete;

    // The lobby's chat panel; until one is attached the panel counts as hidden and shows nothing.
    void setPanel(ChatPanel* panel) { panel_ = panel; }

    // "聊天": asks the selected player for a chat, unless the panel is open, the player is the
    // user or a dummy, or either of them is teaching.
    void chatCommand();
    // "結束聊天": the partner is told, the panel closes.
    void endChatCommand();
    // The input's text sent by the send key or by picking a phrase. "編輯" opens the phrase list
    // instead; without a partner the panel closes and nothing is sent.
    void sendLine(std::u16string_view text);
    // True when this key (with Ctrl held or not) sends the input's text.
    bool sendsOnEnter(bool ctrl) const { return ctrl == (sendKey_ == SendKey::CtrlEnter); }
    SendKey sendKey() const { return sendKey_; }
    void setSendKey(SendKey key) { sendKey_ = key; }

    // "文字顏色": the colour chosen becomes the colour of the user's lines; yellow, yellow green
    // and green, which cannot be read on the pane, become black.
    void colourCommand();
    std::uint32_t chatColour() const { return chatColour_; }
    static std::uint32_t readableColour(std::uint32_t colour);

    // Appends one line to the pane in the colour.
    void showwideperchatmsg(std::uint32_t colour, std::u16string_view text);

  private:
    void processC1(const PeerMessage& m);
    void processC2(const PeerMessage& m);
    void processC3(const PeerMessage& m);
    void processC0(const PeerMessage& m);
    void processHJ(const PeerMessage& m);
    void processGY(const PeerMessage& m);
    // The chat with the player is open: the panel shows an empty pane, his row is selected.
    void open(const UserRef& partner);
    void close();
    bool panelShown() const { return panel_ && panel_->isShown(); }
    void send(const UserRef& to, std::string_view content);
    std::u16string ownName() const;

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    TalkDialogs& talkDialogs_;
    PhraseList& phrases_;
    const TextTable& texts_;
    EditorOpener openEditor_;
    ChatPanel* panel_ = nullptr;
    std::uint32_t chatColour_ = 0;
    SendKey sendKey_ = SendKey::Enter;
    // The players asked for a chat ("C1" sent) and the one whose request was accepted ("C2"
    // sent): only they may open the panel with "C2" and "C3".
    std::set<std::uint16_t> asked_;
    std::optional<std::uint16_t> accepted_;
};

}  // namespace veld
