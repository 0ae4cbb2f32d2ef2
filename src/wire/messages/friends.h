// The friend list ("QF") and the blocked list ("QX") of the logged-in account, which the
// community server keeps for it: hex-unit text, the names separated by CR LF. A request names
// the list by its code and says what to do with a sub-code: "Q" asks for the list, "S" stores
// the one that follows (no answer). The answer is the code and the list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veld::wire {

enum class NameListKind { Friends, Blocked };

// Every request has its sub-code: these are its shortest bytes.
inline constexpr std::size_t kNameListRequestBytes = 3;

// "QFQ"/"QXQ".
struct NameListQuery {
    NameListKind list = NameListKind::Friends;

    bool operator==(const NameListQuery&) const = default;
    std::string encode() const;
    // nullopt unless "QF" or "QX" with the sub-code "Q"; bytes after it are not read.
    static std::optional<NameListQuery> tryDecode(std::string_view message);
};

// "QFS"/"QXS" + the list.
struct NameListStore {
    NameListKind list = NameListKind::Friends;
    std::string units;

    bool operator==(const NameListStore&) const = default;
    std::string encode() const;
    // nullopt unless "QF" or "QX" with the sub-code "S"; the list is decoded as sent.
    static std::optional<NameListStore> tryDecode(std::string_view message);
};

// "QF"/"QX" + the list: the answer to a query.
struct NameListReply {
    NameListKind list = NameListKind::Friends;
    std::string units;

    bool operator==(const NameListReply&) const = default;
    std::string encode() const;
    static std::optional<NameListReply> tryDecode(std::string_view message);
};

}  // namespace veld::wire
