// The received invitation: the proposer's terms in a one-column list under the caption of the
// kind of game, and the answers "接受", "拒絕", "拒絕往來", "修改". Stays on top and closes itself
// when the model's countdown runs out.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "play/invitation_dialogs.h"
#include "ports/ports.h"

namespace veld::desktop {

class ReceivedInvitationDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit ReceivedInvitationDialog(ReceivedInvitationModel& model, QWidget* parent = nullptr);

    // Shows the dialog modally and starts the countdown; how it was left.
    InvitationAnswer run();

    QTableWidget* list() const { return list_; }
    QPushButton* button(InvitationAnswer answer) const;
    // The one-second timer fired: a countdown that has run out closes the dialog.
    void secondPassed();

  private:
    ReceivedInvitationModel& model_;
    QTableWidget* list_;
    QTimer* timer_;
    InvitationAnswer answer_ = InvitationAnswer::Closed;
    std::vector<std::pair<InvitationAnswer, QPushButton*>> buttons_;
};

}  // namespace veld::desktop
