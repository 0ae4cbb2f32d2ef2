/*
 * Wraps peer messages in "PP" frames and encodes the bodies this program reads. PeerFrame holds
 * the sub-code and body as one content string, which the server passes on unchanged. subCode() and
 * body() split that string. The content can then go to VersionAnswer, VersionExchange or
 * ObservePermission, whose decoders take it with its sub-code still in front.
 */
#include "wire/messages/peer.h"

#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

std::string_view PeerFrame::subCode() const {
    // Both return views into content, valid only while this frame lives and its content is
    // unchanged; with fewer than two bytes neither a sub-code nor a body is split off.
    return content.size() < 2 ? std::string_view() : std::string_view(content).substr(0, 2);
}

std::string_view PeerFrame::body() const {
    return content.size() < 2 ? std::string_view() : std::string_view(content).substr(2);
}

std::string PeerFrame::encode() const {
    return "PP" + wordToBytes(addressee) + wordToBytes(sender) + content;
}

std::optional<PeerFrame> PeerFrame::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "PP");
    // The 8 bytes are "PP", the two uids and the two-letter sub-code, so a decoded content always
    // holds its sub-code.
    if (!body || message.size() < kHeaderBytes) return std::nullopt;
    FieldReader in(*body);
    PeerFrame f;
    f.addressee = in.word();
    f.sender = in.word();
    f.content = std::string(in.rest());
    return f;
}

std::string VersionAnswer::encode() const {
    return std::string(kCode) + wordToBytes(version);
}

std::optional<VersionAnswer> VersionAnswer::tryDecode(std::string_view content) {
    const auto body = bodyOf(content, kCode);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    VersionAnswer a{in.word()};
    if (!in.ok()) return std::nullopt;
    return a;
}

std::string VersionExchange::encode() const {
    std::string m(kCode);
    if (version) m += wordToBytes(*version);
    return m;
}

std::optional<VersionExchange> VersionExchange::tryDecode(std::string_view content) {
    const auto body = bodyOf(content, kCode);
    if (!body) return std::nullopt;
    // An empty body is the question; any other body must hold the whole version.
    if (body->empty()) return VersionExchange{};
    FieldReader in(*body);
    VersionExchange e{in.word()};
    if (!in.ok()) return std::nullopt;
    return e;
}

std::string ObservePermission::encode() const {
    std::string m = std::string(kCode) + wordToBytes(gid);
    if (secondUid) m += wordToBytes(*secondUid);
    return m;
}

std::optional<ObservePermission> ObservePermission::tryDecode(std::string_view content) {
    const auto body = bodyOf(content, kCode);
    // A body of exactly 2 bytes is the gid alone, and one of 4 adds the second uid, so the read
    // below needs no in.ok() check.
    if (!body || (body->size() != 2 && body->size() != 4)) return std::nullopt;
    FieldReader in(*body);
    ObservePermission p;
    p.gid = in.word();
    if (in.left() > 0) p.secondUid = in.word();
    return p;
}

}  // namespace veld::wire
