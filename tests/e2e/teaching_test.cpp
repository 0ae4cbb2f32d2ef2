// A lesson against the real server: a teacher opens a room, two pupils enter through him, and
// both pupils' boards follow every change of his (stones, setup stones, labels, steps back and
// forward, a variation). The board handed to one pupil is his to change and nobody else's (the
// server drops the other's command), nobody is sent his own commands back, a pupil plays the
// teacher, a question is answered, and closing the room ends it for everybody.
#include "wire/messages/teaching.h"
#include <cmath>

#include "e2e/e2e_harness.h"
#include "go/drawing/board_geometry.h"
#include "go/model/tree.h"
#include "go/sgf/sgf_writer.h"
#include "study/study_hooks.h"
#include "voice/wave_converter.h"

namespace veld::e2e {
namespace {

// The study room's side of the teacher's navigation, as far as the lesson needs it: commands go
// to the server.
class LessonHooks : public StudyHooks {
  public:
    explicit LessonHooks(Player& player) : player_(player) {}
    bool loggedIn() const override { return player_.client.gameServers().onLine(); }
    void sendToServer(std::string_view text) override { player_.client.sendToServer(text); }
    void playStoneSound() override {}
    void playVoice(const Node&) override {}
    void stopVoicePlayer() override {}
    void stopVoiceRecorder() override {}
    void setTeachingAutoplay(GoBrowser& window, bool on) override {
        player_.teaching.setTeachingAutoplay(window, on);
    }
    void endMultiRecordMode() override { player_.teaching.endMultiRecordMode(); }
    bool loadNextRecord(GoBrowser& window) override {
        return player_.teaching.loadNextRecord(window);
    }
    GoBrowser* teachingRoomWindow() override { return player_.teaching.roomWindow(); }

  private:
    Player& player_;
};

struct Lesson : EndToEnd {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startServer()); }

    static GoBrowser* pupilBoard(Player& p) {
        return p.client.rooms().windowAt(Room::Observation, 0);
    }
    static std::size_t commandsTo(Player& p) { return p.framesWith(Link::Game, "YZ").size(); }
    // The record and the move shown; the event differs (the teacher's "教棋", the pupils'
    // "線上觀戰") and is left out.
    static std::string position(GoBrowser& w) {
        std::string text = w.recordText(SgfWriteMode::Normal);
        if (const auto ev = text.find("EV["); ev != std::string::npos)
            text.erase(ev, text.find(']', ev) + 1 - ev);
        return text + " @" + std::to_string(moveNumber(w.current()));
    }
    // A left click on a point of the board the player has in front of him.
    static void click(Player& p, int x, int y) {
        const BoardGeometry g = BoardGeometry::layout(400, 19, 400);
        if (p.teaching.roomWindow())
            p.play.mouseDown(g, MouseButton::Left, g.pointToPixel(x, y));
        else
            p.play.observationMouseDown(g, g.pointToPixel(x, y));
    }
    // The pupil asks the teacher in; the teacher's client lets him in, his board opens, and the
    // teacher sees him in the room, which the server tells him only once it has him among the
    // room's observers (a count of the teacher's list may be reached before that).
    bool enter(Player& pupil, Player& teacher, std::uint16_t gid) {
        GameList& list = pupil.client.games().list();
        if (!waitFor([&] { return list.findGameByGID(gid) != nullptr; })) return false;
        list.selectRow(list.findgamelistviewindex(list.findGameByGID(gid).get()));
        pupil.observing.observeSelectedGame();
        return waitFor([&] { return pupilBoard(pupil) && rowOf(teacher, pupil) >= 0; });
    }
    // The row of the player in the teacher's observer list.
    static int rowOf(Player& teacher, Player& pupil) {
        const auto observers = teacher.observing.observersOf(*teacher.teaching.roomWindow());
        for (std::size_t i = 0; i < observers.size(); ++i)
            if (observers[i]->uid == pupil.client.myRecord().uid) return static_cast<int>(i);
        return -1;
    }
    // Every board in `boards` shows what `lead` shows.
    bool allFollow(GoBrowser& lead, std::initializer_list<GoBrowser*> boards) {
        return waitFor([&] {
            for (GoBrowser* b : boards)
                if (position(*b) != position(lead)) return false;
            return true;
        });
    }
};

TEST_F(Lesson, PupilsFollowTheBoardThatIsInTheRightHands) {
    Player alice(loop_, communityPort()), bob(loop_, communityPort()),
        carol(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(carol, u"carol", u"secret"));
    ASSERT_TRUE(seeEachOther(alice, bob) && seeEachOther(alice, carol) && seeEachOther(bob, carol));
    LessonHooks hooks(alice), bobsHooks(bob);
    alice.teaching.setStudyHooks(&hooks);
    bob.teaching.setStudyHooks(&bobsHooks);

    alice.teaching.openRoom();
    ASSERT_TRUE(waitFor([&] { return alice.teaching.roomWindow() != nullptr; }));
    GoBrowser& board = *alice.teaching.roomWindow();
    const std::uint16_t gid = *alice.teaching.teachingRoomId();
    ASSERT_TRUE(enter(bob, alice, gid));
    ASSERT_TRUE(enter(carol, alice, gid));
    GoBrowser& b = *pupilBoard(bob);
    GoBrowser& c = *pupilBoard(carol);
    EXPECT_EQ(b.online.roomLetter, "T");

    // The teacher's lesson: moves, setup stones, a label, steps back, a variation, forward.
    click(alice, 4, 4);
    click(alice, 16, 16);
    click(alice, 16, 4);
    board.tool = Tool::BlackStone;
    click(alice, 10, 10);
    board.tool = Tool::Mark;
    click(alice, 3, 3);
    board.tool = Tool::Play;
    alice.teaching.navigate(board, -1);
    alice.teaching.navigate(board, -1);
    click(alice, 4, 16);
    alice.teaching.navigate(board, -999);
    alice.teaching.navigate(board, 1);
    ASSERT_TRUE(allFollow(board, {&b, &c}));
    EXPECT_EQ(moveNumber(b.current()), 1);
    EXPECT_EQ(b.board().colourAt(4, 4), kBlack);
    const std::size_t sent = board.recordText(SgfWriteMode::Normal).size();
    EXPECT_GT(sent, 20u);
    EXPECT_EQ(commandsTo(alice), 0u) << "no command comes back to its sender";

    // The board handed to bob: his move reaches the teacher and carol; carol's board command
    // is dropped by the server (her client would not send it: she is made to).
    alice.teaching.navigate(board, 999);
    ASSERT_TRUE(allFollow(board, {&b, &c}));
    alice.teaching.handBoard(rowOf(alice, bob));
    ASSERT_TRUE(waitFor([&] { return b.online.mayAct; }));
    EXPECT_FALSE(c.online.mayAct);
    click(bob, 17, 3);
    ASSERT_TRUE(waitFor([&] { return board.board().colourAt(17, 3) != kEmpty; }));
    const std::size_t bobHad = commandsTo(bob);
    carol.client.sendToServer(wire::RoomCommand{gid, "XY03ssB"}.encode());
    click(bob, 3, 17);
    ASSERT_TRUE(allFollow(b, {&board, &c}));
    // His steps are the room's too.
    alice.teaching.navigate(board, -1);
    bob.teaching.navigate(b, -1);
    ASSERT_TRUE(allFollow(b, {&board, &c}));
    EXPECT_EQ(board.board().colourAt(3, 17), kEmpty);
    bob.teaching.navigate(b, 1);
    ASSERT_TRUE(allFollow(b, {&board, &c}));
    EXPECT_EQ(board.board().colourAt(3, 17), b.board().colourAt(3, 17));
    EXPECT_EQ(b.board().colourAt(19, 19), kEmpty);
    EXPECT_EQ(commandsTo(bob), bobHad) << "bob gets neither his own commands nor carol's";

    // Carol plays the teacher with the colour to move.
    alice.teaching.handBoard(rowOf(alice, alice));
    ASSERT_TRUE(waitFor([&] { return !b.online.mayAct; }));
    alice.teaching.playAgainst(rowOf(alice, carol));
    ASSERT_TRUE(waitFor([&] { return c.online.mayAct; }));
    const int carolColour = c.toPlay;
    click(carol, 10, 4);
    ASSERT_TRUE(waitFor([&] { return board.board().colourAt(10, 4) == carolColour; }));
    ASSERT_TRUE(waitFor([&] { return board.online.mayAct; }));
    click(alice, 10, 16);
    ASSERT_TRUE(allFollow(board, {&b, &c}));
    EXPECT_EQ(c.board().colourAt(10, 16), -carolColour);
    EXPECT_TRUE(c.online.mayAct);

    // A question: bob says yes, carol no.
    bob.dialogs.answers = {true};
    carol.dialogs.answers = {false};
    alice.teaching.askQuestion(2);
    ASSERT_TRUE(waitFor([&] { return alice.teaching.answerCount() == 1; }));

    // Closing the room ends both pupils' boards.
    alice.teaching.closeRoom();
    ASSERT_TRUE(waitFor([&] { return b.role == Role::Finished && c.role == Role::Finished; }));
    EXPECT_FALSE(alice.teaching.teachingRoomId());
}

// A recording of this many seconds of a tone, as the recorder stores it in a node.
std::string voiceOf(int seconds) {
    std::string pcm;
    for (int i = 0; i < seconds * 22050; ++i) {
        const auto sample = static_cast<std::int16_t>(8000.0 * std::sin(i * 0.125));
        pcm += static_cast<char>(sample & 0xFF);
        pcm += static_cast<char>((sample >> 8) & 0xFF);
    }
    WaveConverter converter;
    converter.beginRecording();
    converter.write(pcm);
    converter.endRecording();
    return converter.saveWav();
}

TEST_F(Lesson, ARecordCopiedToTheBoardReachesThePupilsWithItsVoice) {
    Player alice(loop_, communityPort()), bob(loop_, communityPort());
    ASSERT_NO_FATAL_FAILURE(joinAs(alice, u"alice", u"secret"));
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, u"bob", u"secret"));
    ASSERT_TRUE(seeEachOther(alice, bob));
    alice.teaching.openRoom();
    ASSERT_TRUE(waitFor([&] { return alice.teaching.roomWindow() != nullptr; }));
    ASSERT_TRUE(enter(bob, alice, *alice.teaching.teachingRoomId()));
    GoBrowser& b = *pupilBoard(bob);

    // A study record whose second move carries a spoken comment.
    std::unique_ptr<GoBrowser> record = alice.client.rooms().newWindow();
    ASSERT_TRUE(record->loadFromText("(;SZ[19];B[dd];W[pp];B[pd])"));
    Node& spoken = *record->root().firstChild->firstChild;
    const auto copy = [&](const std::string& voice) {
        spoken.voice = voice;
        record->info.hasVoice = 1;
        alice.teaching.copyRecord(*record);
    };
    const auto pupilsVoice = [&] {
        const Node* n = b.root().firstChild.get();
        return n && n->firstChild ? n->firstChild->voice : std::string("-");
    };

    // Three seconds fit in one message: the pupil's record has the same bytes.
    const std::string shortVoice = voiceOf(3);
    copy(shortVoice);
    ASSERT_TRUE(waitFor([&] { return pupilsVoice() == shortVoice; }));

    // Twenty seconds do not: the teacher agrees to send the record without its voice.
    alice.dialogs.answers = {true};
    copy(voiceOf(20));
    ASSERT_TRUE(waitFor([&] { return pupilsVoice().empty(); }));
    EXPECT_EQ(alice.dialogs.boxes.back().text, kVoiceTooLong);
}

}  // namespace
}  // namespace veld::e2e
