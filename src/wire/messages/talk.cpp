/*
 * Encodes and decodes the chat, call, broadcast, report and lobby-bulletin messages as byte
 * strings. Each encode() writes the message's code and then its fields. The matching static
 * tryDecode() checks the code, reads the same fields in the same order through a FieldReader, and
 * returns nullopt when the code differs or a field runs short. Field order is all that ties the
 * two halves of a pair together, so they must change together. BulletinAdd and BulletinStored
 * share "WEA", so the caller picks which decoder to try, and length checks keep the two apart.
 */
#include "wire/messages/talk.h"

#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

// The body after a three-character code; nullopt for another code.
std::optional<std::string_view> bodyAfter(std::string_view message, std::string_view code) {
    // This is only a prefix test, so the remainder may be empty.
    if (!message.starts_with(code)) return std::nullopt;
    return message.substr(code.size());
}

std::string counted(std::string_view bytes) {
    // The length goes ahead of the bytes through wordToBytes, the W(L) form that
    // FieldReader::counted() reads back.
    return wordToBytes(static_cast<std::uint32_t>(bytes.size())) + std::string(bytes);
}

}  // namespace

std::string ChatControl::encode() const {
    return std::string{'C', step};
}

std::optional<ChatControl> ChatControl::tryDecode(std::string_view content) {
    if (content.size() != 2 || content[0] != 'C' || content[1] < '0' || content[1] > '3')
        return std::nullopt;
    return ChatControl{content[1]};
}

std::string ChatLine::encode() const {
    return std::string(kCode) + longToBytes(colour) + wideToUnits(text);
}

std::optional<ChatLine> ChatLine::tryDecode(std::string_view content) {
    const auto body = bodyOf(content, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    ChatLine line;
    // The colour is read first so that rest() takes everything after it. A body too short for the
    // colour fails the ok() check below.
    line.colour = in.longWord();
    line.text = unitsToWide(in.rest());
    if (!in.ok()) return std::nullopt;
    return line;
}

std::string Call::encode() const {
    // The text is cut before hex encoding, so a 300-unit text is sent as its first 250 units,
    // which is 1000 hex digits.
    return std::string(kCode) + wideToHex(std::u16string_view(text).substr(0, kMaxUnits));
}

std::optional<Call> Call::tryDecode(std::string_view content) {
    const auto body = bodyOf(content, kCode);
    if (!body) return std::nullopt;
    // Each unit is four hex digits, so at most 250 * 4 = 1000 body characters are decoded and the
    // rest is ignored.
    return Call{hexToWide(body->substr(0, kMaxUnits * 4))};
}

std::string_view BroadcastFrame::subCode() const {
    return std::string_view(content).substr(0, 2);
}

std::string_view BroadcastFrame::body() const {
    // This is empty when content is too short to hold a sub-code.
    return content.size() < 2 ? std::string_view() : std::string_view(content).substr(2);
}

std::string BroadcastFrame::encode() const {
    return std::string(kCode) + wordToBytes(sender) + content;
}

std::optional<BroadcastFrame> BroadcastFrame::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, kCode);
    // Four bytes is the smallest frame: two for the sender word and two for the sub-code.
    if (!body || body->size() < 4) return std::nullopt;
    FieldReader in(*body);
    BroadcastFrame b;
    b.sender = in.word();
    b.content = std::string(in.rest());
    return b;
}

std::string PublicBroadcast::encode() const {
    return std::string(kCode) + wideToUnits(std::u16string_view(text).substr(0, kMaxUnits));
}

std::optional<PublicBroadcast> PublicBroadcast::tryDecode(std::string_view content) {
    const auto body = bodyOf(content, kCode);
    if (!body) return std::nullopt;
    // Units are two bytes each here, so the body is cut at 2000 * 2 = 4000 bytes, the same limit
    // encode() applies in units.
    return PublicBroadcast{unitsToWide(body->substr(0, kMaxUnits * 2))};
}

std::string Report::encode() const {
    // Padding the name to a fixed 10 bytes lets the decoder know where the reason starts.
    return std::string(kCode) + padRight(name, 10) + reason;
}

std::optional<Report> Report::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    Report r;
    // A body shorter than 10 bytes leaves the reader failed, and the ok() check below catches it.
    r.name = trimRight(in.bytes(10));
    r.reason = trimRight(in.rest());
    if (!in.ok()) return std::nullopt;
    return r;
}

std::string BulletinPage::encode() const {
    return std::string(kCode) + wordToBytes(height) + counted(address) + wideToUnits(caption);
}

std::optional<BulletinPage> BulletinPage::tryDecode(std::string_view message) {
    const auto body = bodyAfter(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    BulletinPage p;
    p.height = in.word();
    p.address = std::string(in.counted());
    p.caption = unitsToWide(in.rest());
    if (!in.ok()) return std::nullopt;
    return p;
}

std::string BulletinNotice::encode() const {
    // Counting the caption lets the rich text after it run unframed to the end of the message.
    return std::string(kCode) + counted(wideToUnits(caption)) + richText;
}

std::optional<BulletinNotice> BulletinNotice::tryDecode(std::string_view message) {
    const auto body = bodyAfter(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    BulletinNotice n;
    n.caption = unitsToWide(in.counted());
    n.richText = std::string(in.rest());
    if (!in.ok()) return std::nullopt;
    return n;
}

std::string BulletinAdd::encode() const {
    return std::string(kCode) + kind + counted(address) + wideToHex(caption);
}

std::optional<BulletinAdd> BulletinAdd::tryDecode(std::string_view message) {
    const auto body = bodyAfter(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    BulletinAdd a;
    a.kind = in.letter();
    a.address = std::string(in.counted());
    a.caption = hexToWide(in.rest());
    if (!in.ok()) return std::nullopt;
    return a;
}

std::string BulletinStored::encode() const {
    return std::string(kCode) + wordToBytes(number);
}

std::optional<BulletinStored> BulletinStored::tryDecode(std::string_view message) {
    const auto body = bodyAfter(message, kCode);
    // Exactly two bytes must follow "WEA". A BulletinAdd has at least a kind byte and a two-byte
    // length there, so it is refused.
    if (!body || body->size() != 2) return std::nullopt;
    return BulletinStored{bytesToWord(*body)};
}

std::string BulletinDelete::encode() const {
    return std::string(kCode) + wordToBytes(number);
}

std::optional<BulletinDelete> BulletinDelete::tryDecode(std::string_view message) {
    const auto body = bodyAfter(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    BulletinDelete d{in.word()};
    if (!in.ok()) return std::nullopt;
    return d;
}

std::string BulletinList::encode() const {
    std::string m(kCode);
    for (const Entry& e : entries) {
        m += wordToBytes(e.number);
        m += e.kind;
        // Both the caption and the address are counted because further entries follow each one.
        m += counted(wideToHex(e.caption));
        m += counted(e.address);
    }
    return m;
}

std::optional<BulletinList> BulletinList::tryDecode(std::string_view message) {
    const auto body = bodyAfter(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    BulletinList list;
    while (in.left() > 0) {
        Entry e;
        e.number = in.word();
        e.kind = in.letter();
        e.caption = hexToWide(in.counted());
        e.address = std::string(in.counted());
        // A cut-short last record is dropped, and the entries read so far are still returned. An
        // empty body gives an empty list, never nullopt.
        if (!in.ok()) break;
        list.entries.push_back(std::move(e));
    }
    return list;
}

}  // namespace veld::wire
