/*
 * Keeps the running games in a map ordered by gid and turns them into the game-list messages.
 * start hands out gids and game numbers in turn; find, end and setTitle read or change one entry.
 * The free functions build a wire record from an entry and encode it as "G1", a list of "G2" or
 * "GM" messages, or one "GK". packParts splits long lists over several frames.
 */
#include "server/game/game_registry.h"

#include <algorithm>

#include "protocol/codepage.h"
#include "protocol/frame.h"
#include "protocol/wire.h"

namespace veld::server {

namespace {

// Game numbers run from 1 to this value, then start again at 1.
constexpr std::uint16_t kLastGameNumber = 9999;

// Packs the parts into messages of `code` + as many whole parts as fit one frame; a message
// holds at least one part.
std::vector<std::string> packParts(std::string_view code, const std::vector<std::string>& parts) {
    std::vector<std::string> messages;
    std::string message(code);
    for (const std::string& part : parts) {
        // The size test lets a part larger than a whole frame go out alone rather than after an
        // empty message. With a limit of 22 and code "G2", two 10-byte parts fill 22 bytes, and a
        // third starts a new message.
        if (message.size() > code.size() && message.size() + part.size() > kMaxMessageBytes) {
            messages.push_back(std::move(message));
            message = std::string(code);
        }
        message += part;
    }
    // No parts give no messages; gameListMessages adds the bare "G2" itself.
    if (message.size() > code.size()) messages.push_back(std::move(message));
    return messages;
}

// A title longer than the limit (set other than through setTitle) is cut, never sent whole.
std::u16string_view shownTitle(const GameEntry& game) {
    return std::u16string_view(game.title).substr(0, kMaxGameTitleUnits);
}

}  // namespace

GameEntry* GameRegistry::start(std::uint16_t blackUid, std::uint16_t whiteUid, std::uint8_t terms) {
    // There are 65535 nonzero gids; with all taken, the search below would never end.
    if (games_.size() >= 0xFFFF) return nullptr;
    std::uint16_t gid = lastGid_;
    // The search starts after the last gid given, so a freed gid comes back only once the counter
    // has wrapped round to it.
    do {
        ++gid;  // wraps past 65535 to 0, which is skipped
    } while (gid == 0 || games_.contains(gid));
    lastGid_ = gid;
    // lastNumber_ starts at 0, so the first game is 1, and the one after 9999 is 1.
    lastNumber_ = lastNumber_ >= kLastGameNumber ? 1 : lastNumber_ + 1;

    // operator[] creates the entry, so observerCount starts at 0 and title empty.
    GameEntry& game = games_[gid];
    game.gid = gid;
    game.number = lastNumber_;
    game.blackUid = blackUid;
    game.whiteUid = whiteUid;
    game.terms = terms;
    return &game;
}

GameEntry* GameRegistry::find(std::uint16_t gid) {
    const auto it = games_.find(gid);
    return it == games_.end() ? nullptr : &it->second;
}

const GameEntry* GameRegistry::find(std::uint16_t gid) const {
    const auto it = games_.find(gid);
    return it == games_.end() ? nullptr : &it->second;
}

bool GameRegistry::end(std::uint16_t gid) {
    return games_.erase(gid) > 0;
}

bool GameRegistry::setTitle(std::uint16_t gid, std::u16string title) {
    GameEntry* game = find(gid);
    if (!game) return false;
    if (title.size() > kMaxGameTitleUnits) title.resize(kMaxGameTitleUnits);
    game->title = std::move(title);
    return true;
}

wire::GameRecord wireRecord(const GameEntry& game) {
    return wire::GameRecord{
        game.number,   game.gid,
        game.blackUid, game.whiteUid,
        game.terms,    static_cast<std::uint8_t>(std::min<std::size_t>(game.observerCount, 0xFF))};
}

std::string gameChangedMessage(const GameEntry& game) {
    return wire::GameChanged{wireRecord(game)}.encode();
}

std::vector<std::string> gameListMessages(const std::vector<const GameEntry*>& games) {
    std::vector<std::string> records;
    records.reserve(games.size());
    for (const GameEntry* game : games) records.push_back(wireRecord(*game).encode());
    std::vector<std::string> messages = packParts("G2", records);
    if (messages.empty()) messages.emplace_back("G2");
    return messages;
}

std::vector<std::string> gameTitleListMessages(const std::vector<const GameEntry*>& games) {
    std::vector<std::string> parts;
    for (const GameEntry* game : games) {
        // Games without a title are skipped, so a list with no titles gives no messages.
        if (game->title.empty()) continue;
        parts.push_back(wire::GameTitles::encodeEntry({game->gid, wideToUnits(shownTitle(*game))}));
    }
    return packParts("GM", parts);
}

std::string gameTitleMessage(const GameEntry& game) {
    return wire::GameTitleChanged{game.gid, 'S', wideToBig5(shownTitle(game))}.encode();
}

}  // namespace veld::server
