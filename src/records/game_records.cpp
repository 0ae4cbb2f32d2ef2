/*
 * Shows a player's game records, win rates against each opponent, the games against one opponent,
 * and single stored games. Requests go out through client_.sendToServer, and the server's QJ, QY,
 * QZ and NR replies come back through the handlers registered in the constructor. Each handler
 * builds rows and hands them to port_, which may be null, so every display step checks it. Records
 * messages are cached by padded name and SGF texts by game key, and both are cleared on login.
 * Win-rate lists are cached per game server and dropped only when that server's entry expires.
 */
#include "records/game_records.h"

#include <algorithm>
#include <cmath>

#include "client/client.h"
#include "go/sgf/record_info.h"
#include "lobby/list_sort.h"
#include "play/resume_game.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/rank_code.h"

namespace veld {

namespace {

// Cache keys and requests all use names padded by padRight to this width, so a padded name and an
// unpadded one give the same key.
constexpr std::size_t kNameBytes = 10;
// "目前沒有對局記錄！"
constexpr int kNoGameRecordsRow = 901;

// s without the spaces and control bytes at its ends (names may come padded either way).
std::string trimmed(std::string_view s) {
    // Any byte up to and including ' ' counts as blank, so a name made only of such bytes trims to
    // empty.
    std::size_t begin = 0, end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= ' ') --end;
    return std::string(s.substr(begin, end - begin));
}

std::string name10(std::string_view name) {
    return padRight(name, kNameBytes);
}

// Both sides are trimmed, so a padded wire name and a plain one compare equal.
bool sameName(std::string_view a, std::string_view b) {
    return trimmed(a) == trimmed(b);
}

std::u16string dateText(DateTime at) {
    return latin(showDateTime(at));
}

}  // namespace

// The array is built once and returned by reference; its order matches row.cells in recordRow.
const std::u16string (&recordColumnCaptions())[kRecordColumns] {
    static const std::u16string captions[kRecordColumns] = {
        u"編號", u"黑方", u"棋力", u"白方", u"棋力", u"結果", u"日期",
    };
    return captions;
}

// The order matches the cells that showinratelist fills for each opponent row.
const std::u16string (&opponentColumnCaptions())[kOpponentColumns] {
    static const std::u16string captions[kOpponentColumns] = {
        u"排序", u"對手", u"棋力", u"勝", u"負", u"勝率",
    };
    return captions;
}

GameRecords::GameRecords(Client& client, Dialogs& dialogs, Shell& shell)
    : client_(client), dialogs_(dialogs), shell_(shell), texts_(client.texts()) {
    Dispatcher& dispatcher = client.dispatcher();
    // The cache stores exactly what processQJ receives, so showRecords can replay a cached message
    // straight into processQJ.
    dispatcher.add("QJ", [this](std::string_view frame, Link) { processQJ(frameRest(frame, 3)); });
    dispatcher.add("QY", [this](std::string_view frame, Link) { processQY(frameRest(frame, 3)); });
    dispatcher.add("QZ", [this](std::string_view frame, Link) { processQZ(frameRest(frame, 3)); });
    dispatcher.add("NR", [this](std::string_view frame, Link) { processNR(frameRest(frame, 3)); });
    // Only the records and SGF caches go on login; the win-rate caches stay and are pruned in
    // winRateCache.
    client.events().loggedIn.subscribe([this] { clearCaches(); });
    client.events().leftServer.subscribe(
        [this] { shell_.setPageVisible(Page::GameRecords, false); });
}

void GameRecords::attach(GameRecordsPort* port) {
    port_ = port;
}

void GameRecords::clearCaches() {
    recordCache_.clear();
    sgfCache_.clear();
}

std::string GameRecords::myName() const {
    const UserRef& me = client_.players().myEntry();
    // Empty when there is no own entry; recordsOfMine and winRatesOfMine then send nothing.
    return me ? name10(me->rawName) : std::string();
}

// ----- asking -----

void GameRecords::showRecords(std::string_view name) {
    // A cached list is replayed unless it is the player's own and the client marks records stale.
    // In that case the flag is cleared and page 1 is asked for afresh.
    const std::string key = name10(name);
    const auto kept = std::find_if(recordCache_.begin(), recordCache_.end(),
                                   [&](const auto& entry) { return entry.first == key; });
    if (kept != recordCache_.end()) {
        if (key != myName() || !client_.recordsStale()) {
            // A copy: showing it stores it again.
            const std::string message = kept->second;
            processQJ(message);
            return;
        }
        client_.setRecordsStale(false);
    }
    // Always page 1; the QJ reply for page 1 resets the list and refreshes the cache.
    client_.sendToServer(wire::RecordsRequest{1, key}.encode());
}

void GameRecords::showWinRates(std::string_view name) {
    if (OpponentList* list = cachedOpponents(name)) {
        // cachedOpponents points into the vector that winRateCache returns, so the pointer
        // difference is the list's index there.
        showwinratelist0(static_cast<std::size_t>(list - winRateCache()->data()));
        return;
    }
    client_.sendToServer(wire::WinRateRequest{name10(name)}.encode());
}

void GameRecords::recordsOfMine() {
    if (const std::string me = myName(); !me.empty()) showRecords(me);
}

void GameRecords::winRatesOfMine() {
    if (const std::string me = myName(); !me.empty()) showWinRates(me);
}

void GameRecords::recordsOfSelected() {
    if (client_.players().userSelected())
        showRecords(client_.players().list().selectedUser()->rawName);
}

void GameRecords::winRatesOfSelected() {
    if (client_.players().userSelected())
        showWinRates(client_.players().list().selectedUser()->rawName);
}

void GameRecords::recordsOfTyped(std::u16string_view name) {
    // A blank typed name is ignored; the untrimmed bytes go on, and name10 pads them.
    const std::string typed = wideToBig5(name);
    if (!trimmed(typed).empty()) showRecords(typed);
}

void GameRecords::recordsOfAsked() {
    if (const std::string name = client_.players().queryusername(); !name.empty())
        showRecords(name);
}

void GameRecords::winRatesOfAsked() {
    if (const std::string name = client_.players().queryusername(); !name.empty())
        showWinRates(name);
}

// ----- the records list -----

GameRecordRow GameRecords::recordRow(const wire::GameRow& game, bool opponentList) const {
    // On the wire the first player is black when the result starts with 'B', and in the records
    // list also when it starts with 'E'. In every other case the first player is white. Example:
    // "W+R" makes secondName black. In the opponent list, 'E' puts the first player as white.
    const std::string result = trimmed(game.result);
    const char first = result.empty() ? '\0' : result[0];
    const bool firstIsBlack = first == 'B' || (!opponentList && first == 'E');
    GameRecordRow row;
    row.key = game.key;
    row.blackName = trimmed(firstIsBlack ? game.firstName : game.secondName);
    row.whiteName = trimmed(firstIsBlack ? game.secondName : game.firstName);
    row.resultCode = result;
    const std::uint8_t blackRank = firstIsBlack ? game.firstRank : game.secondRank;
    const std::uint8_t whiteRank = firstIsBlack ? game.secondRank : game.firstRank;
    // The records list shows "NR" for a player never rated; the games against one opponent the
    // plain rank text.
    const auto rank = [&](std::uint8_t code) {
        return latin(opponentList ? rankCodeToText(code) : rankCodeToLabel(code));
    };
    // Cell order follows recordColumnCaptions: key, black, black's rank, white, white's rank,
    // result, date.
    row.cells[0] = decimal(game.key);
    row.cells[1] = big5ToWide(row.blackName);
    row.cells[2] = rank(blackRank);
    row.cells[3] = big5ToWide(row.whiteName);
    row.cells[4] = rank(whiteRank);
    row.cells[5] = resultDisplayText(result, texts_);
    row.cells[6] = dateText(game.endedAt);
    return row;
}

void GameRecords::processQJ(std::string_view message) {
    if (const auto page = wire::RecordsPage::tryDecode(message)) {
        // Page 1 starts a new list and fixes its totals. Any other page is accepted only for the
        // owner already shown.
        const int number = static_cast<int>(page->page);
        if (number == 1) {
            Trlist list;
            list.owner = name10(page->owner);
            list.totalBytes = static_cast<int>(page->totalBytes);
            list.perPage = page->perPage;
            list.recordLength = page->recordLength;
            // A server that gives no page size puts everything on one page.
            const long long pageBytes = static_cast<long long>(page->perPage) * page->recordLength;
            // Rounds up. Example: 2500 total bytes, 20 per page and 50-byte records give pageBytes
            // 1000 and (2500 + 999) / 1000 = 3 pages.
            list.pageCount = pageBytes > 0
                                 ? static_cast<int>((page->totalBytes + pageBytes - 1) / pageBytes)
                                 : 1;
            recordList_ = std::move(list);
            const std::string owner = recordList_.owner;
            const auto kept = std::find_if(recordCache_.begin(), recordCache_.end(),
                                           [&](const auto& entry) { return entry.first == owner; });
            // Only page 1 messages are cached, so a replay from showRecords always lands on the
            // first page.
            if (kept != recordCache_.end()) {
                kept->second = std::string(message);
            } else {
                recordCache_.emplace_back(owner, std::string(message));
            }
        } else if (recordList_.owner.empty() || recordList_.owner != name10(page->owner)) {
            // Only the player shown is paged through.
            return;
        }
        recordList_.receivedAt = nowDateTime();
        recordList_.currentPage = number;
        // "QJ" "A", total bytes, page size, page number, record length, owner: then the rows.
        constexpr std::size_t rowsAt = 3 + 4 + 2 + 4 + 2 + 10;
        Trlist::PageData data{number,
                              std::string(message.substr(std::min(rowsAt, message.size())))};
        auto& pages = recordList_.pages;
        const auto same = std::find_if(pages.begin(), pages.end(),
                                       [&](const auto& p) { return p.pageNumber == number; });
        // A page received again replaces its earlier data, so pages holds at most one entry per
        // page number.
        if (same != pages.end()) {
            *same = std::move(data);
        } else {
            pages.push_back(std::move(data));
        }
        fillgamerecordview(page->rows);
        return;
    }
    if (const auto ownerless = wire::OwnerlessRecords::tryDecode(message)) {
        // With the owner empty, the list has no paging buttons and no counts in its status, and
        // row images follow the result letter alone.
        recordList_ = Trlist{};
        recordList_.recordLength = ownerless->recordLength;
        recordList_.receivedAt = nowDateTime();
        if (port_) port_->setRecordsStatus(u"");
        fillgamerecordview(ownerless->rows);
    }
}

void GameRecords::fillgamerecordview(const std::vector<wire::GameRow>& rows) {
    recordRows_.clear();
    const std::string owner = trimmed(recordList_.owner);
    for (const wire::GameRow& game : rows) {
        GameRecordRow row = recordRow(game, false);
        const std::string& result = row.resultCode;
        // The order of these checks matters. An undecided 'E' wins over everything, and a third
        // byte 'S' (as in "B+S") marks an adjourned game before ownership is looked at.
        if (!result.empty() && result[0] == 'E') {
            row.image = kRecordImageUndecided;
        } else if (result.size() >= 3 && result[2] == 'S') {
            row.image = kRecordImageAdjourned;
        } else if (!recordList_.owner.empty()) {
            // With an owner, the image tells whether the owner was the first player on the wire,
            // whatever the colour.
            row.image =
                trimmed(game.firstName) == owner ? kRecordImageOwnerFirst : kRecordImageOther;
        } else {
            row.image =
                !result.empty() && result[0] == 'B' ? kRecordImageOwnerFirst : kRecordImageOther;
        }
        recordRows_.push_back(std::move(row));
    }
    if (port_) port_->showRecordRows(recordRows_);
    updatePageButtons();
    // Page buttons and the empty status are set before this warning, and the records page is then
    // neither shown nor brought forward.
    if (recordRows_.empty()) {
        if (port_) port_->setRecordsStatus(u"");
        dialogs_.showWarning(big5ToWide(owner) + texts_.uiText(kNoGameRecordsRow));
        return;
    }
    if (port_) {
        std::u16string status;
        if (!recordList_.owner.empty()) {
            // The record count is total bytes over record length, with a zero length read as 1.
            // Example: 2500 / 50 gives 50 records.
            status = decimal(recordList_.totalBytes / std::max(recordList_.recordLength, 1));
            status += u"筆資料  總計";
            status += decimal(recordList_.pageCount);
            status += u"頁  目前是第";
            status += decimal(recordList_.currentPage);
            status += u"頁";
        }
        port_->setRecordsStatus(status);
    }
    shell_.setPageVisible(Page::GameRecords, true);
    shell_.showPage(Page::GameRecords);
    // Showing the records page makes the current room no longer current.
    client_.rooms().forgetCurrent();
}

void GameRecords::updatePageButtons() {
    if (!port_) return;
    const bool paged = !recordList_.owner.empty();
    // Previous is enabled only above page 1, and next only below pageCount; an ownerless list gets
    // neither.
    port_->setPageButtons(paged && recordList_.currentPage > 1,
                          paged && recordList_.currentPage < recordList_.pageCount);
}

void GameRecords::requestPage(int page) {
    // Out-of-range pages send nothing, so previous on page 1 is a no-op. currentPage changes only
    // when the reply arrives.
    if (recordList_.owner.empty() || page < 1 || page > recordList_.pageCount) return;
    client_.sendToServer(
        wire::RecordsRequest{static_cast<std::uint32_t>(page), recordList_.owner}.encode());
}

void GameRecords::previousPage() {
    requestPage(recordList_.currentPage - 1);
}

void GameRecords::nextPage() {
    requestPage(recordList_.currentPage + 1);
}

void GameRecords::openRecordRow(int row) {
    if (!shell_.isPageActive(Page::GameRecords)) return;
    if (row < 0 || row >= static_cast<int>(recordRows_.size())) return;
    // recordRows_ is kept in displayed order, since sortRecords reorders it in place, so the row
    // index picks the shown game.
    openStored(wire::RecordUse::RecordsPage, recordRows_[static_cast<std::size_t>(row)].key);
}

void GameRecords::studyShownRecord() {
    const GoBrowser* shown = client_.rooms().shownWindow(Room::GameRecords);
    // Needs both a window in the records room and the open_ callback; the copied text then opens
    // as a study room.
    if (!shown || !open_) return;
    const std::string text = shown->loadedText;
    open_(text, Room::Study);
}

void GameRecords::resumeRow(int row) {
    if (row < 0 || row >= static_cast<int>(recordRows_.size())) return;
    const GameRecordRow& r = recordRows_[static_cast<std::size_t>(row)];
    // The names are those that recordRow assigned to black and white, not the wire order.
    resumeAdjournedGame(client_, dialogs_, r.blackName, r.whiteName, r.resultCode, r.key);
}

void GameRecords::sortRecords(int column) {
    if (column < 0 || column >= kRecordColumns) return;
    GameList& games = client_.games().list();
    // The direction is shared with the game list and flipped after each sort, so repeated clicks
    // alternate, and a sort of the game list also changes the next direction here. The sort is
    // stable, so equal cells keep their order.
    const int direction = games.gameSortDirection();
    std::stable_sort(recordRows_.begin(), recordRows_.end(),
                     [&](const GameRecordRow& a, const GameRecordRow& b) {
                         return compareCellText(a.cell(column), b.cell(column)) * direction < 0;
                     });
    games.setGameSortDirection(-direction);
    if (port_) port_->showRecordRows(recordRows_);
}

void GameRecords::closeRecordsPage() {
    shell_.setPageVisible(Page::GameRecords, false);
    shell_.showPage(Page::Lobby);
}

// ----- stored games -----

std::string GameRecords::findindexsgf(std::uint32_t key) const {
    // Linear search. An empty result means the game is not cached, which works because processNR
    // never stores an empty record.
    for (const auto& [k, record] : sgfCache_)
        if (k == key) return record;
    return {};
}

void GameRecords::openStored(wire::RecordUse use, std::uint32_t key, std::uint16_t move) {
    if (const std::string record = findindexsgf(key); !record.empty()) {
        showRecord(use, key, move, record);
        return;
    }
    // The NR reply carries use, key and move back, so processNR can route it as showRecord would
    // have.
    client_.sendToServer(wire::RecordRequest{use, key, move}.encode());
}

void GameRecords::openJudgedGame(std::uint32_t key) {
    // Judged games open only while the rulings page is active.
    if (!shell_.isPageActive(Page::Rulings)) return;
    openStored(wire::RecordUse::Judgement, key);
}

void GameRecords::openMarkedMove(std::uint32_t key, std::uint16_t move) {
    openStored(wire::RecordUse::MarkedMove, key, move);
}

void GameRecords::processNR(std::string_view message) {
    const auto reply = wire::RecordReply::tryDecode(message);
    if (!reply) return;
    // Only the first non-empty SGF for a key is kept, but the reply is shown even when its SGF is
    // empty.
    if (findindexsgf(reply->key).empty() && !reply->sgf.empty())
        sgfCache_.emplace_back(reply->key, reply->sgf);
    showRecord(reply->use, reply->key, reply->move, reply->sgf);
}

void GameRecords::showRecord(wire::RecordUse use, std::uint32_t key, std::uint16_t move,
                             std::string_view record) {
    // StudyRoom also labels the window and its tab with the key. The other uses open the record in
    // the records room, in a study room, or hand it with its move to markedMove_.
    switch (use) {
        case wire::RecordUse::StudyRoom:
            if (!open_) return;
            if (GoBrowser* w = open_(record, Room::Study)) {
                w->info.setEventName(decimal(key));
                client_.rooms().setTabCaption(*w, decimal(key));
            }
            return;
        case wire::RecordUse::RecordsPage:
            if (open_) open_(record, Room::GameRecords);
            return;
        case wire::RecordUse::Judgement:
        case wire::RecordUse::OpponentGame:
            if (open_) open_(record, Room::Study);
            return;
        case wire::RecordUse::MarkedMove:
            if (markedMove_) markedMove_(key, move, record);
            return;
    }
}

// ----- win rates -----

std::vector<GameRecords::OpponentList>* GameRecords::winRateCache() {
    // With no current server there is no cache, and every win-rate step then does nothing.
    const std::shared_ptr<Tcom>& server = client_.gameServers().currentServer();
    if (!server) return nullptr;
    // Entries of servers no longer listed go with them.
    std::erase_if(winRateCaches_, [](const auto& entry) { return entry.first.expired(); });
    for (auto& [entry, lists] : winRateCaches_)
        if (entry.lock() == server) return &lists;
    winRateCaches_.emplace_back(server, std::vector<OpponentList>{});
    return &winRateCaches_.back().second;
}

GameRecords::OpponentList* GameRecords::cachedOpponents(std::string_view name) {
    std::vector<OpponentList>* cache = winRateCache();
    if (!cache) return nullptr;
    const std::string key = name10(name);
    for (OpponentList& list : *cache)
        if (list.name == key) return &list;
    return nullptr;
}

OpponentEntry* GameRecords::findOpponent(OpponentList& list, std::string_view name) {
    for (OpponentEntry& entry : list.entries)
        if (sameName(entry.rawName, name)) return &entry;
    return nullptr;
}

void GameRecords::processQY(std::string_view message) {
    const auto rates = wire::WinRates::tryDecode(message);
    // An empty opponent list is ignored, and the win-rate page is then not shown.
    if (!rates || rates->opponents.empty()) return;
    std::vector<OpponentEntry> entries;
    for (const wire::OpponentRow& o : rates->opponents) {
        OpponentEntry e;
        e.rawName = o.name;
        e.rankText = rankCodeToText(o.rankCode);
        e.rankValue = rankCodeToValue(o.rankCode);
        e.wins = o.wins;
        e.losses = o.losses;
        const int games = e.wins + e.losses;
        e.winRate = games > 0 ? static_cast<double>(e.wins) / games : 0.0;
        entries.push_back(std::move(e));
    }
    // Highest win rate first, and on a tie more wins first. Example: 2-2 and 1-1 are both 0.5, so
    // 2-2 comes before 1-1.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.winRate != b.winRate) return a.winRate > b.winRate;
        return a.wins > b.wins;
    });
    std::vector<OpponentList>* cache = winRateCache();
    if (!cache) return;
    const std::string name = name10(rates->name);
    OpponentList* list = cachedOpponents(name);
    if (!list) list = &cache->emplace_back(OpponentList{name, {}});
    // Replacing the entries drops any games cached per opponent for this name.
    list->entries = std::move(entries);
    showwinratelist0(static_cast<std::size_t>(list - cache->data()));
}

void GameRecords::showwinratelist0(std::size_t index) {
    std::vector<OpponentList>* cache = winRateCache();
    if (!cache || index >= cache->size()) return;
    opponentGameRows_.clear();
    // The previous opponent's games are cleared from view before the new analysis is shown.
    if (port_) port_->showOpponentGames(opponentGameRows_);
    analysedName_ = (*cache)[index].name;
    shell_.setPageVisible(Page::WinRate, true);
    shell_.showPage(Page::WinRate);
    opponentOrder_.clear();
    // The display order is reset to entry order, which is the win-rate order from processQY.
    for (std::size_t i = 0; i < (*cache)[index].entries.size(); ++i) opponentOrder_.push_back(i);
    showinratelist();
}

void GameRecords::showinratelist() {
    opponentRows_.clear();
    OpponentList* list = cachedOpponents(analysedName_);
    if (!list) return;
    for (std::size_t i = 0; i < list->entries.size(); ++i) {
        const OpponentEntry& e = list->entries[i];
        OpponentRowCells row;
        // The first cell is the entry's 1-based position, padded by padZero to 5, so it shows the
        // win-rate rank even after another sort.
        row.cells[0] = latin(padZero(std::to_string(i + 1), 5));
        row.cells[1] = big5ToWide(trimmed(e.rawName));
        row.cells[2] = latin(e.rankText);
        row.cells[3] = decimal(e.wins);
        row.cells[4] = decimal(e.losses);
        // The rate is floored to a whole percent, and 1e-9 keeps products such as 0.29 * 100 =
        // 28.999... from dropping a point. Example: 2 wins in 7 games gives 28.57, shown as 28.
        row.cells[5] = decimal(static_cast<long long>(std::floor(e.winRate * 100 + 1e-9)));
        opponentRows_.push_back(std::move(row));
    }
    // The list keeps the order of its last sort.
    std::vector<OpponentRowCells> ordered;
    // Indices beyond the rows are skipped, so an order left over from a longer list cannot read
    // past the end.
    for (const std::size_t i : opponentOrder_)
        if (i < opponentRows_.size()) ordered.push_back(opponentRows_[i]);
    opponentRows_ = std::move(ordered);
    if (port_) port_->showOpponents(opponentRows_);
}

void GameRecords::openOpponent(int row) {
    if (row < 0 || row >= static_cast<int>(opponentRows_.size())) return;
    // The displayed name is converted back to Big5 and matched trimmed against the entries, so
    // padding does not matter.
    const std::string opponent = wideToBig5(opponentRows_[static_cast<std::size_t>(row)].cell(1));
    OpponentList* list = cachedOpponents(analysedName_);
    if (!list) return;
    OpponentEntry* entry = findOpponent(*list, opponent);
    if (entry && entry->games) {
        showoppgamelist(*entry->games);
        return;
    }
    // analysedName_ is already padded, and the QZ reply is matched back to this list by that name.
    client_.sendToServer(wire::OpponentGamesRequest{analysedName_, opponent}.encode());
}

void GameRecords::processQZ(std::string_view message) {
    const auto games = wire::OpponentGames::tryDecode(message);
    if (!games) return;
    // A reply for a name or opponent that is no longer cached is dropped.
    OpponentList* list = cachedOpponents(games->name);
    if (!list) return;
    OpponentEntry* entry = findOpponent(*list, games->opponent);
    if (!entry) return;
    std::vector<GameRecordRow> rows;
    for (const wire::GameRow& game : games->games) {
        GameRecordRow row = recordRow(game, true);
        // Both names are padded before comparing, so the image marks games where the analysed
        // player was first on the wire.
        row.image = name10(game.firstName) == name10(games->name) ? kRecordImageOwnerFirst
                                                                  : kRecordImageOther;
        rows.push_back(std::move(row));
    }
    entry->games = std::move(rows);
    // Games of another analysis than the one shown wait for their opponent's click.
    if (list->name == analysedName_) showoppgamelist(*entry->games);
}

void GameRecords::showoppgamelist(const std::vector<GameRecordRow>& games) {
    opponentGameRows_ = games;
    if (port_) port_->showOpponentGames(opponentGameRows_);
}

void GameRecords::openOpponentGame(int row) {
    if (!shell_.isPageActive(Page::WinRate)) return;
    if (row < 0 || row >= static_cast<int>(opponentGameRows_.size())) return;
    openStored(wire::RecordUse::OpponentGame, opponentGameRows_[static_cast<std::size_t>(row)].key);
}

void GameRecords::sortOpponents(int column) {
    if (column < 0 || column >= kOpponentColumns) return;
    OpponentList* list = cachedOpponents(analysedName_);
    if (!list) return;
    // Each column keeps its own direction in opponentTags_, flipped after every sort. The same
    // value is also written to the shared game-list direction.
    const int direction = opponentTags_[column];
    client_.games().list().setGameSortDirection(direction);
    const auto& entries = list->entries;
    // Cells are read from the rows as shown; the entries give the numbers.
    const auto captionOf = [&](std::size_t i) { return latin(padZero(std::to_string(i + 1), 5)); };
    const auto compare = [&](std::size_t ia, std::size_t ib) {
        const OpponentEntry& a = entries[ia];
        const OpponentEntry& b = entries[ib];
        switch (column) {
            case 0:
                return compareCellText(captionOf(ia), captionOf(ib));
            case 1:
                return compareCellText(big5ToWide(trimmed(a.rawName)),
                                       big5ToWide(trimmed(b.rawName)));
            case 2:
                // The arguments are swapped for the numeric columns, so with the same direction
                // they sort the opposite way from the text columns 0 and 1.
                return compareNumbers(b.rankValue, a.rankValue);
            case 3:
                return compareNumbers(b.wins, a.wins);
            case 4:
                return compareNumbers(b.losses, a.losses);
            default:
                // The default column sorts like processQY: higher rate first, then more wins
                // first.
                if (a.winRate != b.winRate) return a.winRate > b.winRate ? -1 : 1;
                return compareNumbers(b.wins, a.wins);
        }
    };
    // Only the index order is sorted; showinratelist rebuilds the rows and applies it.
    std::stable_sort(opponentOrder_.begin(), opponentOrder_.end(),
                     [&](std::size_t a, std::size_t b) { return compare(a, b) * direction < 0; });
    opponentTags_[column] = -direction;
    showinratelist();
}

}  // namespace veld
