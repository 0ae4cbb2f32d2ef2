/*
 * Packs a game's terms into 8 bytes: two 2-byte uids and four bytes of bit fields. decodeTerms
 * reverses encodeTerms, and the proposal ("GP" kCode), acceptance ("G1") and start ("G9") messages
 * embed those bytes. Pairing ("GP" V/X) and resume ("GJ") requests carry only a letter or a key.
 */
#include "wire/messages/invitations.h"

#include <array>

#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {
// A kind's 2-bit code is its index here; kindLetter masks the bits to 0–3, so any int maps to a
// letter.
constexpr std::array<char, 4> kKinds{'D', 'B', 'R', 'T'};
}

Terms serverChosenTerms(std::uint16_t blackUid, std::uint16_t whiteUid) {
    Terms t;
    t.blackUid = blackUid;
    t.whiteUid = whiteUid;
    // Only the uids and 10 main minutes differ from a default Terms.
    t.mainMinutes = 10;
    return t;
}

char kindLetter(int kindBits) {
    return kKinds[static_cast<std::size_t>(kindBits & 3)];
}

int kindBits(char kind) {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (kKinds[i] == kind) return static_cast<int>(i);
    // A letter not in the table is encoded as 2, the bits of 'R'.
    return 2;
}

std::string encodeTerms(const Terms& t) {
    std::string r = wordToBytes(t.blackUid);
    r += wordToBytes(t.whiteUid);
    // Size minus 5 goes in the high nibble and the komi digit in the low: size 19 with digit 6
    // gives 0xE6. Sizes outside 5–20 wrap modulo 16.
    r += static_cast<char>((((t.size - 5) & 15) << 4) | (t.komiDigit & 15));
    r += static_cast<char>(t.mainMinutes & 255);
    // Five bits of periods, then period seconds in steps of 10 in three bits: 5 periods of 30 s
    // give 0x2B. Only 0–70 s fit, so 80 s is written as 0.
    r += static_cast<char>(((t.periods & 31) << 3) | ((t.periodSeconds / 10) & 7));
    // Handicap in the top five bits, kind in bits 1–2, the public flag in bit 0: handicap 2, 'B'
    // and public give 0x13.
    r += static_cast<char>(((t.handicap & 31) << 3) | (kindBits(t.kind) << 1) |
                           (t.publicGame ? 1 : 0));
    return r;
}

std::optional<Terms> decodeTerms(std::string_view bytes) {
    FieldReader in(bytes);
    Terms t;
    t.blackUid = in.word();
    t.whiteUid = in.word();
    const int board = in.byte();
    t.mainMinutes = in.byte();
    const int byoYomi = in.byte();
    const int last = in.byte();
    // All fields are read first; input under 8 bytes gives nullopt.
    if (!in.ok()) return std::nullopt;
    t.size = (board >> 4) + 5;
    t.komiDigit = board & 15;
    t.periods = byoYomi >> 3;
    t.periodSeconds = (byoYomi & 7) * 10;
    t.handicap = last >> 3;
    // last >> 1 still holds the handicap bits, but kindLetter keeps only the low two.
    t.kind = kindLetter(last >> 1);
    t.publicGame = (last & 1) != 0;
    return t;
}

std::string GameProposal::body() const {
    return encodeTerms(terms) + wordToBytes(gameType);
}

std::string GameProposal::encode() const {
    return std::string(kCode) + body();
}

std::optional<GameProposal> GameProposal::tryDecode(std::string_view content) {
    const auto b = bodyOf(content, kCode);
    // The body length is checked against kBodyBytes before the terms and game type are read.
    if (!b || b->size() < kBodyBytes) return std::nullopt;
    GameProposal p;
    p.terms = *decodeTerms(*b);
    p.gameType = bytesToWord(b->substr(Terms::kBytes, 2));
    return p;
}

std::string GameAcceptance::encode() const {
    std::string m = "G1" + encodeTerms(terms);
    if (gameType) m += wordToBytes(*gameType);
    return m;
}

std::optional<GameAcceptance> GameAcceptance::tryDecode(std::string_view message) {
    const auto b = bodyOf(message, "G1");
    const auto terms = b ? decodeTerms(*b) : std::nullopt;
    if (!terms) return std::nullopt;
    GameAcceptance a{*terms, std::nullopt};
    // The game type is optional: set only when two more bytes follow the terms.
    if (b->size() >= Terms::kBytes + 2) a.gameType = bytesToWord(b->substr(Terms::kBytes, 2));
    return a;
}

std::string PairingRequest::encode() const {
    return rated ? "GPV" : "GPX";
}

std::optional<PairingRequest> PairingRequest::tryDecode(std::string_view message) {
    const auto b = bodyOf(message, "GP");
    // The sub-code 'V' means rated and 'X' unrated; anything else, or no sub-code, gives nullopt.
    if (!b || b->empty() || ((*b)[0] != 'V' && (*b)[0] != 'X')) return std::nullopt;
    return PairingRequest{(*b)[0] == 'V'};
}

std::string GameStart::encode() const {
    // The record has no length of its own; it sits between the terms and the final game type word.
    return "G9" + wordToBytes(number) + wordToBytes(gid) + encodeTerms(terms) + record +
           wordToBytes(gameType);
}

std::optional<GameStart> GameStart::tryDecode(std::string_view message) {
    const auto b = bodyOf(message, "G9");
    if (!b || b->size() < kShortestBody) return std::nullopt;
    FieldReader in(*b);
    GameStart s;
    s.number = in.word();
    s.gid = in.word();
    s.terms = *decodeTerms(in.bytes(Terms::kBytes));
    const std::string_view rest = in.rest();
    // The record is everything between the terms and the last two bytes, which hold the game type.
    s.record = std::string(rest.substr(0, rest.size() - 2));
    s.gameType = bytesToWord(rest.substr(rest.size() - 2));
    return s;
}

std::string ResumeRequest::encode() const {
    return "GJ" + longToBytes(key);
}

std::optional<ResumeRequest> ResumeRequest::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "GJ");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    // Four bytes of key; fewer give nullopt, and bytes after them are ignored.
    ResumeRequest r{in.longWord()};
    if (!in.ok()) return std::nullopt;
    return r;
}

}  // namespace veld::wire
