/*
 * Implements the fake ports. The network records each opened link and appends the sent bytes per
 * link, leaving every link unconnected until the test reports it. The dialogs log every box
 * through open(), which also runs whileOpen so a test can act while a box is up, and take their
 * answers from queues or callbacks. The shell rebuilds its server captions from the list. The
 * settings store reads values back from a map.
 */
#include "fakes/fake_ports.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "play/invitation_dialogs.h"
#include "protocol/codepage.h"

namespace veld::testing {

void FakeNet::open(Link link, const std::string& host, std::uint16_t port) {
    opened.push_back({link, host, port});
    connected_[index(link)] = false;  // the test reports the connection when it wants
}

void FakeNet::send(Link link, std::string_view bytes) {
    // Bytes pile up as one string per link, so a test sees everything sent on it in order.
    sent_[index(link)] += bytes;
}

void FakeNet::close(Link link) {
    // Every call is counted, including one for a link never opened.
    ++closes;
    connected_[index(link)] = false;
}

bool FakeDialogs::confirm(std::u16string_view text) {
    open(Kind::Confirmation, text);
    if (answers.empty()) {
        // A question nobody expected is a fault of the code under test (or of the test, which
        // then has to say how the user answers): it fails, and the answer is No.
        ADD_FAILURE() << "unexpected confirmation: " << wideToUtf8(text);
        return false;
    }
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

bool FakeDialogs::showLogin(LoginDialogModel& model) {
    loginShown.push_back(model);
    open(Kind::Login, u"登入");
    // An empty queue and a queued nullopt both cancel and leave the caller's model as it was; only
    // a queued model overwrites it.
    if (loginAnswers.empty()) return false;
    const std::optional<LoginDialogModel> answer = loginAnswers.front();
    loginAnswers.pop_front();
    if (!answer) return false;
    model = *answer;
    return true;
}

bool FakeDialogs::showPasswordChange(PasswordDialogModel& model) {
    passwordShown.push_back(model);
    open(Kind::PasswordChange, u"改變密碼");
    if (passwordAnswers.empty()) return false;
    const std::optional<PasswordDialogModel> answer = passwordAnswers.front();
    passwordAnswers.pop_front();
    if (!answer) return false;
    model = *answer;
    return true;
}

bool FakeDialogs::showInvitation(InviteGameDialogModel& model) {
    open(Kind::Invitation, u"對局邀請");
    // With no invitationUser set, the invitation is refused.
    return invitationUser && invitationUser(model);
}

InvitationAnswer FakeDialogs::showReceivedInvitation(ReceivedInvitationModel& model) {
    open(Kind::ReceivedInvitation, model.caption);
    // With no callback, the received invitation times out.
    return receivedInvitationUser ? receivedInvitationUser(model) : InvitationAnswer::Timeout;
}

void FakeDialogs::open(Kind kind, std::u16string_view text) {
    const Box box{kind, std::u16string(text)};
    boxes.push_back(box);
    // The box is already last in boxes when whileOpen sees it.
    if (whileOpen) whileOpen(box);
}

void FakeShell::setServerList(std::span<const ServerListItem> items) {
    serverItems.clear();
    for (const ServerListItem& item : items) {
        // Each item's image must equal its position, so the second item needs image 1.
        if (item.image != static_cast<int>(serverItems.size()))
            throw std::logic_error("server list item with an image other than its position");
        serverItems.push_back(item.caption);
    }
}

std::string FakeSettingsStore::readString(std::string_view name) const {
    const auto found = values.find(name);
    // A name never stored reads as an empty string.
    return found == values.end() ? std::string() : found->second;
}

}  // namespace veld::testing
