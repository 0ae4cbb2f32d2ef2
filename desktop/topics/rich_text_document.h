// Topic bodies in Qt's text documents, so that a QTextEdit shows and edits them: fillDocument
// puts a body into a document, richTextOf reads back what the document holds now.
#pragma once

#include "richtext/rich_text.h"

class QTextDocument;
class QTextEdit;

namespace veld::desktop {

// Replaces the document's contents with `text`: one block per paragraph, one fragment per run.
void fillDocument(QTextDocument& document, const RichText& text);
// The document's text and the styles the body keeps (bold, italic, underline, colour, size), in
// canonical form; pictures and other objects are left out.
RichText richTextOf(const QTextDocument& document);

// "字型" of a body being edited: the font dialog, and the font chosen put on the selection (or
// on what is typed next).
void chooseSelectionFont(QTextEdit& edit);

}  // namespace veld::desktop
