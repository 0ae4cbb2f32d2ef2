// A scratch folder for a test's files.
#pragma once

#include <filesystem>
#include <string_view>

#include "headless/server_process.h"

namespace veld::testing {

// A new empty folder (mkdtemp, so two tests or two test runs at once never share one), removed
// with everything in it at the end of its scope.
class TempFolder : public headless::TemporaryFolder {
  public:
    // Writes the bytes to the file below the folder (its folders made as needed).
    std::filesystem::path write(const std::filesystem::path& relative,
                                std::string_view bytes) const;
};

}  // namespace veld::testing
