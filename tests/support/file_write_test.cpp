/*
 * Checks replaceFile against a scratch folder. A successful write replaces all of the old content
 * and leaves only the target file in the folder. A failed write returns false and leaves both the
 * folder contents and whatever stood at the path unchanged.
 */
#include "support/file_write.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fakes/temp_folder.h"

namespace veld {
namespace {

// Reads the file as raw bytes, so text-mode line-ending translation cannot change what is
// compared.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct ReplaceFileTest : ::testing::Test {
    testing::TempFolder scratch;
    const std::filesystem::path& folder = scratch.path();
};

// The old text is longer than the new one, so a partial overwrite would leave a tail; the single
// directory entry afterwards shows no temporary file remains.
TEST_F(ReplaceFileTest, ReplacesTheWholeFileAndLeavesNoTemporary) {
    const auto path = folder / "record.sgf";
    std::ofstream(path, std::ios::binary) << "a much longer old text";
    ASSERT_TRUE(replaceFile(path, "new"));
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ReplaceFileTest, AFailedWriteKeepsWhatWasThere) {
    // A folder in the way of the file: nothing can replace it.
    const auto blocked = folder / "taken";
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(replaceFile(blocked, "text"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    // A folder that does not exist.
    EXPECT_FALSE(replaceFile(folder / "missing" / "record.sgf", "text"));
    // The one remaining entry is the blocked folder, so neither failed write left a temporary file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace veld
