/*
 * Finds the user's program folder and the folder of installed defaults, then seeds the first from
 * the second through seedProgramFolder.
 */
#include "desktop/app/program_location.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "client/program_folder.h"

namespace veld::desktop {

namespace fs = std::filesystem;

fs::path userProgramFolder() {
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return fs::path(home.toStdString()) / "veld";
}

fs::path installedDefaults() {
    std::error_code ec;
    const fs::path beside =
        fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "share" / "veld";
    // The folder beside the executable counts only when it holds a doc folder; otherwise the
    // build-time path from VELD_BUILD_DEFAULTS is used.
    if (fs::is_directory(beside / "doc", ec)) return fs::weakly_canonical(beside, ec);
    return fs::path(VELD_BUILD_DEFAULTS);
}

fs::path prepareProgramFolder(std::string& error) {
    const fs::path folder = userProgramFolder();
    // The folder is returned whatever seedProgramFolder leaves in error.
    seedProgramFolder(installedDefaults(), folder, error);
    return folder;
}

}  // namespace veld::desktop
