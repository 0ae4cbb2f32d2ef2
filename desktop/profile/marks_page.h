// The marks page "打譜記錄": the list of one player's marks (its background tells the own from
// another player's), the mark kinds, a board with its navigation bar for the marked game, the
// page's status bar and the button that closes the page. The core (Marks) keeps the rows; the
// page shows them and reports clicks.
#pragma once

#include <QWidget>
#include <memory>

#include "go/drawing/board_look.h"
#include "profile/marks.h"

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace veld {
class Client;
}

namespace veld::desktop {

class BoardWidget;
class QtMoveNumberButton;

class MarksPage final : public QWidget, public MarksPagePort {
    Q_OBJECT
  public:
    // Attaches itself to `marks` and shows the marks room of the client's rooms. The page does
    // not detach when destroyed (the main window's components go before its widgets): whoever
    // destroys it while `marks` lives on detaches it first.
    MarksPage(Client& client, Marks& marks, QWidget* parent = nullptr);
    ~MarksPage() override;

    QTreeWidget* list() const { return list_; }
    QListWidget* kinds() const { return kinds_; }
    QMenu* listMenu() const { return listMenu_; }
    BoardWidget* board() const { return board_; }
    QLabel* status() const { return status_; }
    QPushButton* closeButton() const { return close_; }

    // --- MarksPagePort ---
    void rowsReset() override;
    void rowInserted(int row) override;
    void rowRemoved(int row) override;
    void setBackground(std::uint32_t colour) override;
    void setStatus(std::u16string_view text) override;

  private:
    void fillRow(int row);

    Client& client_;
    Marks& marks_;
    BoardPictures pictures_;
    BoardLook look_;
    QTreeWidget* list_ = nullptr;
    QListWidget* kinds_ = nullptr;
    QMenu* listMenu_ = nullptr;
    BoardWidget* board_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* moveNumber_ = nullptr;
    std::unique_ptr<QtMoveNumberButton> moveNumberPort_;
    // Set while the list is filled from the core.
    bool filling_ = false;
};

}  // namespace veld::desktop
