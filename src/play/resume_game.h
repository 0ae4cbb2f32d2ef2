// "續盤" on a row of the game records: an adjourned game of the user's starts again. The server
// restarts it with "G9" carrying the record so far, which opens the game window as any start does.
#pragma once

#include <cstdint>
#include <string_view>

namespace veld {

class Client;
class Dialogs;

// The row's names as the records carry them (code page 950, padded or not), its result code and
// its key. Only a game adjourned ("B+S", "W+S") that the user played goes on; the other player
// must be on the server, willing to play and not in a game, or a warning says why not. True when
// the request ("GJ") went out.
bool resumeAdjournedGame(Client& client, Dialogs& dialogs, std::string_view blackName,
                         std::string_view whiteName, std::string_view result, std::uint32_t key);

}  // namespace veld
