// Administration: the system report ("SE"), the reports and answers that are one text ("QA",
// "QB", "QE", "UQ", "AA", "CC" and the requests that carry one text: "UQ", "BI", "BN", "UD",
// "XQ", "CC", "PS", "XX", "TW", "TO"), the texts in UTF-16 units ("SB", "RT", "UB"), the list
// colours ("WC"), a player's language ("LX"), the activity counts ("S3"), the removal of a dummy
// user ("DXD") and the deletion of a stored game ("DG").
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld::wire {

// A message that is its code alone: the requests "SE", "QA", "QB", "QE", "AA".
struct BareCommand {
    std::string code;

    bool operator==(const BareCommand&) const = default;
    std::string encode() const { return code; }
    // nullopt unless exactly the code.
    static std::optional<BareCommand> tryDecode(std::string_view message, std::string_view code);
};

// A code and one 8-bit text to the end of the message (code page 950 where it is a name).
struct CodeText {
    std::string code;
    std::string text;

    bool operator==(const CodeText&) const = default;
    std::string encode() const { return code + text; }
    // nullopt for a message of another code; the text may be empty.
    static std::optional<CodeText> tryDecode(std::string_view message, std::string_view code);
};

// A code and a text in UTF-16 units to the end ("SB", "RT", "UB"); an odd last byte is dropped.
struct CodeUnits {
    std::string code;
    std::u16string text;

    bool operator==(const CodeUnits&) const = default;
    std::string encode() const;
    static std::optional<CodeUnits> tryDecode(std::string_view message, std::string_view code);
};

// "SE": when the server started (days since 1899-12-30) and its 23 counters, in the order they
// are sent: logins, logouts, registrations, most players on line, most games on line, adjourned
// games, judged games, games started, games stored, rated games, games of a disconnection,
// disconnections, mail, calls, automatic assessments, total logins, promotions, demotions,
// returns after a disconnection, automatic pairings, topic reads, topic writes, phone calls.
struct SystemReport {
    static constexpr std::size_t kCounters = 23;
    double startedAt = 0;
    std::array<std::uint16_t, kCounters> counters{};

    bool operator==(const SystemReport&) const = default;
    static constexpr std::size_t kBytes = 2 + 8 + 2 * kCounters;
    std::string encode() const;
    // nullopt unless an "SE" of at least kBytes.
    static std::optional<SystemReport> tryDecode(std::string_view message);
};

// "WC" + L(player list colour) + L(game list colour), colours as 0x00BBGGRR.
struct ListColours {
    std::uint32_t players = 0, games = 0;

    bool operator==(const ListColours&) const = default;
    static constexpr std::size_t kBytes = 10;
    std::string encode() const;
    static std::optional<ListColours> tryDecode(std::string_view message);
};

// "LX" + uid + W(language id): a player's language.
struct LanguageChange {
    std::uint16_t uid = 0, language = 0;

    bool operator==(const LanguageChange&) const = default;
    static constexpr std::size_t kBytes = 6;
    std::string encode() const;
    static std::optional<LanguageChange> tryDecode(std::string_view message);
};

// "S3": records of a name10 and a W(number); a last incomplete record is dropped.
struct ActivityCounts {
    struct Entry {
        std::string name;  // as sent, padded
        std::uint16_t number = 0;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;

    bool operator==(const ActivityCounts&) const = default;
    std::string encode() const;
    static std::optional<ActivityCounts> tryDecode(std::string_view message);
};

// "DXD" + uid: remove a dummy user.
struct DummyExit {
    std::uint16_t uid = 0;

    bool operator==(const DummyExit&) const = default;
    static constexpr std::size_t kBytes = 5;
    std::string encode() const;
    static std::optional<DummyExit> tryDecode(std::string_view message);
};

// "DG" + name10 of the player whose records are listed + key4 of the stored game: delete it.
struct DeleteGame {
    std::string listOwner;
    std::uint32_t key = 0;

    bool operator==(const DeleteGame&) const = default;
    static constexpr std::size_t kBytes = 16;
    std::string encode() const;
    static std::optional<DeleteGame> tryDecode(std::string_view message);
};

}  // namespace veld::wire
