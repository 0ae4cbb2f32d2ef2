// The pages of the stored games: "對局記錄" (a player's records beside a board that shows the game
// clicked, its status line, paging, the mark kinds and "打譜記錄") and "勝率分析" (the opponents
// of a player and the games against the one clicked). The core (GameRecords) keeps the lists and
// decides what a click does; the pages show its rows.
#pragma once

#include <QWidget>
#include <memory>

#include "go/drawing/board_look.h"
#include "go/drawing/board_sets.h"
#include "records/game_records.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace veld {
class Client;
}

namespace veld::desktop {

class BoardWidget;

class GameRecordsPage final : public QWidget {
    Q_OBJECT
  public:
    GameRecordsPage(Client& client, Dialogs& dialogs, GameRecords& records,
                    QWidget* parent = nullptr);
    ~GameRecordsPage() override;

    QTreeWidget* list() const { return list_; }
    BoardWidget* board() const { return board_; }
    QLabel* status() const { return status_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    // "Delete" (the chief administrator's): hidden until the privilege shows it.
    QPushButton* deleteButton() const { return delete_; }
    QListWidget* kinds() const { return kinds_; }

    void showRows(const std::vector<GameRecordRow>& rows);
    void setStatus(std::u16string_view text);
    void setPageButtons(bool previous, bool next);
    // The page came to the front: its board's game is the one shown.
    void pageShown();

  signals:
    // A mark kind was clicked with a row selected and a game on the board: the kind's index, the
    // row's key and the board's move number.
    void markKindChosen(int kind, quint32 key, int move);
    // "打譜記錄": the user's own marks.
    void ownMarksRequested();
    // "Delete" with a row selected: the row's key.
    void deleteRequested(quint32 key);

  private:
    void chooseKind(int kind);
    void step(int steps);
    void rowMenu(const QPoint& at);
    void lookChanged();

    Client& client_;
    Dialogs& dialogs_;
    GameRecords& records_;
    BoardLook look_;
    BoardPictures pictures_;
    QTreeWidget* list_;
    BoardWidget* board_;
    QLabel* status_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* delete_;
    QListWidget* kinds_;
};

class WinRatePage final : public QWidget {
    Q_OBJECT
  public:
    explicit WinRatePage(GameRecords& records, QWidget* parent = nullptr);

    QTreeWidget* opponents() const { return opponents_; }
    QTreeWidget* games() const { return games_; }

    void showOpponents(const std::vector<OpponentRowCells>& rows);
    void showGames(const std::vector<GameRecordRow>& rows);

  private:
    GameRecords& records_;
    QTreeWidget* opponents_;
    QTreeWidget* games_;
};

// The core's port over the two pages.
class QtRecordsPort final : public GameRecordsPort {
  public:
    QtRecordsPort(GameRecordsPage& records, WinRatePage& winRates)
        : records_(records), winRates_(winRates) {}
    void showRecordRows(const std::vector<GameRecordRow>& rows) override {
        records_.showRows(rows);
    }
    void setRecordsStatus(std::u16string_view text) override { records_.setStatus(text); }
    void setPageButtons(bool previous, bool next) override {
        records_.setPageButtons(previous, next);
    }
    void showOpponents(const std::vector<OpponentRowCells>& rows) override {
        winRates_.showOpponents(rows);
    }
    void showOpponentGames(const std::vector<GameRecordRow>& rows) override {
        winRates_.showGames(rows);
    }

  private:
    GameRecordsPage& records_;
    WinRatePage& winRates_;
};

}  // namespace veld::desktop
