// What a teaching room shows beyond the views every room has: the game room's teaching tool bar
// and the answer column of its observer list.
#pragma once

#include <string_view>

namespace veld {

class TeachingControls {
  public:
    virtual ~TeachingControls() = default;
    // The teaching tool bar and the navigation bar in place of the play bar (true), or the play
    // bar back (false).
    virtual void showTeachingBar(bool shown) = 0;
    // The caption of the observer list's fourth column: "RESP" for a game, "回應" and the count
    // of answers for a teaching room.
    virtual void setAnswerCaption(std::u16string_view caption) = 0;
    // The answer cell of a row of the game room's observer list.
    virtual void setAnswer(int row, std::u16string_view answer) = 0;
    // The check mark of "顯示對話" in the game room's chat menu.
    virtual void checkShowChat(bool checked) = 0;
};

}  // namespace veld
