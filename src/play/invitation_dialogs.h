// What the two dialogs of agreeing on a game show: the invitation dialog "對局邀請" in which a
// player sets the terms he proposes (with the rules that tie its controls together while it is
// open), and the dialog that shows a received proposal with its self-closing countdown. The
// desktop draws them; the invitations component fills and reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "go/drawing/canvas.h"
#include "protocol/text_table.h"

namespace veld {

// The backgrounds of both dialogs: a game whose result would count for the ranks, and any other.
inline constexpr Rgb kRatedGameColour = 0xFCDBCB;     // 252, 219, 203
inline constexpr Rgb kFriendlyGameColour = 0xCEFFB0;  // 206, 255, 176

class InviteGameDialogModel {
  public:
    // The game type list holds the texts of rated and friendly games, in the order of the game
    // type word.
    explicit InviteGameDialogModel(const TextTable& texts = TextTable::builtIn());

    // The lists as the dialog offers them. The hours, minutes, byo-yomi, periods, handicap and
    // game type lists are editable: their texts may be anything the user types.
    static const std::vector<std::u16string>& hourItems();          // "0時" .. "3時"
    static const std::vector<std::u16string>& minuteItems();        // "0分" .. "55分"
    static const std::vector<std::u16string>& periodLengthItems();  // "30秒" "20秒" "10秒"
    static const std::vector<std::u16string>& periodCountItems();   // "3次" .. "0次"
    static const std::vector<std::u16string>& komiItems();          // "0.5" .. "6.5", fixed
    static const std::vector<std::u16string>& handicapItems();  // "讓0子", "讓2子" .. "讓25子"
    static const std::vector<std::u16string>& sizeItems();      // "19" .. "5", fixed
    const std::vector<std::u16string>& gameTypeItems() const { return gameTypes_; }

    static constexpr int kEvenKomiItem = 6;       // "6.5"
    static constexpr int kOneRankKomiItem = 3;    // "3.5"
    static constexpr int kHalfPointKomiItem = 0;  // "0.5"

    // --- the controls ---
    std::u16string opponentName;  // the label before "持"
    bool opponentBlack = false;   // "黑" is checked (else "白"): the opponent's colour
    bool coloursEnabled = false;
    std::u16string hours = u"0時";
    std::u16string minutes = u"30分";
    std::u16string periodLength = u"30秒";
    std::u16string periodCount = u"3次";
    int komiItem = kEvenKomiItem;
    bool komiEnabled = true;
    std::u16string handicap = u"讓0子";
    bool handicapEnabled = true;
    int sizeItem = 0;  // "19"
    std::u16string gameType;
    bool publicGame = true;  // "公開對局"
    Rgb background = kFriendlyGameColour;
    // Whether the game as first proposed would be rated; the size rule reads it.
    bool validMode = false;

    // Stores the valid-game mode with its background and game type.
    void setvalid(bool valid);

    // --- the user changes a control ---
    // A board size other than 19 wants komi 0.5 and no handicap, and is never rated; 19 brings
    // back the rated background of a rated proposal.
    void chooseSize(int item);
    // A handicap wants komi 0.5, which then cannot be changed; none frees the komi again.
    void changeHandicap(std::u16string text);

    // --- what the controls say, read on OK ---
    // The handicap list's item of the text; -1 when it is none of them.
    int handicapItem() const;
    // Stones: item 0 is none, item i is i + 1 stones; a typed text is none.
    int handicapStones() const;
    // Hours (the first character, 0 when it is no digit) times 60 plus the minutes (the text
    // without its last character, 30 when that is no number), held to 0..255.
    int mainMinutes() const;
    // The first two characters (30 when they are no number), held to the ten-second steps the
    // terms can carry (0..70).
    int periodSeconds() const;
    // The first character (3 when it is no digit).
    int periods() const;
    int size() const;
    int komiDigit() const;
    // The item of the game type text; a typed text is a friendly game.
    std::uint16_t gameTypeWord() const;

  private:
    std::vector<std::u16string> gameTypes_;
};

// The received-invitation dialog: a one-column list of twelve rows under a caption, and the
// answers "接受", "拒絕", "拒絕往來", "修改".
struct ReceivedInvitationModel {
    static constexpr int kRows = 12;
    static constexpr int kColumnWidth = 176;
    // Seconds counted down once the dialog is shown; the tick that finds none left closes it.
    static constexpr int kCountdown = 30;

    std::u16string caption;
    std::u16string columnCaption;
    Rgb listColour = kFriendlyGameColour;
    std::array<std::u16string, kRows> rows;
    int countdown = 0;

    // The dialog is shown: the countdown starts.
    void shown() { countdown = kCountdown; }
    // A second passed; true when the dialog closes now (31 seconds after it was shown).
    bool tick();
};

}  // namespace veld
