// The judgement list: counts the players of a rated game could not agree on, each with the
// name, rank and result of five persons — black, white, the one who gives the verdict (判決者),
// the judge (裁決者) and the objector (異議者) — as 15 texts, person p at 3p, 3p + 1, 3p + 2.
// On the wire each text is ended by a space and an empty one is written "NA".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld::wire {

inline constexpr std::size_t kJudgementTexts = 15;
using JudgementTexts = std::array<std::string, kJudgementTexts>;

// The persons of an entry, by the index of their first text divided by 3.
enum class JudgementPerson : std::uint8_t {
    Black = 0,
    White = 1,
    Verdict = 2,
    Judge = 3,
    Objector = 4
};
inline constexpr std::size_t textOf(JudgementPerson p, std::size_t field) {
    return 3 * static_cast<std::size_t>(p) + field;
}
// The fields of a person.
inline constexpr std::size_t kJudgementName = 0, kJudgementRank = 1, kJudgementResult = 2;

// The 15 texts, each ended by a space; "NA" for an empty one. A text holding a space would
// split, so a space inside a text is written as "_".
std::string encodeJudgementTexts(const JudgementTexts& texts);
// The 15 texts from the start of `bytes`, and how many bytes they took; nullopt when fewer
// than 15 space-ended texts are there.
std::optional<std::pair<JudgementTexts, std::size_t>> decodeJudgementTexts(std::string_view bytes);

struct JudgementEntry {
    std::uint32_t id = 0;
    std::uint32_t key = 0;  // the key of the game's record
    JudgementTexts texts;

    bool operator==(const JudgementEntry&) const = default;
};

// "JXP" + four zero bytes: send me the list.
struct JudgementListRequest {
    bool operator==(const JudgementListRequest&) const = default;
    std::string encode() const;
    // nullopt unless a "JXP" with its four bytes (whatever they hold).
    static std::optional<JudgementListRequest> tryDecode(std::string_view message);
};

// "JX" + one record per entry: "JO" + W(length) + L(id) + L(key) + the texts.
struct JudgementList {
    std::vector<JudgementEntry> entries;

    bool operator==(const JudgementList&) const = default;
    std::string encode() const;
    // The records up to the first that is not a whole "JO" record.
    static std::optional<JudgementList> tryDecode(std::string_view message);
    // The bytes one entry adds to the message.
    static std::size_t recordBytes(const JudgementEntry& entry);
};

// "JO" + L(key) + the texts: the entry of that game changed.
struct JudgementChanged {
    std::uint32_t key = 0;
    JudgementTexts texts;

    bool operator==(const JudgementChanged&) const = default;
    std::string encode() const;
    static std::optional<JudgementChanged> tryDecode(std::string_view message);
};

// "JXA" (judge), "JXB" (object) or "JXC" (verdict) + L(judgement id) + the result padded to 7.
struct JudgementAction {
    static constexpr std::size_t kResultBytes = 7;
    char kind = 'A';  // 'A', 'B' or 'C'
    std::uint32_t id = 0;
    std::string result;  // "B+12.5"..., without the padding

    bool operator==(const JudgementAction&) const = default;
    std::string encode() const;
    // nullopt unless "JXA", "JXB" or "JXC" with the id and the whole result.
    static std::optional<JudgementAction> tryDecode(std::string_view message);
};

}  // namespace veld::wire
