// The pattern search of the running program: the menu "棋形" and F12 look for the stones of the
// current window in the list of professional games, list the games found on the page "棋形搜尋"
// with the win rate of the side that moved last, and open a clicked game at the move where the
// pattern was reached. The page's board shows the searched position with a letter on each point
// the matching games played next, and the page's table says how often and how well.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "go/window/rooms.h"
#include "patterns/pattern_search.h"
#include "ports/ports.h"

namespace veld {

class SoundEffects;
class TextTable;

// A row of the results list: the game's identifier (the row's caption), black, white, the result
// code, and the title once the row has been opened.
struct PatternResultRow {
    std::u16string id, blackName, whiteName, result, title;
    int line = 0;  // 0-based line of the list
    int move = 0;  // the move that completed the pattern, from 1
};

// A row of the continuation table: an empty point of the searched board that matching games
// played next.
struct PatternContinuationRow {
    std::u16string letter;  // "A", "B", ... as on the page's board
    int x = 0, y = 0;
    int colour = kEmpty;  // the colour of the first such game's move
    int games = 0;
    int blackWinPercent = 0;  // of those games, the share black won, rounded
};

// What the controller needs of the page "棋形搜尋" and of the list's file.
class PatternPage {
  public:
    virtual ~PatternPage() = default;
    virtual void clearResults() = 0;
    // Rows added after those shown.
    virtual void appendResults(std::span<const PatternResultRow> rows) = 0;
    // The fourth column of a row.
    virtual void setResultTitle(int row, std::u16string_view title) = 0;
    // The line under the results.
    virtual void setSummary(std::u16string_view text) = 0;
    // The table of the last search's continuations (replacing the rows shown).
    virtual void showContinuations(std::span<const PatternContinuationRow> rows) = 0;
    // A search is running (the pointer shows that work goes on), or it has ended.
    virtual void setBusy(bool busy) = 0;
    // The list's file is not there: build it and write it to `file`. False when nothing was
    // written (cancelled, or no games to build it from); the user has been told why.
    virtual bool buildPatternList(const std::filesystem::path& file) = 0;
    // The list's file is there but cannot be read.
    virtual void patternListUnreadable(std::string_view reason) = 0;
};

class PatternSearching {
  public:
    // Letters run out after Z: the continuations shown are the most played 26.
    static constexpr std::size_t kMaxContinuations = 26;

    // Every reference must outlive the controller.
    PatternSearching(Rooms& rooms, Shell& shell, SoundEffects& sounds, const TextTable& texts,
                     std::filesystem::path programFolder);
    PatternSearching(const PatternSearching&) = delete;
    PatternSearching& operator=(const PatternSearching&) = delete;

    // The page (null: nothing shown, and a missing list is never built).
    void attach(PatternPage* page) { page_ = page; }

    // A command of the menu "棋形": the current window must be 19 x 19 (else "error.wav"); the
    // list is loaded at the first search; the page comes forward with only this search's games
    // and the summary. No game found: "error.wav" and the page shown before comes back.
    void menuSearch(PatternArea area);
    // F12: the search around the current move, its games added to those listed, no summary;
    // nothing before the list has been loaded by a menu search.
    void searchAroundMove();
    // A click on a result: its title in the fourth column, and the game on the page's board at
    // the move that completed the pattern, "A" on the point played next.
    void openResult(int row);

    bool listLoaded() const { return search_ != nullptr; }
    const std::vector<PatternResultRow>& results() const { return results_; }
    const std::vector<PatternContinuationRow>& continuations() const { return continuations_; }

  private:
    bool loadList();
    // The search of the rectangles over the window's board; false when nothing was found.
    bool search(GoBrowser& window, std::span<const PatternRect> rects, bool withSummary);
    // The page's board: the searched position, its last move (a pass or none: x = 0, or colour
    // kEmpty), and the continuations' letters.
    void showSearchedPosition(const Tboard& board, const Tgp& last);
    std::optional<Page> activePage() const;

    Rooms& rooms_;
    Shell& shell_;
    SoundEffects& sounds_;
    const TextTable& texts_;
    std::filesystem::path programFolder_;
    PatternPage* page_ = nullptr;
    std::unique_ptr<PatternSearch> search_;
    std::vector<PatternResultRow> results_;
    std::vector<PatternContinuationRow> continuations_;
};

}  // namespace veld
