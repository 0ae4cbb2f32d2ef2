/*
 * Keeps the client's copy of the server's topic tree (the message board and its mail boxes), grows
 * it from server messages and turns the user's commands into requests to the server. The
 * constructor routes "TA" to "TV", "P3" and "BP" from the dispatcher to the process handlers, each
 * of which decodes its frame, changes nodes in tree_ and tells the optional view. selected_,
 * cutNode_ and copiedNode_ point into tree_ and are cleared whenever the nodes they name go, and
 * enabled_ holds the menu state recomputed on each selection and contents reply. A node's contents
 * are asked for on its first selection and arrive in "TA"; joining a server rebuilds the root and
 * the user's mail box. New posts are lit along a path of 4-byte ids, and the part below the last
 * loaded node waits on that node until its children arrive.
 */
#include "topics/topic_board.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "client/client.h"
#include "go/sgf/record_info.h"
#include "go/sgf/sgf_reader.h"
#include "go/window/go_browser.h"
#include "lobby/list_sort.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/frame_fields.h"
#include "protocol/text_ids.h"
#include "protocol/wire.h"
#include "wire/messages/topics.h"

namespace veld {

namespace {

// Width of one topic id in a path string; a path is the ids from the top down to a node, 4 bytes
// each, read with bytesToLong.
constexpr std::size_t kIdBytes = 4;
// Owner names travel padded to this many bytes with padRight, which is why owner comparisons trim
// spaces.
constexpr std::size_t kNameBytes = 10;
// Commands other than reading need a privilege above this.
constexpr int kRestrictedPrivilege = 3;
// "會員廣播" needs a privilege above this.
constexpr int kBroadcastPrivilege = 7;
// Only exactly this privilege counts as an administrator: the checks use ==, not >.
constexpr int kAdminPrivilege = 13;

// Decimal text of n, widened through latin.
std::u16string number(std::size_t n) {
    return latin(std::to_string(n));
}

// "Max ... Size = " and the number.
std::u16string sizeWarning(std::u16string_view caption, std::size_t size) {
    // For example, sizeWarning(u"Max SGF Size = ", kMaxSgfChars) gives the caption followed by the
    // digits of kMaxSgfChars.
    std::u16string text(caption);
    text += number(size);
    return text;
}

// Returns the whole file as bytes; an unopenable file gives an empty string, which callers cannot
// tell apart from an empty file.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The framed paths one after another in `paths`; a frame cut short ends the list.
std::vector<std::string_view> framedPaths(std::string_view paths) {
    // Each frame is a 2-byte length read with bytesToWord, then that many bytes. A frame of length
    // 8 followed by one of length 4 gives two views of 8 and 4 bytes; if the second length said 6
    // with only 4 bytes left, only the first view is returned.
    std::vector<std::string_view> out;
    std::size_t at = 0;
    // At least the 2 length bytes must remain before a frame can be read.
    while (at + 2 <= paths.size()) {
        const std::size_t length = bytesToWord(paths.substr(at, 2));
        // A length that runs past the end stops the list instead of reading beyond the string.
        if (at + 2 + length > paths.size()) break;
        out.push_back(paths.substr(at + 2, length));
        at += 2 + length;
    }
    return out;
}

}  // namespace

// Gives the raw file text together with the root's event name as the title; an unreadable or empty
// file, or text that readSgf rejects, gives nullopt.
std::optional<PostedRecord> readPostedRecord(const std::filesystem::path& file) {
    std::string text = readFile(file);
    if (text.empty()) return std::nullopt;
    SgfReadResult read = readSgf(text);
    if (!read.ok()) return std::nullopt;
    const RecordInfo info = RecordInfo::fromRoot(*read.root, read.boardSize, read.hasVoice);
    return PostedRecord{std::move(text), info.eventName};
}

// read_ starts as readPostedRecord, so readRecord parses files from disk unless another reader is
// put in its place.
TopicBoard::TopicBoard(Client& client, Dialogs& dialogs, Shell& shell)
    : client_(client),
      dialogs_(dialogs),
      shell_(shell),
      texts_(client.texts()),
      read_(readPostedRecord) {
    Dispatcher& dispatcher = client.dispatcher();
    // Each handler is called with frameRest(frame, 3) of its frame; the link argument is ignored.
    const auto route = [&](const char* code, void (TopicBoard::*handler)(std::string_view)) {
        dispatcher.add(code, [this, handler](std::string_view frame, Link) {
            (this->*handler)(frameRest(frame, 3));
        });
    };
    route("TA", &TopicBoard::processTA);
    route("TB", &TopicBoard::processTB);
    route("TC", &TopicBoard::processTC);
    route("TD", &TopicBoard::processTD);
    route("TE", &TopicBoard::processTE);
    route("TF", &TopicBoard::processTF);
    route("TZ", &TopicBoard::processTZ);
    route("TI", &TopicBoard::processTI);
    route("TR", &TopicBoard::processTR);
    route("TV", &TopicBoard::processTV);
    route("P3", &TopicBoard::processP3);
    route("BP", &TopicBoard::processBP);
    // Every join of a server starts a fresh tree holding only the root and the user's mail box.
    client.events().joinedServer.subscribe([this] { rebuild(); });
    // The pointers are cleared before the tree is, so none is left pointing at freed nodes.
    client.events().leftServer.subscribe([this] {
        selected_ = cutNode_ = copiedNode_ = nullptr;
        recordShown_ = false;
        tree_.clear();
        if (view_) view_->treeCleared();
        disableCommands();
    });
    // Commands start with only the always-available ones until a loaded node is selected.
    disableCommands();
}

// Replays the current state into a newly attached view: it is cleared, then given the top node,
// the selection and the command state. Null detaches the view.
void TopicBoard::attachTree(TopicTreeView* view) {
    view_ = view;
    if (!view_) return;
    view_->treeCleared();
    if (tree_.top()) view_->nodeAdded(*tree_.top());
    if (selected_) view_->selectNode(*selected_);
    view_->commandsChanged();
}

// The user's privilege, compared with the thresholds above.
int TopicBoard::privilege() const {
    return client_.myRecord().privilege;
}

const std::string& TopicBoard::myName() const {
    return client_.myRecord().rawName;
}

// ----- the tree -----

void TopicBoard::rebuild() {
    // Pointers are dropped before tree_.clear() so nothing refers to the old nodes.
    selected_ = cutNode_ = copiedNode_ = nullptr;
    recordShown_ = false;
    tree_.clear();
    if (view_) view_->treeCleared();

    // The root has id kTopicRoot, owner "sys" and the current server's name as its title; its
    // contents are not requested here but by topicPageShown.
    auto root = std::make_unique<Ttreenodedata>();
    root->topicId = wire::kTopicRoot;
    root->parentId = 0;
    root->topicOwner = "sys";
    root->topicTitle = client_.gameServers().currentServerName();
    setTreenodeText(*root);
    Ttreenodedata* top = tree_.setTop(std::move(root));
    if (view_) view_->nodeAdded(*top);
    // The root becomes selected directly, without select(), so no request is sent for it.
    selected_ = top;
    if (view_) view_->selectNode(*top);

    // The mail box uses homeTopicId from the user's record and is placed first under the root.
    auto box = std::make_unique<Ttreenodedata>();
    box->topicId = client_.myRecord().homeTopicId;
    box->parentId = wire::kTopicRoot;
    box->topicOwner = myName();
    box->topicTitle = texts_.uiText(text::kMyMailBox);
    setTreenodeText(*box);
    addNode(*top, 0, std::move(box));
    top->expanded = true;
    if (view_) view_->expandNode(*top);
    // Neither node has loaded contents yet, so only the always-available commands stay on.
    disableCommands();
}

// tree_ takes ownership and the view is told after the insert; the returned pointer stays owned by
// the tree.
Ttreenodedata* TopicBoard::addNode(Ttreenodedata& parent, std::size_t at,
                                   std::unique_ptr<Ttreenodedata> node) {
    Ttreenodedata* added = tree_.insert(parent, at, std::move(node));
    if (view_) view_->nodeAdded(*added);
    return added;
}

// The root, having no parent, is never removed. The view is told before detach while the node is
// still intact, and the unique_ptr that detach returns is discarded here, so the subtree is
// destroyed.
void TopicBoard::removeNode(Ttreenodedata& node) {
    if (!node.parent) return;
    if (view_) view_->nodeRemoving(node);
    // Nothing may keep pointing into the subtree that goes.
    if (selected_ && node.contains(*selected_)) {
        selected_ = nullptr;
        disableCommands();
    }
    if (cutNode_ && node.contains(*cutNode_)) cutNode_ = nullptr;
    if (copiedNode_ && node.contains(*copiedNode_)) copiedNode_ = nullptr;
    tree_.detach(node);
}

// Removing from the back leaves the earlier children where they are on each pass.
void TopicBoard::removeChildren(Ttreenodedata& node) {
    while (!node.children.empty()) removeNode(*node.children.back());
}

// The view sees a removal and a fresh add, so the selection is sent to it again afterwards.
void TopicBoard::moveNode(Ttreenodedata& node, Ttreenodedata& parent, std::size_t at) {
    if (view_) view_->nodeRemoving(node);
    std::unique_ptr<Ttreenodedata> taken = tree_.detach(node);
    if (!taken) return;
    addNode(parent, at, std::move(taken));
    if (selected_ && view_) view_->selectNode(*selected_);
}

// The view is only notified when the icon actually changes.
void TopicBoard::setIcon(Ttreenodedata& node, int icon) {
    if (node.icon == icon) return;
    node.icon = icon;
    if (view_) view_->nodeChanged(node);
}

// recordShown_ is set by showTreeNode when the opener returned a window for the node's record.
GoBrowser* TopicBoard::sgfWindow() const {
    // The room owns the window; it may have gone since it was shown.
    return recordShown_ ? client_.rooms().shownWindow(Room::Topics) : nullptr;
}

// Requests the root's contents at most once per server, using the server entry's topicsRequested
// flag. Returns false when offline, with no current server, or when the request was already sent;
// true when it was sent now.
bool TopicBoard::topicPageShown() {
    GameServers& servers = client_.gameServers();
    if (!servers.onLine() || !servers.currentServer() || servers.currentServer()->topicsRequested)
        return false;
    servers.currentServer()->topicsRequested = true;
    client_.sendToServer(wire::TopicRequest{wire::kTopicRoot}.encode());
    return true;
}

// A node is accepted only when it lies under the tree's top; any other pointer is treated as no
// selection. Commands go off first and come back only for a loaded, non-refused node.
void TopicBoard::select(const Ttreenodedata* chosen) {
    // The view names nodes of this tree only.
    Ttreenodedata* node = const_cast<Ttreenodedata*>(chosen);
    if (node && !(tree_.top() && tree_.top()->contains(*node))) node = nullptr;
    selected_ = node;
    disableCommands();
    if (!node) return;
    // Selecting a node clears its new-post mark.
    if (node->icon == kTopicIconNew) setIcon(*node, kTopicIconNormal);
    if (node->contentsLoaded) {
        if (!node->accessRefused) enableCommands();
        showTreeNode(*node);
        return;
    }
    // The root is never requested from here; topicPageShown does that.
    if (!node->parent) return;
    // Marked loaded before the reply so repeated clicks do not send the request again; commands
    // stay off until "TA" arrives.
    node->contentsLoaded = true;
    client_.sendToServer(wire::TopicRequest{node->topicId}.encode());
}

// Expanding a node only plays the click sound; children come with the node's "TA" reply.
void TopicBoard::nodeExpanded() {
    client_.sounds().play(Sound::Click);
}

// ----- the menu's rules -----

bool TopicBoard::isowner() const {
    // Both sides are trimmed because owner names are padded to kNameBytes.
    return selected_ && trimSpaces(selected_->topicOwner) == trimSpaces(myName());
}

// True when some ancestor of the selected node, the root excluded, is owned by the user; the
// node's own owner does not count. With root > A (mine) > B > C, selecting C or B gives true, but
// selecting A gives false, since the loop stops at the root.
bool TopicBoard::isparent() const {
    if (!selected_) return false;
    for (const Ttreenodedata* n = selected_->parent; n && n->parent; n = n->parent)
        if (trimSpaces(n->topicOwner) == trimSpaces(myName())) return true;
    return false;
}

// Mark, WriteMail and Font stay available whatever is selected.
void TopicBoard::disableCommands() {
    enabled_.fill(false);
    enabled_[index(TopicCommand::Mark)] = true;
    enabled_[index(TopicCommand::WriteMail)] = true;
    enabled_[index(TopicCommand::Font)] = true;
    commandsChanged();
}

// The other commands follow the selected node: Reply and PostRecord need a writable topic,
// AttachWeb and Clear need its owner, and Cut and Delete need the owner of an ancestor.
void TopicBoard::enableCommands() {
    enabled_.fill(false);
    enabled_[index(TopicCommand::Mark)] = true;
    enabled_[index(TopicCommand::WriteMail)] = true;
    enabled_[index(TopicCommand::Font)] = true;
    if (selected_ && selected_->contentsLoaded && !selected_->accessRefused) {
        const bool writable = !(selected_->topicFlags & wire::kTopicNoWrite);
        const bool owner = isowner(), upper = isparent();
        // Member commands need the owner of a private topic.
        const bool members = owner && (selected_->topicFlags & wire::kTopicPrivate);
        enabled_[index(TopicCommand::Reply)] = writable;
        enabled_[index(TopicCommand::PostRecord)] = writable;
        enabled_[index(TopicCommand::AttachWeb)] = owner;
        enabled_[index(TopicCommand::Clear)] = owner;
        enabled_[index(TopicCommand::EditMembers)] = members;
        // Broadcasting needs a privilege above 7 as well.
        enabled_[index(TopicCommand::MemberBroadcast)] =
            members && privilege() > kBroadcastPrivilege;
        enabled_[index(TopicCommand::Cut)] = upper;
        enabled_[index(TopicCommand::Delete)] = upper;
        // Paste is enabled by a cut node only; a copied node leaves it as it is.
        enabled_[index(TopicCommand::Paste)] = (upper || owner) && cutNode_;
    }
    commandsChanged();
}

void TopicBoard::commandsChanged() {
    if (view_) view_->commandsChanged();
}

// ----- showing a node -----

std::u16string TopicBoard::countersText(const Ttreenodedata& node, bool withOwner) const {
    // Builds e.g. "Popularity:12   Replies:   3   Title", then for sys nodes two spaces and the
    // date, or with withOwner "(owner)    date". The date is padded to 30 characters, and replies
    // count the node's children in this tree.
    std::u16string text = texts_.uiText(text::kPopularity);
    text += u":";
    text += number(node.viewCount);
    text += u"   ";
    text += texts_.uiText(text::kReplies);
    text += u":   ";
    text += number(node.children.size());
    text += u"   ";
    text += node.topicTitle;
    const std::u16string when = latin(padRight(node.postedAtText, 30));
    if (node.isSys()) {
        text += u"  ";
        text += when;
    } else if (withOwner) {
        text += u"(";
        text += big5ToWide(node.trimmedOwner());
        text += u")    ";
        text += when;
    }
    return text;
}

// Shows the node's body, hides the member list and shows its web address. The record opens in the
// topics room only when the node has one and an opener is set. The status line gets the record's
// root comment, flattened, when there is one, and the counters with owner otherwise.
void TopicBoard::showTreeNode(Ttreenodedata& node) {
    shell_.showStatus2(u"");
    if (contents_) {
        contents_->showBody(node.bodyRtf);
        contents_->hideMembers();
        contents_->showWeb(node.attachedWeb);
    }
    const GoBrowser* window =
        !node.attachedSgf.empty() && open_ ? open_(node.attachedSgf, Room::Topics) : nullptr;
    recordShown_ = window != nullptr;
    if (contents_) contents_->showRecordTab(recordShown_);
    if (window && !window->root().comment.empty()) {
        shell_.showStatus2(flattenLines(window->root().comment));
        return;
    }
    shell_.showStatus2(countersText(node, true));
}

// ----- the server's messages -----

void TopicBoard::processTA(std::string_view message) {
    // The contents of one topic: its children, flags, body, record and web address.
    const auto reply = wire::TopicContents::tryDecode(message);
    if (!reply) return;
    shell_.setPageVisible(Page::Topics, true);
    // An unknown id is kept only for an administrator who asked for someone's mail box
    // (mailBoxOwner_ set); that box is added first under the root and titled with the name and "
    // Mail Box". Anyone else's reply for an unknown node is dropped.
    Ttreenodedata* node = tree_.findtreenode(reply->id);
    if (!node) {
        if (privilege() != kAdminPrivilege || mailBoxOwner_.empty() || !tree_.top()) return;
        auto box = std::make_unique<Ttreenodedata>();
        box->topicId = reply->id;
        box->parentId = wire::kTopicRoot;
        box->topicOwner = padRight(mailBoxOwner_, kNameBytes);
        box->topicTitle = big5ToWide(trimSpaces(mailBoxOwner_));
        box->topicTitle += u" Mail Box";
        box->treeText = box->topicTitle;
        node = addNode(*tree_.top(), 0, std::move(box));
    }
    // Children are appended in reply order after any the node already has.
    for (const wire::TopicChild& child : reply->children) {
        // A node asked for again (an administrator's mail box) keeps the children it has.
        const bool known = std::any_of(node->children.begin(), node->children.end(),
                                       [&](const auto& c) { return c->topicId == child.id; });
        if (known) continue;
        auto item = std::make_unique<Ttreenodedata>();
        item->topicId = child.id;
        item->parentId = node->topicId;
        item->topicOwner = child.owner;
        item->topicTitle = child.title;
        item->postedAt = child.postedAt;
        item->postedAtText = showDateTime(child.postedAt);
        setTreenodeText(*item);
        addNode(*node, node->children.size(), std::move(item));
    }
    // These fields are overwritten even for a node that was already loaded.
    node->parentId = reply->parentId;
    node->topicFlags = reply->flags;
    node->bodyRtf = reply->body;
    node->attachedSgf = reply->sgf;
    node->attachedWeb = reply->web;
    node->extraText2 = reply->extra2;
    node->extraText1 = reply->extra1;
    // Set again for the mail box created above, which did not go through select().
    node->contentsLoaded = true;
    node->expanded = true;
    if (view_) view_->expandNode(*node);
    // The selected node is redrawn, which may be another node than the one just filled.
    if (selected_) showTreeNode(*selected_);
    // The node's children now exist, so any highlighted paths waiting on it can move down a level.
    updatetreepath(*node);
    disableCommands();
    // Commands are recomputed from scratch for the current selection.
    if (selected_ && selected_->contentsLoaded && !selected_->accessRefused) enableCommands();
}

// A new post with the path of ids to its parent; an empty path is ignored.
void TopicBoard::processTB(std::string_view message) {
    const auto added = wire::TopicAdded::tryDecode(message);
    if (!added || added->parentPath.empty()) return;
    Ttreenodedata* parent = tree_.findtreenode(added->parentPath.back());
    // The node is added, first under its parent, only when the parent's children are loaded, since
    // otherwise the parent's "TA" reply will bring it, and only when the id is not already known.
    if (parent && parent->contentsLoaded && !tree_.findtreenode(added->id)) {
        auto item = std::make_unique<Ttreenodedata>();
        item->topicId = added->id;
        item->parentId = parent->topicId;
        item->topicOwner = added->owner;
        item->topicTitle = added->title;
        item->postedAt = nowDateTime();
        item->postedAtText = showDateTime(item->postedAt);
        item->icon = kTopicIconNew;
        setTreenodeText(*item);
        addNode(*parent, 0, std::move(item));
        parent->expanded = true;
        if (view_) view_->expandNode(*parent);
    }
    std::string path;
    // The highlight path is the parent ids followed by the new id; parentPath {1, 5} with id 9
    // gives 12 bytes.
    for (const std::uint32_t id : added->parentPath) path += longToBytes(id);
    path += longToBytes(added->id);
    pathlightup(path);
    std::u16string status = added->title;
    status += u"(";
    status += big5ToWide(trimSpaces(added->owner));
    status += u")";
    shell_.showStatus2(status);
}

// Lights the page tab and each loaded node along the path. At the first unknown id, the rest of
// the path from that id on is framed onto the last loaded node; with path 1, 5, 9 and 9 not
// loaded, 1 and 5 are lit and a frame holding 9 waits on 5. An unknown first id drops the whole
// path.
void TopicBoard::pathlightup(std::string_view path) {
    shell_.setPageImage(Page::Topics, kTopicIconNew);
    Ttreenodedata* last = nullptr;
    for (std::size_t at = 0; at + kIdBytes <= path.size(); at += kIdBytes) {
        Ttreenodedata* node = tree_.findtreenode(bytesToLong(path.substr(at, kIdBytes)));
        if (!node) {
            if (last) last->pendingNewPaths += packFrame(path.substr(at));
            return;
        }
        setIcon(*node, kTopicIconNew);
        last = node;
    }
}

void TopicBoard::updatetreepath(Ttreenodedata& node) {
    // Moved out and then cleared, since a moved-from string has no guaranteed contents and new
    // frames may be added below.
    const std::string pending = std::move(node.pendingNewPaths);
    node.pendingNewPaths.clear();
    // Each waiting path's first id is now expected in the tree: it is lit and the rest waits on
    // it. Pending paths 9, 12 on node 5 light 9 and leave a frame of 12 on 9; ids still unknown
    // are dropped.
    for (const std::string_view path : framedPaths(pending)) {
        if (path.size() < kIdBytes) continue;
        Ttreenodedata* next = tree_.findtreenode(bytesToLong(path.substr(0, kIdBytes)));
        if (!next) continue;
        setIcon(*next, kTopicIconNew);
        if (path.size() > kIdBytes) next->pendingNewPaths += packFrame(path.substr(kIdBytes));
    }
}

// Updates the view count; the owner is left out of the status line when a shown record has a root
// comment.
void TopicBoard::processTC(std::string_view message) {
    const auto counters = wire::TopicCounters::tryDecode(message);
    if (!counters) return;
    Ttreenodedata* node = tree_.findtreenode(counters->id);
    if (!node) return;
    node->viewCount = counters->views;
    const GoBrowser* window = sgfWindow();
    const bool recordComment = window && !window->root().comment.empty();
    shell_.showStatus2(countersText(*node, !recordComment));
}

// A deleted topic; removeNode also clears any selection, cut or copy inside it.
void TopicBoard::processTD(std::string_view message) {
    const auto deleted = wire::TopicIdMessage::tryDecode(message, "TD");
    if (!deleted) return;
    Ttreenodedata* node = tree_.findtreenode(deleted->id);
    // The root stays: the tree is the server's only while it has one.
    if (!node || !node->parent) return;
    removeNode(*node);
}

// The owner changed, so the node's tree text is rebuilt.
void TopicBoard::processTE(std::string_view message) {
    const auto owner = wire::TopicOwner::tryDecode(message);
    if (!owner) return;
    Ttreenodedata* node = tree_.findtreenode(owner->id);
    if (!node) return;
    node->topicOwner = owner->owner;
    setTreenodeText(*node);
    if (view_) view_->nodeChanged(*node);
}

// New flags; the commands they govern are recomputed only at the next selection or contents reply.
void TopicBoard::processTF(std::string_view message) {
    const auto mode = wire::TopicPairMessage::tryDecode(message, "TF");
    if (!mode) return;
    if (Ttreenodedata* node = tree_.findtreenode(mode->first)) node->topicFlags = mode->second;
}

// Access to a private topic was refused: the node is marked, its commands go off if it is
// selected, and it is shown with a beep and a message.
void TopicBoard::processTZ(std::string_view message) {
    const auto refused = wire::TopicIdMessage::tryDecode(message, "TZ");
    if (!refused) return;
    Ttreenodedata* node = tree_.findtreenode(refused->id);
    if (!node) return;
    setIcon(*node, kTopicIconRefused);
    node->accessRefused = true;
    if (node == selected_) disableCommands();
    showTreeNode(*node);
    shell_.beep();
    shell_.showStatus2(texts_.uiText(text::kPrivateTopicRefused));
}

// The node becomes the first child of the target.
void TopicBoard::processTI(std::string_view message) {
    const auto moved = wire::TopicPairMessage::tryDecode(message, "TI");
    if (!moved) return;
    Ttreenodedata* node = tree_.findtreenode(moved->first);
    Ttreenodedata* target = tree_.findtreenode(moved->second);
    // A node cannot go below itself, nor the root anywhere.
    if (!node || !target || !node->parent || node->contains(*target)) return;
    node->parentId = target->topicId;
    moveNode(*node, *target, 0);
}

void TopicBoard::processTR(std::string_view message) {
    const auto moved = wire::TopicPairMessage::tryDecode(message, "TR");
    if (!moved) return;
    Ttreenodedata* node = tree_.findtreenode(moved->first);
    Ttreenodedata* target = tree_.findtreenode(moved->second);
    // The node goes next to the target under the target's parent; both must have parents and the
    // target must not lie inside the node.
    if (!node || !target || !node->parent || !target->parent || node->contains(*target)) return;
    node->parentId = target->parentId;
    Ttreenodedata& parent = *target->parent;
    // Taken out first, the target's place is the one to insert at.
    if (view_) view_->nodeRemoving(*node);
    std::unique_ptr<Ttreenodedata> taken = tree_.detach(*node);
    // With siblings X, N, T, detaching N makes T's index 1, so N is inserted at 1, just before T.
    addNode(parent, target->index(), std::move(taken));
    if (selected_ && view_) view_->selectNode(*selected_);
}

// A copied topic appears first under its parent, marked new, only when the parent's children are
// loaded; its tree text is built here as "title(owner)".
void TopicBoard::processTV(std::string_view message) {
    const auto copied = wire::TopicCopied::tryDecode(message);
    if (!copied) return;
    Ttreenodedata* parent = tree_.findtreenode(copied->parentId);
    if (!parent || !parent->contentsLoaded) return;
    auto item = std::make_unique<Ttreenodedata>();
    item->topicId = copied->id;
    item->parentId = parent->topicId;
    item->topicOwner = copied->owner;
    item->topicTitle = copied->title;
    item->postedAt = nowDateTime();
    item->postedAtText = showDateTime(item->postedAt);
    item->icon = kTopicIconNew;
    item->treeText = copied->title;
    item->treeText += u"(";
    item->treeText += big5ToWide(item->trimmedOwner());
    item->treeText += u")";
    addNode(*parent, 0, std::move(item));
}

// The member list of the topic asked for in editMembers, one trimmed name per line; nothing
// happens without a contents panel.
void TopicBoard::processP3(std::string_view message) {
    const auto members = wire::TopicMembers::tryDecodeList(message);
    if (!members || !contents_) return;
    std::vector<std::u16string> lines;
    for (const std::string& name : members->names) lines.push_back(big5ToWide(trimSpaces(name)));
    contents_->showMembers(lines);
}

// A member broadcast is shown only when its sender is among the known players.
void TopicBoard::processBP(std::string_view message) {
    const auto broadcast = wire::MemberBroadcast::tryDecode(message);
    if (!broadcast) return;
    const UserRef sender = client_.players().findUserByuid(broadcast->uid);
    if (!sender) return;
    std::u16string text = sender->displayName;
    text += texts_.uiText(text::kBroadcast);
    text += u"\r\n\r\n";
    text += broadcast->text;
    dialogs_.showInformation(text);
}

// ----- commands -----

bool TopicBoard::restricted() {
    // A privilege of 3 or less warns and makes the command stop.
    if (privilege() > kRestrictedPrivilege) return false;
    dialogs_.showWarning(texts_.uiText(text::kFeatureRestricted));
    return true;
}

// A mark only changes the icon locally; nothing is sent.
void TopicBoard::mark(int icon) {
    if (selected_) setIcon(*selected_, icon);
}

// The kind of posting and the target id are remembered when the editor opens, with id 0 when
// nothing is selected; sendPosting looks the target up again by this id. The editor is told
// whether the user is an administrator.
void TopicBoard::openEditor(bool mail, std::u16string addressee) {
    postingMail_ = mail;
    postTargetId_ = selected_ ? selected_->topicId : 0;
    if (!editor_) return;
    editor_->open(TopicEditorSetup{mail, std::move(addressee), privilege() == kAdminPrivilege});
}

void TopicBoard::reply() {
    if (restricted() || !selected_) return;
    openEditor(false, u"");
}

void TopicBoard::writeMail() {
    if (restricted()) return;
    std::u16string addressee;
    // A mail is addressed to the owner of the selected topic, unless it is a sys node.
    if (selected_ && !selected_->isSys()) addressee = big5ToWide(selected_->trimmedOwner());
    openEditor(true, std::move(addressee));
}

void TopicBoard::writeMailToSelectedPlayer() {
    if (restricted()) return;
    const UserRef& player = client_.players().list().selectedUser();
    // Addressed to the player selected in the lobby list, or to nobody.
    openEditor(true, player ? big5ToWide(trimSpaces(player->rawName)) : std::u16string());
}

std::optional<PostedRecord> TopicBoard::readRecord(const std::filesystem::path& file) {
    // A missing reader counts as a failure, and each failure shows the bad-record warning.
    std::optional<PostedRecord> record = read_ ? read_(file) : std::nullopt;
    if (!record) dialogs_.showWarning(texts_.uiText(text::kBadRecordText));
    return record;
}

// Posts a record file to the selected topic, with the record's title as the subject.
void TopicBoard::postRecord() {
    if (restricted() || !selected_ || !contents_) return;
    const std::optional<std::filesystem::path> file = contents_->chooseSgfFile();
    if (!file) return;
    const std::optional<PostedRecord> record = readRecord(*file);
    // selected_ is checked again after the file box and the file read.
    if (!record || !selected_) return;
    if (record->text.size() > kMaxSgfChars) {
        dialogs_.showWarning(sizeWarning(u"Max SGF Size = ", kMaxSgfChars));
        return;
    }
    const std::string path = gettreepath(*selected_);
    wire::TopicPost post;
    for (std::size_t at = 0; at + kIdBytes <= path.size(); at += kIdBytes)
        post.path.push_back(bytesToLong(path.substr(at, kIdBytes)));
    // The title is cut to kMaxSubjectBytes / 2 units.
    post.subject = record->title.substr(0, kMaxSubjectBytes / 2);
    post.sgf = record->text;
    client_.sendToServer(post.encode());
}

void TopicBoard::attachWeb() {
    if (restricted() || !selected_ || !contents_) return;
    // The id is saved before the box so the node can be looked up again afterwards.
    const std::uint32_t id = selected_->topicId;
    const std::optional<std::u16string> answer =
        contents_->askWebAddress(big5ToWide(selected_->attachedWeb));
    // The box may have let messages through: the node may be gone.
    Ttreenodedata* node = tree_.findtreenode(id);
    if (!node) return;
    if (!answer) {
        // On cancel, the panel's web view is cleared if the node has no address.
        if (node->attachedWeb.empty()) contents_->showWeb("");
        return;
    }
    // An over-long answer is dropped without a message.
    if (answer->size() > kMaxWebChars) return;
    const std::string address = wideToBig5(*answer);
    // The panel shows the address only when the answer is longer than 2 characters, yet the node
    // keeps it untrimmed and the server gets it trimmed: an answer of "ab" clears the panel but is
    // still stored and sent.
    contents_->showWeb(answer->size() > 2 ? address : std::string());
    node->attachedWeb = address;
    client_.sendToServer(
        wire::TopicTextMessage{"TP", id, std::string(trimSpaces(address))}.encode());
}

void TopicBoard::editMembers() {
    if (restricted() || !selected_) return;
    // Remembered so uploadMembers sends the edited list for this topic.
    membersNodeId_ = selected_->topicId;
    client_.sendToServer(wire::TopicIdMessage{"P3", membersNodeId_}.encode());
}

void TopicBoard::uploadMembers() {
    if (restricted() || !contents_) return;
    wire::TopicMembers members{true, membersNodeId_, {}};
    const std::vector<std::u16string> lines = contents_->memberLines();
    // At most kMaxMembers lines are looked at, blank ones included; names too long are skipped and
    // the rest padded to 10 bytes.
    for (std::size_t i = 0; i < lines.size() && i < kMaxMembers; ++i) {
        const std::string name = wideToBig5(trimSpacesW(lines[i]));
        // A blank line names nobody.
        if (name.empty() || name.size() > kMaxMemberBytes) continue;
        members.names.push_back(padRight(name, kNameBytes));
    }
    client_.sendToServer(members.encode());
    // The member editor closes once the list is sent.
    contents_->hideMembers();
}

// Sends the text for the selected topic with the user's uid; a cancelled or empty text sends
// nothing.
void TopicBoard::memberBroadcast() {
    if (restricted() || !selected_ || !contents_) return;
    const std::uint32_t id = selected_->topicId;
    const std::optional<std::u16string> text = contents_->askBroadcastText();
    if (!text || text->empty()) return;
    client_.sendToServer(wire::MemberBroadcastRequest{id, client_.myRecord().uid, *text}.encode());
}

void TopicBoard::copy() {
    if (restricted() || !selected_) return;
    // Copy and cut exclude each other: only the last one chosen is kept.
    copiedNode_ = selected_;
    cutNode_ = nullptr;
}

void TopicBoard::cut() {
    if (restricted() || !selected_) return;
    cutNode_ = selected_;
    copiedNode_ = nullptr;
}

// A cut node has priority and is moved under the selection ("TI"), otherwise a copied node is
// copied there ("TV"). Either goes only to a different node, and the tree changes only when the
// server echoes the message.
void TopicBoard::paste() {
    if (restricted() || !selected_) return;
    if (cutNode_ && cutNode_ != selected_) {
        client_.sendToServer(
            wire::TopicPairMessage{"TI", cutNode_->topicId, selected_->topicId}.encode());
        cutNode_ = nullptr;
        enabled_[index(TopicCommand::Paste)] = false;
        commandsChanged();
    } else if (copiedNode_ && copiedNode_ != selected_) {
        client_.sendToServer(
            wire::TopicPairMessage{"TV", copiedNode_->topicId, selected_->topicId}.encode());
        copiedNode_ = nullptr;
    }
}

// Non-administrators may not delete sys nodes and need to own an ancestor of the node. The node
// leaves the tree only when the server's "TD" arrives; cut and copied nodes are forgotten at once.
void TopicBoard::remove() {
    if (restricted() || !selected_ || !selected_->parent) return;
    const bool admin = privilege() == kAdminPrivilege;
    if (!admin && selected_->isSys()) return;
    if (!admin && !isparent()) {
        shell_.beep();
        dialogs_.showWarning(texts_.uiText(text::kDeleteNeedsUpperOwner));
        return;
    }
    const std::uint32_t id = selected_->topicId;
    if (!dialogs_.confirm(texts_.uiText(text::kConfirmDelete))) return;
    client_.sendToServer(wire::TopicIdMessage{"TD", id}.encode());
    cutNode_ = copiedNode_ = nullptr;
}

void TopicBoard::clear() {
    if (restricted() || !selected_ || !selected_->parent) return;
    const bool admin = privilege() == kAdminPrivilege;
    if (!admin && selected_->isSys()) return;
    if (!admin && !isowner()) {
        shell_.beep();
        return;
    }
    const std::uint32_t id = selected_->topicId;
    // The id was saved before the confirmation box.
    if (!dialogs_.confirm(texts_.uiText(text::kConfirmClear))) return;
    client_.sendToServer(wire::TopicIdMessage{"TY", id}.encode());
    // The node is looked up again after the box, and its children are removed locally without
    // waiting for the server.
    if (Ttreenodedata* node = tree_.findtreenode(id)) removeChildren(*node);
}

// Administrators always get the body menu, accounts of class "Z" never, and others when they own
// the topic or an ancestor.
bool TopicBoard::bodyMenuOffered() const {
    if (privilege() == kAdminPrivilege) return true;
    if (!selected_ || client_.myRecord().accountClass == "Z") return false;
    return isparent() || isowner();
}

// The local body is replaced first and then sent with "TJ".
void TopicBoard::updateBody(std::string rtf, std::size_t chars) {
    if (!selected_ || !bodyMenuOffered() || restricted()) return;
    if (chars > kMaxDocChars) {
        // The warning names 5000 though the limit is 10 000 characters.
        std::u16string text = texts_.uiText(text::kBodyTooLong);
        text += u"5000";
        dialogs_.showWarning(text);
        return;
    }
    selected_->bodyRtf = std::move(rtf);
    client_.sendToServer(
        wire::TopicTextMessage{"TJ", selected_->topicId, selected_->bodyRtf}.encode());
}

// ----- the editor page -----

void TopicBoard::cancelPosting() {
    // Closes the editor without sending and goes back to the topics page.
    if (editor_) editor_->close();
    shell_.showPage(Page::Topics);
}

// Checks run in order: subject, body size (administrators are exempt), then the attached record. A
// failed record unchecks its box and keeps the written text in the editor.
void TopicBoard::sendPosting() {
    if (!editor_) return;
    const TopicEditorContent content = editor_->content();
    const bool admin = privilege() == kAdminPrivilege;
    if (content.subject.empty()) {
        dialogs_.showWarning(texts_.uiText(text::kEnterSubject));
        return;
    }
    if (!admin && content.bodyChars > kMaxDocChars) {
        // The warning names 5000 though the limit is 10 000 characters.
        dialogs_.showWarning(u"Max Doc Size = 5000");
        return;
    }
    std::string sgf;
    if (content.recordChecked) {
        const std::optional<PostedRecord> record = readRecord(content.recordFile);
        if (!record) {
            editor_->uncheckRecord();
            return;
        }
        if (record->text.size() > kMaxSgfChars) {
            editor_->uncheckRecord();
            dialogs_.showWarning(sizeWarning(u"Max Doc Size = ", kMaxSgfChars));
            return;
        }
        sgf = record->text;
    }
    // A body with no characters is sent empty.
    const std::string body = content.bodyChars > 0 ? content.bodyRtf : std::string();
    // Only administrators can attach a web address to a posting.
    const std::string web = admin && content.webChecked
                                ? std::string(trimSpaces(wideToBig5(content.webAddress)))
                                : std::string();
    const std::u16string subject = content.subject.substr(0, kMaxSubjectBytes / 2);

    // A mail goes to the addressee padded to 10 bytes, and the lobby page is shown.
    if (postingMail_) {
        editor_->close();
        client_.sendToServer(wire::MailPost{padRight(wideToBig5(content.addressee), kNameBytes),
                                            subject, body, sgf, web}
                                 .encode());
        shell_.showPage(Page::Lobby);
        return;
    }
    // The target may have gone while the user wrote: the text stays in the editor.
    const Ttreenodedata* target = tree_.findtreenode(postTargetId_);
    if (!target) {
        shell_.beep();
        return;
    }
    wire::TopicPost post;
    // The post carries the target's path from the top as a list of ids.
    const std::string path = gettreepath(*target);
    for (std::size_t at = 0; at + kIdBytes <= path.size(); at += kIdBytes)
        post.path.push_back(bytesToLong(path.substr(at, kIdBytes)));
    post.subject = subject;
    post.body = body;
    post.sgf = sgf;
    post.web = web;
    editor_->close();
    client_.sendToServer(post.encode());
    shell_.showPage(Page::Topics);
}

}  // namespace veld
