// What the administration component needs from the desktop: the controls the own privilege
// shows, input boxes, the list colours and the notice under the server list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veld {

// The controls that depend on the own privilege level, each shown (or enabled) when true.
struct PrivilegeControls {
    bool manageButton = false;     // the lobby's "管理"
    bool chiefButton = false;      // "總管", once the access code was entered
    bool publicBroadcast = false;  // "公開廣播" of the "管理" menu
    bool accessCode = false;       // "pass" of the main menu "查詢"
    bool systemReport = false;     // "系統訊息" of the main menu
    bool classControls = false;    // the class label and list of the record title dialog
    bool simplifiedSave = false;   // "存簡" and "複製單譜As廣播"
    bool classRecords = false;     // "Save分類紀錄", "Mark分類記錄", "Query分類記錄"
    bool recordsDelete = false;    // the records page's "Delete"
    bool adminTopicMenus = false;  // the administrators' topic tree and body menus
    bool broadcastUpperRight = false;  // "brocast to upper-right"
    bool editorWebRow = false;         // the topic editor's "附加網頁" row

    bool operator==(const PrivilegeControls&) const = default;
};

class AdminView {
  public:
    virtual ~AdminView() = default;
    virtual void showControls(const PrivilegeControls& controls) = 0;
    // An input box; nullopt when cancelled. A wide box takes any text.
    virtual std::optional<std::u16string> inputBox(std::u16string_view caption,
                                                   std::u16string_view prompt,
                                                   std::u16string_view initial) = 0;
    // The background colours of the player list and the game list, 0x00BBGGRR.
    virtual std::uint32_t playerListColour() const = 0;
    virtual std::uint32_t gameListColour() const = 0;
    virtual void setListColours(std::uint32_t players, std::uint32_t games) = 0;
    // The notice box under the server list of the page "上網": shown with the text.
    virtual void showServerNotice(std::u16string_view text) = 0;
};

}  // namespace veld
