// A game under way on a joined client, then arbitrary "PG", "PC", "G9", "GA", "G0", "OY" and
// player frames, and peer "PG" and "GK" from the opponent, mixed with the clock's tick and the
// user's commands: clicks, passes, chat, pictures, resignation, adjournment, counting, closing.
// The game component must stay sound whatever the server and the other player send.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "play/game_harness.h"

using namespace veld;

namespace {

constexpr const char* kCodes[] = {"PG", "PC", "G9", "GA", "W1", "WX", "G0", "OY", "PP"};
constexpr std::size_t kPeer = std::size(kCodes) - 1;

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
        // The user's answers to whatever the game asks.
        while (game.dialogs.answers.size() < 2) game.dialogs.answers.push_back(input.ConsumeBool());
        if (input.ConsumeBool()) {
            const std::size_t code = input.ConsumeIntegralInRange<std::size_t>(0, kPeer);
            std::string message = kCodes[code];
            // A peer message from the opponent: a counting or adjournment letter, or a refusal.
            if (code == kPeer)
                message += wordToBytes(Game::kMe) + wordToBytes(Game::kKim) +
                           (input.ConsumeBool() ? "PG" : "GK");
            message += input.ConsumeBytesAsString(1);
            // Mostly the game that is open, so that the notices reach it.
            message +=
                input.ConsumeBool() ? wordToBytes(Game::kGid) : input.ConsumeBytesAsString(2);
            message += input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 40));
            game.receive(Link::Game, message);
            continue;
        }
        switch (input.ConsumeIntegralInRange(0, 10)) {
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
            case 8:
                game.play.adjourn();
                break;
            case 9:
                game.play.count();
                break;
            case 10:
                game.play.undo();
                break;
        }
    }
    return 0;
}
