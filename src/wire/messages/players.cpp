#include "wire/messages/players.h"

#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

std::string byteText(std::uint8_t b) {
    return std::string(1, static_cast<char>(b));
}

// Whether the message is `code` followed by the body the reader is given.
std::optional<FieldReader> body(std::string_view message, std::string_view code) {
    if (message.substr(0, 2) != code || message.size() < 2) return std::nullopt;
    return FieldReader(message.substr(2));
}

}  // namespace

std::string PlayerRecord::encodeListRecord() const {
    std::string r = wordToBytes(uid);
    r += address.size() == 4 ? address : std::string(4, '\0');
    r += padRight(name, 10).substr(0, 10);
    r += byteText(rankCode);
    r += userType;
    r += playWish;
    r += playStatus;
    r += longToBytes(pxCode);
    r += wordToBytes(wins);
    r += wordToBytes(losses);
    r += byteText(promotion);
    r += wordToBytes(languageId);
    r += wordToBytes(ranking);
    r += wordToBytes(tagNumber);
    return r;
}

std::optional<PlayerRecord> PlayerRecord::tryDecodeListRecord(std::string_view bytes) {
    FieldReader in(bytes);
    PlayerRecord p;
    p.uid = in.word();
    p.address = std::string(in.bytes(4));
    p.name = std::string(in.bytes(10));
    p.rankCode = in.byte();
    p.userType = in.letter();
    p.playWish = in.letter();
    p.playStatus = in.letter();
    p.pxCode = in.longWord();
    p.wins = in.word();
    p.losses = in.word();
    p.promotion = in.byte();
    p.languageId = in.word();
    p.ranking = in.word();
    p.tagNumber = in.word();
    if (!in.done()) return std::nullopt;
    return p;
}

std::string PlayerListPart::encode() const {
    std::string m = last ? "W3" : "W2";
    for (const PlayerRecord& p : players) m += p.encodeListRecord();
    return m;
}

std::optional<PlayerListPart> PlayerListPart::tryDecode(std::string_view message) {
    const std::string_view code = message.substr(0, 2);
    if (code != "W2" && code != "W3") return std::nullopt;
    PlayerListPart part;
    part.last = code == "W3";
    for (std::size_t p = 2; p + PlayerRecord::kListBytes <= message.size();
         p += PlayerRecord::kListBytes)
        part.players.push_back(
            *PlayerRecord::tryDecodeListRecord(message.substr(p, PlayerRecord::kListBytes)));
    return part;
}

std::string PlayerArrived::encode() const {
    const PlayerRecord& p = player;
    std::string m = "W1";
    m += wordToBytes(p.uid);
    m += p.address.size() == 4 ? p.address : std::string(4, '\0');
    m += padRight(p.name, 10).substr(0, 10);
    m += byteText(p.rankCode);
    m += p.userType;
    m += longToBytes(p.pxCode);
    m += p.playWish;
    m += wordToBytes(p.wins);
    m += wordToBytes(p.losses);
    m += byteText(p.promotion);
    m += wordToBytes(p.languageId);
    m += wordToBytes(p.ranking);
    m += wordToBytes(p.tagNumber);
    return m;
}

std::optional<PlayerArrived> PlayerArrived::tryDecode(std::string_view message) {
    auto in = body(message, "W1");
    if (!in) return std::nullopt;
    PlayerArrived a;
    PlayerRecord& p = a.player;
    p.uid = in->word();
    p.address = std::string(in->bytes(4));
    p.name = std::string(in->bytes(10));
    p.rankCode = in->byte();
    p.userType = in->letter();
    p.pxCode = in->longWord();
    p.playWish = in->letter();
    p.wins = in->word();
    p.losses = in->word();
    p.promotion = in->byte();
    p.languageId = in->word();
    p.ranking = in->word();
    p.tagNumber = in->word();
    if (!in->done()) return std::nullopt;
    return a;
}

std::string PlayerLeft::encode() const {
    return "WX" + wordToBytes(uid);
}

std::optional<PlayerLeft> PlayerLeft::tryDecode(std::string_view message) {
    auto in = body(message, "WX");
    if (!in) return std::nullopt;
    PlayerLeft left{in->word()};
    if (!in->ok()) return std::nullopt;
    return left;
}

}  // namespace veld::wire
