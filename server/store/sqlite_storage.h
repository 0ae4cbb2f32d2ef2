// The embedded store: one SQLite file in WAL mode with full synchronous commits, so that a
// write is on disk when it returns. The schema is brought up to date at open.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/store/storage.h"

struct sqlite3;

namespace veld::server {

class SqliteStorage final : public Storage {
  public:
    // Opens (creating when missing) the database file and applies the pending migrations.
    // ":memory:" opens a private in-memory database (tests, fuzzing). nullptr with a reason
    // in `error` when the file cannot be opened, is not a database, or was written by a newer
    // server whose schema this one does not know.
    static std::unique_ptr<SqliteStorage> open(const std::string& path, std::string& error);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    int schemaVersion();

    std::optional<Account> findAccount(std::string_view name) override;
    std::vector<std::string> accountNames() override;
    std::optional<Account> createAccount(const Account& account) override;
    bool updateAccount(const Account& account) override;
    bool setPasswordHash(std::int64_t accountId, std::string_view hash) override;
    bool setLanguageId(std::int64_t accountId, std::uint32_t languageId) override;
    bool setRankCode(std::int64_t accountId, int rankCode) override;
    bool setPlayWish(std::int64_t accountId, char playWish) override;
    bool setPrivilege(std::int64_t accountId, int privilege) override;
    bool setRank(std::int64_t accountId, int rankCode, int promotionIndex) override;
    std::optional<std::uint32_t> setPxCodeBits(std::int64_t accountId, std::uint32_t mask,
                                               std::uint32_t bits) override;
    std::int64_t barredUntil(std::int64_t accountId) override;
    bool setBarredUntil(std::int64_t accountId, std::int64_t secondsSince1970) override;
    bool barName(std::string_view name) override;
    bool unbarName(std::string_view name) override;
    bool isNameBarred(std::string_view name) override;
    std::vector<std::string> barredNames() override;
    bool barAddress(std::string_view address) override;
    bool unbarAddress(std::string_view address) override;
    bool isAddressBarred(std::string_view address) override;
    std::vector<std::string> barredAddresses() override;
    bool checkpoint() override;
    std::string introduction(std::int64_t accountId) override;
    bool setIntroduction(std::int64_t accountId, std::string_view units) override;
    std::string nameList(std::int64_t accountId, NameList which) override;
    bool setNameList(std::int64_t accountId, NameList which, std::string_view units) override;
    std::optional<StoredGame> storeFinishedGame(const FinishedGame& game) override;
    std::optional<FinishedGame> gameRecord(std::uint32_t key) override;
    std::vector<std::uint32_t> latestDecidedGames(std::size_t limit) override;
    bool markResumed(std::uint32_t key) override;
    std::vector<JudgementRow> judgements() override;
    std::optional<JudgementRow> judgement(std::uint32_t id) override;
    std::optional<JudgementOutcome> setJudgementPerson(std::uint32_t id,
                                                       JudgementPersonIndex person,
                                                       std::string_view name, std::string_view rank,
                                                       std::string_view result) override;
    std::optional<std::uint16_t> addBulletin(const Bulletin& bulletin) override;
    bool deleteBulletin(std::uint16_t number) override;
    std::vector<Bulletin> bulletins() override;
    std::string lobbyBulletin() override;
    bool setLobbyBulletin(std::string_view message) override;
    bool storeReport(const Report& report) override;
    std::vector<Report> reports() override;
    std::optional<std::int64_t> serverValue(std::string_view name) override;
    bool setServerValue(std::string_view name, std::int64_t value) override;
    std::optional<std::int64_t> addToServerValue(std::string_view name,
                                                 std::int64_t delta) override;
    std::int64_t accountsCreatedSince(std::int64_t at) override;
    bool deleteGameRecord(std::uint32_t key) override;
    bool addDailyNote(char kind, std::int64_t at, std::string_view text) override;
    std::vector<std::string> dailyNotes(char kind, std::int64_t since) override;
    void flush() override;
    GamePage playerGames(std::int64_t accountId, std::size_t offset, std::size_t limit) override;
    std::vector<OpponentResults> opponentResults(std::int64_t accountId) override;
    std::vector<GameListing> gamesBetween(std::int64_t accountId, std::int64_t opponentId,
                                          std::size_t limit) override;
    std::optional<PlayerActivity> playerActivity(std::int64_t accountId) override;
    bool recordJoin(std::int64_t accountId, std::int64_t at) override;
    bool recordLeave(std::int64_t accountId, std::int64_t at, std::int64_t secondsOnLine) override;
    std::vector<ConnectionEntry> connectionLog(std::int64_t accountId, std::size_t latest) override;
    std::string marks(std::int64_t accountId) override;
    bool setMarks(std::int64_t accountId, std::string_view marks) override;
    std::optional<TopicNode> topic(std::uint32_t id) override;
    std::vector<TopicNode> topicLineage(std::uint32_t id) override;
    std::vector<TopicNode> topicChildren(std::uint32_t id, std::size_t limit) override;
    std::optional<std::uint32_t> addTopic(const TopicNode& node) override;
    bool deleteTopic(std::uint32_t id) override;
    std::optional<std::vector<std::uint32_t>> deleteTopicChildren(std::uint32_t id) override;
    bool topicBelowHasMode(std::uint32_t id, std::uint32_t flags) override;
    bool moveTopic(std::uint32_t id, std::uint32_t parentId,
                   std::optional<std::uint32_t> before) override;
    bool updateTopic(const TopicNode& node) override;
    std::optional<std::size_t> clearTopicBodies(std::string_view titleUnits) override;
    std::optional<std::uint32_t> countTopicView(std::uint32_t id) override;
    std::optional<std::vector<TopicModeChange>> resetTopicModes(std::uint32_t id,
                                                                std::uint32_t mask,
                                                                std::uint32_t bits) override;
    std::vector<std::string> topicMembers(std::uint32_t id) override;
    bool setTopicMembers(std::uint32_t id, const std::vector<std::string>& names) override;
    std::optional<StoredPoll> poll() override;
    bool openPoll(const StoredPoll& poll) override;
    VoteOutcome castVote(std::int64_t accountId, std::size_t option) override;

  private:
    explicit SqliteStorage(sqlite3* db) : db_(db) {}
    bool migrate(std::string& error);
    bool exec(const char* sql);
    int versionUnlocked();
    // Inside a transaction: the account's standing, changed by one result; nullopt when the
    // account is missing or the write failed.
    std::optional<Standing> applyResult(std::int64_t accountId, bool won);
    // Inside a transaction: the standings after `result` ("B+..." or "W+...") counted as the
    // flags say; a standing that does not count is read unchanged.
    std::optional<StoredGame> applyGameResult(std::int64_t blackId, std::int64_t whiteId,
                                              std::string_view result, bool forWinner,
                                              bool forLoser);
    std::optional<Standing> readStanding(std::int64_t accountId);
    std::optional<JudgementRow> judgementUnlocked(std::uint32_t id);
    // Inside a transaction: one entry of the connection log.
    bool appendConnection(std::int64_t accountId, std::int64_t at, char kind);

    // Views of topic nodes are counted in memory and written together, for reading a node must
    // not wait for a write to reach the disk: when this many nodes have unsaved views, when the
    // oldest unsaved view is this old, and when the store is closed. A crash loses at most
    // those views.
    static constexpr std::size_t kUnsavedViewNodes = 1000;
    static constexpr std::chrono::seconds kUnsavedViewTime{60};
    void flushViews();

    std::mutex mutex_;
    sqlite3* db_;
    std::unordered_map<std::uint32_t, std::uint32_t> unsavedViews_;
    std::chrono::steady_clock::time_point viewsSince_;
};

}  // namespace veld::server
