/*
 * Checks a text against the forbidden word list and, on a match, beeps kBeeps times and warns the
 * sender under his own name; true tells the caller to drop the text.
 */
#include "client/word_filter.h"

#include "protocol/codepage.h"
#include "protocol/search.h"
#include "protocol/text_ids.h"

namespace veld {

namespace {
constexpr int kBeeps = 4;
}  // namespace

bool processbadmsg(std::u16string_view text, std::string_view rawName, const TextTable& texts,
                   Dialogs& dialogs, Shell& shell) {
    if (!matchesWordList(text, texts.forbiddenWords())) return false;
    for (int i = 0; i < kBeeps; ++i) shell.beep();
    dialogs.showWarning(big5ToWide(rawName) + u"\r\n\r\n" + texts.uiText(text::kNoSwearing) +
                        u"\r\n" + texts.uiText(text::kReportedToStaff));
    return true;
}

}  // namespace veld
