/*
 * Encoders and decoders for the administrative messages. Each tryDecode first checks the code with
 * bodyOf. ListColours, LanguageChange, DummyExit and DeleteGame then require the whole message to
 * be exactly kBytes, so their fixed substr reads are always in range. SystemReport reads through a
 * FieldReader and ignores bytes after its last counter. ActivityCounts splits the body into
 * 12-byte records.
 */
#include "wire/messages/admin.h"

#include "protocol/datetime.h"
#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

std::optional<BareCommand> BareCommand::tryDecode(std::string_view message, std::string_view code) {
    // The whole message must equal the code; "SE" followed by any byte is not a BareCommand.
    if (message != code) return std::nullopt;
    return BareCommand{std::string(code)};
}

std::optional<CodeText> CodeText::tryDecode(std::string_view message, std::string_view code) {
    const auto body = bodyOf(message, code);
    if (!body) return std::nullopt;
    return CodeText{std::string(code), std::string(*body)};
}

std::string CodeUnits::encode() const {
    return code + wideToUnits(text);
}

std::optional<CodeUnits> CodeUnits::tryDecode(std::string_view message, std::string_view code) {
    const auto body = bodyOf(message, code);
    if (!body) return std::nullopt;
    return CodeUnits{std::string(code), unitsToWide(*body)};
}

std::string SystemReport::encode() const {
    std::string m = "SE";
    m += dateTimeToBytes(startedAt);
    for (const std::uint16_t c : counters) m += wordToBytes(c);
    return m;
}

std::optional<SystemReport> SystemReport::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "SE");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    SystemReport r;
    r.startedAt = bytesToDateTime(in.bytes(8), 0.0);
    // All 23 counters are read before the check, so a body under 8 + 46 = 54 bytes fails ok() and
    // gives nullopt; longer bodies decode, and the extra bytes are ignored.
    for (std::uint16_t& c : r.counters) c = in.word();
    if (!in.ok()) return std::nullopt;
    return r;
}

std::string ListColours::encode() const {
    return "WC" + longToBytes(players) + longToBytes(games);
}

std::optional<ListColours> ListColours::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "WC");
    // 10 bytes is "WC" plus two 4-byte colours, checked exactly.
    if (!body || message.size() != kBytes) return std::nullopt;
    return ListColours{bytesToLong(body->substr(0, 4)), bytesToLong(body->substr(4, 4))};
}

std::string LanguageChange::encode() const {
    return "LX" + wordToBytes(uid) + wordToBytes(language);
}

std::optional<LanguageChange> LanguageChange::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "LX");
    // 6 bytes is "LX" plus two 2-byte words.
    if (!body || message.size() != kBytes) return std::nullopt;
    return LanguageChange{bytesToWord(body->substr(0, 2)), bytesToWord(body->substr(2, 2))};
}

std::string ActivityCounts::encode() const {
    std::string m = "S3";
    for (const Entry& e : entries) {
        // A name padded to 10 bytes and a 2-byte number make one 12-byte record.
        m += padRight(e.name, 10);
        m += wordToBytes(e.number);
    }
    return m;
}

std::optional<ActivityCounts> ActivityCounts::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "S3");
    if (!body) return std::nullopt;
    ActivityCounts a;
    // Only whole records are taken: a 25-byte body gives two entries, and its last byte is
    // dropped.
    for (std::size_t at = 0; at + 12 <= body->size(); at += 12)
        a.entries.push_back(
            {std::string(body->substr(at, 10)), bytesToWord(body->substr(at + 10, 2))});
    return a;
}

std::string DummyExit::encode() const {
    // On the wire the code is "DX", and 'D' is the first byte of the body.
    return "DXD" + wordToBytes(uid);
}

std::optional<DummyExit> DummyExit::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "DX");
    // The size is checked first, so reading the body's first byte is always in range.
    if (!body || message.size() != kBytes || (*body)[0] != 'D') return std::nullopt;
    return DummyExit{bytesToWord(body->substr(1, 2))};
}

std::string DeleteGame::encode() const {
    return "DG" + padRight(listOwner, 10) + longToBytes(key);
}

std::optional<DeleteGame> DeleteGame::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "DG");
    if (!body || message.size() != kBytes) return std::nullopt;
    // The name is kept as sent, with its padding.
    return DeleteGame{std::string(body->substr(0, 10)), bytesToLong(body->substr(10, 4))};
}

}  // namespace veld::wire
