/*
 * Encodes and decodes the stored-game messages: record pages, win rates, games against one
 * opponent, a game's SGF record and two player reports. Fixed fields are written with the byte
 * helpers and read back in the same order through a FieldReader, whose ok() decides most failures.
 * Repeating parts (game rows, opponent rows, log entries) are read only while a whole one remains,
 * so a short tail is dropped rather than failing the message. Game rows pass through
 * GameRow::encode, encodeRows and decodeGameRows, which pad and cut rows to a record length that
 * may exceed the 41 bytes a row uses.
 */
#include "wire/messages/records.h"

#include "protocol/datetime.h"
#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

std::string byteText(std::uint8_t b) {
    return std::string(1, static_cast<char>(b));
}

// Pads each row with zero bytes to the record length, so a reader stepping by that length finds
// each row at its offset: length 48 adds 7 zeros per row. A length below 41 is raised to 41, so a
// row is never cut short.
std::string encodeRows(const std::vector<GameRow>& rows, std::size_t length) {
    std::string out;
    for (const GameRow& row : rows) {
        std::string bytes = row.encode();
        bytes.resize(std::max(length, GameRow::kBytes), '\0');
        out += bytes;
    }
    return out;
}

// The body after a code and its sub-code letter; nullopt for another message.
std::optional<std::string_view> bodyAfterLetter(std::string_view message, std::string_view code,
                                                char letter) {
    const auto body = bodyOf(message, code);
    // Emptiness is tested before the first byte is indexed, so a bare code yields nullopt instead
    // of a read past the end.
    if (!body || body->empty() || (*body)[0] != letter) return std::nullopt;
    return body->substr(1);
}

}  // namespace

// 41 bytes: key 4, two names of 10, result 7, the 8-byte date, two rank bytes.
std::string GameRow::encode() const {
    std::string r = longToBytes(key);
    r += padRight(firstName, 10);
    r += padRight(secondName, 10);
    r += padRight(result, 7);
    r += dateTimeToBytes(endedAt);
    r += byteText(firstRank);
    r += byteText(secondRank);
    return r;
}

// ok() is checked after all reads, so a slice shorter than 41 gives nullopt; bytes after the 41st
// are left unread.
std::optional<GameRow> GameRow::tryDecode(std::string_view bytes) {
    FieldReader in(bytes);
    GameRow row;
    row.key = in.longWord();
    row.firstName = std::string(in.bytes(10));
    row.secondName = std::string(in.bytes(10));
    row.result = std::string(in.bytes(7));
    row.endedAt = bytesToDateTime(in.bytes(8), 0.0);
    row.firstRank = in.byte();
    row.secondRank = in.byte();
    if (!in.ok()) return std::nullopt;
    return row;
}

std::vector<GameRow> decodeGameRows(std::string_view bytes, std::size_t length) {
    std::vector<GameRow> rows;
    // Lengths below 41 give no rows; this also keeps a zero length from leaving the loop without
    // an advance.
    if (length < GameRow::kBytes) return rows;
    // Steps in whole rows: 100 bytes at length 48 give rows at 0 and 48, and the last 4 bytes are
    // dropped. Each slice holds at least 41 bytes, which is what tryDecode needs before the
    // dereference.
    for (std::size_t at = 0; at + length <= bytes.size(); at += length)
        rows.push_back(*GameRow::tryDecode(bytes.substr(at, length)));
    return rows;
}

std::string RecordsRequest::encode() const {
    // 17 = "QJA" + 4-byte page + name10.
    return "QJA" + longToBytes(page) + padRight(name, 10);
}

std::optional<RecordsRequest> RecordsRequest::tryDecode(std::string_view message) {
    // A RecordsPage begins with the same "QJA", and its totalBytes sits where this reads the page,
    // so the bytes alone do not tell the two apart; the caller picks by direction.
    const auto body = bodyAfterLetter(message, "QJ", 'A');
    if (!body) return std::nullopt;
    FieldReader in(*body);
    RecordsRequest r;
    r.page = in.longWord();
    r.name = std::string(in.bytes(10));
    if (!in.ok()) return std::nullopt;
    return r;
}

std::string RecordsPage::encode() const {
    std::string m = "QJA";
    m += longToBytes(totalBytes);
    m += wordToBytes(perPage);
    m += longToBytes(page);
    m += wordToBytes(recordLength);
    m += padRight(owner, 10);
    // Rows follow the 23-byte header, each padded to recordLength by encodeRows.
    m += encodeRows(rows, recordLength);
    return m;
}

std::optional<RecordsPage> RecordsPage::tryDecode(std::string_view message) {
    const auto body = bodyAfterLetter(message, "QJ", 'A');
    if (!body) return std::nullopt;
    FieldReader in(*body);
    RecordsPage p;
    p.totalBytes = in.longWord();
    p.perPage = in.word();
    p.page = in.longWord();
    p.recordLength = in.word();
    p.owner = std::string(in.bytes(10));
    // A record length under 41 rejects the whole page, whereas decodeGameRows alone would only
    // return no rows.
    if (!in.ok() || p.recordLength < GameRow::kBytes) return std::nullopt;
    p.rows = decodeGameRows(in.rest(), p.recordLength);
    return p;
}

std::string OwnerlessRecords::encode() const {
    // Same row layout as a records page, with only the 2-byte record length before the rows.
    return "QJB" + wordToBytes(recordLength) + encodeRows(rows, recordLength);
}

std::optional<OwnerlessRecords> OwnerlessRecords::tryDecode(std::string_view message) {
    const auto body = bodyAfterLetter(message, "QJ", 'B');
    if (!body) return std::nullopt;
    FieldReader in(*body);
    OwnerlessRecords r;
    r.recordLength = in.word();
    if (!in.ok() || r.recordLength < GameRow::kBytes) return std::nullopt;
    r.rows = decodeGameRows(in.rest(), r.recordLength);
    return r;
}

std::string WinRateRequest::encode() const {
    return "QY" + padRight(name, 10);
}

std::optional<WinRateRequest> WinRateRequest::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QY");
    // The body must be exactly the 10-byte name, which is kept as sent, padding included.
    if (!body || body->size() != 10) return std::nullopt;
    return WinRateRequest{std::string(*body)};
}

std::string WinRates::encode() const {
    std::string m = "QY" + padRight(name, 10);
    for (const OpponentRow& o : opponents) {
        m += padRight(o.name, 10);
        m += byteText(o.rankCode);
        m += wordToBytes(o.wins);
        m += wordToBytes(o.losses);
    }
    return m;
}

std::optional<WinRates> WinRates::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QY");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    WinRates r;
    r.name = std::string(in.bytes(10));
    if (!in.ok()) return std::nullopt;
    // 15 = name 10 + rank 1 + wins 2 + losses 2; a shorter tail is left unread and does not fail
    // the decode.
    while (in.left() >= OpponentRow::kBytes) {
        OpponentRow o;
        o.name = std::string(in.bytes(10));
        o.rankCode = in.byte();
        o.wins = in.word();
        o.losses = in.word();
        r.opponents.push_back(std::move(o));
    }
    return r;
}

std::string OpponentGamesRequest::encode() const {
    // The opponent is appended unpadded, so its length is whatever follows name10.
    return "QZ" + padRight(name, 10) + opponent;
}

std::optional<OpponentGamesRequest> OpponentGamesRequest::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QZ");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    OpponentGamesRequest r;
    r.name = std::string(in.bytes(10));
    // The opponent takes every byte after name10, as encode wrote it without padding.
    r.opponent = std::string(in.rest());
    if (!in.ok()) return std::nullopt;
    return r;
}

std::string OpponentGames::encode() const {
    return "QZ" + padRight(name, 10) + padRight(opponent, 10) + encodeRows(games, GameRow::kBytes);
}

std::optional<OpponentGames> OpponentGames::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QZ");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    OpponentGames r;
    r.name = std::string(in.bytes(10));
    r.opponent = std::string(in.bytes(10));
    if (!in.ok()) return std::nullopt;
    // Rows here are fixed at 41 bytes, since this message sends no record length.
    r.games = decodeGameRows(in.rest(), GameRow::kBytes);
    return r;
}

namespace {

std::optional<RecordUse> recordUse(char letter) {
    switch (letter) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
            // The enum's values are the letters themselves, so the cast maps 'A' to 'E' straight
            // onto RecordUse; any other letter is unknown.
            return static_cast<RecordUse>(letter);
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string RecordRequest::encode() const {
    std::string m = "NR";
    m += static_cast<char>(use);
    m += longToBytes(key);
    // Only the mark form carries the 2-byte move; the other uses end after the key.
    if (use == RecordUse::MarkedMove) m += wordToBytes(move);
    return m;
}

std::optional<RecordRequest> RecordRequest::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "NR");
    if (!body || body->empty()) return std::nullopt;
    const auto use = recordUse((*body)[0]);
    // Nobody asks for a record to be opened in the study room: the server sends it unasked.
    if (!use || *use == RecordUse::StudyRoom) return std::nullopt;
    FieldReader in(body->substr(1));
    RecordRequest r;
    r.use = *use;
    r.key = in.longWord();
    // The move is read only for 'E', where encode wrote it.
    if (r.use == RecordUse::MarkedMove) r.move = in.word();
    if (!in.ok()) return std::nullopt;
    return r;
}

std::string RecordReply::encode() const {
    std::string m = "NR";
    m += static_cast<char>(use);
    m += longToBytes(key);
    if (use == RecordUse::MarkedMove) m += wordToBytes(move);
    m += sgf;
    return m;
}

std::optional<RecordReply> RecordReply::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "NR");
    if (!body || body->empty()) return std::nullopt;
    const auto use = recordUse((*body)[0]);
    // Unlike RecordRequest, each of the five uses is accepted here, 'A' included.
    if (!use) return std::nullopt;
    FieldReader in(body->substr(1));
    RecordReply r;
    r.use = *use;
    r.key = in.longWord();
    if (r.use == RecordUse::MarkedMove) r.move = in.word();
    // Everything after the fixed fields is the SGF text.
    r.sgf = std::string(in.rest());
    if (!in.ok()) return std::nullopt;
    return r;
}

std::string RiseAndFall::encode() const {
    std::string m = "QR" + padRight(name, 10);
    m += longToBytes(loginCount);
    m += longToBytes(onlineSeconds);
    m += longToBytes(wins);
    m += longToBytes(losses);
    // The index is sent offset by 100: -3 goes as 97.
    m += wordToBytes(static_cast<std::uint16_t>(promotionIndex + 100));
    m += text;
    return m;
}

std::optional<RiseAndFall> RiseAndFall::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QR");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    RiseAndFall r;
    r.name = std::string(in.bytes(10));
    r.loginCount = in.longWord();
    r.onlineSeconds = in.longWord();
    r.wins = in.longWord();
    r.losses = in.longWord();
    // Converting to int before subtracting lets values below 100 come back negative: 97 gives -3.
    r.promotionIndex = static_cast<int>(in.word()) - 100;
    r.text = std::string(in.rest());
    if (!in.ok()) return std::nullopt;
    return r;
}

std::string ConnectionLogRequest::encode() const {
    return "QD" + padRight(name, 10);
}

std::optional<ConnectionLogRequest> ConnectionLogRequest::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QD");
    // The body must be exactly the padded 10-byte name.
    if (!body || body->size() != 10) return std::nullopt;
    return ConnectionLogRequest{std::string(*body)};
}

std::string ConnectionLog::encode() const {
    std::string m = "QD" + padRight(name, 10);
    for (const ConnectionEvent& e : events) {
        m += dateTimeToBytes(e.at);
        m += e.kind;
    }
    return m;
}

std::optional<ConnectionLog> ConnectionLog::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "QD");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    ConnectionLog log;
    log.name = std::string(in.bytes(10));
    if (!in.ok()) return std::nullopt;
    // 9 = 8-byte date + 1 kind letter; a shorter tail is not read.
    while (in.left() >= ConnectionEvent::kBytes) {
        ConnectionEvent e;
        e.at = bytesToDateTime(in.bytes(8), 0.0);
        e.kind = in.letter();
        log.events.push_back(e);
    }
    return log;
}

}  // namespace veld::wire
