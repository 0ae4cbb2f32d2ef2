/*
 * Builds the login and password-change dialogs, which copy their fields to and from their models
 * through load and store. Both dialogs take their length limits from LoginDialogModel, mask
 * passwords and share the same relabelled OK and Cancel buttons. The login dialog stays on top and
 * handles Enter itself: in the name field Enter moves to the password, and anywhere else it
 * accepts.
 */
#include "desktop/app/login_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/app/text.h"

namespace veld::desktop {

namespace {

QLineEdit* maskedEdit(QWidget* parent, int maxChars) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(maxChars);
    return edit;
}

// The buttons' accepted and rejected signals are wired to the dialog's accept and reject, so the
// dialog's result tells which button closed it.
QDialogButtonBox* okCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("確定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

LoginDialog::LoginDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      name_(new QLineEdit(this)),
      password_(maskedEdit(this, LoginDialogModel::kMaxPasswordChars)),
      remember_(new QCheckBox(QStringLiteral("保存"), this)) {
    setWindowTitle(QStringLiteral("登入"));
    setObjectName(QStringLiteral("loginDialog"));
    name_->setMaxLength(LoginDialogModel::kMaxNameChars);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("暱名"), name_);
    form->addRow(QStringLiteral("密碼"), password_);
    form->addRow(QString(), remember_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = okCancel(this);
    layout->addWidget(buttons);
    // Enter is the dialog's own (keyPressEvent): no button takes it for itself.
    for (QAbstractButton* button : buttons->buttons()) {
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    }
}

void LoginDialog::keyPressEvent(QKeyEvent* event) {
    // Other keys go to QDialog as usual, so Escape still rejects.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (focusWidget() == name_)
        password_->setFocus(Qt::OtherFocusReason);
    else
        accept();
}

// Focus goes to the name when it is empty and to the password otherwise, so a remembered name
// needs only the password typed.
void LoginDialog::load(const LoginDialogModel& model) {
    name_->setText(qs(model.name));
    password_->setText(qs(model.password));
    remember_->setChecked(model.remember);
    (model.name.empty() ? name_ : password_)->setFocus(Qt::OtherFocusReason);
}

// Copies all three fields whatever the dialog's outcome, without checking that they are filled.
void LoginDialog::store(LoginDialogModel& model) const {
    model.name = u16(name_->text());
    model.password = u16(password_->text());
    model.remember = remember_->isChecked();
}

// This dialog has no Enter handling of its own, so its buttons keep QDialog's default key
// behaviour.
PasswordDialog::PasswordDialog(QWidget* parent)
    : QDialog(parent),
      old_(maskedEdit(this, LoginDialogModel::kMaxPasswordChars)),
      new_(maskedEdit(this, LoginDialogModel::kMaxPasswordChars)),
      again_(maskedEdit(this, LoginDialogModel::kMaxPasswordChars)) {
    setWindowTitle(QStringLiteral("改變密碼"));
    setObjectName(QStringLiteral("passwordDialog"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("舊密碼"), old_);
    form->addRow(QStringLiteral("新密碼"), new_);
    form->addRow(QStringLiteral("確認新密碼"), again_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

void PasswordDialog::load(const PasswordDialogModel& model) {
    old_->setText(qs(model.oldPassword));
    new_->setText(qs(model.newPassword));
    again_->setText(qs(model.newPasswordAgain));
}

// Both new-password fields are copied as typed and are not compared here.
void PasswordDialog::store(PasswordDialogModel& model) const {
    model.oldPassword = u16(old_->text());
    model.newPassword = u16(new_->text());
    model.newPasswordAgain = u16(again_->text());
}

}  // namespace veld::desktop
