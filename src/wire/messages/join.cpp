/*
 * Turns the login and join messages into bytes and back. Each encode appends fixed-width fields
 * after the two-letter code, with names and passwords padded to 10 bytes. Each tryDecode checks
 * the code through bodyOf, then reads the fields in the same order through a FieldReader. The
 * fixed-size messages check their whole length against kBytes, which counts the code, so their
 * reads need no later check; the others test in.ok() or let a cut field read as zero.
 */
#include "wire/messages/join.h"

#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

std::string LoginRequest::encode() const {
    return "UG" + wordToBytes(version) + padRight(name, 10) + padRight(password, 10) +
           longToBytes(languageId) + wordToBytes(clientBuild);
}

std::optional<LoginRequest> LoginRequest::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "UG");
    // kBytes counts the code too: 2 + 2 + 10 + 10 + 4 + 2 = 30, so once this check passes every
    // read below is whole.
    if (!body || message.size() < kBytes) return std::nullopt;
    FieldReader in(*body);
    LoginRequest r;
    r.version = in.word();
    r.name = std::string(in.bytes(10));
    r.password = std::string(in.bytes(10));
    r.languageId = in.longWord();
    r.clientBuild = in.word();
    return r;
}

std::string LoginReply::encode() const {
    std::string m = "PX";
    m += result;
    // The class byte follows the result only when set; tryDecode tells the two forms apart by
    // whether a byte is left after the result.
    if (accountClass) m += *accountClass;
    return m;
}

std::optional<LoginReply> LoginReply::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "PX");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    LoginReply r;
    r.result = in.letter();
    if (in.left() > 0) r.accountClass = in.letter();
    return r;
}

std::string ServerList::encode() const {
    std::string m = "CM";
    for (const Entry& e : servers) {
        m += addressField(e.address);
        m += wordToBytes(e.port);
        m += packFrame(e.hexName);
        m += packFrame(e.hexDescription);
    }
    return m;
}

std::optional<ServerList> ServerList::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "CM");
    if (!body) return std::nullopt;
    ServerList list;
    FieldReader in(*body);
    while (in.left() > 0) {
        Entry e;
        e.address = std::string(in.bytes(4));
        e.port = in.word();
        e.hexName = std::string(in.counted());
        e.hexDescription = std::string(in.counted());
        // Checked after all four fields, so an entry whose address, port or either counted text
        // runs past the end is dropped.
        if (!in.ok()) break;
        list.servers.push_back(std::move(e));
    }
    return list;
}

std::string PasswordChange::encode() const {
    return "US" + padRight(name, 10) + padRight(password, 10);
}

std::optional<PasswordChange> PasswordChange::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "US");
    // 2 + 10 + 10 = 22 bytes with the code.
    if (!body || message.size() < kBytes) return std::nullopt;
    FieldReader in(*body);
    PasswordChange r;
    r.name = std::string(in.bytes(10));
    r.password = std::string(in.bytes(10));
    return r;
}

std::string JoinRequest::encode() const {
    return "UG" + padRight(name, 10) + wordToBytes(languageId) + accountClass;
}

std::optional<JoinRequest> JoinRequest::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "UG");
    // 2 + 10 + 2 + 1 = 15 bytes with the code.
    if (!body || message.size() < kBytes) return std::nullopt;
    FieldReader in(*body);
    JoinRequest r;
    r.name = std::string(in.bytes(10));
    r.languageId = in.word();
    r.accountClass = in.letter();
    return r;
}

std::string JoinReply::encode() const {
    // The four zero bytes between privilege and homeTopicId bring the reply to 2 + 1 + 2 + 2 + 4 +
    // 4 = 15 bytes.
    return std::string("OK") + result + wordToBytes(uid) + wordToBytes(privilege) +
           std::string(4, '\0') + longToBytes(homeTopicId);
}

std::optional<JoinReply> JoinReply::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "OK");
    if (!body) return std::nullopt;
    // A field cut off reads as zero, as do those after it.
    FieldReader in(*body);
    JoinReply r;
    r.result = in.letter();
    r.uid = in.word();
    r.privilege = in.word();
    // Skips the four bytes encode fills with zeros; their content is not kept.
    in.bytes(4);
    r.homeTopicId = in.longWord();
    return r;
}

}  // namespace veld::wire
