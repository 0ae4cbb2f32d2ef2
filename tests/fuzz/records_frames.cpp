// A joined client with the records component, then arbitrary records pages, opponent lists,
// games against an opponent and stored records from the server, mixed with the user's clicks,
// sorts and page buttons. The lists must stay sound whatever the server sends.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "client/lobby_harness.h"
#include "records/game_records.h"

using namespace veld;

namespace {

// Game-link prefixes for records pages, opponent lists and stored records.
constexpr const char* kCodes[] = {"QJA", "QJB", "QY", "QZ", "NRA", "NRB", "NRC", "NRD", "NRE"};

// Joins the server and then feeds a "W3" frame with the client's own record, so the records
// component has a known user.
struct Harness : testing::LobbyHarness {
    // Built before the constructor body runs, so it exists before the join frames arrive.
    GameRecords records{client, dialogs, shell};
    Harness() {
        joinServer();
        receive(Link::Game, "W3" + me().record());
        // The opener always returns nullptr, so opening a record never yields a window.
        records.setRecordOpener([](std::string_view, Room) { return nullptr; });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Harness h;
    const Page pages[] = {Page::GameRecords, Page::WinRate, Page::Rulings, Page::Lobby};
    while (input.remaining_bytes() > 0) {
        // The active page is drawn first in each round, so the same frame or click arrives while
        // any of the four pages, the lobby included, is shown.
        h.shell.activePage = input.PickValueInArray(pages);
        // A row from -1 to 6, drawn every round and shared by the click and sort cases; -1 and
        // rows past the list are included.
        const int row = input.ConsumeIntegralInRange(-1, 6);
        // Cases 0 to 2 all receive frames, so server input takes three of the ten choices.
        switch (input.ConsumeIntegralInRange(0, 9)) {
            case 0:
            case 1:
            case 2:
                h.receive(Link::Game, input.PickValueInArray(kCodes) +
                                          input.ConsumeBytesAsString(
                                              input.ConsumeIntegralInRange<std::size_t>(0, 140)));
                break;
            case 3:
                // Ten raw bytes are passed as the name whose records are asked for.
                h.records.showRecords(input.ConsumeBytesAsString(10));
                break;
            case 4:
                h.records.showWinRates(input.ConsumeBytesAsString(10));
                break;
            case 5:
                h.records.openRecordRow(row);
                h.records.openOpponentGame(row);
                break;
            case 6:
                h.records.openOpponent(row);
                break;
            case 7:
                h.records.sortRecords(row);
                h.records.sortOpponents(row);
                break;
            case 8:
                if (input.ConsumeBool()) {
                    h.records.nextPage();
                } else {
                    h.records.previousPage();
                }
                break;
            // Reached only by choice 9.
            default:
                h.records.openMarkedMove(input.ConsumeIntegral<std::uint32_t>(),
                                         input.ConsumeIntegral<std::uint16_t>());
                break;
        }
    }
    return 0;
}
