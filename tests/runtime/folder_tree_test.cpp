// Creating the folders of a path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_folder_fixture.h"
#include "runtime/folder_tree.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Checks which folders are made for a path handed over by the game, and that the part after the
// last separator comes back as the file name. Paths are resolved against the base folder passed
// in, never against the process's current folder.
class CreateDirectoriesTest : public runtime_testing::GameFolderTest {};

TEST_F(CreateDirectoriesTest, CreatesEachFolderOfThePathAndReturnsTheFileName) {
  const fs::path before = fs::current_path();
  EXPECT_EQ(CreateDirectories("Save/Slot\\Data01.sav", folder_), "Data01.sav");
  EXPECT_TRUE(fs::is_directory(game_.path() / "Save"));
  EXPECT_TRUE(fs::is_directory(game_.path() / "Save" / "Slot"));
  EXPECT_FALSE(fs::exists(game_.path() / "Save" / "Slot" / "Data01.sav"));
  EXPECT_EQ(fs::current_path(), before);  // nothing changes the current folder
}

TEST_F(CreateDirectoriesTest, ABareFileNameCreatesNothing) {
  EXPECT_EQ(CreateDirectories("Data01.sav", folder_), "Data01.sav");
  EXPECT_TRUE(fs::is_empty(game_.path()));
}

TEST_F(CreateDirectoriesTest, ADrivePathCreatesNothing) {
  // A drive path yields an empty string, not the file name, which sets it apart from the other
  // paths here.
  EXPECT_EQ(CreateDirectories("C:\\Save\\Data01.sav", folder_), "");
  EXPECT_TRUE(fs::is_empty(game_.path()));
}

TEST_F(CreateDirectoriesTest, NeverCreatesOutsideTheBaseFolder) {
  testing_support::TempFolder outside;
  fs::create_directory_symlink(outside.path(), game_.path() / "outward");
  EXPECT_EQ(CreateDirectories("../../up/file", folder_), "file");  // ".." is dropped
  EXPECT_TRUE(fs::is_directory(game_.path() / "up"));
  // The link leads out of the base folder, so nothing is made behind it, yet the file name is
  // still returned.
  EXPECT_EQ(CreateDirectories("outward/made/file", folder_), "file");
  EXPECT_FALSE(fs::exists(outside.path() / "made"));
  EXPECT_EQ(CreateDirectories("/abs/file", folder_), "file");
  EXPECT_TRUE(fs::is_directory(game_.path() / "abs"));
}

}  // namespace
