// The topic page and the editor's postings on screen. Against a real veld-server: after the join
// the tree shows the server's root and the mail box, and the main window's keys step a record
// attached to a node. Over a joined client on fakes (the server
// here has no topic board yet): the contents fill the tree and the tabs, the context menu follows
// the board's rules, and a posting written in the editor goes out and, when the server answers,
// appears in the tree.
#include "desktop/topics/topics_page.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>

#include "client/lobby_harness.h"
#include "client/program_folder.h"
#include "client/session_settings.h"
#include "desktop/app/automation.h"
#include "desktop/app/editor_page.h"
#include "desktop/app/main_window.h"
#include "desktop/app/program_location.h"
#include "desktop/topics/topic_body.h"
#include "desktop/topics/topic_editor.h"
#include "go/model/tree.h"
#include "go/window/go_browser.h"
#include "local_server.h"
#include "protocol/frame.h"
#include "protocol/wire.h"
#include "wire/messages/topics.h"

// Lets gtest print QString values as UTF-8 text in failure messages.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace veld::desktop {
namespace {

using veld::testing::LobbyHarness;

bool tabShown(QTabWidget* tabs, QWidget* page) {
    return tabs->isTabVisible(tabs->indexOf(page));
}

TEST(TopicsPageOnline, AfterTheJoinTheTreeShowsTheRootAndTheMailBox) {
    QTemporaryDir folder;
    SessionSettings settings;
    std::string error;
    // The temporary folder is filled with the installed defaults, and error says why when this
    // fails.
    ASSERT_TRUE(seedProgramFolder(installedDefaults(), folder.path().toStdString(), error))
        << error;
    LocalServer server;
    ASSERT_TRUE(server.start(error)) << error;
    // The community host and port point at the local server, so the window's server list comes
    // from it.
    settings.writeString("comhost", "127.0.0.1");
    settings.writeString("comport", std::to_string(server.communityPort()));

    MainWindow window(folder.path().toStdString(), settings);
    window.resize(1200, 800);
    // The login answer is queued before the window is shown, so the login that follows the server
    // click finds it.
    answerNextLogin(QStringLiteral("alice"), QStringLiteral("secret1"));
    window.show();
    // waitFor polls for up to 10000 ms.
    ASSERT_TRUE(waitFor([&] { return window.serverList()->count() == 1; }, 10000));
    emit window.serverList()->itemClicked(window.serverList()->item(0));
    ASSERT_TRUE(waitFor([&] { return window.shell().isPageActive(Page::Lobby); }, 10000));

    QTreeWidget* tree = window.topicsPage()->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Veld 1"));
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("我的信箱(alice)"));
    EXPECT_EQ(tree->currentItem(), root);

    // A record attached to the root is stepped through with the keys the main window sees.
    window.pages()->setCurrentWidget(window.topicsPage());
    // Server data is fed straight to the client as one packed frame on the game link; the record
    // holds three moves.
    window.client().onData(
        Link::Game,
        packFrame(wire::TopicContents{1, 0, 0, {}, "", "(;SZ[19];B[pd];W[dp];B[pp])", "", "", ""}
                      .encode()));
    ASSERT_NE(window.topicBoard().sgfWindow(), nullptr);
    // At the first move.
    window.topicBoard().sgfWindow()->goToStart();
    // Traced from move 1: Right to 2, Left to 1, End to the last move 3, Left to 2, Home to 0.
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_End, 3},
        {Qt::Key_Left, 2},  {Qt::Key_Home, 0},
    };
    for (const auto& [key, move] : keys) {
        // Keys go to the contents tabs, the widget the main window hands them to.
        QTest::keyClick(window.topicsPage()->contentsTabs(), key);
        const GoBrowser* record = window.topicBoard().sgfWindow();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(moveNumber(record->current()), move) << "after key " << int(key);
    }

    // Confirms the question asked on closing, so close() returns true.
    answerNextBox(true);
    EXPECT_TRUE(window.close());
}

struct TopicsPageTest : ::testing::Test, LobbyHarness {
    TopicBoard board{client, dialogs, shell};
    TopicsPage page{client, shell, board};
    // The editor page's check callback returns false for every input.
    EditorPage editorPage{[](const std::string&, std::u16string_view) { return false; }};
    QtTopicEditor editor{editorPage, shell};
    std::vector<QUrl> opened;

    TopicsPageTest() {
        board.attachEditor(&editor);
        // The opener returns nullptr when the text does not load as a record, and otherwise opens
        // it as an old-SGF study tab in the given room.
        board.setRecordOpener([this](std::string_view text, Room room) -> GoBrowser* {
            auto window = client.rooms().newWindow();
            if (!window->loadFromText(text)) return nullptr;
            return &client.rooms().createGoTab(std::move(window), u"", TabKind::oldSGF, Role::Study,
                                               room);
        });
        // Links are collected in opened instead of being opened.
        page.setLinkOpener([this](const QUrl& url) { opened.push_back(url); });
        // The editor's Send reaches the board through this connection only.
        QObject::connect(&editorPage, &EditorPage::sendRequested, [this] { board.sendPosting(); });
        logIn(u"abc", "A");
        receiveTwoServers();
        // uid 7, privilege 5, mail box 9.
        join(1, std::string("0\0\7\0\5\0\0\0\0\0\0\0\x09", 13));
        page.resize(900, 600);
        page.show();
        net.clearSent();
    }
    // Members are destroyed in reverse order, so the board outlives the page and the editor; its
    // links to the tree, the contents and the editor are cut first.
    ~TopicsPageTest() override {
        board.attachTree(nullptr);
        board.attachContents(nullptr);
        board.attachEditor(nullptr);
    }

    // Gives nullptr when the board's tree has no node with that id, as after a deletion.
    QTreeWidgetItem* item(std::uint32_t id) {
        const Ttreenodedata* node = board.tree().findtreenode(id);
        return node ? page.itemOf(*node) : nullptr;
    }
    void click(std::uint32_t id) {
        QTreeWidget* tree = page.tree();
        QTreeWidgetItem* row = item(id);
        ASSERT_NE(row, nullptr);
        tree->scrollToItem(row);
        // The click lands at the centre of the row's rectangle in viewport coordinates, after
        // scrolling it into view.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    }
    void contents(std::uint32_t id, std::uint32_t parent, std::vector<wire::TopicChild> children,
                  std::string body = "", std::string sgf = "", std::string web = "") {
        receive(Link::Game, wire::TopicContents{id, parent, 0, std::move(children), std::move(body),
                                                std::move(sgf), std::move(web), "", ""}
                                .encode());
    }
};

TEST_F(TopicsPageTest, ContentsFillTheTreeAndTheTabs) {
    // The root shows the mail box plus these two children, three rows in all; "sys" is shown
    // without an owner and "abc" as "(abc)". The RTF body renders as "Hello world".
    contents(1, 0, {{20, "sys", u"公告", 45000.5}, {30, "abc", u"我的", 45000.5}},
             "{\\rtf1 Hello {\\b world}}");
    QTreeWidgetItem* root = page.tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("公告"));
    EXPECT_EQ(root->child(2)->text(0), QStringLiteral("我的(abc)"));
    EXPECT_TRUE(tabShown(page.contentsTabs(), page.bodyView()));
    EXPECT_EQ(page.bodyView()->toPlainText(), QStringLiteral("Hello world"));
    // Only who may update a body edits it.
    EXPECT_TRUE(page.bodyView()->isReadOnly());

    // A click asks for the node; its reply shows its web address and record.
    click(30);
    // A click on a node sends one TopicRequest frame for it.
    EXPECT_EQ(net.sent(Link::Game), packFrame(wire::TopicRequest{30}.encode()));
    contents(30, 1, {{31, "kim", u"回應", 45000.5}}, "", "(;SZ[19];B[pd];W[dp])",
             "http://veld.example/a?b=1&c=2");
    // An empty body hides the body tab, and the web address shows as a link whose & is escaped as
    // &amp; in the label's rich text.
    EXPECT_FALSE(tabShown(page.contentsTabs(), page.bodyView()));
    EXPECT_TRUE(tabShown(page.contentsTabs(), page.webLink()));
    EXPECT_TRUE(
        page.webLink()->text().contains(QStringLiteral("http://veld.example/a?b=1&amp;c=2")));
    // Activating the link hands the unescaped URL to the opener.
    emit page.webLink()->linkActivated(QStringLiteral("http://veld.example/a?b=1&c=2"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("http://veld.example/a?b=1&c=2"));
    ASSERT_NE(board.sgfWindow(), nullptr);
    // B[pd] puts a stone on column p, the 16th letter, and row d, the 4th, so the board is read at
    // (16, 4) counting from 1.
    EXPECT_EQ(board.sgfWindow()->board().colourAt(16, 4), 1);
    EXPECT_TRUE(item(30)->isExpanded());
    EXPECT_EQ(item(30)->child(0)->text(0), QStringLiteral("回應(kim)"));

    // The menu follows the board: the owner may attach a web page, nobody may copy.
    EXPECT_TRUE(page.commandAction(TopicCommand::AttachWeb)->isEnabled());
    EXPECT_TRUE(page.commandAction(TopicCommand::Reply)->isEnabled());
    EXPECT_FALSE(page.commandAction(TopicCommand::Copy)->isEnabled());
    EXPECT_FALSE(page.commandAction(TopicCommand::Cut)->isEnabled());
    // ... and writes its body in place.
    EXPECT_FALSE(page.bodyView()->isReadOnly());

    // A deletion takes the rows away.
    receive(Link::Game, wire::TopicIdMessage{"TD", 30}.encode());
    EXPECT_EQ(item(31), nullptr);
    EXPECT_EQ(root->childCount(), 2);
    // It was the selected node: no row stands selected in its place.
    EXPECT_EQ(page.tree()->currentItem(), nullptr);
}

TEST_F(TopicsPageTest, APostingFromTheEditorAppearsWhenTheServerAnswers) {
    contents(1, 0, {{20, "sys", u"公告", 45000.5}});
    click(20);
    contents(20, 1, {});
    net.clearSent();
    page.commandAction(TopicCommand::Reply)->trigger();
    // In posting mode the editor hides the addressee and web fields.
    ASSERT_TRUE(editorPage.posting());
    EXPECT_TRUE(editorPage.addressee()->isHidden());
    EXPECT_TRUE(editorPage.webBox()->isHidden());
    EXPECT_EQ(shell.shownPages.back(), Page::Edit);

    editorPage.subject()->setText(QStringLiteral("新題目"));
    editorPage.body()->setPlainText(QStringLiteral("內容"));
    QTest::mouseClick(editorPage.sendButton(), Qt::LeftButton);
    const auto post =
        wire::TopicPost::tryDecode(net.sent(Link::Game).substr(2));  // one frame: its length first
    ASSERT_TRUE(post.has_value());
    // The path runs from the root to the selected node, 1 then 20.
    EXPECT_EQ(post->path, (std::vector<std::uint32_t>{1, 20}));
    EXPECT_EQ(post->subject, u"新題目");
    QTextDocument body;
    ASSERT_TRUE(fillBody(body, post->body));
    EXPECT_EQ(body.toPlainText(), QStringLiteral("內容"));
    // After sending, the shell returns to the topic page.
    EXPECT_EQ(shell.shownPages.back(), Page::Topics);

    // The new node 21 goes under the last id of the path, 20, gets an icon, and marks the topic
    // page with the new-topic image.
    receive(Link::Game, wire::TopicAdded{{1, 20}, 21, "abc", u"新題目"}.encode());
    QTreeWidgetItem* added = item(21);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent(), item(20));
    EXPECT_EQ(added->text(0), QStringLiteral("新題目(abc)"));
    EXPECT_FALSE(added->icon(0).isNull());
    EXPECT_EQ(shell.pageImages.at(Page::Topics), kTopicIconNew);
}

TEST_F(TopicsPageTest, MembersComeToTheirTabAndGoBackWithUpload) {
    contents(1, 0, {{30, "abc", u"私", 45000.5}});
    click(30);
    contents(30, 1, {});
    net.clearSent();
    board.editMembers();
    // editMembers asks for the member list of the current node, 30.
    EXPECT_EQ(net.sent(Link::Game), packFrame(wire::TopicIdMessage{"P3", 30}.encode()));
    // Names arrive padded with spaces to ten characters and are shown trimmed, one per line.
    receive(Link::Game, wire::TopicMembers{false, 0, {"kim       ", "pal       "}}.encode());
    ASSERT_TRUE(tabShown(page.contentsTabs(), page.memberEdit()->parentWidget()));
    EXPECT_EQ(page.memberEdit()->toPlainText(), QStringLiteral("kim\npal"));
    page.memberEdit()->setPlainText(QStringLiteral("kim\nabcdefghijk\nlee"));
    net.clearSent();
    // On upload each name is padded back to ten characters, and "abcdefghijk", eleven long, is
    // left out. The member tab is then hidden.
    board.uploadMembers();
    EXPECT_EQ(net.sent(Link::Game),
              packFrame(wire::TopicMembers{true, 30, {"kim       ", "lee       "}}.encode()));
    EXPECT_FALSE(tabShown(page.contentsTabs(), page.memberEdit()->parentWidget()));
}

}  // namespace
}  // namespace veld::desktop
