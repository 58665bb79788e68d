// Writing a file through a temporary one, and renaming without replacing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "game_folder_fixture.h"
#include "runtime/file_writing.h"
#include "runtime/rename_no_replace.h"

namespace {

using runtime_testing::GameFolderTest;

// Checks that a file's content is swapped through a temporary and that a rename refuses a taken
// name, with each test in its own fresh game folder. Results are read back from disk besides being
// taken from the return value, so damage to a neighbouring file shows up too.
class FileReplacingTest : public GameFolderTest {};

TEST_F(FileReplacingTest, WriteFailingHalfwayKeepsTheOldFileAndRemovesTheTemporary) {
  game_.Write("save.sav", "the old content");
  // Writes 11 of the 23 bytes before reporting failure, so the temporary really holds partial
  // content when it has to be removed.
  const auto halfThenFail = [](int fd, std::string_view bytes) {
    WriteAllToFile(fd, bytes.substr(0, bytes.size() / 2));
    return false;
  };
  EXPECT_FALSE(WriteFileReplacing(game_.path() / "save.sav", "the new, longer content", halfThenFail));
  EXPECT_EQ(game_.Read("save.sav"), "the old content");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(game_.path())) ++entries;
  EXPECT_EQ(entries, 1u);  // no temporary is left
}

TEST_F(FileReplacingTest, AFileOfTheGamesBesideTheTargetIsKept) {
  game_.Write("save.sav.writing", "a file of the game's own");
  EXPECT_TRUE(WriteFileReplacing(game_.path() / "save.sav", "whole"));
  EXPECT_EQ(game_.Read("save.sav"), "whole");
  EXPECT_EQ(game_.Read("save.sav.writing"), "a file of the game's own");
}

TEST_F(FileReplacingTest, RenameNeverReplacesATakenName) {
  game_.Write("a", "a");
  game_.Write("b", "b");
  EXPECT_EQ(RenameNoReplace(game_.path() / "a", game_.path() / "b"), RenameResult::NameTaken);
  EXPECT_EQ(game_.Read("b"), "b");
  // The refused rename must have left the source in place, or there would be nothing to move to
  // the free name.
  EXPECT_EQ(RenameNoReplace(game_.path() / "a", game_.path() / "c"), RenameResult::Renamed);
  EXPECT_EQ(game_.Read("c"), "a");
  EXPECT_EQ(RenameNoReplace(game_.path() / "missing", game_.path() / "d"), RenameResult::Failed);
}

TEST_F(FileReplacingTest, FreeSuffixAddsAnXPerTakenNameAndStopsOnOtherFailures) {
  game_.Write("s.sav", "s");
  game_.Write("s.sav.anotherVizu", "1");
  // The plain suffixed name is taken, so one x is added.
  const auto renamed = RenameWithFreeSuffix(game_.path() / "s.sav", game_.path() / "s.sav", ".anotherVizu");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->filename(), "s.sav.anotherVizux");
  EXPECT_EQ(game_.Read("s.sav.anotherVizu"), "1");
  // Past two taken names, the third.
  game_.Write("s.sav", "s again");
  const auto third = RenameWithFreeSuffix(game_.path() / "s.sav", game_.path() / "s.sav", ".anotherVizu");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->filename(), "s.sav.anotherVizuxx");
  EXPECT_EQ(game_.Read("s.sav.anotherVizux"), "s");
  // No suffix can help a missing source, so the search must end with an empty result instead of
  // trying further names.
  EXPECT_FALSE(RenameWithFreeSuffix(game_.path() / "gone.sav", game_.path() / "gone.sav", ".broken"));
}

}  // namespace
