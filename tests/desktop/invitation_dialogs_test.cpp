// The invitation dialogs on screen over a joined client on fakes: a double click on a player in
// the lobby opens "對局邀請" with its controls, rules and background, and OK sends the proposal;
// a received proposal shows its terms, is accepted with "接受" and closes itself when nobody
// answers; the lobby's "邀局" and "配對" reach the invitations.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "client/lobby_harness.h"
#include "desktop/app/qt_dialogs.h"
#include "desktop/app/text.h"
#include "desktop/lobby/lobby_page.h"
#include "desktop/lobby/player_table_model.h"
#include "desktop/play/invite_game_dialog.h"
#include "desktop/play/received_invitation_dialog.h"
#include "play/invitations.h"
#include "wire/messages/invitations.h"
#include "wire/messages/peer.h"

// Lets gtest print QString values as text when an expectation on them fails.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace veld::desktop {
namespace {

using veld::testing::LobbyHarness;
using veld::testing::PlayerWire;

// The user's uid and Kim's uid, used in the player records and the peer frames below.
constexpr std::uint16_t kMe = 7;
constexpr std::uint16_t kKim = 3;

// Runs `user` on the modal dialog of this type once it is up.
template <class Dialog>
void whenShown(std::function<void(Dialog&)> user) {
    // A zero-delay timer fires from inside the dialog's own modal event loop, so the search finds
    // the dialog while it is open. The first visible dialog of the type gets `user`, and finding
    // none fails the test.
    QTimer::singleShot(0, [user] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
                return user(*dialog);
        ADD_FAILURE() << "no dialog";
    });
}

// Turns a packed Rgb into a QColor so palette colours can be compared directly.
QColor colour(Rgb rgb) {
    return QColor(QRgb(rgb));
}

// Fixture with a joined client whose player list holds the user and Kim. The lobby page's
// double-click, game-request and pairing signals are routed to the invitations.
struct InvitationDialogsTest : ::testing::Test, LobbyHarness {
    QWidget window;
    QtDialogs screen{&window};
    Invitations invitations{client, screen, shell, [] { return false; }};
    std::unique_ptr<LobbyPage> page;

    InvitationDialogsTest() {
        joinServer();
        PlayerWire kim;
        kim.uid = kKim;
        kim.name = "kim";
        // The W3 frame carries the two player records that fill the player list.
        receive(Link::Game, "W3" + me().record() + kim.record());
        page = std::make_unique<LobbyPage>(client);
        QObject::connect(page.get(), &LobbyPage::playerDoubleClicked,
                         [this] { invitations.playerDoubleClicked(); });
        QObject::connect(page.get(), &LobbyPage::gameRequested,
                         [this] { invitations.gameRequestCommand(); });
        QObject::connect(page.get(), &LobbyPage::pairingRequested,
                         [this](bool rated) { invitations.pairingCommand(rated); });
        page->resize(800, 400);
        page->show();
        // Clearing the frames sent while joining leaves each test only the frames it causes.
        net.clearSent();
    }
    // The destructor body runs before the members and the harness base are destroyed, so the page
    // detaches while the client still exists.
    ~InvitationDialogsTest() override { page->detachFromClient(); }

    // Maps a uid to its row in the list view and returns the visual rect of that row's first cell,
    // which is where the clicks land.
    QRect rowRect(std::uint16_t uid) {
        const int row = players().list().findlistviewindex(players().findUserByuid(uid).get());
        return page->playerView()->visualRect(page->playerModel()->index(row, 0));
    }
    // Wraps `rest` in a peer frame from the user to Kim and packs it as it appears on the wire.
    std::string toKim(std::string_view rest) {
        return packFrame(wire::PeerFrame{kKim, kMe, std::string(rest)}.encode());
    }
};

TEST_F(InvitationDialogsTest, DoubleClickOpensTheInvitationAndOkSendsIt) {
    // Equal established ranks: a rated proposal, the komi fixed, the coin gives Kim white.
    players().myEntry()->rankCode = 120;
    players().findUserByuid(kKim)->rankCode = 120;
    bool checked = false;
    whenShown<InviteGameDialog>([&](InviteGameDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("對局邀請"));
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(d.opponentLabel()->text().trimmed(), QStringLiteral("kim"));
        EXPECT_TRUE(d.whiteButton()->isChecked());
        EXPECT_FALSE(d.blackButton()->isEnabled());
        EXPECT_EQ(d.hoursBox()->currentText(), QStringLiteral("0時"));
        EXPECT_EQ(d.minutesBox()->currentText(), QStringLiteral("30分"));
        EXPECT_EQ(d.periodLengthBox()->currentText(), QStringLiteral("30秒"));
        EXPECT_EQ(d.periodCountBox()->currentText(), QStringLiteral("3次"));
        EXPECT_EQ(d.komiBox()->currentText(), QStringLiteral("6.5"));
        EXPECT_FALSE(d.komiBox()->isEnabled());
        EXPECT_EQ(d.handicapBox()->currentText(), QStringLiteral("讓0子"));
        EXPECT_EQ(d.sizeBox()->count(), 8);
        EXPECT_EQ(d.gameTypeBox()->currentText(), QStringLiteral("升降賽"));
        EXPECT_TRUE(d.publicBox()->isChecked());
        EXPECT_EQ(d.palette().color(QPalette::Window), colour(kRatedGameColour));

        // The rules while it is open: a smaller board is not rated, a handicap fixes the komi.
        d.sizeBox()->setCurrentIndex(0);
        d.handicapBox()->setCurrentIndex(2);  // 3 stones
        // A 3-stone handicap sets komi to 0.5 and locks the box. Going back to no handicap unlocks
        // the box but keeps 0.5, which is why the sent terms carry komiDigit 0.
        EXPECT_EQ(d.komiBox()->currentText(), QStringLiteral("0.5"));
        EXPECT_FALSE(d.komiBox()->isEnabled());
        d.handicapBox()->setCurrentIndex(0);
        EXPECT_TRUE(d.komiBox()->isEnabled());
        // Index 5 is the 9-line board, which makes the proposal friendly and changes the
        // background with it. Index 0 brings back the rated colour.
        d.sizeBox()->setCurrentIndex(5);  // 9
        EXPECT_EQ(d.palette().color(QPalette::Window), colour(kFriendlyGameColour));
        d.sizeBox()->setCurrentIndex(0);
        EXPECT_EQ(d.palette().color(QPalette::Window), colour(kRatedGameColour));

        // These changes must appear in the proposal that is sent on accept.
        d.minutesBox()->setCurrentText(QStringLiteral("45分"));
        d.publicBox()->setChecked(false);
        checked = true;
        d.accept();
    });
    const QPoint kimRow = rowRect(kKim).center();
    // The first click selects Kim's row, and the double click then opens the dialog. whenShown
    // runs inside that modal loop, so `checked` is already set when mouseDClick returns.
    QTest::mouseClick(page->playerView()->viewport(), Qt::LeftButton, {}, kimRow);
    QTest::mouseDClick(page->playerView()->viewport(), Qt::LeftButton, {}, kimRow);
    EXPECT_TRUE(checked);

    wire::Terms t;
    t.blackUid = kMe;
    t.whiteUid = kKim;
    t.komiDigit = 0;  // set by the handicap tried on the way
    t.mainMinutes = 45;
    t.publicGame = false;
    // The proposal is still rated because the last size chosen was index 0, and it carries the 45
    // minutes and the private flag set in the dialog.
    EXPECT_EQ(net.sent(Link::Game), toKim(wire::GameProposal{t, wire::kRatedGame}.encode()));
}

TEST_F(InvitationDialogsTest, AReceivedInvitationIsShownAndAccepted) {
    wire::Terms t;
    t.blackUid = kKim;
    t.whiteUid = kMe;
    t.size = 13;
    // The proposal names Kim black and the user white on a 13-line board, as a friendly game.
    const std::string proposal = wire::GameProposal{t, wire::kFriendlyGame}.encode();
    bool checked = false;
    whenShown<ReceivedInvitationDialog>([&](ReceivedInvitationDialog& d) {
        // The client reports itself busy with a dialog while the invitation is open, and the flag
        // is cleared once the invitation is answered.
        EXPECT_TRUE(client.dialogBusy());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("kim對局邀請"));
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
        QTableWidget* list = d.list();
        EXPECT_EQ(list->rowCount(), 12);
        EXPECT_EQ(list->columnWidth(0), 176);
        EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("友誼賽(公開)"));
        // Row 9 of the twelve term rows shows the board size.
        EXPECT_EQ(list->item(9, 0)->text(), QStringLiteral("13路棋盤"));
        EXPECT_EQ(list->palette().color(QPalette::Base), colour(kFriendlyGameColour));
        checked = true;
        d.button(InvitationAnswer::Accept)->click();
    });
    receive(Link::Game, wire::PeerFrame{kMe, kKim, proposal}.encode());
    EXPECT_TRUE(checked);
    EXPECT_FALSE(client.dialogBusy());
    // Accepting sends G1 followed by the proposal's bytes after its two-byte tag.
    EXPECT_EQ(net.sent(Link::Game), packFrame("G1" + proposal.substr(2)));
}

TEST_F(InvitationDialogsTest, AnUnansweredInvitationClosesItselfAfterThirtyOneSeconds) {
    // The dialog is built over an empty model and driven by hand, with one secondPassed call for
    // each simulated second.
    ReceivedInvitationModel model;
    int ticksBeforeClosing = 0;
    ReceivedInvitationDialog dialog(model);
    QTimer::singleShot(0, [&] {
        // The cap of 40 ends the loop if the dialog never closes, so a failure shows up as a wrong
        // count and not as a hang.
        while (dialog.isVisible() && ticksBeforeClosing < 40) {
            dialog.secondPassed();
            ++ticksBeforeClosing;
        }
    });
    // run blocks until the dialog closes. The timer loop inside it closes the dialog on the 31st
    // tick, and run returns Timeout.
    EXPECT_EQ(dialog.run(), InvitationAnswer::Timeout);
    EXPECT_EQ(ticksBeforeClosing, 31);
}

TEST_F(InvitationDialogsTest, LobbyCommandsReachTheInvitations) {
    // The press selects Kim, so the game request goes to him.
    QTest::mousePress(page->playerView()->viewport(), Qt::LeftButton, {}, rowRect(kKim).center());
    page->gameRequestAction()->trigger();
    EXPECT_EQ(net.sent(Link::Game), toKim("FG"));

    net.clearSent();
    QMenu* pairing = page->pairingAction()->menu();
    ASSERT_NE(pairing, nullptr);
    // The pairing menu holds exactly two entries, and each one sends its own pairing frame.
    ASSERT_EQ(pairing->actions().size(), 2);
    EXPECT_EQ(page->pairingButton()->text(), QStringLiteral("配對"));
    pairing->actions()[0]->trigger();
    pairing->actions()[1]->trigger();
    // Triggered in order, the two entries send GPV and then GPX.
    EXPECT_EQ(net.sent(Link::Game), packFrame("GPV") + packFrame("GPX"));
}

}  // namespace
}  // namespace veld::desktop
