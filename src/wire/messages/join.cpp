#include "wire/messages/join.h"

#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

std::string tenBytes(std::string_view text) {
    return padRight(text, 10).substr(0, 10);
}

}  // namespace

std::string LoginRequest::encode() const {
    return "UG" + wordToBytes(version) + tenBytes(name) + tenBytes(password) +
           longToBytes(languageId) + wordToBytes(clientBuild);
}

std::optional<LoginRequest> LoginRequest::tryDecode(std::string_view message) {
    if (message.size() < kBytes || message.substr(0, 2) != "UG") return std::nullopt;
    FieldReader in(message.substr(2));
    LoginRequest r;
    r.version = in.word();
    r.name = std::string(in.bytes(10));
    r.password = std::string(in.bytes(10));
    r.languageId = in.longWord();
    r.clientBuild = in.word();
    return r;
}

std::string JoinRequest::encode() const {
    return "UG" + tenBytes(name) + wordToBytes(languageId) + accountClass;
}

std::optional<JoinRequest> JoinRequest::tryDecode(std::string_view message) {
    if (message.size() < kBytes || message.substr(0, 2) != "UG") return std::nullopt;
    FieldReader in(message.substr(2));
    JoinRequest r;
    r.name = std::string(in.bytes(10));
    r.languageId = in.word();
    r.accountClass = in.letter();
    return r;
}

std::string JoinReply::encode() const {
    return std::string("OK") + result + wordToBytes(uid) + wordToBytes(privilege) +
           std::string(4, '\0') + longToBytes(homeTopicId);
}

std::optional<JoinReply> JoinReply::tryDecode(std::string_view message) {
    if (message.substr(0, 2) != "OK" || message.size() < 2) return std::nullopt;
    // A field cut off reads as zero, as do those after it.
    FieldReader in(message.substr(2));
    JoinReply r;
    r.result = in.letter();
    r.uid = in.word();
    r.privilege = in.word();
    in.bytes(4);
    r.homeTopicId = in.longWord();
    return r;
}

}  // namespace veld::wire
