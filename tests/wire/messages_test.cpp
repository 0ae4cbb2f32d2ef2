// The shared message layouts: what the server encodes, the client decodes field for field, and
// a message too short for its layout decodes to nothing.
#include <gtest/gtest.h>

#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/messages/games.h"
#include "wire/messages/join.h"
#include "wire/messages/players.h"

namespace veld::wire {
namespace {

using namespace std::string_literals;

PlayerRecord sample() {
    PlayerRecord p;
    p.uid = 0x0102;
    p.address = std::string("\x01\x00\x00\x7F", 4);
    p.name = "kim       ";
    p.rankCode = 126;
    p.userType = 'D';
    p.playWish = 'X';
    p.playStatus = 'P';
    p.pxCode = 0x01020304;
    p.wins = 7;
    p.losses = 0xFFFF;
    p.promotion = 94;
    p.languageId = 1028;
    p.ranking = 3;
    p.tagNumber = 9;
    return p;
}

TEST(PlayerMessages, ListRecordsAndArrivalsKeepEveryField) {
    const PlayerRecord p = sample();
    const std::string record = p.encodeListRecord();
    ASSERT_EQ(record.size(), PlayerRecord::kListBytes);
    // The byte order of the list record: uid, address, name, rank, type, wish, status, code...
    EXPECT_EQ(record.substr(0, 24),
              "\x01\x02\x01\x00\x00\x7F"
              "kim       \x7E"
              "DXP\x01\x02\x03\x04"s);
    EXPECT_EQ(PlayerRecord::tryDecodeListRecord(record), p);

    // "W1" has the code before the wish and no status.
    const std::string arrived = PlayerArrived{p}.encode();
    ASSERT_EQ(arrived.size(), 36u);
    EXPECT_EQ(arrived.substr(18, 7),
              "\x7E"
              "D\x01\x02\x03\x04X");
    PlayerRecord withoutStatus = p;
    withoutStatus.playStatus = 'N';
    EXPECT_EQ(PlayerArrived::tryDecode(arrived)->player, withoutStatus);

    PlayerListPart part{false, {p, withoutStatus}};
    const auto decoded = PlayerListPart::tryDecode(part.encode());
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->last);
    EXPECT_EQ(decoded->players, part.players);
}

TEST(PlayerMessages, NamesAreSentInTenBytes) {
    PlayerRecord p;
    p.name = "ab";
    EXPECT_EQ(p.encodeListRecord().substr(6, 10), "ab        ");
    p.name = "abcdefghijkl";
    EXPECT_EQ(p.encodeListRecord().size(), PlayerRecord::kListBytes);
}

TEST(PlayerMessages, ShortOrForeignMessagesDecodeToNothing) {
    const std::string arrived = PlayerArrived{sample()}.encode();
    EXPECT_FALSE(PlayerArrived::tryDecode(arrived.substr(0, 35)));
    EXPECT_FALSE(PlayerArrived::tryDecode(arrived + "x"));
    EXPECT_FALSE(PlayerArrived::tryDecode("W2" + arrived.substr(2)));
    EXPECT_FALSE(PlayerRecord::tryDecodeListRecord(sample().encodeListRecord().substr(1)));
    EXPECT_FALSE(PlayerLeft::tryDecode("WX\x01"));
    EXPECT_EQ(PlayerLeft::tryDecode("WX\x01\x02")->uid, 0x0102);
    // A part cut within its last record holds the whole ones only.
    const std::string cut = PlayerListPart{true, {sample(), sample()}}.encode();
    EXPECT_EQ(PlayerListPart::tryDecode(cut.substr(0, cut.size() - 1))->players.size(), 1u);
    EXPECT_FALSE(PlayerListPart::tryDecode("W1"));
}

TEST(JoinMessages, RequestsRoundTripAndNeedTheirWholeLayout) {
    LoginRequest login{kProtocolVersion, "bob", "secret", 1028, 1};
    const std::string sent = login.encode();
    ASSERT_EQ(sent.size(), LoginRequest::kBytes);
    EXPECT_EQ(sent, "UG" + wordToBytes(31702) + padRight("bob", 10) + padRight("secret", 10) +
                        longToBytes(1028) + wordToBytes(1));
    const auto back = LoginRequest::tryDecode(sent);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, padRight("bob", 10));
    EXPECT_EQ(back->password, padRight("secret", 10));
    EXPECT_EQ(back->languageId, 1028u);
    EXPECT_FALSE(LoginRequest::tryDecode(sent.substr(0, 29)));

    JoinRequest join{"bob", 1028, 'Z'};
    EXPECT_EQ(join.encode(), "UGbob       \x04\x04Z");
    EXPECT_EQ(JoinRequest::tryDecode(join.encode())->accountClass, 'Z');
    EXPECT_FALSE(JoinRequest::tryDecode(join.encode().substr(0, 14)));
}

TEST(JoinMessages, ARefusalMayComeAsItsLetterAlone) {
    const JoinReply joined{'0', 0x0102, 13, 0x0A0B};
    EXPECT_EQ(joined.encode().size(), JoinReply::kBytes);
    const auto back = JoinReply::tryDecode(joined.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uid, 0x0102);
    EXPECT_EQ(back->privilege, 13);
    EXPECT_EQ(back->homeTopicId, 0x0A0Bu);
    EXPECT_EQ(JoinReply::refusal('5').encode(), "OK5" + std::string(12, '\0'));

    EXPECT_EQ(JoinReply::tryDecode("OK3")->result, '3');
    // A field cut off reads as zero.
    EXPECT_EQ(JoinReply::tryDecode("OK0\x01")->uid, 0);
    EXPECT_FALSE(JoinReply::tryDecode("OX0"));
}

TEST(GameMessages, RecordsTitlesAndTheirShortForms) {
    const GameRecord game{0x0102, 7, 1, 2, 0x35, 4};
    EXPECT_EQ(game.encode(), "\x01\x02\x00\x07\x00\x01\x00\x02\x35\x04"s);
    EXPECT_EQ(GameChanged::tryDecode(GameChanged{game}.encode())->game, game);
    // A "G1" without the observer count keeps it unknown; one without the terms is no game.
    const std::string nine = "G1" + game.encode().substr(0, 9);
    EXPECT_EQ(GameChanged::tryDecode(nine)->game.observers, std::nullopt);
    EXPECT_FALSE(GameChanged::tryDecode(nine.substr(0, 10)));

    const std::string list = GameListPart{{game, game}}.encode();
    EXPECT_EQ(GameListPart::tryDecode(list.substr(0, list.size() - 1))->games.size(), 1u);

    const GameTitles titles{{{7, "0041"}, {9, ""}}};
    EXPECT_EQ(GameTitles::tryDecode(titles.encode())->titles, titles.titles);
    // A title cut short by the end of the message ends the entries.
    const std::string cut = GameTitles{{{7, "0041"}, {9, "0042"}}}.encode();
    EXPECT_EQ(GameTitles::tryDecode(cut.substr(0, cut.size() - 1))->titles.size(), 1u);
}

}  // namespace
}  // namespace veld::wire
