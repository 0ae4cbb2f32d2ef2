/*
 * Writes and reads the judgement texts and the messages that carry them. encodeJudgementTexts and
 * decodeJudgementTexts serve both the list records and the change notice: each text ends in a
 * space, so the decoder finds the 15 texts by searching for spaces. The list wraps each entry in a
 * "JO" record behind a length word, and its decoder keeps the records up to the first one that is
 * not whole. The list, its request and the actions all begin with "JX", so each decoder tells them
 * apart by what follows that prefix.
 */
#include "wire/messages/judgement.h"

#include <algorithm>

#include "protocol/fields.h"
#include "protocol/wire.h"
#include "wire/field_reader.h"

namespace veld::wire {

namespace {

// The written form of an empty text; decoding maps it back to empty, so a text that is itself "NA"
// comes back empty.
constexpr std::string_view kEmptyText = "NA";

}  // namespace

std::string encodeJudgementTexts(const JudgementTexts& texts) {
    std::string out;
    for (const std::string& text : texts) {
        if (text.empty()) {
            out += kEmptyText;
        } else {
            std::string written = text;
            // Decoding does not turn "_" back into a space, so a text "Lee Sedol" comes back as
            // "Lee_Sedol".
            std::replace(written.begin(), written.end(), ' ', '_');
            out += written;
        }
        out += ' ';
    }
    return out;
}

std::optional<std::pair<JudgementTexts, std::size_t>> decodeJudgementTexts(std::string_view bytes) {
    JudgementTexts texts;
    std::size_t at = 0;
    for (std::string& text : texts) {
        // Each text runs from at up to the next space; for example "Kim NA 3d " gives "Kim", ""
        // and "3d", leaving at at 10.
        const std::size_t end = bytes.find(' ', at);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view token = bytes.substr(at, end - at);
        if (token != kEmptyText) text = std::string(token);
        at = end + 1;
    }
    // at is one past the 15th space, which is the number of bytes the texts took; any bytes after
    // it are left to the caller.
    return std::pair{std::move(texts), at};
}

std::string JudgementListRequest::encode() const {
    return std::string("JXP") + std::string(4, '\0');
}

std::optional<JudgementListRequest> JudgementListRequest::tryDecode(std::string_view message) {
    if (!message.starts_with("JXP") || message.size() < 3 + 4) return std::nullopt;
    return JudgementListRequest{};
}

std::size_t JudgementList::recordBytes(const JudgementEntry& entry) {
    // "JO", the length word, id and key, then the texts; with all 15 texts empty each is "NA ", so
    // an entry adds 4 + 8 + 45 = 57 bytes.
    return 2 + 2 + 8 + encodeJudgementTexts(entry.texts).size();
}

std::string JudgementList::encode() const {
    std::string m = "JX";
    for (const JudgementEntry& e : entries) {
        const std::string record =
            longToBytes(e.id) + longToBytes(e.key) + encodeJudgementTexts(e.texts);
        m += "JO";
        // The length covers id, key and texts but not "JO" or the word itself, which is the span
        // counted() reads back.
        m += wordToBytes(static_cast<std::uint16_t>(record.size()));
        m += record;
    }
    return m;
}

std::optional<JudgementList> JudgementList::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "JX");
    if (!body) return std::nullopt;
    JudgementList list;
    FieldReader in(*body);
    // At least four bytes must be left for "JO" and the length word. A record with another tag
    // ends the list, as does one whose length runs past the end or that is too short for id and
    // key.
    while (in.left() >= 4 && in.bytes(2) == "JO") {
        const std::string_view record = in.counted();
        if (!in.ok() || record.size() < 8) break;
        FieldReader fields(record);
        JudgementEntry e;
        e.id = fields.longWord();
        e.key = fields.longWord();
        auto texts = decodeJudgementTexts(fields.rest());
        // An entry with fewer than 15 space-ended texts ends the list; bytes after the 15th text
        // inside a record are skipped.
        if (!texts) break;
        e.texts = std::move(texts->first);
        list.entries.push_back(std::move(e));
    }
    return list;
}

std::string JudgementChanged::encode() const {
    return "JO" + longToBytes(key) + encodeJudgementTexts(texts);
}

std::optional<JudgementChanged> JudgementChanged::tryDecode(std::string_view message) {
    const auto body = bodyOf(message, "JO");
    if (!body) return std::nullopt;
    FieldReader in(*body);
    JudgementChanged c;
    c.key = in.longWord();
    // Unlike the list, a change notice that is cut short yields nullopt rather than a partial
    // result.
    if (!in.ok()) return std::nullopt;
    auto texts = decodeJudgementTexts(in.rest());
    if (!texts) return std::nullopt;
    c.texts = std::move(texts->first);
    return c;
}

std::string JudgementAction::encode() const {
    std::string m = "JX";
    m += kind;
    m += longToBytes(id);
    m += padRight(result, kResultBytes);
    return m;
}

std::optional<JudgementAction> JudgementAction::tryDecode(std::string_view message) {
    if (message.size() < 3 || !message.starts_with("JX")) return std::nullopt;
    // The third letter is the kind and must be 'A', 'B' or 'C', so "JXP" and a list ("JXJO...")
    // are refused here.
    const char kind = message[2];
    if (kind != 'A' && kind != 'B' && kind != 'C') return std::nullopt;
    FieldReader in(message.substr(3));
    JudgementAction a;
    a.kind = kind;
    a.id = in.longWord();
    const std::string_view result = in.bytes(kResultBytes);
    if (!in.ok()) return std::nullopt;
    // Drops the padding encode added to reach kResultBytes.
    a.result = trimRight(result);
    return a;
}

}  // namespace veld::wire
