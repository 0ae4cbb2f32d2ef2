// The topic board, mail and the poll of a game server.
//
// The board is a tree of nodes kept in the store: a node's contents and children are read with
// "TA" (a private node is refused with "TZ"; every reading is counted and the count sent with
// "TC"), postings ("TB") and mail ("TH", into the addressee's mail box) add nodes, and owners
// and administrators delete ("TD"), clear ("TY"), move ("TI", "TR"), copy ("TV"), change the
// owner ("TE"), the mode ("TF", and below a node "TZ"), the title ("TQ"), the body ("TJ"), the
// web address ("TP") and the member list of a private node ("P3", "P4"), to whose members the
// owner may broadcast ("BP"). Every command is checked against the store, whatever the sender's
// menus allowed; what is refused is logged and changes nothing. A change is stored before anyone
// is told of it, and only those who may read the node are told: the owner of the mail box it is
// in, the owner and members of the private nodes above it, or else everybody. Clearing tells
// the others a "TD" for every child removed; "TZ" a "TF" for every node whose mode it changed;
// "TJ", "TP" and "TQ" tell nobody (clients read the contents again on their next join). The
// administrators' "AG" and "AF" post the last stored game, or the last few, below a node, and
// "TW" empties the bodies of the nodes with a title.
//
// The poll: a joining player gets it ("ML") when one is open; a vote ("MR3") is counted once per
// account, never from a temporary account, and the same bytes go to everybody.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/frame.h"
#include "server/core/dispatch_table.h"
#include "server/game/game_session.h"
#include "server/game/roster.h"
#include "server/game/statistics.h"
#include "server/game/topic_place.h"
#include "server/store/storage_queue.h"

namespace veld::server {

// The longest body a posting or a body change may carry below the administrators' level, the
// longest attached record and web address, and the longest subject (bytes of units).
inline constexpr std::size_t kMaxTopicBody = 10000;
inline constexpr std::size_t kMaxTopicSgf = 10000;
inline constexpr std::size_t kMaxTopicWeb = 200;
inline constexpr std::size_t kMaxTopicSubjectBytes = 100;
// How many of the last stored games the administrators' "Add Games" puts below a node.
inline constexpr std::size_t kAddedGames = 20;

// The most children one contents reply can list: each takes at least 26 bytes, as do the
// reply's own fields. A node with more is read no further.
inline constexpr std::size_t kMaxListedChildren = (kMaxMessageBytes - 26) / 26;

// Something to tell after a change, and to whom.
struct TopicNotice {
    std::string message;
    // Told to whoever may read one of these places; nobody restricted when a place is not
    // restricted (or when there is none).
    std::vector<TopicPlace> places;
    // When not empty: only these accounts (mail, a member broadcast).
    std::vector<std::string> onlyTo;
    // Not to the sender, who changed his own tree already.
    bool skipSender = false;
};

// What a topic command came to: replies to the sender and notices to others, or a refusal.
struct TopicOutcome {
    std::vector<std::string> replies;
    std::vector<TopicNotice> notices;
    // Why nothing was done; empty when it was (or when the node does not exist).
    std::string refused;
};

// The contents reply of a node: its children in order and its texts, cut to one message. A
// node with more children than fit lists the first ones (the newest) that do; texts that do not
// fit (an administrator's long body) are left out, the body kept first, then the record.
std::string topicContentsMessage(const TopicNode& node, std::uint32_t parentId,
                                 const std::vector<TopicNode>& children);

// The work of a "TA" on the store: the contents reply and the counter, or "TZ" when the actor
// may not read the node; nothing for a node that does not exist.
TopicOutcome readTopicContents(Storage& storage, const TopicActor& actor,
                               const std::string& message);

class Topics {
  public:
    // Registers "TA", "TB", "TH", "TD", "TE", "TF", "TZ", "TI", "TR", "TV", "TJ", "TP", "TQ",
    // "TY", "P3", "P4", "BP", "TW", "AG", "AF" and "MR".
    Topics(DispatchTable<GameSession>& table, Roster& roster, StorageQueue& store);

    // A player was welcomed: the poll, when one is open.
    void welcome(GameSession& session);
    // Opens a new poll (question and options, code page 950): stored, then sent to everybody.
    // The votes of the one before are forgotten.
    void openPoll(StoredPoll poll);
    // Where readings, postings and mail are counted.
    void countInto(Statistics& statistics) { statistics_ = &statistics; }

  private:
    using Command = TopicOutcome (*)(Storage&, const TopicActor&, const std::string&);
    void run(GameSession& session, std::string_view message, Command command);
    // The notices to the joined players they are for.
    void deliver(std::uint16_t senderUid, const std::vector<TopicNotice>& notices);
    void onVote(GameSession& session, std::string_view message);
    // A command that was carried out, by its code.
    void count(std::string_view code);

    Roster& roster_;
    StorageQueue& store_;
    Statistics* statistics_ = nullptr;
};

}  // namespace veld::server
