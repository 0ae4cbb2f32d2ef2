/*
 * Helpers that drive the desktop interface from code, for tests. waitFor runs the event loop until
 * a condition holds or time runs out. Each answerNext… call arms a polling timer that waits for
 * the next modal dialog of one type, fills it and closes it, then returns at once. The arming must
 * come before the call that opens the dialog, because the dialog's exec blocks and the timer fires
 * inside that dialog's own event loop. If no such dialog appears in time, the timer stops and the
 * action never runs.
 */
#include "desktop/app/automation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "desktop/app/login_dialog.h"

namespace veld::desktop {

namespace {

constexpr int kPollMs = 10;

// Polls for a modal widget of type T and hands it to `act`.
template <typename T>
void whenModal(std::function<void(T*)> act, int timeoutMs) {
    // Both the timer and the clock live on the heap because the lambda outlives this call; each
    // exit path stops the timer and frees both.
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, act, timeoutMs] {
        // qobject_cast yields null for a modal of another type, so that dialog is ignored and
        // polling goes on.
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
            widget && widget->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            // The timer stops before act, so act runs at most once even if it spins the event
            // loop.
            act(widget);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start(kPollMs);
}

}  // namespace

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // Each round processes events for up to kPollMs, then sleeps 1 ms; it returns true as soon as
    // done holds.
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, kPollMs);
        QThread::msleep(1);
    }
    return true;
}

void whenLoginDialog(std::function<void(LoginDialog*)> act, int timeoutMs) {
    whenModal<LoginDialog>(std::move(act), timeoutMs);
}

void answerNextLogin(const QString& name, const QString& password, bool accept, int timeoutMs) {
    whenModal<LoginDialog>(
        [name, password, accept](LoginDialog* dialog) {
            dialog->nameEdit()->setText(name);
            dialog->passwordEdit()->setText(password);
            accept ? dialog->accept() : dialog->reject();
        },
        timeoutMs);
}

void answerNextBox(bool yes, QString* text, int timeoutMs) {
    whenModal<QMessageBox>(
        [yes, text](QMessageBox* box) {
            if (text) *text = box->text();
            QAbstractButton* button = nullptr;
            // The last matching button wins. Yes matches YesRole or AcceptRole and no matches only
            // NoRole; with no match the box is rejected.
            for (QAbstractButton* b : box->buttons()) {
                const auto role = box->buttonRole(b);
                if ((yes && (role == QMessageBox::YesRole || role == QMessageBox::AcceptRole)) ||
                    (!yes && role == QMessageBox::NoRole))
                    button = b;
            }
            if (button) {
                button->click();
            } else {
                box->reject();
            }
        },
        timeoutMs);
}

void answerNextInput(const QString& text, bool accept, QString* caption, int timeoutMs) {
    whenModal<QInputDialog>(
        [text, accept, caption](QInputDialog* box) {
            if (caption) *caption = box->windowTitle();
            // The text is set even when the dialog is then rejected.
            box->setTextValue(text);
            if (accept) {
                box->accept();
            } else {
                box->reject();
            }
        },
        timeoutMs);
}

void answerNextFileDialog(const QStringList& files, int timeoutMs) {
    whenModal<QFileDialog>(
        [files](QFileDialog* dialog) {
            // An empty list cancels the dialog.
            if (files.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(QFileInfo(files.first()).absolutePath());
            QStringList names;
            for (const QString& file : files) names << QFileInfo(file).fileName();
            // One name is typed bare; several are quoted and joined, as in "a.sgf" "b.sgf".
            const QString typed = names.size() == 1
                                      ? names.first()
                                      : QStringLiteral("\"") + names.join(QStringLiteral("\" \"")) +
                                            QStringLiteral("\"");
            // Typed into the name box as a person would: selectFile leaves the box alone while it
            // has the focus.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                edit->setText(typed);
            } else {
                // Without the name box, selectFile is the only way to pass the names.
                dialog->selectFile(typed);
            }
            // accept() is protected in the file dialog; through its base it still runs the file
            // dialog's own.
            static_cast<QDialog*>(dialog)->accept();
        },
        timeoutMs);
}

}  // namespace veld::desktop
