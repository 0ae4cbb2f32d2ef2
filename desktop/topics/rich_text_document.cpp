/*
 * Converts between the core's RichText (paragraphs of runs carrying bold, italic, underline, an
 * optional colour and a size) and a QTextDocument. fillDocument writes one block per paragraph and
 * one formatted insert per run. richTextOf reads one paragraph per block and one run per fragment,
 * then passes the result through canonical. The core's size is twice the point size: size 24
 * becomes 12 pt, and 12 pt reads back as 24.
 */
#include "desktop/topics/rich_text_document.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontDialog>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <algorithm>
#include <cmath>

namespace veld::desktop {

namespace {

QTextCharFormat formatOf(const TextRun& run) {
    QTextCharFormat format;
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    if (run.colour) {
        format.setForeground(QColor(run.colour->red, run.colour->green, run.colour->blue));
    }
    // Sizes above kMaxFontSize are capped before halving; a size of 0 or less leaves the
    // document's default size.
    if (run.fontSize > 0) format.setFontPointSize(std::min(run.fontSize, kMaxFontSize) / 2.0);
    return format;
}

// The text of a run as a document holds it: inside a block, a line break is U+2028 and nothing
// may split the block.
QString documentText(const std::u16string& text) {
    QString out = QString::fromStdU16String(text);
    for (QChar& c : out) {
        if (c == QChar::ParagraphSeparator || c == u'\n' || c == u'\r') c = QChar::LineSeparator;
    }
    return out;
}

TextRun runOf(const QTextFragment& fragment) {
    const QTextCharFormat format = fragment.charFormat();
    TextRun run;
    for (const QChar c : fragment.text()) {
        // U+FFFC stands for pictures and other objects, which bodies do not keep.
        if (c == QChar::ObjectReplacementCharacter) continue;
        // All other control characters below 0x20 are dropped; tabs are kept.
        if (c.unicode() < 0x20 && c != u'\t') continue;
        run.text += c == QChar::ParagraphSeparator ? u'\u2028' : static_cast<char16_t>(c.unicode());
    }
    // Any weight above Medium counts as bold, so a DemiBold chosen in the font dialog reads back
    // as bold.
    run.bold = format.fontWeight() > QFont::Medium;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    // A colour is read only from a brush that is set and not empty; otherwise the run keeps no
    // colour.
    if (format.hasProperty(QTextFormat::ForegroundBrush) &&
        format.foreground().style() != Qt::NoBrush) {
        const QColor colour = format.foreground().color();
        run.colour = TextColour{static_cast<std::uint8_t>(colour.red()),
                                static_cast<std::uint8_t>(colour.green()),
                                static_cast<std::uint8_t>(colour.blue())};
    }
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0) {
        // Rounded and then clamped to 1..kMaxFontSize: 10.3 pt gives 20.6, which rounds to 21.
        run.fontSize =
            std::clamp(static_cast<int>(std::lround(format.fontPointSize() * 2)), 1, kMaxFontSize);
    }
    return run;
}

}  // namespace

void fillDocument(QTextDocument& document, const RichText& text) {
    document.clear();
    QTextCursor cursor(&document);
    // One edit block makes the whole fill a single undo step.
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < text.paragraphs.size(); ++i) {
        // The new block gets empty formats, so a paragraph does not inherit the previous run's
        // formatting.
        if (i > 0) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        for (const TextRun& run : text.paragraphs[i].runs) {
            cursor.insertText(documentText(run.text), formatOf(run));
        }
    }
    cursor.endEditBlock();
}

RichText richTextOf(const QTextDocument& document) {
    RichText text;
    // A QTextDocument always has at least one block, so even an empty document yields one
    // paragraph.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        TextParagraph paragraph;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid()) appendRun(paragraph, runOf(fragment));
        }
        text.paragraphs.push_back(std::move(paragraph));
    }
    return canonical(text);
}

void chooseSelectionFont(QTextEdit& edit) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, edit.currentFont(), &edit);
    // A cancelled font dialog leaves the formatting untouched.
    if (!ok) return;
    QTextCharFormat format;
    format.setFont(font);
    // Merging keeps the other properties of the text, such as colour and underline; with no
    // selection Qt applies the font to the word under the cursor.
    edit.mergeCurrentCharFormat(format);
}

}  // namespace veld::desktop
