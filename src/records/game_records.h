// The server's stored games and the statistics drawn from them. "對局記錄" asks for a player's
// records ("QJA", answered by "QJ" "A" page by page) and lists them on the records page, whose
// board shows a game clicked in the list; "勝率分析" asks for his results against each opponent
// ("QY") and, on a click on an opponent, for the games between them ("QZ"). The record of a stored
// game is fetched once by its key ("NR") and kept: the records page's board, the study room (the
// judgement list and the games against an opponent) and the marks page show it from then on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "go/window/rooms.h"
#include "ports/ports.h"
#include "protocol/datetime.h"
#include "wire/messages/records.h"

namespace veld {

class Client;
class TextTable;
struct Tcom;

// The columns of the records list and of the games against one opponent.
inline constexpr int kRecordColumns = 7;
// "編號", "黑方", "棋力", "白方", "棋力", "結果", "日期".
const std::u16string (&recordColumnCaptions())[kRecordColumns];
// The columns of the opponents list.
inline constexpr int kOpponentColumns = 6;
// "排序", "對手", "棋力", "勝", "負", "勝率".
const std::u16string (&opponentColumnCaptions())[kOpponentColumns];

// Row images of the two game lists.
inline constexpr int kRecordImageUndecided = 1;  // the result went to judgement ("E")
inline constexpr int kRecordImageAdjourned = 2;  // "B+S", "W+S"
inline constexpr int kRecordImageOwnerFirst = 3;
inline constexpr int kRecordImageOther = 4;

// One row of the records list or of the games against one opponent, as shown.
struct GameRecordRow {
    std::uint32_t key = 0;
    // caption (the key in decimal), black, black's rank, white, white's rank, result, date.
    std::u16string cells[kRecordColumns];
    int image = 0;
    // The game as the records carry it, for "續盤": the names trimmed (code page 950) and the
    // result code trimmed.
    std::string blackName, whiteName, resultCode;

    const std::u16string& cell(int column) const { return cells[column]; }
};

// One opponent of the analysed player, as the server counted it.
struct OpponentEntry {
    std::string rawName;  // 10 bytes, as received
    std::string rankText;
    int rankValue = 0;
    int wins = 0, losses = 0;
    // wins / (wins + losses); 0 for an opponent without a counted game.
    double winRate = 0;
    // The games between the two, once asked for ("QZ").
    std::optional<std::vector<GameRecordRow>> games;
};

// One row of the opponents list as shown: "排序" (the entry's place when the list came, five
// digits), "對手", "棋力", "勝", "負", "勝率" (whole percent).
struct OpponentRowCells {
    std::u16string cells[kOpponentColumns];
    const std::u16string& cell(int column) const { return cells[column]; }
};

// A player's records as the records page shows them: one instance describes the list shown.
struct Trlist {
    struct PageData {
        int pageNumber = 0;
        std::string pageData;  // the page's rows, recordLength bytes each
    };
    std::string owner;  // 10 bytes; empty for a list without owner
    int totalBytes = 0;
    int pageCount = 0;
    int perPage = 0;
    int currentPage = 0;
    int recordLength = static_cast<int>(wire::GameRow::kBytes);
    std::vector<PageData> pages;
    DateTime receivedAt = 0;
};

// What the records page and the win-rate page show of the component.
class GameRecordsPort {
  public:
    virtual ~GameRecordsPort() = default;
    // The records list's rows, in this order (replacing every row).
    virtual void showRecordRows(const std::vector<GameRecordRow>& rows) = 0;
    // The records page's status line.
    virtual void setRecordsStatus(std::u16string_view text) = 0;
    // Whether "上一頁" and "下一頁" lead anywhere.
    virtual void setPageButtons(bool previous, bool next) = 0;
    // The opponents list's rows, in this order.
    virtual void showOpponents(const std::vector<OpponentRowCells>& rows) = 0;
    // The games against one opponent (an empty list clears it).
    virtual void showOpponentGames(const std::vector<GameRecordRow>& rows) = 0;
};

class GameRecords {
  public:
    // Opens a record text as a new window of the room (the study room, or the records page's
    // board); null when the text holds no record.
    using RecordOpener = std::function<GoBrowser*(std::string_view record, Room room)>;
    // Receives a marked position's record: its key, the move and the record text.
    using MarkedMoveListener =
        std::function<void(std::uint32_t key, std::uint16_t move, std::string_view record)>;

    // Registers "QJ", "QY", "QZ" and "NR"; the caches start afresh at every login.
    GameRecords(Client& client, Dialogs& dialogs, Shell& shell);
    GameRecords(const GameRecords&) = delete;
    GameRecords& operator=(const GameRecords&) = delete;

    // The pages (null: nothing shown); it must outlive the component or be detached first.
    void attach(GameRecordsPort* port);
    void setRecordOpener(RecordOpener open) { open_ = std::move(open); }
    void setMarkedMoveListener(MarkedMoveListener listener) { markedMove_ = std::move(listener); }

    // ----- "對局記錄" and "勝率分析", by the ways the player is named -----
    // A player's records: the ones kept, unless the server must be asked (not kept yet, or the
    // user's own after one of his games ended). `name` is padded to 10 bytes.
    void showRecords(std::string_view name);
    void showWinRates(std::string_view name);
    // The user himself (the menu "關於我的").
    void recordsOfMine();
    void winRatesOfMine();
    // The selected player of the lobby (the player list's popup); a warning without one.
    void recordsOfSelected();
    void winRatesOfSelected();
    // A name typed in the lobby's name box; nothing for an empty box.
    void recordsOfTyped(std::u16string_view name);
    // A name asked for, pre-filled with the selected player (the menu "查詢"); nothing when the
    // question is cancelled.
    void recordsOfAsked();
    void winRatesOfAsked();

    // ----- the records page -----
    const Trlist& recordList() const { return recordList_; }
    const std::vector<GameRecordRow>& recordRows() const { return recordRows_; }
    // A click on a row: its game on the page's board, from the games kept or fetched ("NRB").
    // Only while the page is in front.
    void openRecordRow(int row);
    // A double click on a row: the game on the page's board goes to the study room.
    void studyShownRecord();
    // "續盤" of the row's popup: an adjourned game of the user's starts again.
    void resumeRow(int row);
    // A click on a column's caption: the rows by that column's text, the other way round than
    // the last sort of any list.
    void sortRecords(int column);
    // "上一頁" and "下一頁": the page before or after the one shown, for the same player.
    void previousPage();
    void nextPage();
    // "關閉": the page goes and the lobby comes to the front.
    void closeRecordsPage();

    // ----- the win-rate page -----
    const std::string& analysedName() const { return analysedName_; }
    // The opponents of the analysis shown, in the list's order.
    const std::vector<OpponentRowCells>& opponentRows() const { return opponentRows_; }
    const std::vector<GameRecordRow>& opponentGameRows() const { return opponentGameRows_; }
    // A click on an opponent row: the games against him, kept or asked for ("QZ").
    void openOpponent(int row);
    // A double click on a game against the opponent: the game in the study room ("NRD").
    void openOpponentGame(int row);
    // A click on a column's caption of the opponents list; every column keeps its direction.
    void sortOpponents(int column);

    // ----- the other lists that open stored games -----
    // A double click on a row of the judgement list: the game in the study room ("NRC").
    void openJudgedGame(std::uint32_t key);
    // A click on a mark: the marked position goes to the marks listener, from the games kept or
    // fetched ("NRE"). The marks page calls it only while it is in front.
    void openMarkedMove(std::uint32_t key, std::uint16_t move);

    // The record of a game kept; empty when it is not kept (findindexsgf).
    std::string findindexsgf(std::uint32_t key) const;

  private:
    struct OpponentList {
        std::string name;  // 10 bytes
        std::vector<OpponentEntry> entries;
    };

    void processQJ(std::string_view message);
    void processQY(std::string_view message);
    void processQZ(std::string_view message);
    void processNR(std::string_view message);
    void fillgamerecordview(const std::vector<wire::GameRow>& rows);
    void showwinratelist0(std::size_t index);
    void showinratelist();
    void showoppgamelist(const std::vector<GameRecordRow>& games);
    void requestPage(int page);
    void updatePageButtons();
    void showRecord(wire::RecordUse use, std::uint32_t key, std::uint16_t move,
                    std::string_view record);
    void openStored(wire::RecordUse use, std::uint32_t key, std::uint16_t move = 0);
    GameRecordRow recordRow(const wire::GameRow& game, bool opponentList) const;
    // The opponent lists of the game server joined; null when none is joined.
    std::vector<OpponentList>* winRateCache();
    OpponentList* cachedOpponents(std::string_view name);
    OpponentEntry* findOpponent(OpponentList& list, std::string_view name);
    std::string myName() const;
    void clearCaches();

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    const TextTable& texts_;
    GameRecordsPort* port_ = nullptr;
    RecordOpener open_;
    MarkedMoveListener markedMove_;

    Trlist recordList_;
    std::vector<GameRecordRow> recordRows_;
    // The last first page ("QJ" "A" without its code) of each player, by his 10-byte name.
    std::vector<std::pair<std::string, std::string>> recordCache_;
    // Records fetched, by key (sgfCache).
    std::vector<std::pair<std::uint32_t, std::string>> sgfCache_;
    // The opponent lists of each game-server entry, as long as the entry lives.
    std::vector<std::pair<std::weak_ptr<Tcom>, std::vector<OpponentList>>> winRateCaches_;

    std::string analysedName_;
    // The shown opponent list's entries, in the list's order (indexes into the cached list), and
    // their cells.
    std::vector<std::size_t> opponentOrder_;
    std::vector<OpponentRowCells> opponentRows_;
    std::vector<GameRecordRow> opponentGameRows_;
    // The direction of each opponents column's next sort.
    int opponentTags_[kOpponentColumns] = {1, 1, 1, 1, 1, 1};
};

}  // namespace veld
