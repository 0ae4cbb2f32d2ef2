// The messages of teaching rooms: the bytes each field lands on, every message read back field
// for field, and a message cut short or of another kind read as nothing.
#include <gtest/gtest.h>

#include "read_back.h"
#include "wire/messages/teaching.h"

namespace veld::wire {
namespace {

using namespace std::string_literals;

TEST(TeachingMessages, BoardCommandsAndTheirNumbers) {
    expectReadsBack(RoomCommand{7, "XY05\x00\x01"s}, "YZ\x00\x07XY05\x00\x01"s);
    EXPECT_FALSE(RoomCommand::tryDecode("YZ\x00"s));

    EXPECT_EQ(boardCommandNumber("XY05\x00\x01"s), 5);
    EXPECT_EQ(boardCommandNumber("XY21"), 21);
    for (const char* other : {"XY1", "XYa1", "xy01", "YZ01", ""})
        EXPECT_FALSE(boardCommandNumber(other)) << other;

    expectReadsBack(BoardHandover{0x0102}, "XY12\x01\x02"s);
    expectReadsBack(TeachingGame{'W', 9}, "XY13W\x00\x09"s);
    EXPECT_FALSE(BoardHandover::tryDecode("XY13\x01\x02"s));
    EXPECT_FALSE(BoardHandover::tryDecode("XY12\x01"s));
    EXPECT_FALSE(TeachingGame::tryDecode("XY13X\x00\x09"s));
    EXPECT_FALSE(TeachingGame::tryDecode("XY13B\x00"s));
}

TEST(TeachingMessages, NoticesAndEntry) {
    expectReadsBack(TeachingNotice{'1', 3, 4}, "TM1\x00\x03\x00\x04"s);
    expectReadsBack(TeachingNotice{'3', 3, 0}, "TM3\x00\x03"s);
    EXPECT_FALSE(TeachingNotice::tryDecode("TM2\x00\x03"s));
    EXPECT_FALSE(TeachingNotice::tryDecode("TM4\x00\x03\x00\x04"s));

    const RoomEntry entry{0x0102, 19, 5, 1, 3, 1, "(;SZ[19])"};
    expectReadsBack(entry, "OB\x00\x00\x01\x02\x13\x00\x05\x00\x01\x00\x03\x00\x01(;SZ[19])"s);
    EXPECT_FALSE(RoomEntry::tryDecode(entry.encode().substr(0, 2 + RoomEntry::kHeadBytes - 1)));
    EXPECT_EQ(RoomEntry::tryDecode(entry.encode().substr(0, 2 + RoomEntry::kHeadBytes))->record,
              "");
}

}  // namespace
}  // namespace veld::wire
