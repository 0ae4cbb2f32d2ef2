// Teaching rooms on the game server: opening one, who may change its board and who is sent the
// changes, entering with the teacher's "OB", the notices of who is at the board, and the end
// of a room.
#include <gtest/gtest.h>

#include "game_service_fixture.h"
#include "server/core/privileges.h"
#include "wire/messages/games.h"
#include "wire/messages/invitations.h"
#include "wire/messages/observe.h"
#include "wire/messages/play.h"
#include "wire/messages/players.h"
#include "wire/messages/teaching.h"

namespace veld::server::testing {
namespace {

using wire::BoardHandover;
using wire::ObserverChange;
using wire::RoomCommand;
using wire::TeachingGame;
using wire::TeachingNotice;

class Teaching : public GameServiceFixture {
  protected:
    static void clear(std::initializer_list<const Joined*> players) {
        for (const Joined* p : players) p->link->sent.clear();
    }
    static void drop(const Joined& p) {
        p.link->close();
        p.handler->onClosed();
    }
    // "G1" with the terms alone, as the client's "教棋" sends it.
    static std::string openingOf(std::uint16_t black, std::uint16_t white, char kind = 'T') {
        wire::Terms t = wire::teachingRoomTerms(black);
        t.whiteUid = white;
        t.kind = kind;
        return "G1" + wire::encodeTerms(t);
    }
    // The teacher opens his room: its gid, 0 when he was sent no "G9".
    static std::uint16_t open(const Joined& teacher) {
        clear({&teacher});
        send(teacher, openingOf(teacher.uid, teacher.uid));
        const auto started = teacher.link->with("G9");
        return started.empty() ? 0 : wire::GameStart::tryDecode(started.back())->gid;
    }
    // The teacher lets the pupil in with a peer "OB"; the pupil's client then asks the server.
    static void letIn(const Joined& teacher, const Joined& pupil, std::uint16_t gid) {
        wire::RoomEntry entry;
        entry.gid = gid;
        entry.record = "(;SZ[19])";
        send(teacher, "PP" + wordToBytes(pupil.uid) + wordToBytes(teacher.uid) + entry.encode());
        enter(pupil, gid);
    }
    static void enter(const Joined& pupil, std::uint16_t gid) {
        send(pupil, wire::ObserveRequest{gid, pupil.uid}.encode());
    }
    static std::string command(const Joined& p, std::uint16_t gid, const std::string& xy) {
        const std::string message = RoomCommand{gid, xy}.encode();
        send(p, message);
        return message;
    }
    // "XY05" + W(1): one move forward, a command anyone at the board may send.
    static std::string step() { return "XY05" + wordToBytes(1); }
    static std::vector<std::string> commands(const Joined& p) { return p.link->with("YZ"); }
    static std::string handover(std::uint16_t uid) { return BoardHandover{uid}.encode(); }
};

TEST_F(Teaching, ARoomOpensForTheTeacherAloneAndIsListedForEverybody) {
    Joined t = join("teacher"), o = join("other");
    const std::uint16_t gid = open(t);
    ASSERT_NE(gid, 0);

    const auto started = wire::GameStart::tryDecode(t.link->with("G9").at(0));
    EXPECT_EQ(started->terms.blackUid, t.uid);
    EXPECT_EQ(started->terms.whiteUid, t.uid);
    EXPECT_EQ(started->terms.kind, 'T');
    EXPECT_EQ(started->terms.size, 19);
    EXPECT_EQ(started->terms.komiDigit, 5);
    EXPECT_EQ(started->terms.mainMinutes, 0);
    EXPECT_FALSE(started->terms.publicGame);
    EXPECT_EQ(started->gameType, wire::kFriendlyGame);
    EXPECT_TRUE(o.link->with("G9").empty());

    for (const Joined* p : {&t, &o}) {
        const auto listed = p->link->with("G1");
        ASSERT_EQ(listed.size(), 1u);
        const wire::GameRecord room = wire::GameChanged::tryDecode(listed[0])->game;
        EXPECT_EQ(room.gid, gid);
        EXPECT_EQ(room.blackUid, t.uid);
        EXPECT_EQ(room.whiteUid, t.uid);
        EXPECT_EQ(wire::kindLetter(room.terms >> 1 & 3), 'T');
    }
    // A player who joins later finds the teacher teaching.
    const Joined late = join("late", true);
    const auto list = wire::PlayerListPart::tryDecode(late.link->with("W3").at(0));
    const auto teacher = std::find_if(list->players.begin(), list->players.end(),
                                      [&](const auto& p) { return p.uid == t.uid; });
    ASSERT_NE(teacher, list->players.end());
    EXPECT_EQ(teacher->playStatus, 'T');
}

TEST_F(Teaching, ARoomIsOpenedOnlyInOnesOwnNameAndNotBesideARoomOrAGame) {
    Joined t = join("teacher"), o = join("other"), b = join("black"), w = join("white");
    ASSERT_NE(open(t), 0);
    // Black and white start a game.
    wire::Terms terms;
    terms.blackUid = b.uid;
    terms.whiteUid = w.uid;
    const std::string body = wire::GameProposal{terms, wire::kRatedGame}.body();
    send(w, "PP" + wordToBytes(b.uid) + wordToBytes(w.uid) + "GF" + body);
    send(b, "G1" + body);
    ASSERT_EQ(b.link->with("G9").size(), 1u);

    struct Case {
        const char* what;
        const Joined& from;
        std::string opening;
    } cases[] = {
        {"a second room", t, openingOf(t.uid, t.uid)},
        {"another's room", o, openingOf(t.uid, t.uid)},
        {"two players", o, openingOf(o.uid, t.uid)},
        {"not kind T", o, openingOf(o.uid, o.uid, 'R')},
        {"a player of a running game", b, openingOf(b.uid, b.uid)},
    };
    for (const Case& c : cases) {
        clear({&t, &o, &b});
        send(c.from, c.opening);
        EXPECT_TRUE(c.from.link->with("G9").empty()) << c.what;
        EXPECT_TRUE(t.link->with("G1").empty()) << c.what;
    }

    // Teaching, he is offered no game.
    clear({&t, &o});
    wire::Terms offered;
    offered.blackUid = t.uid;
    offered.whiteUid = o.uid;
    const std::string offer = wire::GameProposal{offered, wire::kRatedGame}.body();
    send(o, "PP" + wordToBytes(t.uid) + wordToBytes(o.uid) + "GF" + offer);
    send(t, "G1" + offer);
    EXPECT_TRUE(t.link->with("G9").empty());
    EXPECT_TRUE(o.link->with("G9").empty());
}

TEST_F(Teaching, ThePupilIsLetInByTheTeachersEntryAndTheRoomIsToldNoOneIsSentAPosition) {
    Joined t = join("teacher"), p = join("pupil"), q = join("quinn"), r = join("rose");
    const std::uint16_t gid = open(t);
    clear({&t});

    enter(p, gid);
    EXPECT_TRUE(t.link->with("G6").empty()) << "no entry without the teacher's OB";
    // An OB from anyone but the teacher lets nobody in.
    letIn(q, p, gid);
    EXPECT_TRUE(t.link->with("G6").empty()) << "an OB from a pupil";
    enter(t, gid);
    EXPECT_TRUE(t.link->with("PG").empty()) << "the teacher is no observer of his room";

    letIn(t, p, gid);
    EXPECT_EQ(t.link->with("G6"), (std::vector{ObserverChange{true, gid, p.uid}.encode()}));
    EXPECT_TRUE(p.link->with("OX").empty()) << "his window is open already";
    EXPECT_EQ(p.link->with("PG"), (std::vector{wire::GameObservers{gid, {p.uid}}.encode()}));

    letIn(t, q, gid);
    EXPECT_EQ(p.link->with("G6"), (std::vector{ObserverChange{true, gid, q.uid}.encode()}));
    EXPECT_EQ(q.link->with("PG"), (std::vector{wire::GameObservers{gid, {p.uid, q.uid}}.encode()}));

    // The entry lets in once.
    send(q, wire::StopObserving{gid}.encode());
    clear({&t});
    enter(q, gid);
    EXPECT_TRUE(t.link->with("G6").empty());

    // Comings and goings are the room's: the teacher is told, an outsider is not.
    clear({&t, &p, &r});
    drop(q);
    send(p, wire::StopObserving{gid}.encode());
    EXPECT_EQ(t.link->with("G5").size(), 1u) << "q had left already";
    EXPECT_TRUE(r.link->with("G5").empty());
}

TEST_F(Teaching, TheTeachersBoardCommandsReachTheRoomButNeverComeBack) {
    Joined t = join("teacher"), p = join("pupil"), q = join("quinn"), o = join("outsider");
    const std::uint16_t gid = open(t);
    letIn(t, p, gid);
    letIn(t, q, gid);
    clear({&t, &p, &q, &o});

    const std::string sent = command(t, gid, step());
    for (const Joined* pupil : {&p, &q}) EXPECT_EQ(commands(*pupil), std::vector{sent});
    EXPECT_TRUE(commands(t).empty());
    EXPECT_TRUE(commands(o).empty());

    // Dropped: a pupil's command, a command to no room, something that is no board command.
    clear({&t, &p, &q});
    command(p, gid, step());
    command(o, gid, step());
    command(t, static_cast<std::uint16_t>(gid + 1), step());
    command(t, gid, "XZ05");
    command(t, gid, "XY5");
    for (const Joined* x : {&t, &p, &q}) EXPECT_TRUE(commands(*x).empty());
}

TEST_F(Teaching, ChatInARoomReachesTheWholeRoomFromItsMembersOnly) {
    Joined t = join("teacher"), p = join("pupil"), o = join("outsider");
    const std::uint16_t gid = open(t);
    letIn(t, p, gid);
    const auto line = [&](const Joined& from) {
        return wire::GameChat{gid, 0, from.uid, "0041"}.encode();
    };
    for (const Joined* from : {&t, &p}) {
        clear({&t, &p, &o});
        send(*from, line(*from));
        for (const Joined* x : {&t, &p}) EXPECT_EQ(x->link->with("PG"), std::vector{line(*from)});
        EXPECT_TRUE(o.link->with("PG").empty());
    }
    // Not from outside the room, nor in another's name.
    clear({&t, &p, &o});
    send(o, line(o));
    send(p, wire::GameChat{gid, 0, t.uid, "0041"}.encode());
    for (const Joined* x : {&t, &p, &o}) EXPECT_TRUE(x->link->with("PG").empty());
}

TEST_F(Teaching, TheBoardIsInTheHandsOfWhomTheTeacherGaveIt) {
    Joined t = join("teacher"), p = join("pupil"), q = join("quinn"), o = join("outsider");
    const std::uint16_t gid = open(t);
    letIn(t, p, gid);
    letIn(t, q, gid);
    clear({&t, &p, &q});

    // Only the teacher hands the board on, and only within the room.
    command(p, gid, handover(p.uid));
    command(t, gid, handover(o.uid));
    command(t, gid, TeachingGame{'B', o.uid}.encode());
    for (const Joined* x : {&t, &p, &q}) EXPECT_TRUE(commands(*x).empty());
    command(p, gid, step());
    EXPECT_TRUE(commands(t).empty()) << "p was not given the board";

    const std::string given = command(t, gid, handover(p.uid));
    EXPECT_EQ(commands(p), std::vector{given});
    EXPECT_EQ(commands(q), std::vector{given});
    clear({&t, &p, &q});
    const std::string moved = command(p, gid, step());
    EXPECT_EQ(commands(t), std::vector{moved});
    EXPECT_EQ(commands(q), std::vector{moved});
    EXPECT_TRUE(commands(p).empty()) << "no echo";
    // The holder does not pass the board on, the others still may not act, the teacher may.
    clear({&t, &p, &q});
    command(p, gid, handover(q.uid));
    command(q, gid, step());
    EXPECT_TRUE(commands(t).empty());
    const std::string teacherStep = command(t, gid, step());
    EXPECT_EQ(commands(p), std::vector{teacherStep});

    // A teaching game: the pupil plays, the former holder no longer acts.
    clear({&t, &p, &q});
    const std::string game = command(t, gid, TeachingGame{'W', q.uid}.encode());
    EXPECT_EQ(commands(q), std::vector{game});
    clear({&t, &p, &q});
    command(p, gid, step());
    EXPECT_TRUE(commands(t).empty());
    const std::string played = command(q, gid, "XY02dd" + std::string("W"));
    EXPECT_EQ(commands(t), std::vector{played});
    EXPECT_EQ(commands(p), std::vector{played});

    // The teacher takes the board back: nobody but him acts.
    clear({&t, &p, &q});
    command(t, gid, handover(t.uid));
    command(q, gid, step());
    EXPECT_TRUE(commands(t).empty());
}

// Who a late-comer is told is at the board ("TM"), and what the room is told when that pupil
// leaves.
struct NoticeCase {
    const char* what;
    // The teacher's command, built from the uid of the pupil at the board.
    std::string (*given)(std::uint16_t pupil);
    // The notice to a late-comer, from the pupil's and the teacher's uid.
    TeachingNotice (*expected)(std::uint16_t pupil, std::uint16_t teacher);
    bool disconnects;
};

TEST_F(Teaching, ALateComerIsToldWhoIsAtTheBoardAndTheRoomWhenHeLeaves) {
    const NoticeCase cases[] = {
        {"board handed over", [](std::uint16_t u) { return BoardHandover{u}.encode(); },
         [](std::uint16_t u, std::uint16_t) {
             return TeachingNotice{'3', u, 0};
         },
         false},
        {"pupil plays black",
         [](std::uint16_t u) {
             return TeachingGame{'B', u}.encode();
         },
         [](std::uint16_t u, std::uint16_t t) {
             return TeachingNotice{'1', u, t};
         },
         true},
        {"pupil plays white",
         [](std::uint16_t u) {
             return TeachingGame{'W', u}.encode();
         },
         [](std::uint16_t u, std::uint16_t t) {
             return TeachingNotice{'2', t, u};
         },
         false},
    };
    int n = 0;
    for (const NoticeCase& c : cases) {
        const std::string k = std::to_string(++n);
        Joined t = join("teacher" + k), p = join("pupil" + k), late = join("late" + k);
        const std::uint16_t gid = open(t);
        letIn(t, p, gid);
        clear({&late});
        letIn(t, late, gid);
        EXPECT_TRUE(late.link->with("TM").empty()) << c.what << ": the teacher's board";

        command(t, gid, c.given(p.uid));
        send(late, wire::StopObserving{gid}.encode());
        clear({&t, &late});
        letIn(t, late, gid);
        EXPECT_EQ(late.link->with("TM"), std::vector{c.expected(p.uid, t.uid).encode()}) << c.what;

        clear({&t, &late});
        if (c.disconnects)
            drop(p);
        else
            send(p, wire::StopObserving{gid}.encode());
        const std::string back = TeachingNotice{'3', t.uid, 0}.encode();
        for (const Joined* x : {&t, &late}) {
            EXPECT_EQ(x->link->with("G5"),
                      (std::vector{ObserverChange{false, gid, p.uid}.encode()}))
                << c.what;
            EXPECT_EQ(x->link->with("TM"), std::vector{back}) << c.what;
        }
        drop(t);
    }
}

TEST_F(Teaching, TheRoomEndsForEverybodyWithItsTeachersStopOrDeparture) {
    Joined chief = join("chief", false, [](Account& a) { a.privilege = kChiefPrivilege; });
    Joined p = join("pupil"), o = join("outsider");
    enum class End { Stop, Departure, Chief };
    for (const End how : {End::Stop, End::Departure, End::Chief}) {
        const std::string what = "end " + std::to_string(static_cast<int>(how));
        Joined t = join("t" + std::to_string(static_cast<int>(how)));
        const std::uint16_t gid = open(t);
        letIn(t, p, gid);
        clear({&t, &p, &o, &chief});

        const std::string ended = wire::GameEnded{gid, std::nullopt}.encode();
        send(p, ended);
        EXPECT_TRUE(o.link->with("G0").empty()) << what << ": a pupil's G0";

        if (how == End::Stop) send(t, ended);
        if (how == End::Departure) drop(t);
        if (how == End::Chief) send(chief, ended);
        for (const Joined* x : {&p, &o}) EXPECT_EQ(x->link->with("G0"), std::vector{ended}) << what;
        // The teacher is idle again, which is news only while he is on line.
        const std::string idle = wire::PlayStatusChange{t.uid, 'N'}.encode();
        EXPECT_EQ(o.link->with("PC"),
                  how == End::Departure ? std::vector<std::string>{} : std::vector{idle})
            << what;
        if (how == End::Departure) continue;

        // The pupils and the board went with the room; the teacher may open another.
        clear({&t, &p});
        command(t, gid, step());
        send(p, wire::StopObserving{gid}.encode());
        EXPECT_TRUE(commands(p).empty()) << what;
        EXPECT_TRUE(t.link->with("G5").empty()) << what;
        EXPECT_NE(open(t), 0) << what;
        drop(t);
    }
}

}  // namespace
}  // namespace veld::server::testing
