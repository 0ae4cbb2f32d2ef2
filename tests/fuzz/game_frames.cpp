// A game under way on a joined client, then arbitrary "PG", "PC", "G9", "GA" and player frames
// mixed with the clock's tick and the user's commands: clicks, passes, chat, pictures,
// resignation, closing. The game component must stay sound whatever the server sends.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "play/game_harness.h"

using namespace veld;

namespace {

constexpr const char* kCodes[] = {"PG", "PC", "G9", "GA", "W1", "WX"};

struct Game : testing::GameHarness {
    Game() {
        wire::Terms t = terms(kMe, kKim);
        t.mainMinutes = 0;
        t.periods = 1;
        t.periodSeconds = 10;
        start(t);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Game game;
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeBool()) {
            std::string message = kCodes[input.ConsumeIntegralInRange<std::size_t>(0, 5)];
            message += input.ConsumeBytesAsString(1);
            // Mostly the game that is open, so that the notices reach it.
            message +=
                input.ConsumeBool() ? wordToBytes(Game::kGid) : input.ConsumeBytesAsString(2);
            message += input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 40));
            game.receive(Link::Game, message);
            continue;
        }
        switch (input.ConsumeIntegralInRange(0, 7)) {
            case 0:
                game.ticks(input.ConsumeIntegralInRange(1, 12));
                break;
            case 1:
                game.click(input.ConsumeIntegralInRange(0, 20),
                           input.ConsumeIntegralInRange(0, 20));
                break;
            case 2:
                game.play.pass();
                break;
            case 3:
                game.play.sendChat(u"hi");
                break;
            case 4:
                game.dialogs.answers.push_back(input.ConsumeBool());
                game.play.resign();
                break;
            case 5:
                game.play.sendEmoticon(input.ConsumeIntegralInRange(-1, 70000));
                break;
            case 6:
                game.play.allowChat(input.ConsumeBool());
                break;
            case 7:
                game.play.closeShown();
                break;
        }
    }
    return 0;
}
