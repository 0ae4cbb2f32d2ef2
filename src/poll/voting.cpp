/*
 * Keeps the server's poll. "ML" replaces the options and counts and shows the vote page, "MR" adds
 * one vote to an option, and vote() sends the user's choice. options_ and counts_ always have the
 * same length, with index i standing for option i. The page port, when attached, is filled from
 * them. A join or a leave empties them, so votes for an earlier poll are never counted against a
 * new one.
 */
#include "poll/voting.h"

#include <numeric>

#include "client/client.h"
#include "lobby/list_sort.h"
#include "protocol/codepage.h"
#include "protocol/frame_fields.h"
#include "protocol/text_ids.h"
#include "wire/messages/topics.h"

namespace veld {

Voting::Voting(Client& client, Dialogs& dialogs, Shell& shell)
    : client_(client), dialogs_(dialogs), shell_(shell) {
    client.dispatcher().add("ML", [this](std::string_view frame, Link) { processML(frame); });
    client.dispatcher().add("MR", [this](std::string_view frame, Link) { processMR(frame); });
    client.events().joinedServer.subscribe([this] { reset(); });
    client.events().leftServer.subscribe([this] { reset(); });
}

void Voting::reset() {
    pollLoaded_ = false;
    options_.clear();
    counts_.clear();
}

std::u16string Voting::item(std::size_t index) const {
    std::u16string text = options_.at(index);
    text += u" (";
    text += decimal(static_cast<long long>(counts_.at(index)));
    text += u')';
    return text;
}

std::u16string Voting::totalCaption() const {
    std::u16string caption = client_.texts().uiText(text::kTotalVotes);
    caption += u'=';
    // The starting value 0LL makes the sum a long long, so adding many uint32 counts does not
    // wrap.
    caption += decimal(std::accumulate(counts_.begin(), counts_.end(), 0LL));
    return caption;
}

void Voting::processML(std::string_view frame) {
    const auto poll = wire::Poll::tryDecode(frameRest(frame, 3));
    if (!poll) return;
    shell_.setPageVisible(Page::Vote, true);
    // The vote bar stays hidden while the page is refilled, and only the end of this method shows
    // it again.
    if (page_) page_->setVoteBarVisible(false);
    options_.clear();
    counts_.clear();
    for (const wire::Poll::Option& option : poll->options) {
        options_.push_back(big5ToWide(trimSpaces(option.text)));
        counts_.push_back(option.count);
    }
    pollLoaded_ = true;
    // The poll is stored before this return, so pollLoaded_, options() and counts() hold it even
    // without a page.
    if (!page_) return;
    page_->setQuestion(big5ToWide(poll->question));
    std::vector<std::u16string> items;
    items.reserve(options_.size());
    for (std::size_t i = 0; i < options_.size(); ++i) items.push_back(item(i));
    page_->setOptions(items);
    page_->setTotal(totalCaption());
    // Temporary accounts of class "Z" see the poll but do not vote.
    page_->setVoteBarVisible(client_.myRecord().accountClass != "Z");
}

void Voting::processMR(std::string_view frame) {
    const auto vote = wire::Vote::tryDecode(frameRest(frame, 3));
    // A vote for an option this poll does not have is not counted anywhere.
    if (!vote || !pollLoaded_ || vote->option >= options_.size()) return;
    // Indexing counts_ is within range here: the check above keeps option below options_.size(),
    // which equals counts_.size().
    ++counts_[vote->option];
    if (!page_) return;
    page_->setOption(vote->option, item(vote->option));
    page_->setTotal(totalCaption());
}

void Voting::vote() {
    const UserRef& me = client_.players().myEntry();
    if (!pollLoaded_ || !me || client_.myRecord().accountClass == "Z") return;
    // The voted bit is set in the own entry before sending, so a second click warns at once,
    // before any answer from the server.
    if (me->pxCode & kVotedBit) {
        dialogs_.showWarning(client_.texts().uiText(text::kVotedAlready));
        return;
    }
    // Without a page nothing can be selected, so -1 leads to the choose-first warning.
    const int selected = page_ ? page_->selectedOption() : -1;
    if (selected < 0 || static_cast<std::size_t>(selected) >= options_.size()) {
        dialogs_.showWarning(client_.texts().uiText(text::kChooseBeforeVoting));
        return;
    }
    me->pxCode |= kVotedBit;
    // The own vote is not added to counts_ here; the count grows only when the server's "MR"
    // arrives.
    client_.sendToServer(wire::Vote{static_cast<std::uint16_t>(selected)}.encode());
    if (page_) page_->setVoteBarVisible(false);
}

}  // namespace veld
