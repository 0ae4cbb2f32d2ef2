// The servers' persistent data behind one interface, so that a deployment of several machines
// can put a shared database server behind it. Every write returns only once it is durable (the
// views of topic nodes excepted, see countTopicView); a caller tells a client that something
// succeeded only after the write returned true.
// Implementations are safe to call from several threads. The servers call it from the storage
// thread only (StorageQueue); start-up and tests call it directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veld::server {

// Account classes as the login reply carries them.
inline constexpr char kMemberClass = 'A';
inline constexpr char kTemporaryClass = 'Z';
inline constexpr char kTemporaryClassW = 'W';
inline bool isTemporaryClass(char c) {
    return c == kTemporaryClass || c == kTemporaryClassW;
}

// The rank code of a player without a rank ("31k", listed as "NR").
inline constexpr int kUnratedRankCode = 50;
// The user type of a dummy user: an account the administrators play and introduce.
inline constexpr char kDummyUserType = 'D';

// One account with the player record the game servers announce.
struct Account {
    std::int64_t id = 0;
    // Code-page-950 bytes without padding; padRight(name, 10) is the form on the wire.
    std::string name;
    // argon2id hash string; the password itself is never stored.
    std::string passwordHash;
    char accountClass = kMemberClass;
    std::uint32_t languageId = 1028;
    int privilege = 9;
    // Rank code; 50 shows as "NR" (not rated). Codes above 100 are established ranks.
    int rankCode = kUnratedRankCode;
    // 'D' marks a dummy user.
    char userType = 'N';
    // Willingness to play: 'O' accepts invitations; the other markers narrow or refuse them.
    char playWish = 'O';
    std::uint32_t pxCode = 0;
    int wins = 0;
    int losses = 0;
    int promotionIndex = 0;
    int ranking = 0;
    int tagNumber = 0;
    // The account's mail-box node of the topic board; assigned when the account is created.
    std::uint32_t homeTopicId = 0;
};

enum class NameList { Friends = 1, Blocked = 2 };

// A lobby bulletin kept for the chief administrator's list.
struct Bulletin {
    std::uint16_t number = 0;
    char kind = ' ';
    std::u16string caption;
    // 8-bit text, as the client sent it.
    std::string address;
    bool operator==(const Bulletin&) const = default;
};

// A player's report of another.
struct Report {
    std::int64_t reporterId = 0;
    // Code-page-950 bytes as sent, trailing spaces removed.
    std::string name;
    std::string reason;
    // Seconds since 1970.
    std::int64_t at = 0;
    bool operator==(const Report&) const = default;
};

// A player's results as a game end changes them.
struct Standing {
    int wins = 0;
    int losses = 0;
    int promotionIndex = 0;
    int rankCode = kUnratedRankCode;
    bool operator==(const Standing&) const = default;
};

// A stored game as the lists of a player's games show it.
struct GameListing {
    std::uint32_t key = 0;
    // Code-page-950 bytes without padding.
    std::string blackName, whiteName;
    // The rank codes the game was played at.
    int blackRank = kUnratedRankCode, whiteRank = kUnratedRankCode;
    // As stored: empty for a game that ended without a result.
    std::string result;
    // Seconds since 1970.
    std::int64_t endedAt = 0;
    bool operator==(const GameListing&) const = default;
};

// One page of a player's games and how many he has in all.
struct GamePage {
    std::size_t total = 0;
    std::vector<GameListing> games;
};

// A player's decided results against one opponent.
struct OpponentResults {
    std::string name;
    // The opponent's rank code now.
    int rankCode = kUnratedRankCode;
    int wins = 0, losses = 0;
    bool operator==(const OpponentResults&) const = default;
};

// What a player's information tells beyond his record.
struct PlayerActivity {
    std::int64_t loginCount = 0;
    std::int64_t onlineSeconds = 0;
    // Seconds since 1970; lastLoginAt is 0 before the first join.
    std::int64_t registeredAt = 0, lastLoginAt = 0;
};

// One entry of a connection log: seconds since 1970, and 'I' (joined) or 'O' (left).
struct ConnectionEntry {
    std::int64_t at = 0;
    char kind = 'I';
    bool operator==(const ConnectionEntry&) const = default;
};

// A game as it ended, for its record and its players' statistics.
struct FinishedGame {
    std::uint16_t number = 0;
    std::int64_t blackId = 0, whiteId = 0;
    // Code-page-950 bytes without padding.
    std::string blackName, whiteName;
    // The rank codes the game was played at.
    int blackRank = kUnratedRankCode, whiteRank = kUnratedRankCode;
    // "B+R", "W+T", "B+S" (adjourned), "W+6.5", "E+R" (handed to judgement), without padding;
    // empty for a game ended without a result.
    std::string result;
    char scoreFlag = '0';
    // The 8 bytes of the terms block and the game type.
    std::string terms;
    std::uint16_t gameType = 0;
    // The record's SGF text.
    std::string record;
    // An adjourned game's clocks: black's and white's 3-byte time reports.
    std::string clocks;
    // Whether the result counts for the winner's and for the loser's statistics.
    bool countsForWinner = false, countsForLoser = false;
    // "E+R": black's and white's count, which the judgement entry shows.
    std::optional<std::array<std::string, 2>> counts;
    // The key of the adjourned record this game continued; 0 for none.
    std::uint32_t resumedFrom = 0;
    // When the game ended, seconds since 1970 (filled in on reading; the writer passes it).
    std::int64_t endedAt = 0;
    // Read back only: the record was resumed already.
    bool resumed = false;
};

// What storing an end gave: the record's key and both players' standings after it.
struct StoredGame {
    std::uint32_t key = 0;
    std::int64_t blackId = 0, whiteId = 0;
    Standing black, white;
};

// The persons of a judgement entry, each with a name, a rank and a result: texts 3p, 3p + 1,
// 3p + 2.
enum class JudgementPersonIndex : int {
    Black = 0,
    White = 1,
    Verdict = 2,
    Judge = 3,
    Objector = 4
};
inline constexpr std::size_t kJudgementTextCount = 15;

struct JudgementRow {
    std::uint32_t id = 0;
    std::uint32_t key = 0;  // the record's key
    std::array<std::string, kJudgementTextCount> texts;
};

// A judgement filled in, and for a verdict the game it settled.
struct JudgementOutcome {
    JudgementRow row;
    std::optional<StoredGame> settled;
};

// The topic root and the mode bits the store itself looks at.
inline constexpr std::uint32_t kTopicRootId = 1;
inline constexpr std::uint32_t kTopicMailFlag = 16;
// The owner of the system's nodes: no account can take the name.
inline constexpr std::string_view kSystemOwner = "sys";

// A node of the topic board. Mail boxes hang below no node (parentId 0, like the root): each
// account's box is its own tree, which its owner's client shows below the root.
struct TopicNode {
    std::uint32_t id = 0;
    std::uint32_t parentId = 0;
    // Code-page-950 bytes without padding.
    std::string owner;
    // UTF-16 units, high byte first, as the client sent them.
    std::string title;
    std::uint32_t flags = 0;
    std::uint32_t views = 0;
    // Seconds since 1970.
    std::int64_t postedAt = 0;
    // 8-bit texts as sent: RTF body, attached SGF, web address, and two further texts.
    std::string body, sgf, web, extra1, extra2;
    bool operator==(const TopicNode&) const = default;
};

// A node whose mode changed, and its mode now.
struct TopicModeChange {
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    bool operator==(const TopicModeChange&) const = default;
};

// The kinds of the day's notes: rank assessments and promotions.
inline constexpr char kAssessmentNote = 'A';
inline constexpr char kPromotionNote = 'P';

// The poll of the game servers: a question and its options with their counts (code page 950).
struct StoredPoll {
    std::string question;
    std::vector<std::pair<std::string, std::uint32_t>> options;
    bool operator==(const StoredPoll&) const = default;
};

// How a vote went.
enum class VoteOutcome { Counted, AlreadyVoted, NoSuchOption, Failed };

// The bit of the personal-data code that marks a player who voted in the current poll.
inline constexpr std::uint32_t kVotedBit = 1u << 20;

// How many of an account's latest connection-log entries are kept: far more than anybody
// reads, and a bound on what a player who joins and leaves all day costs the store.
inline constexpr std::size_t kConnectionLogKept = 1000;

class Storage {
  public:
    virtual ~Storage() = default;

    // The account with exactly this name; nullopt when there is none (or it cannot be read).
    virtual std::optional<Account> findAccount(std::string_view name) = 0;
    // Every account's name, in no particular order.
    virtual std::vector<std::string> accountNames() = 0;
    // Stores a new account; its id and home topic id are assigned here. nullopt when the name
    // is taken or the write failed.
    virtual std::optional<Account> createAccount(const Account& account) = 0;
    // Writes every field but the id, the name and the home topic id.
    virtual bool updateAccount(const Account& account) = 0;
    virtual bool setPasswordHash(std::int64_t accountId, std::string_view hash) = 0;
    virtual bool setLanguageId(std::int64_t accountId, std::uint32_t languageId) = 0;
    // The player-record fields a game server changes while the player is on line; written
    // alone so that a stale copy of the account never overwrites what another server stored.
    virtual bool setRankCode(std::int64_t accountId, int rankCode) = 0;
    virtual bool setPlayWish(std::int64_t accountId, char playWish) = 0;
    virtual bool setPrivilege(std::int64_t accountId, int privilege) = 0;

    // A rank given or declared: the rank code and the promotion index start again together.
    virtual bool setRank(std::int64_t accountId, int rankCode, int promotionIndex) = 0;
    // Replaces the bits of the personal-data code that `mask` selects with those of `bits` and
    // keeps the others as stored, in one write; the code as stored after it, nullopt when the
    // account is missing or the write failed.
    virtual std::optional<std::uint32_t> setPxCodeBits(std::int64_t accountId, std::uint32_t mask,
                                                       std::uint32_t bits) = 0;
    // The end of an expulsion, seconds since 1970; 0 (or any time past) when not barred.
    virtual std::int64_t barredUntil(std::int64_t accountId) = 0;
    virtual bool setBarredUntil(std::int64_t accountId, std::int64_t secondsSince1970) = 0;
    // Bars on logins. A name is barred whatever the case of its ASCII letters (as account names
    // are told apart); an address is dotted IPv4 text, as connections show it. Barring what is
    // barred already changes nothing and is no failure: bar* return false only when the write
    // failed, unbar* also when there was no such bar.
    virtual bool barName(std::string_view name) = 0;
    virtual bool unbarName(std::string_view name) = 0;
    virtual bool isNameBarred(std::string_view name) = 0;
    // The barred names as they were given, sorted.
    virtual std::vector<std::string> barredNames() = 0;
    virtual bool barAddress(std::string_view address) = 0;
    virtual bool unbarAddress(std::string_view address) = 0;
    virtual bool isAddressBarred(std::string_view address) = 0;
    virtual std::vector<std::string> barredAddresses() = 0;
    // Writes out what the store holds back in memory and folds its journal into the database
    // file, so that a copy of the file alone is whole; false when that failed.
    virtual bool checkpoint() = 0;
    // The self-introduction as the client sent it (two-byte units, high byte first); empty
    // when none was stored.
    virtual std::string introduction(std::int64_t accountId) = 0;
    virtual bool setIntroduction(std::int64_t accountId, std::string_view units) = 0;

    // A list as the client last stored it: hex-unit text of names joined by CR LF. Empty when
    // nothing was stored.
    virtual std::string nameList(std::int64_t accountId, NameList which) = 0;
    virtual bool setNameList(std::int64_t accountId, NameList which, std::string_view units) = 0;

    // Stores the record of a game that ended and applies its result to both players' standings
    // (afterResult) in one transaction; a game continuing an adjourned one marks that one
    // resumed. With counts ("E+R") a judgement entry for the record is added. nullopt when the
    // write failed: nothing is stored then.
    virtual std::optional<StoredGame> storeFinishedGame(const FinishedGame& game) = 0;
    // The record with this key; nullopt when there is none.
    virtual std::optional<FinishedGame> gameRecord(std::uint32_t key) = 0;
    // The keys of the games stored last with a result (not adjourned, not ended without one),
    // newest first, at most `limit` of them.
    virtual std::vector<std::uint32_t> latestDecidedGames(std::size_t limit) = 0;
    // Marks an adjourned record as resumed; false when it is not an adjourned record or was
    // resumed already.
    virtual bool markResumed(std::uint32_t key) = 0;

    // The judgement entries, oldest first.
    virtual std::vector<JudgementRow> judgements() = 0;
    virtual std::optional<JudgementRow> judgement(std::uint32_t id) = 0;
    // Fills one person's name, rank and result. A verdict also gives the game's record that
    // result and applies it to both players' standings as a counted result of both. nullopt
    // when the entry is missing or the write failed: nothing changes then.
    virtual std::optional<JudgementOutcome> setJudgementPerson(std::uint32_t id,
                                                               JudgementPersonIndex person,
                                                               std::string_view name,
                                                               std::string_view rank,
                                                               std::string_view result) = 0;

    // Stores a bulletin under the next free number (1-65535); nullopt when none is free or the
    // write failed.
    virtual std::optional<std::uint16_t> addBulletin(const Bulletin& bulletin) = 0;
    // False when there is no such bulletin.
    virtual bool deleteBulletin(std::uint16_t number) = 0;
    // Every stored bulletin, by number.
    virtual std::vector<Bulletin> bulletins() = 0;
    // The bulletin of the lobby: the message as broadcast ("WE" "B" or "C" and its body);
    // empty when there is none.
    virtual std::string lobbyBulletin() = 0;
    virtual bool setLobbyBulletin(std::string_view message) = 0;

    virtual bool storeReport(const Report& report) = 0;
    // Every report, oldest first.
    virtual std::vector<Report> reports() = 0;

    // A player's stored games (as black or white), newest end first (the later key first for
    // the same second): `limit` of them after skipping `offset`, and how many there are in all.
    virtual GamePage playerGames(std::int64_t accountId, std::size_t offset, std::size_t limit) = 0;
    // Every opponent the player has a decided result against ("B+…" or "W+…", not an
    // adjournment), with the player's wins and losses against him, by the opponent's name.
    virtual std::vector<OpponentResults> opponentResults(std::int64_t accountId) = 0;
    // The games between two players, newest end first, at most `limit` of them.
    virtual std::vector<GameListing> gamesBetween(std::int64_t accountId, std::int64_t opponentId,
                                                  std::size_t limit) = 0;

    // The account's logins, time on line and registration; nullopt when there is no account.
    virtual std::optional<PlayerActivity> playerActivity(std::int64_t accountId) = 0;
    // A join at `at` (seconds since 1970): one more login, the last login, and an 'I' entry in
    // the connection log, together; the log then drops what is beyond its kConnectionLogKept
    // latest entries.
    virtual bool recordJoin(std::int64_t accountId, std::int64_t at) = 0;
    // A leave at `at` after `secondsOnLine`: the time on line grows, and an 'O' entry.
    virtual bool recordLeave(std::int64_t accountId, std::int64_t at,
                             std::int64_t secondsOnLine) = 0;
    // The latest `latest` entries of the account's connection log, oldest first.
    virtual std::vector<ConnectionEntry> connectionLog(std::int64_t accountId,
                                                       std::size_t latest) = 0;

    // The account's marks text as last stored; empty for none.
    virtual std::string marks(std::int64_t accountId) = 0;
    virtual bool setMarks(std::int64_t accountId, std::string_view marks) = 0;

    // The topic board. A node with every text; nullopt when there is none.
    virtual std::optional<TopicNode> topic(std::uint32_t id) = 0;
    // The node and its ancestors up to the top of its tree (the root or a mail box), node
    // first, without their texts; empty when there is no such node.
    virtual std::vector<TopicNode> topicLineage(std::uint32_t id) = 0;
    // The first `limit` children of a node in their order (the first child first), without
    // their texts.
    virtual std::vector<TopicNode> topicChildren(std::uint32_t id, std::size_t limit) = 0;
    // Stores a new node as the first child of node.parentId, under the next id of the 'topic'
    // counter; its id, nullopt when the parent is missing or the write failed.
    virtual std::optional<std::uint32_t> addTopic(const TopicNode& node) = 0;
    // Deletes the node with everything below it; false when there is no such node.
    virtual bool deleteTopic(std::uint32_t id) = 0;
    // Deletes every child of the node with everything below them; the children's ids (in their
    // order), nullopt when the node is missing or the write failed.
    virtual std::optional<std::vector<std::uint32_t>> deleteTopicChildren(std::uint32_t id) = 0;
    // True when a node anywhere below `id` (not `id` itself) has one of the mode bits `flags`.
    virtual bool topicBelowHasMode(std::uint32_t id, std::uint32_t flags) = 0;
    // Moves the node to be the first child of `parentId`, or, when `before` is given, in front
    // of that child of `parentId`. False when a node is missing or the move would put the node
    // below itself.
    virtual bool moveTopic(std::uint32_t id, std::uint32_t parentId,
                           std::optional<std::uint32_t> before) = 0;
    // Writes the owner, title, mode, body, record and web address of a node.
    virtual bool updateTopic(const TopicNode& node) = 0;
    // Empties the body of every node with exactly this title (units); how many had one, nullopt
    // when the write failed.
    virtual std::optional<std::size_t> clearTopicBodies(std::string_view titleUnits) = 0;
    // One more view; the count after it, nullopt when there is no such node. Views may be
    // written later, together (a crash may lose the latest ones): a reading waits for no disk.
    virtual std::optional<std::uint32_t> countTopicView(std::uint32_t id) = 0;
    // Sets the bits of `mask` to those of `bits` in the mode of every node below `id`, in one
    // write; the nodes whose mode changed, nullopt when the node is missing or the write failed.
    virtual std::optional<std::vector<TopicModeChange>> resetTopicModes(std::uint32_t id,
                                                                        std::uint32_t mask,
                                                                        std::uint32_t bits) = 0;
    // The members of a private node (names without padding), as last stored.
    virtual std::vector<std::string> topicMembers(std::uint32_t id) = 0;
    virtual bool setTopicMembers(std::uint32_t id, const std::vector<std::string>& names) = 0;

    // The poll; nullopt when none was opened.
    virtual std::optional<StoredPoll> poll() = 0;
    // Replaces the poll with a new one: its counts start at 0, every earlier vote is forgotten
    // and nobody's voted bit stays set.
    virtual bool openPoll(const StoredPoll& poll) = 0;
    // Counts the account's vote for an option (0-based) once and sets his voted bit.
    virtual VoteOutcome castVote(std::int64_t accountId, std::size_t option) = 0;

    // Numbers the servers keep across restarts by name (running totals, the lobby's list
    // colours); nullopt for a name never set.
    virtual std::optional<std::int64_t> serverValue(std::string_view name) = 0;
    virtual bool setServerValue(std::string_view name, std::int64_t value) = 0;
    // Adds to a value (from 0 when never set) and gives the sum.
    virtual std::optional<std::int64_t> addToServerValue(std::string_view name,
                                                         std::int64_t delta) = 0;
    // Accounts made at or after the time (seconds since 1970).
    virtual std::int64_t accountsCreatedSince(std::int64_t at) = 0;
    // Deletes a stored game and its judgement entry; marks on it are left to their owners (the
    // game reads as missing). False when there is no such game.
    virtual bool deleteGameRecord(std::uint32_t key) = 0;
    // The day's notes the administrators read: rank assessments ('A') and promotions ('P'), as
    // code-page-950 lines.
    virtual bool addDailyNote(char kind, std::int64_t at, std::string_view text) = 0;
    // The notes of that kind made at or after the time, oldest first.
    virtual std::vector<std::string> dailyNotes(char kind, std::int64_t since) = 0;
    // Writes now what is kept to be written later (the views of topic nodes).
    virtual void flush() {}
};

// A player's standing after a result that counts for him: a win adds to the wins and to the
// promotion index, a loss to the losses and takes one from the index. An index beyond 6 (or
// -6) starts again at 0, and an established amateur rank moves one step with it: up to 8d at
// most (an 8d stays at 6), down to 25k at least. Other ranks keep their code.
Standing afterResult(Standing standing, bool won);

}  // namespace veld::server
