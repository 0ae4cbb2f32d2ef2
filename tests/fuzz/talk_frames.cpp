// A joined client with talking attached, then arbitrary peer chat, call and refusal messages
// from the players, broadcasts ("BB") and bulletins ("WE") from the server, mixed with the
// user's commands: chat, lines, calls, reports, the page "廣播管理". Talking must stay sound
// whatever the server and the other players send.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "talk/talk_harness.h"

using namespace veld;

namespace {

// Codes a player's peer message begins with. Case 0 picks one and appends up to 60 arbitrary
// bytes, so the rest of each message is unconstrained.
constexpr const char* kPeerCodes[] = {"C0", "C1", "C2", "C3", "HJ", "GY", "UC"};
// Codes of server messages on the game link. Case 1 picks one the same way and appends arbitrary
// bytes after it.
constexpr const char* kCodes[] = {"BB", "WEB", "WEC", "WEL", "WEA", "WX"};

}  // namespace

// Each input builds a fresh harness, so no talking state carries over from one run to the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    testing::TalkHarness h;
    // The own record gets kChiefPrivilege before any step runs, so every command below is tried
    // with that privilege.
    h.client.myRecord().privilege = kChiefPrivilege;
    // Takes 0 to 60 bytes. Near the end of the input it returns only what remains, which may be an
    // empty string.
    auto moreBytes = [&] {
        return input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 60));
    };
    // Whatever the dialogs show, the user answers from the input.
    auto callUser = [&](CallDialogModel& m) {
        // The addressee is replaced only on a true bit. Otherwise the value the dialog came with
        // stays.
        if (input.ConsumeBool()) m.addressee = utf8ToWide(input.ConsumeRandomLengthString(12));
        m.memo = utf8ToWide(input.ConsumeRandomLengthString(40));
        // One of the values 0 to 2 is returned as the user's answer.
        return static_cast<CallAnswer>(input.ConsumeIntegralInRange(0, 2));
    };
    // Once the input is used up the provider yields zeros, false and empty strings, so the step
    // that empties it still runs to the end. Answer queues are topped up before every step, so a
    // dialog a command opens finds answers waiting.
    while (input.remaining_bytes() > 0) {
        while (h.dialogs.answers.size() < 2) h.dialogs.answers.push_back(input.ConsumeBool());
        while (h.talkDialogs.callUsers.size() < 2) h.talkDialogs.callUsers.push_back(callUser);
        // A report answer is queued only while the queue is empty, and it draws its name, reason
        // and choice from the input at the moment the dialog runs.
        if (h.talkDialogs.reportUsers.empty())
            h.talkDialogs.reportUsers.push_back([&](ReportDialogModel& m) {
                m.name = utf8ToWide(input.ConsumeRandomLengthString(12));
                // The reason runs from -2 to 16, so negative reasons are tried as well.
                m.reason = input.ConsumeIntegralInRange(-2, 16);
                return input.ConsumeBool();
            });
        // Player numbers 0 to 8 serve both as the sender of peer messages and as the selection for
        // chat and calls.
        const std::uint16_t player = input.ConsumeIntegralInRange<std::uint16_t>(0, 8);
        switch (input.ConsumeIntegralInRange(0, 9)) {
            case 0:
                h.from(player, std::string(input.PickValueInArray(kPeerCodes)) + moreBytes());
                break;
            case 1:
                h.receive(Link::Game, input.PickValueInArray(kCodes) + moreBytes());
                break;
            case 2:
                // Selecting first makes the chat command act on the player just chosen.
                h.select(player);
                h.talk.chat.chatCommand();
                break;
            case 3:
                h.talk.chat.sendLine(utf8ToWide(input.ConsumeRandomLengthString(20)));
                break;
            case 4:
                h.talk.chat.endChatCommand();
                break;
            case 5:
                h.select(player);
                h.talk.calls.callCommand();
                break;
            case 6:
                h.talk.calls.reportCommand();
                break;
            case 7:
                h.talk.calls.muteCommand(input.ConsumeBool());
                break;
            case 8:
                h.talk.calls.publicBroadcastCommand();
                break;
            case 9: {
                BroadcastAdmin& admin = h.talk.bulletins.admin();
                admin.boxes().height = utf8ToWide(input.ConsumeRandomLengthString(6));
                admin.boxes().kind = utf8ToWide(input.ConsumeRandomLengthString(2));
                // Rows -1 to 4 are clicked before the command, so the command runs on whatever row
                // that click left.
                admin.rowClicked(input.ConsumeIntegralInRange(-1, 4));
                switch (input.ConsumeIntegralInRange(0, 3)) {
                    case 0:
                        admin.addCommand();
                        break;
                    case 1:
                        admin.deleteCommand();
                        break;
                    case 2:
                        admin.broadcastCommand();
                        break;
                    // The value 3 clears.
                    default:
                        admin.clearCommand();
                }
                break;
            }
        }
    }
    return 0;
}
