// The judgement dialog: "黑勝" or "白勝", each with the points it wins by (at most three digits,
// followed by "目半"), "OK" and "Cancel". Its caption names the command: "Judgment", "Objection"
// or "判決".
#pragma once

#include <QDialog>

#include "play/judgements.h"

class QLineEdit;
class QRadioButton;

namespace veld::desktop {

class JudgementDialog final : public QDialog {
    Q_OBJECT
  public:
    // Shows the model; OK leaves the user's choice in it.
    explicit JudgementDialog(JudgementDialogModel& model, QWidget* parent = nullptr);

    QRadioButton* blackButton() const { return black_; }
    QRadioButton* whiteButton() const { return white_; }
    QLineEdit* blackPoints() const { return blackPoints_; }
    QLineEdit* whitePoints() const { return whitePoints_; }

    void accept() override;

  private:
    JudgementDialogModel& model_;
    QRadioButton* black_;
    QRadioButton* white_;
    QLineEdit* blackPoints_;
    QLineEdit* whitePoints_;
};

}  // namespace veld::desktop
