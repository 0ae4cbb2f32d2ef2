/*
 * Builds and flattens the styled-text model. appendRun is the one place runs are added and merged,
 * and canonical rebuilds every paragraph through it. plainText, characterCount and
 * richTextFromPlain convert to and from plain UTF-16, the last ending in canonical so its result
 * has the form readRtf gives.
 */
#include "richtext/rich_text.h"

#include <utility>

namespace veld {

bool TextRun::sameStyle(const TextRun& other) const {
    return bold == other.bold && italic == other.italic && underline == other.underline &&
           colour == other.colour && fontSize == other.fontSize;
}

void appendRun(TextParagraph& paragraph, TextRun run) {
    if (run.text.empty()) return;
    // Merging here keeps neighbouring runs apart only when their styles differ.
    if (!paragraph.runs.empty() && paragraph.runs.back().sameStyle(run)) {
        paragraph.runs.back().text += run.text;
        return;
    }
    paragraph.runs.push_back(std::move(run));
}

RichText canonical(const RichText& text) {
    RichText out;
    out.paragraphs.reserve(text.paragraphs.size());
    for (const TextParagraph& paragraph : text.paragraphs) {
        TextParagraph merged;
        for (const TextRun& run : paragraph.runs) appendRun(merged, run);
        out.paragraphs.push_back(std::move(merged));
    }
    // Only a lone empty paragraph is dropped, so an empty body has no paragraphs; two empty
    // paragraphs (a body of one line break) stay.
    if (out.paragraphs.size() == 1 && out.paragraphs.front().runs.empty()) out.paragraphs.clear();
    return out;
}

std::u16string plainText(const RichText& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.paragraphs.size(); ++i) {
        if (i > 0) out += u'\n';
        for (const TextRun& run : text.paragraphs[i].runs) {
            for (char16_t c : run.text) out += c == u'\u2028' ? u'\n' : c;
        }
    }
    return out;
}

std::size_t characterCount(const RichText& text) {
    // One unit for each '\n' plainText puts between paragraphs: paragraphs "ab" and "c" give 1 + 3
    // = 4, the length of "ab\nc"; a U+2028 counts once, as its '\n' does.
    std::size_t count = text.paragraphs.empty() ? 0 : text.paragraphs.size() - 1;
    for (const TextParagraph& paragraph : text.paragraphs) {
        for (const TextRun& run : paragraph.runs) count += run.text.size();
    }
    return count;
}

RichText richTextFromPlain(std::u16string_view text) {
    RichText out;
    TextParagraph paragraph;
    TextRun run;
    for (char16_t c : text) {
        if (c == u'\n' || c == u'\u2029') {
            appendRun(paragraph, std::move(run));
            run = TextRun{};
            out.paragraphs.push_back(std::move(paragraph));
            paragraph = TextParagraph{};
        } else if (c == u'\t' || c >= 0x20) {
            run.text += c;
        }
    }
    appendRun(paragraph, std::move(run));
    out.paragraphs.push_back(std::move(paragraph));
    return canonical(out);
}

}  // namespace veld
