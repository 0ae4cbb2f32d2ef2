// Players asking the game server about stored games and players: records by pages, results per
// opponent and the games against one, a game's record for each use, a player's information on
// line or not, the connection log with its privilege rule, the marks, and frames no client
// sends.
#include <gtest/gtest.h>

#include "game_service_fixture.h"
#include "protocol/datetime.h"
#include "server/game/records.h"
#include "wire/messages/join.h"
#include "wire/messages/player_info.h"
#include "wire/messages/records.h"

namespace veld::server::testing {
namespace {

// Packs the message into a frame and hands it to the player's handler as bytes read from his
// connection.
void send(const auto& joined, const std::string& message) {
    joined.handler->onBytes(packFrame(message));
}

// The same helpers serve both fixtures: the default one and the one with a manual scheduler for
// timed tests.
template <class Fixture>
class RecordsServiceBase : public Fixture {
  protected:
    // Returns the existing id when the name is taken, so play can name players who already joined.
    // The rank applies only when the account is new.
    std::int64_t account(const std::string& name, int rankCode = kUnratedRankCode) {
        if (const auto found = this->storage_->findAccount(name)) return found->id;
        Account a;
        a.name = name;
        a.rankCode = rankCode;
        return this->storage_->createAccount(a)->id;
    }

    // Stores a game with black at rank 110 and white at 127 whatever the accounts hold, and a
    // record naming both players, so replies can be checked against these values.
    std::uint32_t play(const std::string& black, const std::string& white, std::string result,
                       std::int64_t endedAt) {
        FinishedGame g;
        g.blackId = account(black);
        g.whiteId = account(white);
        g.blackName = black;
        g.whiteName = white;
        g.blackRank = 110;
        g.whiteRank = 127;
        g.result = std::move(result);
        g.record = "(;GM[1]PB[";
        g.record += black;
        g.record += "]PW[";
        g.record += white;
        g.record += "];B[pd])";
        g.endedAt = endedAt;
        return this->storage_->storeFinishedGame(g)->key;
    }

    // The player leaves, and joins again from the address he logged in from; the link keeps
    // what the join brought.
    auto leaveAndRejoin(const auto& before, const std::string& name) {
        // The link is closed and the handler told, in that order, so the server sees the leave
        // before the new connection joins.
        before.link->close();
        before.handler->onClosed();
        // The copy keeps the rest of the joined player's data; only the link and the handler are
        // replaced.
        auto j = before;
        j.link = std::make_shared<RecordingLink>(before.link->address());
        j.handler = this->service_->open(j.link);
        j.handler->onBytes(packFrame(wire::JoinRequest{name, 1028, 'A'}.encode()));
        const auto ok = j.link->with("OK");
        // The rejoin counts only when the third character of the OK frame is '0'.
        EXPECT_TRUE(!ok.empty() && ok[0][2] == '0') << name << " was not joined again";
        return j;
    }

    // The one message with this code the player got since the last call, taken out.
    template <class Message>
    std::optional<Message> reply(const auto& joined, std::string_view code) {
        // Takes the matching messages, then clears everything sent so the next reply starts from
        // nothing. More than one match fails the test; no match gives an empty result.
        const auto found = joined.link->with(code);
        joined.link->sent.clear();
        EXPECT_LE(found.size(), 1u) << code;
        if (found.size() != 1) return std::nullopt;
        return Message::tryDecode(found[0]);
    }
};

using RecordsService = RecordsServiceBase<GameServiceFixture>;
using TimedRecordsService = RecordsServiceBase<BasicGameServiceFixture<ManualScheduler>>;

TEST_F(RecordsService, RecordsByPagesNewestFirstWithBlackWhereTheClientLooksForIt) {
    // kim only asks; the records belong to lee.
    const auto kim = join("kim");
    account("lee", 127);
    // 49 games ending at 1000 to 1048, plus the four below, make 53. At 41 bytes each, that is the
    // totalBytes expected.
    for (int i = 0; i < 49; ++i) play("lee", "ito", "B+R", 1000 + i);
    const std::uint32_t lost = play("lee", "ito", "W+R", 2000);
    const std::uint32_t judged = play("lee", "ito", "E+R", 2001);
    const std::uint32_t open = play("ito", "lee", "", 2002);
    const std::uint32_t oldest = play("ito", "lee", "B+S", 10);

    // Pages start at 1. Page 1 holds the 50 newest: open (2002), judged (2001), lost (2000) and 47
    // of the 49 early games.
    send(kim, wire::RecordsRequest{1, "lee"}.encode());
    const auto first = reply<wire::RecordsPage>(kim, "QJ");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->totalBytes, 53u * 41);
    EXPECT_EQ(first->perPage, 50);
    EXPECT_EQ(first->page, 1u);
    EXPECT_EQ(first->recordLength, 41);
    EXPECT_EQ(first->owner, "lee       ");
    ASSERT_EQ(first->rows.size(), 50u);
    // The first name is black for "B" and "E" results, white otherwise; ranks go with names.
    struct Row {
        std::uint32_t key;
        const char *firstName, *secondName;
        std::uint8_t firstRank;
        const char* result;
    };
    // open has black ito, white lee and an empty result, so white lee comes first with his 127.
    // judged is E+R, so black lee comes first with 110. lost is W+R, so white ito comes first with
    // 127. An empty result is sent as 7 spaces.
    const Row expected[] = {{open, "lee       ", "ito       ", 127, "       "},
                            {judged, "lee       ", "ito       ", 110, "E+R    "},
                            {lost, "ito       ", "lee       ", 127, "W+R    "}};
    for (std::size_t i = 0; i < 3; ++i) {
        const wire::GameRow& row = first->rows[i];
        EXPECT_EQ(row.key, expected[i].key) << i;
        EXPECT_EQ(row.firstName, expected[i].firstName) << i;
        EXPECT_EQ(row.secondName, expected[i].secondName) << i;
        EXPECT_EQ(row.firstRank, expected[i].firstRank) << i;
        EXPECT_EQ(row.result, expected[i].result) << i;
    }
    // Times go out converted by fromUnixSeconds, not as Unix seconds.
    EXPECT_EQ(first->rows[0].endedAt, fromUnixSeconds(2002));

    // Page 2 holds the last three: the games ended at 1001 and 1000, then oldest at 10.
    send(kim, wire::RecordsRequest{2, "lee"}.encode());
    const auto second = reply<wire::RecordsPage>(kim, "QJ");
    ASSERT_TRUE(second && second->rows.size() == 3);
    EXPECT_EQ(second->rows[2].key, oldest);
    EXPECT_EQ(second->page, 2u);
    // Page 3 lies past the end, page 0 comes before the first, and the third is the largest 32-bit
    // value. Each of them still gets a page with no rows and the full total.
    for (const std::uint32_t past : {3u, 0u, 0xFFFFFFFFu}) {
        send(kim, wire::RecordsRequest{past, "lee"}.encode());
        const auto empty = reply<wire::RecordsPage>(kim, "QJ");
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->rows.empty()) << past;
        EXPECT_EQ(empty->totalBytes, 53u * 41);
    }

    // An unknown owner still gets a page, with a zero total and the name padded to 10.
    send(kim, wire::RecordsRequest{1, "nobody"}.encode());
    const auto none = reply<wire::RecordsPage>(kim, "QJ");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->totalBytes, 0u);
    EXPECT_EQ(none->owner, "nobody    ");
    EXPECT_TRUE(none->rows.empty());
}

TEST_F(RecordsService, ResultsPerOpponentAndTheGamesAgainstOne) {
    const auto kim = join("kim");
    account("lee", 127);
    account("ito", 112);
    // With lee, kim wins the games ending at 1 and 4, loses at 2, and the game at 3 waits for
    // judgement. ito's B+S is kim's only game with ito.
    play("kim", "lee", "B+R", 1);
    play("lee", "kim", "B+2.5", 2);
    const std::uint32_t judged = play("kim", "lee", "E+R", 3);
    const std::uint32_t won = play("lee", "kim", "W+T", 4);
    play("ito", "kim", "B+S", 5);  // adjourned: ito is no opponent yet
    // This is set after the games, so the rates show lee's current rank 128.
    storage_->setRankCode(account("lee"), 128);

    send(kim, wire::WinRateRequest{"kim"}.encode());
    const auto rates = reply<wire::WinRates>(kim, "QY");
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates->name, "kim       ");
    // E+R and the adjourned game drop out, so lee is the one opponent, with two wins and one loss
    // for kim.
    EXPECT_EQ(rates->opponents, (std::vector<wire::OpponentRow>{{"lee       ", 128, 2, 1}}));

    // The opponent comes as the client shows him: unpadded, or with spaces it left.
    for (const char* shown : {"lee", "lee  "}) {
        send(kim, wire::OpponentGamesRequest{"kim", shown}.encode());
        const auto games = reply<wire::OpponentGames>(kim, "QZ");
        ASSERT_TRUE(games) << shown;
        EXPECT_EQ(games->opponent, "lee       ");
        // All four games with lee, decided or not, newest end first: won (4), judged (3), then
        // B+2.5 (2) and B+R (1).
        ASSERT_EQ(games->games.size(), 4u);
        EXPECT_EQ(games->games[0].key, won);
        EXPECT_EQ(games->games[0].firstName, "kim       ") << "white first for W+";
        // Here only "B" puts black first: a game handed to judgement lists white first.
        EXPECT_EQ(games->games[1].key, judged);
        EXPECT_EQ(games->games[1].firstName, "lee       ");
        // kim played black at rank 110, so with white listed first, black's rank is the second.
        EXPECT_EQ(games->games[1].secondRank, 110);
        EXPECT_EQ(games->games[2].firstName, "lee       ") << "black first for B+";
    }

    // An unknown opponent or player gets an empty reply rather than none.
    send(kim, wire::OpponentGamesRequest{"kim", "nobody"}.encode());
    const auto none = reply<wire::OpponentGames>(kim, "QZ");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->games.empty());
    send(kim, wire::WinRateRequest{"nobody"}.encode());
    const auto noRates = reply<wire::WinRates>(kim, "QY");
    ASSERT_TRUE(noRates);
    EXPECT_TRUE(noRates->opponents.empty());
}

TEST_F(RecordsService, AStoredRecordForEachUseAndNothingForAnUnknownKey) {
    const auto kim = join("kim");
    const std::uint32_t key = play("kim", "lee", "B+R", 1);
    const std::string sgf = "(;GM[1]PB[kim]PW[lee];B[pd])";
    // Every use returns the same record. The move number sent, 37, is echoed only for MarkedMove;
    // the other uses get 0.
    for (const wire::RecordUse use : {wire::RecordUse::RecordsPage, wire::RecordUse::Judgement,
                                      wire::RecordUse::OpponentGame, wire::RecordUse::MarkedMove}) {
        send(kim, wire::RecordRequest{use, key, 37}.encode());
        const auto record = reply<wire::RecordReply>(kim, "NR");
        ASSERT_TRUE(record) << static_cast<char>(use);
        const std::uint16_t move = use == wire::RecordUse::MarkedMove ? 37 : 0;
        EXPECT_EQ(*record, (wire::RecordReply{use, key, move, sgf}));
    }
    // No game has key + 1, so nothing is sent back.
    send(kim, wire::RecordRequest{wire::RecordUse::RecordsPage, key + 1, 0}.encode());
    EXPECT_TRUE(kim.link->sent.empty());
}

TEST_F(RecordsService, InformationOfAPlayerOffLine) {
    const auto kim = join("kim");
    const std::int64_t id = account("lee", 128);
    // The account is read back so that updateAccount writes its stored fields together with the
    // changed counts.
    Account lee = *storage_->findAccount("lee");
    lee.wins = 12;
    lee.losses = 7;
    lee.promotionIndex = -3;
    lee.ranking = 40;
    ASSERT_TRUE(storage_->updateAccount(lee));
    // Two sessions of 600 and 60 seconds give loginCount 2, onlineSeconds 660, and the second join
    // as the last login.
    ASSERT_TRUE(storage_->recordJoin(id, 1765000000));
    ASSERT_TRUE(storage_->recordLeave(id, 1765000600, 600));
    ASSERT_TRUE(storage_->recordJoin(id, 1765100000));
    ASSERT_TRUE(storage_->recordLeave(id, 1765100060, 60));

    send(kim, wire::InfoRequest{"lee"}.encode());
    const auto info = reply<wire::PlayerInfo>(kim, "QI");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "lee       ");
    EXPECT_EQ(info->loginCount, 2u);
    EXPECT_EQ(info->onlineSeconds, 660u);
    EXPECT_EQ(info->lastLoginAt, fromUnixSeconds(1765100000));
    EXPECT_EQ(info->registeredOn, fromUnixSeconds(storage_->playerActivity(id)->registeredAt));
    EXPECT_EQ(info->wins, 12u);
    EXPECT_EQ(info->losses, 7u);
    EXPECT_EQ(info->promotionIndex, -3);
    EXPECT_EQ(info->ranking, 40);
    EXPECT_EQ(info->rankCode, 128);
    EXPECT_EQ(info->text, "");

    // An unknown name gets no reply at all.
    send(kim, wire::InfoRequest{"nobody"}.encode());
    EXPECT_TRUE(kim.link->sent.empty());
}

TEST_F(TimedRecordsService, JoinsAndLeavesAreLoggedAndOnlyModeratorsReadOthersLogs) {
    auto kim = join("kim");
    // The manual scheduler moves the server's clock, so the session lasts exactly 90 seconds.
    scheduler_.advance(std::chrono::seconds(90));
    kim = leaveAndRejoin(kim, "kim");
    // The rejoin's messages are dropped, so only the log reply is looked for.
    kim.link->sent.clear();
    const std::int64_t id = storage_->findAccount("kim")->id;
    EXPECT_EQ(storage_->playerActivity(id)->onlineSeconds, 90);
    EXPECT_EQ(storage_->playerActivity(id)->loginCount, 2);
    EXPECT_GT(storage_->playerActivity(id)->lastLoginAt, 0);

    send(kim, wire::ConnectionLogRequest{"kim"}.encode());
    const auto own = reply<wire::ConnectionLog>(kim, "QD");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->name, "kim       ");
    // The first join, its leave and this join, oldest first.
    ASSERT_EQ(own->events.size(), 3u);
    EXPECT_EQ(own->events[0].kind, 'I');
    EXPECT_EQ(own->events[1].kind, 'O');
    EXPECT_EQ(own->events[2].kind, 'I');
    EXPECT_GT(own->events[2].at, 40000.0) << "a date of this century";

    // lee joins with the default privilege, so his request for kim's log gets no answer.
    const auto lee = join("lee");
    send(lee, wire::ConnectionLogRequest{"kim"}.encode());
    EXPECT_TRUE(lee.link->sent.empty()) << "privilege 9 reads only his own log";
    // The callback raises the account's privilege to 10 before the join.
    const auto moderator = join("mod", false, [](Account& a) { a.privilege = 10; });
    send(moderator, wire::ConnectionLogRequest{"kim"}.encode());
    const auto other = reply<wire::ConnectionLog>(moderator, "QD");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->events.size(), 3u);
    // Even a moderator gets no reply for an unknown name.
    send(moderator, wire::ConnectionLogRequest{"nobody"}.encode());
    EXPECT_TRUE(moderator.link->sent.empty());
}

TEST_F(TimedRecordsService, TheLatestEntriesOfALongLogOldestFirst) {
    // 150 sessions are stored before kim joins, giving 300 entries from 1000 to 1299; the join
    // then adds one more.
    const std::int64_t id = account("kim");
    for (int i = 0; i < 150; ++i) {
        ASSERT_TRUE(storage_->recordJoin(id, 1000 + 2 * i));
        ASSERT_TRUE(storage_->recordLeave(id, 1001 + 2 * i, 1));
    }
    const auto kim = join("kim");
    send(kim, wire::ConnectionLogRequest{"kim"}.encode());
    const auto log = reply<wire::ConnectionLog>(kim, "QD");
    ASSERT_TRUE(log);
    ASSERT_EQ(log->events.size(), kConnectionLogEntries);
    // The reply keeps the latest entries oldest first. It starts at the leave at 1101 (i = 50),
    // which gives 199 stored entries plus this join.
    EXPECT_EQ(log->events.front().at, fromUnixSeconds(1101));
    EXPECT_EQ(log->events.front().kind, 'O');
    EXPECT_EQ(log->events.back().kind, 'I') << "this join";
}

TEST(KeptMarks, WholeEntriesUpTo1000) {
    // Marks are kept as whole 8-byte entries, 1000 at most: 20 bytes keep 2 entries (16 bytes), 7
    // bytes keep none, and 8013 bytes keep 1000 entries (8000 bytes).
    EXPECT_EQ(keptMarks(std::string(20, 'x')).size(), 16u);
    EXPECT_EQ(keptMarks(std::string(7, 'x')).size(), 0u);
    EXPECT_EQ(keptMarks(std::string(8000, 'x')).size(), 8000u);
    EXPECT_EQ(keptMarks(std::string(8013, 'x')).size(), 8000u);
}

TEST_F(RecordsService, MarksAreStoredByTheirOwnerAskedForByOthersAndPushedAtJoin) {
    auto kim = join("kim", true);
    // kim has no marks yet, so the frame pushed at his join carries only his padded name.
    const auto pushed = kim.link->with("QM");
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0], "QMkim       ") << "his marks, none yet";
    const auto codes = [&] {
        std::vector<std::string> c;
        for (const std::string& m : kim.link->sent) c.push_back(m.substr(0, 2));
        return c;
    }();
    // The push comes after the W3 player list in the order sent.
    EXPECT_GT(std::find(codes.begin(), codes.end(), "QM"),
              std::find(codes.begin(), codes.end(), "W3"));
    kim.link->sent.clear();

    const std::string marks = wire::encodeMarks({{7, 18, 3}, {9, 120, 57}});
    // The 4-byte tail is not a whole entry and is dropped, as keptMarks does. Storing his own
    // marks gets the owner no reply.
    send(kim, wire::MarksMessage{"kim", marks + "tail"}.encode());
    EXPECT_TRUE(kim.link->sent.empty()) << "a store is not answered";
    const std::int64_t id = storage_->findAccount("kim")->id;
    EXPECT_EQ(storage_->marks(id), marks);

    const auto lee = join("lee");
    // An empty body under another player's name is a question: lee gets kim's stored marks, with
    // the name padded.
    send(lee, wire::MarksMessage{"kim", ""}.encode());
    const auto asked = reply<wire::MarksMessage>(lee, "QM");
    ASSERT_TRUE(asked);
    EXPECT_EQ(*asked, (wire::MarksMessage{"kim       ", marks}));
    send(lee, wire::MarksMessage{"lee", ""}.encode());  // his own, emptied: no reply
    send(lee, wire::MarksMessage{"nobody", ""}.encode());
    EXPECT_TRUE(lee.link->sent.empty());
    // Nobody writes another player's marks.
    send(lee, wire::MarksMessage{"kim", wire::encodeMarks({{1, 1, 1}})}.encode());
    // kim's marks are unchanged.
    EXPECT_EQ(storage_->marks(id), marks);

    // On rejoin the stored marks are pushed with the padded name.
    kim = leaveAndRejoin(kim, "kim");
    EXPECT_EQ(kim.link->with("QM"), std::vector<std::string>{std::string("QMkim       ") + marks});

    // The bare form names the own account: it empties the list.
    send(kim, "QMkim       ");
    EXPECT_EQ(storage_->marks(id), "");
    // 9000 bytes are cut to the 8000 kept.
    send(kim, wire::MarksMessage{"kim", std::string(9000, '\x01')}.encode());
    EXPECT_EQ(storage_->marks(id).size(), 8000u);
}

TEST_F(RecordsService, FramesNoClientSendsAreDroppedAndTheConnectionGoesOn) {
    const auto kim = join("kim");
    const std::uint32_t key = play("kim", "lee", "B+R", 1);
    // The key as bytes, for the NR frames built by hand.
    const std::string k = longToBytes(key);
    // Frames that are cut short, carry extra bytes, use an unknown letter, or give names not
    // padded to 10; none of them gets a reply.
    const std::string frames[] = {
        "QJ",
        "QJA",
        std::string("QJA") + std::string(3, '\0'),
        std::string("QJA") + longToBytes(1) + "lee",
        std::string("QJB") + longToBytes(1) + "kim       ",
        "QY",
        "QYkim",
        "QYkim       extra",
        "QZ",
        "QZkim",
        "NR",
        std::string("NRA") + k,
        std::string("NRX") + k,
        std::string("NRB") + k.substr(0, 3),
        std::string("NRE") + k + "\x01",
        "QI",
        "QIkim       x",
        std::string("QI") + std::string(10, '\0'),
        "QD",
        "QDkim",
        "QM",
        "QMkim",
        std::string("QM") + std::string(10, '\xFF'),
    };
    // The link is cleared after each frame, so a reply to one frame cannot show up in another
    // frame's check.
    for (const std::string& f : frames) {
        send(kim, f);
        EXPECT_TRUE(kim.link->sent.empty()) << f;
        kim.link->sent.clear();
    }
    // After all of them the link is still open and a valid request is still answered.
    ASSERT_TRUE(kim.link->isOpen());
    send(kim, wire::RecordRequest{wire::RecordUse::RecordsPage, key, 0}.encode());
    EXPECT_EQ(kim.link->with("NR").size(), 1u);
}

}  // namespace
}  // namespace veld::server::testing
