/*
 * Carries the peer exchange that agrees on a game: a request (FG) asks the other player to open
 * his invitation dialog, a proposal (GF) carries terms, and the addressee's acceptance goes to the
 * server. The constructor routes both peer codes to processFG and processGF and re-enables pairing
 * on joining a server. The player-list commands check the selected player's state and willingness
 * before sending a request or opening the dialog. matchgamedlg repeats proposeOnce while it
 * rejects the chosen terms, and after every modal step stillHere confirms the other player is the
 * same entry and still present.
 */
#include "play/invitations.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <random>

#include "client/client.h"
#include "play/invitation_dialogs.h"
#include "play/valid_game.h"
#include "protocol/codepage.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/invitations.h"
#include "wire/messages/peer.h"

namespace veld {

namespace {

// Upper bound on the handicap fillInvitation proposes; the dialog's own list reaches 25 stones.
constexpr int kLargestHandicap = 12;

std::u16string decimal(int n) {
    return utf8ToWide(std::to_string(n));
}

// Why a player's willingness refuses a game with the local player: the text row of the warning
// shown after his name; nullopt when it allows the game. `him` is asked, `me` asks.
std::optional<int> wishRefusal(const Tuser& him, const Tuser& me) {
    // Each wish mark has its own test of the rank difference; any other mark, such as "-", lets
    // the game through here.
    const int d = levelDifference(him.rankValue, me.rankValue);
    const std::string& wish = him.playWish;
    if (wish == "=" && d != 0) return text::kPlaysEvenGamesOnly;
    if (wish == ">" && d >= 0) return text::kPlaysStrongerOnly;
    if (wish == "<" && d <= 0) return text::kPlaysWeakerOnly;
    // Valid games only: the ranks close and the asker's established (his own alone is not
    // enough).
    if (wish == "+" && (std::abs(d) > kMaxRatedRankGap || !isEstablished(me.rankCode)))
        return text::kPlaysValidGamesOnly;
    return std::nullopt;
}

}  // namespace

Invitations::Invitations(Client& client, Dialogs& dialogs, Shell& shell, CoinToss coin)
    : client_(client),
      dialogs_(dialogs),
      shell_(shell),
      texts_(client.texts()),
      coin_(std::move(coin)) {
    PeerMessages& peers = client_.peerMessages();
    peers.route(wire::GameRequest::kCode, [this](const PeerMessage& m) { processFG(m); });
    peers.route(wire::GameProposal::kCode, [this](const PeerMessage& m) { processGF(m); });
    // A new server has no request of the user's waiting.
    client_.events().joinedServer.subscribe(
        [this] { shell_.setCommandEnabled(Command::Pairing, true); });
}

Invitations::CoinToss Invitations::fairCoin() {
    // The engine is shared by the returned function and all its copies, so they draw from one
    // sequence seeded once from random_device.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::bernoulli_distribution(0.5)(*engine); };
}

bool Invitations::isMe(const Tuser& user) const {
    // Either a matching uid or the very object of the user's own list entry counts as the user.
    return user.uid == client_.myRecord().uid || &user == client_.players().myEntry().get();
}

bool Invitations::stillHere(const UserRef& user) const {
    // The uid must still resolve to this very entry, so a player who left and came back under a
    // new entry is not still here; status "X" also counts as gone.
    return client_.players().findUserByuid(user->uid) == user && user->playStatus != "X";
}

void Invitations::warnAbout(const Tuser& user, int row) {
    dialogs_.showWarning(user.displayName + texts_.uiText(row));
}

void Invitations::refuse(const UserRef& user, int row) {
    client_.ptop(user->uid, client_.myRecord().uid,
                 wire::PeerRefusal{wideToUnits(texts_.uiText(row))}.encode());
}

int Invitations::mynumberofplay() const {
    const Rooms& rooms = client_.rooms();
    int playing = 0;
    // Teaching rooms ("T") and finished games do not count toward kMaxSimultaneousGames.
    for (int i = 0; i < rooms.windowCount(Room::Game); ++i) {
        const GoBrowser* window = rooms.windowAt(Room::Game, i);
        if (window->role != Role::Finished && window->online.roomLetter != "T") ++playing;
    }
    return playing;
}

void Invitations::playerDoubleClicked() {
    const UserRef him = client_.players().list().selectedUser();
    const UserRef me = client_.players().myEntry();
    // These cases end silently; the later ones explain themselves with a warning after the
    // player's name.
    if (!him || !me || him->playStatus == "X" || me->playStatus == "T" || him->userType == "D" ||
        isMe(*him))
        return;
    if (him->playWish == "X" || him->playStatus == "T")
        return warnAbout(*him, text::kAcceptsNoGames);
    if (him->friendMark == "X") return warnAbout(*him, text::kContactRefused);
    // This path checks the limit; gameRequestCommand sends its request without this check.
    if (mynumberofplay() >= kMaxSimultaneousGames) {
        dialogs_.showWarning(texts_.uiText(text::kAtMostSimultaneous) +
                             decimal(kMaxSimultaneousGames) + texts_.uiText(text::kGamesSuffix));
        return;
    }
    if (const auto row = wishRefusal(*him, *me)) return warnAbout(*him, *row);
    matchgamedlg(him);
}

void Invitations::gameRequestCommand() {
    const UserRef him = client_.players().list().selectedUser();
    const UserRef me = client_.players().myEntry();
    // The same conditions as a double click, but all silent; only the willingness test warns.
    if (!him || !me || him->playStatus == "X" || me->playStatus == "T" || him->userType == "D" ||
        isMe(*him) || him->playWish == "X" || him->playStatus == "T" || him->friendMark == "X")
        return;
    if (const auto row = wishRefusal(*him, *me)) return warnAbout(*him, *row);
    // Only a request goes out; the other side answers through processFG by opening its own
    // invitation dialog.
    client_.ptop(him->uid, client_.myRecord().uid, wire::GameRequest{}.encode());
    shell_.showStatus(u" " + texts_.uiText(text::kInvites) + u" " + him->displayName + u" " +
                      big5ToWide(him->rankText) + u"  " + texts_.uiText(text::kGameWord));
}

void Invitations::pairingCommand(bool rated) {
    client_.sounds().play(Sound::Click);
    client_.sendToServer(wire::PairingRequest{rated}.encode());
    // Until the user is idle again ("PC" "2" "N"): one request waits at a time.
    shell_.setCommandEnabled(Command::Pairing, false);
}

void Invitations::processFG(const PeerMessage& m) {
    const UserRef requester = m.sender;
    // Requests from the user himself or from a player whose contact he refused are dropped without
    // an answer.
    if (isMe(*requester) || requester->friendMark == "X") return;
    const bool yes = dialogs_.confirm(requester->displayName + texts_.uiText(text::kAsksForGame));
    // The box is modal: whoever left meanwhile gets neither a proposal nor an answer.
    if (!stillHere(requester)) return;
    if (yes) {
        // Agreeing makes the user the proposer: the requester receives the terms as a GF proposal.
        matchgamedlg(requester);
    } else {
        client_.ptop(
            requester->uid, client_.myRecord().uid,
            wire::PeerNotice{wideToUnits(texts_.uiText(text::kCannotPlayYouNow))}.encode());
    }
}

void Invitations::matchgamedlg(const UserRef& opponent) {
    const UserRef me = client_.players().myEntry();
    if (!opponent || !me || isMe(*opponent)) return;
    // proposeOnce returns true to reopen the dialog after a warning about the terms; each round
    // builds a new model, so the dialog comes back with the computed defaults rather than the
    // rejected entries.
    while (proposeOnce(opponent, *me)) {
    }
}

void Invitations::fillInvitation(InviteGameDialogModel& model, const Tuser& opponent,
                                 const Tuser& me) {
    // Validity is judged for an even game on 19; it sets the background and the preselected game
    // type.
    model.setvalid(isavalidgame(me, opponent, 0, 19));
    const bool anyUnrated =
        opponent.rankValue == kUnratedRankValue || me.rankValue == kUnratedRankValue;
    const int d = levelDifference(opponent.rankValue, me.rankValue);
    const int a = std::abs(d);
    // The stronger player takes white; between equals the coin decides.
    model.opponentBlack = d < 0 || (d == 0 && coin_());
    // The colours can be swapped only when a player is unrated; otherwise the rank order fixes
    // them.
    model.coloursEnabled = anyUnrated;
    model.handicapEnabled = true;
    // Komi is editable when a player is unrated or the gap exceeds kMaxRatedRankGap.
    model.komiEnabled = anyUnrated || a > kMaxRatedRankGap;
    // Gaps below 4 propose no handicap; otherwise a / 2 stones, capped at 12, at list index stones
    // - 1: a = 7 gives 3 stones, index 2, "讓3子"; a = 30 gives index 11, "讓12子".
    model.handicap = InviteGameDialogModel::handicapItems()[static_cast<std::size_t>(
        a < 4 ? 0 : std::min(a / 2, kLargestHandicap) - 1)];
    // a = 0 gives 6.5, a = 1 gives 3.5, any larger gap 0.5.
    model.komiItem = a == 0   ? InviteGameDialogModel::kEvenKomiItem
                     : a == 1 ? InviteGameDialogModel::kOneRankKomiItem
                              : InviteGameDialogModel::kHalfPointKomiItem;
    model.opponentName = big5ToWide(opponent.rawName);
    model.publicGame = true;
}

bool Invitations::proposeOnce(const UserRef& opponent, const Tuser& me) {
    InviteGameDialogModel model(texts_);
    fillInvitation(model, *opponent, me);
    // Cancel ends the loop with nothing sent.
    if (!dialogs_.showInvitation(model)) return false;
    // The dialog is modal: an opponent who left meanwhile gets nothing.
    if (!stillHere(opponent)) return false;

    const int size = model.size();
    std::uint16_t gameType = model.gameTypeWord();
    const int a = std::abs(levelDifference(opponent->rankValue, me.rankValue));
    // A rated choice is sent as friendly when the opponent's wish is "-" and the pairing is close
    // enough in rank on a 19 board.
    if (gameType == wire::kRatedGame && opponent->playWish == "-" && a <= kMaxRatedRankGap &&
        size == 19)
        gameType = wire::kFriendlyGame;
    // The dialog's size rule only changes the background; a "+" player still refuses a smaller
    // board, so the dialog reopens.
    if (opponent->playWish == "+" && size != 19) {
        warnAbout(*opponent, text::kPlaysValidGamesOnly);
        return true;
    }
    const int handicap = model.handicapStones();
    // chooseSize clears the handicap, but one chosen after the size reaches this check and reopens
    // the dialog.
    if (size != 19 && handicap != 0) {
        dialogs_.showWarning(texts_.uiText(text::kNoHandicapOnSmallBoard));
        return true;
    }

    wire::Terms terms;
    // opponentBlack decides which uid takes black; the user takes the other colour.
    terms.blackUid = model.opponentBlack ? opponent->uid : me.uid;
    terms.whiteUid = model.opponentBlack ? me.uid : opponent->uid;
    terms.size = size;
    terms.komiDigit = model.komiDigit();
    terms.mainMinutes = model.mainMinutes();
    terms.periods = model.periods();
    terms.periodSeconds = model.periodSeconds();
    terms.handicap = handicap;
    // processGF on the receiving side accepts only kind 'R'.
    terms.kind = 'R';
    terms.publicGame = model.publicGame;
    client_.ptop(opponent->uid, client_.myRecord().uid,
                 wire::GameProposal{terms, gameType}.encode());
    // The proposal is sent, so the loop ends.
    return false;
}

void Invitations::processGF(const PeerMessage& m) {
    const UserRef proposer = m.sender;
    if (proposer->playStatus == "X") return;
    // The event entry is added before the contact and busy checks, so even proposals dropped below
    // appear among the events.
    client_.addEvent(proposer->displayName, big5ToWide(proposer->rankText), u"",
                     texts_.uiText(text::kGameInvitationEvent));
    const UserRef me = client_.players().myEntry();
    // dialogBusy is held while a received invitation is shown, so a second proposal arriving then
    // is dropped.
    if (!me || isMe(*proposer) || proposer->friendMark == "X" || client_.dialogBusy() ||
        me->playStatus == "T")
        return;
    // With wish "%" only players marked "O" may propose; any other gets a refusal text back.
    if (me->playWish == "%" && proposer->friendMark != "O")
        return refuse(proposer, text::kFriendsInvitationsOnly);

    const auto proposal = wire::GameProposal::tryDecode(m.content);
    if (!proposal) return;
    const wire::Terms& terms = proposal->terms;
    const UserRef black = client_.players().findUserByuid(terms.blackUid);
    const UserRef white = client_.players().findUserByuid(terms.whiteUid);
    if (!black || !white) return;
    // A proposal is an ordinary game between its sender and its addressee; anything else would
    // have the user accept a game for others.
    const bool ours = (black == proposer && white == me) || (black == me && white == proposer);
    // Only kind 'R' passes, the kind proposeOnce sends.
    if (!ours || terms.kind != 'R') return;

    ReceivedInvitationModel model;
    // Rated only when the terms pass isavalidgame and the proposer asked for a rated game; this
    // picks the caption and the list colour.
    const bool rated = isavalidgame(*black, *white, terms.handicap, terms.size) &&
                       proposal->gameType == wire::kRatedGame;
    model.caption = proposer->displayName + texts_.uiText(text::kInvitationCaption);
    model.columnCaption =
        texts_.uiText(rated ? text::kRatedGame : text::kFriendlyGame) +
        texts_.uiText(terms.publicGame ? text::kPublicGameSuffix : text::kPrivateGameSuffix);
    model.listColour = rated ? kRatedGameColour : kFriendlyGameColour;
    // Rows 0, 3, 6 and 10 stay empty and separate the groups.
    model.rows[1] = u"黑 " + black->displayName + u"  " + big5ToWide(black->rankText);
    model.rows[2] = u"白 " + white->displayName + u"  " + big5ToWide(white->rankText);
    model.rows[4] = u"時限 " + decimal(terms.mainMinutes) + u"分鐘";
    model.rows[5] =
        u"讀秒 " + decimal(terms.periodSeconds) + u"秒" + decimal(terms.periods) + u"次";
    // The handicap shows as 0 off a 19 board, whatever the terms carry.
    model.rows[7] = u"讓子 " + decimal(terms.size == 19 ? terms.handicap : 0);
    model.rows[8] = u"貼目 " + decimal(terms.komiDigit) + u".5";
    model.rows[9] = decimal(terms.size) + u"路棋盤";
    model.rows[11] =
        u"戰績 " + decimal(proposer->wins) + u"勝  " + decimal(proposer->losses) + u"敗";

    shell_.beep();
    // Set around the modal dialog so processGF ignores other proposals meanwhile.
    client_.setDialogBusy(true);
    const InvitationAnswer answer = dialogs_.showReceivedInvitation(model);
    client_.setDialogBusy(false);

    switch (answer) {
        case InvitationAnswer::Timeout:
            // A timeout sends nothing, so the proposer gets no answer.
            return;
        case InvitationAnswer::RefuseContact:
            // The proposer is marked through setbadfriend and gets no answer.
            client_.friends().setbadfriend(proposer);
            return;
        case InvitationAnswer::Decline:
            // The declining notice goes only to a proposer still present.
            if (stillHere(proposer))
                client_.ptop(
                    proposer->uid, client_.myRecord().uid,
                    wire::PeerNotice{wideToUnits(texts_.uiText(text::kCannotPlayYouNow))}.encode());
            return;
        case InvitationAnswer::Modify:
        case InvitationAnswer::Accept:
        case InvitationAnswer::Closed:
            break;
    }
    // Modify, Accept and Closed all need the proposer still here; a Closed answer that passes this
    // does nothing more.
    if (!stillHere(proposer)) return warnAbout(*proposer, text::kHasLeft);
    // Modify answers with the user's own invitation dialog, built anew as a counter-proposal
    // rather than from the received terms.
    if (answer == InvitationAnswer::Modify) return matchgamedlg(proposer);
    if (answer == InvitationAnswer::Accept)
        client_.sendToServer(wire::GameAcceptance{terms, proposal->gameType}.encode());
}

}  // namespace veld
