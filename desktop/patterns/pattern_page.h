// The page "棋形搜尋": the games the pattern search found (caption the game's identifier, then
// black, white, the result and the title of a game opened), the summary line under them, the
// table of what the games played next, and a board that shows the searched position with those
// points lettered, or the game opened from the list. The controller (PatternSearching) decides
// what a search and a click do; the page shows its rows and builds the list of games when the
// program folder has none.
#pragma once

#include <QWidget>

#include "go/drawing/board_look.h"
#include "go/drawing/board_sets.h"
#include "study/pattern_searching.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace veld {
class Client;
}

namespace veld::desktop {

class BoardWidget;

class PatternSearchPage final : public QWidget, public PatternPage {
    Q_OBJECT
  public:
    PatternSearchPage(Client& client, Dialogs& dialogs, PatternSearching& searching,
                      QWidget* parent = nullptr);
    ~PatternSearchPage() override;

    QTreeWidget* results() const { return results_; }
    QLabel* summary() const { return summary_; }
    QTreeWidget* continuations() const { return continuations_; }
    BoardWidget* board() const { return board_; }

    // The page came to the front: its board's window is the current one.
    void pageShown();

    // PatternPage
    void clearResults() override;
    void appendResults(std::span<const PatternResultRow> rows) override;
    void setResultTitle(int row, std::u16string_view title) override;
    void setSummary(std::u16string_view text) override;
    void showContinuations(std::span<const PatternContinuationRow> rows) override;
    // From the folder named by VELD_PRO_GAMES, else one the user picks, under a progress dialog.
    bool buildPatternList(const std::filesystem::path& file) override;
    void patternListUnreadable(std::string_view reason) override;
    void setBusy(bool busy) override;

  private:
    void open(QTreeWidgetItem* item);
    void step(int steps);
    void lookChanged();

    Client& client_;
    Dialogs& dialogs_;
    PatternSearching& searching_;
    BoardLook look_;
    BoardPictures pictures_;
    QTreeWidget* results_;
    QLabel* summary_;
    QTreeWidget* continuations_;
    BoardWidget* board_;
    int opened_ = -1;  // the row whose game the board shows
};

}  // namespace veld::desktop
