// What players learn about each other and publish about themselves: a player's information
// ("QI"), self-introductions ("QS", on the community server) and the marks a player keeps on
// moves of stored games ("QM").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld::wire {

// "QI" + name10: ask for a player's information (he may be off line).
struct InfoRequest {
    std::string name;

    bool operator==(const InfoRequest&) const = default;
    static constexpr std::size_t kBytes = 12;
    std::string encode() const;
    // nullopt unless a "QI" of exactly kBytes.
    static std::optional<InfoRequest> tryDecode(std::string_view message);
};

// "QI": name10, L(logins), L(seconds on line), DT8 registered, DT8 last login, L(wins),
// L(losses), W(promotion index + 100), W(ranking), rank code, W(L) + L bytes of free text.
struct PlayerInfo {
    std::string name;
    std::uint32_t loginCount = 0, onlineSeconds = 0;
    // Days since 1899-12-30.
    double registeredOn = 0, lastLoginAt = 0;
    std::uint32_t wins = 0, losses = 0;
    int promotionIndex = 0;
    std::uint16_t ranking = 0;
    std::uint8_t rankCode = 0;
    // Code page 950.
    std::string text;

    bool operator==(const PlayerInfo&) const = default;
    static constexpr std::size_t kFixedBytes = 51;
    std::string encode() const;
    // nullopt unless the fixed fields and the whole counted text are there.
    static std::optional<PlayerInfo> tryDecode(std::string_view message);
};

// "QSA" + name10: ask the community server for a player's introduction.
struct IntroductionRequest {
    std::string name;

    bool operator==(const IntroductionRequest&) const = default;
    static constexpr std::size_t kBytes = 13;
    std::string encode() const;
    static std::optional<IntroductionRequest> tryDecode(std::string_view message);
};

// "QSB" + own name10 + hex units: store the own introduction ("QSD": a dummy user's, not cut).
struct IntroductionStore {
    bool dummy = false;
    std::string name;
    // UTF-16 units, two bytes each, high byte first.
    std::string units;

    bool operator==(const IntroductionStore&) const = default;
    std::string encode() const;
    static std::optional<IntroductionStore> tryDecode(std::string_view message);
};

// "QS" + name10 + hex units: a player's introduction.
struct Introduction {
    std::string name;
    std::string units;

    bool operator==(const Introduction&) const = default;
    std::string encode() const;
    static std::optional<Introduction> tryDecode(std::string_view message);
};

// One mark: a move of a stored game with a comment kind (0-57).
struct Mark {
    std::uint32_t key = 0;
    std::uint16_t move = 0;
    std::uint16_t kind = 0;

    bool operator==(const Mark&) const = default;
    static constexpr std::size_t kBytes = 8;
};

// The marks text: 8-byte entries one after another, newest first.
std::string encodeMarks(const std::vector<Mark>& marks);
// Whole entries only.
std::vector<Mark> decodeMarks(std::string_view text);

// "QM" + name10 + marks text. Sent with another player's name and no marks it asks for his
// marks; with the sender's own name it stores his marks (all of them: none empties the list);
// from the server it carries a player's marks.
struct MarksMessage {
    std::string name;
    std::string marks;

    bool operator==(const MarksMessage&) const = default;
    static constexpr std::size_t kHeaderBytes = 12;
    // At most this much of the marks text is kept (1000 marks).
    static constexpr std::size_t kMaxMarksBytes = 8000;
    std::string encode() const;
    static std::optional<MarksMessage> tryDecode(std::string_view message);
};

}  // namespace veld::wire
