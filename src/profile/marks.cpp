/*
 * Keeps move marks for the user and, for viewing, for other players. A user's marks are the byte
 * string markText, made of wire::Mark::kBytes records. rows_ mirrors the shown owner's marks in
 * the same order, with row i standing for record i. "QM" loads marks into the view. The edit calls
 * change the own markText and set marksChanged_. When the user leaves the server, sendmarklist
 * sends the own marks if they changed, using own_, the last own entry that me() found.
 */
#include "profile/marks.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "client/client.h"
#include "go/model/tree.h"
#include "go/window/go_browser.h"
#include "lobby/list_sort.h"
#include "profile/mark_kinds.h"
#include "protocol/codepage.h"
#include "protocol/fields.h"
#include "protocol/frame_fields.h"
#include "protocol/text_ids.h"

namespace veld {

namespace {

// zeroPadded(42, 10) gives "0000000042"; a number with more digits than asked for is not cut.
std::u16string zeroPadded(unsigned long value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*lu", digits, value);
    return latin(text);
}

// Reads the leading digits: "0000000042" gives 42. A cell that does not start with a digit, or
// that overflows, gives 0.
unsigned long numberOf(std::u16string_view cell) {
    const std::string text = wideToBig5(cell);
    unsigned long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

// Black's name and rank, " - ", White's name and rank, then the result after two spaces, but only
// when there is a result.
std::u16string markedGameStatus(const GoBrowser& window) {
    const RecordInfo& info = window.info;
    std::u16string status = info.blackName;
    status += u' ';
    status += info.blackRank;
    status += u" - ";
    status += info.whiteName;
    status += u' ';
    status += info.whiteRank;
    if (!info.resultText.empty()) {
        status += u"  ";
        status += info.resultText;
    }
    return status;
}

Marks::Marks(Client& client, Dialogs& dialogs, Shell& shell)
    : client_(client), dialogs_(dialogs), shell_(shell) {
    client.dispatcher().add("QM", [this](std::string_view frame, Link) { processQM(frame); });
    // Joining clears the view, the cached own entry and the changed flag without sending anything;
    // leaving sends the changed own marks.
    client.events().joinedServer.subscribe([this] {
        own_.reset();
        marksOwner_.reset();
        marksChanged_ = false;
        rows_.clear();
        selected_ = -1;
        if (page_) page_->rowsReset();
    });
    client.events().leftServer.subscribe([this] { sendmarklist(); });
}

// own_ is updated only when an entry exists, so it keeps the last own entry while the lobby has
// none.
UserRef Marks::me() {
    const UserRef& entry = client_.players().myEntry();
    if (entry) own_ = entry;
    return entry;
}

// Compares shared pointers, so marks shown through a separate record, as processQM builds for
// other names, never count as the user's own.
bool Marks::showsOwn() {
    const UserRef user = me();
    return user && marksOwner_ == user;
}

MarkRow Marks::rowOf(const wire::Mark& mark) {
    // A kind past the list, such as 70, shows as the last kind, index 57. The row keeps the capped
    // index as image, and markOf sends that index back.
    const int kind = markKindIndex(mark.kind);
    return MarkRow{zeroPadded(mark.key, 10), zeroPadded(mark.move, 3),
                   std::u16string(kMarkKinds[static_cast<std::size_t>(kind)]), kind};
}

// Rebuilds the record from the row's texts and image: a number cell of "0000000042" gives key 42.
wire::Mark Marks::markOf(const MarkRow& row) {
    return wire::Mark{static_cast<std::uint32_t>(numberOf(row.number)),
                      static_cast<std::uint16_t>(numberOf(row.move)),
                      static_cast<std::uint16_t>(row.image)};
}

void Marks::selectRow(int row) {
    // Any row outside rows_ drops the selection to -1.
    selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

void Marks::showBackground() {
    if (page_) page_->setBackground(showsOwn() ? kOwnMarksColour : kOtherMarksColour);
}

// Replaces the shown owner and rebuilds the rows from his markText; a null user leaves the view
// empty.
void Marks::MarkViewFromData(const UserRef& user) {
    marksOwner_ = user;
    rows_.clear();
    selected_ = -1;
    if (user)
        for (const wire::Mark& mark : wire::decodeMarks(user->markText))
            rows_.push_back(rowOf(mark));
    if (page_) page_->rowsReset();
    showBackground();
}

std::string Marks::MarkViewgetData() const {
    std::vector<wire::Mark> marks;
    marks.reserve(rows_.size());
    for (const MarkRow& row : rows_) marks.push_back(markOf(row));
    return wire::encodeMarks(marks);
}

void Marks::processQM(std::string_view frame) {
    const auto message = wire::MarksMessage::tryDecode(frameRest(frame, 3));
    if (!message) return;
    // The own name, padded to 10 as raw names are, loads the marks into the own entry so later
    // edits apply to it. Any other name gets a fresh record that only the view holds.
    if (padRight(message->name, 10) == client_.myRecord().rawName) {
        const UserRef user = me();
        if (!user) return;
        user->markText = message->marks;
        MarkViewFromData(user);
        return;
    }
    auto user = std::make_shared<Tuser>();
    user->rawName = padRight(message->name, 10);
    user->name = std::string(trimSpaces(message->name));
    user->displayName = big5ToWide(user->name);
    user->markText = message->marks;
    MarkViewFromData(user);
    // Only another player's marks bring the page forward; the own marks load without switching
    // pages.
    shell_.setPageVisible(Page::PlayerInfo, true);
    shell_.showPage(Page::PlayerInfo);
}

void Marks::showOwnMarks() {
    const UserRef user = me();
    if (!user) return;
    // Rows are rebuilt only when someone else's marks were shown, so the selection on the own list
    // survives.
    if (marksOwner_ != user) MarkViewFromData(user);
    shell_.setPageVisible(Page::PlayerInfo, true);
    shell_.showPage(Page::PlayerInfo);
    showBackground();
}

void Marks::requestMarks(std::string_view rawName) {
    if (!rawName.empty())
        client_.sendToServer(wire::MarksMessage{std::string(rawName), {}}.encode());
}

void Marks::requestSelectedMarks() {
    Players& players = client_.players();
    if (players.userSelected()) requestMarks(players.list().selectedUser()->rawName);
}

void Marks::requestAskedMarks() {
    requestMarks(client_.players().queryusername());
}

void Marks::markKindClicked(int kind) {
    const GoBrowser* board = client_.rooms().shownWindow(Room::GameMarks);
    // A mark needs a game shown in the marks room and a selected row; the game key is taken from
    // that row.
    if (!board || selected_ < 0) {
        dialogs_.showWarning(client_.texts().uiText(text::kNoGameChosen));
        return;
    }
    addMark(markOf(rows_[static_cast<std::size_t>(selected_)]).key,
            static_cast<std::uint16_t>(moveNumber(board->current())), kind);
}

void Marks::addMark(std::uint32_t key, std::uint16_t move, int kind) {
    const UserRef user = me();
    if (!user) return;
    client_.sounds().play(Sound::Camera);
    const wire::Mark mark{key, move, static_cast<std::uint16_t>(markKindIndex(kind))};
    // New marks go first, both in markText and as row 0, which keeps row i equal to record i. The
    // selection moves down one so it stays on the same row.
    user->markText.insert(0, wire::encodeMarks({mark}));
    marksChanged_ = true;
    // Another player's marks stay as they are; the own ones show the new mark when shown again.
    if (marksOwner_ != user) return;
    rows_.insert(rows_.begin(), rowOf(mark));
    if (selected_ >= 0) ++selected_;
    if (page_) page_->rowInserted(0);
}

void Marks::deleteSelected() {
    const UserRef user = me();
    // Only the own marks can be deleted: with another player's shown, the row is not one of them.
    if (!user || marksOwner_ != user || user->markText.empty() || selected_ < 0) return;
    const auto i = static_cast<std::size_t>(selected_);
    rows_.erase(rows_.begin() + selected_);
    // The record is erased only when markText is long enough to hold record i.
    if (i * wire::Mark::kBytes < user->markText.size())
        user->markText.erase(i * wire::Mark::kBytes, wire::Mark::kBytes);
    marksChanged_ = true;
    const int removed = selected_;
    selected_ = -1;
    if (page_) page_->rowRemoved(removed);
}

void Marks::deleteAll() {
    const UserRef user = me();
    if (!user || marksOwner_ != user || user->markText.empty()) return;
    if (!dialogs_.confirm(client_.texts().uiText(text::kConfirmDeleteAll))) return;
    rows_.clear();
    selected_ = -1;
    user->markText.clear();
    marksChanged_ = true;
    if (page_) page_->rowsReset();
}

void Marks::sortByKind() {
    // stable_sort keeps marks of the same kind in their earlier order.
    std::stable_sort(rows_.begin(), rows_.end(), [](const MarkRow& a, const MarkRow& b) {
        return compareCellText(a.kind, b.kind) < 0;
    });
    selected_ = -1;
    // Sorting the own marks rewrites markText from the rows, so records and rows still match;
    // another player's marks are sorted on screen only.
    if (showsOwn()) {
        marksOwner_->markText = MarkViewgetData();
        marksChanged_ = true;
    }
    if (page_) page_->rowsReset();
}

void Marks::rowClicked(int row) {
    selectRow(row);
    // A click opens the marked game only while the player-information page is in front and an open
    // handler is set.
    if (selected_ < 0 || !shell_.isPageActive(Page::PlayerInfo) || !openMark_) return;
    const wire::Mark mark = markOf(rows_[static_cast<std::size_t>(selected_)]);
    openMark_(mark.key, mark.move);
}

void Marks::showMarkedGame(std::uint32_t, std::uint16_t move, std::string_view record) {
    if (!openRecord_) return;
    GoBrowser* window = openRecord_(record, move);
    if (!window) return;
    window->online.mayAct = false;
    if (page_) page_->setStatus(markedGameStatus(*window));
}

void Marks::closePage() {
    shell_.setPageVisible(Page::PlayerInfo, false);
    shell_.showPage(Page::Lobby);
}

void Marks::sendmarklist() {
    if (!marksChanged_ || !own_) return;
    const std::string& text = own_->markText;
    // At most kMaxMarksBytes are sent. Since new marks go first, any cut drops the oldest marks,
    // unless they were sorted.
    client_.sendToServer(
        wire::MarksMessage{own_->rawName, text.substr(0, wire::MarksMessage::kMaxMarksBytes)}
            .encode());
    // Cleared after sending, so another leave without edits sends nothing.
    marksChanged_ = false;
}

}  // namespace veld
