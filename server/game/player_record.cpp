/*
 * Turns a joined player into the fixed-width record the player-list messages carry, and builds
 * those messages. wireRecord takes uid, status and language from the connection and everything
 * else from the stored account, clamping each stored number into its field. playerArrivedMessage
 * wraps one record. playerListMessages cuts a whole list into batches that each fit one frame.
 */
#include "server/game/player_record.h"

#include <algorithm>

#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/wire.h"

namespace veld::server {

namespace {

// Stored numbers are clamped into their wire width rather than wrapped.
std::uint16_t word(int v) {
    return static_cast<std::uint16_t>(std::clamp(v, 0, 0xFFFF));
}
std::uint8_t byte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 0xFF));
}

std::string address(const Player& p, bool show) {
    // Only an address of exactly 4 bytes is shown. One of another size is replaced by zeros, like
    // a hidden one, so the record always carries 4 bytes.
    return show && p.addressBytes.size() == 4 ? p.addressBytes : std::string(4, '\0');
}

}  // namespace

wire::PlayerRecord wireRecord(const Player& p, bool showAddress) {
    const Account& a = p.account;
    wire::PlayerRecord r;
    r.uid = p.uid;
    r.address = address(p, showAddress);
    r.name = a.name;
    r.rankCode = byte(a.rankCode);
    r.userType = a.userType;
    r.playWish = a.playWish;
    r.playStatus = p.playStatus;
    r.pxCode = a.pxCode;
    r.wins = word(a.wins);
    r.losses = word(a.losses);
    // The stored index is shifted by 100 before clamping: an index of -3 goes out as 97, and one
    // of 200 as 255.
    r.promotion = byte(a.promotionIndex + 100);
    r.languageId = p.languageId;
    r.ranking = word(a.ranking);
    r.tagNumber = word(a.tagNumber);
    return r;
}

std::string playerArrivedMessage(const Player& p, bool showAddress) {
    return wire::PlayerArrived{wireRecord(p, showAddress)}.encode();
}

std::vector<std::string> playerListMessages(const std::vector<const Player*>& players,
                                            bool showAddress, std::size_t perMessage) {
    // This is how many whole records fit in a message after its 2 leading bytes. The clamp turns a
    // requested 0 into 1 and cuts anything larger than what fits.
    const std::size_t fit = (kMaxMessageBytes - 2) / wire::PlayerRecord::kListBytes;
    perMessage = std::clamp<std::size_t>(perMessage, 1, fit);
    std::vector<std::string> messages;
    std::size_t i = 0;
    // A do-while, so an empty list still yields one message, and that message is marked last.
    do {
        const std::size_t end = std::min(players.size(), i + perMessage);
        wire::PlayerListPart part;
        part.last = end == players.size();
        for (; i < end; ++i) part.players.push_back(wireRecord(*players[i], showAddress));
        messages.push_back(part.encode());
    } while (i < players.size());
    return messages;
}

}  // namespace veld::server
