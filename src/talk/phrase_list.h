// The phrase list: ready-made lines offered by every chat input (the private chat, the game
// room, the observation room and the study room), kept in doc/phraselist.txt below the program
// folder, one phrase a line. The first item of each input is "編輯", which opens the list on the
// editor page instead of being sent.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/text_table.h"

namespace veld {

class PhraseList {
  public:
    // Told after the phrases changed, so that every input fills its list again.
    using Listener = std::function<void()>;

    // The texts give "編輯" (text::kEditList) and must outlive the list.
    PhraseList(std::filesystem::path programFolder, const TextTable& texts = TextTable::builtIn());

    // Reads the file (UTF-8, or code page 950 when it is not UTF-8). A missing or unreadable file
    // leaves the list empty.
    void load();
    // The inputs' items: "編輯" first, then the phrases in file order (empty lines left out).
    std::vector<std::u16string> items() const;
    // True for the item "編輯".
    bool isEditItem(std::u16string_view text) const;
    // What the editor page opens with: the phrases, each followed by CR LF.
    std::u16string editText() const;
    // The editor page's hint for the list.
    static constexpr std::string_view kHint = "phraselist";
    // "儲存" on the editor page: the lines become the phrases and are written to the file in
    // UTF-8; the listeners are told. False when the file cannot be written; the inputs show the
    // new phrases all the same.
    bool save(std::u16string_view text);
    std::filesystem::path filePath() const;

    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }

  private:
    void parse(std::u16string_view text);

    std::filesystem::path programFolder_;
    const TextTable& texts_;
    std::vector<std::u16string> phrases_;
    std::vector<Listener> listeners_;
};

}  // namespace veld
