// Teaching rooms: a board a teacher opens ("G1" with the terms alone, himself as black and
// white, kind "T") and pupils enter as observers once he let them in (his peer "OB", which the
// relay tells of). The room is listed like a game ("G1" to everybody, the teacher's status
// "T"), the teacher is sent "G9", and the room is never stored: it has no record and no result.
//
// The server keeps the board in the right hands. A board command ("YZ" + room id + "XY" + two
// digits + arguments) is taken from the teacher, from the pupil he handed the board to
// ("XY12") or from the pupil who plays him ("XY13"), and goes as it came to the rest of the
// room, never back to its sender, whose board has it already. Only the teacher hands the board
// on or starts a teaching game, and only to himself or a pupil in the room; anything else is
// dropped without an answer.
//
// Who is at the board ("TM") is the server's to tell when a client cannot know it otherwise: a
// pupil who enters while a pupil holds the board is sent "TM" "3" + the holder, and one who
// enters during a teaching game "TM" "1" + pupil + teacher when the pupil plays black, "TM" "2"
// + teacher + pupil when he plays white. When the holder or the playing pupil leaves the room,
// the board is the teacher's again and the room is sent "TM" "3" + the teacher.
//
// A room ends ("G0" to everybody) with its teacher's "G0" (or the chief administrator's) or
// when the teacher leaves the server; its pupils and their permissions to enter go with it.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "server/core/dispatch_table.h"
#include "server/game/lobby.h"
#include "server/game/observers.h"
#include "server/game/roster.h"
#include "wire/messages/invitations.h"

namespace veld::server {

class TeachingRooms {
  public:
    // Registers "YZ".
    TeachingRooms(DispatchTable<GameSession>& table, const Roster& roster, Lobby& lobby,
                  Observers& observers);

    // "G1" with the terms alone from a player who runs no game: he opens his room, unless he
    // teaches already or the terms are not his own room's.
    void open(GameSession& session, const wire::Terms& terms);
    bool isRoom(std::uint16_t gid) const { return rooms_.contains(gid); }
    bool owns(std::uint16_t gid, const GameSession& session) const;
    // The owner's peer "OB" reached the player `uid`: he may enter the room once.
    void admit(const GameSession& owner, std::uint16_t gid, std::uint16_t uid);
    // A pupil was registered in the room: he is told who is at the board when it is not the
    // teacher.
    void entered(std::uint16_t gid, GameSession& pupil) const;
    // A pupil left the room: the board he held or played on is the teacher's again.
    void left(std::uint16_t gid, const GameSession& pupil);
    // Queues the message for the owner and the observers of the room, but `except`.
    void tell(std::uint16_t gid, std::string_view message, const GameSession* except) const;
    // A chat line ("PGH") of the teacher or a pupil of the room goes to the whole room, its
    // sender too, as a game's chat does.
    void chat(const GameSession& session, std::uint16_t gid, std::string_view message) const;
    // "G0" + gid for a room: from its owner or the chief administrator.
    void stop(GameSession& session, std::uint16_t gid);
    // The session is ending: its room ends.
    void leave(const GameSession& session);

  private:
    struct Room {
        GameSession* owner = nullptr;
        // The pupil the board was handed to; 0 while the teacher has it.
        std::uint16_t holder = 0;
        // The pupil who plays the teacher and his colour ("B" or "W"); 0 for none.
        std::uint16_t pupil = 0;
        char colour = 'B';
    };

    void onCommand(GameSession& session, std::string_view message);
    // "XY12" or "XY13" of the owner: false when it names nobody he may give the board to.
    bool hand(std::uint16_t gid, Room& room, std::string_view command, int number) const;
    // The uid is the owner's or a pupil's in the room.
    bool inRoom(std::uint16_t gid, const Room& room, std::uint16_t uid) const;
    void end(std::uint16_t gid);

    const Roster& roster_;
    Lobby& lobby_;
    Observers& observers_;
    std::map<std::uint16_t, Room> rooms_;
};

}  // namespace veld::server
