// The parts the game room and the observation room share: the player panel with both clocks,
// the observer list ("OB", "RK", "FROM", "RESP"), the one-line chat input and the layout of a
// room of on-line games (tab bar over board and side panel).
#pragma once

#include <QString>
#include <functional>

#include "go/window/room_ports.h"
#include "observe/observing.h"
#include "play/game_clock.h"

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace veld::desktop {

// The player panel: black, the countdown and white, each with its captured stones and clock.
class QtGamePlayers final : public PlayerPanel, public ClockPanel {
  public:
    // A new list widget under parent, named `name`, that the panel fills.
    QtGamePlayers(QWidget* parent, const QString& name);
    QTreeWidget* widget() const { return list_; }

    void showPlayers(const PlayerRow& black, const PlayerRow& white) override;
    void setTextColour(std::uint32_t colour) override;
    void setClockText(int row, std::u16string_view text) override;
    void setClockColour(std::uint32_t colour) override;
    // The stones each player has captured in the window.
    void showCaptures(const GoBrowser& window);
    void clear();

  private:
    void showRow(int row, const PlayerRow& player);

    QTreeWidget* list_;
};

// The observers of the window shown in the room.
class QtObserverList final : public ObserverListView {
  public:
    QtObserverList(QWidget* parent, const QString& name);
    QTreeWidget* widget() const { return list_; }

    void clearRows() override;
    void addRow(const ObserverRow& row) override;
    void removeRow(int index) override;
    void setCaption(std::u16string_view caption) override;

  private:
    QTreeWidget* list_;
};

class QtLineChatInput final : public ChatInput {
  public:
    explicit QtLineChatInput(QLineEdit* edit) : edit_(edit) {}
    void focus() override;
    void clear() override;

  private:
    QLineEdit* edit_;
};

// The frame of a room of on-line games: the tab bar on top, below it the board's column (left)
// beside the side panel (right), which the room fills.
struct OnlineRoomLayout {
    QTabBar* tabs = nullptr;
    QVBoxLayout* left = nullptr;
    QVBoxLayout* right = nullptr;
};
OnlineRoomLayout buildOnlineRoomLayout(QWidget* page, const QString& tabsName);

// A button that takes no keyboard focus (the chat input keeps it).
QPushButton* plainButton(const QString& caption, QWidget* parent);
// The navigation bar under a board: "第一手", "上一手", "下一手", "最後一手", each reporting its
// steps (-999, -1, 1, 999), in a row (QHBoxLayout) the room may add its own buttons to.
QWidget* buildNavigationBar(QWidget* parent, const QString& name,
                            const std::function<void(int steps)>& step);

}  // namespace veld::desktop
