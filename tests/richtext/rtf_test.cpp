/*
 * Tests an RTF reader and writer. readRtf turns RTF text into a RichText made of paragraphs of
 * styled runs, and writeRtf turns a RichText back into RTF. Each table case must read to its
 * expected body, and must read the same again after being written. The PrintTo overload makes
 * failed comparisons print each run with its styles. Small builder functions make expected runs by
 * wrapping a plain run in style setters. Further tests cover refused input, the nesting limit, a
 * large body, the writer's ASCII-only output and the model helpers plainText, characterCount,
 * canonical and richTextFromPlain.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "protocol/codepage.h"
#include "richtext/rich_text.h"

namespace veld {

// Readable failures: each paragraph on a line, each run as its text and styles.
void PrintTo(const RichText& text, std::ostream* out) {
    // It is declared in veld, the namespace of RichText, so gtest finds it by argument-dependent
    // lookup. gtest then uses it in place of a byte dump, so each paragraph starts a new line
    // beginning with "|".
    for (const TextParagraph& paragraph : text.paragraphs) {
        *out << "\n  |";
        // Each run prints its text as UTF-8 in quotes, then a letter for each style that is set:
        // b, i or u.
        for (const TextRun& run : paragraph.runs) {
            *out << " \"" << wideToUtf8(run.text) << '"' << (run.bold ? " b" : "")
                 << (run.italic ? " i" : "") << (run.underline ? " u" : "");
            // The colour is optional, and a run without one prints nothing here. The components go
            // through int so that a byte-sized value prints as a number.
            if (run.colour) {
                *out << " #" << int(run.colour->red) << ',' << int(run.colour->green) << ','
                     << int(run.colour->blue);
            }
            // A size of zero counts as no size and is not printed. This matches the "sizes and
            // plain" case, where \fs0 gives a run with no size.
            if (run.fontSize) *out << " fs" << run.fontSize;
        }
    }
}

}  // namespace veld

namespace veld::testing {
namespace {

// Builders for expected bodies.
TextRun plain(std::u16string text) {
    // A default TextRun has no styles, colour or size, so the other builders start from this.
    TextRun run;
    run.text = std::move(text);
    return run;
}
// The builders take the run by value and return the changed copy, so they nest, as in
// bold(italic(plain(u"c"))).
TextRun bold(TextRun run) {
    run.bold = true;
    return run;
}
TextRun italic(TextRun run) {
    run.italic = true;
    return run;
}
TextRun underlined(TextRun run) {
    run.underline = true;
    return run;
}
TextRun coloured(TextRun run, TextColour colour) {
    run.colour = colour;
    return run;
}
// The number is stored as given; the cases pass the number that follows \fs, so \fs24 becomes 24.
TextRun sized(TextRun run, int halfPoints) {
    run.fontSize = halfPoints;
    return run;
}
// Each inner vector becomes one paragraph. An empty inner vector is an empty paragraph, as with
// the two trailing {} of "paragraphs and breaks".
RichText body(std::vector<std::vector<TextRun>> paragraphs) {
    RichText text;
    for (auto& runs : paragraphs) text.paragraphs.push_back(TextParagraph{std::move(runs)});
    return text;
}

// The outer "{\rtf1 " counts as one group, so depth - 1 more braces are opened and depth braces
// close them. For example, nested(3, "x") gives "{\rtf1 {{x}}}", which is three groups deep.
std::string nested(int depth, const std::string& inside) {
    std::string rtf = "{\\rtf1 ";
    rtf.append(static_cast<std::size_t>(depth - 1), '{');
    rtf += inside;
    rtf.append(static_cast<std::size_t>(depth), '}');
    return rtf;
}

struct Case {
    const char* name;
    std::string rtf;
    RichText expected;
};

const TextColour kRed{255, 0, 0};
const TextColour kBlue{0, 0, 255};

std::vector<Case> cases() {
    return {
        {"plain text", "{\\rtf1\\ansi Hello, world}", body({{plain(u"Hello, world")}})},
        {"empty body", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}}", RichText{}},
        {"unicode characters", "{\\rtf1\\uc1 \\u20013?\\u25991?}", body({{plain(u"中文")}})},
        {"negative unicode number", "{\\rtf1 \\u-24691?}", body({{plain(u"龍")}})},
        {"code page 950 bytes", "{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}",
         body({{plain(u"中文")}})},
        // Trail bytes 0x40 and 0x5C as the characters themselves after an escaped lead byte.
        {"trail byte as text", "{\\rtf1 \\'a4@\\'b3\\\\ ok}", body({{plain(u"一許 ok")}})},
        {"two stand-in bytes per character", "{\\rtf1\\uc2\\u20013\\'a4\\'a4 x{\\uc0\\u25991}y}",
         body({{plain(u"中 x文y")}})},
        {"stand-ins end at a group", "{\\rtf1\\uc3\\u20013{a}b}", body({{plain(u"中ab")}})},
        {"styles in nested groups",
         "{\\rtf1 a{\\b b{\\i c}d}\\ul e\\ulnone f\\uldb g\\ul0 h\\b1 i\\b0 j}",
         body({{plain(u"a"), bold(plain(u"b")), bold(italic(plain(u"c"))), bold(plain(u"d")),
                underlined(plain(u"e")), plain(u"f"), underlined(plain(u"g")), plain(u"h"),
                bold(plain(u"i")), plain(u"j")}})},
        {"colours",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
         "\\cf1 red\\cf2 blue\\cf0 auto\\cf9 none\\ulc1 \\cf1 {\\cf2 in}out}",
         body({{coloured(plain(u"red"), kRed), coloured(plain(u"blue"), kBlue), plain(u"autonone"),
                coloured(plain(u"in"), kBlue), coloured(plain(u"out"), kRed)}})},
        {"sizes and plain", "{\\rtf1\\fs24 big\\fs0 x\\b\\fs30 y\\plain z}",
         body(
             {{sized(plain(u"big"), 24), plain(u"x"), bold(sized(plain(u"y"), 30)), plain(u"z")}})},
        {"paragraphs and breaks", "{\\rtf1 a\\par\r\nb\\line c\\tab d\\pard\\par\\par}",
         body({{plain(u"a")}, {plain(u"b\u2028c\td")}, {}, {}})},
        {"control symbols", "{\\rtf1 a\\~b\\-c\\_d\\\\\\{\\}\\|\\:e}",
         body({{plain(u"a\u00A0b\u00ADc\u2011d\\{}e")}})},
        {"destinations skipped",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset136 \\'b7\\'73;}}"
         "{\\stylesheet{\\s0 Normal;}}{\\info{\\author me}{\\title t}}"
         "{\\*\\generator Writer 1.0;}{\\*\\unknowndest {nested} text}"
         "\\viewkind4\\uc1\\pard\\lang1028\\f0\\fs20 A"
         "{\\pict\\wmetafile8\\picw10 0a0b0c\\bin2 {}}B"
         "{\\*\\bkmkstart x}C\\frobnicate42 D}",
         body({{sized(plain(u"ABCD"), 20)}})},
        {"bullets of list items", "{\\rtf1{\\pntext\\f1\\'B7\\tab}\\'a4@{\\listtext 2.\\tab}b}",
         body({{plain(u"\u2022\t一2.\tb")}})},
        {"missing closing braces", "{\\rtf1 abc{\\b d", body({{plain(u"abc"), bold(plain(u"d"))}})},
        {"text after the outer group", "{\\rtf1 a}b{c}", body({{plain(u"a")}})},
        {"raw line ends are not text", "{\\rtf1 a\r\nb\nc}", body({{plain(u"abc")}})},
        {"escaped line end is a paragraph", "{\\rtf1 a\\\nb}",
         body({{plain(u"a")}, {plain(u"b")}})},
        {"huge numbers are clamped",
         "{\\rtf1{\\colortbl;\\red99999999999999\\green-5\\blue7;}"
         "\\fs99999999999999 x\\fs-3 y\\cf-99999999999 z\\cf1 c\\u99999999999? w"
         "\\uc99999999999 \\u20013 skipped}",
         body({{sized(plain(u"x"), kMaxFontSize), plain(u"yz"),
                coloured(plain(u"c w\u4E2D"), TextColour{255, 0, 7})}})},
        {"deepest nesting", nested(kMaxRtfDepth, "\\b x"), body({{bold(plain(u"x"))}})},
    };
}

class RtfReading : public ::testing::TestWithParam<Case> {};

// The round trip requires the writer to express every style, colour, size and break that the
// reader can produce, because the second read must equal the first.
TEST_P(RtfReading, ReadsAndSurvivesWritingAndReadingAgain) {
    const Case& c = GetParam();
    // An empty optional means the input was refused, so every table case has to be accepted.
    const std::optional<RichText> read = readRtf(c.rtf);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.expected);
    const std::string written = writeRtf(*read);
    const std::optional<RichText> again = readRtf(written);
    ASSERT_TRUE(again.has_value()) << written;
    EXPECT_EQ(*again, *read) << written;
}

// gtest accepts only letters, digits and underscores in test names. Each other character of the
// case name becomes '_', so "code page 950 bytes" becomes code_page_950_bytes.
INSTANTIATE_TEST_SUITE_P(Bodies, RtfReading, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 // The char goes through unsigned char because std::isalnum is
                                 // undefined for negative values other than EOF.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(RtfReadingLimits, RefusesWhatIsNotRtfOrNestsTooDeep) {
    // Refused inputs: an empty string, text without a group, a cut-off header, and a body one
    // group deeper than kMaxRtfDepth, which the "deepest nesting" case accepts at exactly that
    // depth.
    EXPECT_FALSE(readRtf(""));
    EXPECT_FALSE(readRtf("plain text"));
    EXPECT_FALSE(readRtf("{\\rt"));
    EXPECT_FALSE(readRtf(nested(kMaxRtfDepth + 1, "x")));
    // 100 000 unclosed groups: refused at the limit, without recursion.
    std::string unclosed = "{\\rtf1";
    unclosed.append(100000, '{');
    EXPECT_FALSE(readRtf(unclosed));
    // Line ends and spaces before the opening group are accepted.
    EXPECT_TRUE(readRtf("\r\n {\\rtf1 x}"));
}

TEST(RtfReadingLimits, LargeBodiesReadInOnePass) {
    std::string rtf = "{\\rtf1 ";
    // Each repeat adds a bold run of 中, from the same bytes as in the code page 950 case, and a
    // plain run of 文, whose "?" is skipped by the default of one. The empty {} adds nothing.
    // Because bold and plain runs alternate, nothing merges: this gives 40000 runs and 40000
    // characters in one paragraph.
    for (int i = 0; i < 20000; ++i) rtf += "{\\b\\'a4\\'a4}\\u25991?{}";
    rtf += '}';
    const std::optional<RichText> read = readRtf(rtf);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->paragraphs.size(), 1u);
    EXPECT_EQ(read->paragraphs[0].runs.size(), 40000u);
    EXPECT_EQ(characterCount(*read), 40000u);
}

TEST(RtfWriting, WritesAsciiOnlyRtfWithAColourTableAndEscapes) {
    const RichText text = body({
        {bold(coloured(plain(u"中{x}\\"), kRed)), plain(u" tab\there"),
         sized(coloured(plain(u"龍\U0001F600"), kBlue), 21)},
        {},
        {italic(underlined(plain(u"line\u2028two ?"))), coloured(plain(u"again"), kRed)},
    });
    const std::string rtf = writeRtf(text);
    // Every byte is checked, so any character outside ASCII has to be written as an escape.
    for (char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << rtf;
    // Calling rfind with position 0 only tests for a prefix, so this checks that the output starts
    // with {\rtf1.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    // The table has an empty first entry, then the colours in order of first use, red before blue.
    EXPECT_NE(rtf.find("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"),
              std::string::npos);
    EXPECT_NE(rtf.find("\\u20013?\\{x\\}\\\\"), std::string::npos) << rtf;
    // 龍 is U+9F8D, which is 40845 and above 32767. It is written as the signed 16-bit value 40845
    // − 65536 = −24691.
    EXPECT_NE(rtf.find("\\u-24691?"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\par"), std::string::npos);
    EXPECT_EQ(readRtf(rtf), text);
    EXPECT_EQ(readRtf(writeRtf(RichText{})), RichText{});
}

TEST(RichTextModel, PlainTextCountsAndCanonicalForm) {
    const RichText text = body({{plain(u"ab"), bold(plain(u"c\u2028d"))}, {}, {plain(u"e")}});
    // Paragraphs are joined with \n, and the line separator inside a run also becomes \n.
    EXPECT_EQ(plainText(text), u"abc\nd\n\ne");
    // This is 5 characters in the first paragraph, 0 in the second and 1 in the third, plus one
    // for each of the 2 paragraph breaks, which equals the length of the plain text above.
    EXPECT_EQ(characterCount(text), 8u);
    EXPECT_EQ(characterCount(RichText{}), 0u);

    // Runs of the same style merge, and empty runs are dropped even when they carry a style.
    EXPECT_EQ(canonical(body({{plain(u"a"), plain(u""), plain(u"b"), bold(plain(u""))}})),
              body({{plain(u"ab")}}));
    // A body with only empty paragraphs becomes the empty RichText.
    EXPECT_EQ(canonical(body({{}})), RichText{});
    // \r\n counts as one break, and U+2029 is one break. The \n that follows it is another break,
    // which makes the empty third paragraph.
    EXPECT_EQ(richTextFromPlain(u"one\r\ntwo\u2029\nthree"),
              body({{plain(u"one")}, {plain(u"two")}, {}, {plain(u"three")}}));
    EXPECT_EQ(richTextFromPlain(u""), RichText{});
}

}  // namespace
}  // namespace veld::testing
