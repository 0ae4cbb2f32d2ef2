#include "patterns/pattern_list.h"

#include "fakes/pattern_games.h"
#include "go/sgf/record_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace veld {
namespace {

TEST(PatternList, LinesKeepTheirColumns) {
    PatternGame g;
    g.id = 42;
    g.blackName = u"趙治勳";
    g.whiteName = u"Takemiya Masaki";  // longer than the column: five units kept
    g.title = u"本因坊戰";
    g.result = "W+12.5";
    g.date = "1985-05-14";
    g.moves = "pdddqpdp";
    const std::string line = patternListLine(g);
    ASSERT_EQ(line.size(), kPatternMovesColumn + 8);
    EXPECT_EQ(line.substr(0, 5), "00042");
    EXPECT_EQ(line.substr(52, 3), "  4");
    const PatternList list = PatternList::fromText(line + "\r\n" + line.substr(0, 100) + "\n");
    ASSERT_EQ(list.size(), 2u);
    const PatternLine l = list.line(0);
    EXPECT_EQ(l.id(), "00042");
    EXPECT_EQ(l.blackName(), u"趙治勳");
    EXPECT_EQ(l.whiteName(), u"Takem");
    EXPECT_EQ(l.title(), u"本因坊戰");
    EXPECT_EQ(l.result(), "W+12.5");
    EXPECT_EQ(l.date(), "1985-05-14");
    EXPECT_EQ(l.moves(), "pdddqpdp");
    // A line that stops before the moves has none, and its missing columns read empty.
    EXPECT_EQ(list.line(1).moves(), "");
    EXPECT_EQ(list.line(1).title(), u"本因坊戰");
    EXPECT_EQ(list.line(1).date(), "");
}

TEST(PatternList, BuiltFromACollection) {
    const std::string text = testing::patternGamesSgf();
    PatternListBuilder builder;
    builder.addCollection(text, {});
    // Twice the same games: the second copies are left out as such.
    builder.addCollection(text, {});
    const PatternListBuilder::Report& r = builder.report();
    EXPECT_EQ(r.gamesRead, 1000);
    int skipped = 0;
    for (const auto& [reason, n] : r.skipped) skipped += n;
    EXPECT_EQ(r.written + skipped, 1000);
    // 99 of the 500 games begin with setup stones.
    EXPECT_EQ(r.skipped.at("setup stones"), 2 * 99);
    EXPECT_EQ(r.written, 401);
    EXPECT_EQ(r.skipped.at("the same players and moves as an earlier game"), 401);

    const PatternList list = PatternList::fromText(builder.text());
    ASSERT_EQ(list.size(), static_cast<std::size_t>(r.written));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const PatternLine l = list.line(i);
        SCOPED_TRACE(l.text);
        char id[24];
        std::snprintf(id, sizeof id, "%05zu", i + 1);
        EXPECT_EQ(l.id(), id);
        EXPECT_EQ(l.moves().size() % 2, 0u);
        EXPECT_EQ(l.moves().find_first_not_of("abcdefghijklmnopqrs"), std::string_view::npos);
        EXPECT_EQ(std::stoi(std::string(l.text.substr(52, 3))),
                  static_cast<int>(l.moves().size() / 2));
    }

    // The first game the list takes is the sample's first without setup stones; its names and
    // event come back from the hex columns.
    const std::vector<SgfReadResult> games = readSgfCollection(text);
    const auto first = std::find_if(games.begin(), games.end(), [](const SgfReadResult& g) {
        return g.ok() && g.root->blackSetup.empty() && g.root->whiteSetup.empty();
    });
    ASSERT_NE(first, games.end());
    const RecordInfo info = RecordInfo::fromRoot(*first->root, first->boardSize, false);
    EXPECT_EQ(list.line(0).blackName(), info.blackName.substr(0, 5));
    EXPECT_EQ(list.line(0).whiteName(), info.whiteName.substr(0, 5));
    EXPECT_EQ(list.line(0).title(), info.eventName.substr(0, 20));
}

TEST(PatternList, WhatTheListCannotSayIsLeftOutOrEndsTheMoves) {
    PatternListBuilder builder;
    builder.addCollection(
        "(;SZ[13];B[aa];W[bb])"               // not 19 x 19
        "(;AB[dd][pp];W[dp];B[pd])"           // setup stones
        "(;;W[dd];B[pp])"                     // white first
        "(;;B[dd];W[pp];B[];W[dp])"           // a pass ends the moves
        "(;;B[dd];W[pq];W[dp])"               // two white moves in a row end them
        "(;;B[dd];W[pp];B[dp];AW[aa];W[pd])"  // setup stones mid-game
        "(;C[no moves])"
        "(;;B[a])",  // unreadable
        {});
    const PatternListBuilder::Report& r = builder.report();
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(r.skipped.at("not 19 x 19"), 1);
    EXPECT_EQ(r.skipped.at("setup stones"), 1);
    EXPECT_EQ(r.skipped.at("white plays first"), 1);
    EXPECT_EQ(r.skipped.at("no moves"), 1);
    EXPECT_EQ(r.skipped.at("unreadable"), 1);
    EXPECT_EQ(r.shortened.at("a pass"), 1);
    const PatternList list = PatternList::fromText(builder.text());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.line(0).moves(), "ddpp");
    EXPECT_EQ(list.line(1).moves(), "ddpq");
    EXPECT_EQ(list.line(2).moves(), "ddppdp");
}

}  // namespace
}  // namespace veld
