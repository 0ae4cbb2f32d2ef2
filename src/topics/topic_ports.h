// What the topic page and the editor page show of the topic board, and what the core asks of
// them. The desktop implements these with the tree view, the contents tabs and the editor page;
// the tests with recording fakes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

struct Ttreenodedata;

// The commands of the tree's context menu. The menu enables each as the board says
// (TopicBoard::commandEnabled); items without an entry here carry no rule of their own.
enum class TopicCommand {
    Mark,             // "標示"
    Reply,            // "我要回應"
    PostRecord,       // "我要貼譜"
    WriteMail,        // "我要寫信"
    AttachWeb,        // "附加網頁"
    AttachTable,      // "附加表格"
    EditMembers,      // "編輯會員"
    MemberBroadcast,  // "會員廣播"
    Copy,             // "複製"
    Cut,              // "剪下"
    Paste,            // "貼上"
    Delete,           // "刪除"
    Clear,            // "清除"
    Font,             // "主題區字型"
};
inline constexpr int kTopicCommandCount = static_cast<int>(TopicCommand::Font) + 1;

// The tree view. Nodes are named by their data, which lives as long as the node is in the tree.
class TopicTreeView {
  public:
    virtual ~TopicTreeView() = default;
    // Every row gone.
    virtual void treeCleared() = 0;
    // The node (with its subtree) is now in the tree, at its place among its parent's children
    // (Ttreenodedata::index); the top node when it has no parent.
    virtual void nodeAdded(const Ttreenodedata& node) = 0;
    // The node and its subtree are about to leave the tree.
    virtual void nodeRemoving(const Ttreenodedata& node) = 0;
    // The node's text or icon changed.
    virtual void nodeChanged(const Ttreenodedata& node) = 0;
    virtual void expandNode(const Ttreenodedata& node) = 0;
    // Makes the node the current row (without telling the board back).
    virtual void selectNode(const Ttreenodedata& node) = 0;
    // The menu's enabled items changed.
    virtual void commandsChanged() = 0;
};

// The contents tabs of the topic page: "內文", "網頁", "棋譜" and the member tab.
class TopicContentsView {
  public:
    virtual ~TopicContentsView() = default;
    // The body tab shows the RTF; hidden when empty.
    virtual void showBody(std::string_view rtf) = 0;
    // The web tab shows the address; hidden when empty.
    virtual void showWeb(std::string_view address) = 0;
    // The record tab, whose window the board opened (TopicBoard::RecordOpener).
    virtual void showRecordTab(bool visible) = 0;
    // The member tab filled, one name a line, and brought to the front.
    virtual void showMembers(const std::vector<std::u16string>& names) = 0;
    virtual void hideMembers() = 0;
    // The member tab's lines as they stand.
    virtual std::vector<std::u16string> memberLines() const = 0;
    // The input box "Web Address", pre-filled; nullopt when cancelled.
    virtual std::optional<std::u16string> askWebAddress(std::u16string_view current) = 0;
    // The text of a member broadcast; nullopt when cancelled.
    virtual std::optional<std::u16string> askBroadcastText() = 0;
    // The open dialog for one SGF file (filter "sgf files (*.sgf)|*.sgf"); nullopt when
    // cancelled.
    virtual std::optional<std::filesystem::path> chooseSgfFile() = 0;

    // ----- the administrators' menu -----
    // An input box with the caption, pre-filled; nullopt when cancelled.
    virtual std::optional<std::u16string> askText(std::u16string_view, std::u16string_view) {
        return std::nullopt;
    }
    // The mode dialog preset with the bits (kTopicMode*); the bits ticked, nullopt when
    // cancelled. `reset`: the dialog of "Reset Mode".
    virtual std::optional<std::uint32_t> askMode(std::uint32_t, bool) { return std::nullopt; }
    // "新增內文": the body editor emptied and its tab shown.
    virtual void newBody() {}
    // The RTF of an empty body, as the body editor writes it.
    virtual std::string emptyBodyRtf() const { return {}; }
};

// How the editor page opens.
struct TopicEditorSetup {
    bool mail = false;           // the addressee row is shown
    std::u16string addressee;    // "收件者"
    bool webRowVisible = false;  // "附加網頁" (privilege 13 only)
};

// What the editor page holds when "送出" is pressed.
struct TopicEditorContent {
    std::u16string addressee;
    std::u16string subject;
    // The body as RTF, and its length in characters as the editor counts its plain text.
    std::string bodyRtf;
    std::size_t bodyChars = 0;
    bool recordChecked = false;
    std::filesystem::path recordFile;
    bool webChecked = false;
    std::u16string webAddress;
};

class TopicEditorView {
  public:
    virtual ~TopicEditorView() = default;
    // The page emptied, set up, visible and in front.
    virtual void open(const TopicEditorSetup& setup) = 0;
    // The page hidden.
    virtual void close() = 0;
    virtual TopicEditorContent content() const = 0;
    // "附加棋譜" unchecked.
    virtual void uncheckRecord() = 0;
};

}  // namespace veld
