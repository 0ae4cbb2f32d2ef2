// The lobby bulletin ("WE" "B": a web page, "WE" "C": a notice) in the lobby's right-hand pane,
// and the page "廣播管理" on which the chief administrator keeps the stored bulletins ("WEA",
// "WED") and broadcasts one ("WEB"); the server answers with the list ("WE" "L") and the number of
// a bulletin stored ("WE" "A").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ports/ports.h"
#include "talk/talk_ports.h"

namespace veld {

class Client;

// The page "廣播管理" is the chief administrator's.
inline constexpr std::uint16_t kChiefPrivilege = 13;

// The text of a notice: rich text (it starts with "{\rtf") read as plain text with its
// paragraphs; any other text as it is. 8-bit text is code page 950.
std::u16string noticeText(std::string_view richText);
// True for an address the desktop may hand to the user's browser: "http://" or "https://".
bool isWebAddress(std::string_view address);

class BroadcastAdmin {
  public:
    // A row of the list, as shown: "index", "type", "msg", "Http".
    struct Row {
        std::u16string number, kind, caption, address;
        bool operator==(const Row&) const = default;
    };
    // The page's boxes; the page writes the user's typing here.
    struct Boxes {
        std::u16string caption;
        std::u16string height = u"300";
        std::u16string address;
        std::u16string kind;
    };

    explicit BroadcastAdmin(Client& client) : client_(client) {}

    void setView(BroadcastAdminView* view) { view_ = view; }

    Boxes& boxes() { return boxes_; }
    const std::vector<Row>& rows() const { return rows_; }
    int selectedRow() const { return selected_; }

    // "增加": with kind, address and caption, the bulletin is previewed and sent to be stored.
    void addCommand();
    // "刪除": the selected row's bulletin is deleted; nothing without a selection.
    void deleteCommand();
    // "廣播": the boxes' page becomes every player's lobby bulletin (300 pixels high unless the
    // height box holds another number).
    void broadcastCommand();
    // "清除": the address and caption boxes are emptied.
    void clearCommand();
    // A click on the list: the row fills the boxes and the preview.
    void rowClicked(int row);

    // "WE" "L" and "WE" "A".
    void listReceived(std::vector<Row> rows);
    void stored(std::uint16_t number);

  private:
    void boxesChanged();

    Client& client_;
    BroadcastAdminView* view_ = nullptr;
    Boxes boxes_;
    std::vector<Row> rows_;
    int selected_ = -1;
};

class Bulletins {
  public:
    // Handles "WE"; one per client. The page "廣播管理" is shown for the chief administrator
    // while he is on a game server.
    Bulletins(Client& client, Shell& shell);
    Bulletins(const Bulletins&) = delete;
    Bulletins& operator=(const Bulletins&) = delete;

    // The lobby's bulletin pane; nothing is shown until one is attached.
    void setPane(BulletinPane* pane) { pane_ = pane; }
    BroadcastAdmin& admin() { return admin_; }

    void processWE(std::string_view frame);

  private:
    Client& client_;
    Shell& shell_;
    BulletinPane* pane_ = nullptr;
    BroadcastAdmin admin_;
};

}  // namespace veld
