/*
 * Reads and writes the fixed-column pattern list. fromText records where each line begins and
 * ends, leaving out any CR, so a PatternLine is a view into the list's own text. Its accessors cut
 * one column out of that view and turn hex text back into UTF-16. PatternListBuilder goes the
 * other way: addFolder reads each file and hands it to addCollection, which passes every game to
 * addGame. addGame filters the main line, trims it, fills a PatternGame and appends the line
 * patternListLine makes, counting each skip and cut in the report. seen_ and report_.written
 * persist across calls, so both the duplicate test and the 99999 limit apply to everything added
 * to one builder.
 */
#include "patterns/pattern_list.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "go/model/tree.h"
#include "go/sgf/record_info.h"
#include "protocol/fields.h"
#include "protocol/wire.h"

namespace veld {

namespace {

namespace fs = std::filesystem;

// Columns, 0-based start and width.
struct Column {
    std::size_t start, width;
};
constexpr Column kIdColumn{0, 5};
constexpr Column kBlackColumn{5, 20};
constexpr Column kWhiteColumn{25, 20};
constexpr Column kResultColumn{45, 7};
constexpr Column kMoveCountColumn{52, 3};
constexpr Column kTitleColumn{55, 80};
constexpr Column kDateColumn{135, 17};
// The date is the last fixed column, so the moves must start exactly where it ends: 135 + 17 =
// 152.
static_assert(kDateColumn.start + kDateColumn.width == kPatternMovesColumn);

std::string_view field(std::string_view line, Column c) {
    // A line shorter than the column's start yields an empty view. substr clamps a column that
    // runs past the line's end, so a short line still gives the part it has.
    if (line.size() <= c.start) return {};
    std::string_view f = line.substr(c.start, c.width);
    while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    return f;
}

// The hex text of at most `units` UTF-16 units of w, never ending between the two units of a
// surrogate pair.
std::string hexOfFirstUnits(std::u16string_view w, std::size_t units) {
    if (w.size() > units) {
        w = w.substr(0, units);
        // Cutting can leave a high surrogate (0xD800..0xDBFF) as the last unit, its low half lost.
        // It is dropped too, so a name whose fifth unit opens a pair keeps only four units.
        if (!w.empty() && w.back() >= 0xD800 && w.back() <= 0xDBFF) w.remove_suffix(1);
    }
    return wideToHex(w);
}

// Printable ASCII only: the columns are counted in bytes.
std::string asciiField(std::string_view s, std::size_t width) {
    std::string out;
    for (char c : s) {
        if (out.size() == width) break;
        // Bytes outside 0x20..0x7E are dropped, not replaced, including every byte of a multi-byte
        // UTF-8 character. The field therefore never holds more bytes than the column.
        if (c >= 0x20 && c < 0x7F) out += c;
    }
    return out;
}

// The result as the list's seven columns can hold it: "B+Resign" and its like in their short
// form ("B+R", "B+T", "B+F").
std::string shortResult(std::string_view code) {
    // The text is cleaned and capped at 64 bytes before the suffix test; the cut to the column's
    // seven bytes comes last, after shortening.
    std::string r = asciiField(code, 64);
    for (const auto& [longForm, shortForm] :
         {std::pair{"+Resign", "+R"}, {"+Time", "+T"}, {"+Forfeit", "+F"}}) {
        const std::size_t at = r.find(longForm);
        // The text is replaced only when the long form ends it: "W+Resign" becomes "W+R", while
        // "B+Time" followed by more text stays as it is.
        if (at != std::string::npos && at + std::string_view(longForm).size() == r.size())
            r = r.substr(0, at) + shortForm;
    }
    return r.substr(0, kResultColumn.width);
}

}  // namespace

std::string_view PatternLine::id() const {
    return field(text, kIdColumn);
}
std::u16string PatternLine::blackName() const {
    return hexToWide(field(text, kBlackColumn));
}
std::u16string PatternLine::whiteName() const {
    return hexToWide(field(text, kWhiteColumn));
}
std::string_view PatternLine::result() const {
    return field(text, kResultColumn);
}
std::u16string PatternLine::title() const {
    return hexToWide(field(text, kTitleColumn));
}
std::string_view PatternLine::date() const {
    return field(text, kDateColumn);
}

std::string_view PatternLine::moves() const {
    return text.size() > kPatternMovesColumn ? text.substr(kPatternMovesColumn)
                                             : std::string_view();
}

PatternList PatternList::fromText(std::string text) {
    PatternList list;
    list.text_ = std::move(text);
    const std::string_view t = list.text_;
    std::size_t at = 0;
    while (at < t.size()) {
        std::size_t end = t.find('\n', at);
        // next steps past the LF, and a last line with no LF ends at the text's end. For "a\r\nb"
        // the lines are [0, 1) and [3, 4); for "a\n" the loop stops at 2 with one line; an empty
        // text has no lines.
        const std::size_t next = end == std::string_view::npos ? t.size() : end + 1;
        if (end == std::string_view::npos) end = t.size();
        std::size_t stop = end;
        if (stop > at && t[stop - 1] == '\r') --stop;
        list.begins_.push_back(static_cast<std::uint32_t>(at));
        list.ends_.push_back(static_cast<std::uint32_t>(stop));
        at = next;
    }
    return list;
}

std::optional<PatternList> PatternList::load(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Offsets are kept in 32 bits.
    if (size < 0 || size >= std::streamoff(0xFFFFFFFF)) {
        error = file.string() + " is too large for a pattern list";
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    return fromText(std::move(text));
}

PatternLine PatternList::line(std::size_t i) const {
    // i must be below size(). The view points into text_, so it lives only as long as this list.
    return {std::string_view(text_).substr(begins_[i], ends_[i] - begins_[i])};
}

std::size_t PatternList::memoryBytes() const {
    // Capacities are counted rather than sizes, so reserved but unused space is included.
    return text_.capacity() + (begins_.capacity() + ends_.capacity()) * sizeof(std::uint32_t);
}

std::string patternListLine(const PatternGame& g) {
    std::string line;
    line.reserve(kPatternMovesColumn + g.moves.size());
    // Zero-padded to five digits: id 42 gives "00042".
    line += padZero(std::to_string(g.id), kIdColumn.width);
    // 20 columns at four hex digits a unit hold 5 UTF-16 units.
    line += padRight(hexOfFirstUnits(g.blackName, kBlackColumn.width / 4), kBlackColumn.width);
    line += padRight(hexOfFirstUnits(g.whiteName, kWhiteColumn.width / 4), kWhiteColumn.width);
    line += padRight(asciiField(g.result, kResultColumn.width), kResultColumn.width);
    // Two letters make one move, so 300 letters count as 150. The column caps the count at 999,
    // but the moves themselves are not cut.
    const std::string count = std::to_string(std::min<std::size_t>(g.moves.size() / 2, 999));
    line += std::string(kMoveCountColumn.width - count.size(), ' ');
    line += count;
    line += padRight(hexOfFirstUnits(g.title, kTitleColumn.width / 4), kTitleColumn.width);
    line += padRight(asciiField(g.date, kDateColumn.width), kDateColumn.width);
    line += g.moves;
    return line;
}

void PatternListBuilder::addGame(const SgfReadResult& game) {
    // Each skip counts its reason in report_.skipped and returns from addGame.
    auto skip = [&](const char* reason) { ++report_.skipped[reason]; };
    if (!game.ok()) return skip("unreadable");
    if (game.boardSize != 19) return skip("not 19 x 19");
    const Node& root = *game.root;
    if (!root.blackSetup.empty() || !root.whiteSetup.empty()) return skip("setup stones");
    // This is checked before the moves are read, so once 99999 games are written every later game
    // counts here, duplicates included.
    if (report_.written == kMaxGames) return skip("list full (99999 games)");

    PatternGame g;
    const RecordInfo info = RecordInfo::fromRoot(root, game.boardSize, false);
    g.blackName = info.blackName;
    g.whiteName = info.whiteName;
    g.title = info.eventName;
    g.result = shortResult(info.resultCode);
    g.date = info.date;

    int colour = kBlack;
    const char* cut = nullptr;
    // The walk follows firstChild only: the main line.
    for (const Node* n = root.firstChild.get(); n; n = n->firstChild.get()) {
        if (!n->blackSetup.empty() || !n->whiteSetup.empty()) {
            cut = "setup stones after the start";
            break;
        }
        // Nodes without a move are passed over and keep the colour expected next.
        if (n->colour == kEmpty) continue;
        if (n->colour != colour) {
            // A wrong colour before any move drops the whole game; after the first move it only
            // ends the moves there.
            if (g.moves.empty()) return skip("white plays first");
            cut = "two moves of one colour in a row";
            break;
        }
        // Any coordinate outside 1..19 is taken as a pass.
        if (n->x < 1 || n->y < 1 || n->x > 19 || n->y > 19) {
            cut = "a pass";
            break;
        }
        // x = 4, y = 16 gives "dp".
        g.moves += static_cast<char>('a' + n->x - 1);
        g.moves += static_cast<char>('a' + n->y - 1);
        colour = -colour;
    }
    if (g.moves.empty()) return skip("no moves");
    // The key uses the full names, not the five units the line keeps, and every move taken. Two
    // games whose names differ only after the fifth unit are both written.
    std::string key = wideToHex(g.blackName);
    key += ' ';
    key += wideToHex(g.whiteName);
    key += ' ';
    key += g.moves;
    if (!seen_.insert(std::move(key)).second)
        return skip("the same players and moves as an earlier game");
    // Counted only once the game will surely be written, so a duplicate that was also cut adds
    // nothing here.
    if (cut) ++report_.shortened[cut];
    // Identifiers run 1, 2, 3 and on, in the order games are written.
    g.id = report_.written + 1;
    text_ += patternListLine(g);
    text_ += '\n';
    ++report_.written;
}

void PatternListBuilder::addCollection(std::string_view text, const SgfReadOptions& options) {
    // Every game tree counts as read before addGame decides on it; the callback returns true for
    // each game.
    forEachSgfGame(text, options, [&](SgfReadResult& r, int) {
        ++report_.gamesRead;
        addGame(r);
        return true;
    });
}

bool PatternListBuilder::addFolder(const fs::path& folder, const SgfReadOptions& options,
                                   std::string& error,
                                   const std::function<bool(int, int)>& progress) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The loop ends at the first error, and is_regular_file can set ec too, so a failing entry
    // ends the listing with the error below.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".sgf" && it->is_regular_file(ec))
            files.push_back(it->path());
    }
    if (ec) {
        error = "cannot read the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    if (files.empty()) {
        error = "no .sgf file in " + folder.string();
        return false;
    }
    // Sorted paths give name order, and with it the order of the identifiers.
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary);
        std::ostringstream bytes;
        // The whole file is copied at once, and the stream's state is checked only after the copy.
        bytes << in.rdbuf();
        if (!in) {
            error = "cannot read " + files[i].string();
            return false;
        }
        addCollection(bytes.str(), options);
        // progress gets the 1-based count of files done and the total. When it stops the work, the
        // games already added stay in the text.
        if (progress && !progress(static_cast<int>(i + 1), static_cast<int>(files.size()))) {
            error.clear();
            return false;
        }
    }
    return true;
}

}  // namespace veld
