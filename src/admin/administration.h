// The administrators' client: what the own privilege level opens ("管理" for moderators, the
// main menu's "pass" and "系統訊息" and the chief administrator's pages for level 13), the access
// code that opens the chief administrator's menu "總管", his commands, and the reports the
// servers send administrators: the system report "SE", the one-text reports "QA", "QB", "QE",
// the notice "UB", the answer "UQ", the list colours "WC", the activity counts "S3" and a
// player's language "LX".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/admin_ports.h"
#include "lobby/user.h"
#include "protocol/datetime.h"

namespace veld {

class Client;
class Dialogs;
class Shell;
class TextTable;
class PlayerInformation;

// The chief administrator's "ComServer" and "GoServer" entries.
enum class ServerCommand {
    UpdateDatabase,  // "Veld資料庫更新" / "更新社群資料庫"
    Terminate,       // "關閉comserver" / "關閉社群" (confirmed)
    Restart,         // "重新啟動社群" (game server only; confirmed)
    ShowProcess,     // "show process"
    HideProcess,     // "hide process"
};

// "終止棋局": the selected game won by black or by white (as on time), or ended without a result.
enum class GameStop { BlackWins, WhiteWins, Interrupted };

class Administration {
  public:
    // The chief administrator's level, the only one that sees "pass" and "系統訊息".
    static constexpr int kChiefLevel = 13;
    // From this level on the user moderates: "管理".
    static constexpr int kModeratorLevel = 10;
    // What "pass" asks for.
    static constexpr std::u16string_view kAccessCode = u"315960";

    // Registers the report handlers and follows the own privilege.
    Administration(Client& client, Dialogs& dialogs, Shell& shell, PlayerInformation& reports);
    Administration(const Administration&) = delete;
    Administration& operator=(const Administration&) = delete;

    void setView(AdminView* view);
    // The time the system report measures the server's running time to; the machine's by default.
    void setNow(std::function<DateTime()> now) { now_ = std::move(now); }

    // The controls the privilege and the access code show now.
    PrivilegeControls controls() const;
    bool adminUnlocked() const { return unlocked_; }

    // ----- the main menu -----
    // "pass": the access code. A wrong one leaves both servers and ends the program.
    void enterAccessCode();
    // "系統訊息": asks the game server for the system report while on line.
    void requestSystemReport();

    // ----- the chief administrator's menu, on the selected player where it needs one -----
    // "設定等級" > "0   趨逐出境": expelled for that many days ("PC7").
    void expel(std::uint16_t days);
    // "設定等級" > levels 1 ... 10 ("PC6").
    void setLevel(std::uint16_t level);
    // "Set LangID": the caption's first four characters are the language id ("LX").
    void setLanguage(std::u16string_view caption);
    // "降低等級" ("PS"), "Derank" ("XX").
    void lowerLevel();
    void derank();
    // "Award" 00 ... 15 ("PCW"): the caption as a number, 6 when it is none.
    void award(std::u16string_view caption);
    // "Lock IP" (the player's address), "Lock IP String" (an address typed), "Lock Bad Name".
    void lockAddress();
    void lockAddressText();
    void lockBadName();
    // "版本查詢": the selected player's client is asked its version ("P6"); the answer is shown
    // where the peer messages are read.
    void queryVersion();
    // "中斷連線" ("PCX").
    void disconnect();
    // "密碼查詢" ("UQ"), "密碼設定" ("US").
    void queryPassword();
    void setPassword();
    // "System Brocast" ("SB"), "User Warning" (the peer warning "SW"), "即時民調" ("RT").
    void systemBroadcast();
    void userWarning();
    void livePoll();
    // "ComServer" and "GoServer".
    void comServer(ServerCommand command);
    void goServer(ServerCommand command);
    // "Exit Dummy User" ("DXD").
    void exitDummy();
    // "線上監視" ("CC"), "線上活動" ("AA").
    void monitor();
    void activity();
    // "終止棋局" on the game selected in the game list ("PGX" or "G0"); nothing without one.
    void endGame(GameStop stop);
    // "set window color": the two list colours to the game server ("WC").
    void sendListColours();
    // The records page's "Delete": the stored game of that key from the list of that owner.
    void deleteGame(std::string_view listOwner, std::uint32_t key);

    // The system report's lines for a server started at `start`, measured at `now`.
    static std::vector<std::u16string> systemReportLines(const std::vector<std::uint16_t>& counters,
                                                         DateTime start, DateTime now);

  private:
    void setPrivilege(int level);
    void showControls();
    // The selected player of the list, or null.
    UserRef selected() const;
    // The selected player unless he is a dummy.
    UserRef selectedPerson() const;
    std::optional<std::u16string> ask(std::u16string_view caption, std::u16string_view prompt,
                                      std::u16string_view initial = {});

    void processSE(std::string_view frame);
    void processSimpleReport(std::u16string title, std::string_view frame, std::string_view code);
    void processUB(std::string_view frame);
    void processUQ(std::string_view frame);
    void processWC(std::string_view frame);
    void processS3(std::string_view frame);
    void processLX(std::string_view frame);

    Client& client_;
    Dialogs& dialogs_;
    Shell& shell_;
    const TextTable& texts_;
    PlayerInformation& reports_;
    AdminView* view_ = nullptr;
    std::function<DateTime()> now_;
    int level_ = 0;
    bool unlocked_ = false;
    // Shows "總管" in place of "管理" until the next privilege.
    bool chiefShown_ = false;
};

}  // namespace veld
