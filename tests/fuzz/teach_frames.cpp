// A joined client with its own teaching room open and lee's room entered, then arbitrary board
// commands ("YZ") for both rooms, notices ("TM"), "G0", players leaving and joining, and peer
// "OR", "OB" and "QQ", mixed with the teacher's commands: navigation, handing the board, teaching
// games, questions, records copied, closing and opening. Every window of both rooms must stay
// sound whatever arrives: its record and board agree.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fakes/fake_study.h"
#include "teach/teach_harness.h"

using namespace veld;

namespace {

constexpr const char* kCodes[] = {"YZ", "TM", "G0", "G6", "WX", "W1", "PP"};
constexpr std::size_t kPeer = std::size(kCodes) - 1;
constexpr const char* kPeerCodes[] = {"OR", "OB", "QQ"};
constexpr std::uint16_t kGids[] = {testing::GameHarness::kGid, testing::kRoom};
constexpr std::uint16_t kUids[] = {testing::GameHarness::kMe, testing::GameHarness::kKim,
                                   testing::kLee, testing::kPark};

struct Lesson : testing::TeachHarness {
    testing::FakeStudyHooks hooks;

    Lesson() {
        teaching.setStudyHooks(&hooks);
        openOwnRoom();
        announce(kGid, testing::kTeachingRoomTerms, kMe, kMe);
        enterLeesRoom("(;SZ[19];B[dd];W[pp](;B[dp])(;B[pd]))", 2);
    }

    void check() {
        for (const Room room : {Room::Game, Room::Observation})
            for (int i = 0; i < client.rooms().windowCount(room); ++i)
                if (!client.rooms().windowAt(room, i)->checkInvariants().empty()) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Lesson room;
    while (input.remaining_bytes() > 0) {
        // Questions and notices ask the user; he answers as the input says.
        while (room.dialogs.answers.size() < 4) room.dialogs.answers.push_back(input.ConsumeBool());
        if (input.ConsumeBool()) {
            const std::size_t code = input.ConsumeIntegralInRange<std::size_t>(0, kPeer);
            std::string message = kCodes[code];
            if (code == kPeer) {
                message += wordToBytes(input.PickValueInArray(kUids)) +
                           wordToBytes(input.PickValueInArray(kUids)) +
                           input.PickValueInArray(kPeerCodes);
            } else if (code == 0) {
                // Mostly a known room and a board command, so that it reaches a window.
                message += wordToBytes(input.PickValueInArray(kGids));
                if (input.ConsumeBool()) {
                    message += "XY";
                    const int number = input.ConsumeIntegralInRange(0, 22);
                    message += static_cast<char>('0' + number / 10);
                    message += static_cast<char>('0' + number % 10);
                }
            } else if (code == 1) {
                message += input.ConsumeBytesAsString(1);
            } else if (code == 2 || code == 3) {
                message += wordToBytes(input.PickValueInArray(kGids));
            }
            message += input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 60));
            room.receive(Link::Game, message);
            room.check();
            continue;
        }
        switch (input.ConsumeIntegralInRange(0, 8)) {
            case 0: {
                const int steps = input.PickValueInArray({-999, -1, 1, 999});
                for (const Room shown : {Room::Game, Room::Observation})
                    if (GoBrowser* w = room.client.rooms().shownWindow(shown))
                        room.teaching.navigate(*w, steps);
                break;
            }
            case 1:
                room.teaching.handBoard(input.ConsumeIntegralInRange(-1, 4));
                break;
            case 2:
                room.teaching.playAgainst(input.ConsumeIntegralInRange(-1, 4));
                break;
            case 3:
                room.teaching.askQuestion(input.ConsumeIntegralInRange(-1, 5));
                break;
            case 4:
                room.teaching.closeRoom();
                break;
            case 5:
                room.click(input.ConsumeIntegralInRange(0, 20),
                           input.ConsumeIntegralInRange(0, 20));
                break;
            case 6:
                if (GoBrowser* w = room.watch(0)) room.teaching.copyRecord(*w);
                break;
            case 7:
                room.client.rooms().selectTab(Room::Observation,
                                              input.ConsumeIntegralInRange(-1, 3));
                break;
            case 8:
                room.openOwnRoom();
                break;
        }
        room.check();
    }
    return 0;
}
