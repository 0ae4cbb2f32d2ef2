#include "go/sgf/record_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "go/sgf/sgf_reader.h"
#include "go/sgf/sgf_standard.h"
#include "go/sgf/sgf_writer.h"
#include "protocol/text_table.h"

namespace veld {
namespace {

TEST(ResultDisplayText, ByCode) {
    const struct {
        std::string code;
        std::u16string text;
    } cases[] = {
        {"", u""},
        {"B", u""},
        {"B+", u"黑勝"},
        {"W+", u"白勝"},
        {"B+R", u"黑中盤勝"},
        {"w+R", u"白中盤勝"},
        {"W+T", u"白裁定勝"},
        {"B+S", u"黑打掛"},
        {"W+3.5", u"白3.5目勝"},
        {"B+ 12 ", u"黑12目勝"},
        {"B+r", u"黑r目勝"},
        {"E+", u"待決"},
        {"X+1", u"結果"},
        {"0", u""},
        {"Jigo", u"Jigo"},
        {"\xA4\xA4\xA4\xA4", u"中中"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resultDisplayText(c.code, TextTable::builtIn()), c.text) << c.code;
}

TEST(RecordInfo, FromRootProperties) {
    const SgfReadResult r =
        readPlainSgf("(;SZ[13]EV[ Cup ]PB[ 中 ]PW[W]BR[31k]WR[ 3d ]RE[B+R]DT[2009]HA[3]FR[1])");
    ASSERT_TRUE(r.ok());
    const RecordInfo info = RecordInfo::fromRoot(*r.root, 9, true);
    EXPECT_EQ(info.eventName, u"Cup");
    EXPECT_EQ(info.eventWritten, "004300750070");
    EXPECT_EQ(info.blackName, u"中");
    EXPECT_EQ(info.blackNameWritten, "4E2D");
    EXPECT_EQ(info.blackRank, u"NR");
    EXPECT_EQ(info.whiteRank, u"3d");
    EXPECT_EQ(info.whiteRankWritten, "3d");
    EXPECT_EQ(info.resultCode, "B+R");
    EXPECT_EQ(info.resultText, u"黑中盤勝");
    EXPECT_EQ(info.date, "2009");
    EXPECT_EQ(info.komi, "0");
    EXPECT_EQ(info.handicap, 3);  // "HA" when there is no "HD"
    EXPECT_EQ(info.freeGame, 1);
    EXPECT_EQ(info.boardSize, 9);  // the reader's size wins over "SZ"
    EXPECT_TRUE(info.hasVoice);
}

TEST(RecordInfo, HandicapPrefersHD) {
    const SgfReadResult r = readPlainSgf("(;HA[3]HD[2]KM[6.5])");
    ASSERT_TRUE(r.ok());
    const RecordInfo info = RecordInfo::fromRoot(*r.root, 19, false);
    EXPECT_EQ(info.handicap, 2);
    EXPECT_EQ(info.komi, "6.5");
}

TEST(RecordInfo, RootPropertiesInOrder) {
    RecordInfo info;
    info.setEventName(u"E");
    info.setBlackName(u"B");
    info.setWhiteName(u"W");
    info.setBlackRank(u"中");
    info.setWhiteRank(u"1k");
    info.date = "D";
    info.setResultCode("W+R", TextTable::builtIn());
    info.komi = "6.5";
    info.boardSize = 13;
    using List = std::vector<Tassox>;
    const List base = {{"EV", "0045"},     {"PB", "0042"}, {"PW", "0057"},
                       {"BR", "\xA4\xA4"}, {"WR", "1k"},   {"DT", "D"},
                       {"RE", "W+R"},      {"KM", "6.5"},  {"SZ", "13"}};
    EXPECT_EQ(info.rootProperties(), base);

    info.hasVoice = true;
    info.blackMainLeft = 300;
    EXPECT_EQ(info.rootProperties().front(), (Tassox{"VR", "1"}));
    EXPECT_EQ(info.rootProperties().size(), base.size() + 1);  // one clock alone is not written
    info.whiteMainLeft = 120;
    const List withClocks = info.rootProperties();
    ASSERT_EQ(withClocks.size(), base.size() + 3);
    EXPECT_EQ(withClocks[withClocks.size() - 2], (Tassox{"BL", "300"}));
    EXPECT_EQ(withClocks.back(), (Tassox{"WL", "120"}));
}

// Another program's record: game information that the record information holds, round, time and
// place, properties no part of this program knows (one of two values, one with "]"), a handicap
// with its stones, and what only says how the file was written.
constexpr std::string_view kForeignRecord =
    "(;FF[4]CA[UTF-8]GM[1]AP[Other:1.0]SZ[19]PB[黑]PW[White]RO[第3局]TM[3h]PC[東京]"
    "XZ[a\\]b] [c]HA[2]AB[dd][pp]SO[Archive]KM[6.5];B[qd])";

using Properties = std::vector<Tasso>;

// By identifier, the values of each in the order read: the order of properties means nothing.
Properties byIdentifier(Properties list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Tasso& a, const Tasso& b) { return a.key < b.key; });
    return list;
}

TEST(KeptRootProperties, AllButWhatIsWrittenAnew) {
    const SgfReadResult r = readPlainSgf(kForeignRecord);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(keptRootProperties(*r.root), (Properties{{"AP", u"Other:1.0"},
                                                       {"RO", u"第3局"},
                                                       {"TM", u"3h"},
                                                       {"PC", u"東京"},
                                                       {"XZ", u"a]b"},
                                                       {"XZ", u"c"},
                                                       {"HA", u"2"},
                                                       {"SO", u"Archive"}}));

    // The values of one identifier stand together; the program's own "SO" and the dialect's
    // marker are written anew.
    const SgfReadResult own =
        readRecordSgf("(;UX[1]XZ[a]YY[b]XZ[c]SO[" + programSourceMark() + "]VR[1])");
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(keptRootProperties(*own.root),
              (Properties{{"XZ", u"a"}, {"XZ", u"c"}, {"YY", u"b"}}));
}

// Saved in either dialect and read again, a record keeps the root properties it was read with
// (the record dialect has no way to keep a "]").
TEST(KeptRootProperties, SurviveBothDialects) {
    const SgfReadResult first = readPlainSgf(kForeignRecord);
    ASSERT_TRUE(first.ok());
    const RecordInfo info = RecordInfo::fromRoot(*first.root, first.boardSize, false);
    Properties expected = keptRootProperties(*first.root);

    const SgfReadResult standard = readPlainSgf(writeStandardSgf(*first.root, info));
    ASSERT_TRUE(standard.ok()) << standard.error;
    EXPECT_EQ(byIdentifier(keptRootProperties(*standard.root)), byIdentifier(expected));

    const SgfReadResult dialect =
        readSgf(writeRecordSgf(*first.root, SgfWriteMode::WithVoice, info.rootProperties()));
    ASSERT_TRUE(dialect.ok()) << dialect.error;
    expected[4].text = u"ab";
    EXPECT_EQ(byIdentifier(keptRootProperties(*dialect.root)), byIdentifier(expected));
    EXPECT_EQ(RecordInfo::fromRoot(*dialect.root, dialect.boardSize, false).handicap, 2);
    EXPECT_EQ(dialect.root->blackSetup.size(), 2u);
}

}  // namespace
}  // namespace veld
