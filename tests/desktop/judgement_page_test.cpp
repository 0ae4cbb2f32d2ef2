// The judgement page on screen over a joined client on fakes: a "JX" frame fills the list with
// its stage pictures and enables the buttons, and a click on "裁決" reaches the core through the
// judgement dialog.
#include "desktop/play/judgement_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "client/lobby_harness.h"
#include "desktop/play/judgement_dialog.h"
#include "protocol/wire.h"
#include "wire/messages/judgement.h"

// Lets gtest print QString values as text when an expectation on them fails.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace veld::desktop {
namespace {

using veld::testing::LobbyHarness;

// Fills texts 0–5 with two players' name, rank and result. A non-empty judgeResult also fills 9–11
// with a judge, the judge's rank and that result.
wire::JudgementTexts texts(std::string judgeResult) {
    wire::JudgementTexts t;
    t[0] = "kim";
    t[1] = "3d";
    t[2] = "B+5.5";
    t[3] = "lee";
    t[4] = "3d";
    t[5] = "W+1.5";
    if (!judgeResult.empty()) {
        t[9] = "bob";
        t[10] = "5d";
        t[11] = judgeResult;
    }
    return t;
}

struct JudgementPageTest : ::testing::Test, LobbyHarness {
    Judgements judgements{client, dialogs, shell};
    JudgementPage page{judgements};

    JudgementPageTest() {
        joinServer();
        receive(Link::Game, "W3" + me().record());
        client.myRecord().privilege = 10;
        page.resize(900, 400);
        page.show();
        // Entry 41/1001 has no judge and entry 42/1002 is judged B+3.5. The tests rely on this
        // order of rows.
        receive(Link::Game,
                wire::JudgementList{{{41, 1001, texts("")}, {42, 1002, texts("B+3.5")}}}.encode());
        // Clearing the sent frames leaves each test only the frames it causes.
        net.clearSent();
    }
    // Detaches the core from the page before the fixture's members are destroyed.
    ~JudgementPageTest() override { judgements.attach(nullptr); }
};

TEST_F(JudgementPageTest, TheListShowsTheEntriesOfTheFrame) {
    QTreeWidget* list = page.list();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Game#"));
    EXPECT_EQ(list->headerItem()->text(7), QStringLiteral("判決者"));
    // Column 0 shows the entry's second number, 1002, and column 12 shows the judge's result.
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("1002"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("kim"));
    EXPECT_EQ(list->topLevelItem(1)->text(12), QStringLiteral("B+3.5"));
    EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());
    for (const auto c :
         {JudgementCommand::Judge, JudgementCommand::Object, JudgementCommand::Verdict})
        EXPECT_TRUE(page.button(c)->isEnabled());

    // A changed entry shows its new texts in its row.
    receive(Link::Game, wire::JudgementChanged{1001, texts("W+9.5")}.encode());
    EXPECT_EQ(list->topLevelItem(0)->text(12), QStringLiteral("W+9.5"));
}

TEST_F(JudgementPageTest, AClickOnJudgeAsksTheDialogAndSendsTheJudgement) {
    QTreeWidget* list = page.list();
    // Selects the row of entry 41, which has no judge yet.
    list->setCurrentItem(list->topLevelItem(0));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<JudgementDialog*>(widget);
            if (!dialog || !dialog->isVisible()) continue;
            shown = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Judgment"));
            dialog->whiteButton()->setChecked(true);
            QTest::keyClicks(dialog->whitePoints(), QStringLiteral("4x56"));
            // The points field drops the x and keeps only the digits.
            EXPECT_EQ(dialog->whitePoints()->text(), QStringLiteral("456"));
            dialog->accept();
            return;
        }
        ADD_FAILURE() << "no dialog";
    });
    // The queued true answers the question that follows the dialog.
    dialogs.answers = {true};
    QTest::mouseClick(page.button(JudgementCommand::Judge), Qt::LeftButton);
    EXPECT_TRUE(shown);
    // Entry 41 is sent with white winning by the 456 typed points plus a half point: W+456.5.
    EXPECT_EQ(net.sent(Link::Game), packFrame(wire::JudgementAction{'A', 41, "W+456.5"}.encode()));

    // The second row is judged already: "裁決" is refused without a dialog.
    list->setCurrentItem(list->topLevelItem(1));
    // Clearing the recorded sounds leaves only the sound of the refusal to check.
    recorder.clear();
    QTest::mouseClick(page.button(JudgementCommand::Judge), Qt::LeftButton);
    EXPECT_EQ(sounds(), std::vector<std::string>{"error.wav"});

    QTest::mouseClick(page.closeButton(), Qt::LeftButton);
    // Close returns the shell to the lobby page.
    EXPECT_EQ(shell.shownPages.back(), Page::Lobby);
}

TEST_F(JudgementPageTest, ADoubleClickAsksForTheRowsGame) {
    QTreeWidget* list = page.list();
    QSignalSpy requested(&page, &JudgementPage::gameRequested);
    const QPoint at = list->visualItemRect(list->topLevelItem(1)).center();
    // The view takes a double click only after the press that starts it.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(requested.count(), 1);
    // The signal carries the row's game number, 1002, and not the entry id 42.
    EXPECT_EQ(requested[0][0].toUInt(), 1002u);
}

}  // namespace
}  // namespace veld::desktop
