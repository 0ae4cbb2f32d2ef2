/*
 * Encodes and decodes the topic-tree, mail, member-list, member-broadcast and poll messages.
 * Variable parts travel as frames from packFrame and are read back with FieldReader::counted().
 * Fixed-size messages are instead sliced at set offsets after an exact or minimum length check.
 * Several codes carry two layouts ("TA", "TB", "BP", "P3"), so the caller chooses the decoder, and
 * length checks keep the short forms apart where the code has them. TopicIdMessage,
 * TopicPairMessage and TopicTextMessage take their code as data, both when built and when decoded.
 */
#include "wire/messages/topics.h"

#include "protocol/datetime.h"
#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

// A framed field: empty text travels as 00 00, which packFrame gives too.
std::string field(std::string_view text) {
    return packFrame(text);
}

std::string pathBytes(const std::vector<std::uint32_t>& path) {
    std::string bytes;
    // Each id adds four bytes, so three ids take twelve bytes. The path has no count of its own;
    // the frame around it supplies the length.
    for (const std::uint32_t id : path) bytes += longToBytes(id);
    return bytes;
}

// Whole ids only: nullopt when the length is not a multiple of 4.
std::optional<std::vector<std::uint32_t>> pathOf(std::string_view bytes) {
    // Ten bytes would give two ids and half of a third, so they are refused. An empty input gives
    // an empty path, which the decoders below also refuse.
    if (bytes.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint32_t> path;
    for (std::size_t at = 0; at < bytes.size(); at += 4)
        path.push_back(bytesToLong(bytes.substr(at, 4)));
    return path;
}

std::string trimmedRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

std::string TopicRequest::encode() const {
    return "TA" + longToBytes(id);
}

std::optional<TopicRequest> TopicRequest::tryDecode(std::string_view message) {
    // The exact length check against kBytes is what keeps a request apart from TopicContents,
    // which shares the "TA" code.
    if (message.size() != kBytes) return std::nullopt;
    const auto body = bodyOf(message, "TA");
    if (!body) return std::nullopt;
    return TopicRequest{bytesToLong(*body)};
}

std::string TopicContents::encode() const {
    std::string block;
    for (const TopicChild& c : children) {
        // Each child is a record of id, ten-byte owner, framed title and eight date bytes. The
        // record is framed, and all records are framed again as one block.
        std::string record = longToBytes(c.id);
        record += padRight(c.owner, 10);
        record += field(wideToUnits(c.title));
        record += dateTimeToBytes(c.postedAt);
        block += field(record);
    }
    std::string m = "TA";
    m += longToBytes(id);
    m += longToBytes(parentId);
    m += longToBytes(flags);
    m += field(block);
    // These five texts follow the block in this order, and tryDecode lists them in the same order,
    // so both lists must change together.
    for (const std::string* text : {&body, &sgf, &web, &extra2, &extra1}) m += field(*text);
    return m;
}

std::optional<TopicContents> TopicContents::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "TA");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    TopicContents c;
    c.id = in.longWord();
    c.parentId = in.longWord();
    c.flags = in.longWord();
    // The block is taken as one frame and parsed by its own reader, so the fields after it are
    // found by its length alone.
    FieldReader block(in.counted());
    while (in.ok() && block.ok() && block.left() > 0) {
        FieldReader record(block.counted());
        TopicChild child;
        child.id = record.longWord();
        child.owner = std::string(record.bytes(10));
        child.title = unitsToWide(record.counted());
        child.postedAt = bytesToDateTime(record.bytes(8), 0.0);
        // A child record that runs short refuses the whole message rather than dropping that
        // child.
        if (!record.ok() || !block.ok()) return std::nullopt;
        c.children.push_back(std::move(child));
    }
    for (std::string* text : {&c.body, &c.sgf, &c.web, &c.extra2, &c.extra1})
        *text = std::string(in.counted());
    // A short read anywhere after the block is caught here.
    if (!in.ok() || !block.ok()) return std::nullopt;
    return c;
}

std::string TopicPost::encode() const {
    std::string m = "TB";
    m += field(pathBytes(path));
    m += field(wideToUnits(subject));
    m += field(body);
    m += field(sgf);
    m += field(web);
    // Two empty frames close the post. tryDecode never reads them, so any bytes there are ignored.
    m += field("");
    m += field("");
    return m;
}

std::optional<TopicPost> TopicPost::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "TB");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    TopicPost p;
    const auto path = pathOf(in.counted());
    p.subject = unitsToWide(in.counted());
    p.body = std::string(in.counted());
    p.sgf = std::string(in.counted());
    p.web = std::string(in.counted());
    // A post needs at least one id in its path; an empty or misaligned path is refused.
    if (!in.ok() || !path || path->empty()) return std::nullopt;
    p.path = *path;
    return p;
}

std::string TopicAdded::encode() const {
    std::string m = "TB";
    m += field(pathBytes(parentPath));
    m += longToBytes(id);
    m += padRight(owner, 10);
    m += field(wideToUnits(title));
    return m;
}

std::optional<TopicAdded> TopicAdded::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "TB");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    TopicAdded a;
    const auto path = pathOf(in.counted());
    a.id = in.longWord();
    // The owner is kept as read, padding included; nothing trims it.
    a.owner = std::string(in.bytes(10));
    a.title = unitsToWide(in.counted());
    if (!in.ok() || !path || path->empty()) return std::nullopt;
    a.parentPath = *path;
    return a;
}

std::string MailPost::encode() const {
    std::string m = "TH";
    m += padRight(addressee, 10);
    m += field(wideToUnits(subject));
    m += field(body);
    m += field(sgf);
    m += field(web);
    return m;
}

std::optional<MailPost> MailPost::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "TH");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    MailPost p;
    // The addressee is kept as read, padding included.
    p.addressee = std::string(in.bytes(10));
    p.subject = unitsToWide(in.counted());
    p.body = std::string(in.counted());
    p.sgf = std::string(in.counted());
    p.web = std::string(in.counted());
    if (!in.ok()) return std::nullopt;
    return p;
}

std::string TopicCounters::encode() const {
    return "TC" + longToBytes(id) + longToBytes(views);
}

std::optional<TopicCounters> TopicCounters::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "TC");
    if (!body || message.size() != kBytes) return std::nullopt;
    return TopicCounters{bytesToLong(body->substr(0, 4)), bytesToLong(body->substr(4, 4))};
}

std::string TopicIdMessage::encode() const {
    // The code comes from the object, so one type serves every message with this id-only layout.
    return code + longToBytes(id);
}

std::optional<TopicIdMessage> TopicIdMessage::tryDecode(std::string_view message,
                                                        std::string_view code) {
    const auto body = bodyOf(message, code);
    if (!body || message.size() != kBytes) return std::nullopt;
    // Storing the code lets encode() write back the same prefix.
    return TopicIdMessage{std::string(code), bytesToLong(*body)};
}

std::string TopicPairMessage::encode() const {
    return code + longToBytes(first) + longToBytes(second);
}

std::optional<TopicPairMessage> TopicPairMessage::tryDecode(std::string_view message,
                                                            std::string_view code) {
    const auto body = bodyOf(message, code);
    if (!body || message.size() != kBytes) return std::nullopt;
    return TopicPairMessage{std::string(code), bytesToLong(body->substr(0, 4)),
                            bytesToLong(body->substr(4, 4))};
}

std::string TopicMoveBefore::encode() const {
    return "TR" + longToBytes(id) + longToBytes(target) + longToBytes(targetParent);
}

std::optional<TopicMoveBefore> TopicMoveBefore::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "TR");
    if (!body || message.size() != kBytes) return std::nullopt;
    // The three ids sit at body offsets 0, 4 and 8.
    return TopicMoveBefore{bytesToLong(body->substr(0, 4)), bytesToLong(body->substr(4, 4)),
                           bytesToLong(body->substr(8, 4))};
}

std::string TopicOwner::encode() const {
    return "TE" + longToBytes(id) + padRight(owner, 10);
}

std::optional<TopicOwner> TopicOwner::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "TE");
    if (!body || message.size() != kBytes) return std::nullopt;
    // The owner is the ten bytes after the id, padding kept.
    return TopicOwner{bytesToLong(body->substr(0, 4)), std::string(body->substr(4, 10))};
}

std::string TopicCopied::encode() const {
    return "TV" + longToBytes(parentId) + longToBytes(id) + padRight(owner, 10) +
           wideToUnits(title);
}

std::optional<TopicCopied> TopicCopied::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "TV");
    // 18 bytes hold two ids and the ten-byte owner; the title after them may be empty.
    if (!body || body->size() < 18) return std::nullopt;
    return TopicCopied{bytesToLong(body->substr(0, 4)), bytesToLong(body->substr(4, 4)),
                       std::string(body->substr(8, 10)), unitsToWide(body->substr(18))};
}

std::string TopicTextMessage::encode() const {
    return code + longToBytes(id) + field(text);
}

std::optional<TopicTextMessage> TopicTextMessage::tryDecode(std::string_view message,
                                                            std::string_view code) {
    const auto body = bodyOf(message, code);
    if (!body) return std::nullopt;
    FieldReader in(*body);
    TopicTextMessage t;
    t.code = std::string(code);
    t.id = in.longWord();
    t.text = std::string(in.counted());
    if (!in.ok()) return std::nullopt;
    return t;
}

std::string TopicTitle::encode() const {
    return "TQ" + longToBytes(id) + wideToUnits(title);
}

std::optional<TopicTitle> TopicTitle::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "TQ");
    // Only the id is required; the title may be empty.
    if (!body || body->size() < 4) return std::nullopt;
    return TopicTitle{bytesToLong(body->substr(0, 4)), unitsToWide(body->substr(4))};
}

std::string TopicMembers::encode() const {
    // The stored form adds the topic id after "P4", while the list form "P3" carries names only.
    std::string m = store ? "P4" + longToBytes(id) : std::string("P3");
    // Names beyond kMaxNames are dropped, and each one takes ten padded bytes.
    for (std::size_t i = 0; i < names.size() && i < kMaxNames; ++i) m += padRight(names[i], 10);
    return m;
}

namespace {

std::vector<std::string> namesOf(std::string_view bytes) {
    std::vector<std::string> names;
    // A trailing piece shorter than ten bytes is ignored, so 25 bytes give two names. Names keep
    // their padding.
    for (std::size_t at = 0; at + 10 <= bytes.size() && names.size() < TopicMembers::kMaxNames;
         at += 10)
        names.emplace_back(bytes.substr(at, 10));
    return names;
}

}  // namespace

std::optional<TopicMembers> TopicMembers::tryDecodeStore(std::string_view message) {
    const auto body = bodyOf(message, "P4");
    if (!body || body->size() < 4) return std::nullopt;
    return TopicMembers{true, bytesToLong(body->substr(0, 4)), namesOf(body->substr(4))};
}

std::optional<TopicMembers> TopicMembers::tryDecodeList(std::string_view message) {
    const auto body = bodyOf(message, "P3");
    // The request "P3" + id4 is 6 bytes; a list has whole names of 10.
    if (!body || message.size() == 6) return std::nullopt;
    // An empty body decodes as an empty list.
    return TopicMembers{false, 0, namesOf(*body)};
}

std::string MemberBroadcastRequest::encode() const {
    // The text is cut to kMaxUnits units, and the decoder cuts at kMaxUnits * 2 bytes, the same
    // limit counted in bytes.
    return "BP" + longToBytes(id) + wordToBytes(uid) + wideToUnits(text.substr(0, kMaxUnits));
}

std::optional<MemberBroadcastRequest> MemberBroadcastRequest::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "BP");
    // Six bytes hold the id and the sender uid; the text may be empty.
    if (!body || body->size() < 6) return std::nullopt;
    return MemberBroadcastRequest{bytesToLong(body->substr(0, 4)), bytesToWord(body->substr(4, 2)),
                                  unitsToWide(body->substr(6, kMaxUnits * 2))};
}

std::string MemberBroadcast::encode() const {
    return "BP" + wordToBytes(uid) + wideToUnits(text);
}

std::optional<MemberBroadcast> MemberBroadcast::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "BP");
    // Only the two-byte uid is required, so a request under the same "BP" code also passes this
    // check. The caller decides which form it expects.
    if (!body || body->size() < 2) return std::nullopt;
    return MemberBroadcast{bytesToWord(body->substr(0, 2)), unitsToWide(body->substr(2))};
}

std::string Poll::encode() const {
    std::string m = "ML";
    // One zero byte follows "ML", and tryDecode skips it without checking its value.
    m += '\0';
    m += field(question);
    for (const Option& o : options) {
        m += wordToBytes(o.count);
        // Each option is a two-byte count and then its text padded to 50 bytes, so the options
        // after the question are fixed-size records.
        m += padRight(o.text, 50);
    }
    return m;
}

std::optional<Poll> Poll::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "ML");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    in.byte();
    Poll p;
    p.question = std::string(in.counted());
    if (!in.ok()) return std::nullopt;
    const std::string_view options = in.rest();
    // Options are read as records of kOptionBytes, count first and text from offset 2, and a
    // trailing partial record is dropped. Option texts lose their trailing spaces.
    for (std::size_t at = 0; at + kOptionBytes <= options.size(); at += kOptionBytes) {
        p.options.push_back(
            {trimmedRight(options.substr(at + 2, 50)), bytesToWord(options.substr(at, 2))});
    }
    return p;
}

std::string Vote::encode() const {
    // The '3' after "MR" marks a vote; tryDecode refuses "MR" with any other first byte.
    return "MR3" + wordToBytes(option);
}

std::optional<Vote> Vote::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "MR");
    // The body needs three bytes, the '3' and the option word; any bytes after them are ignored.
    if (!body || body->size() < 3 || (*body)[0] != '3') return std::nullopt;
    return Vote{bytesToWord(body->substr(1, 2))};
}

}  // namespace veld::wire
