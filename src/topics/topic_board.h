// The topic page "主題區": the game server's threaded board and the user's mail box in it. The
// tree starts at every join with the root (named after the server) and the mail box; a node's
// children and contents are asked for ("TA") the first time it is selected, and the server's
// changes ("TB", "TC", "TD", "TE", "TF", "TI", "TR", "TV", "TZ") keep it current. New items mark
// their path and the page's tab; the marks move down as the user opens the nodes. The commands of
// the tree's menu reply, post records, write mail, attach web addresses, edit the members of a
// private node and move, copy, delete and clear nodes; the editor page writes replies and mail.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "go/window/rooms.h"
#include "topics/topic_ports.h"
#include "topics/topic_tree.h"

namespace veld {

class Client;
class Dialogs;
class Shell;
class TextTable;

// A record file read for posting: its text and its title.
struct PostedRecord {
    std::string text;
    std::u16string title;
};

// Reads an SGF file to post it: the file's text when it holds a record, with the record's
// title (its event); nullopt when the file cannot be read or holds no record.
std::optional<PostedRecord> readPostedRecord(const std::filesystem::path& file);

class TopicBoard {
  public:
    // Body and attached record texts above this many characters are refused.
    static constexpr std::size_t kMaxDocChars = 10'000;
    static constexpr std::size_t kMaxSgfChars = 10'000;
    static constexpr std::size_t kMaxWebChars = 200;
    // Subjects are cut to this many bytes of UTF-16 units.
    static constexpr std::size_t kMaxSubjectBytes = 100;
    // Member lists: names of at most 10 bytes, at most 100 of them.
    static constexpr std::size_t kMaxMemberBytes = 10;
    static constexpr std::size_t kMaxMembers = 100;

    // Opens a record text in the topic page's record tab; null when it holds no record.
    using RecordOpener = std::function<GoBrowser*(std::string_view record, Room room)>;
    using RecordReader = std::function<std::optional<PostedRecord>(const std::filesystem::path&)>;

    // Registers "TA", "TB", "TC", "TD", "TE", "TF", "TZ", "TI", "TR", "TV", "P3" and "BP", and
    // rebuilds the tree at every join.
    TopicBoard(Client& client, Dialogs& dialogs, Shell& shell);
    TopicBoard(const TopicBoard&) = delete;
    TopicBoard& operator=(const TopicBoard&) = delete;

    // The views (null: nothing shown); each must outlive the board or be detached first.
    void attachTree(TopicTreeView* view);
    void attachContents(TopicContentsView* view) { contents_ = view; }
    void attachEditor(TopicEditorView* view) { editor_ = view; }
    void setRecordOpener(RecordOpener open) { open_ = std::move(open); }
    void setRecordReader(RecordReader read) { read_ = std::move(read); }

    const TopicTree& tree() const { return tree_; }
    const Ttreenodedata* selected() const { return selected_; }
    const Ttreenodedata* cutNode() const { return cutNode_; }
    const Ttreenodedata* copiedNode() const { return copiedNode_; }
    // The record window of the node shown; null when it has no record.
    GoBrowser* sgfWindow() const;

    // The topic page came to the front: the first time after a join it asks for the root's
    // contents. True when it did.
    bool topicPageShown();

    // The user selected a node (TreeView1Change).
    void select(const Ttreenodedata* node);
    // The user expanded a node: the click sound.
    void nodeExpanded();

    // The menu's rules for the selected node.
    bool commandEnabled(TopicCommand command) const { return enabled_[index(command)]; }
    // The selected node is the user's; one of its ancestors below the root is.
    bool isowner() const;
    bool isparent() const;

    // ----- the menu's commands, on the selected node -----
    // "標示": the node's icon, here only.
    void mark(int icon);
    void reply();
    void postRecord();
    void writeMail();
    // "寫信" of the player list: mail to the selected player.
    void writeMailToSelectedPlayer();
    void attachWeb();
    void editMembers();
    // "更新(Upload)" of the member tab.
    void uploadMembers();
    void memberBroadcast();
    void copy();
    void cut();
    void paste();
    void remove();
    void clear();

    // The body tab's menu ("內文字型", "更新內文") is offered for the selected node: to
    // administrators, and to owners and upper owners except temporary accounts of class "Z".
    bool bodyMenuOffered() const;
    // "更新內文": the body tab's text (as RTF, and its length in characters) becomes the node's
    // body.
    void updateBody(std::string rtf, std::size_t chars);

    // "送出" of the editor page; "取消" closes it and shows the topic page.
    void sendPosting();
    void cancelPosting();

    // ----- the administrators' menu (privilege 13), on the selected node -----
    // "新增內文", "更新主題" ("TQ"), "Set Owner" ("TE"), "Set Mode" ("TF"), "Reset Mode" ("TZ").
    void newBody();
    void retitle();
    void setOwner();
    void setMode(bool reset);
    // "Get Mail": whose mail box to fetch ("TO").
    void getMail();
    // "Delete Text": the body of a node by its number emptied ("TJ"); "清除內文" ("TW").
    void deleteText();
    void clearText();
    // "Split" ("TX"), "patch link" ("TL"), "update pid" ("TS").
    void split();
    void patchLink();
    void updateParentId();
    // "Add Game" ("AG"), "Add Games" ("AF"), "Add Patterns" ("AP").
    void addGame();
    void addGames();
    void addPatterns();
    // The administrators' "貼上": the cut node moved in front of the selected one ("TR").
    void pasteBefore();
    // "brocast to upper-right": the node's title and the body tab's text (as RTF) become the
    // lobby bulletin of everybody ("WEC"); only for a node whose contents have come.
    void broadcastUpperRight(std::string rtf);

    // Administrators' "Get Mail" names whose mail box a "TA" may bring.
    void setMailBoxOwner(std::string name) { mailBoxOwner_ = std::move(name); }

  private:
    static std::size_t index(TopicCommand c) { return static_cast<std::size_t>(c); }

    void rebuild();
    void processTA(std::string_view message);
    void processTB(std::string_view message);
    void processTC(std::string_view message);
    void processTD(std::string_view message);
    void processTE(std::string_view message);
    void processTF(std::string_view message);
    void processTZ(std::string_view message);
    void processTI(std::string_view message);
    void processTR(std::string_view message);
    void processTV(std::string_view message);
    void processP3(std::string_view message);
    void processBP(std::string_view message);

    Ttreenodedata* addNode(Ttreenodedata& parent, std::size_t at,
                           std::unique_ptr<Ttreenodedata> node);
    void removeNode(Ttreenodedata& node);
    void removeChildren(Ttreenodedata& node);
    void moveNode(Ttreenodedata& node, Ttreenodedata& parent, std::size_t at);
    void setIcon(Ttreenodedata& node, int icon);
    void pathlightup(std::string_view path);
    void updatetreepath(Ttreenodedata& node);
    void showTreeNode(Ttreenodedata& node);
    std::u16string countersText(const Ttreenodedata& node, bool withOwner) const;
    void disableCommands();
    void enableCommands();
    void commandsChanged();
    // The own privilege is 3 or less: the warning, true.
    bool restricted();
    void openEditor(bool mail, std::u16string addressee);
    // The administrators' commands run for privilege 13 only, most on a selected node.
    bool adminCommand(bool needsNode = true) const;
    void sendIdMessage(std::string code);
    std::optional<PostedRecord> readRecord(const std::filesystem::path& file);
    int privilege() const;
    const std::string& myName() const;

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    const TextTable& texts_;
    TopicTreeView* view_ = nullptr;
    TopicContentsView* contents_ = nullptr;
    TopicEditorView* editor_ = nullptr;
    RecordOpener open_;
    RecordReader read_;

    TopicTree tree_;
    Ttreenodedata* selected_ = nullptr;
    Ttreenodedata* cutNode_ = nullptr;
    Ttreenodedata* copiedNode_ = nullptr;
    // The node shown has its record on the page's board.
    bool recordShown_ = false;
    std::string mailBoxOwner_;
    std::array<bool, kTopicCommandCount> enabled_{};

    // The editor's posting: mail or a reply below the node of this id.
    bool postingMail_ = false;
    std::uint32_t postTargetId_ = 0;
    // The node whose member list the member tab holds.
    std::uint32_t membersNodeId_ = 0;
};

}  // namespace veld
