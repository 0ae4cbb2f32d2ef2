/*
 * Wires the player-information commands into menus and a toolbar that already exist, and sends
 * each triggered action on to a part of the core's Profile (marks, information, introductions,
 * ranks), to the client's player list, or out as a signal. The ProfileUi constructor builds
 * everything once. It keeps pointers only to the items whose state changes later: the about-me
 * button and its menu, the self-rank action and the connection-log item, which is shown by
 * privilege. QtIntroductionEditor lets the editor page act as the introduction editor. It works
 * out what the page holds by comparing the page's hint string with the known hints.
 */
#include "desktop/profile/profile_ui.h"

#include <QActionGroup>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "desktop/app/editor_page.h"
#include "desktop/app/text.h"
#include "desktop/lobby/lobby_page.h"
#include "study/name_lists.h"
#include "talk/calls.h"
#include "talk/phrase_list.h"

namespace veld::desktop {

// The hint is the only thing that tells the contents apart. An exact match with the introduction
// hint, the phrase-list hint or either name list's hint (games or players) picks the kind. Any
// other hint gives Other.
EditorContent QtIntroductionEditor::content() const {
    const std::string& hint = page_.hint();
    if (hint == Introductions::kHint) return EditorContent::Introduction;
    if (hint == PhraseList::kHint) return EditorContent::PhraseList;
    for (const NameList list : {NameList::Games, NameList::Players})
        if (hint == NameLists::hint(list)) return EditorContent::NameList;
    return EditorContent::Other;
}

// Only the hint changes and the page's text stays as it is, so content() reports Introduction from
// now on.
void QtIntroductionEditor::markIntroduction() {
    page_.setHint(Introductions::kHint);
}

// The text and the introduction hint are set in one call, so content() reports Introduction
// afterwards.
void QtIntroductionEditor::editIntroduction(std::u16string_view text) {
    page_.edit(text, Introductions::kHint);
}

void QtIntroductionEditor::showPage() {
    shell_.setPageVisible(Page::Edit, true);
    shell_.showPage(Page::Edit);
}

// The lobby and the three menus are dereferenced without checks, so none may be null. The about-me
// builder uses the lobby both as the menu's parent and for its toolbar.
ProfileUi::ProfileUi(Client& client, Profile& profile, LobbyPage* lobby, QMenu* queryMenu,
                     QMenu* setupMenu, QMenu* manageMenu, QObject* parent)
    : QObject(parent), client_(client), profile_(profile) {
    buildAboutMe(lobby);
    addPlayerCommands(lobby);
    addQueryCommands(queryMenu);
    addSelfRank(setupMenu);
    addAssessment(manageMenu);
}

void ProfileUi::buildAboutMe(LobbyPage* lobby) {
    aboutMe_ = new QMenu(lobby);
    aboutMe_->setObjectName(QStringLiteral("aboutMeMenu"));
    // Each item is connected with this as the context object, so Qt drops the connection when
    // ProfileUi is destroyed. The action is returned so that a caller can adjust it, as the "棋友訊息"
    // line does.
    const auto add = [this](const QString& caption, std::function<void()> command) {
        QAction* action = aboutMe_->addAction(caption);
        connect(action, &QAction::triggered, this, std::move(command));
        return action;
    };
    // The lambdas capture this reference to a member of profile_, so that Profile must outlive the
    // menu's actions.
    PlayerInformation& info = profile_.information;
    add(QStringLiteral("定位"),
        [this] { client_.players().locateuser(client_.players().myEntry()); });
    add(QStringLiteral("對局記錄"), [this] { emit ownRecordsRequested(); });
    add(QStringLiteral("打譜記錄"), [this] { profile_.marks.showOwnMarks(); });
    add(QStringLiteral("勝率分析"), [this] { emit ownWinRateRequested(); });
    add(QStringLiteral("升降記錄"), [&info] { info.requestOwnInformation(); });
    add(QStringLiteral("連線記錄"), [&info] { info.requestOwnConnectionLog(); });
    // The item is present but hidden, and its command is empty.
    add(QStringLiteral("棋友訊息"), [] {})->setVisible(false);
    add(QStringLiteral("自我介紹"), [this] { profile_.introductions.selfIntroduction(); });
    addPersonalMenu(aboutMe_, QStringLiteral("性別"), PersonalField::Sex);
    addPersonalMenu(aboutMe_, QStringLiteral("年齡"), PersonalField::Age);
    addPersonalMenu(aboutMe_, QStringLiteral("來自"), PersonalField::Region);
    addPersonalMenu(aboutMe_, QStringLiteral("職業"), PersonalField::Job);

    aboutMeButton_ = new QToolButton(lobby);
    aboutMeButton_->setObjectName(QStringLiteral("aboutMeButton"));
    aboutMeButton_->setText(QStringLiteral("關於我的"));
    // The menu opens at the button's top left corner as soon as a button goes down on it.
    connect(aboutMeButton_, &QToolButton::pressed, this,
            [this] { aboutMe_->popup(aboutMeButton_->mapToGlobal(QPoint(0, 0))); });
    // The menu is not attached to the button as its own menu, so it opens through the pressed
    // handler above.
    lobby->toolBar()->addWidget(aboutMeButton_);
}

// All items share one QActionGroup, which is exclusive by default, so choosing one item unchecks
// the others. Each action stores its tag as data. The same tag goes to choosePersonalData when the
// item is triggered and is compared again when the menu opens.
void ProfileUi::addPersonalMenu(QMenu* parent, const QString& caption, PersonalField field) {
    QMenu* menu = parent->addMenu(caption);
    auto* group = new QActionGroup(menu);
    const auto addItem = [&](QMenu* to, const PersonalItem& item) {
        QAction* action = to->addAction(qs(item.caption));
        action->setCheckable(true);
        action->setData(item.tag);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, field, tag = item.tag] {
            profile_.introductions.choosePersonalData(field, tag);
        });
    };
    // front() needs at least one item. For Region the "台灣" submenu comes between the first item
    // and the rest: items {A, B, C} are laid out as A, 台灣 ▸, B, C.
    const std::span<const PersonalItem> items = personalItems(field);
    addItem(menu, items.front());
    if (field == PersonalField::Region) {
        QMenu* taiwan = menu->addMenu(QStringLiteral("台灣"));
        for (const PersonalItem& item : taiwanItems()) addItem(taiwan, item);
    }
    for (const PersonalItem& item : items.subspan(1)) addItem(menu, item);
    // The check mark follows the own code, which the administrators may change too.
    connect(menu, &QMenu::aboutToShow, this, [this, group, field] {
        // The checks are refreshed only when the menu opens, from the core's current value, so
        // they never show a stale choice.
        const int value = profile_.introductions.ownPersonalData(field);
        for (QAction* action : group->actions())
            action->setChecked(action->data().toInt() == value);
    });
}

// These items are added after a separator at the end of the lobby's player pop-up menu. Each
// action gets an object name so that it can be found by name.
void ProfileUi::addPlayerCommands(LobbyPage* lobby) {
    QMenu* menu = lobby->playerMenu();
    menu->addSeparator();
    const auto add = [&](const QString& caption, const QString& name,
                         std::function<void()> command) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, std::move(command));
        return action;
    };
    add(QStringLiteral("棋友訊息"), QStringLiteral("introductionAction"),
        [this] { profile_.introductions.requestSelectedIntroduction(); });
    add(QStringLiteral("打譜記錄"), QStringLiteral("playerMarksAction"),
        [this] { profile_.marks.requestSelectedMarks(); });
    add(QStringLiteral("升降記錄"), QStringLiteral("playerInformationAction"),
        [this] { profile_.information.requestSelectedInformation(); });
    playerLog_ = add(QStringLiteral("連線記錄"), QStringLiteral("playerConnectionLogAction"),
                     [this] { profile_.information.requestSelectedConnectionLog(); });
    // The item starts hidden. Each joinedServer event checks it again: it is shown when the own
    // record's privilege reaches kModeratorPrivilege, and a later join with a lower privilege
    // hides it again.
    playerLog_->setVisible(false);
    client_.events().joinedServer.subscribe(
        [this] { playerLog_->setVisible(client_.myRecord().privilege >= kModeratorPrivilege); });
}

void ProfileUi::addQueryCommands(QMenu* queryMenu) {
    connect(queryMenu->addAction(QStringLiteral("升降記錄")), &QAction::triggered, this,
            [this] { profile_.information.requestAskedInformation(); });
    connect(queryMenu->addAction(QStringLiteral("打譜記錄")), &QAction::triggered, this,
            [this] { profile_.marks.requestAskedMarks(); });
}

// The submenu's action starts disabled. selfRankAction() hands it out so that its enabled state
// can be set from outside.
void ProfileUi::addSelfRank(QMenu* setupMenu) {
    QMenu* menu = setupMenu->addMenu(QStringLiteral("自報棋力"));
    menu->setObjectName(QStringLiteral("selfRankMenu"));
    selfRank_ = menu->menuAction();
    selfRank_->setEnabled(false);
    // Each rank string is copied into its lambda and passed unchanged to declareRank. "NR" is
    // added straight into the self-rank menu, after the dan and kyu submenus.
    const auto addRanks = [this](QMenu* to, const std::vector<std::string>& ranks) {
        for (const std::string& rank : ranks) {
            connect(to->addAction(QString::fromStdString(rank)), &QAction::triggered, this,
                    [this, rank] { profile_.ranks.declareRank(rank); });
        }
    };
    addRanks(menu->addMenu(QStringLiteral("d(段)")), selfRankDanItems());
    addRanks(menu->addMenu(QStringLiteral("k(級)")), selfRankKyuItems());
    addRanks(menu, {"NR"});
}

void ProfileUi::addAssessment(QMenu* manageMenu) {
    manageMenu->addSeparator();
    QMenu* assess = manageMenu->addMenu(QStringLiteral("評定棋力"));
    assess->setObjectName(QStringLiteral("assessMenu"));
    QMenu* kyu = assess->addMenu(QStringLiteral("k"));
    // Every assessment rank goes into the single "k" submenu of "評定棋力", and each one calls
    // assessRank with its own string.
    for (const std::string& rank : assessmentItems()) {
        connect(kyu->addAction(QString::fromStdString(rank)), &QAction::triggered, this,
                [this, rank] { profile_.ranks.assessRank(rank); });
    }
}

}  // namespace veld::desktop
