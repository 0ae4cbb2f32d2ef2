// The body of a topic node as styled text: paragraphs of runs, each run a stretch of UTF-16 text
// with one style. Bodies travel and are stored as RTF; readRtf and writeRtf convert between the
// two. The reader gives the canonical form: no empty runs, neighbouring runs of different styles,
// and no paragraphs at all for an empty body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

struct TextColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const TextColour&) const = default;
};

// Font sizes are half points, as RTF counts them; larger sizes read as this.
inline constexpr int kMaxFontSize = 3276;

struct TextRun {
    // Tabs are '\t', line breaks inside a paragraph U+2028; no other control characters and no
    // U+2029 (paragraphs are split instead).
    std::u16string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<TextColour> colour;  // nullopt: the default colour
    int fontSize = 0;                  // half points; 0: the default size

    bool sameStyle(const TextRun& other) const;
    bool operator==(const TextRun&) const = default;
};

struct TextParagraph {
    std::vector<TextRun> runs;
    bool operator==(const TextParagraph&) const = default;
};

struct RichText {
    std::vector<TextParagraph> paragraphs;
    bool operator==(const RichText&) const = default;
};

// Adds `run` at the end of `paragraph`, merged into the last run when their styles agree; an
// empty run adds nothing.
void appendRun(TextParagraph& paragraph, TextRun run);
// The canonical form of `text` (see above).
RichText canonical(const RichText& text);

// Paragraphs one per line with '\n' between them; line breaks inside a paragraph are '\n' too.
std::u16string plainText(const RichText& text);
// The number of UTF-16 units of plainText: what the size limits of bodies count.
std::size_t characterCount(const RichText& text);
// One paragraph per line of `text` (split at '\n' and U+2029; control characters but tabs left
// out), in the default style.
RichText richTextFromPlain(std::u16string_view text);

// Deepest group nesting readRtf accepts.
inline constexpr int kMaxRtfDepth = 256;

// nullopt when `rtf` is not RTF (it must begin with "{\rtf", after white space) or nests groups
// deeper than kMaxRtfDepth. Anything else reads: unknown control words are ignored, numbers are
// clamped, missing closing braces are supplied and what follows the outer group is ignored.
std::optional<RichText> readRtf(std::string_view rtf);
// RTF 1 with a colour table; characters outside ASCII as \uN? so that any reader reads them.
std::string writeRtf(const RichText& text);

}  // namespace veld
