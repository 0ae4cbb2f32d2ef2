/*
 * Game list messages built around the 10-byte GameRecord. "G1" carries one record, which may stop
 * before the observers byte. "G2" carries whole records only. "GM" holds gid and counted-title
 * pairs read with a FieldReader until the body ends or an entry is cut short. "GK" carries a gid,
 * a sub-code letter and text to the end.
 */
#include "wire/messages/games.h"

#include "protocol/frame.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

std::string GameRecord::encode() const {
    std::string r = wordToBytes(number);
    r += wordToBytes(gid);
    r += wordToBytes(blackUid);
    r += wordToBytes(whiteUid);
    r += static_cast<char>(terms);
    // Unknown observers are written as 0, so decoding gives 0 back, not nullopt.
    r += static_cast<char>(observers.value_or(0));
    return r;
}

std::optional<GameRecord> GameRecord::tryDecode(std::string_view bytes) {
    // Checked up front, so none of the nine bytes read below can fail.
    if (bytes.size() < kCoreBytes) return std::nullopt;
    FieldReader in(bytes);
    GameRecord g;
    g.number = in.word();
    g.gid = in.word();
    g.blackUid = in.word();
    g.whiteUid = in.word();
    g.terms = in.byte();
    // Observers only from exactly 10 bytes; 9 bytes, or more than 10, leave them empty.
    if (bytes.size() == kBytes) g.observers = in.byte();
    return g;
}

std::string GameChanged::encode() const {
    return "G1" + game.encode();
}

std::optional<GameChanged> GameChanged::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "G1");
    // A missing "G1" and a record too short both give nullopt.
    const auto game = body ? GameRecord::tryDecode(*body) : std::nullopt;
    if (!game) return std::nullopt;
    return GameChanged{*game};
}

std::string GameListPart::encode() const {
    std::string m = "G2";
    for (const GameRecord& g : games) m += g.encode();
    return m;
}

std::optional<GameListPart> GameListPart::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "G2");
    if (!body) return std::nullopt;
    GameListPart part;
    // Each slice is exactly 10 bytes, so tryDecode always succeeds and sets the observers; a
    // 25-byte body gives two games, and its last 5 bytes are ignored.
    for (std::size_t p = 0; p + GameRecord::kBytes <= body->size(); p += GameRecord::kBytes)
        part.games.push_back(*GameRecord::tryDecode(body->substr(p, GameRecord::kBytes)));
    return part;
}

std::string GameTitles::encodeEntry(const Entry& entry) {
    // The gid, then the title as a counted frame, which FieldReader::counted reads back.
    return wordToBytes(entry.gid) + packFrame(entry.units);
}

std::string GameTitles::encode() const {
    std::string m = "GM";
    for (const Entry& e : titles) m += encodeEntry(e);
    return m;
}

std::optional<GameTitles> GameTitles::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "GM");
    if (!body) return std::nullopt;
    GameTitles t;
    FieldReader in(*body);
    // An entry cut short ends the loop and is dropped; the entries before it are kept.
    while (in.left() > 0) {
        Entry e;
        e.gid = in.word();
        const std::string_view units = in.counted();
        if (!in.ok()) break;
        e.units = std::string(units);
        t.titles.push_back(std::move(e));
    }
    return t;
}

std::string GameTitleChanged::encode() const {
    // The sub-code is one char between the gid and the title.
    return "GK" + wordToBytes(gid) + kind + title;
}

std::optional<GameTitleChanged> GameTitleChanged::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "GK");
    // Four bytes cover "GK" and the gid; with nothing after them, the kind reads as '\0' from the
    // failed reader and the title is empty.
    if (!body || message.size() < kShortestBytes) return std::nullopt;
    FieldReader in(*body);
    GameTitleChanged r;
    r.gid = in.word();
    r.kind = in.letter();
    r.title = std::string(in.rest());
    return r;
}

}  // namespace veld::wire
