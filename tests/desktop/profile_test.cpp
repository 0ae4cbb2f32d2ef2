// Player information on screen over a joined client on fakes: the information dialog filled from
// the server's answer, and the marks page's rows, colours, sorting and deleting.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "client/program_folder.h"
#include "client/session_settings.h"
#include "desktop/app/main_window.h"
#include "desktop/app/program_location.h"
#include "desktop/profile/info_report_dialog.h"
#include "desktop/profile/marks_page.h"
#include "desktop/profile/profile_ui.h"
#include "profile/profile_harness.h"
#include "wire/messages/player_info.h"

namespace veld::desktop {
namespace {

using veld::testing::ProfileHarness;

// Fixture on ProfileHarness. The destructor clears profile.marks' attachment before the harness
// members are destroyed.
struct ProfileDesktopTest : ::testing::Test, ProfileHarness {
    ~ProfileDesktopTest() override { profile.marks.attach(nullptr); }

    // Collects the first three column texts of every top-level row in display order, so a whole
    // table compares as one vector.
    std::vector<QStringList> rowTexts(const QTreeWidget* list) const {
        std::vector<QStringList> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows.push_back({item->text(0), item->text(1), item->text(2)});
        }
        return rows;
    }
};

// The dialog runs its own event loop while the answer is received. The zero-delay single shot
// therefore fires inside that loop, records the caption, memo text and scroll bar policy, then
// rejects the dialog so that receive can return.
TEST_F(ProfileDesktopTest, TheInformationDialogShowsTheAnswerOfTheServer) {
    InfoReportDialog dialog;
    profile.information.setDialog(&dialog);
    QString caption, memo;
    bool scrollBar = false;
    QTimer::singleShot(0, &dialog, [&] {
        caption = dialog.windowTitle();
        memo = dialog.memo()->toPlainText();
        scrollBar = dialog.memo()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        dialog.reject();
    });
    // The wins and losses here are one each, and the memo is expected to show "勝率 0.5".
    // promotionIndex 3 appears as "+3".
    wire::PlayerInfo info;
    info.name = "kim";
    info.loginCount = 2;
    info.wins = 1;
    info.losses = 1;
    info.promotionIndex = 3;
    info.text = "note";
    receive(Link::Game, info.encode());
    EXPECT_EQ(caption, QStringLiteral("kim 1d Information"));
    EXPECT_TRUE(memo.contains(QStringLiteral("\n升降指數 +3\n排名 NA\n\nnote")));
    EXPECT_TRUE(memo.contains(QStringLiteral("\n勝率 0.5\n")));
    EXPECT_TRUE(dialog.memo()->isReadOnly());
    EXPECT_TRUE(scrollBar);
    // Once the dialog has closed, the client no longer reports a dialog as busy.
    EXPECT_FALSE(client.dialogBusy());
}

// The kinds list holds 58 entries. Each mark is shown as its first field padded to ten digits, its
// second padded to three, and its third as that kind's caption. For example {1234, 7, 9} becomes
// "0000001234", "007", "好棋". The marks here belong to "kim", not to "abc" whose own marks the next
// test uses, and the list takes the Base colour (0xD7, 0xFF, 0xEB).
TEST_F(ProfileDesktopTest, TheMarksPageShowsAnotherPlayersMarksInHisColour) {
    MarksPage page(client, profile.marks);
    EXPECT_EQ(page.kinds()->count(), 58);
    receive(Link::Game,
            wire::MarksMessage{"kim", wire::encodeMarks({{1234, 7, 9}, {99, 123, 200}})}.encode());
    EXPECT_EQ(
        rowTexts(page.list()),
        (std::vector<QStringList>{
            {QStringLiteral("0000001234"), QStringLiteral("007"), QStringLiteral("好棋")},
            {QStringLiteral("0000000099"), QStringLiteral("123"), QStringLiteral("勢孤取和")}}));
    EXPECT_EQ(page.list()->palette().color(QPalette::Base), QColor(0xD7, 0xFF, 0xEB));
}

// The own marks, shown through showOwnMarks, use a different Base colour. A click on header
// section 0 sorts the rows, and the list menu's first action deletes the current row.
TEST_F(ProfileDesktopTest, TheOwnMarksAreSortedAndDeletedFromThePage) {
    MarksPage page(client, profile.marks);
    receive(
        Link::Game,
        wire::MarksMessage{"abc", wire::encodeMarks({{1, 1, 16}, {2, 2, 9}, {3, 3, 18}})}.encode());
    profile.marks.showOwnMarks();
    EXPECT_EQ(page.list()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xCE));
    page.list()->header()->sectionClicked(0);
    const auto sorted = rowTexts(page.list());
    ASSERT_EQ(sorted.size(), 3u);
    // Sorting on screen does not change the stored text: the user's markText still equals what
    // MarkViewgetData reports.
    EXPECT_EQ(players().myEntry()->markText, profile.marks.MarkViewgetData());
    // The first sorted row is deleted. The other two keep their sorted order, and decoding
    // markText finds two marks where there were three.
    page.list()->setCurrentItem(page.list()->topLevelItem(0));
    page.listMenu()->actions()[0]->trigger();  // "刪除所選"
    EXPECT_EQ(rowTexts(page.list()), (std::vector<QStringList>{sorted[1], sorted[2]}));
    EXPECT_EQ(wire::decodeMarks(players().myEntry()->markText).size(), 2u);
}

// A real MainWindow: the player-information page is the marks page, and only the visible entries
// of the about-me menu are compared, in this exact order.
TEST(ProfileInMainWindow, TheMarksPageAndTheAboutMeMenuAreInPlace) {
    QTemporaryDir folder;
    std::string error;
    ASSERT_TRUE(seedProgramFolder(installedDefaults(), folder.path().toStdString(), error))
        << error;
    SessionSettings settings;
    MainWindow window(folder.path().toStdString(), settings);
    EXPECT_EQ(window.page(Page::PlayerInfo), window.marksPage());
    QStringList items;
    for (const QAction* action : window.profileUi()->aboutMeMenu()->actions())
        if (action->isVisible()) items << action->text();
    QStringList expected;
    for (const char* item : {"定位", "對局記錄", "打譜記錄", "勝率分析", "升降記錄", "連線記錄",
                             "自我介紹", "性別", "年齡", "來自", "職業"})
        expected << QString::fromUtf8(item);
    EXPECT_EQ(items, expected);
    EXPECT_EQ(window.profileUi()->aboutMeButton()->text(), QStringLiteral("關於我的"));
    // The self-declared rank waits for a lobby where the own rank is not established.
    EXPECT_EQ(window.command(Command::SelfRank), window.profileUi()->selfRankAction());
    // No lobby is joined in this fresh window, so the action is disabled.
    EXPECT_FALSE(window.profileUi()->selfRankAction()->isEnabled());
}

}  // namespace
}  // namespace veld::desktop
