// Talking on screen over a joined client on fakes: the private chat panel shows each line in its
// sender's colour and sends with the chosen key, and the buttons of the call dialog and the
// report dialog do what they say.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "desktop/talk/chat_panel.h"
#include "desktop/talk/talk_dialogs.h"
#include "talk/talk_harness.h"
#include "wire/messages/talk.h"

namespace veld::desktop {
namespace {

using veld::testing::TalkHarness;

// The callback handed to the panel only counts editor openings; editorOpened is initialised after
// panel, so the panel must not call it while being built.
struct ChatPanelTest : ::testing::Test, TalkHarness {
    ChatPanelWidget panel{talk.chat, talk.phrases, [this] { ++editorOpened; }};
    int editorOpened = 0;

    ChatPanelTest() {
        // The partner is set before the panel is shown, so the lines typed in the tests go out
        // addressed to kPal.
        players().setChatPartner(user(kPal));
        panel.show();
    }
    // panel.input() is a combo box that also holds the phrase list, and this is its line edit,
    // where text is typed.
    QLineEdit* input() const { return panel.input()->lineEdit(); }
    // Each chat line is one block of the pane's document, numbered from 0, and the colour is read
    // from the first fragment of that block.
    QColor colourOfLine(int line) const {
        const QTextBlock block = panel.pane()->document()->findBlockByNumber(line);
        return block.begin().fragment().charFormat().foreground().color();
    }
};

TEST_F(ChatPanelTest, LinesShowInTheirSendersColoursAsPlainText) {
    from(kPal, wire::ChatLine{0x0000FF, u"<b>hi</b>"}.encode());
    input()->setText(QStringLiteral("嗨"));
    // With the default send key, a plain Return sends.
    QTest::keyClick(input(), Qt::Key_Return);

    // An own line goes out with colour 0 and is echoed under the local name "abc", in black.
    EXPECT_EQ(sent(), to(kPal, wire::ChatLine{0, u"嗨"}.encode()));
    EXPECT_EQ(panel.pane()->toPlainText(), QStringLiteral("pal> <b>hi</b>\nabc> 嗨"));
    EXPECT_EQ(colourOfLine(0), QColor(Qt::red));
    EXPECT_EQ(colourOfLine(1), QColor(Qt::black));
    // The input is emptied once the line is sent.
    EXPECT_TRUE(input()->text().isEmpty());
}

TEST_F(ChatPanelTest, TheSendKeyAndThePhraseList) {
    // Guards the read of item 0 below.
    ASSERT_GE(panel.input()->count(), 1);
    EXPECT_EQ(panel.input()->itemText(0), QStringLiteral("編輯"));

    // Keys typed into the panel reach the combo box first, as they do on the screen.
    talk.chat.setSendKey(PrivateChat::SendKey::CtrlEnter);
    QTest::keyClicks(panel.input(), QStringLiteral("a"));
    // Under CtrlEnter a plain Return sends nothing and leaves the "a" in place, so the Ctrl+Return
    // that follows sends it.
    QTest::keyClick(panel.input(), Qt::Key_Return);
    EXPECT_TRUE(sent().empty());
    QTest::keyClick(panel.input(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sent(), to(kPal, wire::ChatLine{0, u"a"}.encode()));

    // Picking "編輯" opens the editor and sends nothing.
    net.clearSent();
    // Emitting activated(0) stands for picking the first entry without opening the popup.
    panel.input()->activated(0);
    EXPECT_EQ(editorOpened, 1);
    EXPECT_TRUE(sent().empty());

    // The partner ends the chat: the panel closes.
    from(kPal, wire::ChatControl{'0'}.encode());
    EXPECT_TRUE(panel.isHidden());
}

// Each CallDialog reads the model when it is built, so three dialogs are made from one model, one
// per answer.
TEST(CallDialog, ClearKeepsItOpenAndSendWritesTheModel) {
    CallDialogModel model;
    model.caption = u"呼叫";
    model.address(u"kim");
    model.memo = u"舊的";
    CallDialog dialog(model);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("呼叫"));
    EXPECT_FALSE(dialog.refuseButton()->isEnabled());
    EXPECT_EQ(dialog.addresseeBox()->currentText(), QStringLiteral("kim"));

    // Clear only empties the memo, while Send, Refuse and Cancel close the dialog.
    QTest::mouseClick(dialog.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.memo()->toPlainText().isEmpty());
    dialog.memo()->setPlainText(QStringLiteral("你好"));
    // Send closes the dialog and writes the memo and addressee back into the model.
    QTest::mouseClick(dialog.sendButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.answer(), CallAnswer::Send);
    EXPECT_EQ(model.memo, u"你好");
    EXPECT_EQ(model.addressee, u"kim");

    model.refuseEnabled = true;
    CallDialog answering(model);
    answering.show();
    QTest::mouseClick(answering.refuseButton(), Qt::LeftButton);
    EXPECT_EQ(answering.answer(), CallAnswer::Refuse);
    CallDialog cancelled(model);
    cancelled.show();
    QTest::mouseClick(cancelled.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled.answer(), CallAnswer::Cancel);
}

TEST(ReportDialog, ShowsTheLastReasonAndKeepsTheNewOne) {
    ReportDialogModel model;
    model.reason = 8;
    model.name = u"kim";
    ReportDialog dialog(model);
    dialog.show();
    // The group holds one button per reason, and button ids match reason numbers, so reason 8 is
    // checked id 8.
    EXPECT_EQ(dialog.reasons()->buttons().size(), ReportDialogModel::kReasonCount);
    EXPECT_EQ(dialog.reasons()->checkedId(), 8);
    EXPECT_EQ(dialog.reasons()->button(8)->text(), QStringLiteral("違反善良風俗"));
    dialog.reasons()->button(0)->click();
    dialog.nameBox()->setText(QStringLiteral("lee"));
    // The button box's accepted signal is emitted directly, as OK would, and the dialog then
    // writes reason 0 and the name "lee" into the model.
    dialog.findChild<QDialogButtonBox*>()->accepted();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(model.reason, 0);
    EXPECT_EQ(model.name, u"lee");
}

}  // namespace
}  // namespace veld::desktop
