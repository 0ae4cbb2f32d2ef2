// The vote page over a joined client on fakes: the poll as it arrives, counted votes, and the
// user's vote from the list's selection.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "client/client.h"
#include "client/lobby_harness.h"
#include "client/program_folder.h"
#include "client/session_settings.h"
#include "desktop/app/main_window.h"
#include "desktop/app/program_location.h"
#include "desktop/poll/poll_page.h"
#include "protocol/codepage.h"
#include "protocol/wire.h"
#include "wire/messages/topics.h"

namespace veld::desktop {
namespace {

// Fixture that puts a Voting model and the PollPage viewing it on top of the lobby harness fakes.
// Base classes are built before members, so client, dialogs and shell already exist when voting is
// built. page is declared after voting, so it is built from a finished model.
struct PollPageTest : ::testing::Test, veld::testing::LobbyHarness {
    Voting voting{client, dialogs, shell};
    PollPage page{voting};

    // Logs in, takes two servers and joins server 1, then feeds a "W3" message carrying
    // me().record(). Clearing the sent log afterwards means each test sees only the traffic it
    // causes itself.
    PollPageTest() {
        logIn(u"abc", "A");
        receiveTwoServers();
        join(1);
        std::string list = "W3";
        list += me().record();
        receive(Link::Game, list);
        net.clearSent();
    }
    // The body runs before any member is destroyed, so voting drops its attachment while page
    // still exists.
    ~PollPageTest() override { voting.attach(nullptr); }

    // Reads the option texts in row order, so a whole list can be compared with one QStringList.
    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < page.options()->count(); ++i) texts << page.options()->item(i)->text();
        return texts;
    }
};

// Before a poll there is no vote bar. Each option then shows as "text (count)" and the total as
// the sum of the counts, 2 + 0 = 2 here.
TEST_F(PollPageTest, ShowsThePollAndSendsTheSelectedVote) {
    EXPECT_FALSE(page.voteBar()->isVisibleTo(&page));
    // The texts go in as wideToBig5 bytes, so the page has to decode them back to the same wide
    // text it shows.
    const wire::Poll poll{wideToBig5(u"下一屆比賽?"),
                          {{wideToBig5(u"春天"), 2}, {wideToBig5(u"秋天"), 0}}};
    receive(Link::Game, poll.encode());
    EXPECT_EQ(page.question()->toPlainText(), QStringLiteral("下一屆比賽?"));
    EXPECT_EQ(items(), (QStringList{QStringLiteral("春天 (2)"), QStringLiteral("秋天 (0)")}));
    EXPECT_EQ(page.totalButton()->text(), QStringLiteral("總投票數=2"));
    EXPECT_TRUE(page.voteBar()->isVisibleTo(&page));
    EXPECT_EQ(page.voteButton()->text(), QStringLiteral("我要投票"));

    // Row 1 is selected, so the framed Vote sent carries index 1, and the bar hides once the vote
    // is sent.
    page.options()->setCurrentRow(1);
    page.voteButton()->click();
    EXPECT_EQ(net.sent(Link::Game), packFrame(wire::Vote{1}.encode()));
    EXPECT_FALSE(page.voteBar()->isVisibleTo(&page));

    // A Vote for option 1 coming back counts it: its count goes from 0 to 1 and the total from 2
    // to 3.
    receive(Link::Game, wire::Vote{1}.encode());
    EXPECT_EQ(items(), (QStringList{QStringLiteral("春天 (2)"), QStringLiteral("秋天 (1)")}));
    EXPECT_EQ(page.totalButton()->text(), QStringLiteral("總投票數=3"));
}

// A real MainWindow on a seeded program folder. Its vote tab exists from the start but stays
// hidden until a Poll reaches the client, here fed straight into onData as a framed message.
TEST(PollInMainWindow, TheVotePageWaitsForAPoll) {
    QTemporaryDir folder;
    std::string error;
    ASSERT_TRUE(seedProgramFolder(installedDefaults(), folder.path().toStdString(), error))
        << error;
    SessionSettings settings;
    MainWindow window(folder.path().toStdString(), settings);
    ASSERT_NE(window.pollPage(), nullptr);
    EXPECT_EQ(window.page(Page::Vote), window.pollPage());
    const int tab = window.pages()->indexOf(window.pollPage());
    EXPECT_EQ(window.pages()->tabText(tab), QStringLiteral("投票區"));
    EXPECT_FALSE(window.pages()->isTabVisible(tab));

    // One option with count 1 is enough to show the tab and check the item text "a (1)".
    const wire::Poll poll{wideToBig5(u"?"), {{"a", 1}}};
    window.client().onData(Link::Game, packFrame(poll.encode()));
    EXPECT_TRUE(window.pages()->isTabVisible(tab));
    EXPECT_EQ(window.pollPage()->options()->item(0)->text(), QStringLiteral("a (1)"));
}

}  // namespace
}  // namespace veld::desktop
