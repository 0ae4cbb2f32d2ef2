/*
 * Encodes and decodes the watching messages, each as its code followed by two-byte words, single
 * bytes or trailing text. Decoders strip the code and read the fields through a FieldReader, and
 * most check in.ok() once at the end to catch a short read. Some codes overlap: "G5" is both the
 * request to stop watching and the notice that an observer left, and "GXB" begins with "GX". So
 * which struct reads a message depends on its direction and on the order in which decoders are
 * tried.
 */
#include "wire/messages/observe.h"

#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

// The same code as StopObserving::kCode; here it marks the server's notice, which adds the uid.
constexpr std::string_view kJoined = "G6";
constexpr std::string_view kLeft = "G5";

}  // namespace

std::string ObserveRequest::encode() const {
    return std::string(kCode) + wordToBytes(gid) + wordToBytes(uid);
}

std::optional<ObserveRequest> ObserveRequest::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    ObserveRequest r;
    r.gid = in.word();
    r.uid = in.word();
    // Checked once after both reads, so a body shorter than four bytes yields nullopt.
    if (!in.ok()) return std::nullopt;
    return r;
}

std::string StopObserving::encode() const {
    return std::string(kCode) + wordToBytes(gid);
}

std::optional<StopObserving> StopObserving::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    StopObserving s{in.word()};
    if (!in.ok()) return std::nullopt;
    return s;
}

std::string ObserverChange::encode() const {
    return std::string(joined ? kJoined : kLeft) + wordToBytes(gid) + wordToBytes(uid);
}

std::optional<ObserverChange> ObserverChange::tryDecode(std::string_view message) {
    auto body = bodyOf(message, kJoined);
    const bool joined = body.has_value();
    // "G6" is tried first and the code alone decides joined; a message with neither code yields
    // nullopt.
    if (!joined) body = bodyOf(message, kLeft);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    ObserverChange c;
    c.joined = joined;
    c.gid = in.word();
    c.uid = in.word();
    if (!in.ok()) return std::nullopt;
    return c;
}

std::string ObserverCounts::encode() const {
    // With no entries the message is "GN" alone, the form that asks the server for the counts.
    std::string m(kCode);
    for (const Entry& e : entries) {
        m += wordToBytes(e.gid);
        m += static_cast<char>(e.count);
    }
    return m;
}

std::optional<ObserverCounts> ObserverCounts::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    ObserverCounts c;
    // Only whole 3-byte records are read, so no in.ok() check is needed and a partial last record
    // is dropped; for example, an 8-byte body gives two entries.
    while (in.left() >= 3) {
        Entry e;
        e.gid = in.word();
        e.count = in.byte();
        c.entries.push_back(e);
    }
    return c;
}

std::string BroadcastRecord::encode() const {
    // The byte after the code is written as zero, and tryDecode skips it.
    return std::string(kCode) + '\0' + wordToBytes(gid) + record;
}

std::optional<BroadcastRecord> BroadcastRecord::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    in.byte();
    BroadcastRecord r;
    r.gid = in.word();
    // The record is the rest of the message; a body too short for the skipped byte and the gid
    // fails the check below.
    r.record = std::string(in.rest());
    if (!in.ok()) return std::nullopt;
    return r;
}

std::string BroadcastGame::encode() const {
    // The title is cut to kTitleUnits before conversion, and the length word written is the byte
    // length of the converted units.
    const std::string units = wideToUnits(std::u16string_view(title).substr(0, kTitleUnits));
    std::string m(kCode);
    m += padRight(blackName, 10);
    m += padRight(blackRank, 4);
    m += padRight(whiteName, 10);
    m += padRight(whiteRank, 4);
    m += wordToBytes(static_cast<std::uint32_t>(units.size()));
    m += units;
    m += record;
    return m;
}

std::optional<BroadcastGame> BroadcastGame::tryDecode(std::string_view message) {
    // Matched with starts_with rather than bodyOf; a "GXB" message also begins with
    // BroadcastRecord's "GX", and that decoder would take 'B' as its unread byte.
    if (!message.starts_with(kCode)) return std::nullopt;
    FieldReader in(message.substr(kCode.size()));
    BroadcastGame g;
    g.blackName = trimRight(in.bytes(10));
    g.blackRank = trimRight(in.bytes(4));
    g.whiteName = trimRight(in.bytes(10));
    g.whiteRank = trimRight(in.bytes(4));
    // Cut again after decoding, so a longer title from the wire still keeps to kTitleUnits.
    g.title = unitsToWide(in.counted()).substr(0, kTitleUnits);
    g.record = std::string(in.rest());
    if (!in.ok()) return std::nullopt;
    return g;
}

}  // namespace veld::wire
