// The records pages on screen over a joined client on fakes: a "QJ" page fills the records list
// with its images, a click on a row fetches the game ("NRB") and its reply shows it on the page's
// board, a mark kind needs a row and a game, and the opponents list fills from "QY".
#include "desktop/records/records_pages.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "client/lobby_harness.h"
#include "desktop/board/board_widget.h"
#include "protocol/frame.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace veld::desktop {
namespace {

using veld::testing::LobbyHarness;

// 2024-05-01 10:20:30.
constexpr DateTime kEnded = 45413.430902777778;
constexpr std::uint32_t kKey = 4711;

struct RecordsPageTest : ::testing::Test, LobbyHarness {
    GameRecords records{client, dialogs, shell};
    GameRecordsPage page{client, dialogs, records};
    WinRatePage winRates{records};
    QtRecordsPort port{page, winRates};

    RecordsPageTest() {
        joinServer();
        receive(Link::Game, "W3" + me().record());
        records.attach(&port);
        // Records open as the study room opens them on the records page: from move 10.
        records.setRecordOpener([this](std::string_view text, Room room) -> GoBrowser* {
            auto window = client.rooms().newWindow();
            if (!window->loadFromText(text)) return nullptr;
            GoBrowser& w = client.rooms().createGoTab(std::move(window), u"", TabKind::oldSGF,
                                                      Role::Study, room);
            w.moveBy(10);
            return &w;
        });
        page.resize(1000, 600);
        page.show();
        net.clearSent();
    }
    ~RecordsPageTest() override { records.attach(nullptr); }

    void receivePage() {
        wire::RecordsPage p;
        p.totalBytes = 41 * 2;
        p.perPage = 10;
        p.owner = "abc";
        p.rows = {{kKey, "abc", "kim", "W+R", kEnded, 26, 27},
                  {kKey + 1, "kim", "abc", "B+S", kEnded, 27, 26}};
        receive(Link::Game, p.encode());
    }
    void click(QTreeWidget* list, int row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
};

TEST_F(RecordsPageTest, ARowClickedShowsItsGameOnTheBoard) {
    receivePage();
    QTreeWidget* list = page.list();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("黑方"));
    EXPECT_EQ(list->headerItem()->text(6), QStringLiteral("日期"));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("4711"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("kim"));
    EXPECT_EQ(list->topLevelItem(0)->text(5), QStringLiteral("白中盤勝"));
    EXPECT_FALSE(list->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(page.status()->text(), QStringLiteral("2筆資料  總計1頁  目前是第1頁"));
    EXPECT_FALSE(page.nextButton()->isEnabled());
    EXPECT_EQ(shell.shownPages.back(), Page::GameRecords);

    // A mark kind before any game is on the board: the warning, no mark.
    QSignalSpy marks(&page, &GameRecordsPage::markKindChosen);
    page.kinds()->setCurrentRow(3);
    QTest::mouseClick(page.kinds()->viewport(), Qt::LeftButton, {},
                      page.kinds()->visualItemRect(page.kinds()->item(3)).center());
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"尚未選棋局!"});
    EXPECT_EQ(marks.count(), 0);

    shell.activePage = Page::GameRecords;
    click(list, 0);
    EXPECT_EQ(net.sent(Link::Game),
              packFrame(wire::RecordRequest{wire::RecordUse::RecordsPage, kKey, 0}.encode()));
    receive(Link::Game,
            wire::RecordReply{wire::RecordUse::RecordsPage, kKey, 0, "(;SZ[19];B[pd];W[dp];B[pp])"}
                .encode());
    const GoBrowser* shown = client.rooms().shownWindow(Room::GameRecords);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->board().colourAt(16, 4), 1);
    EXPECT_EQ(shown->board().colourAt(4, 16), -1);
    EXPECT_FALSE(page.board()->picture().isNull());

    // Now the kind marks the row's game at the board's move.
    QTest::mouseClick(page.kinds()->viewport(), Qt::LeftButton, {},
                      page.kinds()->visualItemRect(page.kinds()->item(3)).center());
    ASSERT_EQ(marks.count(), 1);
    EXPECT_EQ(marks[0][0].toInt(), 3);
    EXPECT_EQ(marks[0][1].toUInt(), kKey);
    EXPECT_EQ(marks[0][2].toInt(), 3);
    EXPECT_EQ(page.kinds()->count(), 58);
}

TEST_F(RecordsPageTest, TheOpponentsOfAnAnalysis) {
    receive(Link::Game, wire::WinRates{"abc", {{"kim", 26, 2, 1}, {"lee", 27, 1, 0}}}.encode());
    QTreeWidget* opponents = winRates.opponents();
    ASSERT_EQ(opponents->topLevelItemCount(), 2);
    EXPECT_EQ(opponents->topLevelItem(0)->text(1), QStringLiteral("lee"));
    EXPECT_EQ(opponents->topLevelItem(1)->text(5), QStringLiteral("66"));
    EXPECT_EQ(opponents->topLevelItem(1)->text(0), QStringLiteral("00002"));
}

}  // namespace
}  // namespace veld::desktop
