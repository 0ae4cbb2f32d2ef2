// The lobby of a game server: the game list a joining player gets after the player list, the
// game and title changes and rank changes told to every player, and whose name a peer message
// may carry.
#include <gtest/gtest.h>

#include "game_service_fixture.h"
#include "protocol/codepage.h"

namespace veld::server::testing {
namespace {

std::string record(std::uint16_t number, std::uint16_t gid, std::uint16_t black,
                   std::uint16_t white, char terms, char observers) {
    return wordToBytes(number) + wordToBytes(gid) + wordToBytes(black) + wordToBytes(white) +
           terms + observers;
}

std::vector<std::string> codes(const RecordingLink& link) {
    std::vector<std::string> out;
    for (const std::string& m : link.sent) out.push_back(m.substr(0, 2));
    return out;
}

using Lobby = GameServiceFixture;

TEST_F(Lobby, EmptyGameListFollowsThePlayerList) {
    const Joined a = join("alice", true);
    // The player's own marks come last.
    EXPECT_EQ(codes(*a.link), (std::vector<std::string>{"OK", "W3", "G2", "QM"}));
    EXPECT_EQ(a.link->with("G2").at(0), "G2");
}

TEST_F(Lobby, RunningGamesAndTheirTitlesFollowThePlayerList) {
    const Joined a = join("alice"), b = join("bob");
    const char ordinaryPublic = 0x05, teaching = 0x06;
    GameEntry* first = service_->lobby().games().start(a.uid, b.uid, ordinaryPublic);
    ASSERT_TRUE(first);
    first->observerCount = 300;  // sent capped at 255
    // A game may have the same player as black and white: this teaching room is started by bob
    // alone, and its record below carries bob's uid twice.
    GameEntry* room = service_->lobby().games().start(b.uid, b.uid, teaching);
    ASSERT_TRUE(room);
    ASSERT_TRUE(service_->lobby().games().setTitle(room->gid, u"名局"));

    // Carol joins after both games are running, so her join brings a G2 with both records and a
    // GM, both between the player list and her marks.
    const Joined c = join("carol", true);
    EXPECT_EQ(codes(*c.link), (std::vector<std::string>{"OK", "W3", "G2", "GM", "QM"}));
    // Records are numbered 1 and 2 in start order; the observer count of 300 goes out as the byte
    // 0xFF and the room's untouched count as 0.
    EXPECT_EQ(c.link->with("G2").at(0),
              "G2" + record(1, first->gid, a.uid, b.uid, ordinaryPublic, '\xFF') +
                  record(2, room->gid, b.uid, b.uid, teaching, 0));
    // Only the titled game is listed.
    EXPECT_EQ(c.link->with("GM").at(0),
              "GM" + wordToBytes(room->gid) + wordToBytes(4) + wideToUnits(u"名局"));
}

TEST_F(Lobby, GameChangesAndTitlesReachEveryPlayer) {
    const Joined a = join("alice"), b = join("bob"), c = join("carol");
    GameEntry* game = service_->lobby().games().start(a.uid, b.uid, 0x04);
    ASSERT_TRUE(game);
    // A 40-unit title is cut to kMaxGameTitleUnits; the GM length word of 60 expected below is
    // that cut title in bytes.
    ASSERT_TRUE(service_->lobby().games().setTitle(game->gid, std::u16string(40, u'棋')));
    EXPECT_EQ(game->title.size(), kMaxGameTitleUnits);
    for (const Joined* p : {&a, &b}) p->link->sent.clear();  // the later arrivals' "W1"

    // The three announcements are made in this order, and each player's link must then hold
    // exactly the matching G1, GM and GK messages in the same order.
    service_->lobby().announceGame(*game);
    service_->lobby().announceTitles(service_->lobby().gameList());
    service_->lobby().announceTitle(*game);
    // The same title goes out twice: GM carries it as UTF-16 units after a byte-length word, GK
    // after the gid and an "S" byte as Big5.
    const std::vector<std::string> expected{
        "G1" + record(game->number, game->gid, a.uid, b.uid, 0x04, 0),
        "GM" + wordToBytes(game->gid) + wordToBytes(60) + wideToUnits(game->title),
        "GK" + wordToBytes(game->gid) + "S" + wideToBig5(game->title),
    };
    for (const Joined* p : {&a, &b, &c})
        EXPECT_EQ(std::vector<std::string>(p->link->sent.begin(), p->link->sent.end()), expected);
}

// 7000 games give 70000 bytes of G2 records and 448000 bytes of GM entries (64 each for a 30-unit
// title), and the test asserts that each list needs more than one message.
TEST(GameList, LongListsAreSplitIntoWholeRecordsPerFrame) {
    GameRegistry registry;
    for (int i = 0; i < 7000; ++i) {
        GameEntry* g = registry.start(1, 2, 0x04);
        ASSERT_TRUE(g);
        g->title = u"a title of many units, thirty!";
    }
    std::vector<const GameEntry*> games;
    // Games are taken in the registry's own order, and the split lists must keep that order, which
    // the last-gid check below relies on.
    for (const auto& [gid, game] : registry.games()) games.push_back(&game);

    struct Case {
        const char* code;
        std::vector<std::string> messages;
        // The size of one record or entry; every message body must be a whole number of these.
        std::size_t partBytes;
        // Where the gid sits inside one record or entry.
        std::size_t gidOffset;
    };
    // A G2 record is 10 bytes with its gid after the list-number word; a GM entry is the gid word,
    // the length word and 60 title bytes, gid first.
    const Case cases[] = {
        {"G2", gameListMessages(games), 10, 2},
        {"GM", gameTitleListMessages(games), 4 + 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_GT(c.messages.size(), 1u);
        std::string parts;
        for (const std::string& m : c.messages) {
            EXPECT_LE(m.size(), kMaxMessageBytes);
            EXPECT_EQ(m.substr(0, 2), c.code);
            // A body that is not a whole number of records would mean a record was split across
            // two messages.
            EXPECT_EQ((m.size() - 2) % c.partBytes, 0u);
            parts += m.substr(2);
        }
        // The joined bodies hold exactly one record per game, so none was lost or doubled.
        EXPECT_EQ(parts.size(), games.size() * c.partBytes);
        // The last game is last: nothing was dropped or reordered at a frame boundary.
        EXPECT_EQ(bytesToWord(parts.substr(parts.size() - c.partBytes + c.gidOffset, 2)),
                  games.back()->gid);
    }
}

TEST(GameList, GidsAreNotReusedAtOnceAndNumbersWrapToOne) {
    GameRegistry registry;
    const std::uint16_t first = registry.start(1, 2, 0)->gid;
    ASSERT_TRUE(registry.end(first));
    // Ending the same gid a second time fails, since it is no longer running.
    EXPECT_FALSE(registry.end(first));
    EXPECT_NE(registry.start(1, 2, 0)->gid, first);
    // Starts one and two took numbers 1 and 2; this loop takes 3 to 9998, so the next start gets
    // 9999 and the one after wraps to 1, not 0.
    for (int i = 3; i < 9999; ++i) registry.start(1, 2, 0);
    EXPECT_EQ(registry.start(1, 2, 0)->number, 9999);
    EXPECT_EQ(registry.start(1, 2, 0)->number, 1);
    // The ended game's gid takes no title.
    EXPECT_FALSE(registry.setTitle(first, u"gone"));
}

TEST_F(Lobby, RankChangeIsStoredThenToldToEveryoneThePlayerIncluded) {
    const Joined a = join("alice"), b = join("bob");
    ASSERT_TRUE(service_->playerChanges().changeRank(a.uid, 126));
    // VV is the player's uid word and one rank byte; code 126 is the byte 0x7E.
    const std::string vv = "VV" + wordToBytes(a.uid) + "\x7E";
    EXPECT_EQ(a.link->with("VV"), std::vector{vv});
    EXPECT_EQ(b.link->with("VV"), std::vector{vv});
    EXPECT_EQ(storage_->findAccount("alice")->rankCode, 126);
    // The session's record changed too: a later arrival lists the new rank.
    const Joined c = join("carol", true);
    const std::string list = c.link->with("W3").at(0);
    EXPECT_EQ(bytesToWord(list.substr(2, 2)), a.uid);
    // In a W3 record the rank byte follows the uid (2 bytes), four zero bytes and the 10-byte
    // name, hence offset 2 + 16.
    EXPECT_EQ(list[2 + 16], '\x7E');

    // An unknown uid and codes below 0 or above 255 are all refused.
    for (const auto& [uid, code] : {std::pair{std::uint16_t{999}, 26}, {a.uid, 256}, {a.uid, -1}}) {
        EXPECT_FALSE(service_->playerChanges().changeRank(uid, code)) << uid << " " << code;
    }
    // The refused changes sent no VV and left the stored rank as it was.
    EXPECT_EQ(a.link->with("VV").size(), 1u);
    EXPECT_EQ(storage_->findAccount("alice")->rankCode, 126);
}

TEST_F(Lobby, AWillingnessIsStoredAndRelayedOnlyForTheSendersOwnRecord) {
    const Joined a = join("alice"), b = join("bob");
    // PC, then "3", the sender's own uid and one marker byte; this one is echoed to the sender as
    // well as to others.
    const std::string mine = "PC3" + wordToBytes(a.uid) + "X";
    a.handler->onBytes(packFrame(mine));
    EXPECT_EQ(a.link->with("PC"), std::vector{mine});
    EXPECT_EQ(b.link->with("PC"), std::vector{mine});
    EXPECT_EQ(storage_->findAccount("alice")->playWish, 'X');

    // In bob's name, an unknown marker, a cut message: nothing is stored or told.
    for (const std::string& refused :
         {"PC3" + wordToBytes(b.uid) + "%", "PC3" + wordToBytes(a.uid) + "Q",
          "PC3" + wordToBytes(a.uid)}) {
        a.handler->onBytes(packFrame(refused));
    }
    EXPECT_EQ(b.link->with("PC").size(), 1u);
    // Bob's stored wish is untouched by alice's attempt in his name and keeps the 'O' his fresh
    // account has.
    EXPECT_EQ(storage_->findAccount("bob")->playWish, 'O');
    EXPECT_EQ(storage_->findAccount("alice")->playWish, 'X');
}

TEST_F(Lobby, JoinListsTheStoredPlayerRecord) {
    const Joined a = join("alice", true, [](Account& acc) {
        acc.rankCode = 28;
        acc.playWish = '%';
        acc.pxCode = 0x3084B;
        acc.wins = 3;
        acc.losses = 1;
        acc.promotionIndex = -2;
        acc.ranking = 17;
    });
    const std::string list = a.link->with("W3").at(0);
    // The W3 record: uid, four zero bytes, the name padded to 10, rank byte 28 (0x1C), "N", the
    // wish, "N", pxCode as four bytes, wins and losses as words, then the byte 0x62, the word
    // 1028, the ranking 17 and a zero word.
    const std::string expected = wordToBytes(a.uid) + std::string(4, '\0') + padRight("alice", 10) +
                                 "\x1C" + "N" + "%" + "N" + longToBytes(0x3084B) + wordToBytes(3) +
                                 wordToBytes(1) + "\x62" + wordToBytes(1028) + wordToBytes(17) +
                                 wordToBytes(0);
    EXPECT_EQ(list, "W3" + expected);
}

// A game between black and white, watched by nobody yet; `asker` wants to observe it and
// `outsider` has nothing to do with it.
struct PermissionCase {
    const char* what;
    const char* from;      // who sends
    const char* to;        // addressee
    const char* inNameOf;  // sender field
    std::string body;      // after "OK" ("" = the game's gid)
    bool delivered;
};

TEST_F(Lobby, OnlyThePlayersOfAGameMayPassObservationPermissionInTheAskersName) {
    std::map<std::string, Joined> p;
    for (const char* name : {"black", "white", "asker", "outsider"}) p[name] = join(name);
    const GameEntry* game = service_->lobby().games().start(p["black"].uid, p["white"].uid, 0x04);
    ASSERT_TRUE(game);
    const std::string gid = wordToBytes(game->gid);

    const PermissionCase cases[] = {
        {"black asks white for the asker", "black", "white", "asker", gid, true},
        {"white grants the asker", "white", "asker", "asker", gid, true},
        {"the asker asks black himself, naming white", "asker", "black", "asker",
         gid + wordToBytes(p["white"].uid), true},
        {"an outsider asks in the asker's name", "outsider", "white", "asker", gid, false},
        {"an outsider grants in the asker's name", "outsider", "asker", "asker", gid, false},
        {"black passes it on to a third player", "black", "outsider", "asker", gid, false},
        {"black names a further player to ask", "black", "white", "asker",
         gid + wordToBytes(p["outsider"].uid), false},
        {"black names a game that does not run", "black", "white", "asker", wordToBytes(999),
         false},
    };
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // PP carries the addressee's uid, the uid of the one in whose name it is sent, the
        // sub-code, then the body.
        const std::string message =
            "PP" + wordToBytes(p[c.to].uid) + wordToBytes(p[c.inNameOf].uid) + "OK" + c.body;
        p[c.from].handler->onBytes(packFrame(message));
        const auto got = p[c.to].link->with("PP");
        // A delivered message reaches the addressee unchanged; a refused one reaches nobody there.
        EXPECT_EQ(got, c.delivered ? std::vector{message} : std::vector<std::string>{});
        // Clearing after each case keeps one case's delivery from showing in the next.
        p[c.to].link->sent.clear();
    }
    // Any other sub-code in another's name stays refused, even from a player of the game.
    p["black"].handler->onBytes(
        packFrame("PP" + wordToBytes(p["white"].uid) + wordToBytes(p["asker"].uid) + "FM" + gid));
    EXPECT_TRUE(p["white"].link->with("PP").empty());
    EXPECT_TRUE(p["black"].link->isOpen()) << "a refused relay is dropped, not punished";
}

}  // namespace
}  // namespace veld::server::testing
