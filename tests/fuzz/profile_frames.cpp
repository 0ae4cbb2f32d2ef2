// A joined client with player information attached, then arbitrary information, log,
// introduction and marks messages from the servers, mixed with the user's commands on marks,
// introductions, personal data and ranks. The marks list's selection stays on a row, and
// nothing may crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "profile/profile_harness.h"

using namespace veld;

namespace {

// Game-link prefixes. The longer "QM" entry carries fixed bytes ahead of the random tail.
constexpr const char* kCodes[] = {"QI", "QR", "QD", "QM", "QMabc       ", "W1", "WX"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    testing::ProfileHarness h;
    // The tail is up to 80 bytes, or fewer once the input runs out.
    auto moreBytes = [&] {
        return input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 80));
    };
    Profile& p = h.profile;
    while (input.remaining_bytes() > 0) {
        while (h.dialogs.answers.size() < 2) h.dialogs.answers.push_back(input.ConsumeBool());
        // Drawn every round even though only cases 2 and 8 use it; the selected user id runs from
        // 0 to 8.
        const std::uint16_t player = input.ConsumeIntegralInRange<std::uint16_t>(0, 8);
        switch (input.ConsumeIntegralInRange(0, 9)) {
            case 0:
                h.receive(Link::Game, input.PickValueInArray(kCodes) + moreBytes());
                break;
            case 1:
                h.receive(Link::Community, "QS" + moreBytes());
                break;
            case 2:
                h.select(player);
                p.marks.requestSelectedMarks();
                p.information.requestSelectedInformation();
                break;
            case 3:
                // Full-range identifiers, and a third argument from -3 to 70 that includes
                // negative values.
                p.marks.addMark(input.ConsumeIntegral<std::uint32_t>(),
                                input.ConsumeIntegral<std::uint16_t>(),
                                input.ConsumeIntegralInRange(-3, 70));
                break;
            case 4:
                // Rows from -2 to 12 reach both negative rows and rows past the end of the list.
                p.marks.selectRow(input.ConsumeIntegralInRange(-2, 12));
                if (input.ConsumeBool()) {
                    p.marks.deleteSelected();
                } else {
                    p.marks.deleteAll();
                }
                break;
            case 5:
                if (input.ConsumeBool()) p.marks.showOwnMarks();
                p.marks.sortByKind();
                break;
            case 6:
                p.introductions.saveIntroduction(utf8ToWide(input.ConsumeRandomLengthString(40)));
                break;
            case 7:
                p.introductions.choosePersonalData(
                    static_cast<PersonalField>(input.ConsumeIntegralInRange(0, 3)),
                    input.ConsumeIntegralInRange(-1, 70));
                break;
            case 8:
                h.select(player);
                p.ranks.assessRank(input.ConsumeRandomLengthString(4));
                p.ranks.declareRank(input.ConsumeRandomLengthString(4));
                break;
            case 9:
                // After this, later frames and commands run with the client out of the game
                // server.
                h.client.gameServers().exitGoServer();
                break;
        }
        // Only the upper bound is checked, because a negative row means no selection. With no
        // rows, any row of 0 or more aborts.
        if (p.marks.selectedRow() >= static_cast<int>(p.marks.rows().size())) std::abort();
    }
    return 0;
}
