/*
 * Encodes and decodes the player-information, introduction and marks messages, each of which is a
 * two-letter prefix, a ten-byte name and a payload. Names go out through padRight to ten bytes and
 * come back as ten raw bytes without trimming, so a decoded name keeps its padding. The "QS"
 * family is split by a sub-letter that introductionBody checks, except for Introduction, which
 * takes everything after "QS". Marks travel inside MarksMessage as an opaque string, and only
 * encodeMarks and decodeMarks know its eight-byte entries.
 */
#include "wire/messages/player_info.h"

#include "protocol/datetime.h"
#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

// The body after "QS" and a sub-code letter.
std::optional<std::string_view> introductionBody(std::string_view message, char letter) {
    const auto body = bodyOf(message, "QS");
    if (!body || body->empty() || (*body)[0] != letter) return std::nullopt;
    return body->substr(1);
}

}  // namespace

std::string InfoRequest::encode() const {
    return "QI" + padRight(name, 10);
}

std::optional<InfoRequest> InfoRequest::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QI");
    // The body must be exactly ten bytes, so a PlayerInfo reply, which also starts with "QI",
    // never decodes as a request.
    if (!body || body->size() != 10) return std::nullopt;
    return InfoRequest{std::string(*body)};
}

std::string PlayerInfo::encode() const {
    std::string m = "QI" + padRight(name, 10);
    m += longToBytes(loginCount);
    m += longToBytes(onlineSeconds);
    m += dateTimeToBytes(registeredOn);
    m += dateTimeToBytes(lastLoginAt);
    m += longToBytes(wins);
    m += longToBytes(losses);
    // The index is offset by 100 so that negative values fit the unsigned word: -3 goes out as 97
    // and decodes as 97 - 100 = -3; values outside -100..65435 wrap.
    m += wordToBytes(static_cast<std::uint16_t>(promotionIndex + 100));
    m += wordToBytes(ranking);
    m += std::string(1, static_cast<char>(rankCode));
    // The text is cut to 0xFFFF bytes, the most a word length can count.
    m += packFrame(text.substr(0, 0xFFFF));
    return m;
}

std::optional<PlayerInfo> PlayerInfo::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QI");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    PlayerInfo p;
    p.name = std::string(in.bytes(10));
    p.loginCount = in.longWord();
    p.onlineSeconds = in.longWord();
    p.registeredOn = bytesToDateTime(in.bytes(8), 0.0);
    p.lastLoginAt = bytesToDateTime(in.bytes(8), 0.0);
    p.wins = in.longWord();
    p.losses = in.longWord();
    // The word is widened to int before the 100 is subtracted, so a value below 100 comes back
    // negative instead of wrapping.
    p.promotionIndex = static_cast<int>(in.word()) - 100;
    p.ranking = in.word();
    p.rankCode = in.byte();
    p.text = std::string(in.counted());
    if (!in.ok()) return std::nullopt;
    return p;
}

std::string IntroductionRequest::encode() const {
    return "QSA" + padRight(name, 10);
}

std::optional<IntroductionRequest> IntroductionRequest::tryDecode(std::string_view message) {
    const auto body = introductionBody(message, 'A');
    if (!body || body->size() < 10) return std::nullopt;
    return IntroductionRequest{std::string(body->substr(0, 10))};
}

std::string IntroductionStore::encode() const {
    return std::string(dummy ? "QSD" : "QSB") + padRight(name, 10) + units;
}

std::optional<IntroductionStore> IntroductionStore::tryDecode(std::string_view message) {
    auto body = introductionBody(message, 'B');
    // The "B" sub-letter is tried first, and only when it fails is "D" tried; that fallback is
    // what sets dummy.
    const bool dummy = !body;
    if (dummy) body = introductionBody(message, 'D');
    if (!body || body->size() < 10) return std::nullopt;
    return IntroductionStore{dummy, std::string(body->substr(0, 10)),
                             std::string(body->substr(10))};
}

std::string Introduction::encode() const {
    return "QS" + padRight(name, 10) + units;
}

std::optional<Introduction> Introduction::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QS");
    // No sub-letter is checked, so a "QSA" or "QSB" message also passes, with its letter read as
    // the first byte of the name.
    if (!body || body->size() < 10) return std::nullopt;
    return Introduction{std::string(body->substr(0, 10)), std::string(body->substr(10))};
}

std::string encodeMarks(const std::vector<Mark>& marks) {
    std::string text;
    for (const Mark& m : marks) {
        text += longToBytes(m.key);
        text += wordToBytes(m.move);
        text += wordToBytes(m.kind);
    }
    return text;
}

std::vector<Mark> decodeMarks(std::string_view text) {
    std::vector<Mark> marks;
    FieldReader in(text);
    // Each entry is a long key, a word move and a word kind, as encodeMarks writes them; no count
    // is sent, so entries are read until fewer than eight bytes remain.
    while (in.left() >= Mark::kBytes) {
        Mark m;
        m.key = in.longWord();
        m.move = in.word();
        m.kind = in.word();
        marks.push_back(m);
    }
    return marks;
}

std::string MarksMessage::encode() const {
    return "QM" + padRight(name, 10) + marks;
}

std::optional<MarksMessage> MarksMessage::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QM");
    if (!body || body->size() < 10) return std::nullopt;
    // The marks text is kept as raw bytes; split it with decodeMarks.
    return MarksMessage{std::string(body->substr(0, 10)), std::string(body->substr(10))};
}

}  // namespace veld::wire
