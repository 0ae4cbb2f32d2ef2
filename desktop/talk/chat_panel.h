// The private chat panel at the top of the lobby's player list: the read-only pane of lines in
// their senders' colours, the input with the phrase list (at most 100 characters) and the button
// "結束聊天". The core's PrivateChat decides; the panel shows.
#pragma once

#include <QWidget>
#include <functional>

#include "talk/talk_ports.h"

class QComboBox;
class QTextEdit;
class QToolButton;

namespace veld {
class PhraseList;
class PrivateChat;
}  // namespace veld

namespace veld::desktop {

class ChatPanelWidget final : public QWidget, public ChatPanel {
    Q_OBJECT
  public:
    static constexpr int kMaxInput = 100;

    // Attaches itself as the chat's panel; hidden at start. The panel does not detach when
    // destroyed: the main window destroys the chat before its widgets. Whoever destroys the panel
    // while the chat lives on calls chat.setPanel(nullptr) first.
    ChatPanelWidget(PrivateChat& chat, PhraseList& phrases, std::function<void()> openEditor,
                    QWidget* parent = nullptr);

    QTextEdit* pane() const { return pane_; }
    QComboBox* input() const { return input_; }
    QToolButton* endButton() const { return end_; }

    // --- ChatPanel ---
    bool isShown() const override { return !isHidden(); }
    void show() override { setVisible(true); }
    void hide() override { setVisible(false); }
    void clearPane() override;
    void appendLine(std::uint32_t colour, std::u16string_view line) override;
    void focusInput() override;
    void clearInput() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void send();

    PrivateChat& chat_;
    QTextEdit* pane_;
    QComboBox* input_;
    QToolButton* end_;
};

// A 0x00BBGGRR colour of the core as Qt's colour, and back.
QColor qtColour(std::uint32_t colour);
std::uint32_t coreColour(const QColor& colour);

}  // namespace veld::desktop
