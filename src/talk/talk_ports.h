// What talking needs from the desktop: the private chat panel of the lobby, the call and report
// dialogs with their models, the colour dialog, and the lobby's bulletin pane.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

// The private chat panel at the top of the lobby's player list: a read-only pane of lines, each
// in its sender's colour, an input with the phrase list and the button "結束聊天".
class ChatPanel {
  public:
    virtual ~ChatPanel() = default;
    virtual bool isShown() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void clearPane() = 0;
    // One line in the colour (0x00BBGGRR). The pane takes the focus while it appends when the
    // input is empty, and gives it back to the input.
    virtual void appendLine(std::uint32_t colour, std::u16string_view line) = 0;
    virtual void focusInput() = 0;
    virtual void clearInput() = 0;
};

// The call/broadcast dialog: the addressee box with the earlier addressees, the memo and the
// buttons "拒絕往來", "清除", "取消" and "送出".
struct CallDialogModel {
    std::u16string caption = u"Brocast";
    // The addressee box's list and its text.
    std::vector<std::u16string> addressees;
    std::u16string addressee;
    std::u16string memo;
    // "拒絕往來": off for an outgoing call, on when the dialog answers a call.
    bool refuseEnabled = false;

    // "清除": the memo is emptied; the dialog stays open.
    void clearMemo() { memo.clear(); }
    // The name joins the list unless it is there already, and goes into the box.
    void address(std::u16string name);
};

// How the call dialog was left.
enum class CallAnswer {
    Send,    // "送出"
    Refuse,  // "拒絕往來"
    Cancel,  // "取消", or the window closed
};

// The report dialog "Notification": the name box and the reasons as radio buttons.
struct ReportDialogModel {
    static constexpr int kReasonCount = 14;
    // The reasons in the order of their buttons.
    static const std::array<std::u16string_view, kReasonCount> kReasons;
    // "通報干擾" at start; the choice stays from one report to the next.
    static constexpr int kDefaultReason = kReasonCount - 1;

    std::u16string name;
    int reason = kDefaultReason;

    std::u16string_view reasonText() const;
};

class TalkDialogs {
  public:
    virtual ~TalkDialogs() = default;
    // Modal; the user's changes stay in the model.
    virtual CallAnswer showCall(CallDialogModel& model) = 0;
    // Modal; false for "取消".
    virtual bool showReport(ReportDialogModel& model) = 0;
    // The colour dialog, opened on `current` (0x00BBGGRR); nullopt when cancelled.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t current) = 0;
};

// The bulletin pane in the lobby's right-hand side: a caption line above either a web page or a
// notice of text.
class BulletinPane {
  public:
    virtual ~BulletinPane() = default;
    // The pane `height` pixels high shows the page at the address under the caption.
    virtual void showWebPage(int height, std::string_view address, std::u16string_view caption) = 0;
    // The notice's text under the caption. A pane that showed a web page becomes
    // kNoticeHeight pixels high.
    static constexpr int kNoticeHeight = 300;
    virtual void showNotice(std::u16string_view caption, std::u16string_view text) = 0;
};

// The page "廣播管理": its boxes and list follow the model (BroadcastAdmin), which tells it here.
class BroadcastAdminView {
  public:
    virtual ~BroadcastAdminView() = default;
    // The list of stored bulletins changed.
    virtual void rowsChanged() = 0;
    // The model changed the boxes' texts.
    virtual void boxesChanged() = 0;
    // The preview shows the web address.
    virtual void preview(std::string_view address) = 0;
};

}  // namespace veld
