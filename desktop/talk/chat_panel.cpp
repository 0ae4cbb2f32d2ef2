#include "desktop/talk/chat_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop/app/text.h"
#include "desktop/talk/phrase_box.h"
#include "talk/private_chat.h"

namespace veld::desktop {

QColor qtColour(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                  static_cast<int>(colour >> 16 & 0xFF));
}

std::uint32_t coreColour(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) |
           static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

ChatPanelWidget::ChatPanelWidget(PrivateChat& chat, PhraseList& phrases,
                                 std::function<void()> openEditor, QWidget* parent)
    : QWidget(parent),
      chat_(chat),
      pane_(new QTextEdit(this)),
      input_(new QComboBox(this)),
      end_(new QToolButton(this)) {
    setObjectName(QStringLiteral("privateChatPanel"));
    pane_->setObjectName(QStringLiteral("privateChatPane"));
    pane_->setReadOnly(true);
    pane_->setMinimumHeight(80);
    input_->setObjectName(QStringLiteral("privateChatInput"));
    usePhraseList(input_, phrases, std::move(openEditor));
    input_->lineEdit()->setMaxLength(kMaxInput);
    // Keys reach the combo box, which hands them to its line edit itself, past the line edit's
    // filters; a key sent to the line edit directly takes the other way. Both are watched.
    input_->installEventFilter(this);
    input_->lineEdit()->installEventFilter(this);
    end_->setObjectName(QStringLiteral("endChatButton"));
    end_->setText(QStringLiteral("X"));
    end_->setToolTip(QStringLiteral("結束聊天"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(input_, 1);
    row->addWidget(end_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    layout->addWidget(pane_, 1);
    layout->addLayout(row);

    connect(end_, &QToolButton::clicked, this, [this] { chat_.endChatCommand(); });
    // A phrase picked from the list is sent as it is ("編輯" opens the editor instead).
    connect(input_, &QComboBox::activated, this, [this](int index) {
        if (index > 0) send();
    });
    chat_.setPanel(this);
    setVisible(false);
}

bool ChatPanelWidget::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == input_ || watched == input_->lineEdit()) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The combo box's own Enter handling would pick a listed phrase a second time.
            if (chat_.sendsOnEnter((key->modifiers() & Qt::ControlModifier) != 0)) send();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChatPanelWidget::send() {
    chat_.sendLine(u16(input_->currentText()));
}

void ChatPanelWidget::clearPane() {
    pane_->clear();
}

void ChatPanelWidget::appendLine(std::uint32_t colour, std::u16string_view line) {
    const bool typing = !input_->currentText().isEmpty();
    if (!typing) pane_->setFocus();
    // As plain text: a line is never read as markup.
    QTextCursor cursor(pane_->document());
    cursor.movePosition(QTextCursor::End);
    if (!pane_->document()->isEmpty()) cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(qtColour(colour));
    cursor.insertText(qs(line), format);
    pane_->setTextCursor(cursor);
    pane_->ensureCursorVisible();
    if (!typing) input_->setFocus();
}

void ChatPanelWidget::focusInput() {
    input_->setFocus();
}

void ChatPanelWidget::clearInput() {
    input_->setCurrentIndex(-1);
    input_->clearEditText();
}

}  // namespace veld::desktop
