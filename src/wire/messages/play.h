// A game in progress: the "PG" commands players send the game server and the "PG" notices it
// sends players and observers, the clock report that travels with every move, and "G0", the end
// of a game. Several commands come back as the notice of the same bytes ("PGA" is "PG" "A"), and
// two letters mean different things by direction: "PGP" (a picture chosen) and "PG" "P" (the
// picture of a player), "PGT" (the clocks of a game) and "PG" "T" (a player is back).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/points.h"

namespace veld::wire {

// One side's clock after its move: main seconds left and the byo-yomi period in progress (0
// while main time lasts).
struct TimeReport {
    std::uint16_t mainSeconds = 0;
    std::uint8_t period = 0;

    bool operator==(const TimeReport&) const = default;
    static constexpr std::size_t kBytes = 3;
    std::string encode() const;
    // The first kBytes of bytes; nullopt when fewer.
    static std::optional<TimeReport> tryDecode(std::string_view bytes);
};

// The two bytes of a stone: 96 + x (+ 19 for black), 96 + y.
std::string moveCode(StonePoint stone);

// "PGA" + gid + the stone + the mover's clock; relayed as "PG" "A".
struct GameMove {
    std::uint16_t gid = 0;
    StonePoint stone;
    TimeReport clock;

    bool operator==(const GameMove&) const = default;
    std::string encode() const;
    static std::optional<GameMove> tryDecode(std::string_view message);
};

// "PGB" + gid + the passing player's uid; relayed as "PG" "B".
struct GamePass {
    std::uint16_t gid = 0;
    std::uint16_t uid = 0;

    bool operator==(const GamePass&) const = default;
    std::string encode() const;
    static std::optional<GamePass> tryDecode(std::string_view message);
};

// "PGH" + gid + L(colour) + the speaker's uid + the line in hex units; relayed as "PG" "H".
struct GameChat {
    std::uint16_t gid = 0;
    std::uint32_t colour = 0;  // 0x00BBGGRR
    std::uint16_t uid = 0;
    std::string units;

    bool operator==(const GameChat&) const = default;
    std::string encode() const;
    static std::optional<GameChat> tryDecode(std::string_view message);
};

// "PGF" + gid + W(flag): observers may chat (1) or not (0); relayed as "PG" "F".
struct ChatPermission {
    std::uint16_t gid = 0;
    std::uint16_t flag = 1;

    bool operator==(const ChatPermission&) const = default;
    std::string encode() const;
    static std::optional<ChatPermission> tryDecode(std::string_view message);
};

// "PGR" + gid + the result padded to 7 bytes + the score flag [+ black's and white's counts,
// each padded to 7, when the result is "E+R"]; the server's "PG" "R" is the short form.
struct GameResult {
    static constexpr std::size_t kResultBytes = 7;
    std::uint16_t gid = 0;
    std::string result;  // "B+R", "W+T", "B+5.5"... without the padding
    char scoreFlag = '0';
    struct Counts {
        std::string black, white;
        bool operator==(const Counts&) const = default;
    };
    std::optional<Counts> counts;

    bool operator==(const GameResult&) const = default;
    std::string encode() const;
    // The counts are read only when both follow whole.
    static std::optional<GameResult> tryDecode(std::string_view message);
};

// "PGX" + gid + "B+T" or "W+T" padded to 7 bytes: the chief administrator decides a game, as
// lost on time by the other side.
struct GameDecision {
    std::uint16_t gid = 0;
    std::string result;  // "B+T" or "W+T", without the padding

    bool operator==(const GameDecision&) const = default;
    std::string encode() const;
    static std::optional<GameDecision> tryDecode(std::string_view message);
};

// "PGT" + gid + black's and white's clock reports [+ the seconds left in each side's period and
// a zero byte]: the clocks of a game adjourned (short form) or paused for an absent player.
struct GameClocks {
    std::uint16_t gid = 0;
    TimeReport black, white;
    struct PeriodsLeft {
        std::uint8_t black = 0, white = 0;
        bool operator==(const PeriodsLeft&) const = default;
    };
    std::optional<PeriodsLeft> paused;

    bool operator==(const GameClocks&) const = default;
    std::string encode() const;
    static std::optional<GameClocks> tryDecode(std::string_view message);
};

// "PGM" + gid + W(length) + the title in hex units; relayed as "PG" "M".
struct GameTitle {
    std::uint16_t gid = 0;
    std::string units;

    bool operator==(const GameTitle&) const = default;
    std::string encode() const;
    static std::optional<GameTitle> tryDecode(std::string_view message);
};

// "PGP" + gid + the user's account name + W(picture) to the server: an emoticon chosen.
struct PictureChosen {
    std::uint16_t gid = 0;
    std::string account;
    std::uint16_t picture = 0;

    bool operator==(const PictureChosen&) const = default;
    std::string encode() const;
    static std::optional<PictureChosen> tryDecode(std::string_view message);
};

// "PG" "P" + gid + uid + W(picture) from the server: the image of a player's row.
struct PlayerPicture {
    std::uint16_t gid = 0;
    std::uint16_t uid = 0;
    std::uint16_t picture = 0;

    bool operator==(const PlayerPicture&) const = default;
    std::string encode() const;
    static std::optional<PlayerPicture> tryDecode(std::string_view message);
};

// "PG" "T" + gid + uid from the server: the absent player is back, the game goes on.
struct PlayerBack {
    std::uint16_t gid = 0;
    std::uint16_t uid = 0;

    bool operator==(const PlayerBack&) const = default;
    std::string encode() const;
    static std::optional<PlayerBack> tryDecode(std::string_view message);
};

// "PG" "I" + gid + L(colour) + a line of 8-bit text from the server for the game's log.
struct GameLogLine {
    std::uint16_t gid = 0;
    std::uint32_t colour = 0;
    std::string text;

    bool operator==(const GameLogLine&) const = default;
    std::string encode() const;
    static std::optional<GameLogLine> tryDecode(std::string_view message);
};

// "PG" "Q" + gid + the uids of the game's observers.
struct GameObservers {
    std::uint16_t gid = 0;
    std::vector<std::uint16_t> uids;

    bool operator==(const GameObservers&) const = default;
    std::string encode() const;
    // An odd last byte is no uid.
    static std::optional<GameObservers> tryDecode(std::string_view message);
};

// "PG" "G" + gid + a point: the dead-stone mark on that point toggles.
struct DeadStoneMark {
    std::uint16_t gid = 0;
    BoardPoint point;

    bool operator==(const DeadStoneMark&) const = default;
    std::string encode() const;
    static std::optional<DeadStoneMark> tryDecode(std::string_view message);
};

// "OX" (to an observer) or "OY" (to a player back in his paused game) + the kind letter + gid
// + W(size) + W(komi digit) + W(handicap) + both clocks + W(period seconds) + W(periods)
// [+ W(chat open) for "OX" | + black's and white's seconds left in the period and the passes in
// a row for "OY"] + the stones played, one move code each. Passes are not in the list: each
// code carries its colour, so the stones replay in order without them.
struct GamePosition {
    char kind = 'R';
    std::uint16_t gid = 0;
    std::uint16_t size = 19;
    std::uint16_t komiDigit = 0;
    std::uint16_t handicap = 0;
    TimeReport black, white;
    std::uint16_t periodSeconds = 0;
    std::uint16_t periods = 0;
    std::uint16_t chatOpen = 1;  // "OX" only
    struct Resume {
        std::uint8_t blackPeriodLeft = 0, whitePeriodLeft = 0, passCount = 0;
        bool operator==(const Resume&) const = default;
    };
    std::optional<Resume> resume;  // present: "OY"; absent: "OX"
    std::vector<StonePoint> stones;

    bool operator==(const GamePosition&) const = default;
    std::string encode() const;
    // nullopt unless an "OX" or "OY" with its whole head; a last odd byte is no move.
    static std::optional<GamePosition> tryDecode(std::string_view message);
};

// Peer "PG" + a letter + gid between the two players of a game, settling a count or an
// adjournment: "C" the counter has marked the dead stones, "D" the count is accepted, "E" the
// last dead mark is undone, "F" the count is objected to, "H" an adjournment is asked for, "J"
// every dead mark is removed. A dead mark itself is DeadStoneMark ("G" + gid + point).
struct CountingSignal {
    static constexpr std::string_view kLetters = "CDEFHJ";
    char letter = 'C';
    std::uint16_t gid = 0;

    bool operator==(const CountingSignal&) const = default;
    std::string encode() const;
    // nullopt unless a "PG" of one of kLetters with the gid; bytes after it are not read.
    static std::optional<CountingSignal> tryDecode(std::string_view content);
};

// "PG" "X" + gid: the game's chat and log are cleared.
struct GameChatCleared {
    std::uint16_t gid = 0;

    bool operator==(const GameChatCleared&) const = default;
    std::string encode() const;
    static std::optional<GameChatCleared> tryDecode(std::string_view message);
};

// "G0" + gid [+ the winner's letter + "1" when the result counts for the winner + "1" when it
// counts for the loser]: a game or a teaching room has ended, with a decided result or without.
struct GameEnded {
    std::uint16_t gid = 0;
    struct Decided {
        char winner = 'B';  // "B" black; anything else is white
        bool countsForWinner = false;
        bool countsForLoser = false;
        bool operator==(const Decided&) const = default;
    };
    std::optional<Decided> decided;

    bool operator==(const GameEnded&) const = default;
    std::string encode() const;
    // decided when anything follows the gid; a flag cut off reads as not counting.
    static std::optional<GameEnded> tryDecode(std::string_view message);
};

}  // namespace veld::wire
