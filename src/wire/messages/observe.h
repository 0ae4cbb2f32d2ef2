// Watching games: the request to watch one and to stop, the observers joining and leaving, the
// observer counts of the game list, and broadcast games (a record shown as a game). The position
// an observer receives ("OX") and the observers of a game ("PG" "Q") are in play.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld::wire {

// "OX" + gid + uid: the sender wants to watch the game (to the server).
struct ObserveRequest {
    static constexpr std::string_view kCode = "OX";
    std::uint16_t gid = 0;
    std::uint16_t uid = 0;

    bool operator==(const ObserveRequest&) const = default;
    std::string encode() const;
    // nullopt unless "OX" with both numbers; bytes after them are not read.
    static std::optional<ObserveRequest> tryDecode(std::string_view message);
};

// "G5" + gid: the sender stops watching the game (to the server).
struct StopObserving {
    static constexpr std::string_view kCode = "G5";
    std::uint16_t gid = 0;

    bool operator==(const StopObserving&) const = default;
    std::string encode() const;
    // nullopt unless "G5" with the gid; bytes after it are not read.
    static std::optional<StopObserving> tryDecode(std::string_view message);
};

// "G6" (joined) or "G5" (left) + gid + uid: an observer of the game came or went (from the
// server).
struct ObserverChange {
    bool joined = true;
    std::uint16_t gid = 0;
    std::uint16_t uid = 0;

    bool operator==(const ObserverChange&) const = default;
    std::string encode() const;
    // nullopt unless "G6" or "G5" with both numbers.
    static std::optional<ObserverChange> tryDecode(std::string_view message);
};

// "GN" + one 3-byte record per game: gid + its number of observers. Sent without records, it
// asks the server for the counts.
struct ObserverCounts {
    static constexpr std::string_view kCode = "GN";
    struct Entry {
        std::uint16_t gid = 0;
        std::uint8_t count = 0;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;

    bool operator==(const ObserverCounts&) const = default;
    std::string encode() const;
    // A partial last record is not read.
    static std::optional<ObserverCounts> tryDecode(std::string_view message);
};

// "GX" + a byte nobody reads + gid + record text: the record of a broadcast game.
struct BroadcastRecord {
    static constexpr std::string_view kCode = "GX";
    std::uint16_t gid = 0;
    std::string record;

    bool operator==(const BroadcastRecord&) const = default;
    std::string encode() const;
    static std::optional<BroadcastRecord> tryDecode(std::string_view message);
};

// "GXB" + black's name (10) and rank (4) + white's name (10) and rank (4), 8-bit and padded
// with spaces + W(L) + the title in hex units (L bytes) + the record text: a record to show as a
// broadcast game (to the server).
struct BroadcastGame {
    static constexpr std::string_view kCode = "GXB";
    static constexpr std::size_t kTitleUnits = 30;
    std::string blackName, blackRank, whiteName, whiteRank;
    std::u16string title;  // cut to kTitleUnits
    std::string record;

    bool operator==(const BroadcastGame&) const = default;
    std::string encode() const;
    // Names and ranks without their trailing spaces, the title cut; nullopt when the head is cut
    // short or the title's length runs past the end.
    static std::optional<BroadcastGame> tryDecode(std::string_view message);
};

}  // namespace veld::wire
