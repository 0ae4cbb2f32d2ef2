// The messages of the topic board, mail and the poll: the bytes each field lands on, each message
// read back field for field, and messages cut short read as nothing.
#include <gtest/gtest.h>

#include "protocol/datetime.h"
#include "read_back.h"
#include "wire/messages/topics.h"

namespace veld::wire {
namespace {

using namespace std::string_literals;

TEST(TopicMessages, ContentsWithChildrenAndTheirTexts) {
    expectReadsBack(TopicRequest{7}, "TA\x00\x00\x00\x07"s);
    const TopicContents c{7,
                          1,
                          kTopicPrivate,
                          {{9, "alice     ", u"問", 45000.5}, {8, "sys       ", u"", 45000.0}},
                          "{\\rtf1 x}",
                          "(;B[aa])",
                          "http://x",
                          "",
                          "e1"};
    // A child record: id, ten-byte name, title with a two-byte byte count (2 for one UTF-16 unit),
    // then the date-time, 26 bytes (0x1a) in all.
    const std::string child9 =
        "\x00\x00\x00\x09"s + "alice     " + "\x00\x02\x55\x4f"s + dateTimeToBytes(45000.5);
    // The empty title leaves only its zero count: 24 bytes, 0x18.
    const std::string child8 =
        "\x00\x00\x00\x08"s + "sys       " + "\x00\x00"s + dateTimeToBytes(45000.0);
    // The block length 0x36 = 54 covers both children and their two-byte lengths: 2 + 26 + 2 + 24;
    // each text then follows with its own two-byte length.
    const std::string bytes = "TA\x00\x00\x00\x07\x00\x00\x00\x01\x00\x00\x00\x04"s + "\x00\x36"s +
                              "\x00\x1a"s + child9 + "\x00\x18"s + child8 +
                              "\x00\x09{\\rtf1 x}\x00\x08(;B[aa])\x00\x08http://x\x00\x00\x00\x02"
                              "e1"s;
    expectReadsBack(c, bytes);
    // Cut anywhere, or with a child record longer than its block: nothing.
    for (std::size_t n = 6; n < bytes.size(); n += 5)
        EXPECT_FALSE(TopicContents::tryDecode(bytes.substr(0, n))) << n;
    std::string broken = bytes;
    // Byte 15 is the low byte of the block length, so 54 becomes 53.
    broken[15] = '\x35';  // the block one byte shorter than its records
    EXPECT_FALSE(TopicContents::tryDecode(broken));
    // A request followed by more bytes is not read.
    EXPECT_FALSE(TopicRequest::tryDecode(bytes));
}

TEST(TopicMessages, PostingsNewItemsAndMail) {
    const TopicPost post{{1, 0x0102}, u"題", "{\\rtf1}", "", "web"};
    // The path length 8 covers two four-byte ids; the title and each text carry two-byte lengths.
    expectReadsBack(post,
                    "TB\x00\x08\x00\x00\x00\x01\x00\x00\x01\x02\x00\x02\x98\x4c"
                    "\x00\x07{\\rtf1}\x00\x00\x00\x03web\x00\x00\x00\x00"s);
    // The path length here is 3, where two ids took 8 above.
    EXPECT_FALSE(TopicPost::tryDecode("TB\x00\x03\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00"s));
    EXPECT_FALSE(TopicPost::tryDecode("TB\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"s));  // no path

    // The same TB code as a post: the path is followed by the new id, the name and the title.
    expectReadsBack(TopicAdded{{1, 5}, 9, "alice     ", u"題"},
                    "TB\x00\x08\x00\x00\x00\x01\x00\x00\x00\x05\x00\x00\x00\x09"
                    "alice     "
                    "\x00\x02\x98\x4c"s);
    expectReadsBack(MailPost{"bob       ", u"題", "", "(;)", ""},
                    "THbob       \x00\x02\x98\x4c\x00\x00\x00\x03(;)\x00\x00"s);
    // The message stops after the title.
    EXPECT_FALSE(MailPost::tryDecode("THbob       \x00\x02\x98\x4c\x00\x00"s));
}

TEST(TopicMessages, ChangesOfNodes) {
    expectReadsBack(TopicCounters{7, 300}, "TC\x00\x00\x00\x07\x00\x00\x01\x2c"s);
    const auto deleted = TopicIdMessage{"TD", 7};
    EXPECT_EQ(deleted.encode(), "TD\x00\x00\x00\x07"s);
    // The code is checked against the one passed in, so the same bytes fail for TY.
    EXPECT_EQ(TopicIdMessage::tryDecode("TD\x00\x00\x00\x07"s, "TD"), deleted);
    EXPECT_FALSE(TopicIdMessage::tryDecode("TD\x00\x00\x00\x07"s, "TY"));
    // The pair form carries four more bytes and is not read as an id message.
    EXPECT_FALSE(TopicIdMessage::tryDecode("TZ\x00\x00\x00\x07\x00\x00\x00\x01"s, "TZ"));
    const auto reset = TopicPairMessage{"TZ", 7, 5};
    EXPECT_EQ(TopicPairMessage::tryDecode(reset.encode(), "TZ"), reset);
    EXPECT_EQ(reset.encode(), "TZ\x00\x00\x00\x07\x00\x00\x00\x05"s);
    expectReadsBack(TopicMoveBefore{7, 8, 1},
                    "TR\x00\x00\x00\x07\x00\x00\x00\x08\x00\x00\x00\x01"s);
    expectReadsBack(TopicOwner{7, "carol     "},
                    "TE\x00\x00\x00\x07"
                    "carol     "s);
    expectReadsBack(TopicCopied{1, 12, "alice     ", u"問"},
                    "TV\x00\x00\x00\x01\x00\x00\x00\x0c"
                    "alice     \x55\x4f"s);
    const auto body = TopicTextMessage{"TJ", 7, "{\\rtf1}"};
    EXPECT_EQ(body.encode(), "TJ\x00\x00\x00\x07\x00\x07{\\rtf1}"s);
    EXPECT_EQ(TopicTextMessage::tryDecode(body.encode(), "TJ"), body);
    // The length says 8, but only seven bytes follow.
    EXPECT_FALSE(TopicTextMessage::tryDecode("TJ\x00\x00\x00\x07\x00\x08{\\rtf1}"s, "TJ"));
    expectReadsBack(TopicTitle{7, u"問"}, "TQ\x00\x00\x00\x07\x55\x4f"s);
}

TEST(TopicMessages, MembersAndTheirBroadcast) {
    const TopicMembers store{true, 7, {"alice     ", "bob       "}};
    EXPECT_EQ(store.encode(),
              "P4\x00\x00\x00\x07"
              "alice     bob       "s);
    // Trailing bytes too few for a name are dropped.
    EXPECT_EQ(TopicMembers::tryDecodeStore(store.encode() + "cut"), store);
    const TopicMembers list{false, 0, {"alice     "}};
    EXPECT_EQ(list.encode(), "P3alice     "s);
    EXPECT_EQ(TopicMembers::tryDecodeList(list.encode()), list);
    // The request's four-byte id is not read as a list of ten-byte names.
    EXPECT_FALSE(TopicMembers::tryDecodeList("P3\x00\x00\x00\x07"s));  // the request
    std::string many = "P4\x00\x00\x00\x07"s;
    for (int i = 0; i < 120; ++i) many += "name      ";
    // 120 names are cut to kMaxNames when read.
    EXPECT_EQ(TopicMembers::tryDecodeStore(many)->names.size(), TopicMembers::kMaxNames);

    // The text goes out as two-byte big-endian units.
    expectReadsBack(MemberBroadcastRequest{7, 3, u"hi"}, "BP\x00\x00\x00\x07\x00\x03\x00h\x00i"s);
    // A text longer than kMaxUnits is cut to kMaxUnits on the way.
    const std::u16string huge(3000, u'x');
    EXPECT_EQ(
        MemberBroadcastRequest::tryDecode(MemberBroadcastRequest{7, 3, huge}.encode())->text.size(),
        MemberBroadcastRequest::kMaxUnits);
    expectReadsBack(MemberBroadcast{3, u"hi"}, "BP\x00\x03\x00h\x00i"s);
}

TEST(TopicMessages, PollAndVotes) {
    const Poll poll{"Q?", {{"yes", 3}, {"no", 0}}};
    // Each option is its count in two bytes, then its text padded with spaces to fifty bytes.
    const std::string bytes = "ML\x00\x00\x02Q?\x00\x03"s + "yes" + std::string(47, ' ') +
                              "\x00\x00"s + "no" + std::string(48, ' ');
    // One extra byte after the last option is not a whole option and is dropped.
    expectReadsBack(poll, bytes);
    // A trailing part of an option is dropped.
    EXPECT_EQ(Poll::tryDecode(bytes + "\x00"s)->options.size(), 2u);
    // The byte before the question gives 5 where only two bytes follow.
    EXPECT_FALSE(Poll::tryDecode("ML\x00\x00\x05Q?"s));
    expectReadsBack(Vote{1}, "MR3\x00\x01"s);
    // MR4 is not the vote code, and a vote cut to one byte of its value fails.
    EXPECT_FALSE(Vote::tryDecode("MR4\x00\x01"s));
    EXPECT_FALSE(Vote::tryDecode("MR3\x00"s));
}

}  // namespace
}  // namespace veld::wire
