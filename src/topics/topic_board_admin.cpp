// The administrators' topic menu: titles, owners and modes of nodes, mail boxes, bodies, the
// server's repairs of the tree, and games and patterns added below a node.
#include <charconv>

#include "client/client.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "topics/topic_board.h"
#include "wire/messages/admin.h"
#include "wire/messages/talk.h"
#include "wire/messages/topics.h"

namespace veld {

namespace {

constexpr int kAdminLevel = 13;
// Owners are account names of 10 bytes.
constexpr std::size_t kNameBytes = 10;
// The mode bits "Reset Mode" sets below a node: the first four.
constexpr std::uint32_t kResetModeBits = 0xF;

}  // namespace

bool TopicBoard::adminCommand(bool needsNode) const {
    return privilege() == kAdminLevel && contents_ && (!needsNode || selected_);
}

void TopicBoard::sendIdMessage(std::string code) {
    if (adminCommand())
        client_.sendToServer(wire::TopicIdMessage{std::move(code), selected_->topicId}.encode());
}

void TopicBoard::newBody() {
    if (adminCommand()) contents_->newBody();
}

void TopicBoard::retitle() {
    if (!adminCommand()) return;
    const std::uint32_t id = selected_->topicId;
    const auto answer = contents_->askText(u"Title", selected_->topicTitle);
    // The box may have let messages through: the node may be gone.
    Ttreenodedata* node = tree_.findtreenode(id);
    if (!answer || !node) return;
    client_.sendToServer(wire::TopicTitle{id, *answer}.encode());
    node->topicTitle = *answer;
    setTreenodeText(*node);
    if (view_) view_->nodeChanged(*node);
}

void TopicBoard::setOwner() {
    if (!adminCommand()) return;
    const std::uint32_t id = selected_->topicId;
    const auto answer = contents_->askText(u"Owner Name", big5ToWide(selected_->trimmedOwner()));
    if (!answer) return;
    client_.sendToServer(wire::TopicOwner{id, padRight(wideToBig5(*answer), kNameBytes)}.encode());
}

void TopicBoard::setMode(bool reset) {
    if (!adminCommand()) return;
    const std::uint32_t id = selected_->topicId;
    const std::uint32_t flags = selected_->topicFlags;
    const auto bits = contents_->askMode(reset ? flags & kResetModeBits : flags, reset);
    if (!bits) return;
    client_.sendToServer(
        wire::TopicPairMessage{reset ? "TZ" : "TF", id, reset ? *bits & kResetModeBits : *bits}
            .encode());
}

void TopicBoard::getMail() {
    if (!adminCommand(false)) return;
    const auto answer = contents_->askText(u"Owner Name", u"");
    if (!answer) return;
    const std::string name = padRight(wideToBig5(*answer), kNameBytes);
    mailBoxOwner_ = name;
    client_.sendToServer(wire::CodeText{"TO", name}.encode());
}

void TopicBoard::deleteText() {
    if (!adminCommand(false)) return;
    const auto answer = contents_->askText(u"node#", u"");
    if (!answer) return;
    const std::string digits = wideToBig5(*answer);
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return;
    client_.sendToServer(wire::TopicTextMessage{"TJ", number, contents_->emptyBodyRtf()}.encode());
}

void TopicBoard::clearText() {
    if (!adminCommand(false)) return;
    const auto answer = contents_->askText(u"title", u"");
    if (answer) client_.sendToServer(wire::CodeText{"TW", wideToBig5(*answer)}.encode());
}

void TopicBoard::split() {
    sendIdMessage("TX");
}

void TopicBoard::patchLink() {
    sendIdMessage("TL");
}

void TopicBoard::updateParentId() {
    sendIdMessage("TS");
}

void TopicBoard::addGame() {
    sendIdMessage("AG");
}

void TopicBoard::addGames() {
    sendIdMessage("AF");
}

void TopicBoard::addPatterns() {
    sendIdMessage("AP");
}

void TopicBoard::pasteBefore() {
    if (!adminCommand() || !cutNode_) return;
    client_.sendToServer(
        wire::TopicMoveBefore{cutNode_->topicId, selected_->topicId, selected_->parentId}.encode());
    cutNode_ = nullptr;
    enabled_[index(TopicCommand::Paste)] = false;
    commandsChanged();
}

void TopicBoard::broadcastUpperRight(std::string rtf) {
    if (!adminCommand() || !selected_->contentsLoaded) return;
    client_.sendToServer(wire::BulletinNotice{selected_->topicTitle, std::move(rtf)}.encode());
}

}  // namespace veld
