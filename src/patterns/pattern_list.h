// The list of games the pattern search looks in: a text file of one game a line, in fixed
// columns (1-based):
//   1-5     the game's identifier, shown as the result's caption
//   6-25    black's name, hex text (four hex digits a UTF-16 unit), padded with blanks
//   26-45   white's name, the same
//   46-52   the result code ("B+R", "W+2.5", ...), padded
//   53-55   the number of moves in the line (at most 999), right-aligned; not read by the search
//   56-135  the title or event, hex text, padded
//   136-152 the date as the record gives it (printable ASCII only), padded; not read by the search
//   153-    the moves: two letters a move (x, then y; "a" is line 1), black first, alternating
// Lines end with LF (a CR before it is ignored).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "go/sgf/sgf_reader.h"

namespace veld {

inline constexpr std::size_t kPatternMovesColumn = 152;  // 0-based start of the moves
// The search compares only the first 250 moves of a game.
inline constexpr std::size_t kPatternMovesRead = 500;
// The list's file in the program's folder.
inline constexpr const char* kPatternListFile = "vdpatternlist3";

// One line of the list, as read. The views point into the list's text.
struct PatternLine {
    std::string_view text;

    std::string_view id() const;  // blanks trimmed
    std::u16string blackName() const;
    std::u16string whiteName() const;
    std::string_view result() const;  // blanks trimmed
    std::u16string title() const;
    std::string_view date() const;  // blanks trimmed
    // Every move of the line; empty when the line is shorter than the moves' column.
    std::string_view moves() const;
    // The part of the moves the search compares: at most kPatternMovesRead characters.
    std::string_view searchedMoves() const { return moves().substr(0, kPatternMovesRead); }
};

class PatternList {
  public:
    PatternList() = default;
    // The lines of the text; an empty last line (after the final LF) is not a line.
    static PatternList fromText(std::string text);
    // The file's lines; nullopt with the reason when it cannot be read.
    static std::optional<PatternList> load(const std::filesystem::path& file, std::string& error);

    std::size_t size() const { return begins_.size(); }
    bool empty() const { return begins_.empty(); }
    PatternLine line(std::size_t i) const;
    // The bytes held: the text and the line table.
    std::size_t memoryBytes() const;

  private:
    std::string text_;
    std::vector<std::uint32_t> begins_, ends_;
};

// What a line of the list is made from.
struct PatternGame {
    int id = 0;  // 1..99999
    std::u16string blackName, whiteName, title;
    std::string result, date;
    std::string moves;  // two letters a move, black first, alternating
};

// The line of a game, without its LF: names cut to 5 UTF-16 units and the title to 20 (never
// inside a surrogate pair), the result and the date to their columns.
std::string patternListLine(const PatternGame& game);

// Builds the list from SGF collections (the plain and the record dialect, in every encoding the
// readers know). Only the main line of each game is taken, and only 19 x 19 games without setup
// stones whose first move is black's: the list has no room for setup stones or for a game that
// white begins. The moves end at the first pass, at the first setup stone after the root or at
// the first move that does not alternate colours: the list cannot say any of these. A game with
// the same players and moves as one already taken is left out (a collection may hold a game
// twice, under a tournament and under a player).
class PatternListBuilder {
  public:
    static constexpr int kMaxGames = 99999;  // the identifier's five digits

    struct Report {
        int gamesRead = 0;  // game trees met, readable or not
        int written = 0;
        // Why games were left out, and how many for each reason.
        std::map<std::string, int> skipped;
        // Games whose moves were ended early, by the reason.
        std::map<std::string, int> shortened;
    };

    // Adds the games of one collection; a game that cannot be read is counted as skipped.
    void addCollection(std::string_view text, const SgfReadOptions& options);
    // Each collection of the folder's *.sgf files, in name order; progress(done, total) after each
    // file, which stops the work by returning false. False with the reason when the folder cannot
    // be read or holds no SGF file; false with an empty reason when stopped.
    bool addFolder(const std::filesystem::path& folder, const SgfReadOptions& options,
                   std::string& error, const std::function<bool(int, int)>& progress = {});

    const std::string& text() const { return text_; }
    const Report& report() const { return report_; }

  private:
    void addGame(const SgfReadResult& game);

    std::string text_;
    Report report_;
    std::unordered_set<std::string> seen_;  // players and moves of the games taken
};

}  // namespace veld
