// The judgement page "裁決記錄": counts the players of a rated game could not agree on, listed
// with the five persons of each entry (black, white, the one who gave the verdict, the judge, the
// objector), and the three commands by which strong enough users judge an entry ("裁決"), object
// to a judgement ("異議") or give the final verdict ("判決"). The server sends the list ("JX") and
// one changed entry ("JO"); the desktop's page shows the table and the judgement dialog.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/ports.h"
#include "wire/messages/judgement.h"

namespace veld {

class Client;
class TextTable;

// The buttons of the judgement page.
enum class JudgementCommand : std::uint8_t {
    Judge,    // "裁決"
    Object,   // "異議"
    Verdict,  // "判決"
};

// How far an entry has come; the number is the picture of its row.
enum class JudgementStage : std::uint8_t {
    Waiting = 1,   // no judge yet
    Judged = 2,    // a judge gave a result
    Decided = 3,   // the verdict is given
    Objected = 4,  // someone objected to the judgement
};

// The stage the texts of an entry show: a verdict first, then an objection, then a judgement.
JudgementStage stageOf(const wire::JudgementTexts& texts);

// One row of the list: the entry with its texts as shown (names from code page 950).
struct JudgementRow {
    std::uint32_t id = 0;
    std::uint32_t key = 0;   // the game's record
    std::u16string caption;  // the key in decimal
    std::array<std::u16string, wire::kJudgementTexts> texts;
    JudgementStage stage = JudgementStage::Waiting;

    const std::u16string& text(wire::JudgementPerson person, std::size_t field) const {
        return texts[wire::textOf(person, field)];
    }
};

// The list view of the page, as the desktop shows it: column 0 the caption, column c the text
// c - 1.
class JudgementTable {
  public:
    static constexpr int kColumns = 1 + static_cast<int>(wire::kJudgementTexts);
    // "Game#", then "黑棋", "白棋", "判決者", "裁決者", "異議者", each followed by "RK" and "點空".
    static const std::array<std::u16string, kColumns>& columnCaptions();

    const std::vector<JudgementRow>& rows() const { return rows_; }
    const std::u16string& cell(int row, int column) const;
    // The selected row: -1 for none; a row outside the list selects none.
    int selected() const { return selected_; }
    void select(int row);
    const JudgementRow* selectedRow() const;

  private:
    friend class Judgements;
    std::vector<JudgementRow> rows_;
    int selected_ = -1;
};

// The judgement dialog: "黑勝" or "白勝", each with an edit of at most three digits followed by
// "目半"; OK and Cancel.
class JudgementDialogModel {
  public:
    static constexpr std::size_t kMaxDigits = 3;
    enum class Winner : std::uint8_t { None, Black, White };

    std::u16string caption;
    Winner winner = Winner::None;
    std::u16string blackPoints;  // the edit after "黑勝"
    std::u16string whitePoints;  // the edit after "白勝"

    // "B+" or "W+", the points of the chosen side's edit, ".5": "W+12.5". Nullopt when no side is
    // chosen or its edit holds no digit. Spaces of the mask are skipped and leading zeros
    // dropped, so that "007" and "7" give the same result.
    std::optional<std::string> result() const;
};

// What the judgement page shows besides the table, and its dialog.
class JudgementPagePort {
  public:
    virtual ~JudgementPagePort() = default;
    // Every row may have changed (the list came anew); the selection is gone.
    virtual void rowsReset() = 0;
    // One row's texts and picture changed.
    virtual void rowChanged(int row) = 0;
    virtual void setCommandEnabled(JudgementCommand command, bool enabled) = 0;
    // The modal judgement dialog; false for Cancel.
    virtual bool showJudgementDialog(JudgementDialogModel& model) = 0;
};

class Judgements {
  public:
    // Registers the handlers of "JX" and "JO"; one component per client.
    Judgements(Client& client, Dialogs& dialogs, Shell& shell);
    Judgements(const Judgements&) = delete;
    Judgements& operator=(const Judgements&) = delete;

    // The page (null: nothing shown); it must outlive the component or be detached first.
    void attach(JudgementPagePort* port);

    JudgementTable& table() { return table_; }
    const JudgementTable& table() const { return table_; }
    bool commandEnabled(JudgementCommand command) const {
        return enabled_[static_cast<std::size_t>(command)];
    }

    // The menu "裁決記錄": on line only. A user who may give verdicts, or one who has no list yet,
    // asks the server for it ("JXP"; the answer shows the page); anybody else sees the page.
    void openPage();
    // The page's close button: the page goes and the lobby comes to the front.
    void closePage();
    // A button for the selected row. A command the user or the row does not allow plays
    // "error.wav" and sends nothing; otherwise the dialog asks the result, the user confirms it
    // and it goes to the server.
    void run(JudgementCommand command);

  private:
    void processJX(std::string_view frame);
    void processJO(std::string_view frame);
    void setEnabled(JudgementCommand command, bool enabled);
    // The local user's name as the rows show it.
    std::u16string myName() const;
    void refuse();

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    const TextTable& texts_;
    JudgementPagePort* port_ = nullptr;
    JudgementTable table_;
    std::array<bool, 3> enabled_{};
};

}  // namespace veld
