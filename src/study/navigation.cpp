/*
 * Moves a study or teaching window through its record for buttons and keys, and plays the stone
 * and voice sounds that go with each move. Each move is also sent to the room's members as a board
 * command. commandForKey turns a key into a NavCommand and navigate carries it out.
 * boardCommandFor builds the matching command and teachBrocast sends it.
 */
#include "study/navigation.h"

#include "go/window/board_mouse.h"
#include "go/window/go_browser.h"
#include "ports/ports.h"
#include "protocol/wire.h"
#include "study/study_hooks.h"

namespace veld {

// The number as the protocol's word bytes, appended after a command name such as "XY05".
std::string countText(int n) {
    return wordToBytes(static_cast<std::uint32_t>(n));
}

// "XY06" counts steps back and "XY05" steps forward; 999 goes with the jumps to the first and last
// node, which navigate makes with moveBy(-999) and moveBy(999). The comment searches have no
// command and give empty text.
std::string boardCommandFor(NavCommand command) {
    switch (command) {
        case NavCommand::First:
            return "XY06" + countText(999);
        case NavCommand::FastBackward:
            return "XY06" + countText(10);
        case NavCommand::Previous:
            return "XY06" + countText(1);
        case NavCommand::Next:
            return "XY05" + countText(1);
        case NavCommand::FastForward:
            return "XY05" + countText(10);
        case NavCommand::Last:
            return "XY05" + countText(999);
        case NavCommand::SwitchVariation:
            return "XY07";
        case NavCommand::PreviousCommented:
        case NavCommand::NextCommented:
            break;
    }
    return {};
}

void teachBrocast(const GoBrowser& window, std::string_view command, StudyHooks& hooks) {
    // Nothing is sent when roomCommandMessage gives empty text for this window.
    if (const std::string message = roomCommandMessage(window, command); !message.empty())
        hooks.sendToServer(message);
}

void navigateToNode(GoBrowser* window, const Node& node, StudyHooks& hooks) {
    if (!window) return;
    if (window->role == Role::Study) window->saveCommentEdit();
    hooks.stopVoicePlayer();
    // The new node's voice plays only when goToNode reports a move.
    if (window->goToNode(node)) hooks.playVoice(window->current());
}

void navigate(GoBrowser* window, NavCommand command, StudyHooks& hooks) {
    if (!window) return;
    GoBrowser& w = *window;
    switch (command) {
        case NavCommand::First:
            w.moveBy(-999);
            break;
        case NavCommand::FastBackward:
            w.moveBy(-10);
            break;
        case NavCommand::Previous:
            // Stepping back stops a playing voice. Stepping forward plays the stone, moves, then
            // starts the new node's voice.
            hooks.stopVoicePlayer();
            w.moveBy(-1);
            break;
        case NavCommand::Next:
            hooks.playStoneSound();
            w.moveBy(1);
            hooks.playVoice(w.current());
            break;
        case NavCommand::FastForward:
            hooks.playStoneSound();
            w.moveBy(10);
            break;
        case NavCommand::Last:
            // Last plays the stone after the move; First and FastBackward play nothing.
            w.moveBy(999);
            hooks.playStoneSound();
            break;
        case NavCommand::SwitchVariation:
            w.switchVariation(true);
            break;
        // The comment searches step without moveBy, so an edited comment is saved first here.
        case NavCommand::PreviousCommented:
            if (w.role == Role::Study) w.saveCommentEdit();
            w.backTo(w.previousCommented());
            break;
        case NavCommand::NextCommented:
            if (w.role == Role::Study) w.saveCommentEdit();
            w.forwardTo(w.nextCommented());
            break;
    }
    const std::string boardCommand = boardCommandFor(command);
    // Sent after the local move, so the broadcast follows the position this window now shows.
    if (!boardCommand.empty()) teachBrocast(w, boardCommand, hooks);
}

void navigateTopicRecord(GoBrowser* window, NavCommand command, StudyHooks& hooks, Shell& shell) {
    if (!window) return;
    navigate(window, command, hooks);
    // The status line shows the comment of the node reached.
    shell.showStatus(window->current().comment);
}

std::optional<NavCommand> commandForKey(NavKey key, bool ctrl, KeyPage page) {
    // With Ctrl only Left and Right count, as the comment searches.
    if (page == KeyPage::Other) return std::nullopt;
    if (ctrl) {
        if (key == NavKey::Left) return NavCommand::PreviousCommented;
        if (key == NavKey::Right) return NavCommand::NextCommented;
        return std::nullopt;
    }
    switch (key) {
        case NavKey::Left:
            return NavCommand::Previous;
        case NavKey::Right:
            return NavCommand::Next;
        case NavKey::Home:
            return NavCommand::First;
        case NavKey::End:
            return NavCommand::Last;
        case NavKey::Up:
        case NavKey::PageUp:
            // Up and PageUp, and Down and PageDown, step by 10 only in the study room; elsewhere
            // they do nothing.
            if (page == KeyPage::StudyRoom) return NavCommand::FastBackward;
            break;
        case NavKey::Down:
        case NavKey::PageDown:
            if (page == KeyPage::StudyRoom) return NavCommand::FastForward;
            break;
    }
    return std::nullopt;
}

}  // namespace veld
