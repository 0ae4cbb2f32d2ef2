// Teaching rooms: the board commands a room's board sends to the others ("YZ"), the two of them
// the server reads to know who may act (the board handed to a pupil, a teaching game), the
// server's notices of who is at the board ("TM"), and the peer messages of entering a room and
// answering a question.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wire/messages/invitations.h"

namespace veld::wire {

// The terms of every teaching room, sent by its teacher to open it ("G1" with the terms alone):
// a 19 x 19 board of his own as black and white, komi 5.5, no clock, no handicap, kind "T",
// not listed as public.
Terms teachingRoomTerms(std::uint16_t teacher);

// "YZ" + room id + board command: a change of a teaching room's board, sent by whoever may act
// and relayed to the rest of the room.
struct RoomCommand {
    static constexpr std::string_view kCode = "YZ";
    std::uint16_t gid = 0;
    std::string command;  // "XY" + two decimal digits + arguments

    bool operator==(const RoomCommand&) const = default;
    std::string encode() const;
    // nullopt unless "YZ" with the room id; the command is whatever follows.
    static std::optional<RoomCommand> tryDecode(std::string_view message);
};

// The number of a board command ("XY" + two decimal digits); nullopt for anything else.
std::optional<int> boardCommandNumber(std::string_view command);

// "XY12" + uid: the board is handed to that player.
struct BoardHandover {
    static constexpr int kNumber = 12;
    std::uint16_t uid = 0;

    bool operator==(const BoardHandover&) const = default;
    std::string encode() const;
    // nullopt unless "XY12" with the uid; bytes after it are not read.
    static std::optional<BoardHandover> tryDecode(std::string_view command);
};

// "XY13" + colour letter + uid: that pupil plays the teacher with that colour.
struct TeachingGame {
    static constexpr int kNumber = 13;
    char colour = 'B';  // "B" or "W"
    std::uint16_t uid = 0;

    bool operator==(const TeachingGame&) const = default;
    std::string encode() const;
    // nullopt unless "XY13" with a colour of "B" or "W" and the uid.
    static std::optional<TeachingGame> tryDecode(std::string_view command);
};

// "TM" + kind + first uid [+ second uid]: who is at the board. Kind '1': the first holds black
// against the second; '2': the second holds white against the first; '3': the first lays out
// the board (no second uid).
struct TeachingNotice {
    static constexpr std::string_view kCode = "TM";
    char kind = '3';
    std::uint16_t first = 0;
    std::uint16_t second = 0;  // not sent for kind '3'

    bool operator==(const TeachingNotice&) const = default;
    std::string encode() const;
    // nullopt unless "TM" with a kind of '1'–'3' and its uids.
    static std::optional<TeachingNotice> tryDecode(std::string_view message);
};

// Peer "OR" alone: the sender asks the room's owner to let him in.
struct RoomEntryRequest {
    static constexpr std::string_view kCode = "OR";
    bool operator==(const RoomEntryRequest&) const = default;
    std::string encode() const { return std::string(kCode); }
};

// Peer "QQ" alone: a pupil answers yes to the teacher's question.
struct QuestionAnswer {
    static constexpr std::string_view kCode = "QQ";
    bool operator==(const QuestionAnswer&) const = default;
    std::string encode() const { return std::string(kCode); }
};

// Peer "OB" + W(0) + room id + board size (one byte) + W(number of the owner's current node) +
// W(showComments) + W(numbered last moves) + W(chatOpen) + the room's record text: the owner
// lets the addressee into his room.
struct RoomEntry {
    static constexpr std::string_view kCode = "OB";
    std::uint16_t gid = 0;
    std::uint8_t size = 19;
    std::uint16_t node = 0;
    std::uint16_t showComments = 0;
    std::uint16_t numberedMoves = 0;
    std::uint16_t chatOpen = 0;
    std::string record;

    bool operator==(const RoomEntry&) const = default;
    static constexpr std::size_t kHeadBytes = 13;
    std::string encode() const;
    // nullopt unless an "OB" with its whole head; the record is whatever follows.
    static std::optional<RoomEntry> tryDecode(std::string_view content);
};

}  // namespace veld::wire
