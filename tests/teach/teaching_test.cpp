// Teaching rooms against a joined client: the teacher's room on "G9" and its commands (handing
// the board, a teaching game, questions, records copied, closing), a pupil's copy following every
// board command, entering a room ("OR", "OB", "OX"), the server's notices and "研究".
#include <gtest/gtest.h>

#include "fakes/fake_study.h"

#include <functional>

#include "fakes/fake_study.h"
#include "go/model/tree.h"
#include "protocol/frame.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "teach/teach_harness.h"
#include "wire/messages/invitations.h"
#include "wire/messages/observe.h"
#include "wire/messages/play.h"

namespace veld {
namespace {

using testing::kLee;
using testing::kPark;
using testing::kRoom;
using testing::TeachHarness;

// The record's size and its nodes, without the record information.
std::string tree(GoBrowser& window) {
    // The record text from "SZ[" on, so two windows whose record information differs can still be
    // compared by their board size and nodes alone.
    const std::string text = window.recordText(SgfWriteMode::Normal);
    return text.substr(text.find("SZ["));
}

// The protocol's word encoding of n, used for the numeric argument that follows a command, as in
// "XY00" + word(13).
std::string word(int n) {
    return wordToBytes(static_cast<std::uint32_t>(n));
}

// Every test gets a fresh joined client from TeachHarness. yz gives the exact bytes the client
// sends for a command in the teacher's own room kGid, so expected sends can be built the same way.
struct TeachingTest : ::testing::Test, TeachHarness {
    std::string yz(const std::string& command) const {
        return wire::RoomCommand{kGid, command}.encode();
    }
    // An observer joining the teacher's room ("G6").
    void joins(std::uint16_t uid) {
        // Observers are added to the room's list in the order they join. handBoard and playAgainst
        // index into that list, where row 0 is the teacher himself.
        receive(Link::Game, wire::ObserverChange{true, kGid, uid}.encode());
    }
};

// The room is opened by accepting terms of the user against himself: no clock (zero minutes,
// periods and period seconds), kind 'T' and not public. A user of type "D" sends nothing. A
// watched game also blocks it, with a warning.
TEST_F(TeachingTest, TeachOpensARoomUnlessAGameRunsOrTheUserIsADummy) {
    teaching.openRoom();
    wire::Terms t = terms(kMe, kMe);
    t.komiDigit = 5;
    t.mainMinutes = 0;
    t.periods = 0;
    t.periodSeconds = 0;
    t.kind = 'T';
    t.publicGame = false;
    EXPECT_EQ(sent(), only(wire::GameAcceptance{t, std::nullopt}.encode()));

    net.clearSent();
    client.players().myEntry()->userType = "D";
    teaching.openRoom();
    EXPECT_TRUE(sent().empty());
    // The type is restored so that the third case fails only because of the watched game.
    client.players().myEntry()->userType = "";

    openWatch(0x0200);
    net.clearSent();
    teaching.openRoom();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(warnings(), std::vector<std::u16string>{text(text::kPlayingOrWatching)});
}

// Opening his own room makes the user a playing owner of the board, with chat open, the teaching
// bar and answer caption shown, and himself as the only row of the room's list.
TEST_F(TeachingTest, G9WithTheUserOnBothSidesOpensHisRoom) {
    GoBrowser& w = openOwnRoom();
    EXPECT_EQ(teaching.teachingRoomId(), kGid);
    EXPECT_EQ(teaching.roomWindow(), &w);
    EXPECT_EQ(w.online.roomLetter, "T");
    EXPECT_EQ(w.role, Role::Playing);
    EXPECT_EQ(w.online.phase, Phase::OwnsBoard);
    EXPECT_TRUE(w.online.mayAct);
    EXPECT_EQ(w.toPlay, kBlack);
    EXPECT_TRUE(w.online.chatOpen);
    EXPECT_EQ(w.info.eventName, text(text::kTeaching));
    EXPECT_EQ(room.tabs.tabs.at(0).caption, u"abc" + text(text::kTeaching));
    EXPECT_TRUE(teachControls.teachingBar);
    EXPECT_TRUE(teachControls.showChat);
    EXPECT_EQ(teachControls.answerCaption, text(text::kAnswers));
    EXPECT_EQ(gameRoomList.rows, std::vector<std::u16string>{u"abc"});
    EXPECT_EQ(gameRoomList.caption, u"OB: 1");

    // The teacher's stones go to the room, without a clock, and he plays on with the other colour.
    click(4, 4);
    click(16, 16);
    EXPECT_EQ(sent(), (std::vector<std::string>{yz("XY02ddB"), yz("XY02ppW")}));
    EXPECT_TRUE(w.online.mayAct);
}

// Each command is paired with the local operation it should match, and after every step the
// pupil's copy must equal a reference board built without the network.
TEST_F(TeachingTest, APupilsBoardFollowsEveryBoardCommand) {
    GoBrowser* pupil = enterLeesRoom();
    ASSERT_NE(pupil, nullptr);
    // The teacher's board, changed by the same operations as the commands say.
    std::unique_ptr<GoBrowser> teacher = client.rooms().newWindow();
    GoBrowser& t = *teacher;
    t.newRecord(19);
    struct Step {
        std::string command;
        std::function<void(GoBrowser&)> apply;
    };
    // The pairings show how the commands work. "XY00" + word(13) resets to a 13 board. "XY03jjW"
    // adds a white setup stone at (10,10), since 'j' is the tenth letter. "XY05"/"XY06" with a
    // word move forward or back by that count, and 999 runs to the end or the start. "XY09"
    // deletes at a point, "XY07" switches variation and "XY11" goes to the next branch.
    const Step lesson[] = {
        {"XY00" + word(13), [](GoBrowser& b) { b.resetRecord(13); }},
        {"XY03ddB", [](GoBrowser& b) { b.addSetupStone(4, 4, "B"); }},
        {"XY03jjW", [](GoBrowser& b) { b.addSetupStone(10, 10, "W"); }},
        {"XY02dkB", [](GoBrowser& b) { b.playMove(4, 11, kBlack); }},
        {"XY02kdW", [](GoBrowser& b) { b.playMove(11, 4, kWhite); }},
        {"XY02kkB", [](GoBrowser& b) { b.playMove(11, 11, kBlack); }},
        {"XY04ccA", [](GoBrowser& b) { b.addLabel(3, 3, u"A"); }},
        {"XY08kk", [](GoBrowser& b) { b.addMark(11, 11); }},
        {"XY06" + word(2), [](GoBrowser& b) { b.moveBy(-2); }},
        {"XY02bbW", [](GoBrowser& b) { b.playMove(2, 2, kWhite); }},
        {"XY02ccB", [](GoBrowser& b) { b.playMove(3, 3, kBlack); }},
        {"XY09cc", [](GoBrowser& b) { b.deleteAt(3, 3); }},
        {"XY07", [](GoBrowser& b) { b.switchVariation(true); }},
        {"XY05" + word(999), [](GoBrowser& b) { b.moveBy(999); }},
        {"XY11", [](GoBrowser& b) { b.nextBranch(); }},
        {"XY06" + word(999), [](GoBrowser& b) { b.moveBy(-999); }},
        {"XY05" + word(1), [](GoBrowser& b) { b.moveBy(1); }},
    };
    for (const Step& step : lesson) {
        SCOPED_TRACE(step.command.substr(0, 4));
        // The icon is reset before each command so the check below shows that this command, and
        // not an earlier one, marked the observation tab active.
        pupil->view.tabIcon = -1;
        command(kRoom, step.command);
        step.apply(t);
        EXPECT_EQ(tree(*pupil), tree(t));
        EXPECT_EQ(moveNumber(pupil->current()), moveNumber(t.current()));
        EXPECT_EQ(pupil->board().size(), t.board().size());
        // An empty string means the pupil's tree and board passed the window's own consistency
        // checks.
        EXPECT_EQ(pupil->checkInvariants(), "");
        EXPECT_EQ(obRoom.tabs.tabs.at(0).icon, kTabIconActive);
    }
    // A record replaces the board and starts at its beginning.
    const std::string record = t.recordText(SgfWriteMode::Normal);
    command(kRoom, "XY00" + word(9));
    command(kRoom, "XY01" + record);
    EXPECT_EQ(tree(*pupil), tree(t));
    EXPECT_EQ(pupil->loadedText, record);
    EXPECT_EQ(pupil->info.eventName, text(text::kOnlineObserving));
}

// The study hooks record one voice event for each forward step that reaches a node, and nothing
// for the step back to the start.
TEST_F(TeachingTest, APupilHearsTheVoiceOfTheNodesTheTeachersStepsReach) {
    GoBrowser* pupil = enterLeesRoom();
    ASSERT_NE(pupil, nullptr);
    testing::FakeStudyHooks hooks;
    teaching.setStudyHooks(&hooks);
    command(kRoom, "XY01(;UX[1]SZ[19];B[dd]VC[3]VD[abc];W[pp])");
    // This makes sure the VD value was read into the first move's voice before any step is
    // checked.
    ASSERT_EQ(pupil->root().firstChild->voice, "abc");
    command(kRoom, "XY06" + word(999));
    command(kRoom, "XY05" + word(1));
    command(kRoom, "XY05" + word(1));
    EXPECT_EQ(hooks.events, (std::vector<std::string>{"voice:2", "voice:3"}));
}

TEST_F(TeachingTest, TheViewCommandsAndCommandsThatDoNothing) {
    GoBrowser* pupil = enterLeesRoom("(;SZ[19];B[dd];W[pp];B[dp];W[pd])");
    ASSERT_NE(pupil, nullptr);
    // 999 steps forward stop at the record's last move, which is the fourth.
    command(kRoom, "XY05" + word(999));
    EXPECT_EQ(moveNumber(pupil->current()), 4);
    command(kRoom, "XY17" + word(3));
    EXPECT_EQ(client.rooms().drawing().shownodenumber, 3);
    // The node-number setting is capped: 800 is stored as 500.
    command(kRoom, "XY17" + word(800));
    EXPECT_EQ(client.rooms().drawing().shownodenumber, 500);
    // "XY16" closes the chat and shows comments. "XY15" does the reverse. "XY180" only closes the
    // chat.
    command(kRoom, "XY16");
    EXPECT_FALSE(pupil->online.chatOpen);
    EXPECT_TRUE(pupil->view.showComments);
    command(kRoom, "XY15");
    EXPECT_TRUE(pupil->online.chatOpen);
    EXPECT_FALSE(pupil->view.showComments);
    command(kRoom, "XY180");
    EXPECT_FALSE(pupil->online.chatOpen);

    // None of these malformed commands may change the record: an unknown number, a missing word,
    // short or off-board coordinates, too short or foreign prefixes, an unreadable record, and
    // "XY12"/"XY13X".
    const std::string before = pupil->recordText(SgfWriteMode::Normal);
    for (const std::string& junk :
         {std::string("XY99"), std::string("XY05"), std::string("XY02z"), std::string("XY02zzB"),
          std::string("XY1"), std::string("QQ"), std::string("XY01no record"), std::string("XY12"),
          std::string("XY13X")}) {
        SCOPED_TRACE(junk);
        // Both icons are reset so each piece of junk starts from the same state.
        pupil->view.tabIcon = -1;
        obRoom.tabs.tabs.at(0).icon = -1;
        command(kRoom, junk);
        EXPECT_EQ(pupil->recordText(SgfWriteMode::Normal), before);
    }
    // A room the client has no window of.
    command(0x0999, "XY00" + word(9));
    EXPECT_EQ(pupil->boardSize(), 19);
    EXPECT_TRUE(informations().empty());
}

// The board handed to the pupil makes his clicks into room commands. Handing it to another user
// takes that away. A teaching game gives him one move at a time.
TEST_F(TeachingTest, TheBoardHandedToAPupilAndATeachingGame) {
    GoBrowser* pupil = enterLeesRoom();
    ASSERT_NE(pupil, nullptr);
    const std::u16string now = text(text::kNowAtBoard);
    command(kRoom, wire::BoardHandover{kMe}.encode());
    EXPECT_EQ(pupil->online.phase, Phase::OwnsBoard);
    EXPECT_TRUE(pupil->online.mayAct);
    EXPECT_EQ(pupil->tool, Tool::Play);
    // Holding the board, the pupil's stones go to the room.
    const BoardGeometry g = BoardGeometry::layout(400, 19, 400);
    net.clearSent();
    // Holding the board, a press at (4,4) sends "XY02ddB" to lee's room kRoom, not to the
    // teacher's own room.
    play.observationMouseDown(g, g.pointToPixel(4, 4));
    EXPECT_EQ(sent(), only(wire::RoomCommand{kRoom, "XY02ddB"}.encode()));

    command(kRoom, wire::BoardHandover{kPark}.encode());
    EXPECT_EQ(pupil->online.phase, Phase::Watching);
    EXPECT_FALSE(pupil->online.mayAct);
    net.clearSent();
    // Once park holds the board, the same kind of press sends nothing.
    play.observationMouseDown(g, g.pointToPixel(5, 5));
    EXPECT_TRUE(sent().empty());

    // In a teaching game where the pupil holds white, he may play. His press uses up his turn
    // until the teacher's move "XY02ffB" arrives, and white stays to play.
    command(kRoom, wire::TeachingGame{'W', kMe}.encode());
    EXPECT_EQ(pupil->online.phase, Phase::Following);
    EXPECT_EQ(pupil->toPlay, kWhite);
    EXPECT_TRUE(pupil->online.mayAct);
    play.observationMouseDown(g, g.pointToPixel(5, 5));
    EXPECT_FALSE(pupil->online.mayAct);
    // The teacher's move gives the turn back.
    command(kRoom, "XY02ffB");
    EXPECT_TRUE(pupil->online.mayAct);
    EXPECT_EQ(pupil->toPlay, kWhite);

    command(kRoom, wire::TeachingGame{'B', kPark}.encode());
    EXPECT_FALSE(pupil->online.mayAct);
    // An unknown player: nothing.
    command(kRoom, wire::TeachingGame{'B', 0x0777}.encode());

    // The teaching-game box names the pupil as white and lee, the room's owner, as black. The box
    // for park's game names no colours.
    const std::u16string with = text(text::kAnd), against = text(text::kPlaysAgainst);
    EXPECT_EQ(informations(), (std::vector<std::u16string>{
                                  now + u"abc" + text(text::kLaysOutBoard),
                                  now + u"park" + text(text::kLaysOutBoard),
                                  now + u"abc" + text(text::kHoldsWhite) + with + u"lee" +
                                      text(text::kHoldsBlack) + against,
                                  now + u"park" + with + u"lee" + against,
                              }));
}

TEST_F(TeachingTest, TheTeacherHandsTheBoardOrPlaysAnObserver) {
    GoBrowser& w = openOwnRoom();
    joins(kLee);
    joins(kPark);
    ASSERT_EQ(gameRoomList.rows, (std::vector<std::u16string>{u"abc", u"lee", u"park"}));

    // With index -1 nothing is selected, which gives the first warning. Index 1 is lee, so the
    // board goes to him and the teacher only watches.
    teaching.handBoard(-1);
    teaching.handBoard(1);
    EXPECT_EQ(w.online.phase, Phase::Watching);
    EXPECT_FALSE(w.online.mayAct);
    // Index 0 gives the board back to the teacher and sends a handover naming him.
    teaching.playAgainst(0);  // himself: the board back
    EXPECT_EQ(w.online.phase, Phase::OwnsBoard);
    click(4, 4);
    // After black's click at (4,4), the chosen observer gets white and the teacher follows as
    // black without the turn.
    teaching.playAgainst(2);  // black has moved: park plays white
    EXPECT_EQ(w.online.phase, Phase::Following);
    EXPECT_FALSE(w.online.mayAct);
    // A playStatus of "X" makes lee count as not online, so the second warning is shown and
    // nothing is sent.
    client.players().findUserByuid(kLee)->playStatus = "X";
    teaching.playAgainst(1);

    EXPECT_EQ(sent(),
              (std::vector<std::string>{yz(wire::BoardHandover{kLee}.encode()),
                                        yz(wire::BoardHandover{kMe}.encode()), yz("XY02ddB"),
                                        yz(wire::TeachingGame{'W', kPark}.encode())}));
    EXPECT_EQ(warnings(), (std::vector<std::u16string>{u"Please select a user",
                                                       u"The selected user is not online"}));
    const std::u16string now = text(text::kNowAtBoard);
    EXPECT_EQ(informations(), (std::vector<std::u16string>{
                                  now + u"lee" + text(text::kLaysOutBoard),
                                  now + u"abc" + text(text::kLaysOutBoard),
                                  now + u"park" + text(text::kHoldsWhite) + text(text::kAnd) +
                                      u"abc" + text(text::kHoldsBlack) + text(text::kPlaysAgainst),
                              }));
}

// A question clears the answer rows and the count. Answers from users in the room fill the row and
// the caption.
TEST_F(TeachingTest, AQuestionAndItsAnswers) {
    openOwnRoom();
    joins(kLee);
    // Row 1 is filled beforehand to show that asking a question blanks it to " ".
    teachControls.answers[1] = u"O";
    teaching.askQuestion(2);
    EXPECT_EQ(sent(), only(yz("XY21" + wideToUnits(u"誰有問題?"))));
    EXPECT_EQ(teachControls.answers.at(1), u" ");
    // Both of lee's answers are counted, which makes the count 2. Park's answer is ignored because
    // he never joined.
    peer(kMe, kLee, wire::QuestionAnswer{}.encode());
    peer(kMe, kLee, wire::QuestionAnswer{}.encode());
    peer(kMe, kPark, wire::QuestionAnswer{}.encode());  // not in the room
    EXPECT_EQ(teachControls.answers.at(1), u"O");
    EXPECT_EQ(teachControls.answerCaption, text(text::kAnswers) + u" 2");
    EXPECT_EQ(teaching.answerCount(), 2);

    // A new question starts the count again.
    teaching.askQuestion(4);
    EXPECT_EQ(teaching.answerCount(), 0);
    EXPECT_EQ(teachControls.answerCaption, text(text::kAnswers));
}

// The question text is shown in a confirmation box. Only a yes sends an answer, and it goes to lee
// as the room's owner.
TEST_F(TeachingTest, APupilAnswersYesToTheOwner) {
    enterLeesRoom();
    for (const bool yes : {true, false}) {
        net.clearSent();
        dialogs.answers.push_back(yes);
        command(kRoom, "XY21" + wideToUnits(u"聲音清楚嗎?"));
        EXPECT_EQ(sent(), yes ? only(peerFrame(kLee, kMe, wire::QuestionAnswer{}.encode()))
                              : std::vector<std::string>{});
    }
    EXPECT_EQ(confirmations(), (std::vector<std::u16string>(2, u"聲音清楚嗎?")));
}

// Notice '1' names the first uid as black, '2' puts the second (white) first, and '3' names one
// user at the board. A notice with an unknown uid shows no box.
TEST_F(TeachingTest, TheServersNoticesOfWhoIsAtTheBoard) {
    const std::u16string now = text(text::kNowAtBoard), holds = text(text::kHolds),
                         black = text(text::kResultBlack), white = text(text::kResultWhite),
                         with = text(text::kAnd), against = text(text::kPlaysAgainst);
    struct Case {
        wire::TeachingNotice notice;
        std::vector<std::u16string> boxes;
    };
    const Case cases[] = {
        {{'1', kLee, kPark},
         {now + u"lee" + holds + black + with + u"park" + holds + white + against}},
        {{'2', kLee, kPark},
         {now + u"park" + holds + white + with + u"lee" + holds + black + against}},
        {{'3', kLee, 0}, {now + u"lee" + text(text::kLaysOutBoard)}},
        {{'3', 0x0777, 0}, {}},
        {{'1', kLee, 0x0777}, {}},
    };
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        // One yes is queued for each notice and the queue is cleared afterwards, so an unused
        // answer cannot carry into the next case.
        dialogs.answers.push_back(true);
        receive(Link::Game, c.notice.encode());
        EXPECT_EQ(confirmations(), c.boxes);
        dialogs.answers.clear();
    }
}

// A '3' notice naming the teacher while lee holds the board gives it back to him with a single
// information box.
TEST_F(TeachingTest, TheBoardComesBackToTheTeacherWhenItsHolderLeaves) {
    GoBrowser& w = openOwnRoom();
    joins(kLee);
    teaching.handBoard(1);
    ASSERT_FALSE(w.online.mayAct);
    // Earlier boxes are cleared so only the box for the notice is compared.
    dialogs.boxes.clear();
    receive(Link::Game, wire::TeachingNotice{'3', kMe, 0}.encode());
    EXPECT_EQ(w.online.phase, Phase::OwnsBoard);
    EXPECT_TRUE(w.online.mayAct);
    EXPECT_EQ(informations(), (std::vector<std::u16string>{text(text::kNowAtBoard) + u"abc" +
                                                           text(text::kLaysOutBoard)}));
}

TEST_F(TeachingTest, EnteringARoomThroughItsOwner) {
    // The teacher: a pupil who asks gets the room's record at its current node.
    GoBrowser& w = openOwnRoom();
    // Two moves and one step back leave the current node at move 1, so the entry sent must carry
    // that node rather than the last one.
    click(4, 4);
    click(16, 16);
    w.moveBy(-1);
    // The room is announced in the client's own game list before the request arrives.
    announce(kGid, testing::kTeachingRoomTerms, kMe, kMe);
    net.clearSent();
    // Lee's request is answered with the record without comments, the current node's sequence
    // number, and chatOpen 1 because the owner's chat is open.
    peer(kMe, kLee, wire::RoomEntryRequest{}.encode());
    wire::RoomEntry entry;
    entry.gid = kGid;
    entry.size = 19;
    entry.record = w.recordText(SgfWriteMode::WithoutComments);
    entry.node = static_cast<std::uint16_t>(w.current().sequenceNumber);
    entry.chatOpen = 1;
    EXPECT_EQ(sent(), only(peerFrame(kLee, kMe, entry.encode())));
    // Once he is in, he is not let in again.
    joins(kLee);
    net.clearSent();
    peer(kMe, kLee, wire::RoomEntryRequest{}.encode());
    EXPECT_TRUE(sent().empty());

    // The pupil: the record at that node, the room's tab, and the server asked to join.
    TeachHarness pupil;
    pupil.announce(kRoom, testing::kTeachingRoomTerms, kLee, kLee);
    // The same entry is reused for kRoom, now asking for comments shown and numbered moves of 5.
    entry.gid = kRoom;
    entry.showComments = 1;
    entry.numberedMoves = 5;
    // Not the room's owner: nothing.
    pupil.peer(kMe, kPark, entry.encode());
    EXPECT_EQ(pupil.watches(), 0);
    pupil.net.clearSent();
    // From lee, the entry opens a watch at move 1 with white to play. It applies the view
    // settings, names the tab after lee, marks the copy as not to be studied, and asks the server
    // to observe.
    pupil.peer(kMe, kLee, entry.encode());
    ASSERT_EQ(pupil.watches(), 1);
    GoBrowser& p = *pupil.watch();
    EXPECT_EQ(moveNumber(p.current()), 1);
    EXPECT_EQ(p.online.roomLetter, "T");
    EXPECT_EQ(p.role, Role::Observing);
    EXPECT_EQ(p.online.phase, Phase::Watching);
    EXPECT_TRUE(p.view.showComments);
    EXPECT_EQ(p.toPlay, kWhite);
    EXPECT_EQ(pupil.client.rooms().drawing().shownodenumber, 5);
    EXPECT_EQ(pupil.obRoom.tabs.tabs.at(0).caption, u"lee" + text(text::kTeaching));
    EXPECT_TRUE(Teaching::noStudy(p));
    EXPECT_EQ(pupil.sent(), only(wire::ObserveRequest{kRoom, kMe}.encode()));
}

TEST_F(TeachingTest, ClosingTheRoomAndTheOwnerLeaving) {
    GoBrowser& w = openOwnRoom();
    // Closing sends the game's end for kGid, finishes the window, clears the room id, hides the
    // bar and gives navigation back to the controls.
    teaching.closeRoom();
    EXPECT_EQ(sent(), only(wire::GameEnded{kGid, std::nullopt}.encode()));
    EXPECT_EQ(w.role, Role::Finished);
    EXPECT_FALSE(teaching.teachingRoomId());
    EXPECT_FALSE(teachControls.teachingBar);
    EXPECT_TRUE(controls.navigation);

    // The server's "G0" ends a pupil's room too; the owner leaving ends it at once.
    TeachHarness pupil;
    GoBrowser* p = pupil.enterLeesRoom();
    ASSERT_NE(p, nullptr);
    // A game-link message carrying lee's uid, which the test comment describes as the owner
    // leaving, finishes the pupil's copy at once and adds the ended notice to the text pane.
    pupil.receive(Link::Game, "WX" + wordToBytes(kLee));
    EXPECT_EQ(p->role, Role::Finished);
    EXPECT_EQ(pupil.obRoom.textPane.lines.back().text, text(text::kTeachingEnded));
}

TEST_F(TeachingTest, ARecordTooLongForOneMessage) {
    GoBrowser& room = openOwnRoom();
    // A one-move record with a voice of voiceBytes bytes and a comment of commentChars characters.
    // hasVoice is set only for a non-empty voice, so only then does the voiced text carry it.
    const auto record = [&](std::size_t voiceBytes, std::size_t commentChars) {
        std::unique_ptr<GoBrowser> w = client.rooms().newWindow();
        w->newRecord(19);
        w->playMove(4, 4, kBlack);
        w->current().voice = std::string(voiceBytes, 'v');
        w->current().comment = std::u16string(commentChars, u'c');
        w->info.hasVoice = voiceBytes > 0;
        return w;
    };
    // A voice of kMaxMessageBytes cannot fit in one message with any framing, and adding a comment
    // of the same size makes even the plain record too long.
    const std::size_t big = kMaxMessageBytes;
    struct Case {
        const char* what;
        std::size_t voice, comment;
        std::optional<bool> answer;  // the confirmation box, when it shows
        bool voiceSent, plainSent;
        bool tooLong;
    };
    // A short voice is sent as it is. A voice that is too long asks first: yes sends the plain
    // record and no sends nothing. A record too long without its voice only warns.
    const Case cases[] = {
        {"with a short voice", 100, 0, std::nullopt, true, false, false},
        {"the voice too long, sent without", big, 0, true, false, true, false},
        {"the voice too long, not sent", big, 0, false, false, false, false},
        {"too long even without its voice", big, big, std::nullopt, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.boxes.clear();
        // An answer is queued only when the case expects the box, so a box that shows unexpectedly
        // finds no answer.
        if (c.answer) dialogs.answers.push_back(*c.answer);
        net.clearSent();
        std::unique_ptr<GoBrowser> w = record(c.voice, c.comment);
        const std::string voiced = w->recordText(SgfWriteMode::WithVoice);
        const std::string plain = w->recordText(SgfWriteMode::Normal);
        teaching.copyRecord(*w);
        std::vector<std::string> expected;
        if (c.voiceSent) expected.push_back(yz("XY01" + voiced));
        if (c.plainSent) expected.push_back(yz("XY01" + plain));
        EXPECT_EQ(sent(), expected);
        EXPECT_EQ(confirmations(), c.answer
                                       ? std::vector<std::u16string>{std::u16string(kVoiceTooLong)}
                                       : std::vector<std::u16string>{});
        EXPECT_EQ(warnings(), c.tooLong
                                  ? std::vector<std::u16string>{std::u16string(kRecordTooLong)}
                                  : std::vector<std::u16string>{});
        // Whatever was sent, no message may go past the limit.
        for (const std::string& message : sent()) EXPECT_LE(message.size(), kMaxMessageBytes);
        if (!expected.empty()) {
            EXPECT_EQ(teaching.recordCopyMode(), Teaching::CopyMode::Single);
            // Dropping the first 8 bytes of the last message leaves the record text, so the
            // teacher's own board has loaded what the pupils got.
            EXPECT_EQ(room.loadedText, expected.back().substr(8));
        }
    }
}

TEST_F(TeachingTest, SeveralRecordsFollowOneAnother) {
    GoBrowser& room = openOwnRoom();
    std::vector<std::unique_ptr<GoBrowser>> records;
    std::vector<GoBrowser*> windows;
    // Records with 1, 2 and 3 moves on the diagonal, black on odd moves and white on even ones.
    for (int moves = 1; moves <= 3; ++moves) {
        records.push_back(client.rooms().newWindow());
        for (int i = 1; i <= moves; ++i) records.back()->playMove(i, i, i % 2 ? kBlack : kWhite);
        windows.push_back(records.back().get());
    }
    // Copying several records sends the first at once. Each loadNextRecord sends one more, and
    // returns false when none are left.
    teaching.copyRecords(windows);
    EXPECT_EQ(teaching.recordCopyMode(), Teaching::CopyMode::Several);
    EXPECT_TRUE(teaching.loadNextRecord(room));
    EXPECT_TRUE(teaching.loadNextRecord(room));
    EXPECT_FALSE(teaching.loadNextRecord(room));
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          yz("XY01" + records[0]->recordText(SgfWriteMode::Normal)),
                          yz("XY01" + records[1]->recordText(SgfWriteMode::Normal)),
                          yz("XY01" + records[2]->recordText(SgfWriteMode::Normal))}));
    // Ending the mode drops the queued records, so nothing loads even though all three were queued
    // again.
    teaching.copyRecords(windows);
    teaching.endMultiRecordMode();
    EXPECT_FALSE(teaching.loadNextRecord(room));
}

TEST_F(TeachingTest, StudyCopiesAGameToTheStudyRoomAtItsMove) {
    std::string opened;
    std::unique_ptr<GoBrowser> study = client.rooms().newWindow();
    // The opener keeps the text it was given and loads it into a separate window. Returning null
    // would mean the load failed.
    teaching.setStudyOpener([&](std::string_view record) -> GoBrowser* {
        opened = record;
        return study->loadFromText(record) ? study.get() : nullptr;
    });
    openWatch(0x0200);
    GoBrowser& watched = *watch();
    // After one step back, the study copy must open at that same move (2) and not at the record's
    // end, and the shell shows the study page.
    watched.moveBy(-1);
    teaching.study(watched);
    EXPECT_EQ(opened, watched.loadedText);
    EXPECT_EQ(moveNumber(study->current()), 2);
    EXPECT_EQ(shell.shownPages.back(), Page::StudyRoom);

    // A teaching room's copy may not be studied.
    opened.clear();
    // For a teaching room's copy the opener is never called.
    GoBrowser* pupil = enterLeesRoom();
    ASSERT_NE(pupil, nullptr);
    teaching.study(*pupil);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace veld
