// Everything of player information in one place for the desktop to build: the information
// dialog's reports, introductions and personal data, marks, and the rank commands.
#pragma once

#include "client/client.h"
#include "profile/introductions.h"
#include "profile/marks.h"
#include "profile/player_information.h"
#include "profile/rank_commands.h"

namespace veld {

struct Profile {
    Profile(Client& client, Dialogs& dialogs, Shell& shell)
        : information(client),
          introductions(client, information),
          marks(client, dialogs, shell),
          ranks(client, dialogs) {}
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    PlayerInformation information;
    Introductions introductions;
    Marks marks;
    RankCommands ranks;
};

}  // namespace veld
