// The messages of watching games and of talking: the bytes each field lands on, every message
// read back field for field, and a message cut short read as nothing.
#include <gtest/gtest.h>

#include "protocol/wire.h"
#include "read_back.h"
#include "wire/messages/observe.h"
#include "wire/messages/talk.h"

namespace veld::wire {
namespace {

using namespace std::string_literals;

TEST(ObserveMessages, RequestsChangesAndCounts) {
    expectReadsBack(ObserveRequest{0x0102, 0x0304}, "OX\x01\x02\x03\x04"s);
    expectReadsBack(StopObserving{7}, "G5\x00\x07"s);
    expectReadsBack(ObserverChange{true, 7, 9}, "G6\x00\x07\x00\x09"s);
    expectReadsBack(ObserverChange{false, 7, 9}, "G5\x00\x07\x00\x09"s);
    expectReadsBack(ObserverCounts{{{1, 3}, {0x0102, 200}}}, "GN\x00\x01\x03\x01\x02\xC8"s);
    // The request has no records; a partial record is not read.
    EXPECT_EQ(ObserverCounts::tryDecode("GN"), ObserverCounts{});
    EXPECT_EQ(ObserverCounts::tryDecode("GN\x00\x01\x03\x00"s)->entries.size(), 1u);

    EXPECT_FALSE(ObserveRequest::tryDecode("OX\x01\x02\x03"s));
    EXPECT_FALSE(StopObserving::tryDecode("G5\x01"s));
    EXPECT_FALSE(ObserverChange::tryDecode("G7\x00\x07\x00\x09"s));
    EXPECT_FALSE(ObserverChange::tryDecode("G6\x00\x07\x00"s));
}

TEST(ObserveMessages, BroadcastGames) {
    expectReadsBack(BroadcastRecord{5, "(;SZ[19])"}, "GX\x00\x00\x05(;SZ[19])"s);
    EXPECT_FALSE(BroadcastRecord::tryDecode("GX\x00\x05"s));

    const BroadcastGame game{"black", "3d", "white", "5k", u"名局", "(;)"};
    const std::string bytes = "GXBblack     3d  white     5k  \x00\x04\x54\x0D\x5C\x40(;)"s;
    expectReadsBack(game, bytes);
    // The title is at most 30 units; a length past the end reads as nothing.
    BroadcastGame longTitle = game;
    longTitle.title = std::u16string(40, u'x');
    EXPECT_EQ(BroadcastGame::tryDecode(longTitle.encode())->title.size(), 30u);
    EXPECT_FALSE(BroadcastGame::tryDecode(bytes.substr(0, 33)));
    EXPECT_FALSE(BroadcastGame::tryDecode("GXB" + std::string(28, ' ') + "\x00\x09(;)"s));
}

TEST(TalkMessages, PrivateChatCallsAndBroadcasts) {
    expectReadsBack(ChatControl{'0'}, "C0");
    expectReadsBack(ChatControl{'3'}, "C3");
    for (const char* other : {"C4", "C", "C12", "CX"}) EXPECT_FALSE(ChatControl::tryDecode(other));

    expectReadsBack(ChatLine{0x000000FF, u"你好"}, "HJ\x00\x00\x00\xFF\x4F\x60\x59\x7D"s);
    EXPECT_FALSE(ChatLine::tryDecode("HJ\x00\x00\x00"s));

    expectReadsBack(Call{u"A中"}, "UC00414E2D");
    // A call is cut to 250 units on the way out and when read.
    const std::u16string longText(300, u'x');
    EXPECT_EQ(Call::tryDecode(Call{longText}.encode())->text.size(), 250u);
    EXPECT_EQ(Call::tryDecode("UC" + wideToHex(longText))->text.size(), 250u);

    const BroadcastFrame frame{0x0102, PublicBroadcast{u"公告"}.encode()};
    expectReadsBack(frame, "BB\x01\x02XB\x51\x6C\x54\x4A"s);
    EXPECT_EQ(frame.subCode(), "XB");
    EXPECT_EQ(PublicBroadcast::tryDecode(frame.content)->text, u"公告");
    EXPECT_FALSE(BroadcastFrame::tryDecode("BB\x01\x02X"s));
}

TEST(TalkMessages, ReportsAndBulletins) {
    EXPECT_EQ(Report({"bad", "abc       "}).encode(), "RXbad       abc       ");
    EXPECT_EQ(Report::tryDecode("RXbad       abc       "), Report({"bad", "abc"}));
    EXPECT_FALSE(Report::tryDecode("RXbad"));

    expectReadsBack(BulletinPage{300, "http://a", u"甲"}, "WEB\x01\x2C\x00\x08http://a\x75\x32"s);
    expectReadsBack(BulletinNotice{u"甲", "{\\rtf1 x}"}, "WEC\x00\x02\x75\x32{\\rtf1 x}"s);
    expectReadsBack(BulletinAdd{'B', "http://a", u"甲"}, "WEAB\x00\x08http://a7532"s);
    expectReadsBack(BulletinStored{12}, "WEA\x00\x0C"s);
    expectReadsBack(BulletinDelete{12}, "WED\x00\x0C"s);
    // The two "WEA" forms are told apart by length.
    EXPECT_FALSE(BulletinStored::tryDecode(BulletinAdd{'B', "", u""}.encode()));
    EXPECT_FALSE(BulletinAdd::tryDecode("WEA\x00"s));

    const BulletinList list{{{1, 'B', u"甲", "http://a"}, {2, 'C', u"", ""}}};
    const std::string bytes =
        "WEL\x00\x01"
        "B\x00\x04"
        "7532\x00\x08http://a\x00\x02"
        "C\x00\x00\x00\x00"s;
    expectReadsBack(list, bytes);
    // A record cut short ends the list.
    EXPECT_EQ(BulletinList::tryDecode(bytes.substr(0, bytes.size() - 1))->entries.size(), 1u);
}

}  // namespace
}  // namespace veld::wire
