/*
 * Converts topic bodies between RTF and Qt text documents through RichText: readRtf then
 * fillDocument one way, richTextOf then writeRtf back.
 */
#include "desktop/topics/topic_body.h"

#include "desktop/topics/rich_text_document.h"

namespace veld::desktop {

bool fillBody(QTextDocument& document, std::string_view rtf) {
    const std::optional<RichText> text = readRtf(rtf);
    if (!text) return false;
    fillDocument(document, *text);
    return true;
}

BodyText bodyOf(const QTextDocument& document) {
    const RichText text = richTextOf(document);
    return BodyText{writeRtf(text), characterCount(text)};
}

}  // namespace veld::desktop
