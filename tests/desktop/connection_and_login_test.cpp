// The Qt side of logging in: the login dialog's keys and its refusals as a user meets them, the
// saved password kept in the secret store, Qt's own dialogs in the interface's language, and the
// connection that still delivers what was sent last when it is closed as the program ends.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "client/client.h"
#include "client/program_folder.h"
#include "client/session_settings.h"
#include "desktop/app/automation.h"
#include "desktop/app/login_dialog.h"
#include "desktop/app/main_window.h"
#include "desktop/app/program_location.h"
#include "desktop/app/qt_net.h"
#include "desktop/app/qt_settings.h"
#include "desktop/app/secret_settings.h"
#include "fakes/fake_ports.h"
#include "local_server.h"
#include "protocol/frame.h"

namespace veld::desktop {
namespace {

using namespace std::chrono_literals;
constexpr int kWaitMs = 10000;

// A secret store in memory; `available` false answers every call as a machine without one.
class FakeSecretStore final : public SecretStore {
  public:
    Secret read(std::string_view key) override {
        if (!available) return {Status::Unavailable, {}};
        const auto found = kept.find(key);
        if (found == kept.end()) return {Status::NotFound, {}};
        return {Status::Done, found->second};
    }
    Status write(std::string_view key, std::string_view value) override {
        if (!available) return Status::Unavailable;
        kept[std::string(key)] = value;
        return Status::Done;
    }
    Status erase(std::string_view key) override {
        if (!available) return Status::Unavailable;
        const auto found = kept.find(key);
        if (found == kept.end()) return Status::NotFound;
        kept.erase(found);
        return Status::Done;
    }

    bool available = true;
    std::map<std::string, std::string, std::less<>> kept;
};

QString statusPanel(const MainWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("statusPanel4"))->text();
}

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

// Each refusal of the login dialog's input shows its warning and brings the dialog back with what
// was typed: a one-letter name, then a one-letter password, then the login that works. The wait
// for the login reply, told in the status bar, ends with it, and the password asked to be saved
// went to the secret store.
TEST(LoginWalkThrough, EveryRefusalBringsTheDialogBackAndACorrectLoginWorks) {
    QTemporaryDir folder;
    std::string error;
    ASSERT_TRUE(seedProgramFolder(installedDefaults(), folder.path().toStdString(), error))
        << error;
    LocalServer server;
    ASSERT_TRUE(server.start(error)) << error;
    SessionSettings stored;
    stored.writeString("comhost", "127.0.0.1");
    stored.writeString("comport", std::to_string(server.communityPort()));
    FakeSecretStore secrets;
    testing::FakeDialogs notices;
    SecretKeepingSettings settings(stored, secrets, notices);
    MainWindow window(folder.path().toStdString(), settings);
    window.resize(1200, 800);

    struct Attempt {
        QString name, password, warning;
    };
    const Attempt attempts[] = {
        {QStringLiteral("a"), QStringLiteral("secret1"), QStringLiteral("暱名最少2個字")},
        {QStringLiteral("alice"), QStringLiteral("x"), QStringLiteral("密碼至少2個字最多10個字")},
        {QStringLiteral("alice"), QStringLiteral("secret1"), QString()},
    };
    QStringList shownNames, shownPasswords;
    QString warnings[std::size(attempts)];
    // Typed as a person would: the name, Enter, the password, "保存", Enter.
    std::function<void(std::size_t)> answer = [&](std::size_t i) {
        whenLoginDialog([&, i](LoginDialog* dialog) {
            shownNames << dialog->nameEdit()->text();
            shownPasswords << dialog->passwordEdit()->text();
            dialog->nameEdit()->clear();
            dialog->passwordEdit()->clear();
            dialog->nameEdit()->setFocus();
            QTest::keyClicks(dialog->nameEdit(), attempts[i].name);
            QTest::keyClick(dialog->nameEdit(), Qt::Key_Return);
            QTest::keyClicks(dialog->passwordEdit(), attempts[i].password);
            dialog->rememberBox()->setChecked(true);
            if (!attempts[i].warning.isEmpty()) answerNextBox(true, &warnings[i]);
            QTest::keyClick(dialog->passwordEdit(), Qt::Key_Return);
            if (i + 1 < std::size(attempts)) answer(i + 1);
        });
    };
    answer(0);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.serverList()->count() == 1; }, kWaitMs));
    for (std::size_t i = 0; i < std::size(attempts); ++i)
        EXPECT_EQ(warnings[i], attempts[i].warning) << i;
    EXPECT_EQ(shownNames, (QStringList{QString(), QStringLiteral("a"), QStringLiteral("alice")}));
    EXPECT_EQ(shownPasswords,
              (QStringList{QString(), QStringLiteral("secret1"), QStringLiteral("x")}));
    EXPECT_EQ(window.client().myRecord().name, "alice");
    EXPECT_TRUE(statusPanel(window).isEmpty());
    EXPECT_FALSE(window.terminated());

    ASSERT_TRUE(waitFor([&] { return window.client().login().loginComplete(); }, kWaitMs));
    EXPECT_EQ(stored.readString("password"), SecretKeepingSettings::kMarker);
    EXPECT_EQ(secrets.kept["password"], "secret1");
    EXPECT_TRUE(notices.boxes.empty());
}

// The core's login through the settings of the desktop: a client on fakes, with the settings
// file itself.
struct SavedPasswordTest : ::testing::Test {
    testing::FakeNet net;
    testing::FakeDialogs dialogs;
    testing::FakeShell shell;
    QtSettingsStore file;
    FakeSecretStore secrets;
    SecretKeepingSettings settings{file, secrets, dialogs};
    Client client{net, dialogs, shell, settings};

    void SetUp() override { file.writeString("password", ""); }

    void logIn(std::u16string password, bool remember) {
        dialogs.loginAnswers.push_back(LoginDialogModel{u"alice", std::move(password), remember});
        client.login().logintocom();
        // A temporary account: no list requests follow the reply.
        client.onData(Link::Community, packFrame("PX0W"));
    }
    static QByteArray fileBytes() {
        QFile conf(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Veld"))
                       .fileName());
        return conf.open(QIODevice::ReadOnly) ? conf.readAll() : QByteArray();
    }
    std::vector<std::u16string> warnings() const {
        std::vector<std::u16string> texts;
        for (const auto& box : dialogs.boxes)
            if (box.kind == testing::FakeDialogs::Kind::Warning) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(SavedPasswordTest, TheSavedPasswordIsInTheSecretStoreAndNeverInTheSettingsFile) {
    logIn(u"Pw4ever", true);
    EXPECT_EQ(secrets.kept["password"], "Pw4ever");
    EXPECT_EQ(file.readString("password"), SecretKeepingSettings::kMarker);
    EXPECT_FALSE(fileBytes().isEmpty());
    EXPECT_FALSE(fileBytes().contains("Pw4ever"));

    // The next login dialog shows it, "保存" ticked; unticked, it leaves the secret store.
    logIn(u"Pw4ever", false);
    ASSERT_EQ(dialogs.loginShown.size(), 2u);
    EXPECT_EQ(dialogs.loginShown[1].password, u"Pw4ever");
    EXPECT_TRUE(dialogs.loginShown[1].remember);
    EXPECT_TRUE(secrets.kept.empty());
    EXPECT_EQ(file.readString("password"), "");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SavedPasswordTest, WithoutASecretStoreThePasswordIsNotSavedAndTheUserIsToldOnce) {
    secrets.available = false;
    logIn(u"Pw4ever", true);
    logIn(u"Pw4ever", true);
    EXPECT_EQ(warnings(), std::vector{std::u16string(SecretKeepingSettings::kUnavailableText)});
    EXPECT_EQ(file.readString("password"), "");
    EXPECT_FALSE(fileBytes().contains("Pw4ever"));
    EXPECT_EQ(file.readString("username"), "alice");
}

// A password saved in plain text before moves into the secret store at start-up and leaves the
// settings; without a secret store it leaves them all the same, and the user is told.
TEST(PlainPasswordMove, PlainTextLeavesTheSettings) {
    struct Case {
        const char* what;
        std::string stored;
        bool available;
        std::string storedAfter, keptAfter;
        bool told;
    };
    const std::string marker(SecretKeepingSettings::kMarker);
    const Case cases[] = {
        {"plain text moves", "old pw", true, marker, "old pw", false},
        {"plain text without a store", "old pw", false, "", "", true},
        {"already moved", marker, true, marker, "kept", false},
        {"nothing saved", "", false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FakeSettingsStore stored;
        stored.values["password"] = c.stored;
        FakeSecretStore secrets;
        secrets.available = c.available;
        if (c.stored == marker) secrets.kept["password"] = "kept";
        testing::FakeDialogs dialogs;
        SecretKeepingSettings settings(stored, secrets, dialogs);
        settings.movePlainPassword();
        EXPECT_EQ(stored.values["password"], c.storedAfter);
        EXPECT_EQ(secrets.kept["password"], c.keptAfter);
        EXPECT_EQ(dialogs.boxes.size(), c.told ? 1u : 0u);
        EXPECT_EQ(settings.readString("password"), c.keptAfter);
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

// A handler that holds a modal box open runs inside the socket's readyRead, which Qt does not
// signal again meanwhile: a frame that arrived behind the box is handled once it closes, not
// when the server happens to send something else.
TEST(QtNetModal, AFrameThatArrivedWhileABoxWasOpenIsHandledWhenItCloses) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    testing::FakeDialogs dialogs;
    testing::FakeShell shell;
    QtNet net;
    Client client(net, dialogs, shell);
    net.setClient(&client);
    QTcpSocket* peer = nullptr;
    std::vector<std::string> handled;
    client.dispatcher().add("ZZ", [&](std::string_view frame, Link) {
        handled.emplace_back(frame.substr(4));
        if (handled.size() > 1) return;
        // The box: the second frame arrives while it is open.
        peer->write(QByteArray::fromStdString(packFrame("ZZsecond")));
        peer->flush();
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
    });
    net.open(Link::Game, "127.0.0.1", server.serverPort());
    ASSERT_TRUE(waitFor(
        [&] { return net.isConnected(Link::Game) && server.hasPendingConnections(); }, kWaitMs));
    peer = server.nextPendingConnection();
    peer->write(QByteArray::fromStdString(packFrame("ZZfirst")));
    peer->flush();
    EXPECT_TRUE(waitFor([&] { return handled.size() == 2; }, 3000));
    EXPECT_EQ(handled, (std::vector<std::string>{"first", "second"}));
    net.setClient(nullptr);
}

}  // namespace
}  // namespace veld::desktop
