// What the player-information component needs from the desktop: the information dialog, the
// marks page and the editor page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

// The information dialog: a caption and a read-only memo of lines. The caption stays from one
// showing to the next until a report sets another.
struct InfoReportModel {
    std::u16string caption = u"Infomation";
    std::vector<std::u16string> lines;

    // The memo as one text, lines ending CR LF (the last one too).
    std::u16string text() const;
};

class InfoReportDialog {
  public:
    virtual ~InfoReportDialog() = default;
    // Modal: returns when the user has closed it. Socket events may arrive meanwhile.
    virtual void showReport(const InfoReportModel& model) = 0;
};

// One row of the marks list.
struct MarkRow {
    std::u16string number;  // "編號": the record number, ten digits
    std::u16string move;    // "手數": the move number, three digits
    std::u16string kind;    // "分類": the text of the mark kind
    int image = 0;          // the kind's index

    bool operator==(const MarkRow&) const = default;
};

// Background colours of the marks list, 0x00BBGGRR: the user's own marks and another player's.
inline constexpr std::uint32_t kOwnMarksColour = 0xCEFFFF;
inline constexpr std::uint32_t kOtherMarksColour = 0xEBFFD7;

// The marks page "打譜記錄": the list over the rows the core keeps, and its status bar.
class MarksPagePort {
  public:
    virtual ~MarksPagePort() = default;
    // Every row may have changed: the view reads them again and selects none.
    virtual void rowsReset() = 0;
    virtual void rowInserted(int row) = 0;
    virtual void rowRemoved(int row) = 0;
    virtual void setBackground(std::uint32_t colour) = 0;
    // Panel 0 of the page's status bar.
    virtual void setStatus(std::u16string_view text) = 0;
};

// What the editor page "編輯" holds now, by its hint.
enum class EditorContent {
    Introduction,  // "selfintro": the own introduction
    PhraseList,    // the phrase list of the chat inputs
    NameList,      // the game-title or the player-name list
    Other,         // nothing yet, or anything else
};

// The editor page as the introduction uses it.
class IntroductionEditor {
  public:
    virtual ~IntroductionEditor() = default;
    virtual EditorContent content() const = 0;
    // The page edits the introduction from now on, keeping its text.
    virtual void markIntroduction() = 0;
    // The introduction's text, not modified.
    virtual void editIntroduction(std::u16string_view text) = 0;
    // The phrase list of the chat inputs, not modified.
    virtual void editPhraseList() = 0;
    // The page visible and in front.
    virtual void showPage() = 0;
};

}  // namespace veld
