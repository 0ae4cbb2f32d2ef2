// A joined administrator's client, then arbitrary reports from both servers ("SE", "QA", "QB",
// "QE", "UB", "UQ", "WC", "S3", "LX", "PC"), mixed with his menu's commands on whoever is
// selected and the access code typed right or wrong. Nothing may crash, and the controls shown
// always follow the level the client holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "admin/administration.h"
#include "fuzz_check.h"
#include "profile/profile_harness.h"

using namespace veld;

namespace {

// Message prefixes sent on the game link. Both "PC6" and "PC" are listed, so the shorter prefix
// also arrives followed by arbitrary bytes.
constexpr const char* kGameCodes[] = {"SE", "QA", "QB", "QE", "WC", "S3", "LX", "PC6", "PC"};
constexpr const char* kCommunityCodes[] = {"UB", "UQ", "US"};

class View final : public AdminView {
  public:
    void showControls(const PrivilegeControls& c) override { controls = c; }
    // All three text arguments are ignored. Each call takes the next queued answer, and an empty
    // queue answers nullopt, the same as a queued cancel, so running dry never stalls a command.
    std::optional<std::u16string> inputBox(std::u16string_view, std::u16string_view,
                                           std::u16string_view) override {
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::uint32_t playerListColour() const override { return 0x00FFFFFF; }
    std::uint32_t gameListColour() const override { return 0; }
    void setListColours(std::uint32_t, std::uint32_t) override {}
    void showServerNotice(std::u16string_view) override {}

    // Copy of the last showControls argument; it stays default-constructed until the
    // Administration first shows any.
    PrivilegeControls controls;
    // Answers are taken from the front. The loop refills this to two per round, and case 4 pushes
    // the access code to the front so that it is the very next answer.
    std::deque<std::optional<std::u16string>> answers;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    testing::ProfileHarness h(testing::ProfileHarness::joinAt(13));
    // The Administration shares the harness's client, dialogs, shell and profile information, so
    // frames and selections made through h reach it.
    Administration admin(h.client, h.dialogs, h.shell, h.profile.information);
    View view;
    admin.setView(&view);
    // The length is drawn from 0 to 120, but fewer bytes come back once the input runs out.
    auto moreBytes = [&] {
        return input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 120));
    };
    // The switch choice takes a byte each round while any remain, so the loop always ends.
    while (input.remaining_bytes() > 0) {
        while (h.dialogs.answers.size() < 2) h.dialogs.answers.push_back(input.ConsumeBool());
        while (view.answers.size() < 2)
            view.answers.push_back(
                input.ConsumeBool() ? std::optional(utf8ToWide(input.ConsumeRandomLengthString(12)))
                                    : std::nullopt);
        switch (input.ConsumeIntegralInRange(0, 5)) {
            case 0:
                h.receive(Link::Game, input.PickValueInArray(kGameCodes) + moreBytes());
                break;
            case 1:
                h.receive(Link::Community, input.PickValueInArray(kCommunityCodes) + moreBytes());
                break;
            case 2:
                // Selects a user id from 0 to 8 before the commands act on "whoever is selected".
                h.select(input.ConsumeIntegralInRange<std::uint16_t>(0, 8));
                admin.setLanguage(utf8ToWide(input.ConsumeRandomLengthString(8)));
                admin.award(utf8ToWide(input.ConsumeRandomLengthString(3)));
                admin.derank();
                admin.lowerLevel();
                admin.lockBadName();
                admin.setPassword();
                break;
            case 3:
                admin.systemBroadcast();
                admin.livePoll();
                admin.userWarning();
                admin.queryPassword();
                break;
            case 4:
                // Only the right code: a wrong one ends the program, which ends the input too.
                if (admin.controls().accessCode) {
                    // Pushed to the front, ahead of the fuzzed answers, so enterAccessCode reads
                    // this and not a random string.
                    view.answers.push_front(std::u16string(Administration::kAccessCode));
                    admin.enterAccessCode();
                }
                break;
            case 5:
                admin.requestSystemReport();
                admin.activity();
                admin.sendListColours();
                break;
        }
        // Checked after every kind of step, frames included, so any change of level must reach the
        // view before the call returns.
        FUZZ_CHECK(view.controls == admin.controls());
    }
    return 0;
}
