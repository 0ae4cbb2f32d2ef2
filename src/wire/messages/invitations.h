// Agreeing on a game: the terms block both players and the server read, the proposal and the
// request players send each other ("PP" "GF", "FG"), the acceptance and the pairing request to
// the server ("G1", "GP"), and the server's start of a game ("G9").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veld::wire {

// The eight bytes that describe a game: the players, the board, komi, the clock, handicap, the
// kind of game and whether others may watch. Each field is cut to its width on the wire.
struct Terms {
    std::uint16_t blackUid = 0;
    std::uint16_t whiteUid = 0;
    int size = 19;           // 5..20 (4 bits, size - 5)
    int komiDigit = 6;       // komi is this + 0.5 (4 bits)
    int mainMinutes = 30;    // 0..255
    int periods = 3;         // byo-yomi periods, 0..31
    int periodSeconds = 30;  // 0..70 in steps of 10
    int handicap = 0;        // 0..31
    // "D", "B" (a broadcast), "R" (a game between two players), "T" (a teaching room); any other
    // letter is sent as "R".
    char kind = 'R';
    bool publicGame = true;  // anyone may watch

    bool operator==(const Terms&) const = default;
    static constexpr std::size_t kBytes = 8;
};

// The terms of a game the server sets up itself (pairing, a bot's answer to a request): 19 x 19,
// even, komi 6.5, 10 minutes and 3 x 30 seconds, public.
Terms serverChosenTerms(std::uint16_t blackUid, std::uint16_t whiteUid);

// The kind letter of the two kind bits, and the bits of a letter ("R" for anything unknown).
char kindLetter(int kindBits);
int kindBits(char kind);

std::string encodeTerms(const Terms& terms);
// The first kBytes of bytes; nullopt when fewer.
std::optional<Terms> decodeTerms(std::string_view bytes);

// The game type word after the terms: 0 a rated game, 1 a friendly one (other values pass
// through unchanged).
inline constexpr std::uint16_t kRatedGame = 0;
inline constexpr std::uint16_t kFriendlyGame = 1;

// Peer "GF" + terms + game type: a proposal to the addressee, who may accept it by sending its
// body to the server unchanged.
struct GameProposal {
    static constexpr std::string_view kCode = "GF";
    Terms terms;
    std::uint16_t gameType = kRatedGame;

    bool operator==(const GameProposal&) const = default;
    static constexpr std::size_t kBodyBytes = Terms::kBytes + 2;
    // The terms and the game type: what follows the sub-code, and what "G1" carries.
    std::string body() const;
    std::string encode() const;
    // nullopt unless a "GF" with at least the whole body; bytes after it are not read.
    static std::optional<GameProposal> tryDecode(std::string_view content);
};

// Peer "FG" alone: a request for a game; the addressee answers with a proposal.
struct GameRequest {
    static constexpr std::string_view kCode = "FG";
    bool operator==(const GameRequest&) const = default;
    std::string encode() const { return std::string(kCode); }
};

// "G1" + terms [+ game type] to the server: with a game type, the acceptance of a proposal
// (its body, unchanged); without one, the opening of the sender's teaching room.
struct GameAcceptance {
    Terms terms;
    std::optional<std::uint16_t> gameType;

    bool operator==(const GameAcceptance&) const = default;
    std::string encode() const;
    // nullopt unless a "G1" with the terms; the game type is read when its two bytes follow.
    static std::optional<GameAcceptance> tryDecode(std::string_view message);
};

// "GP" + "V" (a rated game wanted) or "X" (an unrated one): pair me with whoever waits.
struct PairingRequest {
    bool rated = true;

    bool operator==(const PairingRequest&) const = default;
    std::string encode() const;
    // nullopt unless a "GP" whose next letter is "V" or "X".
    static std::optional<PairingRequest> tryDecode(std::string_view message);
};

// "G9" + W(game number) + W(gid) + terms [+ the record of a resumed game] + game type: a game
// of the receiver's has started (or a teaching room of his has opened).
struct GameStart {
    std::uint16_t number = 0;
    std::uint16_t gid = 0;
    Terms terms;
    std::string record;  // the record so far of a resumed game; empty for a new one
    std::uint16_t gameType = kRatedGame;

    bool operator==(const GameStart&) const = default;
    static constexpr std::size_t kShortestBody = 4 + Terms::kBytes + 2;
    std::string encode() const;
    // nullopt unless a "G9" of at least kShortestBody after its code.
    static std::optional<GameStart> tryDecode(std::string_view message);
};

// "GJ" + L(key): resume the adjourned game whose record has this key.
struct ResumeRequest {
    std::uint32_t key = 0;

    bool operator==(const ResumeRequest&) const = default;
    std::string encode() const;
    // nullopt unless a "GJ" with the whole key; bytes after it are not read.
    static std::optional<ResumeRequest> tryDecode(std::string_view message);
};

}  // namespace veld::wire
