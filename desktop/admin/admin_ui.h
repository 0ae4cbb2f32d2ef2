// The desktop side of administration: "pass" and "系統訊息" in the menu "查詢", the lobby's
// "總管" button with the chief administrator's menu, the list colours, the notice under the
// server list, the records page's "Delete", and the controls the own privilege shows.
#pragma once

#include <QObject>
#include <functional>

#include "admin/admin_ports.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace veld {
class Administration;
class Client;
struct Profile;
struct Talk;
}  // namespace veld

namespace veld::desktop {

class GameRecordsPage;
class LobbyPage;
class TalkUi;

class AdminUi final : public QObject, public AdminView {
    Q_OBJECT
  public:
    // The pages and menus must outlive this object; the owner detaches it from `admin` first.
    AdminUi(Client& client, Administration& admin, Profile& profile, Talk& talk, LobbyPage* lobby,
            TalkUi* talkUi, GameRecordsPage* records, QPlainTextEdit* serverNotice,
            QMenu* queryMenu, QWidget* dialogParent, QObject* parent = nullptr);
    ~AdminUi() override;

    QAction* accessCodeAction() const { return accessCode_; }
    QAction* systemReportAction() const { return systemReport_; }
    // The lobby tool bar's "總管" and its menu.
    QAction* chiefAction() const { return chief_; }
    QMenu* chiefMenu() const { return chiefMenu_; }
    // The controls of other pages that follow the privilege too.
    void setOtherControls(std::function<void(const PrivilegeControls&)> apply) {
        otherControls_ = std::move(apply);
    }

    // AdminView
    void showControls(const PrivilegeControls& controls) override;
    std::optional<std::u16string> inputBox(std::u16string_view caption, std::u16string_view prompt,
                                           std::u16string_view initial) override;
    std::uint32_t playerListColour() const override;
    std::uint32_t gameListColour() const override;
    void setListColours(std::uint32_t players, std::uint32_t games) override;
    void showServerNotice(std::u16string_view text) override;

  private:
    void buildChiefMenu();

    Client& client_;
    Administration& admin_;
    Profile& profile_;
    Talk& talk_;
    LobbyPage* lobby_;
    TalkUi* talkUi_;
    GameRecordsPage* records_;
    QPlainTextEdit* serverNotice_;
    QWidget* dialogParent_;
    QAction* accessCode_ = nullptr;
    QAction* systemReport_ = nullptr;
    QAction* chief_ = nullptr;
    // "終止棋局" of the game list's pop-up.
    QAction* gameEnd_ = nullptr;
    QMenu* chiefMenu_ = nullptr;
    std::function<void(const PrivilegeControls&)> otherControls_;
};

}  // namespace veld::desktop
