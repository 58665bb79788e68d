// Listing folders of the game on disk.
#include "game_files_fixture.h"

namespace platform::test {
namespace {

using GameFilesListing = GameFolderFixture;

std::string Describe(const std::vector<FolderEntry>& entries) {
  std::string text;
  for (const auto& entry : entries) {
    text += entry.name + (entry.isFolder ? "/" : ":" + std::to_string(entry.size)) + " ";
  }
  return text;
}

TEST_F(GameFilesListing, ListsFilesAndFoldersSortedWithoutRegardToCase) {
  Write("Data/Map/b.mps", "bbb");
  Write("Data/Map/A.mps", "a");
  Write("Data/Map/c.mps", "");
  MakeFolder("Data/Map/Sub");
  EXPECT_EQ(Describe(files->List("DATA\\map")), "A.mps:1 b.mps:3 c.mps:0 Sub/ ");
  EXPECT_EQ(Describe(files->List(game().native() + "/data/MAP/")), "A.mps:1 b.mps:3 c.mps:0 Sub/ ");
}

TEST_F(GameFilesListing, NamesThatDifferOnlyInCaseAreListedOnce) {
  Write("Data/town.mps", "lower");
  Write("Data/TOWN.mps", "up");
  EXPECT_EQ(Describe(files->List("Data")), "TOWN.mps:2 ");
}

TEST_F(GameFilesListing, AMissingFolderGivesNothingAndSaysSo) {
  Write("Data/a.txt", "a");
  EXPECT_TRUE(files->List("Data\\Nope").empty());
  EXPECT_EQ(files->LastError(), "folder not found: Data\\Nope");
  EXPECT_TRUE(files->List("data/a.txt").empty());
}

TEST_F(GameFilesListing, AnEmptyFolderIsNoFailure) {
  MakeFolder("Save");
  files->Open("missing");
  EXPECT_TRUE(files->List("save").empty());
  EXPECT_EQ(files->LastError(), "file not found: missing");
}

}  // namespace
}  // namespace platform::test
