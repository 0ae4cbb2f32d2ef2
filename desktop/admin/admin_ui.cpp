/*
 * Implements the desktop AdminView. The constructor adds two actions to the query menu and builds
 * the chief's menu, whose entries forward to Administration, the profile's ranks, the talk calls
 * or the client's games, then registers itself with Administration through setView. Administration
 * calls back through showControls, inputBox, the list colour getters and setter and
 * showServerNotice. Colours cross that boundary as integers with red in the low byte and blue in
 * the third, converted to and from QColor. The chief button and the game list's end-game entry
 * start hidden, follow showControls, and are hidden again when the client leaves the server.
 */
#include "desktop/admin/admin_ui.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "admin/administration.h"
#include "client/client.h"
#include "desktop/app/text.h"
#include "desktop/lobby/lobby_page.h"
#include "desktop/records/records_pages.h"
#include "desktop/talk/talk_ui.h"
#include "profile/profile.h"
#include "talk/talk.h"

namespace veld::desktop {

namespace {

// Red comes from the low byte: 0x00FF8040 gives red 0x40, green 0x80, blue 0xFF.
QColor colourOf(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>(bgr >> 8 & 0xFF),
                  static_cast<int>(bgr >> 16 & 0xFF));
}

// Inverse of colourOf; alpha is dropped, so a round trip keeps only the three channels.
std::uint32_t bgrOf(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

void setBase(QTableView* view, std::uint32_t bgr) {
    // Changes only the Base role of a copy of the view's palette, so the other roles stay as they
    // were.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, colourOf(bgr));
    view->setPalette(palette);
}

// The entries of "設定等級" below "0   趨逐出境", with the level each sets.
constexpr const char* kLevelEntries[] = {
    "1   讀公佈欄", "2   觀戰", "3   對局",    "4   私密發言", "5   線上留言",
    "6   公開發言", "7   呼叫", "8  傳送棋譜", "9   對局紀錄", "10 管理(廣播/禁言)",
};
constexpr int kExpelDays[] = {0, 1, 7, 30, 90, 180};
constexpr const char* kLanguages[] = {"1028 台灣", "1041 日語", "1042 韓語", "2052 中國",
                                      "1033 英文"};

}  // namespace

// setView comes last, after the chief button and gameEnd_ exist, so any call back from admin_
// finds the controls built.
AdminUi::AdminUi(Client& client, Administration& admin, Profile& profile, Talk& talk,
                 LobbyPage* lobby, TalkUi* talkUi, GameRecordsPage* records,
                 QPlainTextEdit* serverNotice, QMenu* queryMenu, QWidget* dialogParent,
                 QObject* parent)
    : QObject(parent),
      client_(client),
      admin_(admin),
      profile_(profile),
      talk_(talk),
      lobby_(lobby),
      talkUi_(talkUi),
      records_(records),
      serverNotice_(serverNotice),
      dialogParent_(dialogParent) {
    systemReport_ = queryMenu->addAction(QStringLiteral("系統訊息"));
    systemReport_->setObjectName(QStringLiteral("systemReportAction"));
    // With this as the context object, Qt drops the connection when the AdminUi is destroyed.
    connect(systemReport_, &QAction::triggered, this, [this] { admin_.requestSystemReport(); });
    accessCode_ = queryMenu->addAction(QStringLiteral("pass"));
    accessCode_->setObjectName(QStringLiteral("accessCodeAction"));
    connect(accessCode_, &QAction::triggered, this, [this] { admin_.enterAccessCode(); });

    buildChiefMenu();
    admin_.setView(this);
}

AdminUi::~AdminUi() = default;

void AdminUi::buildChiefMenu() {
    // Parented to the lobby page, which therefore deletes it.
    chiefMenu_ = new QMenu(lobby_);
    chiefMenu_->setObjectName(QStringLiteral("chiefMenu"));
    // Helper for every entry: a null run leaves the entry without a command, and the action is
    // returned.
    const auto add = [this](QMenu* to, const QString& caption, std::function<void()> run) {
        QAction* item = to->addAction(caption);
        if (run) connect(item, &QAction::triggered, this, std::move(run));
        return item;
    };
    QMenu* assess = chiefMenu_->addMenu(QStringLiteral("評定棋力"));
    // p and d get ranks 1 to 9 and k gets 1 to 30; the entry "12k" sends the text "12k".
    for (const char* unit : {"p", "d", "k"}) {
        QMenu* group = assess->addMenu(QString::fromLatin1(unit));
        const int last = unit[0] == 'k' ? 30 : 9;
        for (int n = 1; n <= last; ++n) {
            const std::string rank = std::to_string(n) + unit;
            add(group, QString::fromStdString(rank),
                [this, rank] { profile_.ranks.assessRank(rank); });
        }
    }
    QMenu* levels = chiefMenu_->addMenu(QStringLiteral("設定等級"));
    QMenu* expel = levels->addMenu(QStringLiteral("0   趨逐出境"));
    for (const int days : kExpelDays) {
        add(expel, QString::number(days),
            [this, days] { admin_.expel(static_cast<std::uint16_t>(days)); });
    }
    // Array index 0 sets level 1 and the last entry sets level 10; level 0 is the expel submenu
    // above.
    for (std::size_t i = 0; i < std::size(kLevelEntries); ++i) {
        const auto level = static_cast<std::uint16_t>(i + 1);
        add(levels, QString::fromUtf8(kLevelEntries[i]), [this, level] { admin_.setLevel(level); });
    }
    QMenu* languages = chiefMenu_->addMenu(QStringLiteral("Set LangID"));
    for (const char* entry : kLanguages) {
        const QString caption = QString::fromUtf8(entry);
        // The whole caption, number and name together, is what gets sent.
        add(languages, caption, [this, caption] { admin_.setLanguage(u16(caption)); });
    }
    add(chiefMenu_, QStringLiteral("禁止發言"), [this] { talk_.calls.muteCommand(true); });
    add(chiefMenu_, QStringLiteral("恢復發言"), [this] { talk_.calls.muteCommand(false); });
    add(chiefMenu_, QStringLiteral("降低等級"), [this] { admin_.lowerLevel(); });
    QMenu* award = chiefMenu_->addMenu(QStringLiteral("Award"));
    // Two digits with a leading zero, "00" to "15", sent as text.
    for (int n = 0; n <= 15; ++n) {
        const QString caption = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        add(award, caption, [this, caption] { admin_.award(u16(caption)); });
    }
    add(chiefMenu_, QStringLiteral("Derank"), [this] { admin_.derank(); });
    add(chiefMenu_, QStringLiteral("Lock IP"), [this] { admin_.lockAddress(); });
    add(chiefMenu_, QStringLiteral("Lock IP String"), [this] { admin_.lockAddressText(); });
    add(chiefMenu_, QStringLiteral("Lock Bad Name"), [this] { admin_.lockBadName(); });
    add(chiefMenu_, QStringLiteral("中斷連線"), [this] { admin_.disconnect(); });
    add(chiefMenu_, QStringLiteral("密碼查詢"), [this] { admin_.queryPassword(); });
    add(chiefMenu_, QStringLiteral("密碼設定"), [this] { admin_.setPassword(); });
    add(chiefMenu_, QStringLiteral("版本查詢"), [this] { admin_.queryVersion(); });
    add(chiefMenu_, QStringLiteral("SGF#"), nullptr);
    add(chiefMenu_, QStringLiteral("System Brocast"), [this] { admin_.systemBroadcast(); });
    add(chiefMenu_, QStringLiteral("User Warning"), [this] { admin_.userWarning(); });
    add(chiefMenu_, QStringLiteral("即時民調"), [this] { admin_.livePoll(); });
    add(chiefMenu_, QStringLiteral("棋局留言"), [this] { client_.games().setGameTitle(); });
    // "終止棋局" also in the game list's pop-up, while the chief's menu is open to him.
    for (QMenu* on : {chiefMenu_, lobby_->gameMenu()}) {
        QMenu* end = on->addMenu(QStringLiteral("終止棋局"));
        add(end, QStringLiteral("B+"), [this] { admin_.endGame(GameStop::BlackWins); });
        add(end, QStringLiteral("W+"), [this] { admin_.endGame(GameStop::WhiteWins); });
        add(end, QStringLiteral("中斷"), [this] { admin_.endGame(GameStop::Interrupted); });
        if (on != chiefMenu_) {
            gameEnd_ = end->menuAction();
            gameEnd_->setObjectName(QStringLiteral("gameEndAction"));
            gameEnd_->setVisible(false);
        }
    }
    QMenu* com = chiefMenu_->addMenu(QStringLiteral("ComServer"));
    add(com, QStringLiteral("Veld資料庫更新"),
        [this] { admin_.comServer(ServerCommand::UpdateDatabase); });
    add(com, QStringLiteral("關閉comserver"),
        [this] { admin_.comServer(ServerCommand::Terminate); });
    add(com, QStringLiteral("show process"),
        [this] { admin_.comServer(ServerCommand::ShowProcess); });
    add(com, QStringLiteral("hide process"),
        [this] { admin_.comServer(ServerCommand::HideProcess); });
    QMenu* go = chiefMenu_->addMenu(QStringLiteral("GoServer"));
    add(go, QStringLiteral("更新社群資料庫"),
        [this] { admin_.goServer(ServerCommand::UpdateDatabase); });
    add(go, QStringLiteral("關閉社群"), [this] { admin_.goServer(ServerCommand::Terminate); });
    add(go, QStringLiteral("重新啟動社群"), [this] { admin_.goServer(ServerCommand::Restart); });
    add(go, QStringLiteral("show process"),
        [this] { admin_.goServer(ServerCommand::ShowProcess); });
    add(go, QStringLiteral("hide process"),
        [this] { admin_.goServer(ServerCommand::HideProcess); });
    add(chiefMenu_, QStringLiteral("Exit Dummy User"), [this] { admin_.exitDummy(); });
    add(chiefMenu_, QStringLiteral("線上監視"), [this] { admin_.monitor(); });
    add(chiefMenu_, QStringLiteral("線上活動"), [this] { admin_.activity(); });
    add(chiefMenu_, QStringLiteral("清除聊天室"), [this] { talk_.calls.clearChatRoomCommand(); });
    add(chiefMenu_, QStringLiteral("set window color"), [this] { admin_.sendListColours(); });
    // Entries that carry no command.
    for (const char* caption : {"Get SGF Files", "Voice", "清除通報紀錄", "PublicIP"})
        add(chiefMenu_, QString::fromUtf8(caption), nullptr);

    auto* button = new QToolButton(lobby_);
    button->setObjectName(QStringLiteral("chiefButton"));
    button->setText(QStringLiteral("總管"));
    button->setMenu(chiefMenu_);
    button->setPopupMode(QToolButton::InstantPopup);
    // The returned action wraps the button, so hiding the action hides the button.
    chief_ = lobby_->toolBar()->addWidget(button);
    chief_->setVisible(false);
    // Both actions are set above before this subscription can fire.
    client_.events().leftServer.subscribe([this] {
        chief_->setVisible(false);
        gameEnd_->setVisible(false);
    });
}

void AdminUi::showControls(const PrivilegeControls& c) {
    talkUi_->manageAction()->setVisible(c.manageButton);
    talkUi_->publicBroadcastAction()->setVisible(c.publicBroadcast);
    // The chief flag drives both the button and the game list's end-game entry; otherControls_ is
    // applied last and only when set.
    chief_->setVisible(c.chiefButton);
    gameEnd_->setVisible(c.chiefButton);
    accessCode_->setVisible(c.accessCode);
    systemReport_->setVisible(c.systemReport);
    records_->deleteButton()->setVisible(c.recordsDelete);
    if (otherControls_) otherControls_(c);
}

std::optional<std::u16string> AdminUi::inputBox(std::u16string_view caption,
                                                std::u16string_view prompt,
                                                std::u16string_view initial) {
    bool ok = false;
    const QString answer = QInputDialog::getText(dialogParent_, qs(caption), qs(prompt),
                                                 QLineEdit::Normal, qs(initial), &ok);
    // Cancel gives nullopt, while accepting an empty box gives an empty string, so callers can
    // tell the two apart.
    if (!ok) return std::nullopt;
    return u16(answer);
}

std::uint32_t AdminUi::playerListColour() const {
    // Reads the view's current Base colour, which is the default palette's until setListColours
    // changes it.
    return bgrOf(lobby_->playerView()->palette().color(QPalette::Base));
}

std::uint32_t AdminUi::gameListColour() const {
    return bgrOf(lobby_->gameView()->palette().color(QPalette::Base));
}

void AdminUi::setListColours(std::uint32_t players, std::uint32_t games) {
    setBase(lobby_->playerView(), players);
    setBase(lobby_->gameView(), games);
}

void AdminUi::showServerNotice(std::u16string_view text) {
    // Replaces any earlier notice rather than adding to it.
    serverNotice_->setPlainText(qs(text));
    serverNotice_->setVisible(true);
}

}  // namespace veld::desktop
