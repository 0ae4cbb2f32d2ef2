/*
 * Navigation turns a button or key into a NavCommand and moves the window through its tree; on a
 * teaching board it also sends the command text to the server, with "YZ" and the game id in front.
 * These tests check that text and the moves each command makes on a record with a variation. They
 * also check that comment searches first store the comment being edited, the key table for each
 * page, and the emoticon message, whose picture number comes from a grid cell.
 */
#include "study/navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "go/model/tree.h"
#include "go/window/go_browser.h"
#include "study/emoticons.h"
#include "study/study_fixture.h"

namespace veld {
namespace {

// Counts are two bytes, high byte first, so 999, which is 0x03E7, becomes "\x03\xE7".
std::string count(int n) {
    return countText(n);
}

TEST(BoardCommands, EachNavigationCommandHasItsText) {
    EXPECT_EQ(count(999), std::string("\x03\xE7", 2));
    EXPECT_EQ(count(10), std::string("\x00\x0A", 2));
    // Backward moves use "XY06" and forward moves "XY05", each with a count of 1, 10 or 999;
    // switching variations carries no count, and the comment searches send nothing.
    EXPECT_EQ(boardCommandFor(NavCommand::First), "XY06" + count(999));
    EXPECT_EQ(boardCommandFor(NavCommand::FastBackward), "XY06" + count(10));
    EXPECT_EQ(boardCommandFor(NavCommand::Previous), "XY06" + count(1));
    EXPECT_EQ(boardCommandFor(NavCommand::Next), "XY05" + count(1));
    EXPECT_EQ(boardCommandFor(NavCommand::FastForward), "XY05" + count(10));
    EXPECT_EQ(boardCommandFor(NavCommand::Last), "XY05" + count(999));
    EXPECT_EQ(boardCommandFor(NavCommand::SwitchVariation), "XY07");
    EXPECT_EQ(boardCommandFor(NavCommand::PreviousCommented), "");
    EXPECT_EQ(boardCommandFor(NavCommand::NextCommented), "");
}

// Each button from a position of a record of 30 moves with a variation at move 20: where it
// goes, and what a teaching board sends for it.
TEST(Navigation, ButtonsOnATeachingBoard) {
    struct Case {
        NavCommand command;
        int from;
        int to;
    };
    for (const Case& c : {Case{NavCommand::First, 15, 0}, Case{NavCommand::FastBackward, 15, 5},
                          Case{NavCommand::Previous, 15, 14}, Case{NavCommand::Next, 15, 16},
                          // Four moves left: the last one, and the command still says 10.
                          Case{NavCommand::FastForward, 26, 30},
                          // The end of the main line, not of the variation.
                          Case{NavCommand::Last, 3, 30}}) {
        SCOPED_TRACE(boardCommandFor(c.command));
        test::StudyRooms s;
        GoBrowser& w =
            s.open(test::lineRecord(30, 20, 5), Room::Game, TabKind::newIgame, Role::Playing);
        w.online.roomLetter = "T";
        w.online.gameId = "07";
        w.moveBy(-999);
        // Each case steps forward from the root, and the variation index check below shows this
        // stays on the main line.
        w.moveBy(c.from);
        navigate(&w, c.command, s.hooks);
        EXPECT_EQ(moveNumber(w.current()), c.to);
        // The root has no variation index to check.
        if (c.to > 0) {
            EXPECT_EQ(variationIndex(w.current()), 1);
        }
        // Exactly one command is sent, even when fewer moves are left than the command names.
        EXPECT_EQ(s.hooks.sent, std::vector<std::string>{"YZ07" + boardCommandFor(c.command)});
    }
}

TEST(Navigation, SoundsVoiceAndStudyWindowsSendNothing) {
    test::StudyRooms s;
    GoBrowser& w = s.open("(;SZ[9];B[aa];W[bb];B[cc])");  // at move 1
    navigate(&w, NavCommand::Next, s.hooks);
    navigate(&w, NavCommand::Previous, s.hooks);
    navigate(&w, NavCommand::Last, s.hooks);
    // A null window is accepted.
    navigate(nullptr, NavCommand::First, s.hooks);
    EXPECT_EQ(s.hooks.events,
              (std::vector<std::string>{"stone", "voice:3", "stop voice", "stone"}));
    EXPECT_EQ(moveNumber(w.current()), 3);
    // This window is not a teaching board, so nothing is sent for any of its moves.
    EXPECT_TRUE(s.hooks.sent.empty());
}

TEST(Navigation, TheMoveNumberButtonSwitchesVariations) {
    test::StudyRooms s;
    GoBrowser& w = s.open("(;SZ[9];B[aa](;W[bb];B[cc])(;W[dd]))");
    w.online.roomLetter = "T";
    w.online.gameId = "07";
    w.moveBy(1);  // W[bb]
    // This moves to the next sibling, dd at x 4.
    navigate(&w, NavCommand::SwitchVariation, s.hooks);
    EXPECT_EQ(w.current().x, 4);
    navigate(&w, NavCommand::SwitchVariation, s.hooks);  // the last: back to the first
    EXPECT_EQ(w.current().x, 2);
    w.moveBy(1);
    navigate(&w, NavCommand::SwitchVariation, s.hooks);  // an only child: stays
    EXPECT_EQ(w.current().x, 3);
    // The side to play follows the current node: after Black's cc, White is to play.
    EXPECT_EQ(w.toPlay, kWhite);
    // Each press sends "XY07", even the one that stays put.
    EXPECT_EQ(s.hooks.sent, std::vector<std::string>(3, "YZ07XY07"));
}

TEST(Navigation, CommentSearchesSaveTheEditedComment) {
    test::StudyRooms s;
    GoBrowser& w = s.open("(;SZ[9];B[aa]C[one];W[bb];B[cc];W[dd]C[four];B[ee])");
    w.moveBy(2);  // cc
    s.study.textPane.type(u"three");
    // The typed text is stored on cc before the window leaves it, so the search from there lands
    // on move 4, and the backward search then finds cc itself.
    navigate(&w, NavCommand::NextCommented, s.hooks);
    EXPECT_EQ(moveNumber(w.current()), 4);
    EXPECT_EQ(w.current().parent->comment, u"three");
    navigate(&w, NavCommand::PreviousCommented, s.hooks);
    EXPECT_EQ(moveNumber(w.current()), 3);
    navigate(&w, NavCommand::PreviousCommented, s.hooks);
    EXPECT_EQ(moveNumber(w.current()), 1);
    navigate(&w, NavCommand::PreviousCommented, s.hooks);  // none left: stays
    EXPECT_EQ(moveNumber(w.current()), 1);

    // The topic view shows the comment of the node it reaches as its status: bb has none, and cc
    // now holds "three".
    navigateTopicRecord(&w, NavCommand::Next, s.hooks, s.shell);
    EXPECT_EQ(s.shell.status, u"");
    navigateTopicRecord(&w, NavCommand::NextCommented, s.hooks, s.shell);
    EXPECT_EQ(s.shell.status, u"three");
}

TEST(Navigation, Keys) {
    struct Case {
        NavKey key;
        bool ctrl;
        std::optional<NavCommand> study, topics;
    };
    using enum NavCommand;
    // Up, Down, PageUp and PageDown jump ten moves only in the study room, and ctrl with Up maps
    // to nothing.
    for (const Case& c : {
             Case{NavKey::Right, false, Next, Next},
             Case{NavKey::Left, false, Previous, Previous},
             Case{NavKey::Right, true, NextCommented, NextCommented},
             Case{NavKey::Left, true, PreviousCommented, PreviousCommented},
             Case{NavKey::Up, false, FastBackward, std::nullopt},
             Case{NavKey::PageUp, false, FastBackward, std::nullopt},
             Case{NavKey::Down, false, FastForward, std::nullopt},
             Case{NavKey::PageDown, false, FastForward, std::nullopt},
             Case{NavKey::Home, false, First, First},
             Case{NavKey::End, false, Last, Last},
             Case{NavKey::Up, true, std::nullopt, std::nullopt},
         }) {
        // Each key and ctrl pair gets its own number, so a failing case can be told apart.
        SCOPED_TRACE(static_cast<int>(c.key) * 2 + c.ctrl);
        EXPECT_EQ(commandForKey(c.key, c.ctrl, KeyPage::StudyRoom), c.study);
        EXPECT_EQ(commandForKey(c.key, c.ctrl, KeyPage::Topics), c.topics);
        // Other pages map no key at all.
        EXPECT_EQ(commandForKey(c.key, c.ctrl, KeyPage::Other), std::nullopt);
    }
}

TEST(Emoticons, PictureNumberGoesToTheGame) {
    test::StudyRooms s;
    GoBrowser& w = s.open("(;SZ[9])", Room::Game, TabKind::newIgame, Role::Playing);
    w.online.gameId = "12";
    // The picture number is the second coordinate times the width plus the first, 3 * 8 + 2 = 26,
    // sent after "PGP", the game id and the name.
    EXPECT_TRUE(sendEmoticon(&w, "annie     ", 2, 3, 8, s.hooks));
    EXPECT_EQ(s.hooks.sent, std::vector<std::string>{"PGP12annie     " + count(26)});
    // A first coordinate of 8 falls outside a width of 8.
    EXPECT_FALSE(sendEmoticon(&w, "annie", 8, 0, 8, s.hooks)) << "off the grid";
    w.role = Role::Finished;
    EXPECT_FALSE(sendEmoticon(&w, "annie", 0, 0, 8, s.hooks));
    EXPECT_FALSE(sendEmoticon(nullptr, "annie", 0, 0, 8, s.hooks));
    // Neither a finished game nor a missing window sends anything, so only the first message
    // remains.
    EXPECT_EQ(s.hooks.sent.size(), 1u);
}

}  // namespace
}  // namespace veld
