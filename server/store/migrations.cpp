#include "server/store/migrations.h"

#include <array>

namespace veld::server {

namespace {

// Version 1: accounts with their player record, the friend and blocked lists, and the id
// counters. Names are BLOBs: they are code-page-950 bytes, not UTF-8. The topic counter starts
// at 2 because id 1 is the root of the topic board.
constexpr std::string_view kVersion1 = R"sql(
CREATE TABLE accounts (
    id              INTEGER PRIMARY KEY,
    name            BLOB    NOT NULL UNIQUE,
    password_hash   TEXT    NOT NULL,
    account_class   TEXT    NOT NULL DEFAULT 'A',
    language_id     INTEGER NOT NULL DEFAULT 1028,
    privilege       INTEGER NOT NULL DEFAULT 9,
    rank_code       INTEGER NOT NULL DEFAULT 50,
    user_type       TEXT    NOT NULL DEFAULT 'N',
    px_code         INTEGER NOT NULL DEFAULT 0,
    wins            INTEGER NOT NULL DEFAULT 0,
    losses          INTEGER NOT NULL DEFAULT 0,
    promotion_index INTEGER NOT NULL DEFAULT 0,
    ranking         INTEGER NOT NULL DEFAULT 0,
    tag_number      INTEGER NOT NULL DEFAULT 0,
    home_topic_id   INTEGER NOT NULL UNIQUE,
    created_at      INTEGER NOT NULL
);
CREATE TABLE name_lists (
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    kind       INTEGER NOT NULL,
    units      BLOB    NOT NULL,
    PRIMARY KEY (account_id, kind)
);
CREATE TABLE counters (
    name       TEXT PRIMARY KEY,
    next_value INTEGER NOT NULL
);
INSERT INTO counters (name, next_value) VALUES ('topic', 2);
)sql";

// Version 2: the willingness to play is the player's setting and outlives his connection.
constexpr std::string_view kVersion2 = R"sql(
ALTER TABLE accounts ADD COLUMN play_wish TEXT NOT NULL DEFAULT 'O';
)sql";

// Version 3: the record of every game that ended, and the judgement list of disputed counts.
// A record's key is its row id; an adjourned record keeps the clocks it stopped at.
constexpr std::string_view kVersion3 = R"sql(
CREATE TABLE game_records (
    key          INTEGER PRIMARY KEY,
    number       INTEGER NOT NULL,
    black_id     INTEGER NOT NULL REFERENCES accounts(id),
    white_id     INTEGER NOT NULL REFERENCES accounts(id),
    black_name   BLOB    NOT NULL,
    white_name   BLOB    NOT NULL,
    black_rank   INTEGER NOT NULL,
    white_rank   INTEGER NOT NULL,
    result       TEXT    NOT NULL,
    score_flag   TEXT    NOT NULL,
    terms        BLOB    NOT NULL,
    game_type    INTEGER NOT NULL,
    record       BLOB    NOT NULL,
    clocks       BLOB    NOT NULL,
    resumed_from INTEGER NOT NULL DEFAULT 0,
    resumed      INTEGER NOT NULL DEFAULT 0,
    ended_at     INTEGER NOT NULL
);
CREATE INDEX game_records_black ON game_records(black_id);
CREATE INDEX game_records_white ON game_records(white_id);
CREATE TABLE judgements (
    id         INTEGER PRIMARY KEY,
    record_key INTEGER NOT NULL UNIQUE REFERENCES game_records(key),
    texts      BLOB    NOT NULL
);
)sql";

// Version 4: the lobby bulletins the chief administrator keeps (a caption as UTF-16 units, high
// byte first, and a web address), the bulletin every player is shown on joining (the message
// as it was broadcast), and the players' reports.
constexpr std::string_view kVersion4 = R"sql(
CREATE TABLE bulletins (
    number  INTEGER PRIMARY KEY,
    kind    TEXT    NOT NULL,
    caption BLOB    NOT NULL,
    address BLOB    NOT NULL
);
CREATE TABLE lobby_bulletin (
    id      INTEGER PRIMARY KEY CHECK (id = 1),
    message BLOB    NOT NULL
);
CREATE TABLE reports (
    id          INTEGER PRIMARY KEY,
    reporter_id INTEGER NOT NULL REFERENCES accounts(id),
    name        BLOB    NOT NULL,
    reason      BLOB    NOT NULL,
    reported_at INTEGER NOT NULL
);
)sql";

// Version 5: what a player's information tells (his logins, his time on line, his last login),
// his connection log, his introduction and his marks on moves of stored games, and the end of an
// expulsion (seconds since 1970; 0 for none).
// A player's games are listed newest end first, a page at a time: game_records_black_ended and
// game_records_white_ended hold each player's games in that order (the key comes with every
// index entry), so a page and the count are read from the two indexes alone, and only the rows
// of the page itself are fetched. They take the place of version 3's indexes on the player ids.
constexpr std::string_view kVersion5 = R"sql(
ALTER TABLE accounts ADD COLUMN login_count    INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN online_seconds INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN last_login_at  INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN barred_until   INTEGER NOT NULL DEFAULT 0;
CREATE TABLE connection_log (
    id         INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    at         INTEGER NOT NULL,
    kind       TEXT    NOT NULL
);
CREATE INDEX connection_log_account ON connection_log(account_id, id);
CREATE TABLE introductions (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    units      BLOB    NOT NULL
);
CREATE TABLE marks (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    marks      BLOB    NOT NULL
);
DROP INDEX game_records_black;
DROP INDEX game_records_white;
CREATE INDEX game_records_black_ended ON game_records(black_id, ended_at);
CREATE INDEX game_records_white_ended ON game_records(white_id, ended_at);
)sql";

// Version 6: the topic board, the member lists of its private nodes, and the poll with who voted
// (one row per account). Titles are UTF-16 units, high byte first; owners code-page-950 names.
// A node's place among its siblings is `position`, the first child having the lowest; a new
// first child takes one less than the lowest. The root (id 1, "主題區") and a system branch
// below it ("公告", the next topic id that no mail box has) are made here, as is the mail box
// ("我的信箱", mode "Mail") of every account that exists already; later accounts get theirs
// with the account. Mail boxes hang below no node: nobody listing the root sees them all.
constexpr std::string_view kVersion6 = R"sql(
CREATE TABLE topics (
    id        INTEGER PRIMARY KEY,
    parent_id INTEGER NOT NULL,
    position  INTEGER NOT NULL,
    owner     BLOB    NOT NULL,
    title     BLOB    NOT NULL,
    flags     INTEGER NOT NULL DEFAULT 0,
    views     INTEGER NOT NULL DEFAULT 0,
    posted_at INTEGER NOT NULL,
    body      BLOB    NOT NULL DEFAULT X'',
    sgf       BLOB    NOT NULL DEFAULT X'',
    web       BLOB    NOT NULL DEFAULT X'',
    extra1    BLOB    NOT NULL DEFAULT X'',
    extra2    BLOB    NOT NULL DEFAULT X''
);
CREATE INDEX topics_children ON topics(parent_id, position);
CREATE TABLE topic_members (
    topic_id INTEGER NOT NULL REFERENCES topics(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    name     BLOB    NOT NULL,
    PRIMARY KEY (topic_id, position)
);
CREATE TABLE poll (
    id       INTEGER PRIMARY KEY CHECK (id = 1),
    question BLOB    NOT NULL
);
CREATE TABLE poll_options (
    position INTEGER PRIMARY KEY,
    text     BLOB    NOT NULL,
    votes    INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE poll_votes (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    option     INTEGER NOT NULL
);
INSERT INTO topics (id, parent_id, position, owner, title, posted_at)
    VALUES (1, 0, 0, CAST('sys' AS BLOB), X'4E3B984C5340', CAST(strftime('%s', 'now') AS INTEGER));
INSERT INTO topics (id, parent_id, position, owner, title, posted_at)
    SELECT MAX(next_value, (SELECT COALESCE(MAX(home_topic_id), 1) + 1 FROM accounts)), 1, 0,
           CAST('sys' AS BLOB), X'516C544A', CAST(strftime('%s', 'now') AS INTEGER)
    FROM counters WHERE name = 'topic';
INSERT INTO topics (id, parent_id, position, owner, title, flags, posted_at)
    SELECT home_topic_id, 0, 0, name, X'621176844FE17BB1', 16, created_at FROM accounts;
UPDATE counters SET next_value = MAX(next_value, (SELECT MAX(id) + 1 FROM topics))
    WHERE name = 'topic';
)sql";

// Version 7 (bars): logins refused by name or by address. A barred name is kept under its key
// (its ASCII letters in lower case, as account names are compared for uniqueness), so that
// barring "Bob" bars "bob" too, beside the name as it was given; an address is dotted IPv4 text.
constexpr std::string_view kVersion7 = R"sql(
CREATE TABLE barred_names (
    name_key  BLOB    PRIMARY KEY,
    name      BLOB    NOT NULL,
    barred_at INTEGER NOT NULL
);
CREATE TABLE barred_addresses (
    address   TEXT    PRIMARY KEY,
    barred_at INTEGER NOT NULL
);
)sql";

// Version 8: numbers the servers keep by name (running totals of the system report, the lobby's
// list colours) and the day's notes of rank assessments ('A') and promotions ('P').
constexpr std::string_view kVersion8 = R"sql(
CREATE TABLE server_values (
    name  TEXT    PRIMARY KEY,
    value INTEGER NOT NULL
);
CREATE TABLE daily_notes (
    id   INTEGER PRIMARY KEY,
    kind TEXT    NOT NULL,
    at   INTEGER NOT NULL,
    text BLOB    NOT NULL
);
CREATE INDEX daily_notes_kind ON daily_notes(kind, at);
)sql";

constexpr std::array<std::string_view, 8> kMigrations{kVersion1, kVersion2, kVersion3, kVersion4,
                                                      kVersion5, kVersion6, kVersion7, kVersion8};

}  // namespace

std::span<const std::string_view> sqliteMigrations() {
    return kMigrations;
}

}  // namespace veld::server
