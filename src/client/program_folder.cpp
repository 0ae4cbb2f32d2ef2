/*
 * Prepares the program's folder. seedProgramFolder copies the default tree into the folder and
 * never overwrites a file that exists; checkProgramFolder runs at start-up, requiring doc/ and
 * creating doc/classlist.txt and games/ when missing. All file-system errors come back through
 * std::error_code, so none of these calls throw.
 */
#include "client/program_folder.h"

#include <fstream>
#include <system_error>

namespace veld {

namespace fs = std::filesystem;

bool seedProgramFolder(const fs::path& defaults, const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    fs::recursive_directory_iterator it(defaults, ec), end;
    if (ec) {
        error = "cannot read " + defaults.string() + ": " + ec.message();
        return false;
    }
    // increment(ec) reports a failed step through ec; the loop breaks, and the check after the
    // loop reports it.
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        // Mirrors the path under the new root: defaults/doc/a.txt becomes folder/doc/a.txt.
        const fs::path target = folder / fs::relative(it->path(), defaults, ec);
        if (ec) break;
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else if (!fs::exists(target, ec)) {
            fs::copy_file(it->path(), target, ec);
        }
        if (ec) {
            error = "cannot copy " + it->path().string() + " to " + target.string() + ": " +
                    ec.message();
            return false;
        }
    }
    if (ec) {
        error = "cannot read " + defaults.string() + ": " + ec.message();
        return false;
    }
    return true;
}

FolderCheck checkProgramFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder / "doc", ec)) return FolderCheck::NoDocFolder;
    const fs::path classList = folder / "doc" / "classlist.txt";
    // Constructing and destroying the stream creates an empty file; a failure here is not
    // reported.
    if (!fs::exists(classList, ec)) std::ofstream(classList, std::ios::binary);
    fs::create_directories(folder / "games", ec);
    // An error from create_directories is ignored; the folder is checked again instead.
    if (!fs::is_directory(folder / "games", ec)) return FolderCheck::NoGamesFolder;
    return FolderCheck::Ready;
}

}  // namespace veld
