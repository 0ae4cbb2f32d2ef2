// Logging in and joining. The community login "UG" carries the protocol version, the name and
// the password; the join "UG" on a game server carries the name, and its answer "OK" the uid
// and privilege the game server gave.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veld::wire {

// The version both sides of this protocol speak; a login with another is refused.
inline constexpr std::uint16_t kProtocolVersion = 31702;

// "UG" on the community server (30 bytes).
struct LoginRequest {
    std::uint16_t version = kProtocolVersion;
    std::string name;      // code page 950, at most 10 bytes; padded with spaces
    std::string password;  // at most 10 bytes; padded with spaces
    std::uint32_t languageId = 0;
    std::uint16_t clientBuild = 0;

    static constexpr std::size_t kBytes = 30;
    std::string encode() const;
    // nullopt unless a "UG" of at least kBytes; name and password are decoded as sent.
    static std::optional<LoginRequest> tryDecode(std::string_view message);
};

// "UG" on a game server (15 bytes).
struct JoinRequest {
    std::string name;  // as in LoginRequest
    std::uint16_t languageId = 0;
    char accountClass = 'A';

    static constexpr std::size_t kBytes = 15;
    std::string encode() const;
    // nullopt unless a "UG" of at least kBytes; the name is decoded as sent.
    static std::optional<JoinRequest> tryDecode(std::string_view message);
};

// "OK": the game server's answer to a join (15 bytes).
struct JoinReply {
    // '0' joined; '3' refused; '4' refused for now; '5' the account is on line there already.
    char result = '0';
    std::uint16_t uid = 0;
    std::uint16_t privilege = 0;
    std::uint32_t homeTopicId = 0;  // the player's mail-box topic

    static constexpr std::size_t kBytes = 15;
    // A refusal: the result and zeros.
    static JoinReply refusal(char result) { return JoinReply{result, 0, 0, 0}; }
    std::string encode() const;
    // nullopt unless an "OK". Fields the message stops before or within read as zero: a refusal
    // may come as its letter alone, and a reply without even that is no refusal.
    static std::optional<JoinReply> tryDecode(std::string_view message);
};

}  // namespace veld::wire
