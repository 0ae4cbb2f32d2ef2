/*
 * Writes test files under the scratch folder, creating any missing parent folders and replacing an
 * existing file, and returns the full path.
 */
#include "fakes/temp_folder.h"

#include <fstream>

namespace veld::testing {

std::filesystem::path TempFolder::write(const std::filesystem::path& relative,
                                        std::string_view bytes) const {
    const std::filesystem::path file = path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace veld::testing
