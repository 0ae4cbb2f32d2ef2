// The game list of a game server: "G2" carries 10-byte records of the running games, "G1" one
// game that started or changed, "GM" the titles of games, "GK" "S" one game's new title.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld::wire {

struct GameRecord {
    std::uint16_t number = 0;  // the game number players see
    std::uint16_t gid = 0;
    std::uint16_t blackUid = 0;
    std::uint16_t whiteUid = 0;
    std::uint8_t terms = 0;  // the terms byte: kind, size, handicap...
    // Sent in every record; a "G1" may stop before it.
    std::optional<std::uint8_t> observers;

    bool operator==(const GameRecord&) const = default;

    static constexpr std::size_t kBytes = 10;
    // What a record needs to mean anything: everything but the observers.
    static constexpr std::size_t kCoreBytes = 9;
    // kBytes (observers 0 when not known).
    std::string encode() const;
    // nullopt when shorter than kCoreBytes; the observers only from a record of exactly kBytes.
    static std::optional<GameRecord> tryDecode(std::string_view bytes);
};

// "G1" + one record.
struct GameChanged {
    GameRecord game;

    std::string encode() const;
    static std::optional<GameChanged> tryDecode(std::string_view message);
};

// "G2": whole records one after another; bytes after the last whole one are no game.
struct GameListPart {
    std::vector<GameRecord> games;

    std::string encode() const;
    static std::optional<GameListPart> tryDecode(std::string_view message);
};

// "GM": W(gid) + W(length) + the title in hex units, for each titled game. Decoding stops at a
// header or title cut short by the end of the message.
struct GameTitles {
    struct Entry {
        std::uint16_t gid = 0;
        std::string units;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> titles;

    std::string encode() const;
    // One entry's bytes, for packing entries into messages of a bounded size.
    static std::string encodeEntry(const Entry& entry);
    static std::optional<GameTitles> tryDecode(std::string_view message);
};

// "GK" + gid + a sub-code + text: with "S" the game's new title in code page 950; with any
// other sub-code the game's row is only shown again.
struct GameTitleChanged {
    std::uint16_t gid = 0;
    char kind = 'S';
    std::string title;

    bool operator==(const GameTitleChanged&) const = default;
    // The gid is what a "GK" needs to name its game.
    static constexpr std::size_t kShortestBytes = 4;
    std::string encode() const;
    // nullopt unless a "GK" of at least kShortestBytes; a sub-code cut off reads as zero.
    static std::optional<GameTitleChanged> tryDecode(std::string_view message);
};

}  // namespace veld::wire
