// A lesson against the real server: a teacher opens a room, two pupils enter through him, and
// both pupils' boards follow every change of his (stones, setup stones, labels, steps back and
// forward, a variation). The board handed to one pupil is his to change and nobody else's (the
// server drops the other's command), nobody is sent his own commands back, a pupil plays the
// teacher, a question is answered, and closing the room ends it for everybody.
#include "wire/messages/teaching.h"
#include "e2e/e2e_harness.h"
#include "go/drawing/board_geometry.h"
#include "go/model/tree.h"
#include "go/sgf/sgf_writer.h"
#include "study/study_hooks.h"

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
    // teacher sees him in the room.
    bool enter(Player& pupil, Player& teacher, std::uint16_t gid, std::size_t inRoom) {
        GameList& list = pupil.client.games().list();
        if (!waitFor([&] { return list.findGameByGID(gid) != nullptr; })) return false;
        list.selectRow(list.findgamelistviewindex(list.findGameByGID(gid).get()));
        pupil.observing.observeSelectedGame();
        return waitFor([&] {
            return pupilBoard(pupil) &&
                   teacher.observing.observersOf(*teacher.teaching.roomWindow()).size() == inRoom;
        });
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
    LessonHooks hooks(alice);
    alice.teaching.setStudyHooks(&hooks);

    alice.teaching.openRoom();
    ASSERT_TRUE(waitFor([&] { return alice.teaching.roomWindow() != nullptr; }));
    GoBrowser& board = *alice.teaching.roomWindow();
    const std::uint16_t gid = *alice.teaching.teachingRoomId();
    ASSERT_TRUE(enter(bob, alice, gid, 1));
    ASSERT_TRUE(enter(carol, alice, gid, 2));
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
    alice.teaching.navigate(-1);
    alice.teaching.navigate(-1);
    click(alice, 4, 16);
    alice.teaching.navigate(-999);
    alice.teaching.navigate(1);
    ASSERT_TRUE(allFollow(board, {&b, &c}));
    EXPECT_EQ(moveNumber(b.current()), 1);
    EXPECT_EQ(b.board().colourAt(4, 4), kBlack);
    const std::size_t sent = board.recordText(SgfWriteMode::Normal).size();
    EXPECT_GT(sent, 20u);
    EXPECT_EQ(commandsTo(alice), 0u) << "no command comes back to its sender";

    // The board handed to bob: his move reaches the teacher and carol; carol's board command
    // is dropped by the server (her client would not send it: she is made to).
    alice.teaching.navigate(999);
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

}  // namespace
}  // namespace veld::e2e
