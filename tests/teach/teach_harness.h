// A joined client (abc, uid 7) with kim (8), lee (9) and park (10), its game, observing and
// teaching components on recording rooms, and the steps of a teaching room: the user's own room
// opening on "G9", lee's room announced and entered, board commands relayed by the server.
#pragma once

#include <map>
#include <string>

#include "observe/observe_harness.h"
#include "teach/teaching.h"
#include "wire/messages/teaching.h"

namespace veld::testing {

class FakeTeachingControls : public TeachingControls {
  public:
    void showTeachingBar(bool shown) override { teachingBar = shown; }
    void setAnswerCaption(std::u16string_view caption) override { answerCaption = caption; }
    void setAnswer(int row, std::u16string_view answer) override { answers[row] = answer; }
    void checkShowChat(bool checked) override { showChat = checked; }

    bool teachingBar = false;
    std::u16string answerCaption;
    std::map<int, std::u16string> answers;
    bool showChat = false;
};

inline constexpr std::uint8_t kTeachingRoomTerms = (3 << 1) | 1;
inline constexpr std::uint16_t kRoom = 0x0311;

struct TeachHarness : ObserveHarness {
    FakeTeachingControls teachControls;
    Teaching teaching{client, dialogs, shell, play, observing};

    TeachHarness() { teaching.attach(&teachControls); }

    // The server opens the user's room ("G9" naming him as both players).
    GoBrowser& openOwnRoom() {
        wire::Terms t = terms(kMe, kMe);
        t.kind = 'T';
        t.size = 19;
        start(t);
        return *game();
    }

    // lee's room in the game list, and lee letting the user in with the record.
    GoBrowser* enterLeesRoom(const std::string& record = "(;SZ[19])", std::uint16_t node = 1) {
        announce(kRoom, kTeachingRoomTerms, kLee, kLee);
        wire::RoomEntry entry;
        entry.gid = kRoom;
        entry.size = 19;
        entry.node = node;
        entry.record = record;
        peer(kMe, kLee, entry.encode());
        return play.findGame(kRoom);
    }

    // A board command of the room as the server relays it.
    void command(std::uint16_t gid, const std::string& text) {
        receive(Link::Game, wire::RoomCommand{gid, text}.encode());
    }

    std::vector<std::u16string> informations() const {
        return boxTexts(FakeDialogs::Kind::Information);
    }
    std::vector<std::u16string> confirmations() const {
        return boxTexts(FakeDialogs::Kind::Confirmation);
    }
};

}  // namespace veld::testing
