// Games watched on a joined client, then arbitrary "OX", "GX", "G5", "G6", "GN", "PG", "G0" and
// player frames, and peer "OK" and "HI" from the other players, mixed with the clock's tick and
// the user's commands: observing from the game list and the player list, looking back and forth,
// changing tabs, chatting, closing. The observation room must stay sound whatever arrives: every
// window's record and board agree, and the observer lists hold known players once each.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "observe/observe_harness.h"

using namespace veld;

namespace {

constexpr const char* kCodes[] = {"OX", "GX", "G5", "G6", "GN", "PG", "G0", "W1", "WX", "PP"};
constexpr std::size_t kPeer = std::size(kCodes) - 1;
constexpr std::uint16_t kGids[] = {0x0102, 0x0300, 0x0301};
constexpr std::uint16_t kUids[] = {testing::GameHarness::kMe, testing::GameHarness::kKim,
                                   testing::kLee, testing::kPark};

struct Watching : testing::ObserveHarness {
    Watching() {
        for (const std::uint16_t gid : kGids) announce(gid, gid == 0x0300 ? 2 << 1 : (2 << 1) | 1);
        openWatch(0x0102);
        shell.activePage = Page::Lobby;
    }

    void check() {
        for (int i = 0; i < watches(); ++i) {
            const GoBrowser& w = *watch(i);
            if (!w.checkInvariants().empty()) std::abort();
            const std::vector<UserRef> observers = observing.observersOf(w);
            for (std::size_t a = 0; a < observers.size(); ++a)
                for (std::size_t b = a + 1; b < observers.size(); ++b)
                    if (observers[a]->uid == observers[b]->uid) std::abort();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Watching room;
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeBool()) {
            const std::size_t code = input.ConsumeIntegralInRange<std::size_t>(0, kPeer);
            std::string message = kCodes[code];
            // A permission or a refusal from one of the players.
            if (code == kPeer)
                message += wordToBytes(input.PickValueInArray(kUids)) +
                           wordToBytes(input.PickValueInArray(kUids)) +
                           (input.ConsumeBool() ? "OK" : "HI");
            else if (code == 0 || code == 5)
                message += input.ConsumeBytesAsString(1);  // kind letter, "PG" sub-letter
            else if (code == 1)
                message += std::string(1, '\0');
            // Mostly a game the lists know, so that the messages reach a window.
            message += input.ConsumeBool() ? wordToBytes(input.PickValueInArray(kGids))
                                           : input.ConsumeBytesAsString(2);
            message += input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 60));
            room.receive(Link::Game, message);
            room.check();
            continue;
        }
        switch (input.ConsumeIntegralInRange(0, 7)) {
            case 0:
                room.ticks(input.ConsumeIntegralInRange(1, 12));
                break;
            case 1: {
                GameList& list = room.client.games().list();
                list.selectRow(input.ConsumeIntegralInRange(-1, 3));
                room.observing.observeSelectedGame();
                break;
            }
            case 2:
                room.players().list().selectRow(input.ConsumeIntegralInRange(-1, 4));
                room.players().playerClicked();
                room.observing.observeSelectedPlayer();
                break;
            case 3:
                room.observing.closeShown();
                break;
            case 4:
                room.observing.sendChat(u"hi");
                break;
            case 5:
                room.client.rooms().selectTab(Room::Observation,
                                              input.ConsumeIntegralInRange(-1, 10));
                break;
            case 6:
                if (GoBrowser* w = room.client.rooms().shownWindow(Room::Observation))
                    w->moveBy(input.ConsumeIntegralInRange(-999, 999));
                break;
            case 7:
                room.client.myRecord().privilege =
                    static_cast<std::uint16_t>(input.ConsumeIntegralInRange(1, 13));
                break;
        }
        room.check();
    }
    return 0;
}
