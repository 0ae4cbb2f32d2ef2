// Agreeing on a game with another player of the joined game server: the direct invitation (a
// double click on a player), the game request "邀局" and its answer (peer "FG"), the invitation
// dialog and its proposal (peer "GF"), the received proposal and its answers, and the request to
// be paired by the server ("GP"). The game itself starts when the server sends "G9".
#pragma once

#include <functional>
#include <string>

#include "client/peer_messages.h"
#include "lobby/user.h"
#include "ports/ports.h"

namespace veld {

class Client;
class TextTable;

// At most this many games may run at once in the game room.
inline constexpr int kMaxSimultaneousGames = 10;

class Invitations {
  public:
    // Draws a colour where the ranks decide none: true gives the opponent black.
    using CoinToss = std::function<bool()>;

    // Routes "GF" and "FG" on the client's peer messages; one component per client.
    Invitations(Client& client, Dialogs& dialogs, Shell& shell, CoinToss coin = fairCoin());
    Invitations(const Invitations&) = delete;
    Invitations& operator=(const Invitations&) = delete;

    // A fair coin of the machine's randomness.
    static CoinToss fairCoin();

    // --- commands of the player list ---
    // A double click: invites the selected player when his willingness and the number of games
    // running allow it (warnings say why not).
    void playerDoubleClicked();
    // "邀局": asks the selected player for a game ("FG"); he answers with a proposal.
    void gameRequestCommand();
    // "配對" > "有效棋局" (rated) / "無效棋局": asks the server for a partner.
    void pairingCommand(bool rated);

    // The invitation dialog for this opponent; on OK the proposal goes to him.
    void matchgamedlg(const UserRef& opponent);

    // Games in the game room that are still played (teaching rooms not counted).
    int mynumberofplay() const;

  private:
    void processFG(const PeerMessage& m);
    void processGF(const PeerMessage& m);
    // The dialog shown once; true when it is to be shown again afresh.
    bool proposeOnce(const UserRef& opponent, const Tuser& me);
    // Fills the dialog for the opponent by the ranks.
    void fillInvitation(InviteGameDialogModel& model, const Tuser& opponent, const Tuser& me);
    // The player is still on the list and has not left.
    bool stillHere(const UserRef& user) const;
    bool isMe(const Tuser& user) const;
    void warnAbout(const Tuser& user, int row);
    void refuse(const UserRef& user, int row);

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    const TextTable& texts_;
    CoinToss coin_;
};

}  // namespace veld
