// The stored games and the statistics drawn from them: a player's records page by page ("QJ"),
// his results against each opponent ("QY") and the games against one ("QZ"), a stored game's
// record ("NR"), and two reports about a player: his rise and fall ("QR") and his connection
// log ("QD").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld::wire {

// One stored game as the lists carry it (41 bytes): its key, the two names, the result, the
// date it ended and the ranks it was played at. Which name is black depends on the list: see
// the readers of the lists.
struct GameRow {
    std::uint32_t key = 0;
    // Code page 950, at most 10 bytes; sent padded with spaces, decoded as sent.
    std::string firstName, secondName;
    // "B+R", "W+6.5", "B+S", "E+R", …: at most 7 bytes, sent padded with spaces, decoded as sent.
    std::string result;
    // Days since 1899-12-30 (8 bytes, little-endian).
    double endedAt = 0;
    std::uint8_t firstRank = 0, secondRank = 0;

    bool operator==(const GameRow&) const = default;
    static constexpr std::size_t kBytes = 41;
    std::string encode() const;
    // Reads the first kBytes of `bytes`; nullopt when fewer are there.
    static std::optional<GameRow> tryDecode(std::string_view bytes);
};

// Every whole row of `length` bytes (at least GameRow::kBytes; the bytes after the first 41 of
// a row are not read); a last incomplete row is dropped.
std::vector<GameRow> decodeGameRows(std::string_view bytes, std::size_t length);

// "QJA" + L(page) + name10: a page of a player's records.
struct RecordsRequest {
    std::uint32_t page = 1;
    std::string name;

    bool operator==(const RecordsRequest&) const = default;
    static constexpr std::size_t kBytes = 17;
    std::string encode() const;
    static std::optional<RecordsRequest> tryDecode(std::string_view message);
};

// "QJ" "A": one page of a player's records, newest first. totalBytes counts every row the
// player has (recordLength bytes each).
struct RecordsPage {
    std::uint32_t totalBytes = 0;
    std::uint16_t perPage = 0;
    std::uint32_t page = 1;
    std::uint16_t recordLength = GameRow::kBytes;
    std::string owner;
    std::vector<GameRow> rows;

    bool operator==(const RecordsPage&) const = default;
    // The bytes after the code before the first row.
    static constexpr std::size_t kHeaderBytes = 23;
    // Each row padded with zeros to recordLength.
    std::string encode() const;
    // nullopt unless a "QJ" "A" with its whole header and a record length of at least 41.
    static std::optional<RecordsPage> tryDecode(std::string_view message);
};

// "QJ" "B": a list of records without an owner.
struct OwnerlessRecords {
    std::uint16_t recordLength = GameRow::kBytes;
    std::vector<GameRow> rows;

    bool operator==(const OwnerlessRecords&) const = default;
    std::string encode() const;
    static std::optional<OwnerlessRecords> tryDecode(std::string_view message);
};

// "QY" + name10: a player's results against each opponent.
struct WinRateRequest {
    std::string name;

    bool operator==(const WinRateRequest&) const = default;
    static constexpr std::size_t kBytes = 12;
    std::string encode() const;
    // nullopt unless a "QY" of exactly kBytes.
    static std::optional<WinRateRequest> tryDecode(std::string_view message);
};

// One opponent of a player: name10, his rank code, the player's wins and losses against him.
struct OpponentRow {
    std::string name;
    std::uint8_t rankCode = 0;
    std::uint16_t wins = 0, losses = 0;

    bool operator==(const OpponentRow&) const = default;
    static constexpr std::size_t kBytes = 15;
};

// "QY" + name10 + opponent rows.
struct WinRates {
    std::string name;
    std::vector<OpponentRow> opponents;

    bool operator==(const WinRates&) const = default;
    std::string encode() const;
    // Whole rows only.
    static std::optional<WinRates> tryDecode(std::string_view message);
};

// "QZ" + name10 + the opponent's name as displayed (not padded): the games between them.
struct OpponentGamesRequest {
    std::string name;
    std::string opponent;

    bool operator==(const OpponentGamesRequest&) const = default;
    std::string encode() const;
    static std::optional<OpponentGamesRequest> tryDecode(std::string_view message);
};

// "QZ" + name10 + opponent name10 + game rows (41 bytes each).
struct OpponentGames {
    std::string name;
    std::string opponent;
    std::vector<GameRow> games;

    bool operator==(const OpponentGames&) const = default;
    std::string encode() const;
    static std::optional<OpponentGames> tryDecode(std::string_view message);
};

// Where a fetched record goes, which is also the sub-code of its request and reply.
enum class RecordUse : char {
    StudyRoom = 'A',      // no request asks for it: opened in the study room
    RecordsPage = 'B',    // a row of the records list
    Judgement = 'C',      // a row of the judgement list
    OpponentGame = 'D',   // a row of the games against one opponent
    MarkedMove = 'E',     // a mark: the record at a move
};

// "NR" + use + key4 (+ W(move) for a mark): a stored game's record.
struct RecordRequest {
    RecordUse use = RecordUse::RecordsPage;
    std::uint32_t key = 0;
    std::uint16_t move = 0;  // marks only

    bool operator==(const RecordRequest&) const = default;
    std::string encode() const;
    // nullopt unless "NRB", "NRC", "NRD" or "NRE" with the key (and the move for "NRE").
    static std::optional<RecordRequest> tryDecode(std::string_view message);
};

// "NR" + use + key4 (+ W(move) for a mark) + the record's SGF text.
struct RecordReply {
    RecordUse use = RecordUse::RecordsPage;
    std::uint32_t key = 0;
    std::uint16_t move = 0;  // marks only
    std::string sgf;

    bool operator==(const RecordReply&) const = default;
    std::string encode() const;
    // nullopt unless "NR" with a known use and its fixed fields.
    static std::optional<RecordReply> tryDecode(std::string_view message);
};

// "QR" + name10 + L(logins) + L(seconds on line) + L(wins) + L(losses) + W(promotion index +
// 100) + text: a player's rise and fall.
struct RiseAndFall {
    std::string name;
    std::uint32_t loginCount = 0, onlineSeconds = 0, wins = 0, losses = 0;
    int promotionIndex = 0;
    std::string text;

    bool operator==(const RiseAndFall&) const = default;
    static constexpr std::size_t kFixedBytes = 30;
    std::string encode() const;
    static std::optional<RiseAndFall> tryDecode(std::string_view message);
};

// "QD" + name10: ask for a player's connection log (the own one, or anybody's for a moderator).
struct ConnectionLogRequest {
    std::string name;

    bool operator==(const ConnectionLogRequest&) const = default;
    static constexpr std::size_t kBytes = 12;
    std::string encode() const;
    // nullopt unless a "QD" of exactly kBytes.
    static std::optional<ConnectionLogRequest> tryDecode(std::string_view message);
};

// One entry of a connection log: when, and 'I' (came) or 'O' (left).
struct ConnectionEvent {
    double at = 0;
    char kind = 'I';

    bool operator==(const ConnectionEvent&) const = default;
    static constexpr std::size_t kBytes = 9;
};

// "QD" + name10 + 9-byte entries: a player's connection log.
struct ConnectionLog {
    std::string name;
    std::vector<ConnectionEvent> events;

    bool operator==(const ConnectionLog&) const = default;
    std::string encode() const;
    // Whole entries only.
    static std::optional<ConnectionLog> tryDecode(std::string_view message);
};

}  // namespace veld::wire
