/*
 * Encodes and decodes the player-list messages between structs and byte strings. Each message type
 * has an encode that appends fixed-width fields after its letter code, and a tryDecode that checks
 * the code, reads the same fields in the same order through a FieldReader and returns nullopt on a
 * mismatch. The "W2"/"W3" list and the "W1" arrival carry the same PlayerRecord fields in
 * different orders, so each reader must mirror its own writer. Each "PC" decoder tests the total
 * length before the sub-code letter, and the later ones share that test through playerChange.
 */
#include "wire/messages/players.h"

#include <algorithm>
#include <initializer_list>

#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

// The count-and-char constructor keeps a zero byte as one character, so a rank code or promotion
// of 0 still takes its one byte.
std::string byteText(std::uint8_t b) {
    return std::string(1, static_cast<char>(b));
}

}  // namespace

// 35 bytes: uid 2, address 4, name 10, rank 1, three letters, pxCode 4, then wins, losses,
// promotion 1, languageId, ranking and tagNumber, each word 2 bytes. padRight fills a short name
// to 10 bytes so later fields keep their offsets.
std::string PlayerRecord::encodeListRecord() const {
    std::string r = wordToBytes(uid);
    r += addressField(address);
    r += padRight(name, 10);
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

// Reads the fields in encodeListRecord's order. The reader is checked only once, after every field
// is read; done() gives the nullopt for a slice that is not exactly kListBytes, as the header
// states.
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
    // The code alone tells whether more parts follow; an empty players vector still yields a valid
    // two-byte part.
    std::string m = last ? "W3" : "W2";
    for (const PlayerRecord& p : players) m += p.encodeListRecord();
    return m;
}

std::optional<PlayerListPart> PlayerListPart::tryDecode(std::string_view message) {
    // "W3" is tested first and sets last; a message with neither code is rejected.
    const bool last = bodyOf(message, "W3").has_value();
    if (!last && !bodyOf(message, "W2")) return std::nullopt;
    PlayerListPart part;
    part.last = last;
    // Records start after the two-letter code and are cut in whole 35-byte slices: a 75-byte
    // message gives records at 2 and 37, and its last 3 bytes are dropped since 72 + 35 > 75. Each
    // slice is exactly kListBytes, the length tryDecodeListRecord needs before the dereference.
    for (std::size_t p = 2; p + PlayerRecord::kListBytes <= message.size();
         p += PlayerRecord::kListBytes)
        part.players.push_back(
            *PlayerRecord::tryDecodeListRecord(message.substr(p, PlayerRecord::kListBytes)));
    return part;
}

// Same fields as a list record, but pxCode comes before playWish and playStatus is left out: 2 +
// 34 = 36 bytes.
std::string PlayerArrived::encode() const {
    const PlayerRecord& p = player;
    std::string m = "W1";
    m += wordToBytes(p.uid);
    m += addressField(p.address);
    m += padRight(p.name, 10);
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

// Must follow encode's order, not tryDecodeListRecord's; playStatus keeps its default 'N' because
// no byte carries it.
std::optional<PlayerArrived> PlayerArrived::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "W1");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    PlayerArrived a;
    PlayerRecord& p = a.player;
    p.uid = in.word();
    p.address = std::string(in.bytes(4));
    p.name = std::string(in.bytes(10));
    p.rankCode = in.byte();
    p.userType = in.letter();
    p.pxCode = in.longWord();
    p.playWish = in.letter();
    p.wins = in.word();
    p.losses = in.word();
    p.promotion = in.byte();
    p.languageId = in.word();
    p.ranking = in.word();
    p.tagNumber = in.word();
    if (!in.done()) return std::nullopt;
    return a;
}

std::string PlayerLeft::encode() const {
    return "WX" + wordToBytes(uid);
}

std::optional<PlayerLeft> PlayerLeft::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "WX");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    PlayerLeft left{in.word()};
    // Only ok() is checked, so bytes after the uid are not read and do not fail the decode.
    if (!in.ok()) return std::nullopt;
    return left;
}

std::string RankChanged::encode() const {
    return "VV" + wordToBytes(uid) + byteText(rankCode);
}

std::optional<RankChanged> RankChanged::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "VV");
    // The size test covers code, uid and rank code (2 + 2 + 1); longer messages pass, and their
    // extra bytes are not read.
    if (!body || message.size() < kBytes) return std::nullopt;
    FieldReader in(*body);
    RankChanged r;
    r.uid = in.word();
    r.rankCode = in.byte();
    return r;
}

std::string PlayWishChange::encode() const {
    return "PC3" + wordToBytes(uid) + marker;
}

std::optional<PlayWishChange> PlayWishChange::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "PC");
    // 6 = "PC" + '3' + 2-byte uid + marker. The size is tested first, so a 6-byte "PC" of another
    // kind is turned away only by the letter test.
    if (!body || message.size() != kBytes) return std::nullopt;
    FieldReader in(*body);
    if (in.letter() != '3') return std::nullopt;
    PlayWishChange r;
    r.uid = in.word();
    r.marker = in.letter();
    return r;
}

std::string PlayStatusChange::encode() const {
    return "PC2" + wordToBytes(uid) + status;
}

std::optional<PlayStatusChange> PlayStatusChange::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "PC");
    // Same shape and size as PlayWishChange; only the sub-code '2' tells them apart.
    if (!body || message.size() != kBytes) return std::nullopt;
    FieldReader in(*body);
    if (in.letter() != '2') return std::nullopt;
    PlayStatusChange r;
    r.uid = in.word();
    r.status = in.letter();
    return r;
}

std::string LevelChange::encode() const {
    std::string m = "PC6";
    m += wordToBytes(uid);
    m += wordToBytes(level);
    return m;
}

std::optional<LevelChange> LevelChange::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "PC");
    // 7 = "PC6" + 2-byte uid + 2-byte level.
    if (!body || message.size() != kBytes) return std::nullopt;
    FieldReader in(*body);
    if (in.letter() != '6') return std::nullopt;
    LevelChange c;
    c.uid = in.word();
    c.level = in.word();
    return c;
}

namespace {

// The reader after "PC" and the sub-code, when the message has this sub-code and one of the
// sizes given.
std::optional<FieldReader> playerChange(std::string_view message, char sub,
                                        std::initializer_list<std::size_t> sizes) {
    const auto body = bodyOf(message, "PC");
    // Every size listed is at least 3, so a body too short to hold the sub-code never reaches
    // in.letter().
    if (!body || std::find(sizes.begin(), sizes.end(), message.size()) == sizes.end())
        return std::nullopt;
    FieldReader in(*body);
    // The letter is consumed here, so callers start reading at the uid.
    if (in.letter() != sub) return std::nullopt;
    return in;
}

}  // namespace

std::string SelfRank::encode() const {
    return "PC1" + wordToBytes(uid) + byteText(rankCode);
}

std::optional<SelfRank> SelfRank::tryDecode(std::string_view message) {
    // 6 = "PC1" + 2-byte uid + 1-byte rank code.
    auto in = playerChange(message, '1', {kBytes});
    if (!in) return std::nullopt;
    SelfRank r;
    r.uid = in->word();
    r.rankCode = in->byte();
    return r;
}

std::string RankAssessment::encode() const {
    std::string m = "PC5";
    m += wordToBytes(uid);
    m += byteText(rankCode);
    // The assessor turns the 6-byte form into the 9-byte one: 'X' plus his 2-byte uid.
    if (friendAssessor) {
        m += 'X';
        m += wordToBytes(*friendAssessor);
    }
    return m;
}

std::optional<RankAssessment> RankAssessment::tryDecode(std::string_view message) {
    // Both lengths pass playerChange; after uid and rank code, any bytes left can only be the
    // three of the 9-byte form, and the 'X' must lead them.
    auto in = playerChange(message, '5', {kBytes, kFriendBytes});
    if (!in) return std::nullopt;
    RankAssessment r;
    r.uid = in->word();
    r.rankCode = in->byte();
    if (in->left() > 0) {
        if (in->letter() != 'X') return std::nullopt;
        r.friendAssessor = in->word();
    }
    return r;
}

std::string Expulsion::encode() const {
    return "PC7" + wordToBytes(uid) + wordToBytes(days);
}

std::optional<Expulsion> Expulsion::tryDecode(std::string_view message) {
    // 7 = "PC7" + 2-byte uid + 2-byte days.
    auto in = playerChange(message, '7', {kBytes});
    if (!in) return std::nullopt;
    Expulsion e;
    e.uid = in->word();
    e.days = in->word();
    return e;
}

std::string ProfileChange::encode() const {
    // award picks the sub-code; 9 = 3 + 2-byte uid + 4-byte pxCode.
    return std::string(award ? "PCW" : "PCP") + wordToBytes(uid) + longToBytes(pxCode);
}

std::optional<ProfileChange> ProfileChange::tryDecode(std::string_view message) {
    // 'W' is tried first and 'P' only when it fails, so award is true exactly when the 'W' form
    // matched.
    auto in = playerChange(message, 'W', {kBytes});
    const bool award = in.has_value();
    if (!award) in = playerChange(message, 'P', {kBytes});
    if (!in) return std::nullopt;
    ProfileChange c;
    c.award = award;
    c.uid = in->word();
    c.pxCode = in->longWord();
    return c;
}

std::string Disconnection::encode() const {
    return "PCX" + wordToBytes(uid);
}

std::optional<Disconnection> Disconnection::tryDecode(std::string_view message) {
    // 5 = "PCX" + 2-byte uid.
    auto in = playerChange(message, 'X', {kBytes});
    if (!in) return std::nullopt;
    return Disconnection{in->word()};
}

}  // namespace veld::wire
