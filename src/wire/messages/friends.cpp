/*
 * Friend and blocked list messages. codeOf and listOf map between the list kind and its code "QF"
 * or "QX". The three message types differ only in what follows the code: "Q", "S" and a list, or
 * the list alone. NameListReply::tryDecode accepts any body, so "QFQ" also decodes as a reply
 * whose list is "Q".
 */
#include "wire/messages/friends.h"

#include <utility>

#include "wire/field_reader.h"

namespace veld::wire {

namespace {

std::string codeOf(NameListKind list) {
    // Any kind other than Friends gives "QX".
    return list == NameListKind::Friends ? "QF" : "QX";
}

// The list a message of this code is about, and the bytes after the code.
std::optional<std::pair<NameListKind, std::string_view>> listOf(std::string_view message) {
    if (const auto body = bodyOf(message, "QF")) return std::pair{NameListKind::Friends, *body};
    if (const auto body = bodyOf(message, "QX")) return std::pair{NameListKind::Blocked, *body};
    return std::nullopt;
}

}  // namespace

std::string NameListQuery::encode() const {
    return codeOf(list) + "Q";
}

std::optional<NameListQuery> NameListQuery::tryDecode(std::string_view message) {
    const auto named = listOf(message);
    // An empty body fails starts_with, so "QF" alone is no query.
    if (!named || !named->second.starts_with('Q')) return std::nullopt;
    return NameListQuery{named->first};
}

std::string NameListStore::encode() const {
    return codeOf(list) + "S" + units;
}

std::optional<NameListStore> NameListStore::tryDecode(std::string_view message) {
    const auto named = listOf(message);
    if (!named || !named->second.starts_with('S')) return std::nullopt;
    // The list after the "S" is kept as the raw bytes sent, possibly empty.
    return NameListStore{named->first, std::string(named->second.substr(1))};
}

std::string NameListReply::encode() const {
    return codeOf(list) + units;
}

std::optional<NameListReply> NameListReply::tryDecode(std::string_view message) {
    const auto named = listOf(message);
    if (!named) return std::nullopt;
    // Any body is taken as the list, an empty one included.
    return NameListReply{named->first, std::string(named->second)};
}

}  // namespace veld::wire
