// The lobby page "聚弈廳": the player list on the left, the game list on the right, the lobby
// status bar (player and game totals) below. Thin views over the core's lists; the page is the
// core's LobbyPort.
#pragma once

#include <QSplitter>
#include <QWidget>
#include <functional>

#include "lobby/lobby_ports.h"
#include "talk/talk_ports.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTableView;
class QToolBar;
class QToolButton;

namespace veld {
class Client;
}

namespace veld::desktop {

class CertificateDialog;
class GameTableModel;
class PlayerTableModel;

class LobbyPage final : public QWidget, public LobbyPort {
    Q_OBJECT
  public:
    // Attaches itself as the lobby port of the players, the games and the peer messages, and its
    // models as the observers of the two lists. The page does not detach when destroyed: the main
    // window destroys its client before its widgets. Whoever destroys the page while the client
    // lives on calls detachFromClient() first.
    LobbyPage(Client& client, QWidget* parent = nullptr);

    // The client stops calling the page and its models.
    void detachFromClient();

    // The width of the left panel (the player list).
    void setLeftPanelWidth(int width);
    int leftPanelWidth() const;

    QTableView* playerView() const { return playerView_; }
    QTableView* gameView() const { return gameView_; }
    PlayerTableModel* playerModel() const { return playerModel_; }
    GameTableModel* gameModel() const { return gameModel_; }
    // The player list's popup menu and its item "觀戰".
    QMenu* playerMenu() const { return playerMenu_; }
    QAction* observeAction() const { return observeAction_; }
    // The game list's popup menu, and its item "觀戰".
    QMenu* gameMenu() const { return gameMenu_; }
    QAction* observeGameAction() const { return observeGameAction_; }
    // The popup's "邀局" and the button "配對" with its menu "有效棋局" / "無效棋局".
    QAction* gameRequestAction() const { return gameRequestAction_; }
    QToolButton* pairingButton() const { return pairingButton_; }
    QAction* pairingAction() const { return pairingAction_; }
    // The menu "對局意願", for the main window's menu bar; each item's data is its marker.
    QMenu* playWishMenu() const { return playWishMenu_; }
    // The lobby's tool bar ("配對").
    QToolBar* toolBar() const { return tools_; }

    // --- talking, placed by the main window ---
    // The private chat panel goes above the player list; hidePrivateChat hides it through `port`.
    void setChatPanel(QWidget* panel, ChatPanel* port);
    // The bulletin pane goes below the game list.
    void setBulletinPane(QWidget* pane);

    // The two panels of the lobby status bar.
    QString playerTotalText() const;
    QString gameTotalText() const;

    // --- LobbyPort ---
    void setPlayerTotal(std::u16string_view text) override;
    void setGameTotal(std::u16string_view text) override;
    void checkPlayWish(std::string_view marker) override;
    void setObserveEnabled(bool enabled) override;
    void hidePrivateChat(bool clearText) override;
    bool showCertificate(const std::vector<std::u16string>& lines) override;
    std::optional<std::u16string> inputBox(std::u16string_view caption, std::u16string_view prompt,
                                           std::u16string_view initial) override;

  signals:
    // A double click on a player's row, which the press before it selected.
    void playerDoubleClicked();
    // "邀局" of the player list's popup.
    void gameRequested();
    // "配對" > "有效棋局" (a rated game) or "無效棋局".
    void pairingRequested(bool rated);
    // Watching a game: the game list's double click or its pop-up "觀戰" (the selected game),
    // the player list's pop-up "觀戰" (the selected player's game).
    void gameObserveRequested();
    void playerObserveRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildPlayerList(QWidget* panel);
    void buildGameList(QWidget* panel);
    void buildPlayWishMenu();
    void buildPairingButton(QToolBar* tools);
    // The view's selection follows the core's, without telling the core again.
    void showSelection(QTableView* view, int row);

    Client& client_;
    QSplitter* splitter_;
    QTableView* playerView_ = nullptr;
    QTableView* gameView_ = nullptr;
    PlayerTableModel* playerModel_ = nullptr;
    GameTableModel* gameModel_ = nullptr;
    QMenu* playerMenu_ = nullptr;
    QAction* observeAction_ = nullptr;
    QAction* gameRequestAction_ = nullptr;
    QToolButton* pairingButton_ = nullptr;
    QAction* pairingAction_ = nullptr;
    QMenu* gameMenu_ = nullptr;
    QAction* observeGameAction_ = nullptr;
    QMenu* playWishMenu_ = nullptr;
    QActionGroup* playWishGroup_ = nullptr;
    QLabel* playerTotal_ = nullptr;
    QLabel* gameTotal_ = nullptr;
    CertificateDialog* certificate_ = nullptr;
    QToolBar* tools_ = nullptr;
    ChatPanel* chatPanel_ = nullptr;
    // Set while the views are made to follow the core.
    bool following_ = false;
};

}  // namespace veld::desktop
