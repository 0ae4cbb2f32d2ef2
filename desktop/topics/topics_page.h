// The page "主題區": the topic tree on the left, whose width the settings keep, with its context
// menu, and the contents tabs on the right: the body "內文", the web address "網頁", the attached
// record "棋譜" on the page's board, and the members of a private node.
#pragma once

#include <optional>

#include <QWidget>
#include <functional>
#include <map>

#include "go/drawing/board_look.h"
#include "go/drawing/board_sets.h"
#include "topics/topic_board.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace veld {
class Client;
class Shell;
}  // namespace veld

namespace veld::desktop {

class BoardWidget;

class TopicsPage final : public QWidget, public TopicTreeView, public TopicContentsView {
    Q_OBJECT
  public:
    // Attaches itself to the board as its tree and contents; the owner detaches it before the
    // board goes.
    TopicsPage(Client& client, Shell& shell, TopicBoard& board, QWidget* parent = nullptr);
    ~TopicsPage() override;

    // The tree takes this width and the rest of the page the remainder (from the page's first
    // showing, when the page has its width).
    void setTreeWidth(int width);

    QTreeWidget* tree() const { return tree_; }
    QTabWidget* contentsTabs() const { return tabs_; }
    QTextEdit* bodyView() const { return body_; }
    QLabel* webLink() const { return web_; }
    BoardWidget* board() const { return boardWidget_; }
    QPlainTextEdit* memberEdit() const { return members_; }
    QMenu* treeMenu() const { return menu_; }
    // The chief administrator's menu of the tree, and whether the tree offers it.
    QMenu* adminMenu() const { return adminMenu_; }
    void setAdminMenus(bool admin) { adminMenus_ = admin; }
    QAction* commandAction(TopicCommand command) const;
    // The row of a node; null when the node has none.
    QTreeWidgetItem* itemOf(const Ttreenodedata& node) const;
    // Opens a clicked web address (the user's browser unless replaced).
    void setLinkOpener(std::function<void(const QUrl&)> open) { openLink_ = std::move(open); }
    // The page came to the front: its board's record is the one shown.
    void pageShown();
    // "更新內文" of the body tab: its text becomes the selected node's body.
    void updateBody();

    // TopicTreeView
    void treeCleared() override;
    void nodeAdded(const Ttreenodedata& node) override;
    void nodeRemoving(const Ttreenodedata& node) override;
    void nodeChanged(const Ttreenodedata& node) override;
    void expandNode(const Ttreenodedata& node) override;
    void selectNode(const Ttreenodedata& node) override;
    void commandsChanged() override;

    // TopicContentsView
    void showBody(std::string_view rtf) override;
    void showWeb(std::string_view address) override;
    void showRecordTab(bool visible) override;
    void showMembers(const std::vector<std::u16string>& names) override;
    void hideMembers() override;
    std::vector<std::u16string> memberLines() const override;
    std::optional<std::u16string> askWebAddress(std::u16string_view current) override;
    std::optional<std::u16string> askBroadcastText() override;
    std::optional<std::filesystem::path> chooseSgfFile() override;
    std::optional<std::u16string> askText(std::u16string_view caption,
                                          std::u16string_view initial) override;
    std::optional<std::uint32_t> askMode(std::uint32_t preset, bool reset) override;
    void newBody() override;
    std::string emptyBodyRtf() const override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void applyTreeWidth();
    void buildMenu();
    void buildAdminMenu();
    QTreeWidgetItem* newItem(const Ttreenodedata& node);
    void forget(const Ttreenodedata& node);
    void step(int steps);
    void tabChanged(int index);
    void chooseFont();
    // The body tab's pop-up: the editing entries, and "內文字型" and "更新內文" where offered.
    void bodyMenu(const QPoint& at);

    Client& client_;
    Shell& shell_;
    TopicBoard& board_;
    BoardLook look_;
    BoardPictures pictures_;
    QSplitter* splitter_;
    std::optional<int> treeWidth_;
    QTreeWidget* tree_;
    QTabWidget* tabs_;
    QTextEdit* body_;
    QLabel* web_;
    QWidget* record_;
    BoardWidget* boardWidget_;
    QWidget* memberTab_;
    QPlainTextEdit* members_;
    QMenu* menu_;
    QMenu* adminMenu_ = nullptr;
    bool adminMenus_ = false;
    std::map<TopicCommand, QAction*> actions_;
    std::map<const Ttreenodedata*, QTreeWidgetItem*> items_;
    std::function<void(const QUrl&)> openLink_;
    // Set while the board changes the tree: the view's own signals are not the user's.
    bool updating_ = false;
};

}  // namespace veld::desktop
