// "對局邀請": the terms a player proposes to another — colour, main time, byo-yomi, komi,
// handicap, board size, game type, public — over a background that tells whether the game would
// be rated. Stays on top. The controls follow the model, whose rules tie them together.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>

#include "play/invitation_dialogs.h"

namespace veld::desktop {

class InviteGameDialog final : public QDialog {
    Q_OBJECT
  public:
    // Shows the model; OK leaves what the user chose in it.
    explicit InviteGameDialog(InviteGameDialogModel& model, QWidget* parent = nullptr);

    QLabel* opponentLabel() const { return opponent_; }
    QRadioButton* blackButton() const { return black_; }
    QRadioButton* whiteButton() const { return white_; }
    QComboBox* hoursBox() const { return hours_; }
    QComboBox* minutesBox() const { return minutes_; }
    QComboBox* periodLengthBox() const { return periodLength_; }
    QComboBox* periodCountBox() const { return periodCount_; }
    QComboBox* komiBox() const { return komi_; }
    QComboBox* handicapBox() const { return handicap_; }
    QComboBox* sizeBox() const { return size_; }
    QComboBox* gameTypeBox() const { return gameType_; }
    QCheckBox* publicBox() const { return public_; }

    void accept() override;

  private:
    // The controls show the model; a control already showing its value is left alone (the
    // cursor of a text being typed stays where it is).
    void load();
    void store();

    InviteGameDialogModel& model_;
    QLabel* opponent_;
    QRadioButton* black_;
    QRadioButton* white_;
    QComboBox* hours_;
    QComboBox* minutes_;
    QComboBox* periodLength_;
    QComboBox* periodCount_;
    QComboBox* komi_;
    QComboBox* handicap_;
    QComboBox* size_;
    QComboBox* gameType_;
    QCheckBox* public_;
};

}  // namespace veld::desktop
