/*
 * Reads a record's display information from its root properties and turns it back into the root
 * properties to write. fromRoot fetches each identifier with lookupProperty and hands the text to
 * the setters, which store two forms: the shown text and the written text (hex text for event and
 * names, code page 950 for ranks). resultDisplayText builds the shown result from a TextTable.
 * keptRootProperties keeps the root entries that rootProperties does not produce, grouped by
 * identifier, so a writer can put both lists into the root.
 */
#include "go/sgf/record_info.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "go/model/tree.h"
#include "go/sgf/sgf_syntax.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/text_ids.h"
#include "protocol/text_table.h"
#include "protocol/wire.h"

namespace veld {

namespace {

// Trims before comparing, so " 31k " also becomes "NR".
std::u16string rankShown(std::u16string rank) {
    rank = trimSpacesW(rank);
    return rank == u"31k" ? u"NR" : rank;
}

// Identifiers keptRootProperties drops whatever their value; "SO" is handled separately below.
constexpr std::string_view kWrittenAnew[] = {"VR", "EV", "PB", "PW", "BR", "WR", "DT",
                                             "RE", "KM", "SZ", "FF", "CA", "GM", "UX"};

bool writtenAnew(const Tasso& p, std::u16string_view ownSource) {
    // Only the program's own source mark is dropped; an "SO" with any other value is kept.
    if (p.key == "SO") return p.text == ownSource;
    return std::find(std::begin(kWrittenAnew), std::end(kWrittenAnew), p.key) !=
           std::end(kWrittenAnew);
}

}  // namespace

// Example "W+3.5": code[1] is '+', the winner is 'W', and code[2] '3' reaches the default case,
// giving the white text + "3.5" + the points text. Only the winner letter is upper-cased, so "B+r"
// also takes the default case and shows "r" as points.
std::u16string resultDisplayText(std::string_view code, const TextTable& texts) {
    if (code.size() < 2) return {};
    if (code[1] != '+') return big5ToWide(code);
    const char winner = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
    if (winner == 'E') return texts.uiText(text::kUndecided);
    if (winner != 'B' && winner != 'W') return texts.uiText(text::kOtherResult);
    std::u16string text = texts.uiText(winner == 'B' ? text::kResultBlack : text::kResultWhite);
    // Exactly "B+" or "W+": the winner with no way of winning.
    if (code.size() == 2) return text + texts.uiText(text::kWins);
    switch (code[2]) {
        case 'R':
            return text + texts.uiText(text::kWinsByResignation);
        case 'T':
            return text + texts.uiText(text::kWinsByRuling);
        case 'S':
            return text + texts.uiText(text::kAdjourned);
        default:
            return text + big5ToWide(sgf::trimBlanks(code.substr(2))) +
                   texts.uiText(text::kWinsByPoints);
    }
}

RecordInfo RecordInfo::fromRoot(const Node& root, int readerBoardSize, bool hasVoice,
                                const TextTable& texts) {
    RecordInfo info;
    info.setEventName(lookupProperty(root, "EV"));
    info.setBlackName(lookupProperty(root, "PB"));
    info.setWhiteName(lookupProperty(root, "PW"));
    info.setBlackRank(lookupProperty(root, "BR"));
    info.setWhiteRank(lookupProperty(root, "WR"));
    // The code is stored as code-page-950 bytes, the form resultDisplayText and rootProperties
    // use.
    info.setResultCode(wideToBig5(lookupProperty(root, "RE")), texts);
    info.date = wideToBig5(lookupProperty(root, "DT"));
    const std::string komi = wideToBig5(lookupProperty(root, "KM"));
    // A missing "KM" is written back as "0" rather than left empty.
    info.komi = komi.empty() ? std::string("0") : komi;
    const std::u16string handicap = lookupProperty(root, "HD");
    // An "HD" with a value wins over "HA"; a value that is not a number gives 0.
    info.handicap =
        toIntDef(wideToBig5(handicap.empty() ? lookupProperty(root, "HA") : handicap), 0);
    info.boardSize = readerBoardSize;  // the reader has applied "SZ" already
    info.freeGame = toIntDef(wideToBig5(lookupProperty(root, "FR")), 0);
    info.hasVoice = hasVoice;
    return info;
}

// Uses the built-in text table for the result text.
RecordInfo RecordInfo::fromRoot(const Node& root, int readerBoardSize, bool hasVoice) {
    return fromRoot(root, readerBoardSize, hasVoice, TextTable::builtIn());
}

void RecordInfo::setEventName(std::u16string name) {
    // The written form is made from the trimmed name, so both forms stay in step.
    eventName = trimSpacesW(name);
    eventWritten = wideToHex(eventName);
}

void RecordInfo::setBlackName(std::u16string name) {
    blackName = trimSpacesW(name);
    blackNameWritten = wideToHex(blackName);
}

void RecordInfo::setWhiteName(std::u16string name) {
    whiteName = trimSpacesW(name);
    whiteNameWritten = wideToHex(whiteName);
}

void RecordInfo::setBlackRank(std::u16string rank) {
    blackRank = rankShown(std::move(rank));
    blackRankWritten = wideToBig5(blackRank);
}

void RecordInfo::setWhiteRank(std::u16string rank) {
    whiteRank = rankShown(std::move(rank));
    whiteRankWritten = wideToBig5(whiteRank);
}

void RecordInfo::setResultCode(std::string code, const TextTable& texts) {
    resultCode = std::move(code);
    // resultText is recomputed only here; assigning resultCode directly leaves resultText as it
    // was.
    resultText = resultDisplayText(resultCode, texts);
}

std::string programSourceMark() {
    return wideToHex(TextTable::builtIn().uiText(text::kRecordSource));
}

std::vector<Tasso> keptRootProperties(const Node& root) {
    // The mark is turned back into wide text to compare it with the wide property values.
    const std::u16string ownSource = utf8ToWide(programSourceMark());
    std::vector<std::string> order;
    // Groups values by identifier while order records each identifier's first appearance: RO[1]
    // C[x] RO[2] gives RO[1], RO[2], C[x].
    std::map<std::string, std::vector<std::u16string>, std::less<>> values;
    for (const Tasso& p : root.properties) {
        if (writtenAnew(p, ownSource)) continue;
        auto [at, added] = values.try_emplace(p.key);
        if (added) order.push_back(p.key);
        at->second.push_back(p.text);
    }
    std::vector<Tasso> kept;
    for (const std::string& key : order) {
        // The values are moved out; the map is local and not read again.
        for (std::u16string& text : values[key]) kept.push_back(Tasso{key, std::move(text)});
    }
    return kept;
}

std::vector<Tassox> RecordInfo::rootProperties() const {
    std::vector<Tassox> list;
    if (hasVoice) list.push_back({"VR", "1"});
    list.push_back({"EV", eventWritten});
    list.push_back({"PB", blackNameWritten});
    list.push_back({"PW", whiteNameWritten});
    list.push_back({"BR", blackRankWritten});
    list.push_back({"WR", whiteRankWritten});
    list.push_back({"DT", date});
    list.push_back({"RE", resultCode});
    list.push_back({"KM", komi});
    list.push_back({"SZ", std::to_string(boardSize)});
    // Clock entries are written only as a pair: if either side's time is zero, neither appears.
    if (blackMainLeft != 0 && whiteMainLeft != 0) {
        list.push_back({"BL", std::to_string(blackMainLeft)});
        list.push_back({"WL", std::to_string(whiteMainLeft)});
    }
    return list;
}

}  // namespace veld
