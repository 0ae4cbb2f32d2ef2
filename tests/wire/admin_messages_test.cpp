// The messages of administration: the bytes each field lands on, each message read back, and
// messages cut short or of another kind read as nothing.
#include <gtest/gtest.h>

#include "protocol/datetime.h"
#include "read_back.h"
#include "wire/messages/admin.h"

namespace veld::wire {
namespace {

using namespace std::string_literals;

// A system report has a fixed size: the code, eight bytes of date, then each counter as a
// big-endian word.
TEST(AdminMessages, ReportsAndTexts) {
    SystemReport report{45000.25, {}};
    // Counters run from 1, so the first two encode as 0x0001 and 0x0002 and the last as 0x0017.
    for (std::size_t i = 0; i < SystemReport::kCounters; ++i)
        report.counters[i] = static_cast<std::uint16_t>(i + 1);
    const std::string bytes = report.encode();
    ASSERT_EQ(bytes.size(), SystemReport::kBytes);
    EXPECT_EQ(bytes.substr(0, 10), "SE"s + dateTimeToBytes(45000.25));
    EXPECT_EQ(bytes.substr(10, 4), "\x00\x01\x00\x02"s);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x00\x17"s);
    EXPECT_EQ(SystemReport::tryDecode(bytes), report);
    // One byte short, or the code alone, decodes to nothing.
    EXPECT_FALSE(SystemReport::tryDecode(bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(SystemReport::tryDecode("SE"));

    // A bare command must be its code alone, while a code text takes whatever follows, even
    // nothing.
    EXPECT_EQ(BareCommand::tryDecode("QA", "QA"), BareCommand{"QA"});
    EXPECT_FALSE(BareCommand::tryDecode("QAx", "QA"));
    EXPECT_EQ(CodeText::tryDecode("UQalice", "UQ"), (CodeText{"UQ", "alice"}));
    EXPECT_EQ(CodeText::tryDecode("QA", "QA"), (CodeText{"QA", ""}));
    EXPECT_FALSE(CodeText::tryDecode("QBx", "QA"));
    // Each UTF-16 unit is two big-endian bytes, and a trailing odd byte is left off on reading.
    const CodeUnits notice{"SB", u"停機"};
    EXPECT_EQ(notice.encode(), "SB\x50\x5c\x6a\x5f"s);
    EXPECT_EQ(CodeUnits::tryDecode(notice.encode() + "x", "SB"), notice);
}

TEST(AdminMessages, ColoursLanguagesActivityDummiesAndDeletions) {
    expectReadsBack(ListColours{0x00FF0000, 0x0000FF00}, "WC\x00\xff\x00\x00\x00\x00\xff\x00"s);
    expectReadsBack(LanguageChange{7, 1041}, "LX\x00\x07\x04\x11"s);
    // Each record is a ten-byte name then a 16-bit count, twelve bytes in all.
    const ActivityCounts counts{{{"alice     ", 3}, {"bob       ", 12}}};
    expectReadsBack(counts,
                    "S3alice     \x00\x03"
                    "bob       \x00\x0c"s);
    // 25 bytes after the code: two records, the last byte dropped.
    EXPECT_EQ(ActivityCounts::tryDecode(counts.encode() + "x")->entries.size(), 2u);
    // The letter D must follow the code, and E in its place is refused.
    expectReadsBack(DummyExit{9}, "DXD\x00\x09"s);
    EXPECT_FALSE(DummyExit::tryDecode("DXE\x00\x09"s));
    // 77 fills a 32-bit number after the ten-byte name, so three bytes are not enough.
    expectReadsBack(DeleteGame{"alice     ", 77}, "DGalice     \x00\x00\x00\x4d"s);
    EXPECT_FALSE(DeleteGame::tryDecode("DGalice     \x00\x00\x00"s));
}

}  // namespace
}  // namespace veld::wire
