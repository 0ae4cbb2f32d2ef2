/*
 * Builds and parses the teaching-room messages: the "YZ" wrapper, the "TM" notice, the
 * "XY"-numbered board commands carried inside a wrapper, and the peer "OB" room entry. Board
 * commands are read in two steps. RoomCommand::tryDecode yields the command string, and
 * boardCommandNumber reads its two digits so the caller can pick BoardHandover or TeachingGame.
 * Those two decoders check the number again through argumentsOf before reading their arguments.
 */
#include "wire/messages/teaching.h"

#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string commandHead(int number) {
    std::string head = "XY";
    // This writes two decimal digits: 12 gives '1' and '2', making "XY12". Only numbers 0 to 99
    // fit.
    head += static_cast<char>('0' + number / 10);
    head += static_cast<char>('0' + number % 10);
    return head;
}

// The arguments of a board command of this number; nullopt for another command.
std::optional<std::string_view> argumentsOf(std::string_view command, int number) {
    if (boardCommandNumber(command) != number) return std::nullopt;
    // The arguments start after the four head characters, which boardCommandNumber has already
    // checked.
    return command.substr(4);
}

}  // namespace

Terms teachingRoomTerms(std::uint16_t teacher) {
    Terms t;
    t.blackUid = teacher;
    t.whiteUid = teacher;
    t.size = 19;
    t.komiDigit = 5;
    t.mainMinutes = 0;
    t.periods = 0;
    t.periodSeconds = 0;
    t.handicap = 0;
    t.kind = 'T';
    t.publicGame = false;
    return t;
}

std::string RoomCommand::encode() const {
    return std::string(kCode) + wordToBytes(gid) + command;
}

std::optional<RoomCommand> RoomCommand::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    RoomCommand r;
    r.gid = in.word();
    // The room id must be present, but the command after it may be empty.
    if (!in.ok()) return std::nullopt;
    r.command = std::string(in.rest());
    return r;
}

std::optional<int> boardCommandNumber(std::string_view command) {
    if (command.size() < 4 || command.substr(0, 2) != "XY" || !isDigit(command[2]) ||
        !isDigit(command[3]))
        return std::nullopt;
    // For "XY07" this is 0 * 10 + 7 = 7, so a leading zero is accepted.
    return (command[2] - '0') * 10 + (command[3] - '0');
}

std::string BoardHandover::encode() const {
    return commandHead(kNumber) + wordToBytes(uid);
}

std::optional<BoardHandover> BoardHandover::tryDecode(std::string_view command) {
    const auto args = argumentsOf(command, kNumber);
    if (!args) return std::nullopt;
    FieldReader in(*args);
    BoardHandover h{in.word()};
    if (!in.ok()) return std::nullopt;
    return h;
}

std::string TeachingGame::encode() const {
    return commandHead(kNumber) + colour + wordToBytes(uid);
}

std::optional<TeachingGame> TeachingGame::tryDecode(std::string_view command) {
    const auto args = argumentsOf(command, kNumber);
    if (!args) return std::nullopt;
    FieldReader in(*args);
    TeachingGame g;
    g.colour = in.letter();
    g.uid = in.word();
    if (!in.ok() || (g.colour != 'B' && g.colour != 'W')) return std::nullopt;
    return g;
}

std::string TeachingNotice::encode() const {
    std::string m = std::string(kCode) + kind + wordToBytes(first);
    // Kind '3' names one player only, so its second uid is left off the wire.
    if (kind != '3') m += wordToBytes(second);
    return m;
}

std::optional<TeachingNotice> TeachingNotice::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    TeachingNotice n;
    n.kind = in.letter();
    n.first = in.word();
    if (n.kind != '3') n.second = in.word();
    // The kind decides whether a second word is read, so it is checked only after the reads. A
    // kind outside '1' to '3' is refused even when every read succeeded.
    if (!in.ok() || n.kind < '1' || n.kind > '3') return std::nullopt;
    return n;
}

std::string RoomEntry::encode() const {
    // The leading word is always zero and size is one byte, so the head is 2 + 2 + 1 + 4 * 2 = 13
    // bytes.
    return std::string(kCode) + wordToBytes(0) + wordToBytes(gid) + static_cast<char>(size) +
           wordToBytes(node) + wordToBytes(showComments) + wordToBytes(numberedMoves) +
           wordToBytes(chatOpen) + record;
}

std::optional<RoomEntry> RoomEntry::tryDecode(std::string_view content) {
    const auto body = bodyOf(content, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    // This skips the leading word without checking its value.
    in.word();
    RoomEntry e;
    e.gid = in.word();
    e.size = in.byte();
    e.node = in.word();
    e.showComments = in.word();
    e.numberedMoves = in.word();
    e.chatOpen = in.word();
    if (!in.ok()) return std::nullopt;
    e.record = std::string(in.rest());
    return e;
}

}  // namespace veld::wire
