// Everything of talking in one place for the desktop to build: the phrase list, the private
// chat, calls, broadcasts, reports, moderation and the lobby bulletin.
#pragma once

#include <filesystem>

#include "client/client.h"

#include "talk/bulletins.h"
#include "talk/calls.h"
#include "talk/phrase_list.h"
#include "talk/private_chat.h"

namespace veld {

struct Talk {
    // The phrase list is read from the program folder at once.
    Talk(Client& client, Dialogs& dialogs, Shell& shell, TalkDialogs& talkDialogs,
         std::filesystem::path programFolder, PrivateChat::EditorOpener openEditor)
        : phrases(std::move(programFolder), client.texts()),
          chat(client, dialogs, shell, talkDialogs, phrases, std::move(openEditor)),
          calls(client, dialogs, shell, talkDialogs),
          bulletins(client, shell) {
        phrases.load();
    }
    Talk(const Talk&) = delete;
    Talk& operator=(const Talk&) = delete;

    PhraseList phrases;
    PrivateChat chat;
    Calls calls;
    Bulletins bulletins;
};

}  // namespace veld
