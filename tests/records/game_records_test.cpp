// The records and win-rate pages against a joined client (abc): the rows of a records page with
// their black and white sides and images, pages, the kept first pages and when the server is
// asked again, the records of stored games fetched once by key, the opponents of an analysis with
// their rates and sorting, and the games against one opponent.
#include "records/game_records.h"

#include <gtest/gtest.h>

#include <map>

#include "client/lobby_harness.h"
#include "protocol/codepage.h"
#include "protocol/datetime.h"
#include "protocol/frame.h"

namespace veld {
namespace {

using testing::LobbyHarness;

class FakeRecordsPort : public GameRecordsPort {
  public:
    void showRecordRows(const std::vector<GameRecordRow>& rows) override {
        records = rows;
        ++recordShows;
    }
    void setRecordsStatus(std::u16string_view text) override { status = text; }
    void setPageButtons(bool p, bool n) override { previous = p, next = n; }
    void showOpponents(const std::vector<OpponentRowCells>& rows) override { opponents = rows; }
    void showOpponentGames(const std::vector<GameRecordRow>& rows) override { games = rows; }

    std::vector<GameRecordRow> records;
    int recordShows = 0;
    std::u16string status = u"-";
    bool previous = false, next = false;
    std::vector<OpponentRowCells> opponents;
    std::vector<GameRecordRow> games;
};

// 2024-05-01 10:20:30.
constexpr DateTime kEnded = 45413.430902777778;

wire::GameRow game(std::uint32_t key, std::string first, std::string second, std::string result,
                   std::uint8_t firstRank = 26, std::uint8_t secondRank = 25) {
    return {key,    std::move(first), std::move(second), std::move(result),
            kEnded, firstRank,        secondRank};
}

struct GameRecordsTest : ::testing::Test, LobbyHarness {
    FakeRecordsPort pages;
    GameRecords records{client, dialogs, shell};
    // The records opened, with the room each went to.
    std::vector<std::pair<std::string, Room>> opened;

    GameRecordsTest() {
        joinServer();
        receive(Link::Game, "W3" + me().record());
        records.attach(&pages);
        records.setRecordOpener([this](std::string_view text, Room room) -> GoBrowser* {
            opened.emplace_back(std::string(text), room);
            return nullptr;
        });
        net.clearSent();
        shell.shownPages.clear();
    }

    std::string sent() const { return net.sent(Link::Game); }
    static std::string framed(const std::string& message) { return packFrame(message); }

    void receivePage(std::string owner, std::vector<wire::GameRow> rows, std::uint32_t page = 1,
                     std::uint32_t total = 41 * 25, std::uint16_t perPage = 10) {
        wire::RecordsPage p;
        p.totalBytes = total;
        p.perPage = perPage;
        p.page = page;
        p.owner = std::move(owner);
        p.rows = std::move(rows);
        receive(Link::Game, p.encode());
    }
    void receiveRates(std::string name, std::vector<wire::OpponentRow> opponents) {
        receive(Link::Game, wire::WinRates{std::move(name), std::move(opponents)}.encode());
    }
    std::vector<std::u16string> column(const std::vector<GameRecordRow>& rows, int c) const {
        std::vector<std::u16string> cells;
        for (const auto& row : rows) cells.push_back(row.cell(c));
        return cells;
    }
    std::vector<std::u16string> opponentColumn(int c) const {
        std::vector<std::u16string> cells;
        for (const auto& row : pages.opponents) cells.push_back(row.cell(c));
        return cells;
    }
};

TEST_F(GameRecordsTest, APageListsEachGameWithItsBlackSideAndImage) {
    receivePage("abc", {
                           game(101, "abc", "kim", "W+R", 26, 50),  // white won: kim was black
                           game(102, "kim", "abc", "B+S"),          // adjourned
                           game(103, "lee", "abc", "E+R"),          // sent to judgement
                           game(104, "kim", "abc", "B+3.5"),
                       });
    const auto& rows = pages.records;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(column(rows, 0), (std::vector<std::u16string>{u"101", u"102", u"103", u"104"}));
    EXPECT_EQ(column(rows, 1), (std::vector<std::u16string>{u"kim", u"kim", u"lee", u"kim"}));
    EXPECT_EQ(column(rows, 3), (std::vector<std::u16string>{u"abc", u"abc", u"abc", u"abc"}));
    // Ranks follow their names; a player never rated reads "NR".
    EXPECT_EQ(rows[0].cell(2), u"NR");
    EXPECT_EQ(rows[0].cell(4), u"1d");
    EXPECT_EQ(rows[0].cell(5), u"白中盤勝");
    EXPECT_EQ(rows[3].cell(5), u"黑3.5目勝");
    EXPECT_EQ(rows[0].cell(6), u"2024-05-01  10:20:30");
    std::vector<int> images;
    for (const auto& row : rows) images.push_back(row.image);
    EXPECT_EQ(images, (std::vector<int>{3, 2, 1, 4}));
    EXPECT_EQ(rows[1].blackName, "kim");
    EXPECT_EQ(rows[1].resultCode, "B+S");

    EXPECT_EQ(pages.status, u"25筆資料  總計3頁  目前是第1頁");
    EXPECT_FALSE(pages.previous);
    EXPECT_TRUE(pages.next);
    EXPECT_TRUE(shell.pageVisible[Page::GameRecords]);
    EXPECT_EQ(shell.shownPages.back(), Page::GameRecords);
    EXPECT_EQ(records.recordList().pageCount, 3);

    // A server that gives no page size has everything on one page.
    receivePage("abc", {game(101, "abc", "kim", "W+R")}, 1, 41 * 25, 0);
    EXPECT_EQ(pages.status, u"25筆資料  總計1頁  目前是第1頁");
    EXPECT_FALSE(pages.next);
}

TEST_F(GameRecordsTest, AListWithoutOwnerOrWithoutRows) {
    wire::OwnerlessRecords list;
    list.recordLength = 50;  // longer records: the bytes after the first 41 are not read
    list.rows = {game(1, "kim", "lee", "B+R"), game(2, "kim", "lee", "W+T")};
    receive(Link::Game, list.encode());
    ASSERT_EQ(pages.records.size(), 2u);
    EXPECT_EQ(pages.records[0].image, 3);
    EXPECT_EQ(pages.records[1].image, 4);
    EXPECT_EQ(pages.records[1].cell(1), u"lee");
    EXPECT_EQ(pages.status, u"");
    EXPECT_FALSE(pages.next);

    shell.shownPages.clear();
    receivePage("kim", {}, 1, 0);
    EXPECT_TRUE(pages.records.empty());
    EXPECT_EQ(warnings(), std::vector<std::u16string>{u"kim目前沒有對局記錄！"});
    EXPECT_TRUE(shell.shownPages.empty());
}

TEST_F(GameRecordsTest, AnotherPlayersRecordsAreAskedOnceButOwnOnesAgainAfterAGameOfMine) {
    records.showRecords("kim");
    EXPECT_EQ(sent(), framed(wire::RecordsRequest{1, "kim       "}.encode()));
    receivePage("kim", {game(7, "kim", "lee", "B+R")});
    receivePage("abc", {game(8, "abc", "lee", "B+R")});
    net.clearSent();

    records.showRecords("kim");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(pages.records[0].key, 7u);
    // Even after one of my games ended, other players' records are kept.
    client.setRecordsStale(true);
    records.showRecords("kim");
    EXPECT_EQ(sent(), "");

    records.recordsOfMine();
    EXPECT_EQ(sent(), framed(wire::RecordsRequest{1, "abc       "}.encode()));
    EXPECT_FALSE(client.recordsStale());
    net.clearSent();
    receivePage("abc", {game(9, "abc", "lee", "B+R")});
    records.recordsOfMine();
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(pages.records[0].key, 9u);
}

TEST_F(GameRecordsTest, TheWaysOfNamingAPlayer) {
    records.recordsOfTyped(u"  ");
    EXPECT_EQ(sent(), "");
    records.recordsOfTyped(u"kim");
    EXPECT_EQ(sent(), framed(wire::RecordsRequest{1, "kim       "}.encode()));
    net.clearSent();

    // The selected player of the list (the own row, selected on arrival).
    ASSERT_TRUE(players().list().selectedUser());
    records.recordsOfSelected();
    EXPECT_EQ(sent(), framed(wire::RecordsRequest{1, "abc       "}.encode()));
    net.clearSent();

    // A name asked for.
    port.inputAnswer = u"lee";
    records.winRatesOfAsked();
    EXPECT_EQ(sent(), framed(wire::WinRateRequest{"lee       "}.encode()));
    net.clearSent();
    port.inputAnswer.reset();
    records.recordsOfAsked();
    EXPECT_EQ(sent(), "");
}

TEST_F(GameRecordsTest, OtherPagesOfThePlayerShown) {
    receivePage("lee", {game(1, "x", "y", "B+R")}, 2);  // before any first page: ignored
    EXPECT_EQ(pages.recordShows, 0);

    receivePage("kim", {game(1, "kim", "lee", "B+R")});
    records.previousPage();
    EXPECT_EQ(sent(), "");
    records.nextPage();
    EXPECT_EQ(sent(), framed(wire::RecordsRequest{2, "kim       "}.encode()));

    receivePage("lee", {game(5, "x", "y", "B+R")}, 2);  // another player's: ignored
    EXPECT_EQ(pages.records[0].key, 1u);
    receivePage("kim", {game(11, "kim", "lee", "W+R")}, 2);
    EXPECT_EQ(pages.records[0].key, 11u);
    EXPECT_EQ(pages.status, u"25筆資料  總計3頁  目前是第2頁");
    EXPECT_TRUE(pages.previous);
    EXPECT_TRUE(pages.next);
    EXPECT_EQ(records.recordList().pages.size(), 2u);

    // The kept first page is still the first page.
    net.clearSent();
    records.showRecords("kim");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(pages.records[0].key, 1u);
}

TEST_F(GameRecordsTest, AStoredGameIsFetchedOnceAndGoesWhereItsListSays) {
    receivePage("kim", {game(0x01020304, "kim", "lee", "B+R")});
    // Only while the records page is in front.
    records.openRecordRow(0);
    EXPECT_EQ(sent(), "");
    shell.activePage = Page::GameRecords;
    records.openRecordRow(0);
    EXPECT_EQ(sent(),
              framed(wire::RecordRequest{wire::RecordUse::RecordsPage, 0x01020304, 0}.encode()));
    receive(Link::Game,
            wire::RecordReply{wire::RecordUse::RecordsPage, 0x01020304, 0, "(;SZ[19])"}.encode());
    net.clearSent();
    records.openRecordRow(0);
    EXPECT_EQ(sent(), "");
    using Opened = std::pair<std::string, Room>;
    EXPECT_EQ(opened, (std::vector<Opened>{{"(;SZ[19])", Room::GameRecords},
                                           {"(;SZ[19])", Room::GameRecords}}));

    // The judgement list's double click; the same game now comes from the kept records.
    opened.clear();
    records.openJudgedGame(0x01020304);
    EXPECT_TRUE(opened.empty());
    shell.activePage = Page::Rulings;
    records.openJudgedGame(0x01020304);
    records.openJudgedGame(77);
    EXPECT_EQ(sent(), framed(wire::RecordRequest{wire::RecordUse::Judgement, 77, 0}.encode()));
    receive(Link::Game, wire::RecordReply{wire::RecordUse::Judgement, 77, 0, "(;B[aa])"}.encode());
    EXPECT_EQ(opened, (std::vector<Opened>{{"(;SZ[19])", Room::Study}, {"(;B[aa])", Room::Study}}));

    // A mark: the position goes to the marks page's listener.
    std::vector<std::tuple<std::uint32_t, std::uint16_t, std::string>> marks;
    records.setMarkedMoveListener([&](std::uint32_t key, std::uint16_t move, std::string_view s) {
        marks.emplace_back(key, move, std::string(s));
    });
    net.clearSent();
    records.openMarkedMove(90, 12);
    EXPECT_EQ(sent(), framed(wire::RecordRequest{wire::RecordUse::MarkedMove, 90, 12}.encode()));
    receive(Link::Game,
            wire::RecordReply{wire::RecordUse::MarkedMove, 90, 12, "(;W[bb])"}.encode());
    net.clearSent();
    records.openMarkedMove(90, 30);
    EXPECT_EQ(sent(), "");
    using Mark = std::tuple<std::uint32_t, std::uint16_t, std::string>;
    EXPECT_EQ(marks, (std::vector<Mark>{{90, 12, "(;W[bb])"}, {90, 30, "(;W[bb])"}}));
    EXPECT_EQ(records.findindexsgf(90), "(;W[bb])");

    // Cut-off replies change nothing.
    receive(Link::Game, std::string("NRB\x01", 4));
    receive(Link::Game, std::string("NRE\x00\x00\x00\x05\x01", 8));
    EXPECT_EQ(records.findindexsgf(5), "");
}

TEST_F(GameRecordsTest, OpponentsAreListedByRateThenWins) {
    receiveRates("abc", {{"kim", 26, 2, 1},
                         {"lee", 25, 0, 0},
                         {"park", 30, 3, 0},
                         {"ann", 20, 4, 2},
                         {"bob", 27, 0, 5}});
    EXPECT_EQ(records.analysedName(), "abc       ");
    EXPECT_TRUE(shell.pageVisible[Page::WinRate]);
    EXPECT_EQ(shell.shownPages.back(), Page::WinRate);
    // Equal rates and wins stay in the order received.
    EXPECT_EQ(opponentColumn(1),
              (std::vector<std::u16string>{u"park", u"ann", u"kim", u"lee", u"bob"}));
    EXPECT_EQ(opponentColumn(5), (std::vector<std::u16string>{u"100", u"66", u"66", u"0", u"0"}));
    EXPECT_EQ(opponentColumn(0)[1], u"00002");
    EXPECT_EQ(pages.opponents[2].cell(2), u"1d");
    EXPECT_EQ(pages.opponents[2].cell(3), u"2");
    EXPECT_EQ(pages.opponents[2].cell(4), u"1");

    // Kept for this game server: asked again, the list comes without the server.
    records.showWinRates("kim");
    EXPECT_EQ(sent(), framed(wire::WinRateRequest{"kim       "}.encode()));
    net.clearSent();
    records.winRatesOfMine();
    EXPECT_EQ(sent(), "");

    // Sorting by "勝": most first, then fewest first; "勝率" keeps its own direction.
    records.sortOpponents(3);
    EXPECT_EQ(opponentColumn(3), (std::vector<std::u16string>{u"4", u"3", u"2", u"0", u"0"}));
    records.sortOpponents(3);
    EXPECT_EQ(opponentColumn(3).front(), u"0");
    EXPECT_EQ(opponentColumn(3).back(), u"4");
    records.sortOpponents(5);
    EXPECT_EQ(opponentColumn(1)[0], u"park");
    EXPECT_EQ(client.games().list().gameSortDirection(), 1);

    // Without any whole opponent record, a reply changes nothing.
    receive(Link::Game, std::string("QYkim       lee"));
    EXPECT_EQ(records.analysedName(), "abc       ");
}

TEST_F(GameRecordsTest, TheGamesAgainstAnOpponentAreAskedOnce) {
    receiveRates("abc", {{"kim", 26, 2, 1}});
    records.openOpponent(0);
    EXPECT_EQ(sent(), framed(wire::OpponentGamesRequest{"abc       ", "kim"}.encode()));
    net.clearSent();
    wire::OpponentGames games{"abc",
                              "kim",
                              {game(5, "abc", "kim", "B+R", 26, 27), game(6, "kim", "abc", "E+R"),
                               game(7, "abc", "kim", "W+2.5")}};
    receive(Link::Game, games.encode());
    const auto& rows = pages.games;
    ASSERT_EQ(rows.size(), 3u);
    // Here only "B" puts the first name on black: the game sent to judgement lists abc first.
    EXPECT_EQ(column(rows, 1), (std::vector<std::u16string>{u"abc", u"abc", u"kim"}));
    EXPECT_EQ(rows[0].cell(2), u"1d");
    EXPECT_EQ(rows[0].cell(4), u"2d");
    std::vector<int> images;
    for (const auto& row : rows) images.push_back(row.image);
    EXPECT_EQ(images, (std::vector<int>{3, 4, 3}));

    pages.games.clear();
    records.openOpponent(0);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(pages.games.size(), 3u);

    // A double click on a game fetches it for the study room, only with the page in front.
    records.openOpponentGame(1);
    EXPECT_EQ(sent(), "");
    shell.activePage = Page::WinRate;
    records.openOpponentGame(1);
    EXPECT_EQ(sent(), framed(wire::RecordRequest{wire::RecordUse::OpponentGame, 6, 0}.encode()));

    // Games of an opponent nobody analysed are not shown.
    pages.games.clear();
    receive(Link::Game, wire::OpponentGames{"zed", "kim", {game(9, "zed", "kim", "B+R")}}.encode());
    receive(Link::Game,
            wire::OpponentGames{"abc", "nobody", {game(9, "abc", "x", "B+R")}}.encode());
    EXPECT_TRUE(pages.games.empty());
}

TEST_F(GameRecordsTest, SortingTheRecordsTurnsAroundEachTime) {
    receivePage("kim", {game(9, "kim", "lee", "B+R"), game(10, "kim", "ann", "B+R"),
                        game(100, "kim", "bob", "B+R")});
    records.sortRecords(3);
    EXPECT_EQ(column(pages.records, 3), (std::vector<std::u16string>{u"ann", u"bob", u"lee"}));
    records.sortRecords(0);  // the captions as text, the other way round
    EXPECT_EQ(column(pages.records, 0), (std::vector<std::u16string>{u"9", u"100", u"10"}));
}

}  // namespace
}  // namespace veld
