// "G9": a game of the user's has started (or resumes) and opens on a tab of the game room.
#include "client/client.h"
#include "play/game_play.h"
#include "protocol/codepage.h"
#include "protocol/frame_fields.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/invitations.h"

namespace veld {

namespace {

// Up to this privilege the user plays his own games; above it he may play for a dummy player.
constexpr int kOwnEntryUpToPrivilege = 11;
// Above this privilege a dummy player's black stones are the user's to play.
constexpr int kDummyMovesAbovePrivilege = 10;

bool isDummy(const Tuser& user) {
    return user.userType == "D";
}

}  // namespace

UserRef GamePlay::localPlayerOf(const UserRef& black, const UserRef& white) const {
    const OwnRecord& me = client_.myRecord();
    if (me.privilege <= kOwnEntryUpToPrivilege) return client_.players().myEntry();
    if (!isDummy(*black) && !isDummy(*white)) return black->rawName == me.rawName ? black : white;
    return isDummy(*black) ? black : white;
}

void GamePlay::setPlayers(GoBrowser& window, const Tuser& black) {
    const OwnRecord& me = client_.myRecord();
    bool mayAct =
        black.uid == me.uid || (me.privilege > kDummyMovesAbovePrivilege && isDummy(black));
    window.toPlay = mayAct ? kBlack : kWhite;
    // With handicap stones white moves first.
    if (window.boardSize() == 19 && window.info.handicap > 1) mayAct = !mayAct;
    window.online.mayAct = mayAct;
}

void GamePlay::processG9(std::string_view frame) {
    const auto start = wire::GameStart::tryDecode(frameRest(frame, 3));
    if (!start) return;
    if (controls_) controls_->checkChatAllowed(true);
    const wire::Terms& terms = start->terms;
    const UserRef black = client_.players().findUserByuid(terms.blackUid);
    const UserRef white = client_.players().findUserByuid(terms.whiteUid);
    if (!black || !white || black == white) return;
    // A game the user has no part in is none of this client's business.
    const UserRef local = localPlayerOf(black, white);
    if (local != black && local != white) return;

    std::unique_ptr<GoBrowser> window = rooms_.newWindow();
    GoBrowser& w = *window;
    // A resumed game brings its record so far; without a readable one no window opens.
    if (start->record.empty()) {
        w.newRecord(terms.size);
    } else if (!w.loadFromText(start->record)) {
        return;
    }
    w.online.gameId = wordToBytes(start->gid);
    w.online.roomLetter = std::string(1, terms.kind);
    w.online.blackUid = black->uid;
    w.online.whiteUid = white->uid;
    w.online.localUid = local->uid;
    w.online.opponentUid = local == black ? white->uid : black->uid;
    w.info.freeGame = start->gameType;
    w.info.setEventName(texts_.uiText(text::kOnlineGame));
    w.info.setBlackName(black->displayName);
    w.info.setWhiteName(white->displayName);
    w.info.setBlackRank(big5ToWide(black->rankText));
    w.info.setWhiteRank(big5ToWide(white->rankText));
    w.info.komi = std::to_string(terms.komiDigit) + ".5";
    w.info.handicap = terms.handicap;
    setPlayers(w, *black);
    const int ownColour = w.toPlay;
    const std::u16string& caption = ownColour == kBlack ? white->displayName : black->displayName;

    auto clock = std::make_unique<GameClock>(w, client_.sounds(), clockPanel_);
    clock->setTimeControl(terms.mainMinutes, terms.periodSeconds, terms.periods);
    w.online.clock = clock.get();
    clocks_[&w] = std::move(clock);
    client_.settings().writeInt("myplaytime", terms.mainMinutes);

    if (coinToss_()) client_.sounds().play(Sound::GameStart);
    GoBrowser& opened = rooms_.createGoTab(std::move(window), caption, TabKind::newIgame,
                                           Role::Playing, Room::Game);
    enterState(opened, Role::Playing);
    enterStatex(opened, Phase::Playing);
    if (start->record.empty()) opened.placeHandicap(terms.handicap);
    opened.moveBy(999);
    // Going through the record sets the colour of the next stone; in a game it is the user's.
    opened.toPlay = ownColour;
    clockOf(opened)->showClock(0);
}

}  // namespace veld
