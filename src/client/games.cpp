/*
 * Keeps the joined server's game list in step with the "G1", "G2", "GM" and "GK" frames and with
 * the join and leave events. A game record adds or updates a game by its gid and copies names and
 * ranks from the two players' records. It derives the play status and icon from the game kind,
 * then pushes that status back onto both players and refreshes their rows. "G2" runs each record
 * through the same path without announcing, then sorts by white's rank; the title frames only
 * change games already listed. The game total and the title box go through the lobby port and are
 * skipped while none is attached.
 */
#include "client/games.h"

#include "client/client.h"
#include "lobby/user_fields.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/language.h"
#include "protocol/rank_code.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"

namespace veld {

namespace {

// The longest game title sent, in UTF-16 units; longer input is cut, not refused.
constexpr std::size_t kTitleUnits = 30;

}  // namespace

Games::Games(Client& client, Shell& shell, const TextTable& texts)
    : client_(client), shell_(shell), texts_(texts) {}

void Games::registerHandlers(Dispatcher& dispatcher) {
    dispatcher.add("G1", [this](std::string_view frame, Link) {
        if (const auto changed = wire::GameChanged::tryDecode(frameRest(frame, 3)))
            processG1(changed->game, true);
    });
    dispatcher.add("G2", [this](std::string_view frame, Link) { processG2(frame); });
    dispatcher.add("GM", [this](std::string_view frame, Link) { processGM(frame); });
    dispatcher.add("GK", [this](std::string_view frame, Link) { processGK(frame); });
    // Each join starts an empty list, and leaving drops the records while the rows stay until the
    // next rebuild.
    client_.events().joinedServer.subscribe([this] { list_.reset(); });
    client_.events().leftServer.subscribe([this] { list_.clearGames(); });
}

void Games::processG1(const wire::GameRecord& record, bool announce) {
    Players& players = client_.players();
    const UserRef black = players.findUserByuid(record.blackUid);
    const UserRef white = players.findUserByuid(record.whiteUid);
    // Both players must already be known: a record naming an unknown uid changes nothing, not even
    // a game already listed.
    if (!black || !white) return;

    GameRef game = list_.findGameByGID(record.gid);
    // A new gid creates the game with its number; a known one keeps its number and gid and has
    // everything else overwritten.
    if (!game) {
        game = std::make_shared<Tgame>();
        game->gameNumber = record.number;
        game->gid = record.gid;
        list_.appendGame(game);
    }
    game->black = black;
    game->white = white;
    game->blackName = black->rawName;
    game->whiteName = white->rawName;
    game->blackDisplayName = black->displayName;
    game->whiteDisplayName = white->displayName;
    game->blackRank = black->rankText;
    game->whiteRank = white->rankText;
    game->blackRankValue = rankCodeToValue(black->rankCode);
    game->whiteRankValue = rankCodeToValue(white->rankCode);

    applyTermsByte(*game, record.terms);
    if (record.observers) game->observerCount = *record.observers;
    game->playStatus = playStatusOfKind(game->gameKind);
    game->playStatusText = translateplayStatus(game->playStatus, texts_);
    game->iconIndex = gameImageOfStatus(game->playStatus);

    // No announcement while the topics page is in front, so the status line there is left alone.
    if (announce && !shell_.isPageActive(Page::Topics)) announceGame(*game);
    list_.updategame(game);

    for (const UserRef& player : {black, white}) {
        player->playStatus = game->playStatus;
        player->playStatusText = translateplayStatus(player->playStatus, texts_);
        // Broadcasting players are not available for invitations.
        if (game->gameKind == "B") player->playWish = std::string("X");
    }
    players.list().updateuser(black);
    // A game with the same player on both sides updates that one row only once.
    if (white != black) players.list().updateuser(white);
    showTotalgame();
}

void Games::announceGame(const Tgame& game) {
    const std::u16string time = client_.clock().longTimeOfDay();
    // Names lose their padding blanks and ranks follow them directly, e.g. "abc" of rank "5D"
    // against "xy" of rank "3K" gives "abc5D---xy3K".
    const std::string pairing = std::string(trimSpaces(game.blackName)) + game.blackRank + "---" +
                                std::string(trimSpaces(game.whiteName)) + game.whiteRank;
    const std::string number = gameNumberText(game.gameNumber);
    shell_.showStatus(
        time + u"  " + big5ToWide(pairing) + u"  " + texts_.uiText(text::kGameNumberLabel) + u" " +
        std::u16string(number.begin(), number.end()) + u"  " + texts_.uiText(text::kGameStarts));
}

void Games::processG2(std::string_view frame) {
    if (const auto part = wire::GameListPart::tryDecode(frameRest(frame, 3)))
        for (const wire::GameRecord& record : part->games) processG1(record, false);
    showgamelist();
    // As if "棋力" of white had been clicked, strongest first; the next click keeps +1.
    list_.sortRows(GameColumn::WhiteRank);
}

void Games::processGM(std::string_view frame) {
    const auto titles = wire::GameTitles::tryDecode(frameRest(frame, 3));
    if (!titles) return;
    for (const wire::GameTitles::Entry& entry : titles->titles) {
        if (const GameRef game = list_.findGameByGID(entry.gid)) {
            game->title = transtows(entry.units);
            list_.updategame(game);
        }
    }
}

void Games::processGK(std::string_view frame) {
    const auto changed = wire::GameTitleChanged::tryDecode(frameRest(frame, 3));
    // A frame that fails to decode or names an unlisted gid is dropped; a kind other than 'S'
    // keeps the title but still refreshes the row.
    const GameRef game = changed ? list_.findGameByGID(changed->gid) : nullptr;
    if (!game) return;
    if (changed->kind == 'S') game->title = big5ToWide(changed->title);
    list_.updategame(game);
}

void Games::removegame(const GameRef& game) {
    if (!game) return;
    list_.removeGame(game);
    showTotalgame();
}

void Games::showgamelist() {
    list_.showgamelist();
    showTotalgame();
}

void Games::showTotalgame() {
    if (!port_) return;
    // The count is of the view's rows, not of the records, so after leaving it still counts the
    // rows left until the next rebuild.
    port_->setGameTotal(texts_.uiText(text::kGamesOnLine) + u":" +
                        big5ToWide(std::to_string(list_.rows().size())));
}

void Games::setGameTitle() {
    const GameRef game = list_.selectedGame();
    if (!game || !port_) return;
    const std::optional<std::u16string> answer =
        port_->inputBox(texts_.uiText(text::kGameTitlePrompt), u"", u"");
    if (!answer) return;
    std::u16string title = trimSpacesW(*answer);
    // Trimmed first, then cut: 35 units left after trimming send only the first 30.
    if (title.size() > kTitleUnits) title.resize(kTitleUnits);
    const std::string units = wideToUnits(title);
    // The frame is "PGM", the gid, the byte length of the converted title, then the title bytes;
    // no local title changes until a reply arrives.
    client_.sendToServer("PGM" + wordToBytes(game->gid) +
                         wordToBytes(static_cast<std::uint32_t>(units.size())) + units);
}

}  // namespace veld
