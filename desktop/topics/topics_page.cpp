/*
 * Builds the topics page and serves as the board's tree and contents views. The board drives the
 * tree through the TopicTreeView calls, which mirror Ttreenodedata nodes into QTreeWidgetItems
 * kept in items_. Those calls set updating_ so that the widget's own signals are not passed back
 * as user choices, while the user's selection and expansion go to board_.select and nodeExpanded.
 * Menu entries call board_ commands, and commandsChanged enables them from board_.commandEnabled.
 * The contents calls show or hide one tab each for the body, the web address, the record and the
 * members. A tree width handed in is kept until the page is shown.
 */
#include "desktop/topics/topics_page.h"

#include "desktop/topics/rich_text_document.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "client/client.h"
#include "desktop/app/images.h"
#include "desktop/app/text.h"
#include "desktop/board/board_widget.h"
#include "desktop/play/online_room.h"
#include "desktop/topics/topic_body.h"
#include "go/window/go_browser.h"
#include "ports/ports.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "wire/messages/topics.h"

namespace veld::desktop {

namespace {

// The icons "標示" offers: the plain one, a letter, a heart and a tag.
constexpr int kMarkIcons[] = {0, 7, 9, 10};

// Each row holds its node's address in Qt::UserRole as a quintptr, set by newItem; a null item, as
// when no row is current, gives null.
const Ttreenodedata* nodeOf(const QTreeWidgetItem* item) {
    if (!item) return nullptr;
    return reinterpret_cast<const Ttreenodedata*>(item->data(0, Qt::UserRole).value<quintptr>());
}

}  // namespace

TopicsPage::TopicsPage(Client& client, Shell& shell, TopicBoard& board, QWidget* parent)
    : QWidget(parent),
      client_(client),
      shell_(shell),
      board_(board),
      splitter_(new QSplitter(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("topicsPage"));
    // The look and the board pictures come from the settings once; the record tab's board widget
    // draws with them.
    look_ = BoardLook::fromSettings(client.settings());
    useBoardSet(pictures_, boardSetAtStartup(client.settings().readString("boardcolor")));

    tree_ = new QTreeWidget(splitter_);
    tree_->setObjectName(QStringLiteral("topicTree"));
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Changes that the board makes itself are skipped through updating_; when no row is current,
    // null goes on to the board.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!updating_) board_.select(nodeOf(item));
    });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this] {
        if (!updating_) board_.nodeExpanded();
    });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click on a row makes it current first, so the menu's commands act on that row; a
        // click on empty space keeps the current row. The admin menu replaces the ordinary one
        // after setAdminMenus(true).
        if (QTreeWidgetItem* item = tree_->itemAt(at)) tree_->setCurrentItem(item);
        (adminMenus_ ? adminMenu_ : menu_)->exec(tree_->viewport()->mapToGlobal(at));
    });

    tabs_ = new QTabWidget(splitter_);
    tabs_->setObjectName(QStringLiteral("topicContents"));
    body_ = new QTextEdit(tabs_);
    body_->setObjectName(QStringLiteral("topicBody"));
    body_->setReadOnly(true);
    body_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(body_, &QTextEdit::customContextMenuRequested, this, &TopicsPage::bodyMenu);
    tabs_->addTab(body_, QStringLiteral("內文"));

    web_ = new QLabel(tabs_);
    web_->setObjectName(QStringLiteral("topicWeb"));
    web_->setTextFormat(Qt::RichText);
    web_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    web_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The default opener; setLinkOpener can replace it, and the lambda below calls whatever is set
    // at the time of the click.
    openLink_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    connect(web_, &QLabel::linkActivated, this,
            [this](const QString& link) { openLink_(QUrl(link)); });
    tabs_->addTab(web_, QStringLiteral("網頁"));

    record_ = new QWidget(tabs_);
    record_->setObjectName(QStringLiteral("topicRecord"));
    boardWidget_ = new BoardWidget(pictures_, look_, record_);
    boardWidget_->setObjectName(QStringLiteral("topicBoard"));
    // The wheel goes through step with the sign flipped: a notch of 1 moves the record by -1.
    connect(boardWidget_, &BoardWidget::wheelTurned, this, [this](int notch) { step(-notch); });
    auto* recordLayout = new QVBoxLayout(record_);
    recordLayout->setContentsMargins(0, 0, 0, 0);
    recordLayout->addWidget(boardWidget_, 1);
    recordLayout->addWidget(buildNavigationBar(record_, QStringLiteral("topicNavigation"),
                                               [this](int steps) { step(steps); }));
    tabs_->addTab(record_, QStringLiteral("棋譜"));

    memberTab_ = new QWidget(tabs_);
    memberTab_->setObjectName(QStringLiteral("topicMembers"));
    members_ = new QPlainTextEdit(memberTab_);
    members_->setObjectName(QStringLiteral("topicMemberEdit"));
    auto* upload = new QPushButton(QStringLiteral("更新(Upload)"), memberTab_);
    upload->setObjectName(QStringLiteral("uploadMembersButton"));
    connect(upload, &QPushButton::clicked, this, [this] { board_.uploadMembers(); });
    auto* memberLayout = new QVBoxLayout(memberTab_);
    memberLayout->addWidget(members_, 1);
    memberLayout->addWidget(upload, 0, Qt::AlignLeft);
    tabs_->addTab(memberTab_, QStringLiteral("會員"));
    // All four tabs start hidden; the show calls reveal each one when the selected node has that
    // part.
    for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabVisible(i, false);
    connect(tabs_, &QTabWidget::currentChanged, this, &TopicsPage::tabChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    // The contents take what the page gains or loses; the tree keeps its width.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);

    buildMenu();
    // Gives the Topics room the board widget's image and no other views.
    client_.rooms().attachRoom(
        Room::Topics,
        RoomViews{&boardWidget_->image(), nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr,
        Page::Topics);
    // Attached last, once every widget that the board's callbacks touch exists.
    board_.attachTree(this);
    board_.attachContents(this);
}

TopicsPage::~TopicsPage() = default;

void TopicsPage::buildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("topicMenu"));
    // Files each action under its command so that commandAction and commandsChanged find it; a
    // null run leaves the action unconnected, as for 附加表格.
    const auto add = [&](TopicCommand command, const QString& caption, std::function<void()> run) {
        QAction* action = menu_->addAction(caption);
        actions_[command] = action;
        if (run) connect(action, &QAction::triggered, this, std::move(run));
        return action;
    };
    QMenu* marks = menu_->addMenu(QStringLiteral("標示"));
    // The submenu's own action stands for Mark, so enabling or disabling it covers the whole 標示
    // submenu.
    actions_[TopicCommand::Mark] = marks->menuAction();
    for (const int icon : kMarkIcons) {
        connect(marks->addAction(listImage(icon), QString::number(icon)), &QAction::triggered, this,
                [this, icon] { board_.mark(icon); });
    }
    add(TopicCommand::Reply, QStringLiteral("我要回應"), [this] { board_.reply(); });
    add(TopicCommand::PostRecord, QStringLiteral("我要貼譜"), [this] { board_.postRecord(); });
    add(TopicCommand::WriteMail, QStringLiteral("我要寫信"), [this] { board_.writeMail(); });
    add(TopicCommand::AttachWeb, QStringLiteral("附加網頁"), [this] { board_.attachWeb(); });
    add(TopicCommand::AttachTable, QStringLiteral("附加表格"), nullptr);
    add(TopicCommand::EditMembers, QStringLiteral("編輯會員"), [this] { board_.editMembers(); });
    add(TopicCommand::MemberBroadcast, QStringLiteral("會員廣播"),
        [this] { board_.memberBroadcast(); });
    menu_->addSeparator();
    add(TopicCommand::Copy, QStringLiteral("複製"), [this] { board_.copy(); });
    add(TopicCommand::Cut, QStringLiteral("剪下"), [this] { board_.cut(); });
    add(TopicCommand::Paste, QStringLiteral("貼上"), [this] { board_.paste(); });
    add(TopicCommand::Delete, QStringLiteral("刪除"), [this] { board_.remove(); });
    add(TopicCommand::Clear, QStringLiteral("清除"), [this] { board_.clear(); });
    menu_->addSeparator();
    add(TopicCommand::Font, QStringLiteral("主題區字型"), [this] { chooseFont(); });
    buildAdminMenu();
    // Sets the enabled states once at the start, before the board reports any change.
    commandsChanged();
}

void TopicsPage::buildAdminMenu() {
    // The ordinary entries (sharing their actions, so that they are enabled alike) with the
    // administrators' ones; "貼上" moves in front of the selected node, "貼入" moves below it.
    adminMenu_ = new QMenu(this);
    adminMenu_->setObjectName(QStringLiteral("topicAdminMenu"));
    // The ordinary Paste is left out because this menu adds its own 貼入 and 貼上 below.
    for (QAction* action : menu_->actions())
        if (action != actions_[TopicCommand::Paste]) adminMenu_->addAction(action);
    adminMenu_->addSeparator();
    const auto add = [this](QMenu* to, const QString& caption, std::function<void()> run) {
        connect(to->addAction(caption), &QAction::triggered, this, std::move(run));
    };
    add(adminMenu_, QStringLiteral("新增內文"), [this] { board_.newBody(); });
    add(adminMenu_, QStringLiteral("新增網頁"), [this] { board_.attachWeb(); });
    add(adminMenu_, QStringLiteral("更新主題"), [this] { board_.retitle(); });
    add(adminMenu_, QStringLiteral("更新內文"), [this] { updateBody(); });
    add(adminMenu_, QStringLiteral("清除內文"), [this] { board_.clearText(); });
    add(adminMenu_, QStringLiteral("更新網頁"), [this] { board_.attachWeb(); });
    add(adminMenu_, QStringLiteral("貼入"), [this] { board_.paste(); });
    add(adminMenu_, QStringLiteral("貼上"), [this] { board_.pasteBefore(); });
    add(adminMenu_, QStringLiteral("Split"), [this] { board_.split(); });
    add(adminMenu_, QStringLiteral("Delete Text"), [this] { board_.deleteText(); });
    add(adminMenu_, QStringLiteral("patch link"), [this] { board_.patchLink(); });
    add(adminMenu_, QStringLiteral("update pid"), [this] { board_.updateParentId(); });
    add(adminMenu_, QStringLiteral("Set Owner"), [this] { board_.setOwner(); });
    add(adminMenu_, QStringLiteral("Set Mode"), [this] { board_.setMode(false); });
    add(adminMenu_, QStringLiteral("Reset Mode"), [this] { board_.setMode(true); });
    QMenu* awards = adminMenu_->addMenu(QStringLiteral("頒獎"));
    // Sixteen awards, captioned 00 to 15 with two digits; each calls board_.mark with its number.
    for (int icon = 0; icon <= 15; ++icon) {
        add(awards, QStringLiteral("%1").arg(icon, 2, 10, QLatin1Char('0')),
            [this, icon] { board_.mark(icon); });
    }
    add(adminMenu_, QStringLiteral("Get Mail"), [this] { board_.getMail(); });
    add(adminMenu_, QStringLiteral("Add Game"), [this] { board_.addGame(); });
    add(adminMenu_, QStringLiteral("Add Games"), [this] { board_.addGames(); });
    add(adminMenu_, QStringLiteral("Add Patterns"), [this] { board_.addPatterns(); });
    add(adminMenu_, QStringLiteral("brocast to upper-right"),
        [this] { board_.broadcastUpperRight(bodyOf(*body_->document()).rtf); });
}

std::optional<std::u16string> TopicsPage::askText(std::u16string_view caption,
                                                  std::u16string_view initial) {
    bool ok = false;
    // The caption serves as both the window title and the label.
    const QString answer =
        QInputDialog::getText(this, qs(caption), qs(caption), QLineEdit::Normal, qs(initial), &ok);
    // Cancel gives nullopt, while an accepted empty answer gives an empty string, so callers can
    // tell the two apart.
    if (!ok) return std::nullopt;
    return u16(answer);
}

std::optional<std::uint32_t> TopicsPage::askMode(std::uint32_t preset, bool reset) {
    // The dialog lives on the stack; the boxes and buttons are its children and go with it.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("modeDialog"));
    dialog.setWindowTitle(QStringLiteral("Mose Setting"));
    auto* layout = new QVBoxLayout(&dialog);
    struct Box {
        const char* caption;
        std::uint32_t bit;
    };
    const Box boxes[] = {{"Inherite", wire::kTopicInherit}, {"No write", wire::kTopicNoWrite},
                         {"Private", wire::kTopicPrivate},  {"No Delete", wire::kTopicNoDelete},
                         {"Mail", wire::kTopicMail},        {"Auto Write", wire::kTopicAutoWrite}};
    std::vector<std::pair<QCheckBox*, std::uint32_t>> checks;
    for (const Box& box : boxes) {
        auto* check = new QCheckBox(QString::fromLatin1(box.caption), &dialog);
        check->setChecked((preset & box.bit) != 0);
        // "Mail" is shown, never changed; "Reset Mode" sets the first four only.
        check->setEnabled(box.bit != wire::kTopicMail &&
                          (!reset || box.bit <= wire::kTopicNoDelete));
        layout->addWidget(check);
        checks.emplace_back(check, box.bit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The Mail bit is copied from preset, and every other bit comes from its box. Disabled boxes
    // still count, and they keep their preset state because the user cannot change them. Example:
    // preset holds Mail and Private, and the user unchecks Private, so the result holds Mail only.
    std::uint32_t bits = preset & wire::kTopicMail;
    for (const auto& [check, bit] : checks)
        if (bit != wire::kTopicMail && check->isChecked()) bits |= bit;
    return bits;
}

void TopicsPage::newBody() {
    // Clears the body and makes it editable for a new text, then brings its tab forward even when
    // no body was shown before.
    body_->clear();
    body_->setReadOnly(false);
    tabs_->setTabVisible(tabs_->indexOf(body_), true);
    tabs_->setCurrentWidget(body_);
}

std::string TopicsPage::emptyBodyRtf() const {
    // A document with no content, read through bodyOf like any body, gives the RTF of an empty
    // body in the same form.
    const QTextDocument empty;
    return bodyOf(empty).rtf;
}

QAction* TopicsPage::commandAction(TopicCommand command) const {
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

void TopicsPage::setTreeWidth(int width) {
    treeWidth_ = width;
    // While the page is hidden the splitter has no width yet, so the value waits for showEvent.
    if (isVisible()) applyTreeWidth();
}

void TopicsPage::applyTreeWidth() {
    if (!treeWidth_) return;
    // Example: a width of 200 in a 900-wide splitter gives sizes 200 and 700, and the right side
    // gets at least 1. The width is applied once and then reset, so later showings keep the user's
    // dragging.
    splitter_->setSizes({*treeWidth_, std::max(1, splitter_->width() - *treeWidth_)});
    treeWidth_.reset();
}

void TopicsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only now is the splitter as wide as the page.
    applyTreeWidth();
}

void TopicsPage::pageShown() {
    client_.rooms().showRoom(Room::Topics);
}

// ----- the tree -----

QTreeWidgetItem* TopicsPage::itemOf(const Ttreenodedata& node) const {
    const auto found = items_.find(&node);
    return found == items_.end() ? nullptr : found->second;
}

// Builds the row and, recursively, the rows of the whole subtree, registering each in items_; new
// rows start collapsed.
QTreeWidgetItem* TopicsPage::newItem(const Ttreenodedata& node) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, qs(node.treeText));
    item->setIcon(0, listImage(node.icon));
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
    items_[&node] = item;
    for (const auto& child : node.children) item->addChild(newItem(*child));
    return item;
}

// Drops the node and all of its descendants from items_; the rows themselves are deleted by the
// caller, since deleting an item deletes its children.
void TopicsPage::forget(const Ttreenodedata& node) {
    items_.erase(&node);
    for (const auto& child : node.children) forget(*child);
}

void TopicsPage::treeCleared() {
    // tree_->clear can change the current item, and updating_ keeps that from reaching
    // board_.select.
    updating_ = true;
    tree_->clear();
    items_.clear();
    updating_ = false;
}

void TopicsPage::nodeAdded(const Ttreenodedata& node) {
    updating_ = true;
    QTreeWidgetItem* item = newItem(node);
    // The node's place among its parent's children; a top-level node is put at row 0 regardless.
    const int at = static_cast<int>(node.index());
    if (!node.parent) {
        tree_->insertTopLevelItem(0, item);
    } else if (QTreeWidgetItem* parent = itemOf(*node.parent)) {
        parent->insertChild(at, item);
    }
    // Opened rows of a moved subtree stay open.
    std::vector<const Ttreenodedata*> pending{&node};
    // Expansion follows the insert, once the rows are in the tree, and walks the subtree
    // depth-first with an explicit stack.
    while (!pending.empty()) {
        const Ttreenodedata* next = pending.back();
        pending.pop_back();
        if (next->expanded)
            if (QTreeWidgetItem* row = itemOf(*next)) row->setExpanded(true);
        for (const auto& child : next->children) pending.push_back(child.get());
    }
    updating_ = false;
}

void TopicsPage::nodeRemoving(const Ttreenodedata& node) {
    QTreeWidgetItem* item = itemOf(node);
    if (!item) return;
    updating_ = true;
    // Checked before deletion: the selection goes when it is the node itself or any node below it.
    const bool selectionGoes = board_.selected() && node.contains(*board_.selected());
    forget(node);
    // items_ is emptied of the subtree first, so no entry points at a deleted row; deleting the
    // item takes its child rows with it.
    delete item;
    // The board selects nothing now; no other row may look selected.
    if (selectionGoes) tree_->setCurrentItem(nullptr);
    updating_ = false;
}

void TopicsPage::nodeChanged(const Ttreenodedata& node) {
    // Only the text and the icon are refreshed; children and position stay as they are.
    if (QTreeWidgetItem* item = itemOf(node)) {
        item->setText(0, qs(node.treeText));
        item->setIcon(0, listImage(node.icon));
    }
}

void TopicsPage::expandNode(const Ttreenodedata& node) {
    if (QTreeWidgetItem* item = itemOf(node)) {
        // Expansion by the board is not reported back through nodeExpanded.
        updating_ = true;
        item->setExpanded(true);
        updating_ = false;
    }
}

void TopicsPage::selectNode(const Ttreenodedata& node) {
    if (QTreeWidgetItem* item = itemOf(node)) {
        updating_ = true;
        tree_->setCurrentItem(item);
        updating_ = false;
    }
}

void TopicsPage::commandsChanged() {
    // Each command that has an action gets the board's enabled state; commands with no action are
    // skipped.
    for (int i = 0; i < kTopicCommandCount; ++i) {
        const auto command = static_cast<TopicCommand>(i);
        if (QAction* action = commandAction(command))
            action->setEnabled(board_.commandEnabled(command));
    }
    // Those who may update the body ("更新內文") write it in place.
    body_->setReadOnly(!board_.bodyMenuOffered());
}

void TopicsPage::bodyMenu(const QPoint& at) {
    // A fresh standard menu each time, deleted once exec returns; the two extra entries appear
    // only while the board offers them.
    QMenu* menu = body_->createStandardContextMenu(at);
    if (board_.bodyMenuOffered()) {
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("內文字型")), &QAction::triggered, this,
                [this] { chooseSelectionFont(*body_); });
        connect(menu->addAction(QStringLiteral("更新內文")), &QAction::triggered, this,
                &TopicsPage::updateBody);
    }
    menu->exec(body_->viewport()->mapToGlobal(at));
    delete menu;
}

void TopicsPage::updateBody() {
    // Sends the current body text with the character count bodyOf computes; the board decides what
    // to do with them.
    BodyText body = bodyOf(*body_->document());
    board_.updateBody(std::move(body.rtf), body.chars);
}

void TopicsPage::chooseFont() {
    bool ok = false;
    // Starts from the tree's own font and changes only the tree, not the body.
    const QFont font = QFontDialog::getFont(&ok, tree_->font(), this);
    if (ok) tree_->setFont(font);
}

// ----- the contents -----

void TopicsPage::showBody(std::string_view rtf) {
    // A body that cannot be read is dropped.
    if (rtf.empty() || !fillBody(*body_->document(), rtf)) {
        // An empty or unreadable body clears the view and hides its tab. fillBody leaves the
        // document untouched on failure, so clear is what removes the previous node's body.
        body_->clear();
        tabs_->setTabVisible(tabs_->indexOf(body_), false);
        return;
    }
    tabs_->setTabVisible(tabs_->indexOf(body_), true);
    tabs_->setCurrentWidget(body_);
}

void TopicsPage::showWeb(std::string_view address) {
    if (address.empty()) {
        web_->clear();
        tabs_->setTabVisible(tabs_->indexOf(web_), false);
        return;
    }
    // big5ToWide turns the stored bytes into text, which is trimmed and then HTML-escaped for both
    // the href and the shown link.
    const QString text = qs(big5ToWide(address)).trimmed();
    web_->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(text.toHtmlEscaped(), text.toHtmlEscaped()));
    // Unlike the body, the web tab is shown without being made current.
    tabs_->setTabVisible(tabs_->indexOf(web_), true);
}

void TopicsPage::showRecordTab(bool visible) {
    tabs_->setTabVisible(tabs_->indexOf(record_), visible);
    // Showing the tab also brings the Topics room's record forward, as pageShown does.
    if (visible) client_.rooms().showRoom(Room::Topics);
}

void TopicsPage::showMembers(const std::vector<std::u16string>& names) {
    QStringList lines;
    for (const std::u16string& name : names) lines << qs(name);
    // One name per line; memberLines splits on the same newline to read them back.
    members_->setPlainText(lines.join(QLatin1Char('\n')));
    tabs_->setTabVisible(tabs_->indexOf(memberTab_), true);
    tabs_->setCurrentWidget(memberTab_);
}

void TopicsPage::hideMembers() {
    tabs_->setTabVisible(tabs_->indexOf(memberTab_), false);
}

std::vector<std::u16string> TopicsPage::memberLines() const {
    std::vector<std::u16string> lines;
    // Every line comes back, including empty ones and the empty line after a final newline; an
    // empty editor gives one empty string.
    for (const QString& line : members_->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(u16(line));
    return lines;
}

std::optional<std::u16string> TopicsPage::askWebAddress(std::u16string_view current) {
    bool ok = false;
    const QString answer = QInputDialog::getText(this, QStringLiteral("Web Address"), QString(),
                                                 QLineEdit::Normal, qs(current), &ok);
    if (!ok) return std::nullopt;
    return u16(answer);
}

std::optional<std::u16string> TopicsPage::askBroadcastText() {
    bool ok = false;
    const QString answer =
        QInputDialog::getMultiLineText(this, QStringLiteral("會員廣播"), QString(), QString(), &ok);
    if (!ok) return std::nullopt;
    return u16(answer);
}

std::optional<std::filesystem::path> TopicsPage::chooseSgfFile() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("sgf files (*.sgf)"));
    // Cancel gives an empty name, and so nullopt.
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdU16String());
}

void TopicsPage::step(int steps) {
    // Steps only while the record tab is visible and the board has an SGF window; the window
    // redraws after each move.
    if (!tabs_->isTabVisible(tabs_->indexOf(record_))) return;
    GoBrowser* w = board_.sgfWindow();
    if (!w) return;
    w->moveBy(steps);
    w->redrawAll();
}

void TopicsPage::tabChanged(int index) {
    // Clears the status on every tab change; on the record tab it then shows flattenLines of the
    // current position's comment.
    shell_.showStatus(u"");
    if (index == tabs_->indexOf(record_)) {
        if (const GoBrowser* w = board_.sgfWindow())
            shell_.showStatus(flattenLines(w->current().comment));
    }
}

}  // namespace veld::desktop
