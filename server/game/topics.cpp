/*
 * Carries out the topic board's commands. Each command is a free function that runs against the
 * store with a TopicActor built from the sender's session. It returns a TopicOutcome holding a
 * refusal reason, replies for the sender, and notices for other players. Topics registers the
 * commands, runs each through the storage queue, and on completion logs refusals, counts
 * statistics and sends replies. It then delivers each notice to the joined players allowed to read
 * one of its places. Polls and votes go through the same queue and are broadcast to the roster.
 */
#include "server/game/topics.h"

#include <algorithm>
#include <utility>

#include "protocol/codepage.h"
#include "protocol/datetime.h"
#include "protocol/fields.h"
#include "protocol/frame.h"
#include "protocol/frame_fields.h"
#include "protocol/wire.h"
#include "server/core/server_log.h"
#include "server/core/wall_clock.h"
#include "wire/messages/topics.h"

namespace veld::server {

namespace {

using wire::kTopicNoDelete;

// A refused outcome carries no replies or notices. run only logs it and counts nothing.
TopicOutcome refuse(std::string why) {
    TopicOutcome outcome;
    outcome.refused = std::move(why);
    return outcome;
}

// Told to those who may read `place`.
TopicNotice noticeFor(std::string message, std::vector<TopicPlace> places,
                      bool skipSender = false) {
    // The notice reaches every player if any of its places is unrestricted. Otherwise it goes only
    // to players who may read at least one of them, or to everybody when `places` is empty.
    TopicNotice notice;
    notice.message = std::move(message);
    notice.places = std::move(places);
    notice.skipSender = skipSender;
    return notice;
}

std::u16string titleOf(const TopicNode& node) {
    return unitsToWide(node.title);
}

// The subject as kept: its first kMaxTopicSubjectBytes bytes of units.
std::string subjectUnits(std::u16string_view subject) {
    // The limit is in bytes of two-byte units, so it is halved to count UTF-16 units. For example,
    // a 40-byte limit keeps the first 20 characters.
    return wideToUnits(subject.substr(0, kMaxTopicSubjectBytes / 2));
}

// The limits of a posting's texts; an empty text when they are kept.
std::string overLimits(const TopicActor& actor, std::string_view body, std::string_view sgf,
                       std::string_view web) {
    // A chief may post a long body and a web address. The record and web length limits still apply
    // to him, and the checks run in this order, so only the first failing reason is reported.
    if (body.size() > kMaxTopicBody && !actor.chief()) return "body too long";
    if (!web.empty() && !actor.chief()) return "web address from a player";
    if (sgf.size() > kMaxTopicSgf) return "record too long";
    if (web.size() > kMaxTopicWeb) return "web address too long";
    return {};
}

}  // namespace

TopicOutcome readTopicContents(Storage& storage, const TopicActor& actor,
                               const std::string& message) {
    const auto request = wire::TopicRequest::tryDecode(message);
    // A malformed request or an unknown id gets an empty outcome: no reply, no log entry, no
    // count.
    if (!request) return {};
    const auto place = TopicPlace::load(storage, request->id);
    if (!place) return {};
    TopicOutcome outcome;
    // A reader without permission is answered "TZ" + id instead of the contents.
    if (!place->mayRead(actor)) {
        outcome.replies.push_back(wire::TopicIdMessage{"TZ", request->id}.encode());
        return outcome;
    }
    // The view is counted before the node is read. If counting yields nothing, the contents are
    // still sent without the counters message.
    const auto views = storage.countTopicView(request->id);
    const auto node = storage.topic(request->id);
    if (!node) return {};
    // A mail box sits below the root in its owner's tree.
    const std::uint32_t parentId = place->isMailBox() ? kTopicRootId : node->parentId;
    outcome.replies.push_back(topicContentsMessage(
        *node, parentId, storage.topicChildren(request->id, kMaxListedChildren)));
    if (views) outcome.replies.push_back(wire::TopicCounters{request->id, *views}.encode());
    return outcome;
}

namespace {

// The parent is the last id of the path the client sent. The ids before it are not checked against
// the store.
TopicOutcome post(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto posting = wire::TopicPost::tryDecode(message);
    if (!posting) return {};
    const auto parent = TopicPlace::load(storage, posting->path.back());
    if (!parent) return {};
    if (!parent->mayPostBelow(actor)) return refuse("posting below the node");
    if (auto why = overLimits(actor, posting->body, posting->sgf, posting->web); !why.empty())
        return refuse(std::move(why));
    TopicNode node;
    // The parent id comes from the loaded place, not from the client's path.
    node.parentId = parent->node().id;
    node.owner = actor.name;
    node.title = subjectUnits(posting->subject);
    node.postedAt = unixSecondsNow();
    node.body = posting->body;
    node.sgf = posting->sgf;
    node.web = posting->web;
    const auto id = storage.addTopic(node);
    if (!id) return refuse("not stored");
    TopicOutcome outcome;
    // The notice is filtered by the parent's place, so a posting in a private node or a mail box
    // reaches only that place's readers.
    outcome.notices.push_back(noticeFor(
        wire::TopicAdded{parent->path(), *id, node.owner, titleOf(node)}.encode(), {*parent}));
    return outcome;
}

// "AG" + id, "AF" + id: the administrator puts the last stored game, or the last
// kAddedGames of them, below the node, each as a topic with the record attached and the players
// and the result for its title. Records too long for a topic are passed over.
TopicOutcome addGames(Storage& storage, const TopicActor& actor, const std::string& message,
                      std::size_t count) {
    // The expected code is taken from the message itself, so one decoder serves both "AG" and
    // "AF".
    const auto request = wire::TopicIdMessage::tryDecode(message, message.substr(0, 2));
    if (!request) return {};
    if (!actor.chief()) return refuse("administrators only");
    const auto parent = TopicPlace::load(storage, request->id);
    if (!parent) return {};
    TopicOutcome outcome;
    // The keys are iterated in reverse below. This adds the oldest game first, which assumes the
    // store returns the newest first.
    const std::vector<std::uint32_t> keys = storage.latestDecidedGames(count);
    // Oldest first, so that the newest ends up on top as with any posting.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        const auto game = storage.gameRecord(*key);
        // A game the store cannot return, or whose record is over the topic limit, is skipped
        // without ending the loop.
        if (!game || game->record.size() > kMaxTopicSgf) continue;
        // For example, black "A", white "B" and result "W+R" give the title "A - B W+R", cut to
        // the subject limit.
        std::u16string title = big5ToWide(game->blackName);
        title += u" - ";
        title += big5ToWide(game->whiteName);
        title += u" ";
        title += big5ToWide(game->result);
        TopicNode node;
        node.parentId = parent->node().id;
        node.owner = actor.name;
        node.title = subjectUnits(title);
        node.postedAt = unixSecondsNow();
        node.sgf = game->record;
        const auto id = storage.addTopic(node);
        // A failed store returns a refusal at once and drops the notices gathered for the games
        // already added.
        if (!id) return refuse("not stored");
        outcome.notices.push_back(noticeFor(
            wire::TopicAdded{parent->path(), *id, node.owner, titleOf(node)}.encode(), {*parent}));
    }
    return outcome;
}

// "TW" + a title (code page 950): the administrator empties the body of every node so titled
// (a message posted over and over). Nobody is told, as with a body changed by "TJ".
TopicOutcome clearBodies(Storage& storage, const TopicActor& actor, const std::string& message) {
    // The title is trimmed, not decoded through the wire layer, so any text after the code is
    // taken as the title.
    const std::string_view title = trimSpaces(std::string_view(message).substr(2));
    if (!actor.chief()) return refuse("administrators only");
    if (title.empty()) return refuse("no title to clear");
    // The title is converted from code page 950 to wide characters, then to the stored unit form,
    // so it matches titles as they are kept.
    const auto cleared = storage.clearTopicBodies(wideToUnits(big5ToWide(title)));
    if (!cleared) return refuse("not stored");
    // Returning an empty outcome means the command is neither answered nor counted by run.
    logEvent("topic bodies cleared", {}, std::string(title) + ": " + std::to_string(*cleared));
    return {};
}

TopicOutcome addLastGame(Storage& storage, const TopicActor& actor, const std::string& message) {
    return addGames(storage, actor, message, 1);
}

TopicOutcome addLastGames(Storage& storage, const TopicActor& actor, const std::string& message) {
    return addGames(storage, actor, message, kAddedGames);
}

TopicOutcome mail(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto letter = wire::MailPost::tryDecode(message);
    if (!letter) return {};
    // Mail needs only the right to write; no place is loaded, because the addressee's box is not
    // the sender's to read.
    if (!actor.writes()) return refuse("mail from a player who may not write");
    if (auto why = overLimits(actor, letter->body, letter->sgf, letter->web); !why.empty())
        return refuse(std::move(why));
    // The addressee's name is trimmed on the right before lookup, since names arrive padded.
    const auto addressee = storage.findAccount(trimRight(letter->addressee));
    if (!addressee) return refuse("mail to nobody");
    TopicNode node;
    node.parentId = addressee->homeTopicId;
    node.owner = actor.name;
    node.title = subjectUnits(letter->subject);
    node.postedAt = unixSecondsNow();
    node.body = letter->body;
    node.sgf = letter->sgf;
    node.web = letter->web;
    const auto id = storage.addTopic(node);
    if (!id) return refuse("not stored");
    TopicOutcome outcome;
    TopicNotice notice;
    // The path [root, home] matches how the client's tree places a mail box. The notice has no
    // places, so only onlyTo limits it to the addressee.
    notice.message =
        wire::TopicAdded{{kTopicRootId, addressee->homeTopicId}, *id, node.owner, titleOf(node)}
            .encode();
    notice.onlyTo.push_back(addressee->name);
    outcome.notices.push_back(std::move(notice));
    return outcome;
}

TopicOutcome remove(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicIdMessage::tryDecode(message, "TD");
    if (!request) return {};
    const auto place = TopicPlace::load(storage, request->id);
    if (!place) return {};
    // The root and mail boxes are never deleted, even by a chief.
    if (place->isRoot() || place->isMailBox()) return refuse("the root or a mail box");
    if (!place->mayRead(actor)) return refuse("a node the sender may not read");
    // A non-chief also needs to be an upper owner. Owning the node itself is not enough, and no
    // node below may carry No Delete.
    if (!actor.chief()) {
        if (place->isSystem()) return refuse("a system node");
        if (place->node().flags & kTopicNoDelete) return refuse("a node marked No Delete");
        if (!actor.writes() || !place->upperOwnedBy(actor)) return refuse("not an upper owner");
        if (storage.topicBelowHasMode(request->id, kTopicNoDelete))
            return refuse("a node below marked No Delete");
    }
    if (!storage.deleteTopic(request->id)) return refuse("not stored");
    TopicOutcome outcome;
    // Removal is told with "TD" to the readers of the node as it stood before deletion.
    outcome.notices.push_back(
        noticeFor(wire::TopicIdMessage{"TD", request->id}.encode(), {*place}));
    return outcome;
}

// Only the children are removed. Unlike remove, the owner of the node itself may do this, and the
// node's own No Delete flag is not checked.
TopicOutcome clear(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicIdMessage::tryDecode(message, "TY");
    if (!request) return {};
    const auto place = TopicPlace::load(storage, request->id);
    if (!place) return {};
    if (!place->mayRead(actor)) return refuse("a node the sender may not read");
    if (!actor.chief()) {
        if (place->isSystem()) return refuse("a system node");
        if (!actor.writes() || !place->ownedBy(actor)) return refuse("not the owner");
        if (storage.topicBelowHasMode(request->id, kTopicNoDelete))
            return refuse("a node below marked No Delete");
    }
    // The store returns the ids it removed. Each id becomes its own "TD" notice.
    const auto removed = storage.deleteTopicChildren(request->id);
    if (!removed) return refuse("not stored");
    TopicOutcome outcome;
    for (const std::uint32_t id : *removed)
        outcome.notices.push_back(
            noticeFor(wire::TopicIdMessage{"TD", id}.encode(), {*place}, true));
    return outcome;
}

// A node cut or copied by its upper owner below a node where he may post, or by the chief
// administrator anywhere.
std::string mayTake(const TopicActor& actor, const TopicPlace& taken, const TopicPlace& target) {
    // A chief still cannot take the root or a mail box, and must be able to read both ends.
    // Everyone else must be an upper owner of the node taken and may post below the target.
    if (taken.isRoot() || taken.isMailBox()) return "the root or a mail box";
    if (!taken.mayRead(actor) || !target.mayRead(actor)) return "a node the sender may not read";
    if (actor.chief()) return {};
    if (!taken.upperOwnedBy(actor)) return "not an upper owner";
    if (!target.mayPostBelow(actor)) return "posting below the target";
    return {};
}

TopicOutcome moveUnder(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicPairMessage::tryDecode(message, "TI");
    if (!request) return {};
    const auto moved = TopicPlace::load(storage, request->first);
    const auto target = TopicPlace::load(storage, request->second);
    if (!moved || !target) return {};
    if (auto why = mayTake(actor, *moved, *target); !why.empty()) return refuse(std::move(why));
    // Every move failure is reported with the same reason, whatever the store's cause.
    if (!storage.moveTopic(request->first, request->second, std::nullopt))
        return refuse("a node moved below itself");
    TopicOutcome outcome;
    // The original "TI" bytes are relayed as they came. Readers of either the old or the new place
    // are told.
    outcome.notices.push_back(noticeFor(message, {*moved, *target}));
    return outcome;
}

// Only a chief may move a node before another, and no permission checks beyond that apply.
TopicOutcome moveBefore(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicMoveBefore::tryDecode(message);
    if (!request) return {};
    if (!actor.chief()) return refuse("administrators only");
    const auto moved = TopicPlace::load(storage, request->id);
    const auto target = TopicPlace::load(storage, request->target);
    if (!moved || !target) return {};
    // A target with a lineage shorter than 2 is the top of a tree and has no parent to be placed
    // beside.
    if (moved->isRoot() || moved->isMailBox() || target->lineage.size() < 2)
        return refuse("the root or a mail box");
    // The node is placed under the target's parent, ahead of the target.
    if (!storage.moveTopic(request->id, target->node().parentId, request->target))
        return refuse("a node moved below itself");
    TopicOutcome outcome;
    outcome.notices.push_back(noticeFor(
        wire::TopicPairMessage{"TR", request->id, request->target}.encode(), {*moved, *target}));
    return outcome;
}

TopicOutcome copy(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicPairMessage::tryDecode(message, "TV");
    if (!request) return {};
    const auto copied = TopicPlace::load(storage, request->first);
    const auto target = TopicPlace::load(storage, request->second);
    if (!copied || !target) return {};
    if (auto why = mayTake(actor, *copied, *target); !why.empty()) return refuse(std::move(why));
    auto node = storage.topic(request->first);
    if (!node) return {};
    // The copy keeps the original owner, title and texts. It is no longer marked as mail and
    // starts with no views.
    node->parentId = request->second;
    node->flags &= ~wire::kTopicMail;
    node->views = 0;
    const auto id = storage.addTopic(*node);
    if (!id) return refuse("not stored");
    TopicOutcome outcome;
    outcome.notices.push_back(noticeFor(
        wire::TopicCopied{request->second, *id, node->owner, titleOf(*node)}.encode(), {*target}));
    return outcome;
}

// The administrators' changes of one node's fields: `change` edits the stored node; the same
// bytes go to whoever may read it before or after, when `tell`.
template <class Change>
TopicOutcome changeNode(Storage& storage, const TopicActor& actor, std::uint32_t id,
                        std::string_view message, bool tell, Change change) {
    if (!actor.chief()) return refuse("administrators only");
    // The place is loaded before the change, so players who could read the node before a mode or
    // owner change still hear of it.
    const auto before = TopicPlace::load(storage, id);
    auto node = storage.topic(id);
    if (!before || !node) return {};
    change(*node);
    if (!storage.updateTopic(*node)) return refuse("not stored");
    TopicOutcome outcome;
    if (tell) {
        std::vector<TopicPlace> places{*before};
        // The reload after the change adds the readers of the node's new state. For example, a
        // node made private is told to its old readers and to its new members.
        if (auto after = TopicPlace::load(storage, id)) places.push_back(std::move(*after));
        outcome.notices.push_back(noticeFor(std::string(message), std::move(places)));
    }
    return outcome;
}

TopicOutcome setOwner(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicOwner::tryDecode(message);
    if (!request) return {};
    return changeNode(storage, actor, request->id, message, true,
                      [owner = trimRight(request->owner)](TopicNode& n) { n.owner = owner; });
}

TopicOutcome setMode(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicPairMessage::tryDecode(message, "TF");
    if (!request) return {};
    // The flags are replaced as a whole, not merged.
    return changeNode(storage, actor, request->first, message, true,
                      [flags = request->second](TopicNode& n) { n.flags = flags; });
}

TopicOutcome setTitle(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicTitle::tryDecode(message);
    if (!request) return {};
    // A title change is stored but told to nobody, because tell is false.
    return changeNode(storage, actor, request->id, message, false,
                      [title = wideToUnits(request->title)](TopicNode& n) { n.title = title; });
}

// "TZ": the first four mode bits of every node below.
TopicOutcome resetModes(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicPairMessage::tryDecode(message, "TZ");
    if (!request) return {};
    if (!actor.chief()) return refuse("administrators only");
    const auto place = TopicPlace::load(storage, request->first);
    if (!place) return {};
    // The mask 15 is binary 1111, the low four mode bits. The second number of the request gives
    // the values those bits take.
    constexpr std::uint32_t kFirstFour = 15;
    const auto changes = storage.resetTopicModes(request->first, kFirstFour, request->second);
    if (!changes) return refuse("not stored");
    TopicOutcome outcome;
    // Each changed node gets its own "TF" notice, all filtered by the top node's place rather than
    // the changed node's own.
    for (const TopicModeChange& c : *changes)
        outcome.notices.push_back(
            noticeFor(wire::TopicPairMessage{"TF", c.id, c.flags}.encode(), {*place}));
    return outcome;
}

TopicOutcome setBody(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicTextMessage::tryDecode(message, "TJ");
    if (!request) return {};
    const auto place = TopicPlace::load(storage, request->id);
    auto node = storage.topic(request->id);
    if (!place || !node) return {};
    if (!actor.chief()) {
        // The node's owner or any upper owner may set the body. The length limit applies only to
        // non-chiefs.
        if (!actor.writes() || !place->mayRead(actor) ||
            !(place->ownedBy(actor) || place->upperOwnedBy(actor)))
            return refuse("not an owner");
        if (request->text.size() > kMaxTopicBody) return refuse("body too long");
    }
    node->body = request->text;
    if (!storage.updateTopic(*node)) return refuse("not stored");
    // The body change sends no notice and no reply, so run does not count it as a write.
    return {};
}

TopicOutcome setWeb(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicTextMessage::tryDecode(message, "TP");
    if (!request) return {};
    const auto place = TopicPlace::load(storage, request->id);
    auto node = storage.topic(request->id);
    if (!place || !node) return {};
    // Only the owner, not an upper owner, may set the web text, and a chief is held to the same
    // length limit.
    if (!actor.chief() && (!actor.writes() || !place->mayRead(actor) || !place->ownedBy(actor)))
        return refuse("not the owner");
    if (request->text.size() > kMaxTopicWeb) return refuse("web address too long");
    node->web = request->text;
    if (!storage.updateTopic(*node)) return refuse("not stored");
    return {};
}

TopicOutcome listMembers(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicIdMessage::tryDecode(message, "P3");
    if (!request) return {};
    const auto place = TopicPlace::load(storage, request->id);
    if (!place) return {};
    // Listing needs ownership or chief rights only; the read permission and writes() are not
    // checked here.
    if (!actor.chief() && !place->ownedBy(actor)) return refuse("not the owner");
    TopicOutcome outcome;
    outcome.replies.push_back(
        wire::TopicMembers{false, 0, storage.topicMembers(request->id)}.encode());
    return outcome;
}

TopicOutcome storeMembers(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::TopicMembers::tryDecodeStore(message);
    if (!request) return {};
    const auto place = TopicPlace::load(storage, request->id);
    if (!place) return {};
    if (!actor.chief() && (!actor.writes() || !place->ownedBy(actor)))
        return refuse("not the owner");
    std::vector<std::string> names;
    // Names are trimmed on the right, and blank entries are dropped before the member list is
    // replaced.
    for (const std::string& name : request->names)
        if (auto trimmed = trimRight(name); !trimmed.empty()) names.push_back(std::move(trimmed));
    if (!storage.setTopicMembers(request->id, names)) return refuse("not stored");
    return {};
}

TopicOutcome broadcast(Storage& storage, const TopicActor& actor, const std::string& message) {
    const auto request = wire::MemberBroadcastRequest::tryDecode(message);
    if (!request) return {};
    // The uid inside the request must be the sender's own, since it is passed on as the
    // broadcaster.
    if (request->uid != actor.uid) return refuse("another player's uid");
    const auto place = TopicPlace::load(storage, request->id);
    if (!place) return {};
    if (!actor.chief() && (!actor.writes() || !place->ownedBy(actor)))
        return refuse("not the owner");
    TopicNotice notice;
    notice.message = wire::MemberBroadcast{request->uid, request->text}.encode();
    // The notice goes only to the stored members plus the node's owner. With no places, no read
    // filter applies.
    notice.onlyTo = storage.topicMembers(request->id);
    notice.onlyTo.push_back(place->node().owner);
    TopicOutcome outcome;
    outcome.notices.push_back(std::move(notice));
    return outcome;
}

std::string pollMessage(const StoredPoll& poll) {
    wire::Poll message;
    message.question = poll.question;
    for (const auto& [text, count] : poll.options)
        message.options.push_back(
            {text, static_cast<std::uint16_t>(std::min<std::uint32_t>(count, 0xFFFF))});
    return message.encode();
}

}  // namespace

// Builds the "TA" reply within kMaxMessageBytes. It first encodes the node without children,
// dropping texts if needed. It then appends child records while their estimated size still fits.
std::string topicContentsMessage(const TopicNode& node, std::uint32_t parentId,
                                 const std::vector<TopicNode>& children) {
    wire::TopicContents contents;
    contents.id = node.id;
    contents.parentId = parentId;
    contents.flags = node.flags;
    contents.body = node.body;
    contents.sgf = node.sgf;
    contents.web = node.web;
    contents.extra1 = node.extra1;
    contents.extra2 = node.extra2;
    // Without children first. Texts that do not fit are left out: the body is the most needed,
    // then the record, then the two further texts.
    std::string bare = contents.encode();
    // When the bare message is too long, all four texts are cleared. Each is then restored in
    // priority order and kept only if the message still fits. For example, a body that fits with a
    // record that does not yields a body without the record.
    if (bare.size() > kMaxMessageBytes) {
        const wire::TopicContents full = contents;
        contents.body.clear();
        contents.sgf.clear();
        contents.extra2.clear();
        contents.extra1.clear();
        for (auto text : {&wire::TopicContents::body, &wire::TopicContents::sgf,
                          &wire::TopicContents::extra2, &wire::TopicContents::extra1}) {
            contents.*text = full.*text;
            if (contents.encode().size() > kMaxMessageBytes) (contents.*text).clear();
        }
        bare = contents.encode();
    }
    // Each child record: its length, id, owner, the title's length and units, the date.
    std::size_t size = bare.size();
    for (const TopicNode& child : children) {
        // The title length is rounded down to whole two-byte units and capped at 65535. A 21-byte
        // title counts as 20.
        const std::size_t title = std::min<std::size_t>(child.title.size() / 2 * 2, 0xFFFF);
        // Each child costs 26 bytes plus its title. For example, a 20-byte title makes a 46-byte
        // record.
        const std::size_t record = 2 + 4 + 10 + 2 + title + 8;
        // The loop stops at the first child that does not fit, so smaller children after it are
        // left out too.
        if (size + record > kMaxMessageBytes) break;
        size += record;
        contents.children.push_back(wire::TopicChild{child.id, child.owner, titleOf(child),
                                                     fromUnixSeconds(child.postedAt)});
    }
    return contents.encode();
}

Topics::Topics(DispatchTable<GameSession>& table, Roster& roster, StorageQueue& store)
    : roster_(roster), store_(store) {
    // Every entry shares the Command signature, so one loop registers them all through run.
    const std::pair<const char*, Command> commands[] = {
        {"TA", readTopicContents},
        {"TB", post},
        {"TH", mail},
        {"TD", remove},
        {"TY", clear},
        {"TI", moveUnder},
        {"TR", moveBefore},
        {"TV", copy},
        {"TE", setOwner},
        {"TF", setMode},
        {"TQ", setTitle},
        {"TZ", resetModes},
        {"TJ", setBody},
        {"TP", setWeb},
        {"P3", listMembers},
        {"P4", storeMembers},
        {"BP", broadcast},
        {"TW", clearBodies},
        {"AG", addLastGame},
        {"AF", addLastGames},
    };
    for (const auto& entry : commands) {
        // The command function is copied into each handler so the handler does not refer to the
        // array, which ends with the constructor.
        const Command command = entry.second;
        table.add(
            entry.first, Binding::Bound, 2 + 2,
            [this, command](GameSession& s, std::string_view f) { run(s, f.substr(2), command); });
    }
    // A vote cut short is dropped like any other malformed topic message.
    table.add("MR", Binding::Bound, 2 + 2,
              [this](GameSession& s, std::string_view f) { onVote(s, f.substr(2)); });
}

void Topics::run(GameSession& session, std::string_view message, Command command) {
    const Player& player = *session.player();
    // The actor is captured from the session now, so the store job works on the privilege and name
    // as they were when the command arrived.
    TopicActor actor;
    actor.name = player.account.name;
    actor.privilege = player.account.privilege;
    actor.temporary = isTemporaryClass(player.account.accountClass);
    actor.uid = player.uid;
    // holdFrames is paired with releaseFrames in the completion, which calls it only if the
    // session is still open.
    session.holdFrames();
    store_.call(
        [command, actor, message = std::string(message)](Storage& storage) {
            return command(storage, actor, message);
        },
        [this, weak = std::weak_ptr(session.self()), uid = actor.uid,
         code = std::string(message.substr(0, 2))](TopicOutcome outcome) {
            const auto s = weak.lock();
            const bool open = s && s->isOpen();
            if (!outcome.refused.empty()) {
                std::string event = "topic command refused: ";
                event += outcome.refused;
                // A refusal is logged with an empty address when the sender has gone.
                logEvent(event, open ? s->address() : std::string_view(), code);
            }
            // Only a command that was not refused and produced output is counted. Silent successes
            // such as "TJ", "TP", "P4" and "TW" are never counted.
            if (outcome.refused.empty() && (!outcome.replies.empty() || !outcome.notices.empty()))
                count(code);
            if (open)
                for (const std::string& reply : outcome.replies) s->send(reply);
            // Notices are delivered even when the sender's session has closed, because other
            // players still need them.
            deliver(uid, outcome.notices);
            if (open) s->releaseFrames();
        });
}

void Topics::count(std::string_view code) {
    if (!statistics_) return;
    // "TA" counts as a read and "TH" as mail; every other counted code counts as a write.
    if (code == "TA") return statistics_->count(Stat::TopicReads);
    if (code == "TH") return statistics_->count(Stat::Mail);
    // Listing the members or broadcasting to them changes nothing on the board.
    if (code == "P3" || code == "BP") return;
    statistics_->count(Stat::TopicWrites);
}

void Topics::deliver(std::uint16_t senderUid, const std::vector<TopicNotice>& notices) {
    for (const TopicNotice& notice : notices) {
        // The read permission is worked out once per notice. If any place is unrestricted, or
        // there are no places, every joined player passes this filter.
        const bool everybody = notice.places.empty() ||
                               std::any_of(notice.places.begin(), notice.places.end(),
                                           [](const TopicPlace& p) { return !p.restricted(); });
        for (const auto& [uid, session] : roster_.players()) {
            if (notice.skipSender && uid == senderUid) continue;
            const std::string& name = session->player()->account.name;
            // A non-empty onlyTo list limits delivery to those account names. It is applied before
            // the read permission, so both must pass.
            if (!notice.onlyTo.empty() &&
                std::find(notice.onlyTo.begin(), notice.onlyTo.end(), name) == notice.onlyTo.end())
                continue;
            if (!everybody && std::none_of(notice.places.begin(), notice.places.end(),
                                           [&](const TopicPlace& p) { return p.readableBy(name); }))
                continue;
            session->send(notice.message);
        }
    }
}

// A newly joined session is sent the current poll only if one is stored and the session is still
// open when the store answers.
void Topics::welcome(GameSession& session) {
    store_.call([](Storage& storage) { return storage.poll(); },
                [weak = std::weak_ptr(session.self())](std::optional<StoredPoll> poll) {
                    const auto s = weak.lock();
                    if (poll && s && s->isOpen()) s->send(pollMessage(*poll));
                });
}

void Topics::openPoll(StoredPoll poll) {
    // The poll is read back after storing, so everybody sees it as kept. If storing fails, nothing
    // is sent.
    store_.call(
        [poll](Storage& storage) { return storage.openPoll(poll) ? storage.poll() : std::nullopt; },
        [this](std::optional<StoredPoll> stored) {
            if (stored) roster_.sendToAll(pollMessage(*stored));
        });
}

void Topics::onVote(GameSession& session, std::string_view message) {
    const auto vote = wire::Vote::tryDecode(message);
    if (!vote) return;
    const Account& account = session.player()->account;
    // Temporary accounts are refused here, before anything reaches the store.
    if (isTemporaryClass(account.accountClass))
        return logEvent("vote from a temporary account refused", session.address());
    session.holdFrames();
    store_.call(
        [id = account.id, option = vote->option](Storage& storage) {
            return storage.castVote(id, option);
        },
        [this, weak = std::weak_ptr(session.self()), id = account.id,
         relayed = std::string(message.substr(0, wire::Vote::kBytes))](VoteOutcome outcome) {
            const auto s = weak.lock();
            if (outcome == VoteOutcome::Counted) {
                // Every joined session of the voting account is marked, not only the one that
                // voted.
                for (const auto& [uid, player] : roster_.players())
                    if (player->player()->account.id == id)
                        player->player()->account.pxCode |= kVotedBit;
                // A counted vote goes to everybody even if the voter has already left; a vote that
                // is not counted is only logged while the voter is on line.
                roster_.sendToAll(relayed);
            } else if (s && s->isOpen()) {
                logEvent("vote not counted", s->address());
            }
            if (s && s->isOpen()) s->releaseFrames();
        });
}

}  // namespace veld::server
