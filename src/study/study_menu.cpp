#include "study/study_menu.h"

#include <string>

#include "go/window/go_browser.h"
#include "ports/ports.h"
#include "protocol/text_ids.h"
#include "protocol/text_table.h"

namespace veld {

namespace {

// The steps of judging a position: the rows from text::kCountingExplanationFirst (353,
// "請依照以下步驟判斷棋局結果") to text::kCountingExplanationLast (359), one a line.
std::u16string countingExplanation(const TextTable& texts) {
    std::u16string text;
    for (int row = text::kCountingExplanationFirst; row <= text::kCountingExplanationLast; ++row) {
        if (!text.empty()) text += u"\r\n";
        text += texts.uiText(row);
    }
    return text;
}

}  // namespace

std::u16string_view studyMenuCaption(StudyMenuItem item) {
    switch (item) {
        case StudyMenuItem::ExplainCounting:
            return u"預判輸贏說明";
        case StudyMenuItem::MarkDead:
            return u"提子";
        case StudyMenuItem::UndoLastDead:
            return u"復原";
        case StudyMenuItem::Count:
            return u"點空";
        case StudyMenuItem::UndoAllDead:
            return u"回復原形";
        case StudyMenuItem::Rotate:
            return u"旋轉90度";
    }
    return {};
}

void runStudyMenuItem(GoBrowser& window, StudyMenuItem item, Dialogs& boxes) {
    switch (item) {
        case StudyMenuItem::ExplainCounting:
            boxes.showInformation(countingExplanation(window.texts()));
            break;
        case StudyMenuItem::MarkDead:
            window.online.phase = Phase::MarkingDead;
            break;
        case StudyMenuItem::UndoLastDead:
            window.undoLastDead();
            break;
        case StudyMenuItem::Count: {
            // A box rather than the text pane: what the pane receives becomes part of the
            // current node's comment, and a count is no part of the record.
            window.clearCountMarks();
            const std::u16string result = window.countScore();
            window.online.phase = Phase::None;
            boxes.showInformation(result);
            break;
        }
        case StudyMenuItem::UndoAllDead:
            window.undoAllDead();
            window.online.phase = Phase::None;
            break;
        case StudyMenuItem::Rotate:
            window.undoAllDead();
            window.online.phase = Phase::None;
            window.rotateRecord();
            break;
    }
}

}  // namespace veld
