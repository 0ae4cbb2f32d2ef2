// The private chat against a joined client: asking, accepting and confirming, the lines in their
// colours, the end from either side, the phrase list's "編輯", and the word filter every chat
// input shares.
#include "talk/private_chat.h"

#include <gtest/gtest.h>

#include "client/word_filter.h"
#include "talk_harness.h"
#include "wire/messages/talk.h"

namespace veld {
namespace {

using testing::FakeChatPanel;
using testing::TalkHarness;
using Line = FakeChatPanel::Line;

struct PrivateChatTest : ::testing::Test, TalkHarness {
    PrivateChat& chat() { return talk.chat; }
    // Encodes a ChatControl with one step character; the tests use 1 to ask, 2 to accept, 3 to
    // confirm and 0 to end.
    static std::string step(char c) { return wire::ChatControl{c}.encode(); }
};

// processbadmsg returns true when the text is blocked: a lone 干 is blocked while 干擾你了 passes, and
// the other words match anywhere inside longer text.
TEST(WordFilter, WholeWordsMatchAloneAndTheRestAnywhere) {
    testing::FakeDialogs dialogs;
    testing::FakeShell shell;
    const TextTable& texts = TextTable::builtIn();
    const struct {
        std::u16string text;
        bool blocked;
    } cases[] = {
        {u"干", true},     {u"干擾你了", false}, {u"幹!", true}, {u"你這王八蛋啊", true},
        {u"王八蛋", true}, {u"hello", false},    {u"", false},   {u"雜種狗", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(processbadmsg(c.text, "abc       ", texts, dialogs, shell), c.blocked)
            << wideToUtf8(c.text);
    }
    // Each blocked text: four beeps and the warning under the user's name.
    EXPECT_EQ(shell.beeps, 4 * 5);
    ASSERT_EQ(dialogs.boxes.size(), 5u);
    // The box starts with the name exactly as it was passed, padding included.
    EXPECT_EQ(dialogs.boxes[0].text, u"abc       \r\n\r\n" + texts.uiText(text::kNoSwearing) +
                                         u"\r\n" + texts.uiText(text::kReportedToStaff));
}

TEST_F(PrivateChatTest, AChatOpensOnBothSidesExchangesLinesAndEnds) {
    select(kPal);
    chat().chatCommand();
    // Asking sends step 1 to the selected player and plays click.wav.
    EXPECT_EQ(sent(), to(kPal, step('1')));
    EXPECT_EQ(sounds(), std::vector<std::string>{"click.wav"});

    net.clearSent();
    // The partner's step 2 opens the panel, makes him the chat partner and sends step 3 back.
    from(kPal, step('2'));
    EXPECT_TRUE(panel.shown);
    EXPECT_EQ(players().chatPartner(), user(kPal));
    EXPECT_EQ(sent(), to(kPal, step('3')));

    from(kPal, wire::ChatLine{0x0000FF, u"你好"}.encode());
    net.clearSent();
    chat().sendLine(u"嗨");
    EXPECT_EQ(sent(), to(kPal, wire::ChatLine{0, u"嗨"}.encode()));
    // Each line shows as name> text in its colour; the user's own line uses colour 0, and sending
    // clears the input once.
    EXPECT_EQ(panel.lines, (std::vector<Line>{{0x0000FF, u"pal> 你好"}, {0, u"abc> 嗨"}}));
    EXPECT_EQ(panel.inputCleared, 1);

    // Only the partner ends the chat.
    from(kKim, step('0'));
    EXPECT_TRUE(panel.shown);
    from(kPal, step('0'));
    EXPECT_FALSE(panel.shown);
    // Ending also empties the panel's lines and clears the partner.
    EXPECT_TRUE(panel.lines.empty());
    EXPECT_EQ(players().chatPartner(), nullptr);

    // Without a partner the line is not sent and the panel stays closed.
    net.clearSent();
    chat().sendLine(u"還在嗎");
    EXPECT_TRUE(sent().empty());
}

TEST_F(PrivateChatTest, TheRequestedSideAcceptsAndTheRequesterConfirms) {
    // A friend's request asks the user with a yes/no box; accepting sends step 2, but the panel
    // waits for the requester's step 3.
    dialogs.answers = {true};
    from(kPal, step('1'));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, u"pal" + row(text::kAsksToChat));
    EXPECT_EQ(sent(), to(kPal, step('2')));
    EXPECT_FALSE(panel.shown);
    from(kPal, step('3'));
    EXPECT_TRUE(panel.shown);
    EXPECT_EQ(players().chatPartner(), user(kPal));

    // "結束聊天" tells him.
    net.clearSent();
    chat().endChatCommand();
    EXPECT_EQ(sent(), to(kPal, step('0')));
    EXPECT_FALSE(panel.shown);
}

TEST_F(PrivateChatTest, RequestsAndAnswersNobodyAskedForAreIgnored) {
    // Not a friend: no box, no answer.
    from(kKim, step('1'));
    from(kFoe, step('1'));
    // A "C2" or "C3" that answers no request opens nothing.
    from(kKim, step('2'));
    from(kKim, step('3'));
    // None of the four frames shows a box, sends a reply or opens the panel.
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(panel.shown);
}

TEST_F(PrivateChatTest, ARefusedRequestAnswersHI) {
    // Refusing answers with a PeerRefusal holding the user's name and the refusal text instead of
    // a ChatControl step.
    dialogs.answers = {false};
    from(kPal, step('1'));
    EXPECT_EQ(sent(),
              to(kPal, wire::PeerRefusal{wideToUnits(u"abc" + row(text::kRefusesChat))}.encode()));
}

TEST_F(PrivateChatTest, AcceptingAfterTheRequesterLeftWarnsAndSendsNothing) {
    dialogs.answers = {true};
    // whileOpen runs once while the accept box is up and delivers a WX frame for pal's uid; when
    // the accept returns, pal is gone, so the user is warned and nothing is sent.
    dialogs.whileOpen = [this](const testing::FakeDialogs::Box&) {
        dialogs.whileOpen = nullptr;
        // Frames go on being handled while the box is open.
        client.dispatcher().processCommand(packFrame("WX" + wordToBytes(kPal)), Link::Game);
    };
    from(kPal, step('1'));
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"pal" + row(text::kHasGoneOffLine)});
    EXPECT_TRUE(sent().empty());
}

// Chat is refused for the user's own entry, a user of type D, a player with play status T, and
// while the user's own status is T; none of these sends anything.
TEST_F(PrivateChatTest, NoChatWithOneselfADummyOrWhileTeaching) {
    select(kMe);
    chat().chatCommand();
    user(kKim)->userType = "D";
    select(kKim);
    chat().chatCommand();
    user(kPal)->playStatus = "T";
    select(kPal);
    chat().chatCommand();
    user(kPal)->playStatus = "N";
    players().myEntry()->playStatus = "T";
    chat().chatCommand();
    EXPECT_TRUE(sent().empty());
}

TEST_F(PrivateChatTest, YellowAndGreenBecomeBlackOtherColoursStay) {
    // The first three chosen colours are all stored as 0, while 0000FF and FF0000 are kept as
    // chosen.
    for (const auto& [chosen, kept] : {std::pair{0x00FFFFu, 0u},
                                       {0x00FF80u, 0u},
                                       {0x00FF00u, 0u},
                                       {0x0000FFu, 0x0000FFu},
                                       {0xFF0000u, 0xFF0000u}}) {
        talkDialogs.colour = chosen;
        chat().colourCommand();
        EXPECT_EQ(chat().chatColour(), kept) << std::hex << chosen;
    }
    // Cancelled: the colour stays.
    talkDialogs.colour.reset();
    chat().colourCommand();
    EXPECT_EQ(chat().chatColour(), 0xFF0000u);

    // The converted colour, not the chosen one, goes out in the line and colours the user's own
    // copy.
    talkDialogs.colour = 0x00FFFF;
    chat().colourCommand();
    players().setChatPartner(user(kPal));
    chat().sendLine(u"黃");
    EXPECT_EQ(sent(), to(kPal, wire::ChatLine{0, u"黃"}.encode()));
    EXPECT_EQ(panel.lines.back().colour, 0u);
}

TEST_F(PrivateChatTest, RedLinesAndLinesFromAnySenderAreShown) {
    // A GY message is shown in kRed as name>text with no space, and a ChatLine from the blocked
    // foe is still shown; the two lines give one beep in all.
    from(kKim, "GY" + std::string("hi"));
    from(kFoe, wire::ChatLine{0x123456, u"x"}.encode());
    EXPECT_EQ(panel.lines,
              (std::vector<Line>{{PrivateChat::kRed, u"kim>hi"}, {0x123456, u"foe> x"}}));
    EXPECT_EQ(shell.beeps, 1);
}

TEST_F(PrivateChatTest, EditOpensThePhraseListAndSendsNothing) {
    folder.write("doc/phraselist.txt", "你好\r\n\r\n謝謝\n");
    talk.phrases.load();
    // load puts the edit entry first and skips the blank line.
    EXPECT_EQ(talk.phrases.items(),
              (std::vector<std::u16string>{row(text::kEditList), u"你好", u"謝謝"}));
    players().setChatPartner(user(kPal));
    // Sending the edit entry opens the editor on the list joined with CRLF instead of sending it
    // to the partner.
    chat().sendLine(row(text::kEditList));
    EXPECT_EQ(editorTexts, std::vector<std::u16string>{u"你好\r\n謝謝\r\n"});
    EXPECT_TRUE(sent().empty());

    int told = 0;
    talk.phrases.addListener([&] { ++told; });
    // save returns true and notifies each listener once; reloading then ends with the new phrase.
    EXPECT_TRUE(talk.phrases.save(u"早安\r\n"));
    EXPECT_EQ(told, 1);
    talk.phrases.load();
    EXPECT_EQ(talk.phrases.items().back(), u"早安");
}

TEST_F(PrivateChatTest, TheSendKeyFollowsTheSetting) {
    // By default Enter alone sends and Ctrl+Enter does not; the CtrlEnter setting swaps the two.
    EXPECT_TRUE(chat().sendsOnEnter(false));
    EXPECT_FALSE(chat().sendsOnEnter(true));
    chat().setSendKey(PrivateChat::SendKey::CtrlEnter);
    EXPECT_FALSE(chat().sendsOnEnter(false));
    EXPECT_TRUE(chat().sendsOnEnter(true));
}

}  // namespace
}  // namespace veld
