// "PC": the server changes an attribute of a player (the profile code, the rank, the status, the
// willingness to play, a rank assessment, the privilege), plays a sound, or sends the user away.
#include <algorithm>

#include "client/client.h"
#include "lobby/user_fields.h"
#include "play/game_play.h"
#include "protocol/frame_fields.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"

namespace veld {

namespace {

// The privilege an assessed rank brings: that of a player who may do everything but manage.
constexpr std::uint16_t kAssessedPrivilege = 7;
// A privilege above this is not lowered to this or below.
constexpr std::uint16_t kKeptAbove = 7;

void setRank(Tuser& user, std::uint8_t code) {
    user.rankCode = code;
    user.rankText = rankCodeToText(code);
    user.rankValue = rankCodeToValue(code);
}

}  // namespace

void GamePlay::processPC(std::string_view frame) {
    const std::string_view message = frameRest(frame, 3);
    if (message.size() < 5) return;
    const char sub = message[2];
    const std::uint16_t uid = bytesToWord(message.substr(3, 2));
    const std::string_view data = message.substr(5);
    Players& players = client_.players();
    const UserRef user = players.findUserByuid(uid);
    if (!user) return;
    const OwnRecord& me = client_.myRecord();
    switch (sub) {
        case 'W':
            if (data.size() < 4) return;
            user->pxCode = bytesToLong(data);
            decodepxcode(*user);
            break;
        case 'X':
            // Only the user himself is sent away; a notice about another player ends nothing here.
            if (uid != me.uid) return;
            client_.gameServers().exitVeldnet();
            shell_.terminate();
            return;
        case '0':
            if (data.size() < 2) return;
            if (const auto sound = soundNamed(std::to_string(bytesToWord(data)) + ".wav"))
                client_.sounds().play(*sound);
            return;
        case '1':
            if (data.empty()) return;
            setRank(*user, static_cast<std::uint8_t>(data[0]));
            break;
        case '2':
            if (data.empty()) return;
            user->playStatus = std::string(1, data[0]);
            user->playStatusText = translateplayStatus(user->playStatus, texts_);
            if (uid == me.uid && data[0] == 'N') shell_.setCommandEnabled(Command::Pairing, true);
            break;
        case '3':
            if (data.empty()) return;
            user->playWish = std::string(1, data[0]);
            break;
        case '5':
            assessRank(user, data);
            return;
        case '6':
            if (data.size() < 2 || uid != me.uid) return;
            changePrivilege(bytesToWord(data));
            return;
        default:
            return;
    }
    players.list().updateuser(user);
}

// "PC5": rank code, an optional "X" (the assessment is only a friend's), the assessor's uid.
void GamePlay::assessRank(const UserRef& user, std::string_view data) {
    if (data.empty()) return;
    Players& players = client_.players();
    OwnRecord& me = client_.myRecord();
    if (data.size() > 1 && data[1] == 'X' && user->uid == me.uid) {
        const UserRef assessor =
            data.size() >= 4 ? players.findUserByuid(bytesToWord(data.substr(2, 2))) : nullptr;
        const auto& friends = players.friendNames().friendNames;
        if (!assessor || std::ranges::find(friends, assessor->displayName) == friends.end()) return;
    }
    setRank(*user, static_cast<std::uint8_t>(data[0]));
    user->promotionIndex = 0;
    players.list().updateuser(user);
    if (user != players.myEntry() || user->userType == "D") return;
    players.rankingpopup(user->rawName, user->rankText, texts_.uiText(text::kCertificateAssessed));
    // An assessed rank grants the rights of a rated player and takes none away.
    me.privilege = std::max(me.privilege, kAssessedPrivilege);
    shell_.setCommandEnabled(Command::SelfRank, false);
    client_.sounds().play(Sound::Applaud);
}

void GamePlay::changePrivilege(std::uint16_t privilege) {
    OwnRecord& me = client_.myRecord();
    if (me.privilege > kKeptAbove && privilege <= kKeptAbove) return;
    client_.gameServers().setPrivilege(privilege);
    if (privilege <= kMutedPrivilege) dialogs_.showWarning(texts_.uiText(text::kSpeakingSuspended));
}

}  // namespace veld
