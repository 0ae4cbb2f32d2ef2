// The call/broadcast dialog, the report dialog "Notification" and the colour dialog of talking,
// on Qt. The dialogs show the core's models and write the user's changes back.
#pragma once

#include <QDialog>
#include <QPointer>

#include "talk/talk_ports.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace veld::desktop {

// Caption, addressee box, memo, and "拒絕往來"/"清除"/"取消"/"送出". Stays on top.
class CallDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit CallDialog(CallDialogModel& model, QWidget* parent = nullptr);

    // The answer once the dialog was left; the model then holds the boxes' texts.
    CallAnswer answer() const { return answer_; }

    QComboBox* addresseeBox() const { return addressee_; }
    QPlainTextEdit* memo() const { return memo_; }
    QPushButton* refuseButton() const { return refuse_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* sendButton() const { return send_; }

  private:
    void finish(CallAnswer answer);

    CallDialogModel& model_;
    CallAnswer answer_ = CallAnswer::Cancel;
    QComboBox* addressee_;
    QPlainTextEdit* memo_;
    QPushButton* refuse_;
    QPushButton* clear_;
    QPushButton* cancel_;
    QPushButton* send_;
};

// "Notification": the name box and the 14 reasons.
class ReportDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit ReportDialog(ReportDialogModel& model, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return name_; }
    QButtonGroup* reasons() const { return reasons_; }

  private:
    ReportDialogModel& model_;
    QLineEdit* name_;
    QButtonGroup* reasons_;
};

class QtTalkDialogs final : public TalkDialogs {
  public:
    // The dialogs are centred on `parent` (the main window).
    explicit QtTalkDialogs(QWidget* parent) : parent_(parent) {}

    CallAnswer showCall(CallDialogModel& model) override;
    bool showReport(ReportDialogModel& model) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t current) override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace veld::desktop
