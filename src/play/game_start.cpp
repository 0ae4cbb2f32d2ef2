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

GamePlay::GameSession& GamePlay::setUpGame(GoBrowser& window, std::uint16_t gid, char kind,
                                           const UserRef& black, const UserRef& white,
                                           const UserRef& local, int komiDigit, int handicap) {
    OnlineState& online = window.online;
    online.gameId = wordToBytes(gid);
    online.roomLetter = std::string(1, kind);
    online.blackUid = black->uid;
    online.whiteUid = white->uid;
    online.localUid = local->uid;
    online.opponentUid = local == black ? white->uid : black->uid;
    window.info.setEventName(texts_.uiText(text::kOnlineGame));
    window.info.setBlackName(black->displayName);
    window.info.setWhiteName(white->displayName);
    window.info.setBlackRank(big5ToWide(black->rankText));
    window.info.setWhiteRank(big5ToWide(white->rankText));
    window.info.komi = std::to_string(komiDigit) + ".5";
    window.info.handicap = handicap;
    GameSession& game = games_[&window];
    game.clock = std::make_unique<GameClock>(window, client_.sounds(), clockPanel_);
    game.black = black;
    game.white = white;
    online.clock = game.clock.get();
    return game;
}

std::u16string GamePlay::captionOf(const GoBrowser& window) const {
    return ownColour(window) == kBlack ? window.info.whiteName : window.info.blackName;
}

void GamePlay::processG9(std::string_view frame) {
    const auto start = wire::GameStart::tryDecode(frameRest(frame, 3));
    if (!start) return;
    if (controls_) controls_->checkChatAllowed(true);
    const wire::Terms& terms = start->terms;
    const UserRef black = client_.players().findUserByuid(terms.blackUid);
    const UserRef white = client_.players().findUserByuid(terms.whiteUid);
    if (!black || !white) return;
    if (black == white) {
        // Only the user's own teaching room is his business.
        if (black->uid == client_.myRecord().uid && terms.kind == 'T')
            openTeachingRoom(start->gid, black);
        return;
    }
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
    setUpGame(w, start->gid, terms.kind, black, white, local, terms.komiDigit, terms.handicap)
        .clock->setTimeControl(terms.mainMinutes, terms.periodSeconds, terms.periods);
    w.info.freeGame = start->gameType;
    setPlayers(w, *black);
    const int ownColour = w.toPlay;
    client_.settings().writeInt("myplaytime", terms.mainMinutes);

    if (coinToss_()) client_.sounds().play(Sound::GameStart);
    const std::u16string caption = captionOf(w);
    GoBrowser& opened = rooms_.createGoTab(std::move(window), caption, TabKind::newIgame,
                                           Role::Playing, Room::Game);
    enterState(opened, Role::Playing);
    enterStatex(opened, Phase::Playing);
    if (start->record.empty()) opened.placeHandicap(terms.handicap);
    opened.moveBy(999);
    // Going through the record sets the colour of the next stone; in a game it is the user's.
    opened.toPlay = ownColour;
    // A resumed record says who moves next: the side that did not make its last move.
    if (const int last = opened.current().colour; last != 0)
        opened.online.mayAct = last != ownColour;
    clockOf(opened)->showClock(0);
}

void GamePlay::openTeachingRoom(std::uint16_t gid, const UserRef& me) {
    if (!roomListener_ || findGame(gid)) return;
    std::unique_ptr<GoBrowser> window = rooms_.newWindow();
    GoBrowser& w = *window;
    w.newRecord(19);
    setUpGame(w, gid, 'T', me, me, me, 5, 0);
    const std::u16string event = texts_.uiText(text::kTeaching);
    w.info.setEventName(event);
    w.info.eventWritten = wideToHex(event);
    w.toPlay = kBlack;
    w.online.mayAct = true;
    GoBrowser& opened = rooms_.createGoTab(std::move(window), me->displayName + event,
                                           TabKind::newIgame, Role::Playing, Room::Game);
    roomListener_(opened);
}

}  // namespace veld
