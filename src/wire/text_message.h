// Messages that are a two-letter code and one text, everything after the code; also the peer
// messages whose body is one text, with the sub-code as their code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "wire/field_reader.h"

namespace veld::wire {

// A two-letter code as a template argument.
struct Code {
    char letters[2];
    consteval Code(const char (&code)[3]) : letters{code[0], code[1]} {}
    constexpr std::string_view view() const { return {letters, 2}; }
};

template <Code C>
struct TextMessage {
    static constexpr std::string_view kCode = C.view();
    std::string text;

    bool operator==(const TextMessage&) const = default;
    std::string encode() const { return std::string(kCode) + text; }
    // nullopt unless a message of this code.
    static std::optional<TextMessage> tryDecode(std::string_view message) {
        const auto body = bodyOf(message, kCode);
        if (!body) return std::nullopt;
        return TextMessage{std::string(*body)};
    }
};

}  // namespace veld::wire
