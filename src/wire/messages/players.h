// The player list of a game server: "W2"/"W3" carry 35-byte records of the players on line (the
// list ends with "W3"), "W1" one player who arrived, "WX" one who left; "VV" and "PC" change a
// player's record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld::wire {

struct PlayerRecord {
    std::uint16_t uid = 0;
    // 4 bytes, the address's numbers from the last to the first (zeros: not shown).
    std::string address = std::string(4, '\0');
    // Code page 950, at most 10 bytes; sent padded with spaces, and decoded as sent.
    std::string name;
    std::uint8_t rankCode = 0;
    char userType = 'A';
    char playWish = 'O';
    // 'N' idle, 'P' playing, 'B' broadcasting, 'T' teaching; "W1" does not carry it.
    char playStatus = 'N';
    std::uint32_t pxCode = 0;
    std::uint16_t wins = 0;
    std::uint16_t losses = 0;
    // The promotion index + 100.
    std::uint8_t promotion = 100;
    std::uint16_t languageId = 0;
    std::uint16_t ranking = 0;
    std::uint16_t tagNumber = 0;

    bool operator==(const PlayerRecord&) const = default;

    static constexpr std::size_t kListBytes = 35;
    // The record of "W2"/"W3".
    std::string encodeListRecord() const;
    // nullopt unless exactly kListBytes.
    static std::optional<PlayerRecord> tryDecodeListRecord(std::string_view bytes);
};

// "W2" (more follows) or "W3" (the last part): whole records one after another. Decoding reads
// every whole record; bytes after the last whole one are no player.
struct PlayerListPart {
    bool last = true;
    std::vector<PlayerRecord> players;

    std::string encode() const;
    static std::optional<PlayerListPart> tryDecode(std::string_view message);
};

// "W1": a player arrived (36 bytes; the fields in another order than a list record's).
struct PlayerArrived {
    PlayerRecord player;  // playStatus is not sent

    std::string encode() const;
    // nullopt unless a "W1" of exactly 36 bytes.
    static std::optional<PlayerArrived> tryDecode(std::string_view message);
};

// "WX" + uid: a player left.
struct PlayerLeft {
    std::uint16_t uid = 0;

    std::string encode() const;
    static std::optional<PlayerLeft> tryDecode(std::string_view message);
};

// "VV" + uid + rank code: the server promoted or demoted a player (5 bytes).
struct RankChanged {
    std::uint16_t uid = 0;
    std::uint8_t rankCode = 0;

    bool operator==(const RankChanged&) const = default;
    static constexpr std::size_t kBytes = 5;
    std::string encode() const;
    // nullopt unless a "VV" of at least kBytes.
    static std::optional<RankChanged> tryDecode(std::string_view message);
};

// "PC" + a sub-code + the uid of the player it changes + what changed. Every "PC" has its
// sub-code: these are its shortest bytes.
inline constexpr std::size_t kPlayerChangeHeaderBytes = 3;

// "PC3" + uid + marker: a player's willingness to play (6 bytes).
struct PlayWishChange {
    std::uint16_t uid = 0;
    char marker = 'O';

    bool operator==(const PlayWishChange&) const = default;
    static constexpr std::size_t kBytes = 6;
    std::string encode() const;
    // nullopt unless a "PC" "3" of exactly kBytes.
    static std::optional<PlayWishChange> tryDecode(std::string_view message);
};

// "PC2" + uid + status letter: what a player is doing now ('N' idle, 'P' playing, ...), for
// the changes a game's start does not carry (6 bytes).
struct PlayStatusChange {
    std::uint16_t uid = 0;
    char status = 'N';

    bool operator==(const PlayStatusChange&) const = default;
    static constexpr std::size_t kBytes = 6;
    std::string encode() const;
    // nullopt unless a "PC" "2" of exactly kBytes.
    static std::optional<PlayStatusChange> tryDecode(std::string_view message);
};

// "PC6" + uid + W(level): an administrator sets a player's privilege level (7 bytes); the server
// passes the same bytes to that player.
struct LevelChange {
    std::uint16_t uid = 0;
    std::uint16_t level = 0;

    bool operator==(const LevelChange&) const = default;
    static constexpr std::size_t kBytes = 7;
    std::string encode() const;
    // nullopt unless a "PC" "6" of exactly kBytes.
    static std::optional<LevelChange> tryDecode(std::string_view message);
};

// "PC1" + uid + rank code: a player declares his own rank while it is not established (6 bytes).
struct SelfRank {
    std::uint16_t uid = 0;
    std::uint8_t rankCode = 0;

    bool operator==(const SelfRank&) const = default;
    static constexpr std::size_t kBytes = 6;
    std::string encode() const;
    // nullopt unless a "PC" "1" of exactly kBytes.
    static std::optional<SelfRank> tryDecode(std::string_view message);
};

// "PC5" + uid + rank code (established, + 100): a player's rank assessed. An assessor below the
// moderators adds "X" + his own uid: the assessed player takes it only from a friend (6 or 9
// bytes).
struct RankAssessment {
    std::uint16_t uid = 0;
    std::uint8_t rankCode = 0;
    std::optional<std::uint16_t> friendAssessor;

    bool operator==(const RankAssessment&) const = default;
    static constexpr std::size_t kBytes = 6;
    static constexpr std::size_t kFriendBytes = 9;
    std::string encode() const;
    // nullopt unless a "PC" "5" of 6 bytes, or of 9 with the "X" form.
    static std::optional<RankAssessment> tryDecode(std::string_view message);
};

// "PC7" + uid + W(days): the chief administrator expels a player for a number of days (7 bytes).
struct Expulsion {
    std::uint16_t uid = 0;
    std::uint16_t days = 0;

    bool operator==(const Expulsion&) const = default;
    static constexpr std::size_t kBytes = 7;
    std::string encode() const;
    // nullopt unless a "PC" "7" of exactly kBytes.
    static std::optional<Expulsion> tryDecode(std::string_view message);
};

// "PCP" + uid + L(code): a player publishes his personal data; "PCW" + uid + L(code): the chief
// administrator gives him an award icon (bits 16-19), and every client learns a player's new
// code (9 bytes).
struct ProfileChange {
    bool award = true;
    std::uint16_t uid = 0;
    std::uint32_t pxCode = 0;

    bool operator==(const ProfileChange&) const = default;
    static constexpr std::size_t kBytes = 9;
    std::string encode() const;
    // nullopt unless a "PC" "P" or "W" of exactly kBytes.
    static std::optional<ProfileChange> tryDecode(std::string_view message);
};

// "PCX" + uid: the chief administrator disconnects a player; the server sends the same bytes to
// him alone, and his client ends (5 bytes).
struct Disconnection {
    std::uint16_t uid = 0;

    bool operator==(const Disconnection&) const = default;
    static constexpr std::size_t kBytes = 5;
    std::string encode() const;
    // nullopt unless a "PC" "X" of exactly kBytes.
    static std::optional<Disconnection> tryDecode(std::string_view message);
};

}  // namespace veld::wire
