// The pattern search as the menu and F12 run it, over a list built from 500 professional games
// and written to a scratch program folder: the results and the summary, the page's board with the
// continuations' letters, the errors, F12 before any search, and a result opened at its move.
#include "study/pattern_searching.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "fakes/fake_files.h"
#include "fakes/pattern_games.h"
#include "go/model/tree.h"
#include "protocol/text_table.h"
#include "sound/sound_effects.h"
#include "study_fixture.h"

namespace veld {
namespace {

// The list is built once for all tests: the page writes it when asked to build it.
const std::string& sharedList() {
    static const std::string text = testing::patternGamesList();
    return text;
}

class FakePatternPage : public PatternPage {
  public:
    void clearResults() override {
        rows.clear();
        ++clears;
    }
    void appendResults(std::span<const PatternResultRow> added) override {
        rows.insert(rows.end(), added.begin(), added.end());
    }
    void setResultTitle(int row, std::u16string_view title) override {
        rows.at(static_cast<std::size_t>(row)).title = title;
    }
    void setSummary(std::u16string_view text) override { summary = text; }
    void showContinuations(std::span<const PatternContinuationRow> shown) override {
        continuations.assign(shown.begin(), shown.end());
    }
    bool buildPatternList(const std::filesystem::path& file) override {
        ++builds;
        if (!buildWrites) return false;
        std::ofstream(file, std::ios::binary) << sharedList();
        return true;
    }
    void patternListUnreadable(std::string_view reason) override { unreadable = reason; }
    void setBusy(bool) override {}

    std::vector<PatternResultRow> rows;
    std::vector<PatternContinuationRow> continuations;
    std::u16string summary;
    std::string unreadable;
    int clears = 0;
    int builds = 0;
    bool buildWrites = true;
};

struct PatternSearchingTest : ::testing::Test, test::StudyRooms {
    PatternSearchingTest() {
        rooms.attachRoom(Room::PatternSearch, patternRoom.views(), nullptr, Page::PatternSearch);
        searching.attach(&page);
        shell.activePage = Page::StudyRoom;
    }

    // The first `n` moves of the list's first game that one side won, in the study room.
    GoBrowser& openFirstGame(int n) {
        const std::string_view moves = firstLine().moves();
        std::string sgf = "(;SZ[19]";
        for (int i = 0; i < n; ++i) {
            sgf += i % 2 == 0 ? ";B[" : ";W[";
            sgf += moves.substr(static_cast<std::size_t>(2 * i), 2);
            sgf += "]";
        }
        GoBrowser& w = open(sgf + ")");
        w.moveBy(999);
        shell.shownPages.clear();
        return w;
    }
    static int firstWon() {
        static const int line = [] {
            const PatternList& all = list();
            int i = 0;
            while (!all.line(static_cast<std::size_t>(i)).result().starts_with('B') &&
                   !all.line(static_cast<std::size_t>(i)).result().starts_with('W'))
                ++i;
            return i;
        }();
        return line;
    }
    static const PatternList& list() {
        static const PatternList all = PatternList::fromText(sharedList());
        return all;
    }
    PatternLine firstLine() const { return list().line(static_cast<std::size_t>(firstWon())); }
    bool found(int line, int move) const {
        for (const PatternResultRow& r : searching.results())
            if (r.line == line && r.move == move) return true;
        return false;
    }

    testing::FakeRoom patternRoom;
    testing::TempFolder programFolder;
    SoundEffects sounds{settings};
    testing::SoundRecorder recorder{sounds};
    FakePatternPage page;
    PatternSearching searching{rooms, shell, sounds, TextTable::builtIn(), programFolder.path()};
};

TEST_F(PatternSearchingTest, AMenuSearchListsTheGamesWithTheWinRateOfTheSideThatMovedLast) {
    programFolder.write(kPatternListFile, sharedList());
    GoBrowser& w = openFirstGame(8);  // white moved last
    const std::string studyBoard = study.board.picture();
    searching.menuSearch(PatternArea::Whole);

    ASSERT_FALSE(shell.shownPages.empty());
    EXPECT_EQ(shell.shownPages.back(), Page::PatternSearch);
    EXPECT_TRUE(found(firstWon(), 8));
    ASSERT_EQ(page.rows.size(), searching.results().size());
    EXPECT_EQ(page.builds, 0);
    EXPECT_TRUE(recorder.played().empty());

    int whiteWins = 0;
    for (const PatternResultRow& r : page.rows) whiteWins += r.result.starts_with(u"W");
    char rate[32];
    std::snprintf(rate, sizeof rate, "%2.2g",
                  static_cast<double>(whiteWins) / static_cast<double>(page.rows.size()));
    std::u16string expected = u"搜尋到";
    for (const char c : std::to_string(page.rows.size())) expected += static_cast<char16_t>(c);
    expected += u"個棋譜   勝率 ";
    for (const char* c = rate; *c; ++c) expected += static_cast<char16_t>(*c);
    EXPECT_EQ(page.summary, expected);

    // The page's board: the searched stones, a letter on each point played next.
    ASSERT_FALSE(page.continuations.empty());
    EXPECT_EQ(page.continuations[0].letter, u"A");
    const std::string_view moves = firstLine().moves();
    bool ninthShown = false;
    for (const PatternContinuationRow& c : page.continuations) {
        EXPECT_EQ(patternRoom.board.labelAt(c.x, c.y), c.letter);
        ninthShown |= c.x == moves[16] - 'a' + 1 && c.y == moves[17] - 'a' + 1;
    }
    EXPECT_TRUE(ninthShown);
    EXPECT_EQ(patternRoom.board.picture(), studyBoard);

    // The page's board is now the current window; searching it again finds the same games.
    EXPECT_NE(rooms.currentgobrowser(), &w);
    const std::vector<PatternResultRow> first = searching.results();
    searching.menuSearch(PatternArea::Whole);
    EXPECT_EQ(searching.results().size(), first.size());
    EXPECT_EQ(page.summary, expected);
}

TEST_F(PatternSearchingTest, WhatTheMenuSearchRefuses) {
    programFolder.write(kPatternListFile, sharedList());
    // Not 19 x 19: "error.wav", no page, the list not even read.
    open("(;SZ[13];B[cc];W[kk])").moveBy(999);
    shell.shownPages.clear();
    searching.menuSearch(PatternArea::Whole);
    EXPECT_EQ(recorder.played(), std::vector<std::string>{"error.wav"});
    EXPECT_TRUE(shell.shownPages.empty());
    EXPECT_FALSE(searching.listLoaded());

    // No game opens with a white stone: "error.wav", and the page shown before comes back.
    recorder.clear();
    open("(;SZ[19];W[dd])").moveBy(999);
    shell.shownPages.clear();
    searching.menuSearch(PatternArea::Whole);
    EXPECT_EQ(recorder.played(), std::vector<std::string>{"error.wav"});
    EXPECT_TRUE(searching.results().empty());
    EXPECT_EQ(shell.shownPages, (std::vector<Page>{Page::PatternSearch, Page::StudyRoom}));
}

TEST_F(PatternSearchingTest, F12SearchesAroundTheMoveOnlyOnceTheListIsLoaded) {
    programFolder.write(kPatternListFile, sharedList());
    openFirstGame(8);
    searching.searchAroundMove();
    EXPECT_FALSE(searching.listLoaded());
    EXPECT_TRUE(searching.results().empty());
    EXPECT_TRUE(shell.shownPages.empty());

    searching.menuSearch(PatternArea::Whole);
    const std::size_t before = searching.results().size();
    const std::u16string summary = page.summary;
    // From the study room again: F12 adds its games to those listed and leaves the summary.
    shell.activePage = Page::StudyRoom;
    rooms.showRoom(Room::Study);
    searching.searchAroundMove();
    EXPECT_GT(searching.results().size(), before);
    // What the games played next, on empty points of this board only.
    ASSERT_FALSE(page.continuations.empty());
    for (const PatternContinuationRow& c : page.continuations)
        EXPECT_EQ(rooms.shownWindow(Room::Study)->board().colourAt(c.x, c.y), kEmpty);
    EXPECT_EQ(page.rows.size(), searching.results().size());
    EXPECT_EQ(page.clears, 1);
    EXPECT_EQ(page.summary, summary);
}

TEST_F(PatternSearchingTest, AResultOpensTheGameAtTheMoveWithAOnTheNextPoint) {
    programFolder.write(kPatternListFile, sharedList());
    openFirstGame(8);
    searching.menuSearch(PatternArea::Whole);
    int row = 0;
    while (searching.results()[static_cast<std::size_t>(row)].line != firstWon()) ++row;
    searching.openResult(row);

    const std::string_view id = firstLine().id();
    EXPECT_EQ(page.rows[static_cast<std::size_t>(row)].id, std::u16string(id.begin(), id.end()));
    EXPECT_EQ(page.rows[static_cast<std::size_t>(row)].title, firstLine().title());
    GoBrowser* shown = rooms.shownWindow(Room::PatternSearch);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rooms.currentgobrowser(), shown);
    EXPECT_EQ(moveNumber(shown->current()), 8);
    EXPECT_TRUE(shown->online.mayAct);
    EXPECT_EQ(study.board.picture(), patternRoom.board.picture());
    const std::string_view moves = firstLine().moves();
    EXPECT_EQ(patternRoom.board.labelAt(moves[16] - 'a' + 1, moves[17] - 'a' + 1), u"A");
    EXPECT_EQ(patternRoom.board.labels(), std::string(moves.substr(16, 2)) + ":A");
    // The whole game is there to step through.
    shown->moveBy(999);
    EXPECT_EQ(moveNumber(shown->current()), static_cast<int>(moves.size() / 2));

    searching.openResult(-1);
    searching.openResult(static_cast<int>(searching.results().size()));
    EXPECT_EQ(rooms.shownWindow(Room::PatternSearch), shown);
}

TEST_F(PatternSearchingTest, TheListIsBuiltWhenMissingAndReadOnce) {
    openFirstGame(8);
    // Not built (cancelled): nothing searched, nothing shown.
    page.buildWrites = false;
    searching.menuSearch(PatternArea::Whole);
    EXPECT_EQ(page.builds, 1);
    EXPECT_FALSE(searching.listLoaded());
    EXPECT_TRUE(shell.shownPages.empty());

    page.buildWrites = true;
    rooms.showRoom(Room::Study);
    searching.menuSearch(PatternArea::Whole);
    EXPECT_EQ(page.builds, 2);
    EXPECT_TRUE(found(firstWon(), 8));

    // Kept for the run: the file is not read again.
    std::filesystem::remove(programFolder.path() / kPatternListFile);
    rooms.showRoom(Room::Study);
    searching.menuSearch(PatternArea::Whole);
    EXPECT_EQ(page.builds, 2);
    EXPECT_TRUE(found(firstWon(), 8));

    // A file that cannot be read is reported, not searched.
    PatternSearching other{rooms, shell, sounds, TextTable::builtIn(), programFolder.path()};
    other.attach(&page);
    std::filesystem::create_directory(programFolder.path() / kPatternListFile);
    other.menuSearch(PatternArea::Whole);
    EXPECT_FALSE(page.unreadable.empty());
    EXPECT_FALSE(other.listLoaded());
}

}  // namespace
}  // namespace veld
