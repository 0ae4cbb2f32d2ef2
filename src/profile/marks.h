// Marks on moves of stored games ("打譜記錄"): each mark names a game by its record number, a
// move and a kind (mark_kinds.h). The server keeps each player's marks; it sends the user's own
// after each join ("QM" with his name) and another player's when asked ("QM" + name). The user
// adds and deletes his own here; they go back to the server when the game server is left. The
// marks page shows one player's marks at a time, with a board for the marked game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lobby/user.h"
#include "profile/profile_ports.h"
#include "wire/messages/player_info.h"

namespace veld {

class Client;
class Dialogs;
class GoBrowser;
class Shell;

// The text of the marks page's status bar for a marked game: the players, their ranks and the
// result.
std::u16string markedGameStatus(const GoBrowser& window);

class Marks {
  public:
    // Asks for a marked game's record at the move (the record is shown by showMarkedGame once it
    // is there).
    using MarkOpener = std::function<void(std::uint32_t key, std::uint16_t move)>;
    // Shows a record's text on the marks page's board at the move; null when it holds no
    // record.
    using RecordOpener = std::function<GoBrowser*(std::string_view record, int move)>;

    // Registers "QM" and follows joining and leaving the game server.
    Marks(Client& client, Dialogs& dialogs, Shell& shell);
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;

    // The marks page (null: nothing is shown); it must outlive the component or be detached.
    void attach(MarksPagePort* page) { page_ = page; }
    void setMarkOpener(MarkOpener open) { openMark_ = std::move(open); }
    void setRecordOpener(RecordOpener open) { openRecord_ = std::move(open); }

    // ----- commands -----
    // "打譜記錄" for the user himself ("關於我的", the records page's button): the own marks on
    // the marks page.
    void showOwnMarks();
    // "打譜記錄" for the selected player, or a name asked for: "QM" + name.
    void requestSelectedMarks();
    void requestAskedMarks();
    // A click on a mark kind of the marks page: the game on the board, at its move, gets a mark
    // of that kind. Without a game on the board or a selected row, the warning "尚未選棋局!".
    void markKindClicked(int kind);
    // A mark that the records page checked: played with the camera sound, put first in the own
    // marks and shown at the top of the list while it shows them.
    void addMark(std::uint32_t key, std::uint16_t move, int kind);
    // "刪除所選" and "刪除全部" (with a confirmation), on the own marks only.
    void deleteSelected();
    void deleteAll();
    // A click on a column header: the rows by kind; the own marks keep the new order.
    void sortByKind();
    // A click on a row: it is selected and, on the marks page in front, its game opened at the
    // marked move.
    void rowClicked(int row);
    // The record of a mark: on the board at the move, its players and result in the status bar.
    void showMarkedGame(std::uint32_t key, std::uint16_t move, std::string_view record);
    // The page's close button: hidden, the lobby in front.
    void closePage();
    // The own marks to the server when they changed (called as the game server is left).
    void sendmarklist();

    // ----- the list -----
    const std::vector<MarkRow>& rows() const { return rows_; }
    int selectedRow() const { return selected_; }
    // -1 or a row outside the list: none.
    void selectRow(int row);
    const UserRef& marksOwner() const { return marksOwner_; }
    bool marksChanged() const { return marksChanged_; }
    // The list shows the player's marks: one row per whole entry of his marks text.
    void MarkViewFromData(const UserRef& user);
    // The rows in their order as a marks text.
    std::string MarkViewgetData() const;

  private:
    void processQM(std::string_view frame);
    // The own record while on line (and remembered for sending the marks after leaving).
    UserRef me();
    bool showsOwn();
    void requestMarks(std::string_view rawName);
    void showBackground();
    static MarkRow rowOf(const wire::Mark& mark);
    static wire::Mark markOf(const MarkRow& row);

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    MarksPagePort* page_ = nullptr;
    MarkOpener openMark_;
    RecordOpener openRecord_;
    std::vector<MarkRow> rows_;
    int selected_ = -1;
    UserRef marksOwner_;
    UserRef own_;
    bool marksChanged_ = false;
};

}  // namespace veld
