// A joined client with the player-information components on recording fakes of the information
// dialog, the marks page and the editor page. The lobby holds the user "abc" (7), his friend
// "pal" (1) and "kim" (3).
#pragma once

#include <string>
#include <vector>

#include "client/lobby_harness.h"
#include "profile/profile.h"
#include "protocol/codepage.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"

namespace veld::testing {

// Records every model shown, whether the client was busy at that moment, and runs an optional hook
// inside the show to stand in for events arriving while a modal box is up.
class FakeInfoReportDialog : public InfoReportDialog {
  public:
    explicit FakeInfoReportDialog(Client& client) : client_(client) {}
    void showReport(const InfoReportModel& model) override {
        shown.push_back(model);
        busyWhileShown = client_.dialogBusy();
        // The hook runs after the model is recorded, so anything it triggers comes after this
        // entry.
        if (whileOpen) whileOpen();
    }

    std::vector<InfoReportModel> shown;
    bool busyWhileShown = false;
    std::function<void()> whileOpen;

  private:
    Client& client_;
};

// Records each row notification and the last background and status, so tests can check what the
// page was told.
class FakeMarksPage : public MarksPagePort {
  public:
    void rowsReset() override { ++resets; }
    void rowInserted(int row) override { inserted.push_back(row); }
    void rowRemoved(int row) override { removed.push_back(row); }
    void setBackground(std::uint32_t colour) override { background = colour; }
    void setStatus(std::u16string_view text) override { status = text; }

    int resets = 0;
    std::vector<int> inserted, removed;
    std::uint32_t background = 0;
    std::u16string status;
};

// Content switches to Introduction only through markIntroduction or editIntroduction. Phrase-list
// edits and page shows are only counted.
class FakeEditor : public IntroductionEditor {
  public:
    EditorContent content() const override { return contentNow; }
    void markIntroduction() override { contentNow = EditorContent::Introduction; }
    void editIntroduction(std::u16string_view t) override {
        text = t;
        contentNow = EditorContent::Introduction;
    }
    void editPhraseList() override { ++phraseLists; }
    void showPage() override { ++shows; }

    EditorContent contentNow = EditorContent::Other;
    std::u16string text;
    int phraseLists = 0;
    int shows = 0;
};

// The fakes are members declared before profile. The constructor attaches them before logging in,
// so no report or page event from the join is lost.
struct ProfileHarness : LobbyHarness {
    static constexpr std::uint16_t kMe = 7, kPal = 1, kKim = 3;

    FakeInfoReportDialog infoDialog{client};
    FakeMarksPage marksPage;
    FakeEditor editor;
    Profile profile{client, dialogs, shell};

    explicit ProfileHarness(std::string_view joinReply = joinedReply()) {
        profile.information.setDialog(&infoDialog);
        profile.marks.attach(&marksPage);
        profile.introductions.setEditor(&editor);
        logIn(u"abc", "A");
        // This community message names pal as a friend before the player list arrives.
        receive(Link::Community, "QF" + wideToUnits(u"pal"));
        receiveTwoServers();
        join(1, joinReply);
        receive(Link::Game,
                "W3" + me().record() + player(kPal, "pal").record() + player(kKim, "kim").record());
        net.clearSent();
        dialogs.boxes.clear();
        recorder.clear();
        // Clearing everything the setup caused lets each test count only its own traffic.
        shell.shownPages.clear();
    }

    static PlayerWire player(std::uint16_t uid, std::string name) {
        PlayerWire w;
        w.uid = uid;
        w.name = std::move(name);
        return w;
    }
    // An accepted join at the privilege.
    static std::string joinAt(std::uint16_t privilege) {
        std::string reply = joinedReply();
        // The privilege is written big-endian into bytes 3 and 4 of the reply, so 10 gives 0x00
        // and 0x0A.
        reply[3] = static_cast<char>(privilege >> 8);
        reply[4] = static_cast<char>(privilege & 0xFF);
        return reply;
    }
    UserRef user(std::uint16_t uid) { return players().findUserByuid(uid); }
    // Selects the player's entry in the lobby list, which is what the selected-player requests
    // then use.
    void select(std::uint16_t uid) { players().locateuser(user(uid)); }

    std::string sent(Link link = Link::Game) const { return net.sent(link); }
    // Adds the two-byte length prefix that outgoing frames carry, so expected bytes can be built
    // from encoded messages.
    static std::string framed(std::string_view message) { return packFrame(message); }
};

}  // namespace veld::testing
