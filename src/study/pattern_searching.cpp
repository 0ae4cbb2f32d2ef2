/*
 * Searches the professional games list for the stones of the current 19 x 19 window and shows the
 * outcome through an attached page. The list is loaded once from the program folder, and is built
 * through the page when its file is missing. menuSearch clears the results, brings the search page
 * forward, and restores the page shown before when nothing is found. searchAroundMove appends to
 * the results and works only once a menu search has loaded the list. search fills results_ and
 * continuations_, then opens a new tab with the searched position and the continuation letters.
 * openResult replays a listed game from its move letters, up to the move that completed the
 * pattern.
 */
#include "study/pattern_searching.h"

#include <algorithm>
#include <system_error>

#include "protocol/text_ids.h"
#include "protocol/text_table.h"
#include "sound/sound_effects.h"

namespace veld {

namespace {

// Searches run only on 19 x 19 boards, the tabs they open use this size, and coordinate rejects
// letters past the 19th.
constexpr int kSize = 19;

// Every page, to find the one in front.
constexpr Page kPages[] = {
    Page::OnLineActivity,  Page::Community, Page::Lobby,       Page::Edit,
    Page::Topics,          Page::WinRate,   Page::GameRecords, Page::PlayerInfo,
    Page::Document,        Page::GameRoom,  Page::StudyRoom,   Page::PatternSearch,
    Page::ObservationRoom, Page::Vote,      Page::Rulings,     Page::BroadcastAdmin,
    Page::Events,          Page::Help,
};

// Each byte becomes one UTF-16 unit, which leaves plain ASCII text unchanged.
std::u16string latin(std::string_view s) {
    return {s.begin(), s.end()};
}

// The point of a list's two-letter move; 0 for a letter off the board.
int coordinate(char c) {
    // 'a' gives 1 and 's' gives 19; 't' gives 0 because 't' - 'a' is 19, which is not below kSize.
    return c >= 'a' && c < 'a' + kSize ? c - 'a' + 1 : 0;
}

}  // namespace

PatternSearching::PatternSearching(Rooms& rooms, Shell& shell, SoundEffects& sounds,
                                   const TextTable& texts, std::filesystem::path programFolder)
    : rooms_(rooms),
      shell_(shell),
      sounds_(sounds),
      texts_(texts),
      programFolder_(std::move(programFolder)) {}

// Loads the list once; later calls return true at once. A missing file can only be built through
// the page, so with no page, or a build that writes nothing, the search does not run. A file that
// fails to parse is reported to the page, when one is attached.
bool PatternSearching::loadList() {
    if (search_) return true;
    const std::filesystem::path file = programFolder_ / kPatternListFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (!page_ || !page_->buildPatternList(file)) return false;
    }
    std::string error;
    std::optional<PatternList> list = PatternList::load(file, error);
    if (!list) {
        if (page_) page_->patternListUnreadable(error);
        return false;
    }
    search_ = std::make_unique<PatternSearch>(std::move(*list));
    return true;
}

// The first page in kPages order that the shell reports active; that order decides which one wins
// if several report so.
std::optional<Page> PatternSearching::activePage() const {
    for (const Page page : kPages)
        if (shell_.isPageActive(page)) return page;
    return std::nullopt;
}

void PatternSearching::menuSearch(PatternArea area) {
    GoBrowser* window = rooms_.currentgobrowser();
    if (!window || window->boardSize() != kSize) {
        sounds_.play(Sound::Error);
        return;
    }
    // A failed load returns without the error sound.
    if (!loadList()) return;
    // Taken before the switch to the search page, so that a search with no hit can bring it back.
    const std::optional<Page> before = activePage();
    shell_.showPage(Page::PatternSearch);
    // Cleared before searching, so a menu search lists only its own games, while F12 appends to
    // them.
    results_.clear();
    if (page_) page_->clearResults();
    const Node& at = window->current();
    const std::vector<PatternRect> rects = patternRects(area, at.x, at.y);
    if (search(*window, rects, true)) return;
    sounds_.play(Sound::Error);
    if (before) shell_.showPage(*before);
}

void PatternSearching::searchAroundMove() {
    GoBrowser* window = rooms_.currentgobrowser();
    // F12 never loads or builds the list; it needs one already loaded by a menu search.
    if (!search_ || !window || window->boardSize() != kSize) return;
    const Node& at = window->current();
    const std::vector<PatternRect> rects = patternRects(PatternArea::Current, at.x, at.y);
    search(*window, rects, false);
}

bool PatternSearching::search(GoBrowser& window, std::span<const PatternRect> rects,
                              bool withSummary) {
    // The busy state covers only the find call, and is cleared before any early return.
    if (page_) page_->setBusy(true);
    const std::vector<PatternHit> hits = search_->find(window.board(), rects);
    if (page_) page_->setBusy(false);
    // With no hit, results_, continuations_ and the page's tables stay as they were.
    if (hits.empty()) return false;
    const PatternList& list = search_->list();

    std::vector<PatternResultRow> added;
    added.reserve(hits.size());
    for (const PatternHit& hit : hits) {
        const PatternLine line = list.line(static_cast<std::size_t>(hit.line));
        added.push_back({latin(line.id()), line.blackName(), line.whiteName(), latin(line.result()),
                         u"", hit.line, hit.move});
    }
    results_.insert(results_.end(), added.begin(), added.end());
    if (page_) page_->appendResults(added);

    if (withSummary && page_) {
        // The win rate is taken for the side whose stone is on the current node.
        const bool blackMoved = window.current().colour == kBlack;
        page_->setSummary(
            patternSummary(texts_, hits.size(), patternWinRate(list, hits, blackMoved)));
    }

    continuations_.clear();
    for (const PatternContinuation& c : patternContinuations(list, hits)) {
        if (continuations_.size() == kMaxContinuations) break;
        // A game that matched only in the searched area may have gone on where this board has a
        // stone: no move for this position.
        if (window.board().colourAt(c.x, c.y) != kEmpty) continue;
        // The black win share rounded half up: 2 wins of 3 games gives (400 + 3) / 6 = 67.
        const int percent = c.games > 0 ? (c.blackWins * 200 + c.games) / (2 * c.games) : 0;
        // The letter is 'A' plus the count so far, so the 1st row gets "A" and the 26th gets "Z".
        continuations_.push_back(
            {std::u16string(1, static_cast<char16_t>(u'A' + continuations_.size())), c.x, c.y,
             c.colour, c.games, percent});
    }
    if (page_) page_->showContinuations(continuations_);

    // The window searched may be the page's own: copy what the page shows before it is replaced.
    const Tboard board = window.board();
    Tgp last;
    last.colour = window.current().colour;
    last.x = window.current().x;
    last.y = window.current().y;
    showSearchedPosition(board, last);
    return true;
}

void PatternSearching::showSearchedPosition(const Tboard& board, const Tgp& last) {
    GoBrowser& w = rooms_.createGoTab(rooms_.newWindow(), texts_.uiText(text::kUntitled),
                                      TabKind::marksgf, Role::Study, Room::PatternSearch);
    w.newRecord(kSize);
    // The stones as set up, all but the last move's, which is played: a search from the page's
    // board then finds the same stones and the same side to have moved last.
    const bool lastOnBoard =
        last.colour != kEmpty && last.x > 0 && board.colourAt(last.x, last.y) == last.colour;
    for (const Tgp& p : board.occupiedPoints()) {
        if (lastOnBoard && p.x == last.x && p.y == last.y) continue;
        w.addSetupStone(p.x, p.y, p.colour);
    }
    if (last.colour != kEmpty)
        w.playMove(lastOnBoard ? last.x : 0, lastOnBoard ? last.y : 0, last.colour);
    for (const PatternContinuationRow& c : continuations_) w.addLabel(c.x, c.y, c.letter);
    w.online.mayAct = false;
    w.redrawAll();
}

void PatternSearching::openResult(int row) {
    // Rows outside the results are ignored.
    if (!search_ || row < 0 || row >= static_cast<int>(results_.size())) return;
    PatternResultRow& result = results_[static_cast<std::size_t>(row)];
    const PatternLine line = search_->list().line(static_cast<std::size_t>(result.line));
    // The title is read from the list only when a row is opened, and is then kept in the row.
    result.title = line.title();
    if (page_) page_->setResultTitle(row, result.title);

    GoBrowser& w = rooms_.createGoTab(rooms_.newWindow(), texts_.uiText(text::kUntitled),
                                      TabKind::oldSGF, Role::Study, Room::PatternSearch);
    w.newRecord(kSize);
    const std::string_view moves = line.moves();
    int colour = kBlack;
    // Letters are read in pairs; an odd letter left at the end is skipped.
    for (std::size_t i = 0; i + 1 < moves.size(); i += 2) {
        const int x = coordinate(moves[i]), y = coordinate(moves[i + 1]);
        // A list written by hand may hold a point off the board or taken: the game ends there.
        if (x == 0 || y == 0 || !w.playMove(x, y, colour)) break;
        // The colour is negated after each move that is played.
        colour = -colour;
    }
    w.online.mayAct = true;
    w.redrawAll();
    // Steps back first, so that the forward step counts from the start of the replayed game.
    w.moveBy(-999);
    w.moveBy(result.move);
    // The two letters after those of the pattern's move: for move 5, letters 10 and 11 hold the
    // 6th move.
    const std::size_t next = static_cast<std::size_t>(result.move) * 2;
    if (next + 1 < moves.size()) {
        const int x = coordinate(moves[next]), y = coordinate(moves[next + 1]);
        if (x != 0 && y != 0) w.addLabel(x, y, u"A");
    }
}

}  // namespace veld
