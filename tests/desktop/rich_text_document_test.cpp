// Topic bodies in a QTextEdit: what is shown reads back unchanged, and what the user styles in
// the editor comes back as the body's styles.
#include <gtest/gtest.h>

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "desktop/topics/rich_text_document.h"

namespace veld::desktop {
namespace {

TextRun styled(std::u16string text, bool bold, bool italic, bool underline,
               std::optional<TextColour> colour = std::nullopt, int fontSize = 0) {
    return TextRun{std::move(text), bold, italic, underline, colour, fontSize};
}

TEST(RichTextDocument, StyledBodyShownInAnEditorReadsBackUnchanged) {
    RichText body;
    body.paragraphs = {
        TextParagraph{{styled(u"標題", true, false, false, TextColour{200, 10, 30}, 32),
                       styled(u" plain", false, false, false)}},
        TextParagraph{},
        TextParagraph{
            {styled(u"斜體", false, true, false), styled(u"底線", false, false, true),
             styled(u"all\tthree\u2028next line", true, true, true, TextColour{0, 0, 0}, 21)}},
    };
    QTextEdit edit;
    fillDocument(*edit.document(), body);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("標題 plain\n\n斜體底線all\tthree\nnext line"));
    EXPECT_EQ(richTextOf(*edit.document()), body);

    // The same through RTF, as a body arrives and is sent.
    const std::optional<RichText> read = readRtf(
        "{\\rtf1\\ansi\\ansicpg950{\\fonttbl{\\f0\\fnil\\fcharset136 x;}}"
        "{\\colortbl ;\\red0\\green128\\blue0;}\\pard\\fs20 \\'a4\\'a4{\\b\\cf1 \\u25991?}\\par}");
    ASSERT_TRUE(read.has_value());
    fillDocument(*edit.document(), *read);
    EXPECT_EQ(readRtf(writeRtf(richTextOf(*edit.document()))), read);

    fillDocument(*edit.document(), RichText{});
    EXPECT_TRUE(edit.document()->isEmpty());
    EXPECT_EQ(richTextOf(*edit.document()), RichText{});
}

TEST(RichTextDocument, StylesSetInTheEditorBelongToTheBody) {
    QTextEdit edit;
    fillDocument(*edit.document(), richTextFromPlain(u"abc def"));
    QTextCursor cursor(edit.document());
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(QColor(0, 0, 255));
    format.setFontPointSize(14);
    cursor.mergeCharFormat(format);
    // A picture pasted in is not part of a body.
    cursor.setPosition(7);
    cursor.insertImage(QImage(2, 2, QImage::Format_RGB32));

    RichText expected;
    expected.paragraphs = {
        TextParagraph{{styled(u"abc ", false, false, false),
                       styled(u"def", true, false, false, TextColour{0, 0, 255}, 28)}}};
    EXPECT_EQ(richTextOf(*edit.document()), expected);
}

}  // namespace
}  // namespace veld::desktop
