/*
 * Tests the marks list of the profile against the fake marks page. Marks of another player replace
 * the shown rows and bring the player-information page forward. The user's own marks arrive under
 * his name "abc" after the join, are kept in his entry's markText, and appear only on request.
 * Adding, deleting, deleting all and sorting change only the own marks and set a changed flag. The
 * changed list goes back in one marks message when the game server is left. Each test starts from
 * a harness whose constructor cleared sent bytes, boxes, sounds and shown pages, so expectations
 * count only what the test caused.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "lobby/list_sort.h"
#include "profile/mark_kinds.h"
#include "profile/profile_harness.h"
#include "wire/messages/player_info.h"

namespace veld::testing {
namespace {

using wire::Mark;

// Each test gets its own joined client through ProfileHarness. The marks reference is bound after
// that base is built.
struct MarksTest : ::testing::Test, ProfileHarness {
    Marks& marks = profile.marks;

    // The own marks as the server pushes them after the join.
    void ownMarks(const std::vector<Mark>& list) {
        // Sending under the own name "abc" is what lands the list in the own entry instead of the
        // shown rows, as the next tests show.
        receive(Link::Game, wire::MarksMessage{"abc", wire::encodeMarks(list)}.encode());
    }
    // Reads the own entry's stored text, which is what leaving the server sends, not what the page
    // shows.
    std::vector<Mark> stored() { return wire::decodeMarks(players().myEntry()->markText); }
    // Collects the kind column of the visible rows in their display order, for checks that need no
    // other column.
    std::vector<std::u16string> kinds() const {
        std::vector<std::u16string> k;
        for (const MarkRow& row : marks.rows()) k.push_back(row.kind);
        return k;
    }
};

TEST_F(MarksTest, AnotherPlayersMarksShowOnlyWholeEntriesOnTheirOwnPage) {
    std::string text = wire::encodeMarks({{1234, 7, 9}, {99, 123, 200}});
    text += "\1\2\3\4";  // 20 bytes: the last entry is cut off
    receive(Link::Game, wire::MarksMessage{"kim", text}.encode());
    // Only the two whole entries become rows. The partial trailer is dropped without a warning.
    ASSERT_EQ(marks.rows().size(), 2u);
    // The number is padded to ten digits and the second field to three, for example 1234 to
    // "0000001234" and 7 to "007". The kind 9 picks its text from the kind list.
    EXPECT_EQ(marks.rows()[0], (MarkRow{u"0000001234", u"007", u"好棋", 9}));
    // A kind past the list shows the last kind.
    EXPECT_EQ(marks.rows()[1], (MarkRow{u"0000000099", u"123", u"勢孤取和", 57}));
    EXPECT_EQ(marks.marksOwner()->displayName, u"kim");
    // The background colour is what tells a foreign list from the own one.
    EXPECT_EQ(marksPage.background, kOtherMarksColour);
    EXPECT_EQ(shell.shownPages.back(), Page::PlayerInfo);
    EXPECT_TRUE(shell.pageVisible[Page::PlayerInfo]);
}

TEST_F(MarksTest, OwnMarksArriveWithoutShowingThePageAndShowOnRequest) {
    ownMarks({{5, 1, 0}});
    EXPECT_TRUE(shell.shownPages.empty());
    EXPECT_EQ(players().myEntry()->markText, wire::encodeMarks({{5, 1, 0}}));
    // A foreign list arriving between the push and the request does not disturb the own entry.
    // showOwnMarks then rebuilds the rows from that entry, and kind 1 gives the single kind
    // checked below.
    receive(Link::Game, wire::MarksMessage{"kim", wire::encodeMarks({{6, 1, 1}})}.encode());
    marks.showOwnMarks();
    // With the owner set to the own entry, later edits write to the list on the page.
    EXPECT_EQ(marks.marksOwner(), players().myEntry());
    EXPECT_EQ(kinds(), std::vector<std::u16string>{u"值得一記"});
    EXPECT_EQ(marksPage.background, kOwnMarksColour);
    EXPECT_EQ(shell.shownPages.back(), Page::PlayerInfo);
}

TEST_F(MarksTest, MarksOfOthersAreAskedByName) {
    select(kKim);
    // Uses the selected player's name, while requestAskedMarks uses the answer typed into the
    // input port. Both send a marks message with an empty payload.
    marks.requestSelectedMarks();
    port.inputAnswer = u"lee";
    marks.requestAskedMarks();
    EXPECT_EQ(sent(), framed(wire::MarksMessage{"kim", ""}.encode()) +
                          framed(wire::MarksMessage{"lee", ""}.encode()));
}

TEST_F(MarksTest, AddedAndDeletedMarksGoToTheServerWhenTheServerIsLeft) {
    ownMarks({{1, 10, 1}, {2, 20, 2}, {3, 30, 3}});
    marks.showOwnMarks();
    marks.addMark(4, 40, 4);
    EXPECT_EQ(sounds(), std::vector<std::string>{"camera.wav"});
    EXPECT_EQ(marksPage.inserted, std::vector<int>{0});
    EXPECT_EQ(marks.rows()[0].number, u"0000000004");
    marks.selectRow(2);  // the mark of record 2
    // After the add the rows are 4, 1, 2, 3, so row 2 holds mark 2. Deleting it leaves 4, 1, 3 and
    // reports row 2 as removed.
    marks.deleteSelected();
    EXPECT_EQ(marksPage.removed, std::vector<int>{2});
    const std::vector<Mark> expected{{4, 40, 4}, {1, 10, 1}, {3, 30, 3}};
    EXPECT_EQ(stored(), expected);
    // The view's data is the same encoding as the own entry holds.
    EXPECT_EQ(marks.MarkViewgetData(), wire::encodeMarks(expected));
    EXPECT_TRUE(marks.marksChanged());
    // Leaving sends the own list under the own name and clears the changed flag.
    client.gameServers().exitGoServer();
    EXPECT_EQ(sent(), framed(wire::MarksMessage{"abc", wire::encodeMarks(expected)}.encode()));
    EXPECT_FALSE(marks.marksChanged());
}

// The first leave, with nothing changed, sends nothing.
TEST_F(MarksTest, UnchangedMarksAreNotSentAndAtMostAThousandAre) {
    client.gameServers().exitGoServer();
    EXPECT_EQ(sent(), "");
    // A separate harness gives a second client whose own list can be filled to 1000 without
    // touching the fixture.
    ProfileHarness again;
    std::vector<Mark> many(1000, Mark{1, 1, 1});
    again.receive(Link::Game, wire::MarksMessage{"abc", wire::encodeMarks(many)}.encode());
    again.profile.marks.addMark(2, 2, 2);
    again.client.gameServers().exitGoServer();
    // Expected result: the new mark in front and the last of the thousand dropped, so the list
    // sent stays at 1000.
    many.insert(many.begin(), Mark{2, 2, 2});
    many.pop_back();
    EXPECT_EQ(again.sent(), framed(wire::MarksMessage{"abc", wire::encodeMarks(many)}.encode()));
}

TEST_F(MarksTest, DeletingAllNeedsAConfirmationAndEmptiesTheOwnMarks) {
    ownMarks({{1, 10, 1}, {2, 20, 2}});
    marks.showOwnMarks();
    // The answers feed the two confirmation boxes in order. The first refusal leaves the rows and
    // the flag as they were, and the second acceptance empties them.
    dialogs.answers = {false, true};
    marks.deleteAll();
    EXPECT_EQ(marks.rows().size(), 2u);
    EXPECT_FALSE(marks.marksChanged());
    marks.deleteAll();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, u"確定要刪除全部?");
    EXPECT_TRUE(marks.rows().empty());
    EXPECT_EQ(players().myEntry()->markText, "");
    client.gameServers().exitGoServer();
    // The emptied list counts as changed, so an empty payload is sent under the own name.
    EXPECT_EQ(sent(), framed(wire::MarksMessage{"abc", ""}.encode()));
}

TEST_F(MarksTest, DeletingWhileAnotherPlayersMarksAreShownKeepsTheOwnMarks) {
    ownMarks({{1, 10, 1}, {2, 20, 2}});
    receive(Link::Game, wire::MarksMessage{"kim", wire::encodeMarks({{7, 7, 7}})}.encode());
    marks.selectRow(0);
    // With a foreign list shown, neither delete removes anything. The one shown row stays, the own
    // entry keeps both marks, and no confirmation box appears.
    marks.deleteSelected();
    marks.deleteAll();
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(marks.rows().size(), 1u);
    EXPECT_TRUE(dialogs.boxes.empty());
    // A mark added meanwhile joins the own marks, not the list shown.
    marks.addMark(9, 9, 9);
    // addMark writes to the front of the own entry while the shown foreign rows stay at one.
    EXPECT_EQ(stored().front(), (Mark{9, 9, 9}));
    EXPECT_EQ(marks.rows().size(), 1u);
}

TEST_F(MarksTest, SortingByKindChangesTheOrderOfTheOwnMarksOnly) {
    // "手筋" (16), "好棋" (9), "大場" (18): the texts compare as code page 950 bytes.
    const std::vector<Mark> list{{1, 1, 16}, {2, 2, 9}, {3, 3, 18}};
    receive(Link::Game, wire::MarksMessage{"kim", wire::encodeMarks(list)}.encode());
    // Sorting a foreign list does not mark the own marks changed.
    marks.sortByKind();
    EXPECT_FALSE(marks.marksChanged());
    ownMarks(list);
    marks.showOwnMarks();
    marks.sortByKind();
    const std::vector<std::u16string> sorted = kinds();
    // The order is checked with the lobby's cell comparator rather than fixed positions.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return compareCellText(a, b) < 0;
    }));
    // The sort is written back into the own entry, which now differs from the arrival order,
    // equals the view's data and is flagged changed.
    EXPECT_NE(stored(), list);
    EXPECT_EQ(players().myEntry()->markText, marks.MarkViewgetData());
    EXPECT_TRUE(marks.marksChanged());
}

TEST_F(MarksTest, AMarkOnTheMarksPageNeedsAGameOnItsBoardAndASelectedRow) {
    ownMarks({{1, 10, 1}});
    marks.showOwnMarks();
    // With own marks shown but no game opened, the click gives the warning and plays no sound.
    marks.markKindClicked(3);
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"尚未選棋局!"});
    EXPECT_TRUE(sounds().empty());
}

TEST_F(MarksTest, AClickOnARowOpensItsGameOnlyOnThePageInFront) {
    std::vector<std::pair<std::uint32_t, std::uint16_t>> opened;
    marks.setMarkOpener(
        [&](std::uint32_t key, std::uint16_t move) { opened.emplace_back(key, move); });
    ownMarks({{70000, 12, 1}});
    // The opener is called only while the player-information page is active, so this first click,
    // made with another page in front, opens nothing.
    marks.rowClicked(0);
    EXPECT_TRUE(opened.empty());
    shell.activePage = Page::PlayerInfo;
    marks.rowClicked(0);
    // A key above 16 bits comes through whole, and the clicked row stays selected.
    EXPECT_EQ(opened, (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{70000, 12}}));
    EXPECT_EQ(marks.selectedRow(), 0);
}

TEST_F(MarksTest, AMarkedGameShowsOnTheBoardNotOnMoveWithItsPlayersInTheStatusBar) {
    GoBrowser window;
    window.online.mayAct = true;
    window.info.setBlackName(u"kim");
    window.info.setWhiteName(u"pal");
    std::string record;
    int move = -1;
    // The opener records the text and move and returns the window that showMarkedGame then
    // adjusts.
    marks.setRecordOpener([&](std::string_view text, int m) {
        record = std::string(text);
        move = m;
        return &window;
    });
    marks.showMarkedGame(5, 33, "(;SZ[19])");
    EXPECT_EQ(record, "(;SZ[19])");
    EXPECT_EQ(move, 33);
    // The opened window has mayAct cleared, and the black player's name leads the status line.
    EXPECT_FALSE(window.online.mayAct);
    EXPECT_TRUE(marksPage.status.starts_with(u"kim"));
}

TEST_F(MarksTest, AShortMarksMessageChangesNothing) {
    ownMarks({{1, 10, 1}});
    // A message with only its head and a name carries no marks, and the own list is kept.
    receive(Link::Game, "QMabc");
    EXPECT_EQ(stored().size(), 1u);
}

}  // namespace
}  // namespace veld::testing
