// A scratch folder for a test's files.
#pragma once

#include <filesystem>
#include <string_view>

namespace veld::testing {

// A new empty folder below the system's temporary folder, made by mkdtemp so that two tests or
// two test runs at once never share one; removed with everything in it at the end of its scope.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes the bytes to the file below the folder (its folders made as needed).
    std::filesystem::path write(const std::filesystem::path& relative,
                                std::string_view bytes) const;

  private:
    std::filesystem::path path_;
};

}  // namespace veld::testing
