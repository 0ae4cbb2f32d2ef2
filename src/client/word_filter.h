// The word filter of everything typed to other players: a text that holds a blocked word is not
// sent, and the user is warned.
#pragma once

#include <string_view>

#include "ports/ports.h"
#include "protocol/text_table.h"

namespace veld {

// True when the text must not be sent: it equals one of the first four blocked words or holds
// one of the others. The user then hears four beeps and is warned under his own name
// (`rawName`, code page 950).
bool processbadmsg(std::u16string_view text, std::string_view rawName, const TextTable& texts,
                   Dialogs& dialogs, Shell& shell);

}  // namespace veld
