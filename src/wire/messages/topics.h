// The topic board kept by the game server, mail and the poll: a node's contents and children
// ("TA"), postings and the new items they make ("TB"), mail ("TH"), view counters ("TC"), the
// changes owners and administrators make to nodes ("TD", "TE", "TF", "TZ", "TI", "TR", "TV",
// "TJ", "TP", "TQ", "TY"), the members of a private node ("P3", "P4", "BP"), and the poll
// ("ML", "MR3").
//
// Ids are 4-byte topic ids, the root is 1. Titles and subjects are UTF-16 units (two bytes each,
// high byte first); owners are account names, code page 950, 10 bytes padded with spaces, decoded
// as sent. Bodies are RTF, record texts SGF and web addresses 8-bit text, each sent as a framed
// field (a 2-byte length, then the bytes; 00 00 when there is none).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld::wire {

// Mode bits of a node.
inline constexpr std::uint32_t kTopicInherit = 1;
inline constexpr std::uint32_t kTopicNoWrite = 2;
inline constexpr std::uint32_t kTopicPrivate = 4;
inline constexpr std::uint32_t kTopicNoDelete = 8;
inline constexpr std::uint32_t kTopicMail = 16;
inline constexpr std::uint32_t kTopicAutoWrite = 32;

inline constexpr std::uint32_t kTopicRoot = 1;

// "TA" + id4: ask for a node's children and contents.
struct TopicRequest {
    std::uint32_t id = 0;

    bool operator==(const TopicRequest&) const = default;
    static constexpr std::size_t kBytes = 6;
    std::string encode() const;
    // nullopt unless a "TA" of exactly kBytes (the reply "TA" is longer).
    static std::optional<TopicRequest> tryDecode(std::string_view message);
};

// A child of a node as the contents reply lists it.
struct TopicChild {
    std::uint32_t id = 0;
    std::string owner;
    std::u16string title;
    double postedAt = 0;  // days since 1899-12-30

    bool operator==(const TopicChild&) const = default;
};

// "TA": a node's parent, mode, children (in order) and the five texts of its contents.
struct TopicContents {
    std::uint32_t id = 0, parentId = 0, flags = 0;
    std::vector<TopicChild> children;
    std::string body, sgf, web, extra2, extra1;

    bool operator==(const TopicContents&) const = default;
    std::string encode() const;
    // nullopt unless every field is there in full (a child record cut short fails it too).
    static std::optional<TopicContents> tryDecode(std::string_view message);
};

// "TB" from a client: a posting below the last node of `path` (the ids from the root down),
// ending in two empty fields.
struct TopicPost {
    std::vector<std::uint32_t> path;
    std::u16string subject;
    std::string body, sgf, web;

    bool operator==(const TopicPost&) const = default;
    std::string encode() const;
    // nullopt unless the path (whole ids, at least one) and the four fields after the subject
    // are there; what follows the web field is not read.
    static std::optional<TopicPost> tryDecode(std::string_view message);
};

// "TB" from the server: a new item below the last node of parentPath.
struct TopicAdded {
    std::vector<std::uint32_t> parentPath;
    std::uint32_t id = 0;
    std::string owner;
    std::u16string title;

    bool operator==(const TopicAdded&) const = default;
    std::string encode() const;
    static std::optional<TopicAdded> tryDecode(std::string_view message);
};

// "TH": mail to a player's mail box. The addressee is a name10; no fields follow the web field.
struct MailPost {
    std::string addressee;
    std::u16string subject;
    std::string body, sgf, web;

    bool operator==(const MailPost&) const = default;
    std::string encode() const;
    static std::optional<MailPost> tryDecode(std::string_view message);
};

// "TC" + id4 + L(views).
struct TopicCounters {
    std::uint32_t id = 0, views = 0;

    bool operator==(const TopicCounters&) const = default;
    static constexpr std::size_t kBytes = 10;
    std::string encode() const;
    static std::optional<TopicCounters> tryDecode(std::string_view message);
};

// A message of a code and one id: "TD" (delete / deleted), "TY" (clear the children), "TZ"
// from the server (a private node refused), "P3" to the server (the member list asked), and the
// administrators' "TX", "TL", "TS".
struct TopicIdMessage {
    std::string code;  // two letters
    std::uint32_t id = 0;

    bool operator==(const TopicIdMessage&) const = default;
    static constexpr std::size_t kBytes = 6;
    std::string encode() const;
    // nullopt unless a message of that code of exactly kBytes.
    static std::optional<TopicIdMessage> tryDecode(std::string_view message, std::string_view code);
};

// A message of a code and two ids: "TI" (move under: moved id, new parent), "TR" from the server
// (moved in front of: moved id, target), "TV" to the server (copy: copied id, target), and
// "TF" (mode: id, flags) and "TZ" to the server (reset the mode below a node: id, the first four
// mode bits), whose second field is the mode.
struct TopicPairMessage {
    std::string code;
    std::uint32_t first = 0, second = 0;

    bool operator==(const TopicPairMessage&) const = default;
    static constexpr std::size_t kBytes = 10;
    std::string encode() const;
    static std::optional<TopicPairMessage> tryDecode(std::string_view message,
                                                     std::string_view code);
};

// "TR" to the server: move `id` in front of `target`, whose parent is `targetParent`.
struct TopicMoveBefore {
    std::uint32_t id = 0, target = 0, targetParent = 0;

    bool operator==(const TopicMoveBefore&) const = default;
    static constexpr std::size_t kBytes = 14;
    std::string encode() const;
    static std::optional<TopicMoveBefore> tryDecode(std::string_view message);
};

// "TE" + id4 + name10: set the owner / the owner changed.
struct TopicOwner {
    std::uint32_t id = 0;
    std::string owner;

    bool operator==(const TopicOwner&) const = default;
    static constexpr std::size_t kBytes = 16;
    std::string encode() const;
    static std::optional<TopicOwner> tryDecode(std::string_view message);
};

// "TV" from the server: a copy added below `parentId`.
struct TopicCopied {
    std::uint32_t parentId = 0, id = 0;
    std::string owner;
    std::u16string title;

    bool operator==(const TopicCopied&) const = default;
    std::string encode() const;
    static std::optional<TopicCopied> tryDecode(std::string_view message);
};

// A message of a code, an id and a framed 8-bit text: "TJ" (replace the body with this RTF) and
// "TP" (set the web address).
struct TopicTextMessage {
    std::string code;
    std::uint32_t id = 0;
    std::string text;

    bool operator==(const TopicTextMessage&) const = default;
    std::string encode() const;
    // nullopt unless the whole framed text is there.
    static std::optional<TopicTextMessage> tryDecode(std::string_view message,
                                                     std::string_view code);
};

// "TQ" + id4 + the title's units (to the end): change the title.
struct TopicTitle {
    std::uint32_t id = 0;
    std::u16string title;

    bool operator==(const TopicTitle&) const = default;
    std::string encode() const;
    static std::optional<TopicTitle> tryDecode(std::string_view message);
};

// "P4" + id4 + name10 each (at most 100): store a private node's members. "P3" from the server
// carries the names alone (id 0 here, not sent).
struct TopicMembers {
    bool store = true;  // "P4"; false: the "P3" reply
    std::uint32_t id = 0;
    std::vector<std::string> names;

    bool operator==(const TopicMembers&) const = default;
    static constexpr std::size_t kMaxNames = 100;
    std::string encode() const;
    // Whole names only; a trailing part of a name is dropped, names past kMaxNames too.
    static std::optional<TopicMembers> tryDecodeStore(std::string_view message);
    static std::optional<TopicMembers> tryDecodeList(std::string_view message);
};

// "BP" to the server: id4 of a private node, the sender's uid and the text's units.
struct MemberBroadcastRequest {
    std::uint32_t id = 0;
    std::uint16_t uid = 0;
    std::u16string text;

    bool operator==(const MemberBroadcastRequest&) const = default;
    static constexpr std::size_t kMaxUnits = 2000;
    std::string encode() const;
    // The text is cut to kMaxUnits.
    static std::optional<MemberBroadcastRequest> tryDecode(std::string_view message);
};

// "BP" from the server: the sender's uid and the text's units.
struct MemberBroadcast {
    std::uint16_t uid = 0;
    std::u16string text;

    bool operator==(const MemberBroadcast&) const = default;
    std::string encode() const;
    static std::optional<MemberBroadcast> tryDecode(std::string_view message);
};

// "ML": the poll. A question and its options, code page 950; each option is sent as W(count)
// and 50 bytes of text padded with spaces.
struct Poll {
    struct Option {
        std::string text;  // trimmed of the padding when decoded
        std::uint16_t count = 0;
        bool operator==(const Option&) const = default;
    };
    std::string question;
    std::vector<Option> options;

    bool operator==(const Poll&) const = default;
    static constexpr std::size_t kOptionBytes = 52;
    std::string encode() const;
    // A trailing part of an option record is dropped.
    static std::optional<Poll> tryDecode(std::string_view message);
};

// "MR3" + W(index): a vote for an option (0-based); the server relays the same bytes to all.
struct Vote {
    std::uint16_t option = 0;

    bool operator==(const Vote&) const = default;
    static constexpr std::size_t kBytes = 5;
    std::string encode() const;
    // nullopt unless an "MR" "3" of at least kBytes.
    static std::optional<Vote> tryDecode(std::string_view message);
};

}  // namespace veld::wire
