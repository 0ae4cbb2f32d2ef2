// Every message as its struct encodes it, written out byte for byte, decoded back to the same
// bytes; and the short or foreign messages each decoder refuses.
#include <gtest/gtest.h>

#include <functional>

#include "wire/messages/friends.h"
#include "wire/messages/games.h"
#include "wire/messages/join.h"
#include "wire/messages/peer.h"
#include "wire/messages/players.h"

namespace veld::wire {
namespace {

using namespace std::string_literals;

// Decodes as M and encodes again; nullopt when M refuses the message.
template <typename M>
std::function<std::optional<std::string>(std::string_view)> reencoded() {
    // A refused message yields nullopt instead of dereferencing an empty optional, so the
    // comparison with the expected bytes fails and names the row.
    return [](std::string_view message) -> std::optional<std::string> {
        const auto decoded = M::tryDecode(message);
        if (!decoded) return std::nullopt;
        return decoded->encode();
    };
}

// Only whether M accepts the message counts here; what it decodes to is not looked at.
template <typename M>
std::function<bool(std::string_view)> decodes() {
    return [](std::string_view message) { return M::tryDecode(message).has_value(); };
}

// Each row is checked twice: the struct's encoding must equal the bytes written out by hand, and
// those bytes decoded as the same type and encoded again must come back unchanged, so a field the
// decoder drops or misplaces shows up.
TEST(MessageLayouts, EachEncodesItsLayoutAndDecodesBack) {
    struct Layout {
        const char* name;
        std::string encoded;
        std::string bytes;
        std::function<std::optional<std::string>(std::string_view)> again;
    };
    // In CM each server is four address bytes, a big-endian port (7001 is 0x1B59) and two strings
    // each led by a 16-bit length, so the second server with empty strings ends in four zero
    // bytes. US pads the name and password to ten bytes each, and OK carries its second number
    // only when one is set.
    const Layout layouts[] = {
        {"PX accepted", LoginReply{'0', 'Z'}.encode(), "PX0Z", reencoded<LoginReply>()},
        {"PX refused", LoginReply::refusal('7').encode(), "PX7", reencoded<LoginReply>()},
        {"CM",
         ServerList{{{"\x01\x00\x00\x7F"s, 7001, "7532", "0041"}, {"\x02\x03\x04\x05"s, 2, "", ""}}}
             .encode(),
         "CM\x01\x00\x00\x7F\x1B\x59\x00\x04"
         "7532\x00\x04"
         "0041"
         "\x02\x03\x04\x05\x00\x02\x00\x00\x00\x00"s,
         reencoded<ServerList>()},
        {"CM empty", ServerList{}.encode(), "CM", reencoded<ServerList>()},
        {"US", PasswordChange{"bob", "new"}.encode(), "USbob       new       ",
         reencoded<PasswordChange>()},
        {"IX", ServerNotice{"hello"}.encode(), "IXhello", reencoded<ServerNotice>()},
        {"QFQ", NameListQuery{NameListKind::Friends}.encode(), "QFQ", reencoded<NameListQuery>()},
        {"QXS", NameListStore{NameListKind::Blocked, "\x4E\x59"}.encode(), "QXS\x4E\x59",
         reencoded<NameListStore>()},
        {"QF", NameListReply{NameListKind::Friends, "\x4E\x59"}.encode(), "QF\x4E\x59",
         reencoded<NameListReply>()},
        {"QX empty", NameListReply{NameListKind::Blocked, ""}.encode(), "QX",
         reencoded<NameListReply>()},
        {"PP", PeerFrame{0x0102, 0x0304, "FMhi"}.encode(),
         "PP\x01\x02\x03\x04"
         "FMhi",
         reencoded<PeerFrame>()},
        {"PP without a body", PeerFrame{1, 2, "FF"}.encode(),
         "PP\x00\x01\x00\x02"
         "FF"s,
         reencoded<PeerFrame>()},
        {"FM", PeerNotice{"\x4E\x59"}.encode(), "FM\x4E\x59", reencoded<PeerNotice>()},
        {"SW", PeerWarning{"\x4E\x59"}.encode(), "SW\x4E\x59", reencoded<PeerWarning>()},
        {"VS", PeerSound{"17"}.encode(), "VS17", reencoded<PeerSound>()},
        {"P7", VersionAnswer{}.encode(), "P7\x7B\xD6", reencoded<VersionAnswer>()},
        {"P8 asking", VersionExchange{}.encode(), "P8", reencoded<VersionExchange>()},
        {"P8 answering", VersionExchange{0x0102}.encode(), "P8\x01\x02",
         reencoded<VersionExchange>()},
        {"OK", ObservePermission{0x0102, std::nullopt}.encode(), "OK\x01\x02",
         reencoded<ObservePermission>()},
        {"OK passed on", ObservePermission{0x0102, 0x0304}.encode(), "OK\x01\x02\x03\x04",
         reencoded<ObservePermission>()},
        {"VV", RankChanged{0x0102, 0x7E}.encode(), "VV\x01\x02\x7E", reencoded<RankChanged>()},
        {"PC3", PlayWishChange{0x0102, 'X'}.encode(), "PC3\x01\x02X", reencoded<PlayWishChange>()},
        {"PC2", PlayStatusChange{0x0102, 'P'}.encode(), "PC2\x01\x02P",
         reencoded<PlayStatusChange>()},
        {"PC6", LevelChange{0x0102, 3}.encode(), "PC6\x01\x02\x00\x03"s, reencoded<LevelChange>()},
        {"GK title", GameTitleChanged{0x0102, 'S', "final"}.encode(), "GK\x01\x02Sfinal",
         reencoded<GameTitleChanged>()},
        {"GK refresh", GameTitleChanged{7, 'Q', ""}.encode(), "GK\x00\x07Q"s,
         reencoded<GameTitleChanged>()},
    };
    // SCOPED_TRACE puts the row's name on any failure inside this loop.
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(l.encoded, l.bytes);
        EXPECT_EQ(l.again(l.bytes), l.bytes);
    }
}

// Each row is a message the named decoder must refuse: a wrong code or sub-code, a number cut in
// half, or a layout of fixed length with bytes to spare.
TEST(MessageLayouts, ShortOrForeignMessagesDecodeToNothing) {
    struct Refused {
        const char* name;
        std::string bytes;
        std::function<bool(std::string_view)> decodes;
    };
    const Refused cases[] = {
        {"PX of another code", "PY0A", decodes<LoginReply>()},
        {"PX without its code", "P", decodes<LoginReply>()},
        {"CM of another code", "CN", decodes<ServerList>()},
        {"US cut in the password", "USbob       new      ", decodes<PasswordChange>()},
        {"US name only", "USbob       ", decodes<PasswordChange>()},
        {"IX of another code", "IY", decodes<ServerNotice>()},
        {"QF without a sub-code", "QF", decodes<NameListQuery>()},
        {"QF asking is no store", "QFQ", decodes<NameListStore>()},
        {"QF storing is no query", "QFS", decodes<NameListQuery>()},
        {"QY is no list to ask for", "QYQ", decodes<NameListQuery>()},
        {"QY is no list", "QY", decodes<NameListReply>()},
        {"PP without a whole sub-code",
         "PP\x00\x01\x00\x02"
         "F"s,
         decodes<PeerFrame>()},
        {"PP of another code",
         "PQ\x00\x01\x00\x02"
         "FM"s,
         decodes<PeerFrame>()},
        {"FM of another sub-code", "FN", decodes<PeerNotice>()},
        {"P7 with half a number", "P7\x01", decodes<VersionAnswer>()},
        {"P8 with half a number", "P8\x01", decodes<VersionExchange>()},
        {"OK without a gid", "OK", decodes<ObservePermission>()},
        {"OK with half a uid", "OK\x01\x02\x03", decodes<ObservePermission>()},
        {"OK with more", "OK\x01\x02\x03\x04\x05", decodes<ObservePermission>()},
        {"VV without the rank", "VV\x01\x02", decodes<RankChanged>()},
        {"PC3 without the marker", "PC3\x01\x02", decodes<PlayWishChange>()},
        {"PC3 with more", "PC3\x01\x02XX", decodes<PlayWishChange>()},
        {"PC6 without the level's low byte", "PC6\x01\x02\x00"s, decodes<LevelChange>()},
        {"PC of another sub-code", "PC1\x01\x02X", decodes<PlayWishChange>()},
        {"PC2 without the status", "PC2\x01\x02", decodes<PlayStatusChange>()},
        {"PC2 of another sub-code", "PC3\x01\x02N", decodes<PlayStatusChange>()},
        {"GK without a whole gid", "GK\x01", decodes<GameTitleChanged>()},
    };
    // The row's name is printed only when a decoder accepts what it should refuse.
    for (const Refused& c : cases) EXPECT_FALSE(c.decodes(c.bytes)) << c.name;
}

// A login reply is read as far as it goes: without the class byte the class is unset, and without
// even the result byte the result reads as zero, which is still a decoded reply rather than a
// refusal.
TEST(MessageLayouts, ALoginReplyMayStopBeforeItsClass) {
    EXPECT_EQ(LoginReply::tryDecode("PX0")->accountClass, std::nullopt);
    // Without even the result: no refusal.
    const auto bare = LoginReply::tryDecode("PX");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->result, '\0');
    EXPECT_EQ(bare->accountClass, std::nullopt);
}

// After the two gid bytes the kind and title are optional and default to a zero byte and an empty
// title; with fewer than two gid bytes the message is refused.
TEST(MessageLayouts, AGameTitleChangeMayStopAfterItsGid) {
    const auto bare = GameTitleChanged::tryDecode("GK\x00\x07"s);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->gid, 7);
    EXPECT_EQ(bare->kind, '\0');
    EXPECT_EQ(bare->title, "");
}

// After the code come the addressee and sender as big-endian words (0x0007 and 0x0003); the rest
// is content whose first two bytes are the sub-code and whose remainder is the body. A frame with
// no content gives empty strings for both.
TEST(MessageLayouts, APeerFrameSplitsItsContent) {
    const auto peer = PeerFrame::tryDecode(
        "PP\x00\x07\x00\x03"
        "GFterms"s);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->addressee, 7);
    EXPECT_EQ(peer->sender, 3);
    EXPECT_EQ(peer->subCode(), "GF");
    EXPECT_EQ(peer->body(), "terms");
    EXPECT_EQ(PeerFrame{}.subCode(), "");
    EXPECT_EQ(PeerFrame{}.body(), "");
}

// Each server record here is 4 address bytes, 2 port bytes, a 2-byte length with the
// four-character name and a 2-byte length with nothing, 14 bytes in all; cutting 1 to 13 bytes off
// leaves the second record incomplete, so it is dropped while the first is kept.
TEST(MessageLayouts, AServerRecordCutShortEndsTheList) {
    const std::string two =
        ServerList{{{"\x01\x00\x00\x7F"s, 1, "0041", ""}, {"\x01\x00\x00\x7F"s, 2, "0042", ""}}}
            .encode();
    // In the last check the address and port are whole but the name length of 8 asks for more than
    // the two bytes left, so no record is read.
    for (std::size_t cut = 1; cut < 14; ++cut)
        EXPECT_EQ(ServerList::tryDecode(two.substr(0, two.size() - cut))->servers.size(), 1u)
            << cut;
    // A name length running past the end.
    EXPECT_TRUE(
        ServerList::tryDecode("CM\x01\x00\x00\x7F\x00\x01\x00\x08\x00\x00"s)->servers.empty());
}

}  // namespace
}  // namespace veld::wire
