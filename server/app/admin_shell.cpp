/*
 * Carries out one operator's command on an open Storage and reports each outcome as a
 * newline-ended UTF-8 line appended to the caller's `out`. openStoreForAdmin refuses a missing
 * SQLite file before handing the location to openStorage. runAdminCommand switches on the command
 * kind and passes the work to small helpers that write to the store and format the report. Account
 * names arrive as code page 950 and are converted before they are shown; addresses are shown as
 * given.
 */
#include "server/app/admin_shell.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "protocol/codepage.h"
#include "server/app/server_app.h"
#include "server/community/community_administration.h"
#include "server/core/wall_clock.h"
#include "server/store/open_storage.h"

namespace veld::server {

namespace {

// Only locations with this prefix get the existence check; any other scheme goes to openStorage
// unchecked.
constexpr std::string_view kSqliteScheme = "sqlite:";

// A code-page-950 name as the terminal shows it.
std::string utf8(std::string_view cp950) {
    return wideToUtf8(big5ToWide(cp950));
}

// Every report line is terminated here, so `out` stays a sequence of whole lines.
void line(std::string& out, std::string_view text) {
    out += text;
    out += '\n';
}

std::string joined(std::string_view first, std::string_view second) {
    std::string text(first);
    text += second;
    return text;
}

// The old privilege comes from the record read before the write, so a change from 9 to 13 on
// account X is reported as "X: privilege 9 -> 13". Returns false when the account is unknown or
// the store refuses the write.
bool setPrivilege(const AdminCommand& command, Storage& storage, std::string& out) {
    const auto account = storage.findAccount(command.name);
    std::string text = utf8(command.name);
    if (!account) {
        text += ": no such account";
        line(out, text);
        return false;
    }
    if (!storage.setPrivilege(account->id, command.privilege)) {
        text += ": the privilege could not be stored";
        line(out, text);
        return false;
    }
    text += ": privilege ";
    text += std::to_string(account->privilege);
    text += " -> ";
    text += std::to_string(command.privilege);
    line(out, text);
    return true;
}

void listAccounts(Storage& storage, std::string& out) {
    // Sorting compares the stored bytes, so the order follows code page 950 bytes, not the UTF-8
    // text printed.
    std::vector<std::string> names = storage.accountNames();
    std::sort(names.begin(), names.end());
    // Taken once, so every row judges expulsion against the same instant; an expulsion that has
    // already ended is not shown.
    const std::int64_t now = unixSecondsNow();
    for (const std::string& name : names) {
        const auto facts = readAccountFacts(storage, name);
        // An account whose facts cannot be read is skipped without a line.
        if (!facts) continue;
        std::string text = utf8(name);
        text += "\tprivilege ";
        text += std::to_string(facts->account.privilege);
        text += "\tclass ";
        text += facts->account.accountClass;
        if (facts->expelledUntil > now) {
            text += "\texpelled until ";
            text += utcMinuteText(facts->expelledUntil);
        }
        if (facts->nameBarred) text += "\tname barred";
        line(out, text);
    }
    line(out, "barred names:");
    for (const std::string& name : storage.barredNames()) line(out, joined("  ", utf8(name)));
    line(out, "barred addresses:");
    for (const std::string& address : storage.barredAddresses()) line(out, joined("  ", address));
}

// Bars and lifts bars; `what` is the name (UTF-8) or the address as the operator reads it.
bool bar(bool barred, bool wanted, bool stored, const std::string& what, std::string& out) {
    std::string text = what;
    // Nothing is written when the bar is already as wanted: barring a barred name or address still
    // counts as done (true), while lifting an absent bar counts as nothing done (false).
    if (barred == wanted) {
        text += wanted ? " is barred already" : " is not barred";
        line(out, text);
        return wanted;
    }
    // Callers evaluate the write only when the state differs, so `stored` is false both for a
    // failed write and for the already-as-wanted case, which returned above.
    if (!stored) {
        text += ": the store could not be written";
        line(out, text);
        return false;
    }
    text += wanted ? " barred" : " no longer barred";
    line(out, text);
    return true;
}

}  // namespace

std::unique_ptr<Storage> openStoreForAdmin(const ServerConfig& config, std::string& error) {
    const std::string location = databaseLocation(config);
    if (std::string_view(location).starts_with(kSqliteScheme)) {
        const std::filesystem::path file(location.substr(kSqliteScheme.size()));
        std::error_code ec;
        // The error_code form does not throw; a failed status check counts as no store and gives
        // "no store at PATH".
        if (!std::filesystem::is_regular_file(file, ec)) {
            error = "no store at ";
            error += file.string();
            return nullptr;
        }
    }
    return openStorage(location, error);
}

bool runAdminCommand(const AdminCommand& command, Storage& storage, std::string& out) {
    using Kind = AdminCommand::Kind;
    switch (command.kind) {
        case Kind::SetPrivilege:
            return setPrivilege(command, storage, out);
        case Kind::List:
            listAccounts(storage, out);
            return true;
        case Kind::BarName: {
            const bool barred = storage.isNameBarred(command.name);
            // The && means barName is called only when the name is not yet barred; the same
            // pattern guards each of the other three writes.
            return bar(barred, true, !barred && storage.barName(command.name),
                       joined("name ", utf8(command.name)), out);
        }
        case Kind::UnbarName: {
            const bool barred = storage.isNameBarred(command.name);
            return bar(barred, false, barred && storage.unbarName(command.name),
                       joined("name ", utf8(command.name)), out);
        }
        case Kind::BarAddress: {
            const bool barred = storage.isAddressBarred(command.address);
            return bar(barred, true, !barred && storage.barAddress(command.address),
                       joined("address ", command.address), out);
        }
        case Kind::UnbarAddress: {
            const bool barred = storage.isAddressBarred(command.address);
            return bar(barred, false, barred && storage.unbarAddress(command.address),
                       joined("address ", command.address), out);
        }
    }
    // Reached only if `kind` holds a value outside the enumerators handled above.
    return false;
}

}  // namespace veld::server
