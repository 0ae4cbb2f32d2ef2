/*
 * Runs the private chat handshake and the exchange of lines between the user and one other player.
 * The asker records the uid in asked_ and sends step 1; the other side confirms, remembers the
 * asker in accepted_ and sends step 2; the asker opens its panel on step 2 and answers with step
 * 3, on which the other side opens too. Lines go out as chat lines in the user's colour and are
 * echoed locally, and step 0 from the partner closes the panel. Without an attached panel,
 * messages still travel but nothing is shown.
 */
#include "talk/private_chat.h"

#include "client/client.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/peer.h"
#include "wire/messages/talk.h"

namespace veld {

namespace {

std::string chatStep(char step) {
    return wire::ChatControl{step}.encode();
}

}  // namespace

PrivateChat::PrivateChat(Client& client, Dialogs& dialogs, Shell& shell, TalkDialogs& talkDialogs,
                         PhraseList& phrases, EditorOpener openEditor)
    : client_(client),
      dialogs_(dialogs),
      shell_(shell),
      talkDialogs_(talkDialogs),
      phrases_(phrases),
      texts_(client.texts()),
      openEditor_(std::move(openEditor)) {
    PeerMessages& peers = client_.peerMessages();
    peers.route("C1", [this](const PeerMessage& m) { processC1(m); });
    peers.route("C2", [this](const PeerMessage& m) { processC2(m); });
    peers.route("C3", [this](const PeerMessage& m) { processC3(m); });
    peers.route("C0", [this](const PeerMessage& m) { processC0(m); });
    peers.route(wire::ChatLine::kCode, [this](const PeerMessage& m) { processHJ(m); });
    peers.route("GY", [this](const PeerMessage& m) { processGY(m); });
    // The uids of another server name other players.
    client_.events().joinedServer.subscribe([this] {
        // Pending requests are dropped so that a uid from the old server cannot match a different
        // player's step 2 or 3.
        asked_.clear();
        accepted_.reset();
    });
}

void PrivateChat::send(const UserRef& to, std::string_view content) {
    client_.ptop(to->uid, client_.myRecord().uid, content);
}

std::u16string PrivateChat::ownName() const {
    const UserRef& me = client_.players().myEntry();
    return me ? me->displayName : big5ToWide(client_.myRecord().name);
}

void PrivateChat::chatCommand() {
    Players& players = client_.players();
    if (!players.userSelected() || panelShown()) return;
    const UserRef user = players.list().selectedUser();
    const UserRef& me = players.myEntry();
    // selectedUser is dereferenced only after userSelected returned true.
    if (user->uid == client_.myRecord().uid || user->userType == "D") return;
    if (user->playStatus == "T" || (me && me->playStatus == "T")) return;
    asked_.insert(user->uid);
    send(user, chatStep('1'));
    client_.sounds().play(Sound::Click);
}

void PrivateChat::processC1(const PeerMessage& m) {
    // Requests from players not marked "O", or while the panel is shown, get no answer at all.
    if (m.sender->friendMark != "O" || panelShown()) return;
    const UserRef sender = m.sender;
    if (!dialogs_.confirm(sender->displayName + texts_.uiText(text::kAsksToChat))) {
        send(
            sender,
            wire::PeerRefusal{wideToUnits(ownName() + texts_.uiText(text::kRefusesChat))}.encode());
        return;
    }
    // Frames kept arriving while the box was open: he may have left meanwhile.
    if (client_.players().findUserByuid(sender->uid) != sender) {
        dialogs_.showWarning(sender->displayName + texts_.uiText(text::kHasGoneOffLine));
        return;
    }
    // Only the latest accepted sender is kept; a later acceptance replaces it, so only that
    // player's step 3 opens the panel.
    accepted_ = sender->uid;
    send(sender, chatStep('2'));
}

void PrivateChat::processC2(const PeerMessage& m) {
    // The uid is removed before opening, so a repeated step 2 from the same player is ignored.
    if (panelShown() || !asked_.contains(m.sender->uid)) return;
    asked_.erase(m.sender->uid);
    client_.sounds().play(Sound::Click);
    open(m.sender);
    send(m.sender, chatStep('3'));
}

void PrivateChat::processC3(const PeerMessage& m) {
    if (accepted_ != m.sender->uid) return;
    accepted_.reset();
    open(m.sender);
}

void PrivateChat::processC0(const PeerMessage& m) {
    // Step 0 from anyone but the current partner is ignored.
    if (client_.players().chatPartner() != m.sender) return;
    client_.sounds().play(Sound::Click);
    close();
}

void PrivateChat::processHJ(const PeerMessage& m) {
    const auto line = wire::ChatLine::tryDecode(m.content);
    if (line) showwideperchatmsg(line->colour, m.sender->displayName + u"> " + line->text);
}

void PrivateChat::processGY(const PeerMessage& m) {
    shell_.beep();
    // The body is not decoded as a chat line; it is read as code page 950 and shown in red after a
    // beep.
    showwideperchatmsg(kRed, m.sender->displayName + u">" + big5ToWide(m.body));
}

void PrivateChat::open(const UserRef& partner) {
    // The partner is set even without a panel, so sendLine can still send.
    client_.players().setChatPartner(partner);
    if (panel_) {
        panel_->show();
        panel_->clearPane();
        panel_->focusInput();
    }
    client_.players().locateuser(partner);
}

void PrivateChat::close() {
    client_.players().setChatPartner(nullptr);
    if (!panel_) return;
    panel_->clearPane();
    panel_->hide();
}

void PrivateChat::endChatCommand() {
    // The partner is told only when one is set; the local close happens in any case.
    if (const UserRef& partner = client_.players().chatPartner()) send(partner, chatStep('0'));
    client_.sounds().play(Sound::Click);
    close();
}

void PrivateChat::sendLine(std::u16string_view text) {
    // The edit item is checked before the partner, so it opens the editor even with no chat going
    // on.
    if (phrases_.isEditItem(text)) {
        openEditor_(phrases_.editText(), PhraseList::kHint);
        return;
    }
    const UserRef partner = client_.players().chatPartner();
    if (!partner) {
        if (panel_) panel_->hide();
        return;
    }
    // An empty text neither sends nor clears the input.
    if (text.empty()) return;
    send(partner, wire::ChatLine{chatColour_, std::u16string(text)}.encode());
    showwideperchatmsg(chatColour_, ownName() + u"> " + std::u16string(text));
    if (!panel_) return;
    panel_->clearInput();
    panel_->focusInput();
}

void PrivateChat::showwideperchatmsg(std::uint32_t colour, std::u16string_view text) {
    if (panel_) panel_->appendLine(colour, text);
}

std::uint32_t PrivateChat::readableColour(std::uint32_t colour) {
    constexpr std::uint32_t kYellow = 0x00FFFF, kYellowGreen = 0x00FF80, kGreen = 0x00FF00;
    // Example: 0x00FF00 returns 0; any colour other than the three listed is returned unchanged.
    return colour == kYellow || colour == kYellowGreen || colour == kGreen ? 0 : colour;
}

void PrivateChat::colourCommand() {
    if (const auto colour = talkDialogs_.chooseColour(chatColour_))
        chatColour_ = readableColour(*colour);
}

}  // namespace veld
