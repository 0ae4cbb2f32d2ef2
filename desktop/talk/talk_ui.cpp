/*
 * Connects the core's talk objects to the desktop window. The constructor builds the chat panel,
 * the bulletin pane and the broadcast admin page, and hands the panel and the pane both to their
 * core objects and to the lobby. It then adds commands to the lobby's player menu, a 管理 tool
 * button, the settings menu and the shortcut menu. Each added action only forwards to a command on
 * talk_.chat or talk_.calls, so every decision stays in the core.
 */
#include "desktop/talk/talk_ui.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "client/client.h"
#include "desktop/lobby/lobby_page.h"
#include "desktop/talk/broadcast_admin_page.h"
#include "desktop/talk/bulletin_pane.h"
#include "desktop/talk/chat_panel.h"
#include "talk/talk.h"

namespace veld::desktop {

TalkUi::TalkUi(Client& client, Talk& talk, std::function<void()> openPhraseEditor, LobbyPage* lobby,
               QMenu* setupMenu, QMenu* keysMenu, QObject* parent)
    : QObject(parent), client_(client), talk_(talk) {
    // Built without a parent and handed to the lobby next; its own constructor already registers
    // it as talk.chat's panel.
    chatPanel_ = new ChatPanelWidget(talk.chat, talk.phrases, std::move(openPhraseEditor));
    lobby->setChatPanel(chatPanel_, chatPanel_);
    bulletinPane_ = new BulletinPaneWidget;
    talk.bulletins.setPane(bulletinPane_);
    lobby->setBulletinPane(bulletinPane_);
    // Built with no parent: it has no owner until it is placed in a widget tree.
    adminPage_ = new BroadcastAdminPage(talk.bulletins.admin());
    addPlayerCommands(lobby);
    addManageButton(lobby);
    addSetupCommands(setupMenu);
    addShortcuts(keysMenu);
}

void TalkUi::addPlayerCommands(LobbyPage* lobby) {
    QMenu* menu = lobby->playerMenu();
    // The separator sets the talk commands apart from the entries the lobby already put in its
    // player menu.
    menu->addSeparator();
    QAction* chat = menu->addAction(QStringLiteral("聊天"));
    chat->setObjectName(QStringLiteral("chatAction"));
    connect(chat, &QAction::triggered, this, [this] { talk_.chat.chatCommand(); });
    QAction* call = menu->addAction(QStringLiteral("呼叫"));
    call->setObjectName(QStringLiteral("callAction"));
    connect(call, &QAction::triggered, this, [this] { talk_.calls.callCommand(); });
    QAction* report = menu->addAction(QStringLiteral("通報"));
    report->setObjectName(QStringLiteral("reportAction"));
    connect(report, &QAction::triggered, this, [this] { talk_.calls.reportCommand(); });
}

void TalkUi::addManageButton(LobbyPage* lobby) {
    auto* menu = new QMenu(lobby);
    menu->setObjectName(QStringLiteral("manageMenu"));
    publicBroadcast_ = menu->addAction(QStringLiteral("公開廣播"));
    publicBroadcast_->setObjectName(QStringLiteral("publicBroadcastAction"));
    connect(publicBroadcast_, &QAction::triggered, this,
            [this] { talk_.calls.publicBroadcastCommand(); });
    // The moderation entries stay in the menu but are never shown: the chief administrator's
    // menu carries them.
    for (const auto& [caption, run] :
         {std::pair<QString, std::function<void()>>{QStringLiteral("禁止發言"),
                                                    [this] { talk_.calls.muteCommand(true); }},
          {QStringLiteral("恢復發言"), [this] { talk_.calls.muteCommand(false); }},
          {QStringLiteral("清除聊天室"), [this] { talk_.calls.clearChatRoomCommand(); }}}) {
        QAction* item = menu->addAction(caption);
        item->setVisible(false);
        connect(item, &QAction::triggered, this, run);
    }
    manageButton_ = new QToolButton(lobby);
    manageButton_->setObjectName(QStringLiteral("manageButton"));
    manageButton_->setText(QStringLiteral("管理"));
    manageButton_->setMenu(menu);
    // InstantPopup opens the menu on any click, since the button has no action of its own.
    manageButton_->setPopupMode(QToolButton::InstantPopup);
    // Shown by the privilege (the administration's controls).
    manageAction_ = lobby->toolBar()->addWidget(manageButton_);
    manageAction_->setVisible(false);
    // Leaving the server hides the button again, so a privilege from one session does not carry
    // over to the next.
    client_.events().leftServer.subscribe([this] { manageAction_->setVisible(false); });
}

void TalkUi::addSetupCommands(QMenu* setupMenu) {
    setupMenu->addSeparator();
    connect(setupMenu->addAction(QStringLiteral("文字顏色")), &QAction::triggered, this,
            [this] { talk_.chat.colourCommand(); });
    // An action group is exclusive by default, so exactly one send key stays checked.
    auto* keys = new QActionGroup(setupMenu);
    using SendKey = PrivateChat::SendKey;
    for (const auto& [caption, key] :
         {std::pair{QStringLiteral("按Enter時送出整句"), SendKey::Enter},
          std::pair{QStringLiteral("按Ctrl + Enter時送出整句"), SendKey::CtrlEnter}}) {
        QAction* item = setupMenu->addAction(caption);
        item->setCheckable(true);
        // The check mark starts from the chat's current send key, not from a fixed default.
        item->setChecked(talk_.chat.sendKey() == key);
        keys->addAction(item);
        // A structured binding cannot be captured directly before C++20, so key is copied in by an
        // init-capture.
        connect(item, &QAction::triggered, this, [this, key = key] { talk_.chat.setSendKey(key); });
    }
}

void TalkUi::addShortcuts(QMenu* keysMenu) {
    QAction* call = keysMenu->addAction(QStringLiteral("呼叫"));
    // These shortcuts run the same commands as 呼叫 and 通報 in the player menu.
    call->setShortcut(Qt::Key_F1);
    connect(call, &QAction::triggered, this, [this] { talk_.calls.callCommand(); });
    QAction* report = keysMenu->addAction(QStringLiteral("通報"));
    report->setShortcut(Qt::Key_F2);
    connect(report, &QAction::triggered, this, [this] { talk_.calls.reportCommand(); });
}

}  // namespace veld::desktop
