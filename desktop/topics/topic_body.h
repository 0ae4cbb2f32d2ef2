// A topic body (RTF) into a text document, kept apart from the board's drawing types.
#pragma once

#include <string_view>

class QTextDocument;

namespace veld::desktop {

// Fills the document with the body; false (the document untouched) when the body cannot be read.
bool fillBody(QTextDocument& document, std::string_view rtf);

}  // namespace veld::desktop
