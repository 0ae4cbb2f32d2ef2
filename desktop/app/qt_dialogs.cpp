/*
 * Implements the core's Dialogs on Qt. Plain boxes go through one helper that captions them with
 * the application name and sets fixed button texts. The login and password dialogs are loaded from
 * their models, run modally and stored back. The invitation dialogs are handed their models
 * directly.
 */
#include "desktop/app/qt_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "desktop/app/login_dialog.h"
#include "desktop/app/text.h"
#include "desktop/play/invite_game_dialog.h"
#include "desktop/play/received_invitation_dialog.h"

namespace veld::desktop {

namespace {

// The application's title is the caption of every box.
int box(QWidget* parent, QMessageBox::Icon icon, std::u16string_view text,
        QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QApplication::applicationName(), qs(text), buttons, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    // button() gives null for a button not in the set, so each text is changed only where that
    // button exists.
    if (auto* yes = box.button(QMessageBox::Yes)) yes->setText(QStringLiteral("是"));
    if (auto* no = box.button(QMessageBox::No)) no->setText(QStringLiteral("否"));
    if (auto* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("確定"));
    return box.exec();
}

}  // namespace

void QtDialogs::showWarning(std::u16string_view text) {
    // Only one button is offered, so the result of exec is not looked at.
    box(parent_, QMessageBox::Warning, text, QMessageBox::Yes);
}

void QtDialogs::showInformation(std::u16string_view text) {
    box(parent_, QMessageBox::Information, text, QMessageBox::Yes);
}

bool QtDialogs::confirm(std::u16string_view text) {
    // True only when Yes was chosen; any other way of closing the box gives false.
    return box(parent_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QtDialogs::showMessage(std::u16string_view text) {
    box(parent_, QMessageBox::NoIcon, text, QMessageBox::Ok);
}

bool QtDialogs::showLogin(LoginDialogModel& model) {
    // Centred on the screen, not on the window.
    LoginDialog dialog(nullptr);
    dialog.load(model);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The model is written back only on acceptance; a cancelled dialog returns false before this.
    dialog.store(model);
    return true;
}

bool QtDialogs::showPasswordChange(PasswordDialogModel& model) {
    PasswordDialog dialog(parent_);
    dialog.load(model);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.store(model);
    return true;
}

bool QtDialogs::showInvitation(InviteGameDialogModel& model) {
    // The dialog gets the model in its constructor and no store step follows; only acceptance is
    // reported.
    InviteGameDialog dialog(model, parent_);
    return dialog.exec() == QDialog::Accepted;
}

InvitationAnswer QtDialogs::showReceivedInvitation(ReceivedInvitationModel& model) {
    ReceivedInvitationDialog dialog(model, parent_);
    return dialog.run();
}

}  // namespace veld::desktop
