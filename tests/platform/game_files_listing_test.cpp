// Listing folders of the game on disk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_files_fixture.h"
#include "platform/files/folder_confinement.h"
#include "platform/files/folder_listing.h"

namespace platform::test {
namespace {

using GameFilesListing = GameFolderFixture;

// Renders a listing as one string so a test can compare names, kinds, sizes and order at once. A
// folder ends in "/", a file in ":" and its size, and a space follows every entry, so expected
// strings end in a space too.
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
  // Plain byte order would put Sub before b.mps, because capitals sort first. Here it comes last,
  // after c.mps. The empty file still shows its size, 0.
  EXPECT_EQ(Describe(files->List("DATA\\map")), "A.mps:1 b.mps:3 c.mps:0 Sub/ ");
  EXPECT_EQ(Describe(files->List(game().native() + "/data/MAP/")), "A.mps:1 b.mps:3 c.mps:0 Sub/ ");
}

TEST_F(GameFilesListing, NamesThatDifferOnlyInCaseAreListedOnce) {
  Write("Data/town.mps", "lower");
  Write("Data/TOWN.mps", "up");
  // The size tells which file was kept: 2 is the length of "up", while "lower" would show 5. Of
  // the two names, TOWN.mps is first in byte order.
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
  // Leaves an error behind on purpose. The last check then shows that listing an empty folder
  // neither reports a failure nor clears the earlier message.
  files->Open("missing");
  EXPECT_TRUE(files->List("save").empty());
  EXPECT_EQ(files->LastError(), "file not found: missing");
}

// A file system whose listing gives no entry's kind (DT_UNKNOWN) lists each
// entry as one that gives them does: regular files with their size, folders,
// links inside followed, links out and pipes left out.
TEST_F(GameFilesListing, EntriesWhoseKindTheListingDoesNotGiveAreListedAsTheOthers) {
  Write("Data/file.bin", "12345");
  MakeFolder("Data/Sub");
  std::filesystem::create_symlink("file.bin", game() / "Data/link.bin");
  temp.Write("outside.bin", "outside");
  std::filesystem::create_symlink(temp.path() / "outside.bin", game() / "Data/out.bin");
  ASSERT_EQ(::mkfifo((game() / "Data/pipe").c_str(), 0600), 0);
  const FolderConfinement confinement(game());
  const auto folder = confinement.OpenFolder(game() / "Data");
  ASSERT_TRUE(folder);
  std::vector<FolderEntry> unknown;
  // The names are looked at in this order and nothing sorts them, so Sub stands before link.bin in
  // the first expected string and after it in the sorted one from List.
  for (const char* name : {"file.bin", "Sub", "link.bin", "out.bin", "pipe"}) {
    if (auto entry = LookAtListedEntry(*folder, confinement, name, DT_UNKNOWN)) unknown.push_back(*entry);
  }
  EXPECT_EQ(Describe(unknown), "file.bin:5 Sub/ link.bin:5 ");
  EXPECT_EQ(Describe(files->List("Data")), "file.bin:5 link.bin:5 Sub/ ");
}

}  // namespace
}  // namespace platform::test
