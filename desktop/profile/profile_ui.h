// The commands of player information on the desktop: the lobby button "關於我的" and its menu,
// the player list's pop-up items, the items of the menus "查詢" and "設定", "評定棋力" in the
// lobby's "管理", and the editor page as the introduction's editor.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "profile/profile.h"

class QAction;
class QMenu;
class QToolButton;

namespace veld::desktop {

class EditorPage;
class LobbyPage;

// The editor page as the core's introduction editor; `editPhraseList` opens the phrase list.
class QtIntroductionEditor final : public IntroductionEditor {
  public:
    QtIntroductionEditor(EditorPage& page, Shell& shell, std::function<void()> editPhraseList)
        : page_(page), shell_(shell), editPhraseList_(std::move(editPhraseList)) {}

    EditorContent content() const override;
    void markIntroduction() override;
    void editIntroduction(std::u16string_view text) override;
    void editPhraseList() override { editPhraseList_(); }
    void showPage() override;

  private:
    EditorPage& page_;
    Shell& shell_;
    std::function<void()> editPhraseList_;
};

class ProfileUi final : public QObject {
    Q_OBJECT
  public:
    ProfileUi(Client& client, Profile& profile, LobbyPage* lobby, QMenu* queryMenu,
              QMenu* setupMenu, QMenu* manageMenu, QObject* parent = nullptr);

    QToolButton* aboutMeButton() const { return aboutMeButton_; }
    QMenu* aboutMeMenu() const { return aboutMe_; }
    // "設定" > "自報棋力", enabled while the own rank is not established.
    QAction* selfRankAction() const { return selfRank_; }
    // The player list's "連線記錄", shown to moderators.
    QAction* playerConnectionLogAction() const { return playerLog_; }

  signals:
    // "關於我的" > "對局記錄" and "勝率分析": the user's own records and win rates.
    void ownRecordsRequested();
    void ownWinRateRequested();

  private:
    void buildAboutMe(LobbyPage* lobby);
    void addPersonalMenu(QMenu* parent, const QString& caption, PersonalField field);
    void addPlayerCommands(LobbyPage* lobby);
    void addQueryCommands(QMenu* queryMenu);
    void addSelfRank(QMenu* setupMenu);
    void addAssessment(QMenu* manageMenu);

    Client& client_;
    Profile& profile_;
    QMenu* aboutMe_ = nullptr;
    QToolButton* aboutMeButton_ = nullptr;
    QAction* selfRank_ = nullptr;
    QAction* playerLog_ = nullptr;
};

}  // namespace veld::desktop
