// The messages of agreeing on and playing a game: the bytes each field lands on, every message
// read back field for field, and a message cut short read as nothing.
#include <gtest/gtest.h>

#include "protocol/wire.h"
#include "wire/messages/invitations.h"
#include "wire/messages/judgement.h"
#include "wire/messages/play.h"

namespace veld::wire {
namespace {

using namespace std::string_literals;

// Returns equal terms on every call, so the expected value and the encoded one can each be built
// from a fresh call and still compare equal.
Terms sampleTerms() {
    Terms t;
    t.blackUid = 0x0102;
    t.whiteUid = 0x0304;
    t.size = 13;
    t.komiDigit = 5;
    t.mainMinutes = 200;
    t.periods = 3;
    t.periodSeconds = 20;
    t.handicap = 4;
    t.kind = 'R';
    t.publicGame = false;
    return t;
}

TEST(Terms, FieldsLandOnTheirBitsAndComeBack) {
    const std::string bytes = encodeTerms(sampleTerms());
    // Each user id lands as two big-endian bytes (0x0102 as 01 02, 0x0304 as 03 04); the other
    // four bytes pack the remaining fields, with mainMinutes 200 taking the whole byte 0xC8.
    EXPECT_EQ(bytes, "\x01\x02\x03\x04\x85\xC8\x1A\x24"s);
    EXPECT_EQ(decodeTerms(bytes), sampleTerms());

    // The teaching room's block: size 19, komi digit 5, no clock, kind "T", private.
    Terms room;
    room.komiDigit = 5;
    room.mainMinutes = 0;
    room.periods = 0;
    room.periodSeconds = 0;
    room.kind = 'T';
    room.publicGame = false;
    // Only the bytes after the two uids are checked, since room sets no uids; komi digit 5 shows
    // as the low nibble 5 here (E5) just as in the sample (85).
    EXPECT_EQ(encodeTerms(room).substr(4), "\xE5\x00\x00\x06"s);

    // Seven of the eight bytes make no Terms, so the decoder returns an empty result rather than a
    // partial one.
    EXPECT_FALSE(decodeTerms(bytes.substr(0, 7)));
}

TEST(Terms, FieldsAreCutToTheirWidthAndUnknownKindsAreOrdinary) {
    Terms t = sampleTerms();
    // 263 is 256 + 7, and only the low eight bits survive, which is also why 200 fitted whole
    // above.
    t.mainMinutes = 256 + 7;
    // Periods keep five bits, so 34 = 32 + 2 reads back as 2.
    t.periods = 32 + 2;
    // 'Q' has no bits of its own and reads back as the ordinary kind 'R', whereas 'B' has its own
    // bits and round-trips below.
    t.kind = 'Q';
    const Terms back = *decodeTerms(encodeTerms(t));
    EXPECT_EQ(back.mainMinutes, 7);
    EXPECT_EQ(back.periods, 2);
    EXPECT_EQ(back.kind, 'R');
    EXPECT_EQ(kindLetter(kindBits('B')), 'B');
}

TEST(InvitationMessages, ProposalAcceptanceAndPairing) {
    const GameProposal proposal{sampleTerms(), kFriendlyGame};
    // A proposal is the two-letter code, the eight bytes of terms and the game type as two bytes,
    // kFriendlyGame going out as 00 01: 12 bytes in all.
    EXPECT_EQ(proposal.encode(), "GF" + encodeTerms(sampleTerms()) + "\x00\x01"s);
    EXPECT_EQ(GameProposal::tryDecode(proposal.encode()), proposal);
    // 11 bytes is one short of the 2 + 8 + 2, so nothing is read.
    EXPECT_FALSE(GameProposal::tryDecode(proposal.encode().substr(0, 11)));

    // Accepting sends the proposal's body unchanged.
    const auto accepted = GameAcceptance::tryDecode("G1" + proposal.body());
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->terms, sampleTerms());
    EXPECT_EQ(accepted->gameType, kFriendlyGame);
    // Without the game type it opens a teaching room.
    EXPECT_EQ(GameAcceptance::tryDecode("G1" + encodeTerms(sampleTerms()))->gameType, std::nullopt);
    // A missing game type is allowed, but terms cut to seven bytes still fail.
    EXPECT_FALSE(GameAcceptance::tryDecode("G1" + encodeTerms(sampleTerms()).substr(0, 7)));

    // The third letter carries the choice: X reads as false and V as true; any other letter, or
    // none, reads as nothing.
    EXPECT_EQ(PairingRequest::tryDecode("GPX"), PairingRequest{false});
    EXPECT_EQ(PairingRequest{true}.encode(), "GPV");
    EXPECT_FALSE(PairingRequest::tryDecode("GPQ"));
    EXPECT_FALSE(PairingRequest::tryDecode("GP"));
}

TEST(InvitationMessages, GameStartWithAndWithoutARecord) {
    // The empty record is what keeps the frame at 16 bytes.
    GameStart start{7, 0x0A0B, sampleTerms(), "", kRatedGame};
    // The frame of a new game is 18 bytes with its length: 16 without.
    ASSERT_EQ(start.encode().size(), 16u);
    // The 0x0A0B field follows the first four bytes, big-endian.
    EXPECT_EQ(start.encode().substr(4, 2), "\x0A\x0B"s);
    EXPECT_EQ(GameStart::tryDecode(start.encode()), start);

    // A record makes the message longer, and it still reads back field for field.
    start.record = "(;SZ[13];B[aa])";
    EXPECT_EQ(GameStart::tryDecode(start.encode()), start);
    // 15 bytes is short even of the record-less 16-byte form.
    EXPECT_FALSE(GameStart::tryDecode(start.encode().substr(0, 15)));
}

TEST(PlayMessages, EveryCommandAndNoticeReadsBack) {
    // Black's move at (3, 16) with the clock pair {330, 2}.
    const GameMove move{0x0102, {{3, 16}, true}, {330, 2}};
    // Black folds 19 into x: 96 + 3 + 19.
    EXPECT_EQ(move.encode(), "PGA\x01\x02" + std::string(1, char(96 + 22)) + "p\x01\x4A\x02"s);
    EXPECT_EQ(GameMove::tryDecode(move.encode()), move);
    // White's x of 19 needs no folding, and a zero clock still reads back.
    const GameMove white{9, {{19, 1}, false}, {0, 0}};
    EXPECT_EQ(GameMove::tryDecode(white.encode()), white);

    const GamePass pass{9, 0x0304};
    EXPECT_EQ(GamePass::tryDecode(pass.encode()), pass);
    const GameChat chat{9, 0x0000FF, 0x0304, "\x4E\x2D"s};
    EXPECT_EQ(GameChat::tryDecode(chat.encode()), chat);
    const ChatPermission permission{9, 0};
    EXPECT_EQ(ChatPermission::tryDecode(permission.encode()), permission);
    const GameTitle title{9, "\x00\x41"s};
    EXPECT_EQ(GameTitle::tryDecode(title.encode()), title);
    const PictureChosen chosen{9, "kim       ", 12};
    EXPECT_EQ(PictureChosen::tryDecode(chosen.encode()), chosen);
    const PlayerPicture picture{9, 0x0304, 12};
    EXPECT_EQ(PlayerPicture::tryDecode(picture.encode()), picture);
    const PlayerBack back{9, 0x0304};
    EXPECT_EQ(PlayerBack::tryDecode(back.encode()), back);
    const GameLogLine line{9, 0xFF, "hello"};
    EXPECT_EQ(GameLogLine::tryDecode(line.encode()), line);
    const GameObservers observers{9, {1, 2, 0x0304}};
    // A single trailing byte is ignored rather than read as another observer.
    EXPECT_EQ(GameObservers::tryDecode(observers.encode() + "\x07"s), observers);
    const DeadStoneMark mark{9, {4, 5}};
    EXPECT_EQ(DeadStoneMark::tryDecode(mark.encode()), mark);
    EXPECT_EQ(GameChatCleared::tryDecode(GameChatCleared{9}.encode()), GameChatCleared{9});
}

TEST(PlayMessages, ResultsClocksAndEndsInTheirTwoForms) {
    const GameResult resign{9, "W+R", '1', std::nullopt};
    // The result is padded with spaces to seven characters before the one-character flag: 3 + 2 +
    // 7 + 1 = 13 bytes.
    EXPECT_EQ(resign.encode(), "PGR\x00\x09W+R    1"s);
    EXPECT_EQ(GameResult::tryDecode(resign.encode()), resign);
    const GameResult judged{9, "E+R", '1', GameResult::Counts{"B+3.5", "W+0.5"}};
    // The counts add two more seven-character texts: 13 + 7 + 7 = 27.
    ASSERT_EQ(judged.encode().size(), 27u);
    EXPECT_EQ(GameResult::tryDecode(judged.encode()), judged);
    // Twelve bytes lose the flag, so the resign form is not read.
    EXPECT_FALSE(GameResult::tryDecode(resign.encode().substr(0, 12)));

    const GameClocks adjourned{9, {600, 0}, {30, 2}, std::nullopt};
    ASSERT_EQ(adjourned.encode().size(), 11u);
    EXPECT_EQ(GameClocks::tryDecode(adjourned.encode()), adjourned);
    const GameClocks paused{9, {600, 0}, {0, 2}, GameClocks::PeriodsLeft{0, 17}};
    // The periods-left part adds three bytes to the 11-byte form.
    ASSERT_EQ(paused.encode().size(), 14u);
    EXPECT_EQ(GameClocks::tryDecode(paused.encode()), paused);

    const GameEnded plain{9, std::nullopt};
    // With nothing decided, only the code and the two-byte game id are sent.
    EXPECT_EQ(plain.encode(), "G0\x00\x09"s);
    EXPECT_EQ(GameEnded::tryDecode(plain.encode()), plain);
    const GameEnded decided{9, GameEnded::Decided{'W', true, false}};
    // The decided part is the winner letter followed by its two flags, written as '1' and '0'.
    EXPECT_EQ(decided.encode(), "G0\x00\x09W10"s);
    EXPECT_EQ(GameEnded::tryDecode(decided.encode()), decided);
    // Flags missing after the winner letter read as false instead of failing the decode.
    EXPECT_EQ(GameEnded::tryDecode("G0\x00\x09W"s)->decided,
              (GameEnded::Decided{'W', false, false}));

    const GameDecision decision{9, "W+T"};
    // The same seven-character padding as GameResult, with no flag after it.
    EXPECT_EQ(decision.encode(), "PGX\x00\x09W+T    "s);
    EXPECT_EQ(GameDecision::tryDecode(decision.encode()), decision);
    // Without its padding the result is short, so nothing is read.
    EXPECT_FALSE(GameDecision::tryDecode("PGX\x00\x09W+T"s));
}

TEST(PlayMessages, ShortOrForeignMessagesReadAsNothing) {
    // One byte follows the coordinates, where the move above carries three.
    EXPECT_FALSE(GameMove::tryDecode("PGA\x00\x09\x70\x70\x00"s));
    // Long enough for a move, but PGB is not the move code.
    EXPECT_FALSE(GameMove::tryDecode("PGB\x00\x09\x70\x70\x00\x00\x00"s));
    // The game id is cut to one byte.
    EXPECT_FALSE(GamePass::tryDecode("PGB\x00"s));
    EXPECT_FALSE(GameChat::tryDecode("PGH\x00\x09\x00\x00\x00"s));
    // The title length asks for more than the two bytes that follow.
    EXPECT_FALSE(GameTitle::tryDecode("PGM\x00\x09\x00\x05zz"s));
    EXPECT_FALSE(PictureChosen::tryDecode("PGP\x00\x09"s));
    EXPECT_FALSE(GameEnded::tryDecode("G0\x00"s));
    EXPECT_FALSE(GameObservers::tryDecode("PG"s));
}

TEST(PlayMessages, PositionForAnObserverAndForAPlayerBack) {
    GamePosition observed;
    observed.gid = 9;
    observed.size = 19;
    observed.komiDigit = 5;
    observed.black = {600, 0};
    observed.white = {0, 3};
    observed.periodSeconds = 30;
    observed.periods = 5;
    observed.chatOpen = 0;
    observed.stones = {{{4, 4}, true}, {{16, 16}, false}};
    const std::string bytes = observed.encode();
    // The moves start at frame position 26 (the message at 3).
    ASSERT_EQ(bytes.size(), 23u + 4u);
    EXPECT_EQ(bytes.substr(0, 3), "OXR");
    // 23 bytes come before the stones and two per stone follow; a lone trailing byte is not a
    // whole stone and is ignored.
    EXPECT_EQ(GamePosition::tryDecode(bytes + "\x01"s), observed);

    GamePosition back = observed;
    back.chatOpen = 1;
    // The resume part turns the message into the player-back form, with its own code and one more
    // byte.
    back.resume = GamePosition::Resume{0, 17, 1};
    const std::string again = back.encode();
    EXPECT_EQ(again.substr(0, 2), "OY");
    EXPECT_EQ(again.size(), 24u + 4u);  // moves from frame position 27
    EXPECT_EQ(GamePosition::tryDecode(again), back);
    // 20 bytes fall short of the fixed part that comes before the stones.
    EXPECT_FALSE(GamePosition::tryDecode(again.substr(0, 20)));
}

TEST(EndingMessages, CountingSignalsResumeAndJudgement) {
    const CountingSignal accepted{'D', 9};
    // The signal letter becomes the third letter of the code, followed by the two-byte game id.
    EXPECT_EQ(accepted.encode(), "PGD\x00\x09"s);
    EXPECT_EQ(CountingSignal::tryDecode(accepted.encode()), accepted);
    EXPECT_FALSE(CountingSignal::tryDecode("PGA\x00\x09"s));  // a move, not a signal
    EXPECT_FALSE(CountingSignal::tryDecode("PGD\x00"s));

    // The id goes out as four big-endian bytes; three bytes read as nothing.
    EXPECT_EQ(ResumeRequest{0x01020304}.encode(), "GJ\x01\x02\x03\x04"s);
    EXPECT_EQ(ResumeRequest::tryDecode("GJ\x01\x02\x03\x04"s), ResumeRequest{0x01020304});
    EXPECT_FALSE(ResumeRequest::tryDecode("GJ\x01\x02\x03"s));

    // The request is the code and four zero bytes; with only two zero bytes it is not read.
    EXPECT_EQ(JudgementListRequest{}.encode(), "JXP\0\0\0\0"s);
    EXPECT_TRUE(JudgementListRequest::tryDecode(JudgementListRequest{}.encode()));
    EXPECT_FALSE(JudgementListRequest::tryDecode("JXP\0\0"s));
    JudgementEntry entry{7, 0x0102, {}};
    entry.texts[0] = "kim";
    entry.texts[1] = "3d";
    entry.texts[2] = "B+3.5";
    entry.texts[3] = "lee li";  // a space inside a text would split it
    const JudgementList list{{entry, JudgementEntry{8, 9, {}}}};
    const std::string bytes = list.encode();
    EXPECT_EQ(bytes.substr(0, 4), "JXJO"s);
    const auto back = JudgementList::tryDecode(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->entries.size(), 2u);
    // The space came back as an underscore, while texts without spaces return unchanged.
    EXPECT_EQ(back->entries[0].texts[3], "lee_li");
    EXPECT_EQ(back->entries[0].texts[2], "B+3.5");
    // An entry with no texts also survives the round trip.
    EXPECT_EQ(back->entries[1], (JudgementEntry{8, 9, {}}));
    // A record cut short ends the list; the whole ones before it stay.
    EXPECT_EQ(JudgementList::tryDecode(bytes.substr(0, bytes.size() - 3))->entries.size(), 1u);

    const JudgementChanged changed{0x0102, entry.texts};
    EXPECT_EQ(JudgementChanged::tryDecode(changed.encode())->texts[2], "B+3.5");
    // Only two space-ended texts follow the id, so the change is not read.
    EXPECT_FALSE(JudgementChanged::tryDecode("JO\x00\x00\x01\x02NA NA "s));

    const JudgementAction verdict{'C', 7, "W+12.5"};
    // The action letter joins the code, the id takes four bytes and the text ends with a space.
    EXPECT_EQ(verdict.encode(), "JXC\x00\x00\x00\x07W+12.5 "s);
    EXPECT_EQ(JudgementAction::tryDecode(verdict.encode()), verdict);
    // D is not taken as an action letter.
    EXPECT_FALSE(JudgementAction::tryDecode("JXD\x00\x00\x00\x07W+12.5 "s));
    // The text here has no closing space, so nothing is read.
    EXPECT_FALSE(JudgementAction::tryDecode("JXA\x00\x00\x00\x07W+1"s));
}

}  // namespace
}  // namespace veld::wire
