// The messages of stored games, player information, marks and the player changes ranks and
// administrators make: the bytes each field lands on, each message read back field for field,
// and a message cut short or of another kind read as nothing.
#include <gtest/gtest.h>

#include "protocol/datetime.h"
#include "read_back.h"
#include "wire/messages/player_info.h"
#include "wire/messages/players.h"
#include "wire/messages/records.h"

namespace veld::wire {
namespace {

using namespace std::string_literals;

// A row used by several tests: an id, two names, a result, a date-time, and 27 and 125, which take
// one byte each (1b, 7d).
const GameRow kRow{0x01020304, "alice", "bob", "W+6.5", 45000.5, 27, 125};
// Names are padded to ten bytes and the result to seven, which fixes the length of every row.
const std::string kRowBytes = "\x01\x02\x03\x04"s + "alice     " + "bob       " + "W+6.5  " +
                              dateTimeToBytes(45000.5) + "\x1b\x7d";

TEST(RecordMessages, RowsPagesAndLongerRows) {
    // 4 + 10 + 10 + 7 + the date-time + 2 must equal kBytes; the page below gives 41 as the record
    // length for these rows.
    ASSERT_EQ(kRowBytes.size(), GameRow::kBytes);
    EXPECT_EQ(kRow.encode(), kRowBytes);
    GameRow padded = kRow;
    padded.firstName = "alice     ";
    padded.secondName = "bob       ";
    padded.result = "W+6.5  ";
    // Decoding keeps the padding spaces, so the result equals the padded copy, not kRow.
    EXPECT_EQ(GameRow::tryDecode(kRowBytes), padded);

    expectReadsBack(RecordsRequest{1, "alice     "}, "QJA\x00\x00\x00\x01" "alice     "s);
    const RecordsPage page{82, 20, 1, 41, "alice     ", {padded, padded}};
    // The header is 82 in four bytes, 20 in two, 1 in four, the record length 41 (0x29) in two and
    // the ten-byte name; the rows then follow back to back.
    expectReadsBack(page, "QJA\x00\x00\x00\x52\x00\x14\x00\x00\x00\x01\x00\x29" "alice     "s +
                              kRowBytes + kRowBytes);
    // Rows longer than 41 bytes: the rest of each row is not read; a cut last row is dropped.
    RecordsPage longer = page;
    longer.recordLength = 45;
    const auto read = RecordsPage::tryDecode(longer.encode() + "xx");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rows, page.rows);
    longer.recordLength = 40;
    // A record length of 40 is shorter than a row, so the page reads as nothing.
    EXPECT_FALSE(RecordsPage::tryDecode(longer.encode()));
    // One byte short of the header is enough to read nothing.
    EXPECT_FALSE(RecordsPage::tryDecode(page.encode().substr(0, 2 + RecordsPage::kHeaderBytes - 1)));

    expectReadsBack(OwnerlessRecords{41, {padded}}, "QJB\x00\x29"s + kRowBytes);
    // Only the B letter marks ownerless records; the page code QJA is rejected.
    EXPECT_FALSE(OwnerlessRecords::tryDecode("QJA\x00\x29"s + kRowBytes));
}

TEST(RecordMessages, WinRatesOpponentGamesAndRecords) {
    expectReadsBack(WinRateRequest{"alice     "}, "QYalice     "s);
    const WinRates rates{"alice     ", {{"bob       ", 27, 2, 1}}};
    // Each opponent is a ten-byte name, 27 in one byte, then 2 and 1 in two bytes each.
    expectReadsBack(rates, "QYalice     bob       \x1b\x00\x02\x00\x01"s);
    // Trailing bytes too few for an opponent entry are dropped.
    EXPECT_EQ(WinRates::tryDecode(rates.encode() + "cut")->opponents.size(), 1u);

    // The second name is not padded: bob goes out as three bytes and reads back the same.
    expectReadsBack(OpponentGamesRequest{"alice     ", "bob"}, "QZalice     bob"s);
    GameRow padded = *GameRow::tryDecode(kRowBytes);
    expectReadsBack(OpponentGames{"alice     ", "bob       ", {padded}},
                    "QZalice     bob       "s + kRowBytes);

    expectReadsBack(RecordRequest{RecordUse::RecordsPage, 7, 0}, "NRB\x00\x00\x00\x07"s);
    // The marked-move use adds a two-byte move number, 12 as 00 0c.
    expectReadsBack(RecordRequest{RecordUse::MarkedMove, 7, 12}, "NRE\x00\x00\x00\x07\x00\x0c"s);
    // E without its move number is short; A and F are not letters a request takes.
    EXPECT_FALSE(RecordRequest::tryDecode("NRE\x00\x00\x00\x07"s));
    EXPECT_FALSE(RecordRequest::tryDecode("NRA\x00\x00\x00\x07"s));
    EXPECT_FALSE(RecordRequest::tryDecode("NRF\x00\x00\x00\x07"s));
    // The record text runs to the end of the message.
    expectReadsBack(RecordReply{RecordUse::Judgement, 7, 0, "(;SZ[19])"},
                    "NRC\x00\x00\x00\x07(;SZ[19])"s);
    expectReadsBack(RecordReply{RecordUse::MarkedMove, 7, 3, "(;)"},
                    "NRE\x00\x00\x00\x07\x00\x03(;)"s);
}

TEST(RecordMessages, ReportsAboutAPlayer) {
    expectReadsBack(RiseAndFall{"bob       ", 3, 3600, 5, 4, -2, ""},
                    "QRbob       \x00\x00\x00\x03\x00\x00\x0e\x10\x00\x00\x00\x05\x00\x00\x00\x04\x00\x62"s);
    expectReadsBack(ConnectionLogRequest{"bob       "}, "QDbob       "s);
    // Each log entry is a date-time followed by one letter.
    expectReadsBack(ConnectionLog{"bob       ", {{45000.25, 'I'}, {45000.5, 'O'}}},
                    "QDbob       "s + dateTimeToBytes(45000.25) + "I" + dateTimeToBytes(45000.5) +
                        "O");
}

TEST(PlayerInfoMessages, InformationIntroductionsAndMarks) {
    expectReadsBack(InfoRequest{"bob       "}, "QIbob       "s);
    const PlayerInfo info{"bob       ", 3, 60, 45000.0, 45001.0, 5, 4, 3, 0, 127, "hi"};
    const std::string bytes = "QIbob       \x00\x00\x00\x03\x00\x00\x00\x3c"s +
                              dateTimeToBytes(45000.0) + dateTimeToBytes(45001.0) +
                              "\x00\x00\x00\x05\x00\x00\x00\x04\x00\x67\x00\x00\x7f\x00\x02hi"s;
    expectReadsBack(info, bytes);
    // One byte short of the trailing text reads as nothing.
    EXPECT_FALSE(PlayerInfo::tryDecode(bytes.substr(0, bytes.size() - 1)));

    expectReadsBack(IntroductionRequest{"bob       "}, "QSAbob       "s);
    expectReadsBack(IntroductionStore{false, "bob       ", "\x4f\x60"s}, "QSBbob       \x4f\x60"s);
    // true gives D and no text, false gives B and the text; the A form is the request and is
    // rejected.
    expectReadsBack(IntroductionStore{true, "bob       ", ""}, "QSDbob       "s);
    EXPECT_FALSE(IntroductionStore::tryDecode("QSAbob       "s));
    expectReadsBack(Introduction{"bob       ", "\x4f\x60"s}, "QSbob       \x4f\x60"s);

    const std::vector<Mark> marks{{7, 12, 3}, {9, 1, 57}};
    // Each mark takes eight bytes: a four-byte value, then two two-byte values.
    const std::string text = "\x00\x00\x00\x07\x00\x0c\x00\x03\x00\x00\x00\x09\x00\x01\x00\x39"s;
    EXPECT_EQ(encodeMarks(marks), text);
    // Three trailing zero bytes are less than a mark and are ignored.
    EXPECT_EQ(decodeMarks(text + "\x00\x00\x00"s), marks);
    expectReadsBack(MarksMessage{"bob       ", text}, "QMbob       "s + text);
    expectReadsBack(MarksMessage{"bob       ", ""}, "QMbob       "s);
    // A name shorter than ten bytes reads as nothing.
    EXPECT_FALSE(MarksMessage::tryDecode("QMbob"s));
}

TEST(PlayerChangeMessages, RanksAwardsAndAdministration) {
    expectReadsBack(SelfRank{0x0102, 50}, "PC1\x01\x02\x32"s);
    expectReadsBack(RankAssessment{0x0102, 127, std::nullopt}, "PC5\x01\x02\x7f"s);
    // The optional value goes out as X and two bytes; another letter or a short value fails.
    expectReadsBack(RankAssessment{0x0102, 127, 0x0009}, "PC5\x01\x02\x7fX\x00\x09"s);
    EXPECT_FALSE(RankAssessment::tryDecode("PC5\x01\x02\x7fY\x00\x09"s));
    EXPECT_FALSE(RankAssessment::tryDecode("PC5\x01\x02\x7fX\x00"s));
    expectReadsBack(Expulsion{3, 30}, "PC7\x00\x03\x00\x1e"s);
    // true gives W and false gives P; either way the value goes out as four bytes.
    expectReadsBack(ProfileChange{true, 3, 0x000A0000}, "PCW\x00\x03\x00\x0a\x00\x00"s);
    expectReadsBack(ProfileChange{false, 3, 0x7FFF}, "PCP\x00\x03\x00\x00\x7f\xff"s);
    expectReadsBack(Disconnection{3}, "PCX\x00\x03"s);
    // Each frame is rejected by both decoders: a SelfRank without its rank byte, a PC3 form, and a
    // Disconnection with one byte too many.
    for (const std::string& other : {"PC1\x01\x02"s, "PC3\x01\x02O"s, "PCX\x00\x03\x00"s})
        EXPECT_FALSE(SelfRank::tryDecode(other) || Disconnection::tryDecode(other)) << other;
}

}  // namespace
}  // namespace veld::wire
