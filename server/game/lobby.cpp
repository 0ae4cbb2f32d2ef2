/*
 * Builds the lobby's views and announcements: gameList gathers pointers to the registry's games,
 * and each announce method encodes one message or several and sends them to every player on the
 * roster.
 */
#include "server/game/lobby.h"

namespace veld::server {

std::vector<const GameEntry*> Lobby::gameList() const {
    std::vector<const GameEntry*> list;
    list.reserve(games_.size());
    for (const auto& [gid, game] : games_.games()) list.push_back(&game);
    return list;
}

void Lobby::announceGame(const GameEntry& game) const {
    roster_.sendToAll(gameChangedMessage(game));
}

void Lobby::announceTitles(const std::vector<const GameEntry*>& games) const {
    for (const std::string& message : gameTitleListMessages(games)) roster_.sendToAll(message);
}

void Lobby::announceTitle(const GameEntry& game) const {
    roster_.sendToAll(gameTitleMessage(game));
}

}  // namespace veld::server
