// The navigation buttons and keys of the rooms, and the board commands that a teaching board
// sends for them so that the pupils' boards follow.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veld {

class GoBrowser;
struct Node;
class Shell;
class StudyHooks;

enum class NavCommand {
    First,              // "第一手"
    FastBackward,       // "快速後退": 10 back
    Previous,           // "上一手"
    Next,               // "下一手"
    FastForward,        // "快速前進": 10 forward
    Last,               // "最後一手": to the end of the line
    SwitchVariation,    // "目前手數", the button that shows the move number
    PreviousCommented,  // back to the nearest commented node
    NextCommented,      // forward to the nearest commented node
};

// A count in a board command: two bytes, high byte first.
std::string countText(int n);
// The board command a teaching board sends for the command; empty when it sends none.
std::string boardCommandFor(NavCommand command);
// Sends a board command to the pupils when the window is a teaching board ("YZ" + game id +
// command); nothing otherwise.
void teachBrocast(const GoBrowser& window, std::string_view command, StudyHooks& hooks);

// Runs the command on the window (nothing when there is none) with its sounds, voice and board
// command.
void navigate(GoBrowser* window, NavCommand command, StudyHooks& hooks);
// Goes to a node of the window's record chosen in the game-tree panel (an edited comment is
// saved first) and plays its voice; nothing for a node of another record.
void navigateToNode(GoBrowser* window, const Node& node, StudyHooks& hooks);
// The same from the record tab of the topic page, which also shows the comment of the node
// reached in the status line.
void navigateTopicRecord(GoBrowser* window, NavCommand command, StudyHooks& hooks, Shell& shell);

enum class NavKey { Left, Right, Up, Down, PageUp, PageDown, Home, End };
// The page in front when a key is released.
enum class KeyPage { StudyRoom, Topics, Other };

// The command of a released key on the page; nullopt when the key does nothing there. The study
// room takes every key; the topic page the arrows left and right (with or without Ctrl), Home
// and End.
std::optional<NavCommand> commandForKey(NavKey key, bool ctrl, KeyPage page);

}  // namespace veld
