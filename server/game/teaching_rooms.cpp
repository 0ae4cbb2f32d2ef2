/*
 * Runs teaching rooms on top of the lobby's game list and the observer registry. open creates the
 * lobby entry and the Room record, and admit grants observation. entered and left keep the pupils
 * told who holds the board. onCommand checks who sends each "YZ" board command and passes it on to
 * the rest of the room. stop and leave end rooms through end, which removes the lobby entry, the
 * observers and the record together.
 */
#include "server/game/teaching_rooms.h"

#include <vector>

#include "server/core/privileges.h"
#include "server/core/server_log.h"
#include "wire/messages/play.h"
#include "wire/messages/players.h"
#include "wire/messages/teaching.h"

namespace veld::server {

TeachingRooms::TeachingRooms(DispatchTable<GameSession>& table, const Roster& roster, Lobby& lobby,
                             Observers& observers)
    : roster_(roster), lobby_(lobby), observers_(observers) {
    // The frame's two-byte code is stripped, so onCommand sees the room id first.
    table.add("YZ", Binding::Bound, 2 + 4,
              [this](GameSession& s, std::string_view f) { onCommand(s, f.substr(2)); });
}

void TeachingRooms::open(GameSession& session, const wire::Terms& terms) {
    Player& player = *session.player();
    // The terms are accepted only if they name this player as both black and white and have kind
    // 'T'; anything else is ignored without an answer.
    if (terms.blackUid != player.uid || terms.whiteUid != player.uid || terms.kind != 'T') return;
    // This scan allows one room per teacher session.
    for (const auto& [gid, existing] : rooms_)
        if (existing.owner == &session) return;
    // Every room has the same terms, whatever else the opening said.
    const wire::Terms room = wire::teachingRoomTerms(player.uid);
    // The lobby takes the terms as a single byte, taken from position 7 of the encoded standard
    // room terms.
    const auto termsByte = static_cast<std::uint8_t>(wire::encodeTerms(room)[7]);
    GameEntry* entry = lobby_.games().start(player.uid, player.uid, termsByte);
    // When the lobby returns no entry, no room is recorded and the teacher's status is left
    // unchanged.
    if (!entry) return;
    // A new room starts with the teacher at the board: no holder and no playing pupil.
    rooms_.emplace(entry->gid, Room{&session, 0, 0, 'B'});
    // The clients mark him teaching on the listing; the player lists sent later say so too.
    player.playStatus = 'T';
    session.send(
        wire::GameStart{entry->number, entry->gid, room, {}, wire::kFriendlyGame}.encode());
    lobby_.announceGame(*entry);
}

bool TeachingRooms::owns(std::uint16_t gid, const GameSession& session) const {
    const auto it = rooms_.find(gid);
    return it != rooms_.end() && it->second.owner == &session;
}

void TeachingRooms::admit(const GameSession& owner, std::uint16_t gid, std::uint16_t uid) {
    // The owner cannot admit himself, and a session that does not own the gid admits nobody.
    if (owns(gid, owner) && uid != owner.player()->uid) observers_.grant(gid, uid);
}

void TeachingRooms::entered(std::uint16_t gid, GameSession& pupil) const {
    const auto it = rooms_.find(gid);
    if (it == rooms_.end()) return;
    const Room& room = it->second;
    // The holder is checked first, so a room with both a holder and a pupil set would report only
    // the holder. hand always clears one of them when it sets the other. With the pupil playing
    // black, notice '1' lists pupil then teacher; with white, notice '2' lists teacher then pupil.
    const std::uint16_t teacher = room.owner->player()->uid;
    if (room.holder) {
        pupil.send(wire::TeachingNotice{'3', room.holder, 0}.encode());
    } else if (room.pupil && room.colour == 'B') {
        pupil.send(wire::TeachingNotice{'1', room.pupil, teacher}.encode());
    } else if (room.pupil) {
        pupil.send(wire::TeachingNotice{'2', teacher, room.pupil}.encode());
    }
}

void TeachingRooms::left(std::uint16_t gid, const GameSession& pupil) {
    const auto it = rooms_.find(gid);
    if (it == rooms_.end()) return;
    Room& room = it->second;
    const std::uint16_t uid = pupil.player()->uid;
    // A pupil who was neither holding nor playing leaves without any notice.
    if (uid != room.holder && uid != room.pupil) return;
    room.holder = 0;
    room.pupil = 0;
    // A null `except` makes the notice reach everyone in the room, the owner included.
    tell(gid, wire::TeachingNotice{'3', room.owner->player()->uid, 0}.encode(), nullptr);
}

void TeachingRooms::tell(std::uint16_t gid, std::string_view message,
                         const GameSession* except) const {
    const auto it = rooms_.find(gid);
    if (it == rooms_.end()) return;
    if (it->second.owner != except) it->second.owner->send(message);
    for (GameSession* observer : observers_.of(gid))
        if (observer != except) observer->send(message);
}

void TeachingRooms::chat(const GameSession& session, std::uint16_t gid,
                         std::string_view message) const {
    // An observer counts only if the gid is a room. A watcher of an ordinary game with the same
    // lookup is not sent through here.
    if (owns(gid, session) || (isRoom(gid) && observers_.watches(gid, session)))
        tell(gid, message, nullptr);
}

// "YZ" + room id + board command. What the room is sent is relayed from one client to others,
// so it is offered, not forced, to each: a teacher who floods his room costs his own commands,
// never a pupil's connection.
void TeachingRooms::onCommand(GameSession& session, std::string_view message) {
    const auto command = wire::RoomCommand::tryDecode(message);
    if (!command) return;
    const auto it = rooms_.find(command->gid);
    if (it == rooms_.end()) return;
    Room& room = it->second;
    const auto number = wire::boardCommandNumber(command->command);
    if (!number) return;
    const std::uint16_t self = session.player()->uid;
    // A handover or a teaching game is relayed only when the sender owns the room and hand
    // accepted the named uid. A rejected one is dropped without being passed on.
    if (*number == wire::BoardHandover::kNumber || *number == wire::TeachingGame::kNumber) {
        if (room.owner != &session || !hand(command->gid, room, command->command, *number)) return;
    } else if (room.owner != &session && self != room.holder && self != room.pupil) {
        return;
    }
    // The sender is skipped on both branches, since his own board already shows the command.
    if (room.owner != &session) room.owner->offer(message);
    for (GameSession* observer : observers_.of(command->gid))
        if (observer != &session) observer->offer(message);
}

bool TeachingRooms::hand(std::uint16_t gid, Room& room, std::string_view command,
                         int number) const {
    const std::uint16_t teacher = room.owner->player()->uid;
    if (number == wire::BoardHandover::kNumber) {
        const auto handover = wire::BoardHandover::tryDecode(command);
        if (!handover || !inRoom(gid, room, handover->uid)) return false;
        // Handing the board to the teacher records no holder, and a handover always ends any
        // teaching game by clearing the pupil.
        room.holder = handover->uid == teacher ? 0 : handover->uid;
        room.pupil = 0;
        return true;
    }
    const auto game = wire::TeachingGame::tryDecode(command);
    if (!game || !inRoom(gid, room, game->uid)) return false;
    room.holder = 0;
    // Starting a teaching game takes the board back from any holder. Naming the teacher himself
    // leaves no playing pupil.
    room.pupil = game->uid == teacher ? 0 : game->uid;
    room.colour = game->colour;
    return true;
}

bool TeachingRooms::inRoom(std::uint16_t gid, const Room& room, std::uint16_t uid) const {
    // The teacher always counts as in the room. Anyone else must be a joined player who is
    // registered as watching this gid.
    if (uid == room.owner->player()->uid) return true;
    const GameSession* pupil = roster_.find(uid);
    return pupil && observers_.watches(gid, *pupil);
}

void TeachingRooms::stop(GameSession& session, std::uint16_t gid) {
    const auto it = rooms_.find(gid);
    if (it == rooms_.end()) return;
    // Only the owner or an account at or above the chief privilege may end the room. Others are
    // logged with the "G0" code, and the room is left as it was.
    if (it->second.owner != &session && session.player()->account.privilege < kChiefPrivilege)
        return logEvent("privileged message refused", session.address(), "G0");
    end(gid);
}

void TeachingRooms::leave(const GameSession& session) {
    // The gids are collected first because end removes entries from rooms_, which would invalidate
    // an iterator in use.
    std::vector<std::uint16_t> owned;
    for (const auto& [gid, room] : rooms_)
        if (room.owner == &session) owned.push_back(gid);
    for (std::uint16_t gid : owned) end(gid);
}

// "G0" to everybody and the pupils let go; the teacher is idle again, which the others are told
// while he stays on line.
void TeachingRooms::end(std::uint16_t gid) {
    // The caller must have checked that the gid exists. Extracting removes the record before
    // anyone is told, so isRoom is already false while the notices go out.
    const auto node = rooms_.extract(gid);
    GameSession& owner = *node.mapped().owner;
    lobby_.games().end(gid);
    roster_.sendToAll(wire::GameEnded{gid, std::nullopt}.encode());
    observers_.end(gid);
    Player& teacher = *owner.player();
    teacher.playStatus = 'N';
    // When the teacher is leaving the server and his session is already closed, only his status is
    // reset; no status change is sent.
    if (owner.isOpen()) roster_.sendToAll(wire::PlayStatusChange{teacher.uid, 'N'}.encode());
}

}  // namespace veld::server
