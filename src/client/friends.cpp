/*
 * Keeps the friend and blocked name lists, which live in the Players' FriendNames, in step with
 * the marks ("O", "X") shown on player rows. The lists arrive from the community server as "QF"
 * and "QX" replies and are emptied at each accepted login. The popup commands and incoming friend
 * requests change them and set listsChanged_. saveLists writes both back, but only while both were
 * loaded on the community connection that is still up; the disconnected listener clears those
 * loaded flags when that link goes down.
 */
#include "client/friends.h"

#include <algorithm>

#include "client/client.h"
#include "protocol/frame_fields.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/friends.h"
#include "wire/messages/peer.h"

namespace veld {

namespace {

bool contains(const std::vector<std::u16string>& names, const std::u16string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Removes every copy of the name; true when there was one.
bool removeName(std::vector<std::u16string>& names, const std::u16string& name) {
    return std::erase(names, name) > 0;
}

}  // namespace

// For example, u"a\r\n\r\nb\r\n" gives {"a", "b"}: the empty line between them is dropped, and the
// trailing CR LF leaves an empty rest that ends the loop.
std::vector<std::u16string> splitNameLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find(u"\r\n");
        const std::u16string_view line = text.substr(0, end);
        if (!line.empty()) lines.emplace_back(line);
        if (end == std::u16string_view::npos) break;
        // The line and its CR LF are skipped together (two units), so the next search starts just
        // after them.
        text.remove_prefix(end + 2);
    }
    return lines;
}

std::u16string joinNameLines(const std::vector<std::u16string>& names) {
    std::u16string text;
    for (const auto& name : names) {
        // A separator goes in only after some text exists, so {"a", "b"} gives "a\r\nb"; an empty
        // first name adds none.
        if (!text.empty()) text += u"\r\n";
        text += name;
    }
    return text;
}

Friends::Friends(Client& client, Players& players, Net& net, Dialogs& dialogs,
                 const TextTable& texts, OwnRecord& myRecord)
    : client_(client),
      players_(players),
      net_(net),
      dialogs_(dialogs),
      texts_(texts),
      myRecord_(myRecord) {}

void Friends::registerHandlers(Dispatcher& dispatcher) {
    dispatcher.add("QF", [this](std::string_view frame, Link link) { processQF(frame, link); });
    dispatcher.add("QX", [this](std::string_view frame, Link link) { processQX(frame, link); });
    client_.events().loggedIn.subscribe([this] { startLogin(); });
    client_.events().disconnected.subscribe([this](Link link) {
        // A new community connection is not logged in, so the lists must not be stored on it until
        // they are loaded again.
        if (link == Link::Community) friendsLoaded_ = blockedLoaded_ = false;
    });
}

void Friends::processQF(std::string_view frame, Link link) {
    if (link != Link::Community) return;
    const auto reply = wire::NameListReply::tryDecode(frameRest(frame, 3));
    // A frame that does not decode leaves both the list and its loaded flag as they were.
    if (!reply) return;
    players_.friendNames().friendNames = splitNameLines(unitsToWide(reply->units));
    friendsLoaded_ = true;
}

void Friends::processQX(std::string_view frame, Link link) {
    if (link != Link::Community) return;
    const auto reply = wire::NameListReply::tryDecode(frameRest(frame, 3));
    if (!reply) return;
    players_.friendNames().blockedNames = splitNameLines(unitsToWide(reply->units));
    blockedLoaded_ = true;
}

bool Friends::isMe(const UserRef& user) const {
    // The own player matches either as the same shared entry or by the uid the server gave.
    return user == players_.myEntry() || user->uid == myRecord_.uid;
}

void Friends::refreshRow(const UserRef& user) {
    // The row is only refreshed when the uid lookup finds this very object, and a stale record of
    // a lost list is left alone.
    if (players_.findUserByuid(user->uid) == user) players_.list().updateuser(user);
}

void Friends::setfriend(const UserRef& user) {
    if (!user || isMe(user)) return;
    FriendNames& names = players_.friendNames();
    // The name leaves the blocked list first, so it is never kept on both lists.
    removeName(names.blockedNames, user->displayName);
    if (!contains(names.friendNames, user->displayName))
        names.friendNames.push_back(user->displayName);
    user->friendMark = std::string(1, 'O');
    refreshRow(user);
    // Set even when the player already was a friend, so saveLists then sends both lists again.
    listsChanged_ = true;
}

void Friends::setbadfriend(const UserRef& user) {
    if (!user || isMe(user)) return;
    FriendNames& names = players_.friendNames();
    removeName(names.friendNames, user->displayName);
    if (!contains(names.blockedNames, user->displayName))
        names.blockedNames.push_back(user->displayName);
    // Also when the name was on both lists and the player arrived marked as a friend.
    if (user->friendMark != "X") {
        // The row is refreshed only when the mark really changes.
        user->friendMark = std::string(1, 'X');
        refreshRow(user);
    }
    listsChanged_ = true;
}

void Friends::addFriendCommand() {
    if (players_.userSelected()) setfriend(players_.list().selectedUser());
}

void Friends::blockCommand() {
    if (players_.userSelected()) setbadfriend(players_.list().selectedUser());
}

void Friends::removeFriendCommand() {
    if (!players_.userSelected()) return;
    const UserRef user = players_.list().selectedUser();
    if (isMe(user) || user->friendMark != "O") return;
    // The mark goes even when the name is missing from the list (a list loaded after the
    // mark was shown): otherwise nothing could ever clear it.
    removeName(players_.friendNames().friendNames, user->displayName);
    user->friendMark.clear();
    refreshRow(user);
    listsChanged_ = true;
}

void Friends::unblockCommand() {
    if (!players_.userSelected()) return;
    const UserRef user = players_.list().selectedUser();
    // listsChanged_ is set only if the name was on the list or the mark below changes.
    if (removeName(players_.friendNames().blockedNames, user->displayName)) listsChanged_ = true;
    // A friend's "O" stays, while any other mark, such as "X", is cleared.
    if (user->friendMark != "O") {
        user->friendMark.clear();
        refreshRow(user);
        listsChanged_ = true;
    }
}

void Friends::inviteFriendCommand() {
    if (!players_.userSelected()) return;
    const UserRef user = players_.list().selectedUser();
    const UserRef& me = players_.myEntry();
    // A temporary account, a dummy ("D") on either side, or the own player sends nothing.
    if (myRecord_.isTemporaryAccount() || isMe(user) || user->userType == "D" ||
        (me && me->userType == "D"))
        return;
    client_.ptop(user->uid, myRecord_.uid, "FF");
}

void Friends::processFF(const UserRef& sender) {
    // A blocked sender or oneself gets neither the question nor any answer.
    if (!sender || isMe(sender) || sender->friendMark == "X") return;
    const bool yes = dialogs_.confirm(sender->displayName + texts_.uiText(text::kAsksToBeFriend));
    // The box is modal: the game link may have been lost meanwhile, taking the player list
    // with it. The user's Yes still makes him a friend, but there is no row to show and nobody
    // to answer.
    const bool stillHere = players_.findUserByuid(sender->uid) == sender;
    if (yes) {
        setfriend(sender);
        // Without a row there is nobody to select or to tell, but the sender still stays on the
        // friend list.
        if (!stillHere) return;
        players_.locateuser(sender);
        client_.ptop(sender->uid, myRecord_.uid,
                     wire::PeerNotice{wideToUnits(texts_.uiText(text::kMadeYouFriend))}.encode());
    } else if (stillHere) {
        client_.ptop(sender->uid, myRecord_.uid,
                     wire::PeerNotice{wideToUnits(texts_.uiText(text::kDeclinedFriend))}.encode());
    }
}

void Friends::startLogin() {
    // Both lists are emptied and not yet loaded, so saveLists sends nothing until this account's
    // own "QF" and "QX" have arrived.
    players_.friendNames() = FriendNames{};
    listsChanged_ = false;
    friendsLoaded_ = false;
    blockedLoaded_ = false;
}

void Friends::saveLists() {
    if (!listsChanged_ || myRecord_.isTemporaryAccount()) return;
    // Without both lists loaded on the connection that is up now, nothing is sent and
    // listsChanged_ stays set for a later call.
    if (!friendsLoaded_ || !blockedLoaded_ || !net_.isConnected(Link::Community)) return;
    const FriendNames& names = players_.friendNames();
    client_.sendToCom(wire::NameListStore{wire::NameListKind::Friends,
                                          wideToUnits(joinNameLines(names.friendNames))}
                          .encode());
    client_.sendToCom(wire::NameListStore{wire::NameListKind::Blocked,
                                          wideToUnits(joinNameLines(names.blockedNames))}
                          .encode());
    // The flag is cleared only once both stores are queued, friends before blocked.
    listsChanged_ = false;
}

}  // namespace veld
