// A player's information in the information dialog: the server's answer to "QI" (asked by
// "升降記錄" and by the information of a game window's players), its short form "QR", and a
// player's connection log "QD". The dialog is one modal window that does not stack with the
// other modal pop-ups: while any of them is up (Client::dialogBusy) a report is not shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lobby/user.h"
#include "profile/profile_ports.h"

namespace veld {

class Client;
class TextTable;

class PlayerInformation {
  public:
    // Registers "QI", "QR" and "QD".
    explicit PlayerInformation(Client& client);
    PlayerInformation(const PlayerInformation&) = delete;
    PlayerInformation& operator=(const PlayerInformation&) = delete;

    // The information dialog; without one the reports are kept and not shown.
    void setDialog(InfoReportDialog* dialog) { dialog_ = dialog; }
    const InfoReportModel& report() const { return report_; }

    // ----- "升降記錄" -----
    // The user's own, the selected player's, a name asked for: "QI" + name.
    void requestOwnInformation();
    void requestSelectedInformation();
    void requestAskedInformation();
    // The information of a player of a game window ("黑訊息"/"白訊息"): shown at once when it
    // was fetched before (the user's own is always fetched again); without a player a name is
    // asked for.
    void queryuserInfo(const UserRef& user);

    // ----- "連線記錄" -----
    // The user's own log, or the selected player's (offered to moderators): "QD" + name.
    void requestOwnConnectionLog();
    void requestSelectedConnectionLog();

    // ----- the dialog -----
    // Caption and memo of the player's information, then shown.
    void showuserinfo(Tuser& user);
    // The memo becomes the text (the caption stays), then shown.
    void showinfo(std::u16string_view text);
    // A report of its own: the caption and the memo's lines, then shown.
    void showReport(std::u16string caption, std::vector<std::u16string> lines);
    // Shows the dialog modally, unless it is up already or another modal pop-up is.
    void showsyncreport();

  private:
    void processQI(std::string_view frame);
    void processQR(std::string_view frame);
    void processQD(std::string_view frame);
    // The listed player of that name, or a record made for the report.
    UserRef recordFor(std::string_view rawName, bool& listed) const;
    void sendInfoRequest(std::string_view rawName);
    void sendLogRequest(std::string_view rawName);
    std::u16string text(int row) const;

    Client& client_;
    const TextTable& texts_;
    InfoReportDialog* dialog_ = nullptr;
    InfoReportModel report_;
    bool showing_ = false;
};

}  // namespace veld
