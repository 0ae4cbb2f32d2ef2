// A joined client with talking attached to recording fakes of the chat panel, the talk dialogs
// and the bulletin pane (fakes/fake_talk.h). The lobby holds the user "abc" (7), his friend
// "pal" (1), the blocked "foe" (2) and "kim" (3), who is neither.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/lobby_harness.h"
#include "fakes/fake_talk.h"
#include "fakes/temp_folder.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "talk/talk.h"
#include "wire/messages/peer.h"

namespace veld::testing {

struct TalkHarness : LobbyHarness {
    static constexpr std::uint16_t kMe = 7, kPal = 1, kFoe = 2, kKim = 3;

    TempFolder folder;
    FakeChatPanel panel;
    FakeTalkDialogs talkDialogs;
    FakeBulletinPane pane;
    std::vector<std::u16string> editorTexts;
    Talk talk{
        client,
        dialogs,
        shell,
        talkDialogs,
        folder.path(),
        [this](std::u16string_view text, std::string_view) { editorTexts.emplace_back(text); }};

    TalkHarness() {
        talk.chat.setPanel(&panel);
        talk.bulletins.setPane(&pane);
        logIn(u"abc", "A");
        receive(Link::Community, "QF" + wideToUnits(u"pal"));
        receive(Link::Community, "QX" + wideToUnits(u"foe"));
        receiveTwoServers();
        join(1);
        receive(Link::Game, "W3" + me().record() + player(kPal, "pal").record() +
                                player(kFoe, "foe").record() + player(kKim, "kim").record());
        net.clearSent();
        dialogs.boxes.clear();
        recorder.clear();
    }

    static PlayerWire player(std::uint16_t uid, std::string name) {
        PlayerWire w;
        w.uid = uid;
        w.name = std::move(name);
        return w;
    }
    UserRef user(std::uint16_t uid) { return players().findUserByuid(uid); }
    void select(std::uint16_t uid) { players().locateuser(user(uid)); }

    // A peer message from `from` to the user.
    void from(std::uint16_t from, std::string_view content) {
        receive(Link::Game, wire::PeerFrame{kMe, from, std::string(content)}.encode());
    }
    // The framed peer message from the user to `to`.
    static std::string to(std::uint16_t to, std::string_view content) {
        return packFrame(wire::PeerFrame{to, kMe, std::string(content)}.encode());
    }
    std::string sent() const { return net.sent(Link::Game); }
};

}  // namespace veld::testing
