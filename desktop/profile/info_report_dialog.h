// The information dialog: a caption and a read-only memo with a vertical scroll bar, whose
// pop-up item "字型" sets the memo's font. Shown modally by the core's reports.
#pragma once

#include <QDialog>

#include "profile/profile_ports.h"

class QPlainTextEdit;

namespace veld::desktop {

class InfoReportDialog final : public QDialog, public veld::InfoReportDialog {
    Q_OBJECT
  public:
    explicit InfoReportDialog(QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memo_; }
    // Fills the dialog from the model without showing it.
    void fill(const InfoReportModel& model);

    // --- veld::InfoReportDialog ---
    void showReport(const InfoReportModel& model) override;

  private:
    void chooseFont();

    QPlainTextEdit* memo_;
};

}  // namespace veld::desktop
