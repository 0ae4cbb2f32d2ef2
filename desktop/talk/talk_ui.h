// The desktop side of talking: builds the chat panel, the bulletin pane and the page "廣播管理",
// and adds the commands to the lobby's player popup, its button "管理", the settings menu and the
// short-cut menu ("呼叫" F1, "通報" F2).
#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QToolButton;

namespace veld {
class Client;
struct Talk;
}  // namespace veld

namespace veld::desktop {

class BroadcastAdminPage;
class BulletinPaneWidget;
class ChatPanelWidget;
class LobbyPage;

class TalkUi final : public QObject {
    Q_OBJECT
  public:
    // The menus and the lobby must outlive the widgets built here, which the lobby owns (the
    // page "廣播管理" goes to whoever adds it to the pages).
    TalkUi(Client& client, Talk& talk, std::function<void()> openPhraseEditor, LobbyPage* lobby,
           QMenu* setupMenu, QMenu* keysMenu, QObject* parent = nullptr);

    ChatPanelWidget* chatPanel() const { return chatPanel_; }
    BulletinPaneWidget* bulletinPane() const { return bulletinPane_; }
    BroadcastAdminPage* adminPage() const { return adminPage_; }
    // "管理": "公開廣播" and the moderation commands (never shown); the privilege shows it.
    QToolButton* manageButton() const { return manageButton_; }
    // The tool bar's item of "管理", and its "公開廣播".
    QAction* manageAction() const { return manageAction_; }
    QAction* publicBroadcastAction() const { return publicBroadcast_; }

  private:
    void addPlayerCommands(LobbyPage* lobby);
    void addManageButton(LobbyPage* lobby);
    void addSetupCommands(QMenu* setupMenu);
    void addShortcuts(QMenu* keysMenu);

    Client& client_;
    Talk& talk_;
    ChatPanelWidget* chatPanel_ = nullptr;
    BulletinPaneWidget* bulletinPane_ = nullptr;
    BroadcastAdminPage* adminPage_ = nullptr;
    QToolButton* manageButton_ = nullptr;
    QAction* manageAction_ = nullptr;
    QAction* publicBroadcast_ = nullptr;
};

}  // namespace veld::desktop
