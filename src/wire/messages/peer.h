// The messages clients send each other: "PP" + the addressee's uid + the sender's uid + a
// two-character sub-code + a body, relayed by the game server to the addressee unchanged. The
// bodies below are the ones whose sub-codes this program reads; each encodes as its sub-code and
// its fields, what follows the uids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wire/messages/join.h"
#include "wire/text_message.h"

namespace veld::wire {

// "PP".
struct PeerFrame {
    std::uint16_t addressee = 0;
    std::uint16_t sender = 0;
    // The sub-code and the body: one of the peer messages, encoded.
    std::string content;

    bool operator==(const PeerFrame&) const = default;
    // Empty where the content is too short for them.
    std::string_view subCode() const;
    std::string_view body() const;

    // The code, the uids and the sub-code.
    static constexpr std::size_t kHeaderBytes = 8;
    std::string encode() const;
    // nullopt unless a "PP" of at least kHeaderBytes.
    static std::optional<PeerFrame> tryDecode(std::string_view message);
};

// "FM" + text in hex units: a notice the receiver shows after the sender's name.
using PeerNotice = TextMessage<"FM">;
// "SW" + text in hex units: an administrator's warning.
using PeerWarning = TextMessage<"SW">;
// "HI" + text in hex units: a refusal the receiver shows as a warning.
using PeerRefusal = TextMessage<"HI">;
// "VS" + a sound's name (8-bit, without ".wav"): the receiver plays it.
using PeerSound = TextMessage<"VS">;

// "P7" + W(version): the answer to the version query "P6", which has no body.
struct VersionAnswer {
    static constexpr std::string_view kCode = "P7";
    std::uint16_t version = kProtocolVersion;

    bool operator==(const VersionAnswer&) const = default;
    std::string encode() const;
    // nullopt unless a "P7" with the whole number; bytes after it are not read.
    static std::optional<VersionAnswer> tryDecode(std::string_view content);
};

// "P8" alone asks for the version; "P8" + W(version) answers.
struct VersionExchange {
    static constexpr std::string_view kCode = "P8";
    std::optional<std::uint16_t> version;  // none: the question

    bool operator==(const VersionExchange&) const = default;
    std::string encode() const;
    // nullopt unless a "P8" alone or with the whole number; bytes after it are not read.
    static std::optional<VersionExchange> tryDecode(std::string_view content);
};

// "OK" + gid, and the uid of a second player or none: the permission to observe a private game,
// asked of, passed on by and granted by the game's players.
struct ObservePermission {
    static constexpr std::string_view kCode = "OK";
    std::uint16_t gid = 0;
    std::optional<std::uint16_t> secondUid;

    bool operator==(const ObservePermission&) const = default;
    std::string encode() const;
    // nullopt unless an "OK" with exactly a gid, or a gid and a uid.
    static std::optional<ObservePermission> tryDecode(std::string_view content);
};

}  // namespace veld::wire
