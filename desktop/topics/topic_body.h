// A topic body (RTF) into a text document and back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class QTextDocument;

namespace veld::desktop {

// Fills the document with the body; false (the document untouched) when the body cannot be read.
bool fillBody(QTextDocument& document, std::string_view rtf);

// The document's text as RTF, and its length in characters as the size limits count them.
struct BodyText {
    std::string rtf;
    std::size_t chars = 0;
};
BodyText bodyOf(const QTextDocument& document);

}  // namespace veld::desktop
