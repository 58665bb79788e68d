// The game folder held for the run: found by the path it was held by,
// however that is spelled, and by no other; and the game's files reached
// beneath it after it was moved away and another folder put at its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/files/game_files.h"
#include "platform/files/held_game_folder.h"
#include "platform/handles/handle_registry.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

class HeldGameFolderTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::LetGoGameFolder(); }

  testing_support::TempFolder root_;
  fs::path game_ = root_.path() / "game";
};

TEST_F(HeldGameFolderTest, TheHeldFolderAnswersToItsOwnPathInAnySpellingOnly) {
  fs::create_directories(game_ / "sub");
  fs::create_directories(root_.path() / "game2");
  ASSERT_TRUE(platform::HoldGameFolder(game_.string() + "/"));
  const platform::FolderHandle* held = platform::HeldGameFolder();
  ASSERT_NE(held, nullptr);
  for (const fs::path& same : {game_, fs::path(game_.string() + "/"), game_ / "sub" / "..", game_ / "."})
    EXPECT_EQ(platform::HeldFolderAt(same), held) << same;
  for (const fs::path& other : {root_.path() / "game2", game_ / "sub", root_.path()})
    EXPECT_EQ(platform::HeldFolderAt(other), nullptr) << other;

  platform::LetGoGameFolder();
  EXPECT_EQ(platform::HeldGameFolder(), nullptr);
  EXPECT_EQ(platform::HeldFolderAt(game_), nullptr);
}

TEST_F(HeldGameFolderTest, NoFolderHoldsNothingAndLetsGoOfTheOneBefore) {
  fs::create_directories(game_);
  ASSERT_TRUE(platform::HoldGameFolder(game_));
  root_.Write("a-file", "not a folder");
  EXPECT_FALSE(platform::HoldGameFolder(root_.path() / "a-file"));
  EXPECT_EQ(platform::HeldGameFolder(), nullptr);
  EXPECT_FALSE(platform::HoldGameFolder(root_.path() / "missing"));
  EXPECT_EQ(platform::HeldGameFolder(), nullptr);
}

// The game's files, named from the folder's old path, are found in the
// folder held: the folder now at that path is never looked in.
TEST_F(HeldGameFolderTest, TheGamesFilesAreReadFromTheFolderHeldAfterAMove) {
  root_.Write("game/Data/text.txt", "the game's own");
  root_.Write("other/Data/text.txt", "another folder's");
  ASSERT_TRUE(platform::HoldGameFolder(game_));
  platform::HandleRegistry handles;
  platform::GameFiles files(game_, handles);
  fs::rename(game_, root_.path() / "moved");
  fs::create_directory_symlink(root_.path() / "other", game_);

  const auto bytes = files.ReadWhole((game_ / "Data/Text.TXT").string(), 1024);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "the game's own");
}

}  // namespace
