/*
 * Checks whether a row of the game records can be resumed and, if it can, sends the server a
 * resume request carrying the row's key. The names are compared with spaces trimmed against the
 * user's own record name. The other player's lobby entry decides which warning, if any, stops the
 * request.
 */
#include "play/resume_game.h"

#include "client/client.h"
#include "protocol/codepage.h"
#include "protocol/frame_fields.h"
#include "protocol/text_ids.h"
#include "wire/messages/invitations.h"

namespace veld {

namespace {

// "B+S" or "W+S", padded or not.
bool isAdjourned(std::string_view result) {
    // The first character is not checked. The second must be '+', and the rest, with spaces
    // trimmed, must start with 'S': "W+ S" passes, while "W+R" and anything shorter than three
    // characters fail.
    return result.size() >= 3 && result[1] == '+' && trimSpaces(result.substr(2)).starts_with('S');
}

}  // namespace

bool resumeAdjournedGame(Client& client, Dialogs& dialogs, std::string_view blackName,
                         std::string_view whiteName, std::string_view result, std::uint32_t key) {
    const std::string_view me = trimSpaces(client.myRecord().name);
    blackName = trimSpaces(blackName);
    whiteName = trimSpaces(whiteName);
    // The check for an empty own name keeps a row whose name is blank from matching a user who has
    // no name.
    if (!isAdjourned(result) || me.empty() || (blackName != me && whiteName != me)) return false;

    const std::string_view other = blackName == me ? whiteName : blackName;
    const UserRef him = client.players().findUserByName(other);
    const auto warn = [&](int row) {
        dialogs.showWarning(big5ToWide(other) + client.texts().uiText(row));
        return false;
    };
    // The checks run in this order, so a player who is off line gets the not-on-line warning even
    // if he also accepts no games.
    if (!him || him->playStatus == "X") return warn(text::kNotOnLine);
    if (him->playWish == "X") return warn(text::kAcceptsNoGames);
    if (him->playStatus == "P") return warn(text::kNoInvitationsWhilePlaying);
    client.sendToServer(wire::ResumeRequest{key}.encode());
    return true;
}

}  // namespace veld
