// The lobby bulletin and the page "廣播管理" against a joined client.
#include "talk/bulletins.h"

#include <gtest/gtest.h>

#include "talk_harness.h"
#include "wire/messages/talk.h"

namespace veld {
namespace {

using testing::TalkHarness;
using Row = BroadcastAdmin::Row;

// Counts the admin page's refresh calls and records each preview address in the order it was asked
// for.
struct RecordingAdminView : BroadcastAdminView {
    void rowsChanged() override { ++rowChanges; }
    void boxesChanged() override { ++boxChanges; }
    void preview(std::string_view address) override { previews.emplace_back(address); }
    int rowChanges = 0, boxChanges = 0;
    std::vector<std::string> previews;
};

// TalkHarness supplies a client joined to a server, with the bulletin pane attached as the fake
// pane.
struct BulletinsTest : ::testing::Test, TalkHarness {
    BroadcastAdmin& admin() { return talk.bulletins.admin(); }
};

TEST_F(BulletinsTest, AWebPageAndANoticeReachThePane) {
    // A BulletinPage sets the pane's height, address and caption together.
    receive(Link::Game, wire::BulletinPage{240, "https://example.org/", u"公告"}.encode());
    EXPECT_EQ(pane.height, 240);
    EXPECT_EQ(pane.address, "https://example.org/");
    EXPECT_EQ(pane.caption, u"公告");

    // The notice travels as Big5 bytes and reaches the pane as wide text under its own caption.
    receive(Link::Game, wire::BulletinNotice{u"通知", wideToBig5(u"今晚維修")}.encode());
    EXPECT_EQ(pane.caption, u"通知");
    EXPECT_EQ(pane.notice, u"今晚維修");
}

TEST(NoticeText, RichTextIsReadAsTextWithItsParagraphs) {
    const struct {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"plain {text}", u"plain {text}"},
        {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;})"
         R"(\f0\cf1 Hello\par {\*\generator x;}world\'a4\'a4 \u22285?!})",
         u"Hello\nworld中 圍!"},
        // Cut short or unbalanced: whatever text there is.
        {R"({\rtf1 a}}}b\)", u"ab"},
        {R"({\rtf1 \'4)", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(noticeText(c.in), c.out) << c.in;
}

// isWebAddress accepts only the http and https schemes; file and javascript addresses are refused.
TEST(WebAddress, OnlyHttpGoesToTheBrowser) {
    EXPECT_TRUE(isWebAddress("http://a.b/"));
    EXPECT_TRUE(isWebAddress("https://a.b/"));
    EXPECT_FALSE(isWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(isWebAddress("javascript:alert(1)"));
}

// The BroadcastAdmin page appears on joining a server only when the user's privilege is the
// chief's, and it is hidden again on leaving.
TEST_F(BulletinsTest, ThePageIsTheChiefAdministratorsWhileOnAServer) {
    EXPECT_FALSE(shell.pageVisible[Page::BroadcastAdmin]);
    client.myRecord().privilege = kChiefPrivilege;
    client.events().joinedServer.notify();
    EXPECT_TRUE(shell.pageVisible[Page::BroadcastAdmin]);
    client.events().leftServer.notify();
    EXPECT_FALSE(shell.pageVisible[Page::BroadcastAdmin]);
}

TEST_F(BulletinsTest, TheListIsKeptWithTheServersNumbers) {
    RecordingAdminView view;
    admin().setView(&view);
    receive(Link::Game,
            wire::BulletinList{{{4, 'B', u"甲", "http://a/"}, {9, 'C', u"乙", ""}}}.encode());
    // The server's numbers and kind letters become text columns in each row.
    EXPECT_EQ(admin().rows(),
              (std::vector<Row>{{u"4", u"B", u"甲", u"http://a/"}, {u"9", u"C", u"乙", u""}}));

    // "增加" needs all three boxes; the server's number then adds the row.
    admin().boxes() = {u"丙", u"300", u"http://c/", u""};
    // The kind box is still empty here, so the add is refused.
    admin().addCommand();
    EXPECT_TRUE(sent().empty());
    admin().boxes().kind = u"Web";
    admin().addCommand();
    // The kind Web goes out as the letter W, and the height box has no place in BulletinAdd; the
    // address is also handed to the view for a preview.
    EXPECT_EQ(sent(), packFrame(wire::BulletinAdd{'W', "http://c/", u"丙"}.encode()));
    EXPECT_EQ(view.previews, std::vector<std::string>{"http://c/"});
    receive(Link::Game, wire::BulletinStored{12}.encode());
    // The row is added only once BulletinStored arrives, under the server's number 12 and the
    // boxes' text.
    EXPECT_EQ(admin().rows().back(), (Row{u"12", u"Web", u"丙", u"http://c/"}));

    // A click fills the boxes; "刪除" deletes that row; without a selection nothing.
    admin().rowClicked(1);
    EXPECT_EQ(admin().boxes().caption, u"乙");
    net.clearSent();
    // Row 1 is the second row, number 9, so its server number is sent and two of the three rows
    // remain.
    admin().deleteCommand();
    EXPECT_EQ(sent(), packFrame(wire::BulletinDelete{9}.encode()));
    EXPECT_EQ(admin().rows().size(), 2u);
    net.clearSent();
    // After a delete no row is selected any longer, so this second delete sends nothing.
    admin().deleteCommand();
    EXPECT_TRUE(sent().empty());

    // "廣播": a height that is no number is 300.
    admin().boxes() = {u"丁", u"高", u"http://d/", u"B"};
    admin().broadcastCommand();
    // The kind box's B has no part in BulletinPage, which carries only the height, address and
    // caption.
    EXPECT_EQ(sent(), packFrame(wire::BulletinPage{300, "http://d/", u"丁"}.encode()));
    // clearCommand empties the address and caption boxes.
    admin().clearCommand();
    EXPECT_TRUE(admin().boxes().address.empty());
    EXPECT_TRUE(admin().boxes().caption.empty());
}

}  // namespace
}  // namespace veld
