/*
 * Keeps the lobby's player list in step with the joined game server. "W2" and "W3" frames append
 * whole batches of records, "W1" adds or refreshes one player, "WX" removes one and "VV" changes a
 * rank. "W3" also finds the own record (myEntry_): without it the client leaves the server, with
 * it the lobby pages are shown, the list is sorted by rank and the caption is set. The other
 * methods serve the lobby view: clicks and key presses enable observing, and there are selection
 * queries, the play-wish change sent to the server and the rank certificate. port_ may be null,
 * and every effect that needs it checks for that first.
 */
#include "client/players.h"

#include "client/client.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/language.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/players.h"

namespace veld {

namespace {

// Gives the code, its label and its numeric value together, so sorting and display agree.
void setRank(Tuser& user, std::uint8_t code) {
    user.rankCode = code;
    user.rankText = rankCodeToLabel(code);
    user.rankValue = rankCodeToValue(code);
}

// rawName keeps the server's padding and is what gets compared and sent back; name is trimmed, so
// an all-spaces name becomes empty.
void setName(Tuser& user, std::string_view rawName) {
    user.rawName = std::string(rawName);
    user.name = std::string(trimSpaces(rawName));
}

}  // namespace

Players::Players(Client& client, Dialogs& dialogs, Shell& shell, const TextTable& texts,
                 OwnRecord& myRecord)
    : client_(client), dialogs_(dialogs), shell_(shell), texts_(texts), myRecord_(myRecord) {}

void Players::registerHandlers(Dispatcher& dispatcher) {
    dispatcher.add("W1", [this](std::string_view frame, Link) { processW1(frame); });
    dispatcher.add("W2", [this](std::string_view frame, Link) { readPlayerRecords(frame); });
    dispatcher.add("W3", [this](std::string_view frame, Link) { processW3(frame); });
    dispatcher.add("WX", [this](std::string_view frame, Link) { processWX(frame); });
    dispatcher.add("VV", [this](std::string_view frame, Link) { processVV(frame); });
    client_.events().joinedServer.subscribe([this] { joinedServer(); });
    client_.events().leftServer.subscribe([this] { leftServer(); });
}

void Players::joinedServer() {
    list_.reset();
    // Both server events drop myEntry_, so no own record from an earlier server survives; "W3"
    // finds it again.
    myEntry_.reset();
}

void Players::leftServer() {
    list_.clearUsers();
    myEntry_.reset();
}

void Players::processW1(std::string_view frame) {
    const auto arrived = wire::PlayerArrived::tryDecode(frameRest(frame, 3));
    if (!arrived) return;
    const wire::PlayerRecord& record = arrived->player;
    UserRef user = list_.findUserByuid(record.uid);
    const bool known = user != nullptr;
    // A "W1" for a uid already listed updates that record in place, keeping its name, displayName
    // and ranking; only a new uid takes them from the frame.
    if (!known) {
        user = std::make_shared<Tuser>();
        user->uid = record.uid;
        setName(*user, record.name);
        user->displayName = big5ToWide(user->name);
        user->ranking = record.ranking;
    }
    user->ipAddress = bytesToAddress(record.address);
    setRank(*user, record.rankCode);
    user->userType = std::string(1, record.userType);
    user->pxCode = record.pxCode;
    decodepxcode(*user);
    // The record is shared, so the fields set after the append still reach the listed entry;
    // updateuser below refreshes its row.
    if (!known) list_.appendUser(user);

    user->playWish = std::string(1, record.playWish);
    user->langId = record.languageId;
    user->languageName = languageNameOfId(user->langId);
    user->wins = record.wins;
    user->losses = record.losses;
    updatewinrate(*user);
    // The server sends the promotion offset by 100: a value of 103 gives index 3.
    user->promotionIndex = record.promotion - 100;
    // A player who has just arrived is always shown as idle, whatever the record says;
    // readPlayerRecords instead takes the status from the record.
    user->playStatus = std::string("N");
    user->playStatusText = texts_.uiText(text::kStatusIdle);
    user->tagNumber = record.tagNumber;

    if (applyFriendMarks(*user, friendNames_, myRecord_.uid))
        client_.addEvent(user->displayName, big5ToWide(user->rankText), u"",
                         texts_.uiText(text::kFriendOnLine));
    list_.updateuser(user);
    // The arrival line goes to the status bar only while the lobby page is the active one.
    if (shell_.isPageActive(Page::Lobby)) {
        shell_.showStatus(client_.clock().longTimeOfDay() + u"  " +
                          big5ToWide(user->name + " " + user->rankText + "  ") +
                          texts_.uiText(text::kPlayerLoggedIn));
    }
    showTotalPlayer();
}

void Players::readPlayerRecords(std::string_view frame) {
    const auto part = wire::PlayerListPart::tryDecode(frameRest(frame, 3));
    if (!part) return;
    for (const wire::PlayerRecord& record : part->players) {
        auto user = std::make_shared<Tuser>();
        user->uid = record.uid;
        user->ipAddress = bytesToAddress(record.address);
        setName(*user, record.name);
        // The server ends a list early with a record whose name is all spaces.
        if (user->name.empty()) return;
        user->displayName = big5ToWide(user->name);
        setRank(*user, record.rankCode);
        user->userType = std::string(1, record.userType);
        user->playWish = std::string(1, record.playWish);
        user->playStatus = std::string(1, record.playStatus);
        user->playStatusText = translateplayStatus(user->playStatus, texts_);
        // The return value is ignored here, so a bulk list raises no friend-online events.
        applyFriendMarks(*user, friendNames_, myRecord_.uid);
        user->pxCode = record.pxCode;
        decodepxcode(*user);
        user->wins = record.wins;
        user->losses = record.losses;
        updatewinrate(*user);
        user->promotionIndex = record.promotion - 100;
        user->langId = record.languageId;
        user->ranking = record.ranking;
        user->tagNumber = record.tagNumber;
        user->languageName = languageNameOfId(user->langId);
        list_.appendUser(std::move(user));
    }
}

void Players::processW3(std::string_view frame) {
    // "W3" carries the same records as "W2"; it also closes the list, so the own record is looked
    // up only after reading them.
    readPlayerRecords(frame);
    myEntry_ = list_.findUserByuid(myRecord_.uid);
    if (!myEntry_) {
        client_.gameServers().exitGoServer();
        // Without an own record, the game server is left and none of the lobby setup below runs.
        return;
    }
    if (port_) port_->checkPlayWish(myEntry_->playWish);
    // Self-ranking is offered only while the own rank code is not yet established.
    if (!isEstablished(myEntry_->rankCode)) shell_.setCommandEnabled(Command::SelfRank, true);
    myEntry_->playStatus = std::string("N");
    myEntry_->playStatusText = texts_.uiText(text::kStatusIdle);
    if (port_) port_->hidePrivateChat(false);
    // A private chat partner kept from before no longer applies on this server.
    chatPartner_.reset();
    shell_.setPageVisible(Page::Lobby, true);
    shell_.setPageVisible(Page::StudyRoom, true);
    shell_.showPage(Page::Lobby);

    list_.setUserSortDirection(1);
    list_.showplayerlist();
    showTotalPlayer();
    // As if the rank column had been clicked: strongest first, the next click reverses.
    list_.sortByColumn(PlayerColumn::Rank);
    list_.setUserSortDirection(-1);

    shell_.setCommandVisible(Command::LobbyMenus, true);
    // Selects the own row and runs the click behaviour, so "observe" reflects the own player.
    locateuser(myEntry_);
    // For example: main caption, "--", login server name, the server text, "--", the game server's
    // name, "--", then the own display name.
    shell_.setMainCaption(texts_.uiText(text::kMainCaption) + u"--" +
                          client_.login().getservername() + texts_.uiText(text::kServer) + u"--" +
                          client_.gameServers().currentServerName() + u"--" +
                          myEntry_->displayName);
}

void Players::processWX(std::string_view frame) {
    const auto left = wire::PlayerLeft::tryDecode(frameRest(frame, 3));
    const UserRef user = left ? list_.findUserByuid(left->uid) : nullptr;
    // A frame that cannot be decoded, or a uid that is not listed, changes nothing.
    if (!user) return;
    if (user == chatPartner_) {
        // If the player who left is the private chat partner, the chat is hidden and the partner
        // cleared.
        if (port_) port_->hidePrivateChat(true);
        chatPartner_.reset();
    }
    // The games he plays hear of it while his record is still on the list.
    client_.events().playerLeft.notify(*user);
    list_.removeUser(user);
    showTotalPlayer();
}

void Players::processVV(std::string_view frame) {
    const auto change = wire::RankChanged::tryDecode(frameRest(frame, 3));
    const UserRef user = change ? list_.findUserByuid(change->uid) : nullptr;
    if (!user) return;
    const std::uint8_t code = change->rankCode;
    // This comparison must come before rankCode is overwritten, since it compares the new code
    // against the old.
    const bool promoted = isStronger(code, user->rankCode);
    user->rankCode = code;
    user->rankText = rankCodeToText(code);
    user->rankValue = rankCodeToValue(code);
    list_.updateuser(user);
    // The certificate and the applause are only for the own record, only on a promotion, and only
    // when userType is not "D".
    if (promoted && user->uid == myRecord_.uid && user->userType != "D") {
        rankingpopup(user->rawName, user->rankText, texts_.uiText(text::kCertificateRankReached));
        client_.sounds().play(Sound::Applaud);
    }
}

void Players::playerClicked() {
    if (!list_.rowClicked()) return;
    const UserRef& user = list_.selectedUser();
    if (!user) return;
    // Without a lookup, or when it returns false for the player's rawName, observing is disabled.
    if (port_) port_->setObserveEnabled(gameOfPlayer_ && gameOfPlayer_(user->rawName));
}

void Players::playerKeyPressed(char16_t key) {
    if (list_.keySearch(key)) playerClicked();
}

void Players::locateuser(const UserRef& user) {
    if (list_.locateuser(user)) playerClicked();
}

void Players::showTotalPlayer() {
    if (!port_) return;
    // With 42 rows this reads the translated label followed by ":42".
    port_->setPlayerTotal(texts_.uiText(text::kPlayersOnLine) + u":" +
                          big5ToWide(std::to_string(list_.rows().size())));
}

bool Players::userSelected() {
    const UserRef& user = list_.selectedUser();
    // A selected player whose status is "X" counts as no selection.
    if (user && user->playStatus != "X") return true;
    client_.sounds().play(Sound::Error);
    dialogs_.showWarning(texts_.uiText(text::kSelectPlayer));
    return false;
}

void Players::selectedusername(std::string& out) const {
    if (shell_.isPageActive(Page::Lobby) && list_.selectedUser())
        out = list_.selectedUser()->rawName;
}

std::string Players::queryusername() {
    if (!port_) return {};
    const UserRef& user = list_.selectedUser();
    const std::optional<std::u16string> answer =
        port_->inputBox(u"", u"Name", user ? big5ToWide(user->rawName) : std::u16string());
    if (!answer || answer->empty()) return {};
    // The Big5 text is padded on the right to 10 bytes, so "abc" comes back 10 bytes long.
    return padRight(wideToBig5(*answer), 10);
}

void Players::choosePlayWish(std::string_view marker) {
    // Nothing is sent without an own record, for a marker that is not exactly one character, or
    // for an unchanged wish.
    if (!myEntry_ || marker.size() != 1 || myEntry_->playWish == marker) return;
    myEntry_->playWish = std::string(marker);
    // The local record changes before the server is told; no reply is waited for.
    client_.sendToServer(wire::PlayWishChange{myEntry_->uid, marker[0]}.encode());
}

void Players::rankingpopup(std::string_view rawName, std::string_view rankText,
                           std::u16string_view prefix) {
    if (!port_) return;
    const auto& server = client_.gameServers().currentServer();
    // The last line ends with the current server's description decoded from hex; it is empty when
    // there is no current server.
    const std::u16string head = server ? hexToWide(server->extraData) : std::u16string();
    port_->showCertificate({big5ToWide(rawName), u"", texts_.uiText(text::kCertificateDiligence),
                            std::u16string(prefix) + big5ToWide(rankText),
                            texts_.uiText(text::kCertificateAwarded), u"",
                            texts_.uiText(text::kCertificatePresident) + u" " + head});
}

}  // namespace veld
