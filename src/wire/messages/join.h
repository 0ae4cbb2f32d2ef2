// Logging in and joining. The community login "UG" carries the protocol version, the name and
// the password and is answered by "PX", then the list of game servers "CM"; "US" changes the
// password. The join "UG" on a game server carries the name, and its answer "OK" the uid and
// privilege the game server gave; "IX" is the game server's notice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wire/text_message.h"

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

// "PX": the community server's answer to a login.
struct LoginReply {
    // '1' the name is in use; '2', '3' wrong name or password; '4' no community on line (try
    // later); '7' maintenance; 'C' temporary accounts closed; anything else accepted ('0').
    char result = '0';
    // The account class letter, sent with an acceptance ('Z', 'W' temporary).
    std::optional<char> accountClass;

    bool operator==(const LoginReply&) const = default;
    static LoginReply refusal(char result) { return LoginReply{result, std::nullopt}; }
    std::string encode() const;
    // nullopt unless a "PX". A result cut off reads as zero, which is no refusal; the class is
    // there only when the message has its byte.
    static std::optional<LoginReply> tryDecode(std::string_view message);
};

// "CM": the game servers a client may join, sent after an accepted login.
struct ServerList {
    struct Entry {
        // 4 bytes, the address's numbers from the last to the first.
        std::string address = std::string(4, '\0');
        std::uint16_t port = 0;
        // Four-hex-digit wide text.
        std::string hexName;
        std::string hexDescription;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> servers;

    bool operator==(const ServerList&) const = default;
    // Per server: the address, the port, then the name and the description, each behind its
    // 2-byte length.
    std::string encode() const;
    // nullopt unless a "CM". A record cut short by the end of the message ends the list: the
    // whole records before it are kept.
    static std::optional<ServerList> tryDecode(std::string_view message);
};

// "US": a new password for an account (22 bytes); the community server answers with the same
// fields once it is stored.
struct PasswordChange {
    std::string name;      // as in LoginRequest
    std::string password;  // at most 10 bytes; padded with spaces

    bool operator==(const PasswordChange&) const = default;
    static constexpr std::size_t kBytes = 22;
    std::string encode() const;
    // nullopt unless a "US" of at least kBytes; name and password are decoded as sent.
    static std::optional<PasswordChange> tryDecode(std::string_view message);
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

// "IX" + the game server's notice (code page 950), sent to a joining player when there is one.
using ServerNotice = TextMessage<"IX">;

}  // namespace veld::wire
