/*
 * Registers handlers for server notices that need no state of their own. "SB" shows text in an
 * information dialog, "YB" shows it and then ends the shell, "T4" shows a fixed warning. "AA" and
 * "CC" replace the activity page's log with the frame text, and "QQ" gets an empty handler.
 */
#include "client/system_notices.h"

#include "protocol/codepage.h"
#include "protocol/language.h"
#include "protocol/text_ids.h"

namespace veld {

namespace {
// Fields start after the length prefix and the code.
std::string_view fieldsOf(std::string_view frame) {
    // A frame shorter than four characters makes substr throw std::out_of_range.
    return frame.substr(4);
}
}  // namespace

void SystemNotices::registerHandlers(Dispatcher& dispatcher) {
    dispatcher.add("SB", [this](std::string_view frame, Link) { showNotice(frame); });
    dispatcher.add("YB", [this](std::string_view frame, Link) {
        showNotice(frame);
        // The notice is shown before the shell ends.
        shell_.terminate();
    });
    dispatcher.add("T4", [this](std::string_view, Link) {
        dialogs_.showWarning(texts_.uiText(text::kUnderMaintenance));
    });
    dispatcher.add("AA", [this](std::string_view frame, Link) { showActivity(frame); });
    dispatcher.add("CC", [this](std::string_view frame, Link) { showActivity(frame); });
    // The empty handler takes "QQ" frames and does nothing with them.
    dispatcher.add("QQ", [](std::string_view, Link) {});
}

void SystemNotices::showNotice(std::string_view frame) {
    dialogs_.showInformation(transtows(fieldsOf(frame)));
}

void SystemNotices::showActivity(std::string_view frame) {
    shell_.showPage(Page::OnLineActivity);
    // The log is cleared first, so each report replaces the one before.
    shell_.clearActivityLog();
    shell_.appendActivityLine(big5ToWide(fieldsOf(frame), &dialogs_));
}

}  // namespace veld
