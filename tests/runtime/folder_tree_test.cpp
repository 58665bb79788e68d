// Creating the folders of a path and moving folder trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_folder_fixture.h"
#include "runtime/folder_tree.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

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
  EXPECT_EQ(CreateDirectories("C:\\Save\\Data01.sav", folder_), "");
  EXPECT_TRUE(fs::is_empty(game_.path()));
}

TEST_F(CreateDirectoriesTest, NeverCreatesOutsideTheBaseFolder) {
  testing_support::TempFolder outside;
  fs::create_directory_symlink(outside.path(), game_.path() / "outward");
  EXPECT_EQ(CreateDirectories("../../up/file", folder_), "file");  // ".." is dropped
  EXPECT_TRUE(fs::is_directory(game_.path() / "up"));
  EXPECT_EQ(CreateDirectories("outward/made/file", folder_), "file");
  EXPECT_FALSE(fs::exists(outside.path() / "made"));
  EXPECT_EQ(CreateDirectories("/abs/file", folder_), "file");
  EXPECT_TRUE(fs::is_directory(game_.path() / "abs"));
}

class MoveDirectoryTreeTest : public runtime_testing::GameFolderTest {};

TEST_F(MoveDirectoryTreeTest, MovesFilesAndFoldersAndLeavesDotNamesBehind) {
  game_.Write("Data/_Net/new.txt", "new");
  game_.Write("Data/_Net/Map/deep.mps", "deep");
  game_.Write("Data/_Net/.hidden", "hidden");
  game_.Write("Data/new.txt", "old");

  EXPECT_TRUE(MoveDirectoryTree(folder_ + "Data/_Net", folder_ + "Data"));

  EXPECT_EQ(game_.Read("Data/new.txt"), "new");
  EXPECT_EQ(game_.Read("Data/Map/deep.mps"), "deep");
  EXPECT_FALSE(fs::exists(game_.path() / "Data" / ".hidden"));
  EXPECT_TRUE(fs::exists(game_.path() / "Data/_Net/.hidden"));
  EXPECT_FALSE(fs::exists(game_.path() / "Data/_Net/new.txt"));
  EXPECT_FALSE(fs::exists(game_.path() / "Data/_Net/Map"));
}

TEST_F(MoveDirectoryTreeTest, RelativeNamesAreTakenFromTheGameFolder) {
  game_.Write("From/a.txt", "a");
  EXPECT_TRUE(MoveDirectoryTree("From", "To\\Here"));
  EXPECT_EQ(game_.Read("To/Here/a.txt"), "a");
}

TEST_F(MoveDirectoryTreeTest, RefusesWhatCannotBeMoved) {
  game_.Write("From/a.txt", "a");
  EXPECT_FALSE(MoveDirectoryTree("", "To"));
  EXPECT_FALSE(MoveDirectoryTree("From", ""));
  EXPECT_FALSE(MoveDirectoryTree("Missing", "To"));
  EXPECT_FALSE(MoveDirectoryTree("From", "FROM"));
  EXPECT_FALSE(MoveDirectoryTree("From", "From/Inner"));  // would chase itself
  EXPECT_EQ(game_.Read("From/a.txt"), "a");
}

TEST_F(MoveDirectoryTreeTest, SymbolicLinksAreNotFollowed) {
  testing_support::TempFolder outside;
  outside.Write("private.txt", "private");
  game_.Write("From/a.txt", "a");
  fs::create_directory_symlink(outside.path(), game_.path() / "From" / "link");
  EXPECT_TRUE(MoveDirectoryTree("From", "To"));
  EXPECT_FALSE(fs::exists(game_.path() / "To" / "link"));
  EXPECT_EQ(outside.Read("private.txt"), "private");
}

}  // namespace
