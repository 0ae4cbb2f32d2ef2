// The Qt side of logging in: the login dialog's keys, Qt's own dialogs in the interface's
// language, and the connection that still delivers what was sent last when it is closed as the
// program ends.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHostAddress>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

#include "desktop/app/automation.h"
#include "desktop/app/login_dialog.h"
#include "desktop/app/qt_net.h"
#include "protocol/frame.h"

namespace veld::desktop {
namespace {

constexpr int kWaitMs = 10000;

// Enter in the name moves on to the password; Enter anywhere else in the dialog is OK.
TEST(LoginDialogKeys, EnterInTheNameMovesOnAndEnterElsewhereIsOk) {
    const auto places = [](LoginDialog& d) -> std::vector<QWidget*> {
        std::vector<QWidget*> widgets{d.passwordEdit(), d.rememberBox()};
        for (QPushButton* button : d.findChildren<QPushButton*>()) widgets.push_back(button);
        return widgets;
    };
    const std::size_t count = [&] {
        LoginDialog d;
        return places(d).size();
    }();
    ASSERT_EQ(count, 4u);  // password, "保存", "確定", "取消"
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        LoginDialog dialog;
        dialog.load({u"alice", u"secret", true});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.nameEdit()->setFocus();
        QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.focusWidget(), dialog.passwordEdit());
        EXPECT_TRUE(dialog.isVisible());

        QWidget* place = places(dialog)[i];
        place->setFocus();
        QTest::keyClick(place, i % 2 ? Qt::Key_Enter : Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Qt's own dialogs and buttons speak the interface's language.
TEST(QtTranslations, QtsOwnDialogsAreInTraditionalChinese) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Veld"), QStringLiteral("?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QMessageBox::Save)->text(), QStringLiteral("儲存"));
    QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    // The open dialog of the study room, as Qt draws it.
    QFileDialog files(nullptr, QStringLiteral("開舊"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    const auto* fileButtons = files.findChild<QDialogButtonBox*>();
    ASSERT_NE(fileButtons, nullptr);
    EXPECT_EQ(fileButtons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(fileButtons->button(QDialogButtonBox::Open)->text(), QStringLiteral("開啟(&O)"));
    const auto* nameLabel = files.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(nameLabel, nullptr);
    EXPECT_EQ(nameLabel->text(), QStringLiteral("檔名(&N)："));
}

// At closing the friend and blocked lists are sent and the links closed; the program then ends
// at once. Every byte sent before the close reaches the server all the same.
TEST(QtNetClose, WhatWasSentLastArrivesWhenTheProgramEndsRightAfter) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    auto net = std::make_unique<QtNet>();
    net->open(Link::Community, "127.0.0.1", server.serverPort());
    ASSERT_TRUE(
        waitFor([&] { return net->isConnected(Link::Community) && server.hasPendingConnections(); },
                kWaitMs));
    QTcpSocket* peer = server.nextPendingConnection();

    // The two largest frames there are: lists as long as a message can be.
    const std::string lists = packFrame("QFS" + std::string(kMaxMessageBytes - 3, 'f')) +
                              packFrame("QXS" + std::string(kMaxMessageBytes - 3, 'x'));
    net->send(Link::Community, lists);
    net->close(Link::Community);
    net.reset();

    QByteArray received;
    ASSERT_TRUE(waitFor(
        [&] {
            received += peer->readAll();
            return peer->state() == QAbstractSocket::UnconnectedState &&
                   peer->bytesAvailable() == 0;
        },
        kWaitMs));
    EXPECT_EQ(received.size(), static_cast<qsizetype>(lists.size()));
    EXPECT_TRUE(received.toStdString() == lists);
}

}  // namespace
}  // namespace veld::desktop
