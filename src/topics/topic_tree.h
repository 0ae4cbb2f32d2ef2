// The topic tree as the client knows it: the nodes the server has shown, each with its owner,
// title, mode and, once asked for, its contents. Children are loaded lazily, one node at a time;
// the tree starts at every join with the server's root and the user's mail box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/datetime.h"

namespace veld {

class GoBrowser;

// Icons of the tree's rows.
inline constexpr int kTopicIconNormal = 0;
inline constexpr int kTopicIconNew = 15;
inline constexpr int kTopicIconRefused = 17;

// One node of the topic tree.
struct Ttreenodedata {
    std::uint32_t topicId = 0;
    std::uint32_t parentId = 0;
    std::string topicOwner;  // account name, code page 950, as sent (10 bytes padded); "sys"
    std::u16string topicTitle;
    bool contentsLoaded = false;  // asked for or received
    std::uint32_t topicFlags = 0;
    std::uint32_t viewCount = 0;
    std::string postedAtText;  // "yyyy-mm-dd  hh:nn:ss"
    DateTime postedAt = 0;
    std::string bodyRtf, attachedSgf, attachedWeb, extraText1, extraText2;
    // Framed id paths of new items below this node, waiting until its children are known.
    std::string pendingNewPaths;
    bool accessRefused = false;

    // What the tree view shows of the node.
    std::u16string treeText;
    int icon = kTopicIconNormal;
    bool expanded = false;

    Ttreenodedata* parent = nullptr;
    std::vector<std::unique_ptr<Ttreenodedata>> children;

    bool isSys() const;
    // The owner without its padding.
    std::string trimmedOwner() const;
    // 0-based place among the parent's children; 0 for the top node.
    std::size_t index() const;
    // node is this node or below it.
    bool contains(const Ttreenodedata& node) const;
};

// The title followed by "(" + the trimmed owner + ")", unless the owner is "sys".
void setTreenodeText(Ttreenodedata& node);

class TopicTree {
  public:
    // Empties the tree.
    void clear();
    // The top node (the server's root); null while the tree is empty.
    Ttreenodedata* top() const { return top_.get(); }
    Ttreenodedata* setTop(std::unique_ptr<Ttreenodedata> node);

    // The first node in tree order whose id is `id`; null when none.
    Ttreenodedata* findtreenode(std::uint32_t id) const;
    // Inserts node as child `index` of parent (clamped to the end); returns it.
    Ttreenodedata* insert(Ttreenodedata& parent, std::size_t index,
                          std::unique_ptr<Ttreenodedata> node);
    // Takes node with its subtree out of the tree (not the top node).
    std::unique_ptr<Ttreenodedata> detach(Ttreenodedata& node);

  private:
    std::unique_ptr<Ttreenodedata> top_;
};

// The ids from the top down to the node, 4 bytes each.
std::string gettreepath(const Ttreenodedata& node);

}  // namespace veld
