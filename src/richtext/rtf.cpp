// RTF reading and writing. The reader is one loop over the bytes with an explicit stack of group
// states, so deep nesting costs no recursion and every byte is looked at a bounded number of
// times. Only what the model holds is interpreted: paragraphs, line breaks, tabs, bold, italic,
// underline, colours from the colour table, font sizes, Unicode characters and 8-bit text in code
// page 950. Destinations other than the text (font and style tables, pictures, document
// information, anything marked \*) are skipped.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "protocol/codepage.h"
#include "richtext/rich_text.h"

namespace veld {

namespace {

// Control words are at most 32 letters long; longer ones are unknown anyway.
constexpr std::size_t kMaxWordLength = 32;
// The ceiling a control word's digits are clamped to while they are read, so no number overflows:
// \fs99999999999 reads as this, and then as kMaxFontSize.
constexpr std::int64_t kMaxNumber = std::numeric_limits<int>::max();

// Where a group's text goes: into the body, nowhere, or into colour-table entries. It is pushed
// with the rest of the group state, so the groups nested in a skipped group are skipped too.
enum class Destination : std::uint8_t { text, skip, colourTable };

struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Index into the colour table read so far; an index past its end, or at an entry without
    // components, gives the default colour.
    int colour = 0;
    int fontSize = 0;
    int unicodeSkip = 1;  // \ucN: characters that stand in for each \uN
    Destination destination = Destination::text;
    // Inside the text of a list item's number or bullet (\pntext, \listtext), whose 8-bit
    // characters are in a symbol font: they all stand for bullets.
    bool listText = false;
};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The second byte of a code-page-950 character.
bool isTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
}
bool isLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// Groups whose text is not part of the body.
bool isSkippedDestination(std::string_view word) {
    // clang-format off
    static constexpr std::string_view kSkipped[] = {
        "annotation", "atnauthor", "atnid", "author", "bkmkend", "bkmkstart",
        "buptim", "category", "colorschememapping", "comment", "company", "creatim",
        "datastore", "doccomm", "docvar", "falt", "fldinst", "filetbl",
        "fonttbl", "footer", "footerf", "footerl", "footerr", "footnote",
        "generator", "header", "headerf", "headerl", "headerr", "hlinkbase",
        "info", "keywords", "latentstyles", "listoverridetable", "listpicture", "listtable",
        "manager", "mmathPr", "nonshppict", "objdata", "object", "operator",
        "pgdsctbl", "pict", "pn", "pntxta", "pntxtb", "printim",
        "revtbl", "revtim", "rsidtbl", "rxe", "shp", "shpinst",
        "shppict", "sn", "sp", "stylesheet", "subject", "sv",
        "tc", "template", "themedata", "title", "txe", "userprops",
        "xe", "xmlnstbl"
    };
    // clang-format on
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

bool isUnderlineWord(std::string_view word) {
    // clang-format off
    static constexpr std::string_view kUnderlines[] = {
        "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb",
        "ulhwave", "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd",
        "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"
    };
    // clang-format on
    return std::find(std::begin(kUnderlines), std::end(kUnderlines), word) != std::end(kUnderlines);
}

// Control words that stand for one character.
char16_t characterWord(std::string_view word) {
    static constexpr std::pair<std::string_view, char16_t> kCharacters[] = {
        {"tab", u'\t'},           {"cell", u'\t'},        {"line", u'\u2028'},
        {"emdash", u'\u2014'},    {"endash", u'\u2013'},  {"bullet", u'\u2022'},
        {"lquote", u'\u2018'},    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'},
        {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'}};
    for (const auto& [name, c] : kCharacters) {
        if (name == word) return c;
    }
    return 0;
}

class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}

    // Skips leading white space, checks the signature, then dispatches byte by byte until the
    // outer group closes or the input ends, open groups then being left as they are. The last
    // paragraph is ended after the loop, and canonical merges what the run-by-run building left.
    std::optional<RichText> read() {
        std::size_t start = 0;
        while (start < in_.size() && (in_[start] == ' ' || in_[start] == '\t' ||
                                      in_[start] == '\r' || in_[start] == '\n')) {
            ++start;
        }
        if (in_.substr(start, 5) != "{\\rtf") return std::nullopt;
        pos_ = start;
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                flushBytes();
                skip_ = 0;
                // The check comes before the push, so at most kMaxRtfDepth group states are ever
                // stacked.
                if (stack_.size() >= static_cast<std::size_t>(kMaxRtfDepth)) return std::nullopt;
                stack_.push_back(state_);
            } else if (c == '}') {
                ++pos_;
                flushBytes();
                skip_ = 0;
                // Closing a group restores every style and the destination it started with, which
                // is how a styled run ends at its closing brace.
                state_ = stack_.back();
                stack_.pop_back();
                if (stack_.empty()) break;  // the outer group is closed
            } else if (c == '\\') {
                ++pos_;
                controlWord();
            } else {
                ++pos_;
                // Raw line ends are not text; paragraphs come only from \par, a backslash before a
                // line end, and the like.
                if (c != '\r' && c != '\n') literal(static_cast<unsigned char>(c));
            }
        }
        flushBytes();
        endParagraph();
        return canonical(out_);
    }

  private:
    void controlWord() {
        // A backslash at the very end of the input does nothing.
        if (pos_ >= in_.size()) return;
        if (!isLetter(in_[pos_])) {
            symbol(in_[pos_++]);
            return;
        }
        const std::size_t begin = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
        // Letters past kMaxWordLength are consumed but left out of the word, so an overlong word
        // matches nothing.
        const std::string_view word = in_.substr(begin, std::min(pos_ - begin, kMaxWordLength));
        bool hasNumber = false;
        std::int64_t number = 0;
        bool negative = false;
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && isDigit(in_[pos_])) {
            hasNumber = true;
            number = std::min(kMaxNumber, number * 10 + (in_[pos_] - '0'));
            ++pos_;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
        // number is at most INT_MAX, so its negation fits in an int.
        const int value = static_cast<int>(negative ? -number : number);
        word_(word, hasNumber, value);
    }

    void word_(std::string_view word, bool hasNumber, int value) {
        // \bin is honoured in every destination so that its raw bytes, which may hold braces, are
        // never read as RTF; a length past the end stops at the end.
        if (word == "bin") {
            // Binary data of `value` bytes follows, in any destination.
            flushBytes();
            const std::size_t length = hasNumber && value > 0 ? static_cast<std::size_t>(value) : 0;
            pos_ += std::min(length, in_.size() - pos_);
            return;
        }
        switch (state_.destination) {
            case Destination::skip:
                return;
            case Destination::colourTable:
                // Components are clamped to 0 to 255; the entry is kept only when a ';' follows.
                if (word == "red") entry_.red = component(value);
                if (word == "green") entry_.green = component(value);
                if (word == "blue") entry_.blue = component(value);
                // An entry with no component at all, like the empty one before the first ';',
                // stands for the default colour.
                if (word == "red" || word == "green" || word == "blue") entryGiven_ = true;
                return;
            case Destination::text:
                break;
        }
        // Pending bytes are decoded before any state change below, so they keep the style they
        // were written in.
        flushBytes();
        if (skip_ > 0) {
            --skip_;
            return;
        }
        // Only the group's state changes, so the destination ends with its group.
        if (isSkippedDestination(word)) {
            state_.destination = Destination::skip;
        } else if (word == "pntext" || word == "listtext") {
            state_.listText = true;
        } else if (word == "colortbl") {
            state_.destination = Destination::colourTable;
            entry_ = TextColour{};
            entryGiven_ = false;
        } else if (word == "par" || word == "sect" || word == "page" || word == "row") {
            endParagraph();
        } else if (const char16_t c = characterWord(word)) {
            character(c);
        } else if (word == "b") {
            // \b and \b1 switch bold on, \b0 off; italic and the underline words follow the same
            // rule.
            state_.bold = !hasNumber || value != 0;
        } else if (word == "i") {
            state_.italic = !hasNumber || value != 0;
        } else if (isUnderlineWord(word)) {
            state_.underline = !hasNumber || value != 0;
        } else if (word == "ulnone") {
            state_.underline = false;
        } else if (word == "cf") {
            state_.colour = std::max(0, value);
        } else if (word == "fs") {
            state_.fontSize = std::clamp(value, 0, kMaxFontSize);
        } else if (word == "plain") {
            state_.bold = state_.italic = state_.underline = false;
            state_.colour = 0;
            state_.fontSize = 0;
        } else if (word == "uc") {
            state_.unicodeSkip = std::max(0, value);
        } else if (word == "u") {
            if (!hasNumber) return;
            const int unit = value < 0 ? value + 0x10000 : value;
            if (unit >= 0 && unit <= 0xFFFF) character(static_cast<char16_t>(unit));
            skip_ = state_.unicodeSkip;
        }
    }

    void symbol(char c) {
        if (c == '\'') {
            int byte = 0;
            int digits = 0;
            // At most two hex digits are taken, and they are consumed in every destination so that
            // they never come back as text.
            while (digits < 2 && pos_ < in_.size() && hexValue(in_[pos_]) >= 0) {
                byte = byte * 16 + hexValue(in_[pos_++]);
                ++digits;
            }
            if (state_.destination != Destination::text || digits == 0) return;
            if (skip_ > 0) {
                --skip_;
                return;
            }
            // Each such byte becomes its own bullet and is never decoded as part of a two-byte
            // character.
            if (state_.listText && byte >= 0x80) {
                flushBytes();
                character(u'\u2022');
                return;
            }
            addByte(static_cast<unsigned char>(byte));
            return;
        }
        // Escaped braces and backslashes go through literal like bytes of text, which drops them
        // outside the body.
        if (c == '\\' || c == '{' || c == '}') {
            literal(static_cast<unsigned char>(c));
            return;
        }
        if (state_.destination != Destination::text) return;
        flushBytes();
        // \* marks an optional destination this reader does not interpret, so the whole group is
        // skipped.
        if (c == '*') {
            state_.destination = Destination::skip;
            return;
        }
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (c) {
            case '~':
                character(u'\u00A0');
                break;
            case '-':
                character(u'\u00AD');
                break;
            case '_':
                character(u'\u2011');
                break;
            // A backslash before a raw line end is a paragraph mark, the same as \par.
            case '\r':
            case '\n':
                endParagraph();
                break;
            default:
                break;
        }
    }

    // A byte of text as it stands in the RTF (or escaped with a backslash).
    void literal(unsigned char b) {
        // In the colour table only ';' matters, closing an entry: "{\colortbl
        // ;\red255\green0\blue0;}" gives [default, (255,0,0)], and \cf1 picks the red entry.
        if (state_.destination == Destination::colourTable) {
            if (b == ';') {
                colours_.push_back(entryGiven_ ? std::optional<TextColour>(entry_) : std::nullopt);
                entry_ = TextColour{};
                entryGiven_ = false;
            }
            return;
        }
        if (state_.destination != Destination::text) return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        // The second byte of a two-byte character may stand as itself after a \'xx lead byte.
        if ((needTrail_ && isTrailByte(b)) || b >= 0x80) {
            addByte(b);
            return;
        }
        // An ASCII byte that is no trail byte ends the pending bytes, which are decoded first so
        // the characters keep their order.
        flushBytes();
        character(b);
    }

    void addByte(unsigned char b) {
        // A zero byte, as from \'00, adds nothing.
        if (b == 0) return;
        // The byte after a lead byte is taken as its trail whatever its value, so the byte after
        // that may again start a character.
        if (needTrail_) {
            needTrail_ = false;
        } else if (isLeadByte(b)) {
            needTrail_ = true;
        }
        bytes_ += static_cast<char>(b);
    }

    void flushBytes() {
        if (bytes_.empty()) return;
        // The pending bytes are decoded in one call, so the two bytes of a character reach the
        // decoder together, whether escaped or literal.
        const std::u16string decoded = big5ToWide(bytes_);
        bytes_.clear();
        needTrail_ = false;
        // Decoded characters take the current style, which is why every style change flushes
        // first.
        for (char16_t c : decoded) character(c);
    }

    void character(char16_t c) {
        if (c == u'\u2029') {
            endParagraph();
            return;
        }
        if (c < 0x20 && c != u'\t') return;
        TextRun style;
        style.bold = state_.bold;
        style.italic = state_.italic;
        style.underline = state_.underline;
        // A \cf that comes before the table, or points past the entries read so far, leaves the
        // default colour.
        if (state_.colour >= 0 && static_cast<std::size_t>(state_.colour) < colours_.size()) {
            style.colour = colours_[static_cast<std::size_t>(state_.colour)];
        }
        style.fontSize = state_.fontSize;
        // A new run starts only on a style change; the finished run goes through appendRun, which
        // drops it when empty, as the initial run often is.
        if (!run_.sameStyle(style)) {
            appendRun(paragraph_, std::move(run_));
            run_ = std::move(style);
        }
        run_.text += c;
    }

    void endParagraph() {
        // A paragraph is added even when empty, so \par\par gives an empty paragraph between two
        // others.
        appendRun(paragraph_, std::move(run_));
        run_ = TextRun{};
        out_.paragraphs.push_back(std::move(paragraph_));
        paragraph_ = TextParagraph{};
    }

    static std::uint8_t component(int value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    std::vector<GroupState> stack_;
    GroupState state_;
    int skip_ = 0;  // characters still to skip after a \uN
    // Code-page-950 bytes not yet decoded; needTrail_ when the last one is a lead byte.
    std::string bytes_;
    bool needTrail_ = false;
    std::vector<std::optional<TextColour>> colours_;
    TextColour entry_;
    bool entryGiven_ = false;
    RichText out_;
    TextParagraph paragraph_;
    TextRun run_;
};

void appendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

void appendText(std::string& out, std::u16string_view text) {
    for (const char16_t c : text) {
        // Braces and backslashes are escaped; \tab and \line carry a space as delimiter, which the
        // reader consumes with the word.
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\u2028') {
            out += "\\line ";
        } else if (c == u'\u2029') {
            // A U+2029 inside a run is written as a paragraph mark, so it reads back as a split.
            out += "\\par\r\n";
        } else if (c < 0x20) {
            // not text
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += "\\u";
            appendNumber(out, c > 0x7FFF ? static_cast<int>(c) - 0x10000 : static_cast<int>(c));
            out += '?';
        }
    }
}

}  // namespace

std::optional<RichText> readRtf(std::string_view rtf) {
    return Reader(rtf).read();
}

std::string writeRtf(const RichText& text) {
    // Distinct colours in order of first use. A run's \cf is its colour's place here plus one,
    // because the table written begins with an empty entry standing for the default.
    std::vector<TextColour> colours;
    for (const TextParagraph& paragraph : text.paragraphs) {
        for (const TextRun& run : paragraph.runs) {
            if (run.colour &&
                std::find(colours.begin(), colours.end(), *run.colour) == colours.end())
                colours.push_back(*run.colour);
        }
    }
    std::string out =
        "{\\rtf1\\ansi\\ansicpg950\\deff0{\\fonttbl{\\f0\\fnil\\fcharset136 PMingLiU;}}";
    if (!colours.empty()) {
        out += "\r\n{\\colortbl ;";
        for (const TextColour& colour : colours) {
            out += "\\red";
            appendNumber(out, colour.red);
            out += "\\green";
            appendNumber(out, colour.green);
            out += "\\blue";
            appendNumber(out, colour.blue);
            out += ';';
        }
        out += '}';
    }
    out += "\r\n\\uc1\\pard\\plain ";
    for (std::size_t i = 0; i < text.paragraphs.size(); ++i) {
        // \par goes only between paragraphs, since the reader ends the last one itself: the
        // paragraph count survives a round trip, and a text with no paragraphs reads back as
        // empty.
        if (i > 0) out += "\\par\r\n";
        for (const TextRun& run : text.paragraphs[i].runs) {
            const bool styled =
                run.bold || run.italic || run.underline || run.colour || run.fontSize > 0;
            if (!styled) {
                appendText(out, run.text);
                continue;
            }
            // A styled run gets its own group, so its style ends at the closing brace and the next
            // bare run is unstyled again.
            out += '{';
            if (run.bold) out += "\\b";
            if (run.italic) out += "\\i";
            if (run.underline) out += "\\ul";
            if (run.colour) {
                out += "\\cf";
                const auto at = std::find(colours.begin(), colours.end(), *run.colour);
                appendNumber(out, static_cast<int>(at - colours.begin()) + 1);
            }
            if (run.fontSize > 0) {
                out += "\\fs";
                // Sizes past kMaxFontSize are written as that limit, which is also what the reader
                // would clamp them to.
                appendNumber(out, std::min(run.fontSize, kMaxFontSize));
            }
            // The space ends the last control word and is consumed by the reader, so a leading
            // space of the run survives.
            out += ' ';
            appendText(out, run.text);
            out += '}';
        }
    }
    out += "\r\n}";
    return out;
}

}  // namespace veld
