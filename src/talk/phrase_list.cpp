/*
 * Keeps the chat phrases in memory and in a text file below the program folder. load reads the
 * file, drops a UTF-8 byte order mark and decodes the bytes as UTF-8 or, when they are not valid
 * UTF-8, as code page 950; parse splits the text into non-empty lines. save parses the edited
 * text, rewrites the file in UTF-8 and then tells every listener, whether the write succeeded or
 * not.
 */
#include "talk/phrase_list.h"

#include <fstream>
#include <iterator>

#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/text_ids.h"
#include "support/file_write.h"

namespace veld {

PhraseList::PhraseList(std::filesystem::path programFolder, const TextTable& texts)
    : programFolder_(std::move(programFolder)), texts_(texts) {}

std::filesystem::path PhraseList::filePath() const {
    return docFilePath(programFolder_, kHint);
}

void PhraseList::load() {
    std::ifstream in(filePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    parse(isValidUtf8(text) ? utf8ToWide(text) : big5ToWide(text));
}

void PhraseList::parse(std::u16string_view text) {
    phrases_.clear();
    std::size_t start = 0;
    // Example: "a\r\nb" gives "a" and "b", because CR and LF each end a line and the empty piece
    // between them is skipped. The <= lets a last line with no break after it be taken.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) end = text.size();
        if (end > start) phrases_.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::u16string> PhraseList::items() const {
    std::vector<std::u16string> result{texts_.uiText(text::kEditList)};
    result.insert(result.end(), phrases_.begin(), phrases_.end());
    return result;
}

bool PhraseList::isEditItem(std::u16string_view text) const {
    return text == texts_.uiText(text::kEditList);
}

std::u16string PhraseList::editText() const {
    std::u16string text;
    for (const std::u16string& phrase : phrases_) text.append(phrase).append(u"\r\n");
    return text;
}

bool PhraseList::save(std::u16string_view text) {
    parse(text);
    const bool saved = replaceFile(filePath(), wideToUtf8(editText()));
    for (const Listener& listener : listeners_) listener();
    return saved;
}

}  // namespace veld
